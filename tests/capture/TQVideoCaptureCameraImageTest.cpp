#include "FakeCameraSource.h"
#include "VideoCaptureTestSupport.h"

#include "scoreboard/ScoreboardBase.h"

#include <gtest/gtest.h>

using namespace capture_test;

// The camera's own picture (a team logo is taken from it) has no board: where the
// composite shows the board, it shows the camera's even grey.
TEST(TQVideoCapture, CameraImageIsThePictureWithoutTheBoard) {
    CaptureWorld world;
    world.storage.setStyle(SBStyle::Logoboard);
    auto script = std::make_shared<FakeCameraScript>();
    TQVideoCapture capture(world.configuration, world.captureServices([script] {
        return CameraDevices({fakeCamera(script, QStringLiteral("Grey Cam"), 1)});
    }));
    ASSERT_NE(capture.scoreboard(), nullptr);
    capture.setRunning(true);
    ASSERT_TRUE(waitForFirstCamera(capture));
    const QImage camera = capture.cameraImage().convertToFormat(QImage::Format_RGB32);
    const QImage composite = capture.currentImage().convertToFormat(QImage::Format_RGB32);
    capture.setRunning(false);

    ASSERT_EQ(camera.size(), capture.canvasSize());
    ASSERT_EQ(composite.size(), capture.canvasSize());
    const QRect board = capture.scoreboard()->canvasScoreboardArea().toAlignedRect().intersected(camera.rect());
    ASSERT_FALSE(board.isEmpty());
    const QColor grey = camera.pixelColor(2, 2);
    const auto isGrey = [&](const QColor& c) {
        return std::abs(c.red() - grey.red()) <= 3 && std::abs(c.green() - grey.green()) <= 3 &&
               std::abs(c.blue() - grey.blue()) <= 3;
    };
    int cameraOff = 0, compositeOff = 0, samples = 0;
    for (int y = board.top(); y <= board.bottom(); y += 3)
        for (int x = board.left(); x <= board.right(); x += 3) {
            ++samples;
            cameraOff += isGrey(camera.pixelColor(x, y)) ? 0 : 1;
            compositeOff += isGrey(composite.pixelColor(x, y)) ? 0 : 1;
        }
    EXPECT_EQ(cameraOff, 0) << "of " << samples << " samples of the board's area";
    EXPECT_GT(compositeOff, samples / 4) << "the composite shows the board there";
}

// Hiding the board asks for a render on the scheduler; a still taken before it ran
// must not show the board any more.
TEST(TQVideoCapture, CurrentImageRightAfterTheBoardIsHiddenHasNoBoard) {
    CaptureWorld world;
    world.storage.setStyle(SBStyle::Logoboard);
    auto script = std::make_shared<FakeCameraScript>();
    TQVideoCapture capture(world.configuration, world.captureServices([script] {
        return CameraDevices({fakeCamera(script, QStringLiteral("Grey Cam"), 1)});
    }));
    ASSERT_NE(capture.scoreboard(), nullptr);
    capture.setRunning(true);
    ASSERT_TRUE(waitForFirstCamera(capture));
    const QImage camera = capture.cameraImage().convertToFormat(QImage::Format_RGB32);
    const QImage shown = capture.currentImage().convertToFormat(QImage::Format_RGB32);
    capture.setScoreboardHidden(true);
    const QImage hidden = capture.currentImage().convertToFormat(QImage::Format_RGB32);
    capture.setRunning(false);

    ASSERT_EQ(camera.size(), capture.canvasSize());
    ASSERT_EQ(shown.size(), capture.canvasSize());
    ASSERT_EQ(hidden.size(), capture.canvasSize());
    const QRect board = capture.scoreboard()->canvasScoreboardArea().toAlignedRect().intersected(camera.rect());
    ASSERT_FALSE(board.isEmpty());
    const QColor grey = camera.pixelColor(2, 2);
    const auto offGrey = [&](const QImage& image) {
        int off = 0;
        for (int y = board.top(); y <= board.bottom(); y += 3)
            for (int x = board.left(); x <= board.right(); x += 3) {
                const QColor c = image.pixelColor(x, y);
                off += std::abs(c.red() - grey.red()) > 3 || std::abs(c.green() - grey.green()) > 3 ||
                       std::abs(c.blue() - grey.blue()) > 3;
            }
        return off;
    };
    const int samples = ((board.width() + 2) / 3) * ((board.height() + 2) / 3);
    EXPECT_GT(offGrey(shown), samples / 4) << "the board was shown";
    EXPECT_EQ(offGrey(hidden), 0) << "of " << samples << " samples of the board's area";
}
