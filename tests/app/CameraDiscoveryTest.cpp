/*
 * Tests camera listing and the size checks of DiscoveredCamera. The built-in test pattern comes
 * last and offers each named preset size. A camera's discrete frameSizes and its stepped
 * sizeRanges decide offersSize and offersWidth. A folder holding only non-device entries, or no
 * folder at all, yields no cameras. CaptureSessionPreset maps only the named fixed-size presets to
 * sizes.
 */
#include "app/CameraDiscovery.h"
#include "app/CaptureSessionPreset.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(CameraDiscovery, TestPatternComesLastAndTakesEveryPresetSize) {
    const QList<DiscoveredCamera> cameras = CameraDiscovery::cameras();
    // The list must not be empty even on a machine with no camera, because the test pattern is
    // always expected at its end.
    ASSERT_FALSE(cameras.isEmpty());
    EXPECT_TRUE(cameras.last().isTestPattern);
    EXPECT_EQ(cameras.last().uniqueId, CameraDiscovery::kTestPatternId);

    const DiscoveredCamera pattern = CameraDiscovery::testPattern();
    // Every named fixed-size preset must be a size the pattern offers.
    for (const char* preset : {CaptureSessionPreset::AVCaptureSessionPreset640x480,
                               CaptureSessionPreset::AVCaptureSessionPresetiFrame960x540,
                               CaptureSessionPreset::AVCaptureSessionPreset1280x720,
                               CaptureSessionPreset::AVCaptureSessionPreset1920x1080})
        EXPECT_TRUE(pattern.offersSize(CaptureSessionPreset::size(preset))) << preset;
    EXPECT_TRUE(pattern.offersSize({3840, 2160}));
    // 3840x2160 is within the pattern's sizes, and 7680x4320 is above them.
    EXPECT_FALSE(pattern.offersSize({7680, 4320}));
    EXPECT_FALSE(pattern.offersSize({641, 480}));  // the picture needs even sizes
}

TEST(CameraDiscovery, SizesOfRangedFormatsFollowTheirSteps) {
    DiscoveredCamera camera;
    camera.frameSizes = {{1280, 720}};
    // The range runs from 320x240 to 960x720 in steps of 16 in width and 8 in height. For 640x480
    // that is (640−320)/16 = 20 and (480−240)/8 = 30 whole steps, so it is offered. A width of 648
    // gives 20.5 steps, so it is not.
    camera.sizeRanges = {{QSize(320, 240), QSize(960, 720), QSize(16, 8)}};
    EXPECT_TRUE(camera.offersSize({1280, 720}));
    EXPECT_TRUE(camera.offersSize({640, 480}));
    EXPECT_FALSE(camera.offersSize({648, 480}));   // off the width step
    EXPECT_FALSE(camera.offersSize({640, 1000}));  // above the range
    EXPECT_TRUE(camera.offersWidth(1280));
    // A width counts if either list has it. 1280 comes from frameSizes, 960 is the range's top,
    // and 1920 is beyond both.
    EXPECT_TRUE(camera.offersWidth(960));
    EXPECT_FALSE(camera.offersWidth(1920));
}

TEST(CameraDiscovery, EntriesThatAreNoCaptureDeviceAreSkipped) {
    // v4l2Cameras scans the folder it is given. This one holds a regular file, a folder and an
    // empty file, all named like devices, and none of them is a capture device.
    QTemporaryDir dev;
    QFile file(dev.filePath("video0"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a device");
    file.close();
    QDir(dev.path()).mkdir("video1");
    QFile other(dev.filePath("videoX"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();
    EXPECT_TRUE(CameraDiscovery::v4l2Cameras(dev.path()).isEmpty());
    // A folder that does not exist gives an empty list as well.
    EXPECT_TRUE(CameraDiscovery::v4l2Cameras(dev.filePath("missing")).isEmpty());
}

TEST(CaptureSessionPreset, SizesOfTheNamedPresets) {
    EXPECT_EQ(CaptureSessionPreset::size(CaptureSessionPreset::AVCaptureSessionPreset640x480), QSize(640, 480));
    EXPECT_EQ(CaptureSessionPreset::size(CaptureSessionPreset::AVCaptureSessionPresetiFrame960x540), QSize(960, 540));
    EXPECT_EQ(CaptureSessionPreset::size(CaptureSessionPreset::AVCaptureSessionPreset1280x720), QSize(1280, 720));
    EXPECT_EQ(CaptureSessionPreset::size(CaptureSessionPreset::AVCaptureSessionPreset1920x1080), QSize(1920, 1080));
    // Presets with no fixed size, and plain "WxH" strings that are not one of the named constants,
    // give an empty QSize.
    EXPECT_TRUE(CaptureSessionPreset::size(CaptureSessionPreset::AVCaptureSessionPresetHigh).isEmpty());
    EXPECT_TRUE(CaptureSessionPreset::size("1920x1080").isEmpty());
}

}  // namespace
