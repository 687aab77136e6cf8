// The camera screen's keys act while the camera screen is shown and active,
// and never while another of the program's windows is the active one.
#include "main_screen/CameraKeysFixture.h"

#include "app/HelpView.h"

#include <QPointer>

namespace {
using CameraKeys = CameraWindowFixture;

// A window of the program over the camera screen with a focused widget that
// takes no keys of its own.
std::unique_ptr<QWidget> windowOver(QWidget* screen, Qt::WindowType type) {
    auto window = std::make_unique<QWidget>(screen, type);
    auto* inside = new QWidget(window.get());
    inside->setFocusPolicy(Qt::StrongFocus);
    window->resize(300, 200);
    window->show();
    inside->setFocus();
    return window;
}
}  // namespace

TEST_P(CameraKeys, ActWhileTheCameraScreenIsShownAndActive) {
    prepare(GetParam());
    ASSERT_TRUE(activate(window.get()));
    EXPECT_TRUE(view->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == view)
        << "the camera screen has the keyboard";
    const int before = reach();
    typeInActiveWindow(GetParam(), false);
    scheduler.advance(0.5);
    EXPECT_GT(reach(), before);
}

TEST_P(CameraKeys, DoNotActWhileAnotherWindowOfTheProgramIsActive) {
    prepare(GetParam());
    // A tool window (as the board editor is) and a plain window (as the library is).
    const auto tool = windowOver(view, Qt::Tool);
    expectKeyStaysIn(tool.get(), "a tool window over the camera screen");
    const auto plain = windowOver(view, Qt::Window);
    expectKeyStaysIn(plain.get(), "a window over the camera screen");
}

// The help covers the camera screen as a layer of its window: its keys are its own.
TEST_P(CameraKeys, DoNotActWhileTheHelpCoversTheCameraScreen) {
    prepare(GetParam());
    ASSERT_TRUE(activate(window.get()));
    auto* help = new HelpView(view);
    help->setAnimationsEnabled(false);
    help->present();
    ASSERT_EQ(QApplication::focusWidget(), help);
    expectKeyStaysIn(help, "the help", false);
}

INSTANTIATE_TEST_SUITE_P(Keys, CameraKeys, ::testing::ValuesIn(cameraKeys()), cameraKeyName);

// Ctrl+Q quits from any of the program's windows, as desktop programs do; the
// quit path stops and saves a running recording first.
TEST_F(CameraWindowFixture, CtrlQAsksToQuitFromAnyWindowOfTheProgram) {
    const CameraKey ctrlQ{"CtrlQ", Qt::Key_Q, Qt::ControlModifier, false};
    ASSERT_TRUE(activate(window.get()));
    typeInActiveWindow(ctrlQ, false);
    EXPECT_EQ(quitRequests, 1);
    const auto tool = windowOver(view, Qt::Tool);
    ASSERT_TRUE(activate(tool.get()));
    typeInActiveWindow(ctrlQ, false);
    EXPECT_EQ(quitRequests, 2);
    const auto plain = windowOver(view, Qt::Window);
    ASSERT_TRUE(activate(plain.get()));
    typeInActiveWindow(ctrlQ, false);
    EXPECT_EQ(quitRequests, 3);
}

// Once the help is dismissed, the camera screen has the keys again.
TEST_F(CameraWindowFixture, DismissingTheHelpGivesTheKeysBackToTheCameraScreen) {
    ASSERT_TRUE(activate(window.get()));
    QPointer<HelpView> help = new HelpView(view);
    help->setAnimationsEnabled(false);
    help->present();
    const CameraKey escape{"Escape", Qt::Key_Escape, Qt::NoModifier, false};
    typeInActiveWindow(escape, false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(help.isNull()) << "Escape dismissed the help";
    typeInActiveWindow(CameraKey{"R", Qt::Key_R, Qt::NoModifier, false}, false);
    scheduler.advance(0.5);
    EXPECT_TRUE(controller->videoRecordingIsActive());
}
