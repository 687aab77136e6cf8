/*
 * Tests FramePreviewWidget as the GUI-thread end of the frame pipeline. Frames are handed to its
 * target() from other threads, and the widget shows only the newest, counting shown and skipped
 * frames. The tests grab the rendered widget and sample colours, and check frames sent while
 * hidden or after the widget is gone. They also check the geometry of each fill mode and a full
 * chain: FrameInput on a SerialQueue, a pass-through filter, and a blend filter fed by an
 * OverlaySource board. Grabs are written as PNGs only when VARDLO_TEST_PNG_DIR is set.
 */
#include "FrameTestSupport.h"
#include "platform/SerialQueue.h"
#include "platform/frames/AlphaBlendFilter.h"
#include "platform/frames/FrameInput.h"
#include "platform/frames/FramePreviewWidget.h"
#include "platform/frames/OverlaySource.h"
#include "platform/frames/PassThroughFilter.h"

#include <QCoreApplication>
#include <QDir>
#include <QPainter>
#include <QPainterPath>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <thread>

using namespace frametest;

namespace {

constexpr int kShownWaitMs = 60000;  // a bound on a stuck test only: a busy machine only takes longer

// The left half is red and the right half green, so a grab shows where the picture was placed and
// how it was scaled.
VideoFramePtr pictureFrame(int64_t pts) {
    QImage picture(320, 180, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QPainter(&picture).fillRect(160, 0, 160, 180, Qt::green);
    auto frame = std::make_shared<VideoFrame>(320, 180);
    frame->fromImage(picture);
    frame->setPtsUs(pts);
    return frame;
}

void savePng(const QImage& image, const QString& name) {
    if (const QString dir = qEnvironmentVariable("VARDLO_TEST_PNG_DIR"); !dir.isEmpty())
        image.save(QDir(dir).filePath(name));
}

// A tolerance of 10 per channel absorbs the RGB-to-YUV round trip and the scaling.
void expectColour(const QImage& image, QPoint p, QColor expected) {
    const QColor c = image.pixelColor(p);
    EXPECT_NEAR(c.red(), expected.red(), 10) << p.x() << "," << p.y();
    EXPECT_NEAR(c.green(), expected.green(), 10) << p.x() << "," << p.y();
    EXPECT_NEAR(c.blue(), expected.blue(), 10) << p.x() << "," << p.y();
}

}  // namespace

TEST(FramePreviewWidget, ShowsAFrameFromTheProcessingThreadLetterboxed) {
    FramePreviewWidget widget;
    widget.resize(400, 300);
    widget.show();
    FrameTargetPtr target = widget.target();
    // The sending thread is joined before waiting; the hand-over to the GUI thread runs only when
    // qWaitFor processes events.
    std::thread([&] { target->newFrame(pictureFrame(1), 0); }).join();
    ASSERT_TRUE(QTest::qWaitFor([&] { return widget.shownFrameCount() == 1; }, kShownWaitMs));

    const QImage shot = widget.grab().toImage();
    savePng(shot, "frame_preview.png");
    ASSERT_EQ(shot.size(), QSize(400, 300));
    // 16:9 in 4:3: the picture is 400×225 at y 37, black bars above and below.
    EXPECT_EQ(FramePreviewWidget::pictureRect({320, 180}, {400, 300}, FramePreviewWidget::FillMode::PreserveAspectRatio),
              QRect(0, 37, 400, 225));
    // y 10 and y 290 fall in the bars, above 37 and below 262.
    expectColour(shot, {200, 10}, Qt::black);
    expectColour(shot, {200, 290}, Qt::black);
    expectColour(shot, {100, 150}, Qt::red);
    expectColour(shot, {300, 150}, Qt::green);
    // (5, 45) lies just inside the picture's top-left, on the red side.
    expectColour(shot, {5, 45}, Qt::red);
}

TEST(FramePreviewWidget, StaleFramesAreSkippedAndOnlyTheNewestIsShown) {
    FramePreviewWidget widget;
    widget.resize(160, 90);
    FrameTargetPtr target = widget.target();
    std::thread([&] {
        // All five frames arrive before the GUI thread runs any event.
        for (int pts = 1; pts <= 5; ++pts) target->newFrame(pictureFrame(pts), 0);
    }).join();
    ASSERT_TRUE(QTest::qWaitFor([&] { return widget.shownFrameCount() >= 1; }, kShownWaitMs));
    // Runs any hand-over still queued, so the counts are checked after everything pending has been
    // delivered: one shown, four skipped.
    QCoreApplication::processEvents();
    EXPECT_EQ(widget.shownFrameCount(), 1);
    EXPECT_EQ(widget.skippedFrameCount(), 4);
    ASSERT_TRUE(widget.currentFrame());
    EXPECT_EQ(widget.currentFrame()->ptsUs(), 5);
}

// A hidden preview takes no frames to the GUI thread; the newest one is shown
// when the widget comes back, the others count as skipped.
TEST(FramePreviewWidget, HiddenPreviewWaitsForTheNextShow) {
    FramePreviewWidget widget;
    widget.resize(160, 90);
    widget.show();
    FrameTargetPtr target = widget.target();
    std::thread([&] { target->newFrame(pictureFrame(1), 0); }).join();
    ASSERT_TRUE(QTest::qWaitFor([&] { return widget.shownFrameCount() == 1; }, kShownWaitMs));

    widget.hide();
    // Three frames arrive while hidden; processing events shows none of them.
    std::thread([&] {
        for (int pts = 2; pts <= 4; ++pts) target->newFrame(pictureFrame(pts), 0);
    }).join();
    QCoreApplication::processEvents();
    EXPECT_EQ(widget.shownFrameCount(), 1);
    EXPECT_EQ(widget.currentFrame()->ptsUs(), 1);

    widget.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return widget.shownFrameCount() == 2; }, kShownWaitMs));
    EXPECT_EQ(widget.currentFrame()->ptsUs(), 4);
    // pts 2 and 3 were replaced by pts 4 before it was shown.
    EXPECT_EQ(widget.skippedFrameCount(), 2);
    const QImage shot = widget.grab().toImage();
    expectColour(shot, {40, 45}, Qt::red);
    expectColour(shot, {120, 45}, Qt::green);
}

// Frames handed to a target whose widget is gone are let go at once, and a
// hand-over still queued for the gone widget finds nothing to show.
TEST(FramePreviewWidget, TargetOutlivingTheWidgetDropsFrames) {
    FrameTargetPtr target;
    // A weak_ptr watches the frame without keeping it alive, so its expiry shows whether the
    // target or a queued hand-over still holds the frame.
    std::weak_ptr<const VideoFrame> queued;
    {
        FramePreviewWidget widget;
        target = widget.target();
        VideoFramePtr frame = pictureFrame(1);
        queued = frame;
        target->newFrame(frame, 0);  // hand-over queued, widget gone before it runs
        frame.reset();
        EXPECT_FALSE(queued.expired()) << "kept for the widget until the GUI thread takes it";
    }
    // Destroying the widget released the frame its queued hand-over held.
    EXPECT_TRUE(queued.expired()) << "let go with the widget";
    VideoFramePtr frame = pictureFrame(2);
    const std::weak_ptr<const VideoFrame> late = frame;
    target->newFrame(frame, 0);
    frame.reset();
    EXPECT_TRUE(late.expired()) << "kept for a widget that is gone";
    // Running any leftover hand-over must not keep or bring back the late frame.
    QCoreApplication::processEvents();
    EXPECT_TRUE(late.expired());
}

TEST(FramePreviewWidget, FillModesPlaceThePicture) {
    using Mode = FramePreviewWidget::FillMode;
    EXPECT_EQ(FramePreviewWidget::pictureRect({1920, 1080}, {400, 400}, Mode::Stretch), QRect(0, 0, 400, 400));
    // 1920×1080 scaled to width 400 gives height 225, centred at (400 − 225)/2 = 87.5, which
    // becomes 87.
    EXPECT_EQ(FramePreviewWidget::pictureRect({1920, 1080}, {400, 400}, Mode::PreserveAspectRatio), QRect(0, 87, 400, 225));
    // Filling instead scales to height 400, giving width 711.1 (711), centred at (400 − 711)/2 =
    // −155.5, which becomes −155.
    EXPECT_EQ(FramePreviewWidget::pictureRect({1920, 1080}, {400, 400}, Mode::PreserveAspectRatioAndFill),
              QRect(-155, 0, 711, 400));
}

TEST(FramePreviewWidget, ShowsTheBoardBlendedOverTheCameraThroughTheChain) {
    const QSize size(640, 360);
    SerialQueue queue("frame processing");
    auto input = std::make_shared<FrameInput>(queue);
    auto passThrough = std::make_shared<PassThroughFilter>();
    auto blend = std::make_shared<AlphaBlendFilter>();
    auto source = OverlaySource::create();
    FramePreviewWidget widget;
    widget.resize(480, 270);
    widget.show();
    // The camera path runs input → pass-through → the blend's camera input; the board comes from
    // the source into the blend's overlay input; the blend feeds the widget.
    input->addTarget(passThrough, 0);
    passThrough->addTarget(blend, AlphaBlendFilter::kCameraInput);
    blend->addTarget(widget.target(), 0);
    source->addTarget(blend, AlphaBlendFilter::kOverlayInput);

    QImage board(size, QImage::Format_ARGB32_Premultiplied);
    board.fill(Qt::transparent);
    {
        QPainter p(&board);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(10, 20, 90, 200));
        p.drawRoundedRect(QRectF(20, 20, 300, 60), 10, 10);
        p.fillRect(QRect(262, 26, 48, 48), QColor(220, 30, 30));
        QPainterPath text;
        text.addText(32, 64, QFont("Sans", 22, QFont::Bold), "HOME 3");
        text.addText(200, 64, QFont("Sans", 22, QFont::Bold), "1");
        p.fillPath(text, Qt::white);
    }
    source->updateAsync(board, size);
    // Waits until the board has been sent, so the overlay reaches the blend before the camera
    // frame does.
    source->waitForPending();

    QImage picture(size, QImage::Format_RGB32);
    {
        QPainter p(&picture);
        QLinearGradient sky(0, 0, 0, size.height());
        sky.setColorAt(0, QColor(90, 150, 220));
        sky.setColorAt(1, QColor(40, 140, 60));
        p.fillRect(picture.rect(), sky);
    }
    auto camera = std::make_shared<VideoFrame>(size.width(), size.height());
    camera->fromImage(picture);
    ASSERT_TRUE(input->pushFrame(camera));
    ASSERT_TRUE(QTest::qWaitFor([&] { return widget.shownFrameCount() == 1; }, kShownWaitMs));

    const QImage shot = widget.grab().toImage();
    savePng(shot, "frame_preview_board.png");
    // The red box of the board at 3/4 scale, and the camera far from the board.
    expectColour(shot, QPoint(214, 37), QColor(220, 30, 30));
    // The widget is 480 wide against a 640 frame, so the scale is 0.75: widget (400, 200) maps to
    // frame (533.3, 266.7), and the red box's frame x 262..310 maps to 196.5..232.5.
    expectColour(shot, QPoint(400, 200), picture.pixelColor(533, 267));
}
