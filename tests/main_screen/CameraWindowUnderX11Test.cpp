// What opens over the camera screen's picture and waits for an answer (the
// save's message in the progress HUD, the highlight length prompt), in the
// real application window on an X server, answered with a real click or real
// keys. CTest runs these under Xvfb, with and without a window manager.
#include "CameraKeysFixture.h"

#include "capture/ProgressHud.h"
#include "capture/ProgressHudWidget.h"
#include "capture/TQUtils.h"
#include "platform/QtAlertPresenter.h"
#include "platform/ToastWidget.h"
#include "support/RealInput.h"
#include "support/WindowActivation.h"

#include <QPushButton>
#include <functional>

namespace {

struct CameraWindowOnX11 : ScreenFixture {
    static constexpr int kWaitMs = 30000;  // generous: a slow or crowded machine only takes longer
    std::unique_ptr<MainWindow> window;
    CameraScreenView* view = nullptr;  // owned by the window
    QStringList highlights;            // "start+length" of each one noted

    void SetUp() override {
        if (!RealInput::available()) GTEST_SKIP() << "needs an X server; CTest runs this under Xvfb";
        defaults.setBool("ShowStopConfirmationKey", false);
        settings.setPreferences();
        // The screen is in the window before its launch, as in the program,
        // so its splash goes as the launch ends.
        MainViewController::Services s = services();
        s.photo.addHighlight = [this](double start, double length) {
            highlights << QStringLiteral("%1+%2").arg(QString::number(start), QString::number(length));
        };
        controller = std::make_unique<MainViewController>(settings, sb, secrets, ui, scheduler, s);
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
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), kWaitMs));
        ASSERT_TRUE(QTest::qWaitFor([this] { return !controller->splashShown(); }, kWaitMs));
        ASSERT_TRUE(WindowActivation::activate(view));
        view->setFocus();
    }
    void TearDown() override { window.reset(); }

    // The picture's host, over which the recording's save shows its HUD.
    QWidget* picture() const { return view->findChild<QWidget*>("pictureHost"); }

    // Waits for what a real key or click does; the screen's delayed steps run.
    bool waitFor(const std::function<bool()>& done) {
        return QTest::qWaitFor(
            [&] {
                scheduler.advance(0.1);
                return done();
            },
            kWaitMs);
    }
};

using SaveMessageUnderX11 = CameraWindowOnX11;
using HighlightPromptUnderX11 = CameraWindowOnX11;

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

// The highlight length prompt answers from the keyboard as the other
// questions do, and gives the keyboard back to the camera screen.
TEST_F(HighlightPromptUnderX11, EscapeCancelsItAndReturnTakesTheDefaultLength) {
    struct Case {
        const char* name;
        QStringList keys;      // X key names, typed in turn once the prompt is up
        QString highlight;     // what is noted; empty: nothing
    };
    const Case cases[] = {
        {"Escape cancels", {"Escape"}, {}},
        {"Return takes the default length", {"Return"}, "10+10"},
        {"Enter on the keypad takes the default length", {"KP_Enter"}, "10+10"},
        {"Return takes the length that has the keyboard", {"Tab", "Return"}, "5+15"},
        {"Return on Cancel cancels", {"Tab", "Tab", "Tab", "Tab", "Return"}, {}},
    };
    settings.setHighlightsMode(HighlightsMode::SaveAfter);
    settings.setHighlightsPromptForDurationIsOn(true);
    settings.setHighlightsClipDuration(10);
    settings.setHighlightsClipDuration2(15);
    settings.setHighlightsClipDuration3(20);
    settings.setHighlightsClipDuration4(25);
    startRecordingNow();
    ASSERT_TRUE(controller->videoRecordingIsActive());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        highlights.clear();
        session->duration = 20;
        ASSERT_TRUE(RealInput::key("h"));
        ASSERT_TRUE(waitFor([&] { return view->clipDurationPrompt()->isVisible(); })) << "H did not open the prompt";
        for (const QString& key : c.keys) ASSERT_TRUE(RealInput::key(key));
        if (!waitFor([&] { return !view->clipDurationPrompt()->isVisible(); })) {
            ADD_FAILURE() << "the keys did not answer the prompt";
            controller->cancelHighlightPrompt();
            continue;
        }
        EXPECT_EQ(highlights, c.highlight.isEmpty() ? QStringList() : QStringList{c.highlight});
        EXPECT_EQ(QApplication::focusWidget(), view) << "the keyboard is back on the camera screen";
    }
}

// A toast never covers the prompt's buttons, whichever came first: where the
// window has room it moves clear of them, where it has none they show
// through it. A click on a length right after the start (the launch's
// "Recovered Videos" toast still up) makes the highlight.
TEST_F(HighlightPromptUnderX11, AToastNeverCoversItsButtons) {
    struct Case {
        const char* name;
        QSize window;
        bool toastFirst;
    };
    const Case cases[] = {
        {"the launch's toast, then the prompt", {1280, 720}, true},
        {"the prompt, then a toast", {1280, 720}, false},
        {"the launch's toast, then the prompt, in a small window", {640, 400}, true},
        {"the prompt, then a toast, in a small window", {640, 400}, false},
    };
    settings.setHighlightsMode(HighlightsMode::SaveAfter);
    settings.setHighlightsPromptForDurationIsOn(true);
    settings.setHighlightsClipDuration(5);
    TQAlert::setPresenter(&QtAlertPresenter::shared());  // real toasts, as the program shows them
    startRecordingNow();
    ASSERT_TRUE(controller->videoRecordingIsActive());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window->resize(c.window);
        ASSERT_TRUE(waitFor([&] { return window->size() == c.window; }));
        highlights.clear();
        session->duration = 20;
        const auto toast = [] {
            TQAlert::makeOkToast(TQUtils::recoveredVideosMessage(), TQUtils::recoveredVideosTitle(),
                                 TQUtils::kRecoveredVideosToastDuration);
        };
        if (c.toastFirst) toast();
        ASSERT_TRUE(RealInput::key("h"));
        ASSERT_TRUE(waitFor([&] { return view->clipDurationPrompt()->isVisible(); }));
        if (!c.toastFirst) toast();
        ASSERT_TRUE(waitFor([&] { return QtAlertPresenter::shared().currentToast() != nullptr; }));
        QCoreApplication::processEvents();

        const QList<QPushButton*> buttons = view->clipDurationPrompt()->findChildren<QPushButton*>();
        ASSERT_EQ(buttons.size(), 5);
        for (QPushButton* button : buttons) {
            const QPoint centre = button->mapToGlobal(button->rect().center());
            EXPECT_EQ(QApplication::widgetAt(centre), button) << button->text().toStdString() << " is covered";
        }
        ASSERT_TRUE(RealInput::click(view->clipDurationButton(0)->mapToGlobal(view->clipDurationButton(0)->rect().center())));
        EXPECT_TRUE(waitFor([&] { return !highlights.isEmpty(); })) << "the click did not reach the length";
        EXPECT_EQ(highlights, QStringList{"15+5"});
        EXPECT_NE(QtAlertPresenter::shared().currentToast(), nullptr) << "the click went to the toast";
        if (view->clipDurationPrompt()->isVisible()) controller->cancelHighlightPrompt();
        QtAlertPresenter::shared().removeToast();
        QCoreApplication::processEvents();
    }
    TQAlert::setPresenter(&alerts);
}
