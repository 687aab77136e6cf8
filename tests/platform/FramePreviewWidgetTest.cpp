#include "FrameTestSupport.h"
#include "platform/frames/FramePreviewWidget.h"

#include <QCoreApplication>
#include <QDir>
#include <QPainter>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <thread>

using namespace frametest;

namespace {

VideoFramePtr pictureFrame(int64_t pts) {
    QImage picture(320, 180, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QPainter(&picture).fillRect(160, 0, 160, 180, Qt::green);
    auto frame = std::make_shared<VideoFrame>(320, 180);
    frame->fromImage(picture);
    frame->setPtsUs(pts);
    return frame;
}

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
    std::thread([&] { target->newFrame(pictureFrame(1), 0); }).join();
    ASSERT_TRUE(QTest::qWaitFor([&] { return widget.shownFrameCount() == 1; }, 5000));

    const QImage shot = widget.grab().toImage();
    if (const QString dir = qEnvironmentVariable("VARDLO_TEST_PNG_DIR"); !dir.isEmpty())
        shot.save(QDir(dir).filePath("frame_preview.png"));
    ASSERT_EQ(shot.size(), QSize(400, 300));
    // 16:9 in 4:3: the picture is 400×225 at y 37, black bars above and below.
    EXPECT_EQ(FramePreviewWidget::pictureRect({320, 180}, {400, 300}, FramePreviewWidget::FillMode::PreserveAspectRatio),
              QRect(0, 37, 400, 225));
    expectColour(shot, {200, 10}, Qt::black);
    expectColour(shot, {200, 290}, Qt::black);
    expectColour(shot, {100, 150}, Qt::red);
    expectColour(shot, {300, 150}, Qt::green);
    expectColour(shot, {5, 45}, Qt::red);
}

TEST(FramePreviewWidget, StaleFramesAreSkippedAndOnlyTheNewestIsShown) {
    FramePreviewWidget widget;
    widget.resize(160, 90);
    FrameTargetPtr target = widget.target();
    std::thread([&] {
        for (int pts = 1; pts <= 5; ++pts) target->newFrame(pictureFrame(pts), 0);
    }).join();
    ASSERT_TRUE(QTest::qWaitFor([&] { return widget.shownFrameCount() >= 1; }, 5000));
    QCoreApplication::processEvents();
    EXPECT_EQ(widget.shownFrameCount(), 1);
    EXPECT_EQ(widget.skippedFrameCount(), 4);
    ASSERT_TRUE(widget.currentFrame());
    EXPECT_EQ(widget.currentFrame()->ptsUs(), 5);
}

TEST(FramePreviewWidget, TargetOutlivingTheWidgetDropsFrames) {
    FrameTargetPtr target;
    {
        FramePreviewWidget widget;
        target = widget.target();
        target->newFrame(pictureFrame(1), 0);  // hand-over queued, widget gone before it runs
    }
    target->newFrame(pictureFrame(2), 0);
    QCoreApplication::processEvents();
    SUCCEED();
}

TEST(FramePreviewWidget, FillModesPlaceThePicture) {
    using Mode = FramePreviewWidget::FillMode;
    EXPECT_EQ(FramePreviewWidget::pictureRect({1920, 1080}, {400, 400}, Mode::Stretch), QRect(0, 0, 400, 400));
    EXPECT_EQ(FramePreviewWidget::pictureRect({1920, 1080}, {400, 400}, Mode::PreserveAspectRatio), QRect(0, 87, 400, 225));
    EXPECT_EQ(FramePreviewWidget::pictureRect({1920, 1080}, {400, 400}, Mode::PreserveAspectRatioAndFill),
              QRect(-155, 0, 711, 400));
}
