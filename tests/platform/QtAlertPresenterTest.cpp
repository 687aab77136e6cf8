/*
 * Tests the Qt presenter of toasts, alerts and activity indicators, including calls made from
 * worker threads that are carried out later on the GUI thread. Each test opens and activates a
 * window, and the presenter puts its widgets on that window. Tests then pump the event loop with
 * drain before looking, because queued calls and deferred deletions only happen there. Toasts are
 * counted among the window's children, so a toast the presenter has lost track of still counts.
 */
#include "platform/ActivityIndicatorWidget.h"
#include "platform/QtAlertPresenter.h"
#include "platform/ToastWidget.h"
#include "support/WindowActivation.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <functional>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace {

// Runs what was queued for the GUI thread, deferred deletions included.
void drain() {
    // Several rounds, since handling one event can post more, such as a queued call that then
    // calls deleteLater. DeferredDelete events are sent explicitly because processEvents alone
    // leaves them queued.
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Failures are recorded with EXPECT, because gtest's ASSERT can only be used in functions
// returning void.
std::unique_ptr<QWidget> openWindow(QSize size) {
    auto window = std::make_unique<QWidget>();
    window->resize(size);
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    EXPECT_TRUE(WindowActivation::activate(window.get()));
    return window;
}

// The default duration is far above the 1.0 the timing test waits out, so a toast never leaves by
// itself while a test looks at it.
ToastRequest toast(const QString& message, double duration = 30.0) {
    ToastRequest request;
    request.message = message;
    request.duration = duration;
    request.position = ToastPosition::Center;
    return request;
}

class QtAlertPresenterTest : public ::testing::Test {
protected:
    void SetUp() override { window = openWindow({800, 500}); }
    // The presenter goes before its window. drain then runs the deletions they queued, so no
    // widget of one test is left for the next.
    void TearDown() override {
        presenter.reset();
        window.reset();
        drain();
    }
    QList<ToastWidget*> toastsOn(QWidget* w) const { return w->findChildren<ToastWidget*>(); }

    std::unique_ptr<QWidget> window;
    // Made anew for each test, before SetUp opens the window.
    std::unique_ptr<QtAlertPresenter> presenter = std::make_unique<QtAlertPresenter>();
};

TEST_F(QtAlertPresenterTest, ToastFromAWorkerThreadIsShownOnTheGuiThread) {
    std::thread worker([&] { presenter->showToast(toast("Clip saved")); });
    worker.join();
    // Right after the join the toast must not exist yet: the worker's call is only queued for the
    // GUI thread, and drain delivers it.
    EXPECT_EQ(presenter->currentToast(), nullptr) << "shown later, on the GUI thread";
    drain();
    ToastWidget* shown = presenter->currentToast();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->thread(), QCoreApplication::instance()->thread());
    EXPECT_EQ(shown->parentWidget(), window.get());
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(shown->message(), "Clip saved");
}

TEST_F(QtAlertPresenterTest, TwoToastsInARowLeaveOnlyTheSecond) {
    presenter->showToast(toast("first"));
    presenter->showToast(toast("second"));
    drain();
    const auto toasts = toastsOn(window.get());
    // Showing again replaces the toast on screen: a single child toast, the second.
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_EQ(toasts.front()->message(), "second");
}

TEST_F(QtAlertPresenterTest, RemoveToastFromAWorkerThread) {
    presenter->showToast(toast("going"));
    drain();
    ASSERT_NE(presenter->currentToast(), nullptr);
    std::thread worker([&] { presenter->removeToast(); });
    worker.join();
    drain();
    EXPECT_TRUE(toastsOn(window.get()).isEmpty());
    EXPECT_EQ(presenter->currentToast(), nullptr);
}

TEST_F(QtAlertPresenterTest, RemoveRightAfterShowKeepsCallOrder) {
    presenter->showToast(toast("never seen"));
    // Both calls run in the order made. A removal that ran before the queued show would leave
    // "never seen" on the window.
    presenter->removeToast();
    drain();
    EXPECT_TRUE(toastsOn(window.get()).isEmpty());
}

TEST_F(QtAlertPresenterTest, ClickOnAToastHidesIt) {
    presenter->showToast(toast("Tap me"));
    drain();
    ToastWidget* shown = presenter->currentToast();
    ASSERT_NE(shown, nullptr);
    // bubbleRect is in the toast's own coordinates, so its centre is a point inside the visible
    // bubble.
    QTest::mouseClick(shown, Qt::LeftButton, {}, shown->bubbleRect().center());
    drain();
    EXPECT_TRUE(toastsOn(window.get()).isEmpty());
}

TEST_F(QtAlertPresenterTest, ToastLeavesByItselfWhenItsTimeIsUp) {
    // Long enough to be seen on a loaded machine, short enough to wait for.
    ToastRequest request = toast("brief", 1.0);
    // A short fade, so the toast is gone soon after its 1.0 is up.
    request.style.fadeDuration = 0.05;
    presenter->showToast(request);
    drain();
    ASSERT_NE(presenter->currentToast(), nullptr);
    // Polls for up to 15 s, sending deferred deletions each round as drain does.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return toastsOn(window.get()).isEmpty();
    }, 15000));
}

TEST_F(QtAlertPresenterTest, ToastWidthFollowsTheWindowShape) {
    const QString longText = QString("Recording saved to the library. ").repeated(12);
    struct Case { QSize window; double maxShare; double minShare; };
    // Width limits 80 % upright, 40 % wide; a long text fills its limit.
    for (const Case& c : {Case{{1000, 500}, 0.4, 0.3}, Case{{500, 1000}, 0.8, 0.6}}) {
        window->resize(c.window);
        ToastRequest request = toast(longText);
        request.style.maxWidthPercentage = 0.8;
        request.style.maxWidthPercentageLandscape = 0.4;
        // The previous case's toast is replaced, so currentToast is this case's.
        presenter->showToast(request);
        drain();
        ToastWidget* shown = presenter->currentToast();
        ASSERT_NE(shown, nullptr);
        const int width = shown->bubbleRect().width();
        EXPECT_LE(width, c.window.width() * c.maxShare) << c.window.width() << "x" << c.window.height();
        EXPECT_GT(width, c.window.width() * c.minShare) << c.window.width() << "x" << c.window.height();
    }
}

TEST_F(QtAlertPresenterTest, ToastFollowsItsWindowWhenResized) {
    presenter->showToast(toast("centred"));
    drain();
    window->resize(1200, 700);
    drain();
    ToastWidget* shown = presenter->currentToast();
    ASSERT_NE(shown, nullptr);
    // After the resize the bubble's centre, mapped into the window, must sit at 600,350, the
    // middle of 1200x700, within 2 px.
    const QPoint bubbleCentre = shown->mapTo(window.get(), shown->bubbleRect().center());
    EXPECT_NEAR(bubbleCentre.x(), 600, 2);
    EXPECT_NEAR(bubbleCentre.y(), 350, 2);
}

// A toast shown while a question is open over its window (a link's message over
// a question that stays) is laid where the question does not cover it, in both
// orders of the question's size against the window's.
TEST_F(QtAlertPresenterTest, AToastShownUnderAnOpenQuestionIsNotCoveredByIt) {
    struct Case {
        const char* name;
        QSize window;
        ToastPosition position;
    };
    const Case cases[] = {
        {"centred toast, landscape window", {1024, 600}, ToastPosition::Center},
        {"centred toast, camera-sized window", {1280, 720}, ToastPosition::Center},
        {"bottom toast, small window", {800, 500}, ToastPosition::Bottom},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window->resize(c.window);
        drain();
        AlertRequest request;
        request.title = "Framerates Must Match";
        request.message = "The Video Camera framerate (60fps) does not match the Live Stream framerate (30fps).\n\n"
                          "Pick the framerate to use: ";
        request.buttons.push_back({"30 FPS", AlertButtonStyle::Default, {}});
        request.buttons.push_back({"60 FPS", AlertButtonStyle::Default, {}});
        presenter->presentAlert(request);
        drain();
        // QPointer reads null if the box is deleted, so the check and the later reject do not
        // touch a freed box.
        QPointer<QMessageBox> box = presenter->lastAlert();
        ASSERT_TRUE(box && box->isVisible());
        ToastRequest message = toast("Account name 'Stadium' with service 'RTMP' has been ADDED and is now the selected "
                                     "service. To verify or change account information go to Settings > Live "
                                     "Streaming Setup.");
        message.title = "Account Added";
        message.position = c.position;
        presenter->showToast(message);
        drain();
        ToastWidget* shown = presenter->currentToast();
        ASSERT_NE(shown, nullptr);
        ASSERT_EQ(shown->window(), window.get());
        // The bubble is put in screen coordinates to compare it with the box's frame, which for a
        // separate window is also in screen coordinates.
        const QRect bubble(shown->mapToGlobal(shown->bubbleRect().topLeft()), shown->bubbleRect().size());
        EXPECT_FALSE(bubble.intersects(box->frameGeometry()))
            << "the toast at " << bubble.y() << ".." << bubble.bottom() << " lies under the question at "
            << box->frameGeometry().y() << ".." << box->frameGeometry().bottom();
        // Removes the toast and answers the question, so the next case starts with neither on
        // screen.
        presenter->removeToast();
        box->reject();
        drain();
    }
}

TEST_F(QtAlertPresenterTest, AlertOpensWindowModalWithoutBlockingAndAnswersOnce) {
    struct Case { QString press; QString expected; };
    for (const Case& c : {Case{"Stop", "stop"}, Case{"Go", "go"}}) {
        QStringList answers;
        AlertRequest request;
        request.title = "Camera";
        // The markup characters check that the text is shown as written, not read as rich text.
        request.message = "Start <recording> & streaming?";
        request.buttons.push_back({"Stop", AlertButtonStyle::Cancel, [&] { answers << "stop"; }});
        request.buttons.push_back({"Go", AlertButtonStyle::Default, [&] { answers << "go"; }});
        presenter->presentAlert(request);
        drain();
        QMessageBox* box = presenter->lastAlert();
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isVisible());
        EXPECT_EQ(box->windowModality(), Qt::WindowModal);
        EXPECT_EQ(box->parentWidget(), window.get());
        EXPECT_TRUE(box->text().contains("Start &lt;recording&gt; &amp; streaming?")) << "escaped, shown as written";
        // presentAlert returned with the box still open and unanswered, so it did not block.
        EXPECT_TRUE(answers.isEmpty());

        QAbstractButton* button = nullptr;
        for (QAbstractButton* b : box->buttons())
            if (b->text() == c.press) button = b;
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        drain();
        EXPECT_EQ(answers, QStringList{c.expected});
        // One answer per click, and the box is gone afterwards, so the same presenter serves the
        // next case.
        EXPECT_EQ(presenter->lastAlert(), nullptr) << "closed and deleted";
    }
}

TEST_F(QtAlertPresenterTest, EscapeAnswersTheCancelButton) {
    QStringList answers;
    AlertRequest request;
    request.title = "Delete clip?";
    request.message = "It cannot be undone.";
    request.buttons.push_back({"Delete", AlertButtonStyle::Default, [&] { answers << "delete"; }});
    request.buttons.push_back({"Keep", AlertButtonStyle::Cancel, [&] { answers << "keep"; }});
    presenter->presentAlert(request);
    drain();
    ASSERT_NE(presenter->lastAlert(), nullptr);
    // Escape picks "Keep", the Cancel-styled button, even though it is listed second.
    QTest::keyClick(presenter->lastAlert(), Qt::Key_Escape);
    drain();
    EXPECT_EQ(answers, QStringList{"keep"});
}

// A question whose Cancel throws work away marks the keeping answer: Escape
// (and a quit answering for the user) takes it instead.
TEST_F(QtAlertPresenterTest, EscapeAnswersTheButtonMarkedAsKeeping) {
    QStringList answers;
    AlertRequest request;
    request.title = "Quit During the Game?";
    request.buttons.push_back({"Quit Without Boxscore", AlertButtonStyle::Cancel, [&] { answers << "discard"; }});
    // The two extra values on this button are what mark it as the keeping answer, so Escape
    // chooses it over the Cancel-styled button.
    request.buttons.push_back({"Post Boxscore and Quit", AlertButtonStyle::Default, [&] { answers << "post"; }, false,
                               true});
    presenter->presentAlert(request);
    drain();
    ASSERT_NE(presenter->lastAlert(), nullptr);
    QTest::keyClick(presenter->lastAlert(), Qt::Key_Escape);
    drain();
    EXPECT_EQ(answers, QStringList{"post"});
}

TEST_F(QtAlertPresenterTest, NothingIsShownWithoutAWindow) {
    // With its window hidden there is nothing to show over. None of the three requests may create
    // a widget, and the alert's button handler must never run.
    window->hide();
    bool answered = false;
    AlertRequest request;
    request.title = "t";
    request.message = "m";
    request.buttons.push_back({"OK", AlertButtonStyle::Default, [&] { answered = true; }});
    presenter->presentAlert(request);
    presenter->showToast(toast("nobody sees this"));
    presenter->showActivity("Working");
    drain();
    EXPECT_EQ(presenter->lastAlert(), nullptr);
    EXPECT_EQ(presenter->currentToast(), nullptr);
    EXPECT_EQ(presenter->currentActivity(), nullptr);
    EXPECT_FALSE(answered);
}

TEST_F(QtAlertPresenterTest, ActivityClosesTheIndicatorItOpenedEvenWhenAnotherWindowIsInFront) {
    presenter->showActivity("Exporting clip");
    drain();
    ActivityIndicatorWidget* indicator = presenter->currentActivity();
    ASSERT_NE(indicator, nullptr);
    EXPECT_EQ(indicator->parentWidget(), window.get());
    // The indicator fills the whole window, so clicks cannot reach the window under it.
    EXPECT_EQ(indicator->geometry(), window->rect()) << "covers the window, keeping clicks off it";

    // A second window is now the active one. Closing must still find the indicator on the first
    // window rather than look on the window in front.
    auto other = openWindow({400, 300});
    QPointer<ActivityIndicatorWidget> watched = indicator;
    presenter->closeActivity();
    drain();
    EXPECT_EQ(presenter->currentActivity(), nullptr);
    // Deletion is deferred, so poll for up to 5 s, sending DeferredDelete events each round until
    // the QPointer reads null.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return watched.isNull();
    }, 5000));
    EXPECT_TRUE(other->findChildren<ActivityIndicatorWidget*>().isEmpty());
}

}  // namespace

// A toast shown over a window that then goes stays for its time on the
// window that stays, however the window went.
TEST_F(QtAlertPresenterTest, AToastOutlivesTheWindowItWasShownOver) {
    struct Case {
        const char* name;
        std::function<void(QWidget*)> close;
    };
    const Case cases[] = {
        {"closed, deleted on close", [](QWidget* w) { w->close(); }},
        {"hidden", [](QWidget* w) { w->hide(); }},
        {"deleted", [](QWidget* w) { delete w; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A child with Qt::Dialog is its own window, and it can still reach its parent window to
        // hand the toast back.
        QPointer<QWidget> dialog = new QWidget(window.get(), Qt::Dialog);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->resize(400, 300);
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        // Shown over the dialog, as the presenter shows it over the window in front.
        QPointer<ToastWidget> shown = new ToastWidget(toast("Highlights Not Saved"), dialog);
        c.close(dialog);
        drain();
        // Whichever way the dialog went, the toast must still exist and now sit visibly on the
        // main window.
        ASSERT_FALSE(shown.isNull()) << "the toast went with its window";
        EXPECT_EQ(shown->parentWidget(), window.get());
        EXPECT_TRUE(shown->isVisible());
        // delete on a QPointer that was nulled by its object's deletion does nothing, so this
        // cleanup holds in all three cases.
        delete shown;
        delete dialog;
    }
}
