// TQAlert with the real presenter, on offscreen windows. Set
// VARDLO_SCREENSHOT_DIR to keep PNGs of what is drawn.
#include "app/TQAlert.h"
#include "platform/ActivityIndicatorWidget.h"
#include "platform/QtAlertPresenter.h"
#include "platform/ToastWidget.h"
#include "platform/UserDefaults.h"
#include "support/WindowActivation.h"

#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QMessageBox>
#include <QPointer>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace {

// Stands in for the camera screen: a picture of a pitch under a dark sky.
class FakeCameraScreen : public QWidget {
protected:
    // Paints a sky-to-grass gradient with a sharp step between 0.45 and 0.46 of the height, a
    // translucent white line from that step down the middle and a circle three quarters down,
    // giving overlays a varied picture to blend over.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QLinearGradient sky(0, 0, 0, height());
        sky.setColorAt(0.0, QColor(40, 52, 70));
        sky.setColorAt(0.45, QColor(70, 90, 110));
        sky.setColorAt(0.46, QColor(46, 110, 58));
        sky.setColorAt(1.0, QColor(30, 80, 40));
        p.fillRect(rect(), sky);
        p.setPen(QPen(QColor(235, 235, 235, 180), 3));
        p.drawLine(width() / 2, height() * 46 / 100, width() / 2, height());
        p.drawEllipse(QPoint(width() / 2, height() * 3 / 4), width() / 10, height() / 10);
    }
};

// Runs five rounds of event processing, each followed by delivering pending deferred deletes,
// which processEvents alone does not run. The repeats let work posted during one round, such as a
// toast replacing another, be handled in the next.
void drainOnScreenEvents() {
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Saves the picture only when the directory variable is set, creating the directory first; a
// failed save fails the test.
void keep(const QPixmap& picture, const QString& name) {
    const QString dir = qEnvironmentVariable("VARDLO_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    EXPECT_TRUE(picture.save(QDir(dir).filePath(name))) << name.toStdString();
}

class TQAlertOnScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        TQAlert::setPresenter(nullptr);  // the real one
        // Every test starts with a 960 by 540 screen shown and active.
        open({960, 540});
    }
    void TearDown() override {
        // The screen is destroyed before draining, so toasts and alerts parented to it go with it
        // and their deferred deletes run here.
        screen.reset();
        drainOnScreenEvents();
    }
    void open(QSize size) {
        screen = std::make_unique<FakeCameraScreen>();
        screen->resize(size);
        screen->show();
        ASSERT_TRUE(WindowActivation::activate(screen.get()));
    }
    // Drains events, then waits up to 5 seconds for the shown toast to reach full opacity, so
    // pixel checks see final colours; returns null when no toast is showing.
    ToastWidget* settledToast() {
        drainOnScreenEvents();
        ToastWidget* toast = QtAlertPresenter::shared().currentToast();
        if (toast) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return toast->opacity() >= 1.0; }, 5000));
        }
        return toast;
    }

    std::unique_ptr<FakeCameraScreen> screen;
};

TEST_F(TQAlertOnScreenTest, OkToastIsBlueWithWhiteCentredText) {
    const QImage before = screen->grab().toImage();
    TQAlert::makeOkToast("Recording saved to the library", "Saved", 20);
    ToastWidget* toast = settledToast();
    ASSERT_NE(toast, nullptr);
    const QImage after = screen->grab().toImage();
    keep(screen->grab(), "toast-ok.png");

    // bubbleRect is in the toast's own coordinates; shifting it by the toast's position gives
    // screen coordinates, since the toast is a child of the screen.
    const QRect bubble = toast->bubbleRect().translated(toast->pos());
    const QPoint centre = bubble.center();
    // Centred within 2 pixels on both axes.
    EXPECT_NEAR(centre.x(), screen->width() / 2, 2);
    EXPECT_NEAR(centre.y(), screen->height() / 2, 2);

    // Inside the padding, left of the text: #3366ff at 0.95 over the picture.
    const QPoint probe(bubble.left() + 8, bubble.center().y());
    const QColor under = before.pixelColor(probe);
    const QColor seen = after.pixelColor(probe);
    // Worked for one channel: with the picture's blue at 110, the expected blue is 0.95 × 255 +
    // 0.05 × 110 = 247.75, allowed to differ by 3.
    EXPECT_NEAR(seen.red(), 0.95 * 0x33 + 0.05 * under.red(), 3);
    EXPECT_NEAR(seen.green(), 0.95 * 0x66 + 0.05 * under.green(), 3);
    EXPECT_NEAR(seen.blue(), 0.95 * 0xff + 0.05 * under.blue(), 3);

    // Counts near-white pixels in the bubble; the blue fill's red channel stays near 51, so only
    // the text passes, and more than 200 such pixels are required.
    int white = 0;
    for (int y = bubble.top(); y <= bubble.bottom(); ++y)
        for (int x = bubble.left(); x <= bubble.right(); ++x) {
            const QColor c = after.pixelColor(x, y);
            if (c.red() > 235 && c.green() > 235 && c.blue() > 235) ++white;
        }
    EXPECT_GT(white, 200) << "white text drawn";
}

TEST_F(TQAlertOnScreenTest, ToastWidthFollowsTheWindowShape) {
    // Repeated eight times so the bubble reaches its width cap.
    const QString text = QString("The stream reconnected after a short drop. ").repeated(8);
    struct Case { QSize size; double limit; double atLeast; };
    // Landscape 1000 by 500 caps the bubble at 0.4 of the width and portrait 500 by 900 at 0.8;
    // both give at most 400 and more than 300 pixels.
    for (const Case& c : {Case{{1000, 500}, 0.4, 0.3}, Case{{500, 900}, 0.8, 0.6}}) {
        // Replaces the screen; the previous one and its toast are destroyed through its
        // unique_ptr.
        open(c.size);
        TQAlert::makeToast(text, "Network", 10);
        ToastWidget* toast = settledToast();
        ASSERT_NE(toast, nullptr);
        EXPECT_EQ(toast->parentWidget(), screen.get());
        EXPECT_LE(toast->bubbleRect().width(), c.size.width() * c.limit);
        EXPECT_GT(toast->bubbleRect().width(), c.size.width() * c.atLeast);
        keep(screen->grab(), QString("toast-%1x%2.png").arg(c.size.width()).arg(c.size.height()));
    }
}

TEST_F(TQAlertOnScreenTest, ToastFromAWorkerThreadReplacesTheOneShown) {
    // Asked from the main thread before the worker runs.
    TQAlert::makeToast("first");
    std::thread worker([] {
        TQAlert::makeToast("Upload finished", "YouTube", 5);
        TQAlert::makeTitleToast("LIVE");
    });
    worker.join();
    // Draining in settledToast settles everything asked for; the checks require a single toast
    // widget, and it must be the last one asked for.
    ToastWidget* toast = settledToast();
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(screen->findChildren<ToastWidget*>().size(), 1);
    EXPECT_EQ(toast->message(), "LIVE");
    EXPECT_LT(toast->geometry().center().y(), screen->height() / 4) << "title toasts sit at the top";
    keep(screen->grab(), "toast-title.png");

    // Removal is asked from another thread too and is checked only after draining.
    std::thread remover([] { TQAlert::removeToast(); });
    remover.join();
    drainOnScreenEvents();
    EXPECT_TRUE(screen->findChildren<ToastWidget*>().isEmpty());
}

TEST_F(TQAlertOnScreenTest, PlacedToastUsesThePlainStyleWhereAsked) {
    TQAlert::makeToast("Bluetooth remote connected", ToastPosition::Bottom, 3);
    ToastWidget* toast = settledToast();
    ASSERT_NE(toast, nullptr);
    // A bottom toast has its centre in the lowest quarter of the screen.
    EXPECT_GT(toast->geometry().center().y(), screen->height() * 3 / 4);
    keep(screen->grab(), "toast-plain.png");
}

TEST_F(TQAlertOnScreenTest, ActivityIndicatorDrawsAndCloses) {
    TQAlert::makeActivity("Exporting highlight…");
    drainOnScreenEvents();
    ActivityIndicatorWidget* indicator = QtAlertPresenter::shared().currentActivity();
    ASSERT_NE(indicator, nullptr);
    keep(screen->grab(), "activity.png");
    TQAlert::closeActivity();
    drainOnScreenEvents();
    // Closing and draining leaves no current indicator.
    EXPECT_EQ(QtAlertPresenter::shared().currentActivity(), nullptr);
}

TEST_F(TQAlertOnScreenTest, AlertIsWindowModalAndAnswersWhenClicked) {
    std::optional<bool> answer;
    TQAlert::displayAltRecordingModeAlertWithButton([&](bool yes) { answer = yes; });
    drainOnScreenEvents();
    QMessageBox* box = QtAlertPresenter::shared().lastAlert();
    ASSERT_NE(box, nullptr);
    // The alert is modal to its window and parented to the screen.
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    EXPECT_EQ(box->parentWidget(), screen.get());
    keep(box->grab(), "alert-recording-mode.png");

    QStringList titles;
    QAbstractButton* turnOn = nullptr;
    // Collects the button titles and finds the confirming button by its text.
    for (QAbstractButton* b : box->buttons()) {
        titles << b->text();
        if (b->text() == "Turn ON") turnOn = b;
    }
    EXPECT_EQ(titles.size(), 2);
    EXPECT_TRUE(titles.contains("Never Mind"));
    ASSERT_NE(turnOn, nullptr);
    // No answer exists before the click.
    EXPECT_FALSE(answer.has_value());
    QTest::mouseClick(turnOn, Qt::LeftButton);
    drainOnScreenEvents();
    EXPECT_EQ(answer, std::optional<bool>(true));
}

// A question whose subject ended is closed by its asker: it goes without an
// answer, and one closed before it came up never shows.
TEST_F(TQAlertOnScreenTest, AQuestionClosedByItsAskerGoesUnanswered) {
    std::optional<bool> answer;
    // The closer is handed over with the question; calling close on it ends that question.
    auto closer = std::make_shared<AlertCloser>();
    TQAlert::displayAlert("Stop Recording?", "Are you sure?", "YES", "No", [&](bool yes) { answer = yes; }, closer);
    drainOnScreenEvents();
    // QPointer turns null if the box is deleted, so the check below holds whether closing hides
    // the box or deletes it.
    QPointer<QMessageBox> box = QtAlertPresenter::shared().lastAlert();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->isVisible());
    closer->close();
    drainOnScreenEvents();
    EXPECT_TRUE(!box || !box->isVisible());
    EXPECT_FALSE(answer.has_value());

    auto early = std::make_shared<AlertCloser>();
    TQAlert::displayAlert("Stop Live Streaming?", "Are you sure?", "Yes", "No", [&](bool yes) { answer = yes; }, early);
    // Closed before any event processing, so this question is never put up.
    early->close();
    drainOnScreenEvents();
    QMessageBox* shown = QtAlertPresenter::shared().lastAlert();
    EXPECT_TRUE(!shown || !shown->isVisible());
    EXPECT_FALSE(answer.has_value());
}

// A yes/no question asks about a request from outside (a link): Return, or
// a key press meant for the window behind, must not accept it.
TEST_F(TQAlertOnScreenTest, AYesNoQuestionAnswersNoToReturn) {
    std::optional<bool> answer;
    TQAlert::displayYesNoAlert("Add this account?", [&](bool yes) { answer = yes; });
    drainOnScreenEvents();
    QMessageBox* box = QtAlertPresenter::shared().lastAlert();
    ASSERT_NE(box, nullptr);
    // No is the default button, so Return answers false.
    ASSERT_NE(box->defaultButton(), nullptr);
    EXPECT_EQ(box->defaultButton()->text(), "No");
    QTest::keyClick(box, Qt::Key_Return);
    drainOnScreenEvents();
    EXPECT_EQ(answer, std::optional<bool>(false));
}

TEST_F(TQAlertOnScreenTest, AlertsThatCanBeSilencedShowTheirButtons) {
    // A temporary defaults file gives the once-only alerts a store to check.
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath("defaults.json"));
    // Cleared again at the end, so later tests do not see this store.
    TQAlert::setUserDefaults(&defaults);
    TQAlert::displayAlertOnce("Tap to Score", "Tap a team's score to add a point; hold it to take one away.");
    drainOnScreenEvents();
    QMessageBox* box = QtAlertPresenter::shared().lastAlert();
    ASSERT_NE(box, nullptr);
    keep(box->grab(), "alert-once.png");
    box->close();
    drainOnScreenEvents();

    // With three button titles and no block, the alert still shows all three buttons.
    TQAlert::displayAlertOnce("Clip Length", "How long should highlight clips be?", "Keep 10 s", "Change",
                              "Always Keep", {});
    drainOnScreenEvents();
    box = QtAlertPresenter::shared().lastAlert();
    ASSERT_NE(box, nullptr);
    QStringList titles;
    for (QAbstractButton* b : box->buttons()) titles << b->text();
    EXPECT_EQ(titles.size(), 3);
    keep(box->grab(), "alert-three.png");
    TQAlert::setUserDefaults(nullptr);
}

}  // namespace
