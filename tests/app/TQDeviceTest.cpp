/*
 * Checks the static TQDevice helpers against fixed inputs and against the machine the tests run
 * on: model names looked up in DeviceModelTable, notch and camera-resolution answers per
 * identifier, camera choice and preset checks over a given list of DiscoveredCamera values, core
 * count, versions, the stored device id, and orientation read from the active window. Most helpers
 * take an explicit identifier or camera list, so the table-driven cases are fixed, while the
 * overloads without one read uname, the discovered cameras or the live window. The device-id tests
 * pass their own UserDefaults file in a temporary folder, so each starts with no stored id.
 */
#include "app/CaptureSessionPreset.h"
#include "app/DeviceModelTable.h"
#include "app/TQDevice.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QSet>
#include <QTemporaryDir>
#include <QUuid>
#include <QWidget>
#include <QtConcurrent/QtConcurrentRun>
#include <gtest/gtest.h>

#include <sys/utsname.h>

namespace {

// One row of the name check: the identifier passed in and the exact name expected back.
struct NameCase {
    const char* identifier;
    const char* name;
};

TEST(TQDevicePlatformString, NamesModelsFromTheTable) {
    // Several identifiers share one name, so the lookup maps many identifiers to one text, not one
    // to one.
    const NameCase cases[] = {
        {"iPhone1,1", "iPhone 1G"},
        {"iPhone3,1", "iPhone 4 (GSM)"},
        {"iPhone3,3", "iPhone 4 (CDMA)"},
        {"iPhone5,3", "iPhone 5c"},
        {"iPhone5,4", "iPhone 5c"},
        {"iPhone9,1", "iPhone 7"},
        {"iPhone9,3", "iPhone 7"},
        {"iPhone9,2", "iPhone 7 Plus"},
        {"iPhone9,4", "iPhone 7 Plus"},
        {"iPhone10,1", "iPhone 8"},
        {"iPhone10,4", "iPhone 8"},
        {"iPhone10,2", "iPhone 8 Plus"},
        {"iPhone10,5", "iPhone 8 Plus"},
        {"iPhone10,3", "iPhone X"},
        {"iPhone10,6", "iPhone X"},
        {"iPhone12,8", "iPhone SE 2"},
        {"iPhone14,6", "iPhone SE 3rd Gen"},
        {"iPhone16,2", "iPhone 15 Pro Max"},
        {"iPod7,1", "iPod Touch 6G"},
        {"iPad1,1", "iPad"},
        {"iPad2,1", "iPad 2 (WiFi)"},
        {"iPad2,4", "iPad 2 (WiFi)"},
        {"iPad4,5", "iPad Mini 2 (Cellular)"},
        {"iPad4,6", "iPad Mini 2 (Cellular)"},
        {"iPad6,3", "iPad Pro 9.7-inch (WiFi)"},
        {"iPad8,2", "iPad Pro 11-inch (WiFi, 1TB)"},
        {"iPad13,17", "iPad Air 5th Gen (WiFi+Cellular)"},
        {"iPad13,18", "iPad 10th Gen"},
        {"iPad13,19", "iPad 10th Gen"},
        {"iPad14,3", "iPad Pro 11 inch 4th Gen"},
        {"iPad14,4", "iPad Pro 11 inch 4th Gen"},
        {"iPad14,5", "iPad Pro 12.9 inch 6th Gen"},
        {"iPad14,6", "iPad Pro 12.9 inch 6th Gen"},
        // Not in the table: returned as given, compared case-sensitively.
        {"iPhone17,1", "iPhone17,1"},
        {"iphone9,3", "iphone9,3"},
        {"aarch64", "aarch64"},
        {"", ""},
    };
    // The identifier is streamed into each failure message, so a failing row names itself.
    for (const NameCase& c : cases)
        EXPECT_EQ(TQDevice::platformString(c.identifier), QString::fromLatin1(c.name)) << c.identifier;
}

TEST(TQDevicePlatformString, SimulatorIdentifiersNameTheMachine) {
    // The two simulator identifiers are not table entries but resolve to model(), the name of the
    // machine itself; the next checks require that name to be neither empty nor the raw
    // identifier.
    EXPECT_EQ(TQDevice::platformString("x86_64"), TQDevice::model());
    EXPECT_EQ(TQDevice::platformString("i386"), TQDevice::model());
    EXPECT_FALSE(TQDevice::model().isEmpty());
    EXPECT_NE(TQDevice::model(), "x86_64");
}

TEST(TQDevicePlatformString, TableHoldsEachOfItsIdentifiersOnce) {
    const QStringList ids = DeviceModelTable::allIdentifiers();
    EXPECT_EQ(ids.size(), 140);
    // Building a set drops duplicates, so equal sizes mean no identifier is listed twice.
    EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()).size(), ids.size());
    // The prefix counts 52 + 7 + 81 sum to the 140 above, so no identifier falls outside these
    // three families.
    EXPECT_EQ(ids.filter(QRegularExpression("^iPhone")).size(), 52);
    EXPECT_EQ(ids.filter(QRegularExpression("^iPod")).size(), 7);
    EXPECT_EQ(ids.filter(QRegularExpression("^iPad")).size(), 81);
}

TEST(TQDevicePlatform, IsTheKernelMachineName) {
    // Value-initialised so the struct starts zero-filled; uname returns 0 on success.
    utsname name{};
    ASSERT_EQ(uname(&name), 0);
    // platform() must report the kernel's machine string unchanged, decoded as UTF-8.
    EXPECT_EQ(TQDevice::platform(), QString::fromUtf8(name.machine));
    // This machine is no phone: its name is the machine's own or the identifier.
    EXPECT_EQ(TQDevice::platformString(), TQDevice::platformString(TQDevice::platform()));
    // The overload without an argument asks about the running machine, whose machine name is not a
    // notched identifier.
    EXPECT_FALSE(TQDevice::iPhoneHasNotch());
}

TEST(TQDeviceNotch, OnlyTheListedModels) {
    EXPECT_FALSE(TQDevice::iPhoneHasNotch("iPhone12,1"));
    EXPECT_TRUE(TQDevice::iPhoneHasNotch("iPhone14,6"));
    EXPECT_TRUE(TQDevice::iPhoneHasNotch("iPhone10,3"));
    EXPECT_TRUE(TQDevice::iPhoneHasNotch("iPhone16,2"));
    // Same major number as the notched identifier two lines up, a different minor number, and the
    // answer is false: the check goes by the full identifier, not by family.
    EXPECT_FALSE(TQDevice::iPhoneHasNotch("iPhone10,4"));
    EXPECT_FALSE(TQDevice::iPhoneHasNotch("iPad14,3"));
    int notched = 0;
    // Counting over the whole table pins the notched set at 25 of the 140 identifiers, so adding
    // or removing a notched entry changes this total.
    for (const QString& id : DeviceModelTable::allIdentifiers()) notched += TQDevice::iPhoneHasNotch(id) ? 1 : 0;
    EXPECT_EQ(notched, 25);
}

TEST(TQDeviceCameraResolutions, ByModelGroup) {
    // The first argument picks the front camera; results are comma-separated WxH strings, and the
    // same identifier gives a shorter list for the front camera than for the back one.
    EXPECT_EQ(TQDevice::cameraResolutionsForFrontCamera(false, "iPhone4,1"),
              "3264x2448,1920x1080,1280x720,640x480,480x360,192x144");
    EXPECT_EQ(TQDevice::cameraResolutionsForFrontCamera(true, "iPhone4,1"), "640x480,480x360,192x144");
    EXPECT_EQ(TQDevice::cameraResolutionsForFrontCamera(true, "iPod7,1"), "1280x960,1280x720,640x480,480x360,192x144");
    EXPECT_EQ(TQDevice::cameraResolutionsForFrontCamera(false, "iPhone8,2"),
              "4032x3024,1920x1080,1280x720,640x480,480x360,192x144");
    // In this group 640x480 comes last, after the smaller sizes; results are compared as exact
    // strings, so the order is part of the answer.
    EXPECT_EQ(TQDevice::cameraResolutionsForFrontCamera(false, "iPad2,3"), "1280x720,960x720,480x360,192x144,640x480");
    EXPECT_EQ(TQDevice::cameraResolutionsForFrontCamera(true, "iPad4,8"), "1280x960,1280x720,640x480,480x360,192x144");
    // An identifier outside every group yields the empty string, for either camera.
    EXPECT_EQ(TQDevice::cameraResolutionsForFrontCamera(false, "iPad4,9"), "");
    EXPECT_EQ(TQDevice::cameraResolutionsForFrontCamera(true, "iPhone12,1"), "");
    EXPECT_EQ(TQDevice::cameraResolutionsForFrontCamera(false, "iPhone12,1"), "");
}

// Only the height is looked at: 1080x1920 is 1080p, but the same size turned to 1920x1080 is
// Unknown, a height of 1920.9 still counts as 1920, and zero, negative or huge heights fall
// through to Unknown.
TEST(TQDeviceVideoType, OnlyThePortraitHeightCounts) {
    struct Case {
        QSizeF size;
        const char* type;
    } cases[] = {
        {{1080, 1920}, "1080p"},   {{720, 1280}, "720p"},      {{2160, 3840}, "4K Video"},
        {{1920, 1080}, "Unknown"}, {{1080, 1920.9}, "1080p"},  {{0, 0}, "Unknown"},
        {{1, -1920}, "Unknown"},   {{1, 1e300}, "Unknown"},
    };
    for (const Case& c : cases) EXPECT_EQ(TQDevice::VideoTypeFromSize(c.size), c.type) << c.size.height();
}

// Builds a camera with a fixed id, name and zoom limit of 4.0 and the given frame sizes, so tests
// vary only the sizes.
DiscoveredCamera cameraWith(QList<QSize> sizes) {
    DiscoveredCamera camera;
    camera.uniqueId = "/dev/video0";
    camera.name = "Webcam";
    camera.frameSizes = std::move(sizes);
    camera.maxZoomFactor = 4.0;
    return camera;
}

TEST(TQDeviceCameras, FirstCameraAnswersForEitherPosition) {
    // A webcam comes first and the test pattern second; the position argument does not change the
    // result, as the first entry answers for back and front alike.
    const QList<DiscoveredCamera> cameras{cameraWith({{640, 480}}), CameraDiscovery::testPattern()};
    for (int64_t position : {TQDevice::kCameraPositionBack, TQDevice::kCameraPositionFront}) {
        const auto camera = TQDevice::cameraWithPosition(position, cameras);
        ASSERT_TRUE(camera.has_value());
        EXPECT_EQ(camera->uniqueId, "/dev/video0");
    }
    // An empty list has no first camera, so the result is empty.
    EXPECT_FALSE(TQDevice::cameraWithPosition(TQDevice::kCameraPositionFront, {}).has_value());
    // On this machine there is always at least the test pattern.
    EXPECT_TRUE(TQDevice::cameraWithPosition(TQDevice::kCameraPositionFront).has_value());
}

TEST(TQDeviceCameras, PresetSupportByWidth) {
    const QList<DiscoveredCamera> cameras{cameraWith({{1920, 1080}, {960, 540}, {640, 360}})};
    const int64_t front = TQDevice::kCameraPositionFront;
    // Support is decided by the camera's frame widths: 1920 and 640 are widths the camera has,
    // 1280 is not.
    EXPECT_TRUE(TQDevice::deviceSupportsPreset(CaptureSessionPreset::AVCaptureSessionPreset1920x1080, front, cameras));
    // Width 640 is there (at another height): the width alone decides.
    EXPECT_TRUE(TQDevice::deviceSupportsPreset(CaptureSessionPreset::AVCaptureSessionPreset640x480, front, cameras));
    EXPECT_FALSE(TQDevice::deviceSupportsPreset(CaptureSessionPreset::AVCaptureSessionPreset1280x720, front, cameras));
    // Other presets are never supported, even when the camera has the size.
    EXPECT_FALSE(TQDevice::deviceSupportsPreset(CaptureSessionPreset::AVCaptureSessionPresetiFrame960x540, front, cameras));
    EXPECT_FALSE(TQDevice::deviceSupportsPreset(CaptureSessionPreset::AVCaptureSessionPresetHigh, front, cameras));
    // The preset name must match exactly; a trailing space makes the same size unknown.
    EXPECT_FALSE(TQDevice::deviceSupportsPreset("AVCaptureSessionPreset1920x1080 ", front, cameras));
    // With no camera no preset is supported.
    EXPECT_FALSE(TQDevice::deviceSupportsPreset(CaptureSessionPreset::AVCaptureSessionPreset640x480, front, {}));
    // The test pattern takes every preset size.
    EXPECT_TRUE(TQDevice::deviceSupportsPreset(CaptureSessionPreset::AVCaptureSessionPreset1280x720, front,
                                               {CameraDiscovery::testPattern()}));
}

TEST(TQDeviceCameras, CaptureCameraTakesHighAndItsExactSizes) {
    const QList<DiscoveredCamera> webcam{cameraWith({{1280, 720}, {640, 360}}), CameraDiscovery::testPattern()};
    EXPECT_TRUE(TQDevice::captureCameraCanUsePreset(CaptureSessionPreset::AVCaptureSessionPresetHigh, webcam));
    EXPECT_TRUE(TQDevice::captureCameraCanUsePreset(CaptureSessionPreset::AVCaptureSessionPreset1280x720, webcam));
    // Unlike deviceSupportsPreset, this needs the exact size: 640x360 does not make 640x480
    // usable, and the test pattern later in the list does not make it usable either.
    EXPECT_FALSE(TQDevice::captureCameraCanUsePreset(CaptureSessionPreset::AVCaptureSessionPreset640x480, webcam));
    EXPECT_FALSE(TQDevice::captureCameraCanUsePreset(CaptureSessionPreset::AVCaptureSessionPresetiFrame960x540, webcam));
    // High needs some camera; an empty list refuses it.
    EXPECT_FALSE(TQDevice::captureCameraCanUsePreset(CaptureSessionPreset::AVCaptureSessionPresetHigh, {}));
    // Without a camera of its own the machine films the test pattern, which takes every preset.
    EXPECT_TRUE(TQDevice::captureCameraCanUsePreset(CaptureSessionPreset::AVCaptureSessionPreset640x480,
                                                    {CameraDiscovery::testPattern()}));
}

TEST(TQDeviceCameras, FrontCameraVideoSizeComparesPortraitHeightWithCameraWidth) {
    const QList<DiscoveredCamera> cameras{cameraWith({{1920, 1080}, {1280, 720}})};
    // The height of a portrait size is looked for among the camera's frame widths: height 1920
    // matches width 1920, and 1280.7 still matches 1280.
    EXPECT_TRUE(TQDevice::frontCameraSupportsVideoSize({1080, 1920}, cameras));
    EXPECT_TRUE(TQDevice::frontCameraSupportsVideoSize({720, 1280.7}, cameras));
    // Turned to landscape the height is 1080, which is no frame width here.
    EXPECT_FALSE(TQDevice::frontCameraSupportsVideoSize({1920, 1080}, cameras));
    EXPECT_FALSE(TQDevice::frontCameraSupportsVideoSize({2160, 3840}, cameras));
    EXPECT_FALSE(TQDevice::frontCameraSupportsVideoSize({1080, 1920}, {}));
}

TEST(TQDeviceCameras, ZoomLimitOfTheFrontCamera) {
    // The limit is the first camera's maxZoomFactor, 4.0 from cameraWith; with no camera it is
    // 0.0.
    EXPECT_EQ(TQDevice::maxVideoZoomFactor({cameraWith({{640, 480}})}), 4.0);
    EXPECT_EQ(TQDevice::maxVideoZoomFactor({}), 0.0);
    // The overload without a list reads the discovered cameras, whose limit must be above 1.
    EXPECT_GT(TQDevice::maxVideoZoomFactor(), 1.0);
}

TEST(TQDeviceCores, AtLeastOne) {
    EXPECT_GE(TQDevice::countCores(), 1u);
    // std::thread::hardware_concurrency may return 0 when the count is unknown, so countCores is
    // expected to clamp it to at least 1.
    EXPECT_EQ(TQDevice::countCores(), std::max(1u, std::thread::hardware_concurrency()));
}

TEST(TQDeviceVersion, BuildVersionJoinsWithOneDot) {
    // buildVersion is appVersion, one dot, then the compile-time VARDLO_BUILD_NUMBER, with no
    // other separator or padding.
    EXPECT_EQ(TQDevice::buildVersion(), TQDevice::appVersion() + "." + QStringLiteral(VARDLO_BUILD_NUMBER));
    EXPECT_FALSE(TQDevice::osVersion().isEmpty());
}

TEST(TQDeviceId, MadeOnceAndKept) {
    // A fresh temporary folder gives a defaults file with no stored id, so the first call must
    // create one.
    QTemporaryDir dir;
    const QString file = dir.filePath("defaults.json");
    QString first;
    {
        UserDefaults defaults(file);
        first = TQDevice::deviceId(defaults);
        EXPECT_FALSE(QUuid::fromString(first).isNull()) << first.toStdString();
        EXPECT_EQ(first, first.toUpper());
        // A second call returns the stored id rather than making a new one, and that id is the
        // string saved under kDeviceIdKey.
        EXPECT_EQ(TQDevice::deviceId(defaults), first);
        EXPECT_EQ(defaults.stringForKey(TQDevice::kDeviceIdKey), first);
    }
    UserDefaults reopened(file);
    EXPECT_EQ(TQDevice::deviceId(reopened), first);

    // A different defaults file starts with no id, so it gets a new one that differs from the
    // first.
    UserDefaults other(dir.filePath("other.json"));
    EXPECT_NE(TQDevice::deviceId(other), first);
}

TEST(TQDeviceId, DamagedStoredIdIsReplaced) {
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath("defaults.json"));
    // A stored value that does not parse as a UUID is not returned; deviceId makes a new UUID and
    // writes it over the key.
    defaults.setString(TQDevice::kDeviceIdKey, "not-a-uuid");
    const QString id = TQDevice::deviceId(defaults);
    EXPECT_FALSE(QUuid::fromString(id).isNull());
    EXPECT_EQ(defaults.stringForKey(TQDevice::kDeviceIdKey), id);
}

TEST(TQDeviceOrientation, FollowsTheActiveWindowShape) {
    QWidget window;
    // 400 wide by 800 high is taller than wide, so portrait, and all five helpers must agree.
    window.resize(400, 800);
    window.show();
    window.activateWindow();
    // Setting the active window directly does not rely on the window manager granting focus; the
    // assert stops the test if the window still did not become active.
    QApplication::setActiveWindow(&window);
    ASSERT_EQ(QApplication::activeWindow(), &window);
    EXPECT_TRUE(TQDevice::interfaceIsPortrait());
    EXPECT_FALSE(TQDevice::interfaceIsLandscape());
    EXPECT_FALSE(TQDevice::uiOrientationIsLandscape());
    EXPECT_TRUE(TQDevice::uiOrientationIsPortrait());
    EXPECT_FALSE(TQDevice::uiOrientationIsNotPortrait());

    // Turned to 800x400 the window is wider than tall, so landscape; the answer follows the resize
    // with no other call.
    window.resize(800, 400);
    EXPECT_TRUE(TQDevice::interfaceIsLandscape());
    EXPECT_TRUE(TQDevice::uiOrientationIsNotPortrait());

    // From another thread the answer is read on the GUI thread.
    window.resize(300, 600);
    // The worker's question is answered on the GUI thread, so this thread keeps processing events
    // in 10 ms slices until the future finishes; waiting without processing events could leave the
    // worker blocked.
    auto future = QtConcurrent::run([] { return TQDevice::uiOrientationIsLandscape(); });
    while (!future.isFinished()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // The window is 300x600 again, so the worker sees portrait.
    EXPECT_FALSE(future.result());
}

}  // namespace
