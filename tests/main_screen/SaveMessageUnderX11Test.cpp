// The save's message with a button ("Video Not Saved" and the other texts
// the progress HUD shows over the camera screen's picture), in the real
// application window on an X server, answered with a real click or real keys.
// CTest runs these under Xvfb, with and without a window manager.
#include "CameraKeysFixture.h"

#include "capture/ProgressHud.h"
#include "capture/ProgressHudWidget.h"
#include "support/RealInput.h"

#include <QPushButton>

namespace {

struct SaveMessageUnderX11 : ScreenFixture {
    static constexpr int kWaitMs = 10000;  // generous: a slow machine only takes longer
    std::unique_ptr<MainWindow> window;
    CameraScreenView* view = nullptr;  // owned by the window

    void SetUp() override {
        if (!RealInput::available()) GTEST_SKIP() << "needs an X server; CTest runs this under Xvfb";
        defaults.setBool("ShowStopConfirmationKey", false);
        settings.setPreferences();
        // The screen is in the window before its launch, as in the program,
        // so its splash goes as the launch ends.
        controller = std::make_unique<MainViewController>(settings, sb, secrets, ui, scheduler, services());
        window = std::make_unique<MainWindow>();
        window->setCloseHandler([] {});
        window->setRootViewController(new QWidget);
        window->resize(1280, 720);
        window->show();
        view = new CameraScreenView(*controller, ui, scheduler);
        window->setRootViewController(view);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        controller->viewDidLoad();
        scheduler.advance(0);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        ASSERT_TRUE(QTest::qWaitFor([this] { return !controller->splashShown(); }, kWaitMs));
        ASSERT_TRUE(CameraWindowFixture::activate(view));
        view->setFocus();
    }
    void TearDown() override { window.reset(); }

    // The picture's host, over which the recording's save shows its HUD.
    QWidget* picture() const { return view->findChild<QWidget*>("pictureHost"); }
};

}  // namespace

// Every way a user answers a message: its button clicked, Return, Enter and
// Escape. The message goes at once, and the keyboard is back on the camera
// screen, whose keys act again.
TEST_F(SaveMessageUnderX11, EveryMessageWithAButtonIsAnsweredByAClickOrByTheKeys) {
    struct Case {
        const char* name;
        const char* key;  // empty: a click on the button
    };
    const Case cases[] = {
        {"a click on Ok", ""},
        {"Return", "Return"},
        {"Enter on the keypad", "KP_Enter"},
        {"Escape", "Escape"},
    };
    ASSERT_NE(picture(), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgressHud hud(scheduler);
        int answered = 0;
        const size_t reached = session->statusLog.size();
        hud.show(picture(), ProgressHud::Mode::Text, "Video Not Saved");
        hud.setDetails("The recording could not be made into one video, but it is kept in the "
                       "'Recovered Videos' area.");
        hud.setButton("Ok", [&] {
            ++answered;
            hud.hide();
        });
        ProgressHudWidget* widget = hud.widget();
        ASSERT_NE(widget, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return widget->button()->isVisible(); }, kWaitMs));
        QCoreApplication::processEvents();
        if (*c.key) {
            ASSERT_TRUE(RealInput::key(c.key));
        } else {
            QPushButton* ok = widget->button();
            ASSERT_TRUE(RealInput::click(ok->mapToGlobal(ok->rect().center())));
        }
        if (!QTest::qWaitFor([&] { return answered > 0; }, kWaitMs)) {
            ADD_FAILURE() << "the message was not answered";
            continue;
        }
        EXPECT_EQ(answered, 1);
        EXPECT_FALSE(hud.state().visible);
        EXPECT_EQ(session->statusLog.size(), reached) << "the answer reached the camera screen";

        // The camera screen's keys act again: R starts a recording.
        EXPECT_EQ(QApplication::focusWidget(), view);
        ASSERT_TRUE(RealInput::key("r"));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                scheduler.advance(0.5);
                return controller->videoRecordingIsActive();
            },
            kWaitMs))
            << "R did not reach the camera screen after the message";
        controller->stopRecord();
        scheduler.advance(1);
        ASSERT_FALSE(controller->videoRecordingIsActive());
    }
}
