#include "VideoCaptureTestSupport.h"

#include "platform/camera/TestPatternCode.h"
#include "platform/frames/CropFilter.h"

#include <gtest/gtest.h>

using namespace capture_test;

// The finished composite reaches the delegate only while streaming is
// switched on in the settings, at the canvas's size, with the camera's
// frame index still readable.
TEST(TQVideoCapture, CompositeGoesToTheDelegateOnlyWhileStreamingIsOn) {
    CaptureWorld world;
    TQVideoCapture capture(world.configuration, world.captureServices());
    CaptureDelegate delegate;
    capture.setDelegate(&delegate);
    EXPECT_EQ(capture.canvasSize(), QSize(1280, 720));

    capture.setRunning(true);
    capture.setRunning(true);  // once is enough
    ASSERT_TRUE(capture.running());
    // Until some pictures went through with streaming off.
    while (capture.videoCamera().processedFrameCount() < 5) capture.videoCamera().waitForProcessing();
    capture.videoCamera().waitForProcessing();
    EXPECT_TRUE(delegate.frames().empty());
    EXPECT_GE(delegate.cameraFrames(), 5);

    world.settings.setLiveStreamEnabled(true);
    ASSERT_TRUE(delegate.waitForFrames(5));
    capture.setRunning(false);
    capture.setDelegate(nullptr);
    const auto frames = delegate.frames();
    for (const auto& frame : frames) {
        EXPECT_EQ(QSize(frame->width(), frame->height()), QSize(1280, 720));
        EXPECT_TRUE(TestPatternCode::read(*frame).has_value());
    }
    EXPECT_GT(delegate.soundBuffers(), 0) << "the camera's sound is passed on";
}
