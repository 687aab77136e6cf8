#include "FakeCameraSource.h"
#include "VideoCaptureTestSupport.h"

#include "scoreboard/ScoreboardBase.h"

#include <gtest/gtest.h>
#include <memory>

using namespace capture_test;

namespace {
// One camera of an even grey, under a Logoboard.
std::unique_ptr<TQVideoCapture> greyCameraUnderABoard(CaptureWorld& world) {
    world.storage.setStyle(SBStyle::Logoboard);
    auto script = std::make_shared<FakeCameraScript>();
    return std::make_unique<TQVideoCapture>(world.configuration, world.captureServices([script] {
        return CameraDevices({fakeCamera(script, QStringLiteral("Grey Cam"), 1)});
    }));
}

struct GreySamples {
    int off = 0;  // samples more than a little away from the grey
    int samples = 0;
};

// Every third pixel of `area` in each direction, against `grey`.
GreySamples sampleAgainstGrey(const QImage& image, const QRect& area, const QColor& grey) {
    GreySamples counted;
    for (int y = area.top(); y <= area.bottom(); y += 3)
        for (int x = area.left(); x <= area.right(); x += 3) {
            const QColor c = image.pixelColor(x, y);
            ++counted.samples;
            counted.off += std::abs(c.red() - grey.red()) > 3 || std::abs(c.green() - grey.green()) > 3 ||
                           std::abs(c.blue() - grey.blue()) > 3;
        }
    return counted;
}
}  // namespace

// The camera's own picture (a team logo is taken from it) has no board: where the
// composite shows the board, it shows the camera's even grey.
TEST(TQVideoCapture, CameraImageIsThePictureWithoutTheBoard) {
    CaptureWorld world;
    const std::unique_ptr<TQVideoCapture> running = greyCameraUnderABoard(world);
    TQVideoCapture& capture = *running;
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
    const GreySamples inCamera = sampleAgainstGrey(camera, board, grey);
    const GreySamples inComposite = sampleAgainstGrey(composite, board, grey);
    const int samples = inCamera.samples;
    EXPECT_EQ(inCamera.off, 0) << "of " << samples << " samples of the board's area";
    EXPECT_GT(inComposite.off, samples / 4) << "the composite shows the board there";
}

// Hiding the board asks for a render on the scheduler; a still taken before it ran
// must not show the board any more.
TEST(TQVideoCapture, CurrentImageRightAfterTheBoardIsHiddenHasNoBoard) {
    CaptureWorld world;
    const std::unique_ptr<TQVideoCapture> running = greyCameraUnderABoard(world);
    TQVideoCapture& capture = *running;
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
    const int samples = ((board.width() + 2) / 3) * ((board.height() + 2) / 3);
    EXPECT_GT(sampleAgainstGrey(shown, board, grey).off, samples / 4) << "the board was shown";
    EXPECT_EQ(sampleAgainstGrey(hidden, board, grey).off, 0) << "of " << samples << " samples of the board's area";
}
