// The partner basketball wizard lies over the whole camera screen with fields
// and buttons of its own, though it sits inside the screen's controls: it has
// the keyboard as it shows, its own keys work, the camera screen's keys do
// nothing under it (nor under the streaming platform's sign-in over it), and
// once it closes the camera screen has its keys again. The real camera screen
// in the program's window, with the controls, the wizard and its widgets as
// the program wires them; keys are typed into the window the X server gives
// the keyboard to. Under X11 with and without a window manager (see
// CMakeLists.txt); elsewhere skipped.
#include "main_screen/CameraKeysFixture.h"

#include "partner/ArvenzaUserDefaults.h"
#include "partner/StrovikApi.h"
#include "partner/ZembraSetupWidget.h"
#include "partner/basketball/ArvenzaWizardViewController.h"
#include "partner/basketball/ArvenzaWizardWidget.h"
#include "partner/basketball/BasketballControlsPresenter.h"
#include "partner/basketball/BasketballWizardOverlayView.h"
#include "partner/basketball/ZembraSetupPresenter.h"
#include "support/FakeKeyring.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QWindow>

namespace {
// The camera screen of the basketball edition in the application's window.
struct WizardOverTheCamera : CameraWindowScreen {
    UserDefaults partnerDefaults{dir.filePath("partner.json")};
    FakeKeyring keyring{dir.filePath("keyring.json")};
    ArvenzaUserDefaults partnerStore{partnerDefaults, keyring};
    QNetworkAccessManager network;
    // Nothing here signs in: the service is never asked.
    StrovikApi strovikApi{StrovikServiceConfig::make("http://127.0.0.1:9", "0f8fad5b-d9cb-469f-a165-70867728950e",
                                                     "abcdefghij0123456789ABCDEFGHIJ0123456789"),
                          network, scheduler};
    std::unique_ptr<BasketballControlsPresenter> presenter;

    WizardOverTheCamera() : CameraWindowScreen(ShownLater{}) {
        giveEveryKeyAnEffect();
        BasketballWizardFactory wizardFactory;
        wizardFactory.makeWizard = [this]() -> std::unique_ptr<BasketballWizard> {
            return std::make_unique<ArvenzaWizardViewController>(partnerStore, scheduler);
        };
        wizardFactory.makeWidget = [](BasketballWizard& made) -> QWidget* {
            return new ArvenzaWizardWidget(static_cast<ArvenzaWizardViewController&>(made));
        };
        presenter = std::make_unique<BasketballControlsPresenter>(
            BasketballControlsPresenter::Dependencies{nullptr,
                                                      settings,
                                                      sb,
                                                      strovikApi,
                                                      std::move(wizardFactory),
                                                      {},
                                                      &center,
                                                      &scheduler,
                                                      &secrets,
                                                      [](const QString&) {},
                                                      nullptr,
                                                      &ui});
        MainViewController::Services s = services();
        s.basketballControls = presenter.get();
        showCameraScreen(std::move(s), [this](CameraScreenView& shown) { presenter->setCameraScreen(&shown); });
    }
    ~WizardOverTheCamera() override {
        window.reset();
        presenter.reset();
    }

    static void type(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWindow* focused = QGuiApplication::focusWindow();
        ASSERT_NE(focused, nullptr);
        QTest::keyClick(focused, key, modifiers);
    }

    // The window active, then the basketball controls with their wizard over the picture.
    void showTheWizard() {
        ASSERT_TRUE(activate(window.get(), kWaitMs)) << "the camera window did not become active";
        controller->showBasketballControls(true);
        ASSERT_NE(presenter->overlay(), nullptr);
        ASSERT_TRUE(QTest::qWaitFor([this] { return presenter->overlay()->isVisible(); }, kWaitMs));
        // The controls store the partner's stream presets, which the camera
        // screen applies a turn or two later (the store's change notice is
        // queued, and so is the apply): that is the controls' doing, not a key's.
        for (int turn = 0; turn < 3; ++turn) QCoreApplication::processEvents();
    }
    QWidget* wizardWidget() const { return presenter->overlay()->findChild<ArvenzaWizardWidget*>(); }
    template <typename T>
    static T* child(const QWidget* parent, const char* name) {
        return parent ? parent->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    }
    static bool hasTheKeyboard(const QWidget* widget) {
        return QTest::qWaitFor([widget] { return widget && QApplication::focusWidget() == widget; }, kWaitMs);
    }
    // Tab until `target` has the keyboard (a bounded number of times).
    static bool tabTo(const QWidget* target) {
        for (int i = 0; i < 20 && QApplication::focusWidget() != target; ++i) {
            type(Qt::Key_Tab);
            if (::testing::Test::HasFatalFailure()) return false;
        }
        return QApplication::focusWidget() == target;
    }
    void expectKeyDoesNothing(const CameraKey& key, const char* under) {
        const int before = reach();
        type(key.key, key.modifiers);
        scheduler.advance(0.5);  // a recording's delayed start
        EXPECT_EQ(reach(), before) << key.name << " acted on the camera screen under " << under;
    }
    QPushButton* wizardsClose() const {
        QPushButton* close = child<QPushButton>(wizardWidget(), "nextButton");
        return close && close->text() == QStringLiteral("Close") ? close : nullptr;
    }
    // The wizard's Close, then the key acts on the camera screen again.
    void expectKeyActsOnceTheWizardCloses(const CameraKey& key) {
        QPushButton* close = wizardsClose();
        ASSERT_NE(close, nullptr);
        QTest::mouseClick(close, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([this] { return !presenter->overlay()->isVisible(); }, kWaitMs))
            << "Close did not close the wizard";
        EXPECT_TRUE(hasTheKeyboard(view)) << "the keyboard did not come back to the camera screen";
        const int after = reach();
        type(key.key, key.modifiers);
        scheduler.advance(0.5);
        EXPECT_GT(reach(), after) << key.name << " did nothing once the wizard was gone";
    }
};

// The camera keys that act while the basketball controls show: a recording
// there is not paused from the camera's keys and the stream is the controls'
// own, so Space and L do nothing with or without the wizard.
const std::vector<CameraKey>& basketballCameraKeys() {
    static const std::vector<CameraKey> keys = [] {
        std::vector<CameraKey> acting;
        for (const CameraKey& key : cameraKeys())
            if (key.key != Qt::Key_Space && key.key != Qt::Key_L) acting.push_back(key);
        return acting;
    }();
    return keys;
}

struct CameraKeysUnderThePartnerWizard : WizardOverTheCamera,
                                         ::testing::WithParamInterface<std::tuple<bool, CameraKey>> {};

std::string placeAndKeyName(const ::testing::TestParamInfo<std::tuple<bool, CameraKey>>& info) {
    return std::string(std::get<0>(info.param) ? "OnItsButton_" : "InItsField_") + std::get<1>(info.param).name;
}
}  // namespace

TEST_P(CameraKeysUnderThePartnerWizard, DoNothingUntilItCloses) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs a real X11 display";
    const auto& [onAButton, key] = GetParam();
    if (key.whileRecording) {
        startRecordingNow();
        ASSERT_TRUE(controller->videoRecordingIsActive());
    }
    showTheWizard();
    QLineEdit* userName = child<QLineEdit>(wizardWidget(), "username");
    ASSERT_NE(userName, nullptr);
    if (onAButton) {
        // The user puts the keyboard in the wizard with a click on its field and Tabs on to its Close.
        QTest::mouseClick(userName, Qt::LeftButton);
        ASSERT_TRUE(tabTo(wizardsClose())) << "Tab did not reach the wizard's Close";
    } else {
        EXPECT_TRUE(hasTheKeyboard(userName)) << "the wizard shows without the keyboard in its first field";
    }
    expectKeyDoesNothing(key, "the wizard");
    EXPECT_TRUE(presenter->overlay()->isVisible());
    expectKeyActsOnceTheWizardCloses(key);
}

INSTANTIATE_TEST_SUITE_P(Keys, CameraKeysUnderThePartnerWizard,
                         ::testing::Combine(::testing::Bool(), ::testing::ValuesIn(basketballCameraKeys())),
                         placeAndKeyName);

// Typing goes into the wizard's fields, Return moves from the user name to
// the password, and Ctrl+Q still quits.
TEST_F(WizardOverTheCamera, ItsFieldsTakeTheTypingAndQuitStillWorks) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs a real X11 display";
    showTheWizard();
    QLineEdit* userName = child<QLineEdit>(wizardWidget(), "username");
    QLineEdit* password = child<QLineEdit>(wizardWidget(), "password");
    ASSERT_TRUE(hasTheKeyboard(userName)) << "the wizard shows without the keyboard in its first field";
    const int before = reach();
    for (Qt::Key key : {Qt::Key_R, Qt::Key_S, Qt::Key_L, Qt::Key_2}) type(key);
    EXPECT_EQ(userName->text(), QStringLiteral("rsl2"));
    type(Qt::Key_Return);
    ASSERT_TRUE(hasTheKeyboard(password)) << "Return did not move on to the password";
    for (Qt::Key key : {Qt::Key_P, Qt::Key_H}) type(key);
    EXPECT_EQ(password->text(), QStringLiteral("ph"));
    scheduler.advance(0.5);
    EXPECT_EQ(reach(), before) << "typing in the wizard acted on the camera screen";
    type(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(quitRequests, 1);
}

// Tab goes round the wizard's own controls: however often it is pressed, the
// keyboard stays in the wizard and the camera screen's keys do nothing.
TEST_F(WizardOverTheCamera, TabKeepsTheKeyboardInIt) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs a real X11 display";
    showTheWizard();
    ASSERT_TRUE(hasTheKeyboard(child<QLineEdit>(wizardWidget(), "username")));
    for (Qt::KeyboardModifiers modifiers :
         {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ShiftModifier)})
        for (int i = 0; i < 30; ++i) {
            type(modifiers & Qt::ShiftModifier ? Qt::Key_Backtab : Qt::Key_Tab, modifiers);
            const QWidget* focused = QApplication::focusWidget();
            ASSERT_TRUE(focused && presenter->overlay()->isAncestorOf(focused))
                << "Tab " << i + 1 << " took the keyboard out of the wizard, to "
                << (focused ? focused->metaObject()->className() : "nothing");
        }
    for (const CameraKey& key : basketballCameraKeys())
        if (!key.whileRecording) expectKeyDoesNothing(key, "the wizard");
}

// The streaming platform's sign-in over the wizard has the keyboard in turn;
// as it closes, the keyboard goes back to the wizard, and with the wizard to
// the camera screen.
TEST_F(WizardOverTheCamera, ThePlatformSignInOverItHasTheKeyboardInTurn) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs a real X11 display";
    showTheWizard();
    ASSERT_TRUE(hasTheKeyboard(child<QLineEdit>(wizardWidget(), "username")));
    auto* open = child<QPushButton>(presenter->overlay(), "zembraSetupButton");
    ASSERT_NE(open, nullptr);
    QTest::mouseClick(open, Qt::LeftButton);
    ZembraSetupWidget* signIn = presenter->zembraSetup()->widget();
    ASSERT_NE(signIn, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([signIn] { return signIn->isVisible(); }, kWaitMs));
    QLineEdit* email = child<QLineEdit>(signIn, "username");
    ASSERT_TRUE(hasTheKeyboard(email)) << "the sign-in shows without the keyboard in its first field";
    for (Qt::Key key : {Qt::Key_R, Qt::Key_L}) type(key);
    EXPECT_EQ(email->text(), QStringLiteral("rl"));
    ASSERT_TRUE(tabTo(child<QPushButton>(signIn, "forgotPasswordButton")));
    for (const CameraKey& key : basketballCameraKeys())
        if (!key.whileRecording) expectKeyDoesNothing(key, "the platform's sign-in");

    auto* close = child<QPushButton>(signIn, "nextButton");
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(close, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([signIn] { return !signIn->isVisible(); }, kWaitMs));
    EXPECT_TRUE(hasTheKeyboard(child<QLineEdit>(wizardWidget(), "username")))
        << "the keyboard did not go back to the wizard";
    expectKeyActsOnceTheWizardCloses(cameraKeys().front());
}
