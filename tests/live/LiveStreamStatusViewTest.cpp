/*
 * Tests the live-stream status overlay at three levels. The controller's show, hide and fade
 * timing runs on a manual clock and scheduler. The widget that paints a card over a painted
 * picture is checked pixel by pixel. An alert toast must sit beside that card in a camera window.
 * Time moves only when a test calls scheduler.advance, so every opacity is exact.
 */
#include "app/TQAlert.h"
#include "live/LiveStreamStatusController.h"
#include "live/LiveStreamStatusView.h"
#include "platform/Clock.h"
#include "platform/QtAlertPresenter.h"
#include "platform/Scheduler.h"
#include "platform/ToastWidget.h"

#include <QCoreApplication>
#include <QDir>
#include <QScopeGuard>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The scheduler is built from the clock and the controller from the scheduler, so these members
// must stay declared in this order.
struct StatusFixture : ::testing::Test {
    ManualClock clock;
    ManualScheduler scheduler{clock};
    LiveStreamStatusController status{scheduler};
    int changes = 0;
    void SetUp() override {
        QObject::connect(&status, &LiveStreamStatusController::changed, [this] { ++changes; });
    }
};

TEST_F(StatusFixture, SetTextShowsAtOnceAndNothingHidesAtOnce) {
    status.setText("Connecting...");
    EXPECT_FALSE(status.isHidden());
    EXPECT_DOUBLE_EQ(status.opacity(), 1.0);
    EXPECT_EQ(status.text(), "Connecting...");

    // A null QString, unlike the empty string below, hides at once but keeps the previous text.
    status.setText(QString());
    EXPECT_TRUE(status.isHidden());
    EXPECT_DOUBLE_EQ(status.opacity(), 0.0);
    EXPECT_EQ(status.text(), "Connecting...");  // the last text stays
    // Hiding at once leaves no timer work queued that could later change the state.
    EXPECT_EQ(scheduler.pendingCount(), 0u);

    status.setText("");  // an empty text still shows the overlay
    EXPECT_FALSE(status.isHidden());
}

TEST_F(StatusFixture, AnimatedTextShowsThenFadesOutOverOneSecond) {
    status.setText(QString());
    status.setTextWithAnimation("Connected", true);
    // Shown at once; the fade starts on the next turn of the main queue.
    EXPECT_EQ(status.text(), "Connected");
    EXPECT_FALSE(status.isHidden());
    EXPECT_DOUBLE_EQ(status.opacity(), 1.0);

    // advance(0) runs the task queued for the next turn of the main queue without moving time.
    // Only then does the fade begin, and isHidden already reports true while fading.
    scheduler.advance(0);
    EXPECT_TRUE(status.isFading());
    EXPECT_TRUE(status.isHidden());
    struct Point {
        double after;
        double opacity;
    };
    // Opacity falls linearly from 1 over one second: 0.75 after 0.25 s, 0.5 after 0.5 s, 0.1 after
    // 0.9 s.
    for (const Point& p : {Point{0.25, 0.75}, Point{0.25, 0.5}, Point{0.4, 0.1}}) {
        scheduler.advance(p.after);
        EXPECT_NEAR(status.opacity(), p.opacity, 1e-9);
        EXPECT_TRUE(status.isFading());
    }
    // The last tenth of a second ends the fade at opacity 0, and the text is kept.
    scheduler.advance(0.1);
    EXPECT_FALSE(status.isFading());
    EXPECT_DOUBLE_EQ(status.opacity(), 0.0);
    EXPECT_EQ(status.text(), "Connected");
}

TEST_F(StatusFixture, FadeInFromHiddenAndALaterTextWins) {
    status.setText(QString());
    status.setTextWithAnimation(QString(), false);  // nothing, shown: fades in from hidden
    EXPECT_TRUE(status.isHidden());
    scheduler.advance(0);
    // After the queued turn the null text reads as the empty string, and opacity climbs from 0 to
    // 0.5 in half a second.
    EXPECT_EQ(status.text(), "");
    scheduler.advance(0.5);
    EXPECT_NEAR(status.opacity(), 0.5, 1e-9);

    // "Connected" fading out is queued, then the stream drops at once: the
    // newer "Reconnecting..." must stay on screen.
    status.setTextWithAnimation("Connected", true);
    // The immediate text must cancel the queued fade-out. Advancing two seconds, longer than any
    // fade, shows that it never ran.
    status.setText("Reconnecting...");
    scheduler.advance(2.0);
    EXPECT_EQ(status.text(), "Reconnecting...");
    EXPECT_FALSE(status.isHidden());
    EXPECT_DOUBLE_EQ(status.opacity(), 1.0);

    // A text set during a fade stops it.
    status.setTextWithAnimation("Stopped", true);
    // Half-way through the fade-out the next setText stops it at full opacity, and the later
    // second of advancing shows that no fade resumes.
    scheduler.advance(0.5);
    status.setText("Connecting...");
    EXPECT_FALSE(status.isFading());
    EXPECT_DOUBLE_EQ(status.opacity(), 1.0);
    scheduler.advance(1.0);
    EXPECT_FALSE(status.isHidden());
}

// A stand-in for the camera picture: a sports-field gradient with stripes.
class FakePicture : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // Paints a sky-to-grass gradient with a hard edge at 45–46 % of the height, plus white lines.
    // This gives the card bright areas to darken and corners it never covers.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, QColor(60, 110, 160));
        g.setColorAt(0.45, QColor(140, 170, 190));
        g.setColorAt(0.46, QColor(40, 120, 50));
        g.setColorAt(1, QColor(30, 90, 40));
        p.fillRect(rect(), g);
        p.setPen(QPen(QColor(235, 235, 235), 4));
        p.drawLine(width() / 2, height() * 46 / 100, width() / 2, height());
        p.drawEllipse(QPoint(width() / 2, height() * 75 / 100), width() / 8, height() / 10);
    }
};

// view is declared after picture, so it is destroyed first. In the reverse order the parent would
// delete its child before the unique_ptr did.
struct StatusViewFixture : ::testing::Test {
    ManualClock clock;
    ManualScheduler scheduler{clock};
    FakePicture picture;
    std::unique_ptr<LiveStreamStatusView> view;
    void SetUp() override {
        picture.resize(1280, 720);
        view = std::make_unique<LiveStreamStatusView>(&picture, scheduler);
    }
    // Renders the picture, with the overlay child, into RGB32 for comparison. When
    // VARDLO_SNAPSHOT_DIR is set, the image is also saved there as
    // LiveStreamStatusView-<name>.png.
    QImage grab(const char* name) {
        const QImage image = picture.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QString dir = qEnvironmentVariable("VARDLO_SNAPSHOT_DIR");
        if (!dir.isEmpty()) image.save(QDir(dir).filePath(QString("LiveStreamStatusView-%1.png").arg(name)));
        return image;
    }
    // qGray gives a weighted grey level from 0 to 255.
    static int brightness(const QImage& image, QPoint at) { return qGray(image.pixel(at)); }
};

TEST_F(StatusViewFixture, FillsItsParentAndLetsClicksThrough) {
    EXPECT_EQ(view->geometry(), picture.rect());
    picture.show();  // a hidden widget gets its resize event only when shown
    picture.resize(800, 1200);
    EXPECT_EQ(view->geometry(), QRect(0, 0, 800, 1200));
    view->setText("Problem Connecting");
    grab("portrait");
    // On the 800-pixel-wide portrait parent the card still fits inside the width.
    EXPECT_LT(view->cardRect().width(), 800);
    // The overlay must not take clicks meant for the picture below it.
    EXPECT_TRUE(view->testAttribute(Qt::WA_TransparentForMouseEvents));

    // Views are not shared: each has its own state.
    LiveStreamStatusView other(&picture, scheduler);
    other.setText("Stopped");
    view->setText("Connecting...");
    EXPECT_EQ(other.text(), "Stopped");
    EXPECT_NE(&other.controller(), &view->controller());
}

TEST_F(StatusViewFixture, DrawsACentredCardOverThePictureAndFadesIt) {
    picture.show();
    // Hiding first captures the bare picture that later images are compared with.
    view->setText(QString());
    const QImage bare = grab("hidden");
    EXPECT_TRUE(view->isHidden());

    view->setText("Reconnecting but still\nRecording to Disk...");
    EXPECT_TRUE(view->isVisible());
    const QImage twoLines = grab("two-lines");
    view->setText("Connecting...");
    const QImage shown = grab("connecting");

    const QRect card = view->cardRect();
    ASSERT_FALSE(card.isEmpty());
    // The card is centred and narrower than half the 1280 width. A point 6 pixels in from its left
    // edge is therefore on the card.
    EXPECT_EQ(card.center(), picture.rect().center());
    EXPECT_LT(card.width(), picture.width() / 2);
    const QPoint inside(card.left() + 6, card.center().y());
    // The card darkens the picture; the corners stay untouched.
    EXPECT_LT(brightness(shown, inside), brightness(bare, inside) - 40);
    // Points 5 pixels from the top-left and bottom-right corners must stay pixel-identical.
    EXPECT_EQ(shown.pixel(5, 5), bare.pixel(5, 5));
    EXPECT_EQ(shown.pixel(1270, 710), bare.pixel(1270, 710));
    // Two lines of text must render differently from one.
    EXPECT_NE(twoLines, shown);

    // Half-way through the fade the card is half there; at the end it is gone.
    view->setTextWithAnimation("Connected", true);
    // advance(0) starts the fade, and 0.5 s more leaves it half done.
    scheduler.advance(0);
    scheduler.advance(0.5);
    const QImage half = grab("fading");
    EXPECT_TRUE(view->isVisible());
    const QPoint stillInside(view->cardRect().left() + 8, card.center().y());  // inside both cards
    const int mid = brightness(half, stillInside);
    // At half opacity the sample must be more than 10 levels brighter than under the full card and
    // more than 10 darker than the bare picture.
    EXPECT_GT(mid, brightness(shown, stillInside) + 10);
    EXPECT_LT(mid, brightness(bare, stillInside) - 10);
    // 0.6 s more makes 1.1 s, past the one-second fade. The view hides and the image equals the
    // bare one exactly.
    scheduler.advance(0.6);
    EXPECT_TRUE(view->isHidden());
    EXPECT_EQ(grab("faded"), bare);
}

}  // namespace

// A live error's toast and the status card of the same moment are both read: the
// toast goes below the card (or above it) in the camera window, whichever came first.
TEST(StatusCardAndToast, AToastIsNotDrawnOverTheStatusCard) {
    struct Case {
        const char* name;
        const char* status;
        std::function<void()> toast;
    };
    const Case cases[] = {
        {"a retry while recording", "Reconnecting but still\nRecording to Disk...",
         [] {
             TQAlert::makeToast("Check Network Connection, Stream URL and/or Stream Key. Retrying in 5 seconds.",
                                "Error Connecting (Try 2 of 3)", 4.0);
         }},
        {"the stream failing while it connects", "Connecting...",
         [] {
             TQAlert::makeOkToast("Not able to Live Stream. Verify you have a data connection sufficient for Streaming "
                                  "and your settings are correct.\n\nNOTE: Video Recording will continue until stopped.",
                                  "Connection Issue", 20);
         }},
    };
    ManualClock clock;
    ManualScheduler scheduler{clock};
    QtAlertPresenter presenter;
    // The presenter is global. The scope guard clears it even when an ASSERT returns early.
    TQAlert::setPresenter(&presenter);
    const auto restore = qScopeGuard([] { TQAlert::setPresenter(nullptr); });
    // Eight runs in all: two window sizes, two alerts and both orders.
    for (const QSize size : {QSize(1024, 600), QSize(1280, 720)}) {
        for (const Case& c : cases) {
            for (const bool cardFirst : {true, false}) {
                SCOPED_TRACE(std::string(c.name) + (cardFirst ? ", card first, " : ", toast first, ") +
                             std::to_string(size.width()));
                // The camera window; the status view fills the camera screen inside it.
                QWidget window;
                window.resize(size);
                // The screen fills the window from its origin, as the camera screen does inside
                // the camera window.
                QWidget screen(&window);
                screen.setGeometry(0, 0, size.width(), size.height());
                LiveStreamStatusView view(&screen, scheduler);
                window.show();
                if (cardFirst) view.setText(QString::fromUtf8(c.status));
                c.toast();
                // Lets the toast be laid out and shown before it is measured. No overlap is
                // expected in either order.
                QCoreApplication::processEvents();
                if (!cardFirst) view.setText(QString::fromUtf8(c.status));
                ToastWidget* toast = presenter.currentToast();
                ASSERT_TRUE(toast);
                ASSERT_EQ(toast->parentWidget(), &window);
                // Both rectangles are moved into window coordinates: the bubble by the toast's
                // position, the card by the view's offset in the window.
                const QRect bubble = toast->bubbleRect().translated(toast->pos());
                const QRect card = view.cardRect().translated(view.mapTo(&window, QPoint(0, 0)));
                ASSERT_FALSE(card.isEmpty());
                EXPECT_FALSE(bubble.intersects(card)) << "the toast at " << bubble.y() << ".." << bubble.bottom()
                                                      << " over the card at " << card.y() << ".." << card.bottom();
                EXPECT_TRUE(window.rect().contains(bubble));
                // Removing the toast and processing events clears it before the next case builds
                // its window.
                presenter.removeToast();
                QCoreApplication::processEvents();
            }
        }
    }
}
