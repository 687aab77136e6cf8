// The highlight-length question asked from the camera window while the
// settings are open at their place over it, or open as the settings open over
// it: the user sees it (a real click on its first length answers it) and it
// has the keyboard (Return and Escape answer it), with and without a window
// manager. Real keys and clicks through
// the X server (see CMakeLists.txt); elsewhere skipped.
#include "main_screen/CameraKeysFixture.h"

#include "platform/UnblockedModality.h"
#include "settings_screen/SettingsDialog.h"
#include "settings_screen/SettingsHost.h"
#include "main_screen/MainScreenNotifications.h"
#include "main_screen/ScreenButton.h"
#include "support/RealInput.h"
#include "support/WindowFrameOnScreen.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QWindow>
#include <functional>
#include <string>

namespace {
// A way the user answers the question.
struct HighlightAnswer {
    const char* name;
    std::function<bool(QPushButton& firstLength)> answer;  // false: it could not be done
};
void PrintTo(const HighlightAnswer& a, std::ostream* out) { *out << a.name; }

const HighlightAnswer kHighlightAnswers[] = {
    // A click goes to the window the user sees at that point.
    {"ClickOnALength",
     [](QPushButton& first) { return RealInput::click(first.mapToGlobal(first.rect().center())); }},
    {"Return", [](QPushButton&) { return RealInput::key(QStringLiteral("Return")); }},
    {"Escape", [](QPushButton&) { return RealInput::key(QStringLiteral("Escape")); }},
};

struct HighlightQuestionOverTheSettings : CameraWindowScreen, ::testing::WithParamInterface<HighlightAnswer> {
    UnblockedModality modality{*window};  // the program's, over its camera window
    std::unique_ptr<SettingsHost> host;

    // The settings as the camera screen's settings button opens them.
    SettingsDialog* openSettings() {
        host = std::make_unique<SettingsHost>(*controller, settings, secrets, sb, CameraSettingsDelegate::Screen{});
        host->show(view);
        return host->dialog();
    }
    ~HighlightQuestionOverTheSettings() override { host.reset(); }

    // The first length button of the question on show, wherever it is drawn.
    static QPushButton* shownFirstLength() {
        for (QWidget* w : QApplication::allWidgets())
            if (auto* b = qobject_cast<QPushButton*>(w); b && b->objectName() == "clipDurationBtn1" && b->isVisible())
                return b;
        return nullptr;
    }

    // Recording, with the question of the highlight's length to come.
    void recordWithTheQuestionOn() {
        settings.setHighlightsMode(HighlightsMode::SaveAfter);
        settings.setHighlightsPromptForDurationIsOn(true);
        startRecordingNow();
        ASSERT_TRUE(controller->videoRecordingIsActive());
        session->duration = 20;
    }

    // The user clicks the camera window beside the settings, which stay open over it
    // (a window manager keeps them there); a bare X server needs the program's activation too.
    void clickTheCameraWindowBeside(const SettingsDialog& dialog) {
        const QRect settingsFrame = dialog.frameGeometry();
        QPoint beside = view->mapToGlobal(QPoint(view->width() / 16, view->height() / 2));
        if (settingsFrame.contains(beside)) beside = view->mapToGlobal(QPoint(view->width() - view->width() / 16, view->height() / 2));
        ASSERT_FALSE(settingsFrame.contains(beside)) << "the settings cover the camera window";
        ASSERT_TRUE(RealInput::click(beside));
        if (!underAWindowManager()) {
            ASSERT_TRUE(activate(window.get()));
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == window->windowHandle(); }, kWaitMs))
            << "the click did not give the camera window the keyboard";
    }

    static std::string keyboardIsOn() {
        const QWindow* focused = QGuiApplication::focusWindow();
        return "the keyboard is on " +
               (focused ? focused->objectName().toStdString() + "/" + focused->title().toStdString() : std::string("none")) +
               " (X: " + std::to_string(RealInput::focusedWindow()) + ")";
    }
};
}  // namespace

TEST_P(HighlightQuestionOverTheSettings, IsSeenAndHasTheKeyboard) {
    if (!RealInput::available()) GTEST_SKIP() << "needs an X server; CTest runs this under Xvfb";
    ASSERT_NO_FATAL_FAILURE(recordWithTheQuestionOn());
    ASSERT_TRUE(activate(window.get()));
    SettingsDialog* dialog = openSettings();
    ASSERT_TRUE(dialog && QTest::qWaitForWindowExposed(dialog, kWaitMs));
    const int before = reach();
    ASSERT_NO_FATAL_FAILURE(clickTheCameraWindowBeside(*dialog));
    ASSERT_EQ(reach(), before) << "the click beside the settings acted on the camera screen";
    ASSERT_TRUE(RealInput::key(QStringLiteral("h")));
    QPushButton* first = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (first = shownFirstLength()) != nullptr; }, kWaitMs))
        << "H did not open the question";
    ASSERT_TRUE(QTest::qWaitForWindowExposed(first->window(), kWaitMs));
    ASSERT_TRUE(controller->clipDurationPromptShown());

    ASSERT_TRUE(GetParam().answer(*first));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !controller->clipDurationPromptShown(); }, kWaitMs))
        << GetParam().name << " did not reach the question";
    EXPECT_TRUE(dialog->isVisible()) << "the settings closed";
    // Answered, the keyboard is the camera window's again, where the user left it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == window->windowHandle(); }, kWaitMs))
        << "the keyboard did not come back to the camera window: "
        << (QGuiApplication::focusWindow() ? QGuiApplication::focusWindow()->objectName().toStdString() + "/" +
                                                 QGuiApplication::focusWindow()->title().toStdString()
                                           : std::string("none"))
        << " X " << RealInput::focusedWindow() << " camera " << window->winId() << " settings " << dialog->winId();
    if (controller->clipDurationPromptShown()) controller->cancelHighlightPrompt();
}

// The other order: the question is open in the camera window as the user opens
// the settings from the camera window's button. The question stays seen over
// them (a real click on its first length answers it) with the keyboard: the
// camera screen's S waits for the answer, and works again once it is given.
TEST_P(HighlightQuestionOverTheSettings, AskedBeforeTheSettingsOpenStaysSeenOverThem) {
    if (!RealInput::available()) GTEST_SKIP() << "needs an X server; CTest runs this under Xvfb";
    ASSERT_NO_FATAL_FAILURE(recordWithTheQuestionOn());
    ASSERT_TRUE(activate(window.get()));
    ASSERT_TRUE(RealInput::key(QStringLiteral("h")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller->clipDurationPromptShown() && shownFirstLength(); }, kWaitMs))
        << "H did not open the question";
    // The camera window's settings button, wired to the settings as the program wires it.
    SettingsDialog* dialog = nullptr;
    const NotificationCenter::Token wired =
        center.addObserver(QString::fromLatin1(kEngineSettingsActionNotification), [&](const Notification&) { dialog = openSettings(); });
    view->settingsButton()->click();
    const bool opened = QTest::qWaitFor([&] { return dialog != nullptr; }, kWaitMs);
    center.removeObserver(wired);
    ASSERT_TRUE(opened) << "the settings button did nothing";
    ASSERT_TRUE(dialog && QTest::qWaitForWindowExposed(dialog, kWaitMs));
    // The question over the settings, with the keyboard.
    QPushButton* first = nullptr;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            first = shownFirstLength();
            return first && first->window() != window.get() && first->window()->windowHandle() &&
                   first->window()->windowHandle()->isExposed() &&
                   QGuiApplication::focusWindow() == first->window()->windowHandle();
        },
        kWaitMs))
        << "the question is not seen over the settings with the keyboard: " << keyboardIsOn();
    ASSERT_TRUE(first && controller->clipDurationPromptShown());
    // S is the question's while it waits: the recording goes on.
    const int stopsBefore = session->stops;
    ASSERT_TRUE(RealInput::key(QStringLiteral("s")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == first->window()->windowHandle(); }, kWaitMs));
    scheduler.advance(0.5);
    EXPECT_TRUE(controller->videoRecordingIsActive() && controller->clipDurationPromptShown() &&
                session->stops == stopsBefore)
        << "S acted under the question";

    ASSERT_TRUE(GetParam().answer(*first));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !controller->clipDurationPromptShown(); }, kWaitMs))
        << GetParam().name << " did not reach the question";
    ASSERT_TRUE(dialog->isVisible()) << "the settings closed";
    // Answered, the camera screen's S is its own again.
    ASSERT_NO_FATAL_FAILURE(clickTheCameraWindowBeside(*dialog));
    const int before = reach();
    ASSERT_TRUE(RealInput::key(QStringLiteral("s")));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            scheduler.advance(0.1);
            return reach() > before;
        },
        kWaitMs))
        << "S did nothing once the question was answered";
    if (controller->clipDurationPromptShown()) controller->cancelHighlightPrompt();
}

INSTANTIATE_TEST_SUITE_P(Windows, HighlightQuestionOverTheSettings, ::testing::ValuesIn(kHighlightAnswers),
                         [](const ::testing::TestParamInfo<HighlightAnswer>& info) { return std::string(info.param.name); });
