/*
 * Tests TQCameraControls: the focus, exposure and white-balance lock toggle, its status text and
 * focus-change notifications, and the one-second hold after an auto-once request. It also covers
 * torch, mirroring and position queries, and zoom, either through a device ZoomAbsolute control or
 * by cropping the picture about its centre, including geometric ramps and the CameraZoom unit
 * conversions. ControlsFixture wires the controls to a serial session queue, to settings over a
 * temporary-file defaults store, to a manual clock and scheduler so that time moves only on
 * advance(), and to a notification center whose focus-change posts are collected. Device effects
 * are read back from ScriptedCamera's `scripted` record. The last test stalls a control set on a
 * HangingLatch and checks the bounded waits on a camera change and on destruction.
 */
#include "CameraControlsFakes.h"
#include "app/Settings.h"
#include "capture/TQCameraControls.h"
#include "platform/Clock.h"
#include "platform/NotificationCenter.h"
#include "platform/Scheduler.h"
#include "platform/SecretStore.h"
#include "platform/SerialQueue.h"
#include "platform/UserDefaults.h"
#include "platform/frames/CropFilter.h"
#include "support/LogLines.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

using namespace capturetest;

namespace {

struct ControlsFixture : ::testing::Test {
    void SetUp() override {
        // Stores each focus-change post's userInfo under the mutex, because posts() reads them
        // from the test thread.
        center.addObserver(TQCameraControls::kFocusChangeNotification, [this](const Notification& n) {
            std::lock_guard lock(mutex);
            posted.push_back(n.userInfo);
        });
    }
    // Lets the session queue finish what it was given.
    void drain() { sessionQueue.sync([] {}); }
    // Drains first, so every post caused by earlier calls is in the list.
    std::vector<QVariantMap> posts() {
        drain();
        std::lock_guard lock(mutex);
        return posted;
    }
    QString lastStatus() {
        const auto all = posts();
        // The lock status of the most recent post, or an empty string when nothing was posted.
        return all.empty() ? QString() : all.back().value(TQCameraControls::kLockStatusKey).toString();
    }
    void setLocks(bool focus, bool exposure, bool whiteBalance) {
        settings.setCameraLockFocus(focus);
        settings.setCameraLockExposure(exposure);
        settings.setCameraLockWhiteBalance(whiteBalance);
    }
    // -1 marks a control that has no value on the device.
    int deviceValue(CameraControl control) { return camera.scripted.value(control).value_or(-1); }
    void addAllAutoControls() {
        camera.scripted.addAuto(CameraControl::FocusAuto);
        camera.scripted.addAuto(CameraControl::ExposureAuto);
        camera.scripted.addAuto(CameraControl::WhiteBalanceAuto);
    }

    // Declared before `defaults`, whose file lives inside it, so the directory exists first.
    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath("d.json")};
    MemorySecretStore secrets;
    Settings settings{defaults, secrets, Settings::Probes{[] { return false; }, [] { return false; }}};
    ManualClock clock;
    ManualScheduler scheduler{clock};
    NotificationCenter center;
    ScriptedCamera camera;
    SerialQueue sessionQueue{QStringLiteral("session queue")};
    // Declared after everything it takes, so those members are built before it and outlive it.
    TQCameraControls controls{sessionQueue, settings, scheduler, center};
    std::mutex mutex;
    std::vector<QVariantMap> posted;
};

// --- focus, exposure and white-balance locks

struct LockCase {
    const char* name;
    bool lockFocus, lockExposure, lockWhiteBalance;
    const char* status;
    // Every row expects focus and exposure to stay automatic (1) right after the toggle, because
    // they lock only after the hold. White balance drops to 0 at once whenever it is locked.
    int focusAuto, exposureAuto, whiteBalanceAuto;  // device controls right after the toggle
};

void PrintTo(const LockCase& c, std::ostream* out) { *out << c.name; }

class LockSettings : public ControlsFixture, public ::testing::WithParamInterface<LockCase> {};

TEST_P(LockSettings, ToggleFromAutomaticRequestsTheSettingsModes) {
    const LockCase& c = GetParam();
    addAllAutoControls();
    controls.setCamera(borrowed(camera));
    setLocks(c.lockFocus, c.lockExposure, c.lockWhiteBalance);

    controls.toggleFocusLockAtPoint(QPointF(0, 0));
    // lastStatus drains the queue, so the device values read next already reflect the toggle.
    EXPECT_EQ(lastStatus(), QString::fromLatin1(c.status));
    EXPECT_EQ(deviceValue(CameraControl::FocusAuto), c.focusAuto);
    EXPECT_EQ(deviceValue(CameraControl::ExposureAuto), c.exposureAuto);
    EXPECT_EQ(deviceValue(CameraControl::WhiteBalanceAuto), c.whiteBalanceAuto);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LockSettings,
    ::testing::Values(LockCase{"defaults_focus_and_exposure", true, true, false, "AE/AF Locked", 1, 1, 1},
                      LockCase{"everything", true, true, true, "AE/AF/WB Locked", 1, 1, 0},
                      LockCase{"white_balance_only", false, false, true, "WB Locked", 1, 1, 0},
                      LockCase{"exposure_only", false, true, false, "AE Locked", 1, 1, 1},
                      LockCase{"nothing", false, false, false, "Auto Enabled", 1, 1, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ControlsFixture, AutoOnceLocksOneSecondLaterAndTheNextToggleRestoresAutomatic) {
    addAllAutoControls();
    controls.setCamera(borrowed(camera));
    setLocks(true, true, false);

    controls.toggleFocusLockAtPoint(QPointF(0, 0));
    EXPECT_EQ(lastStatus(), "AE/AF Locked");
    EXPECT_EQ(controls.focusMode(), TQFocusMode::AutoFocus);
    EXPECT_EQ(controls.exposureMode(), TQExposureMode::AutoExpose);

    // At 0.9 s the one-second hold has not run, so focus is still automatic.
    scheduler.advance(0.9);
    drain();
    EXPECT_EQ(deviceValue(CameraControl::FocusAuto), 1) << "still finding focus";
    EXPECT_EQ(controls.focusMode(), TQFocusMode::AutoFocus);

    // The extra 0.1 s reaches the second: focus and exposure go manual, and white balance, not
    // locked in the settings, stays continuous.
    scheduler.advance(0.1);
    drain();
    EXPECT_EQ(deviceValue(CameraControl::FocusAuto), 0);
    EXPECT_EQ(deviceValue(CameraControl::ExposureAuto), 0);
    EXPECT_EQ(deviceValue(CameraControl::WhiteBalanceAuto), 1);
    EXPECT_EQ(controls.focusMode(), TQFocusMode::Locked);
    EXPECT_EQ(controls.exposureMode(), TQExposureMode::Locked);
    EXPECT_EQ(controls.whiteBalanceMode(), TQWhiteBalanceMode::ContinuousAutoWhiteBalance);
    EXPECT_EQ(posts().size(), 1u) << "the hold itself is not announced";

    // A toggle while locked resets to continuous focus and exposure. Continuous mode schedules no
    // hold, so 5 s later focus is still automatic.
    controls.toggleFocusLockAtPoint(QPointF(0, 0));
    EXPECT_EQ(lastStatus(), "Auto Enabled");
    EXPECT_EQ(deviceValue(CameraControl::FocusAuto), 1);
    EXPECT_EQ(deviceValue(CameraControl::ExposureAuto), 1);
    EXPECT_EQ(controls.focusMode(), TQFocusMode::ContinuousAutoFocus);
    scheduler.advance(5.0);
    drain();
    EXPECT_EQ(deviceValue(CameraControl::FocusAuto), 1) << "continuous stays automatic";
}

// A locked white balance alone counts as locked, so the second toggle resets everything to
// automatic.
TEST_F(ControlsFixture, LockedWhiteBalanceAloneMakesTheNextToggleAReset) {
    addAllAutoControls();
    controls.setCamera(borrowed(camera));
    setLocks(false, false, true);
    controls.toggleFocusLockAtPoint(QPointF(0, 0));
    EXPECT_EQ(lastStatus(), "WB Locked");
    controls.toggleFocusLockAtPoint(QPointF(0, 0));
    EXPECT_EQ(lastStatus(), "Auto Enabled");
    EXPECT_EQ(deviceValue(CameraControl::WhiteBalanceAuto), 1);
}

TEST_F(ControlsFixture, ToggleAgainWithinTheSecondRestartsTheSecond) {
    addAllAutoControls();
    controls.setCamera(borrowed(camera));
    setLocks(true, false, false);
    controls.toggleFocusLockAtPoint(QPointF(0, 0));
    // The second toggle at 0.6 s restarts the hold. At 1.2 s in all, only 0.6 s has passed since
    // the restart, so focus is still automatic; at 1.6 s it locks.
    scheduler.advance(0.6);
    controls.toggleFocusLockAtPoint(QPointF(0, 0));  // still once, not locked: no reset
    EXPECT_EQ(lastStatus(), "AF Locked");
    scheduler.advance(0.6);
    drain();
    EXPECT_EQ(deviceValue(CameraControl::FocusAuto), 1);
    scheduler.advance(0.4);
    drain();
    EXPECT_EQ(deviceValue(CameraControl::FocusAuto), 0);
}

// Only exposure exists, so the status names AE alone and the missing focus control is never
// written.
TEST_F(ControlsFixture, MissingControlsAreLeftAloneAndNotReportedLocked) {
    camera.scripted.addAuto(CameraControl::ExposureAuto);  // no focus, no white balance
    controls.setCamera(borrowed(camera));
    setLocks(true, true, true);
    controls.toggleFocusLockAtPoint(QPointF(0, 0));
    EXPECT_EQ(lastStatus(), "AE Locked");
    EXPECT_TRUE(camera.scripted.setsOf(CameraControl::FocusAuto).empty());
    EXPECT_EQ(controls.focusMode(), TQFocusMode::ContinuousAutoFocus);
}

// The device refuses the white-balance write, so it is not reported as locked and the status reads
// automatic.
TEST_F(ControlsFixture, RefusedControlIsNotReportedLocked) {
    addAllAutoControls();
    camera.scripted.refuse(CameraControl::WhiteBalanceAuto);
    controls.setCamera(borrowed(camera));
    setLocks(false, false, true);
    controls.toggleFocusLockAtPoint(QPointF(0, 0));
    EXPECT_EQ(lastStatus(), "Auto Enabled");
}

// With no automatic controls, nothing is written and the status reads automatic.
TEST_F(ControlsFixture, CameraWithoutControlsReportsAutomatic) {
    controls.setCamera(borrowed(camera));
    controls.toggleFocusLockAtPoint(QPointF(0, 0));
    EXPECT_EQ(lastStatus(), "Auto Enabled");
    EXPECT_TRUE(camera.scripted.sets().empty());
}

// Without a camera, neither call posts anything, even after the scheduler has run past any hold.
TEST_F(ControlsFixture, WithoutACameraNothingIsPosted) {
    controls.toggleFocusLockAtPoint(QPointF(0, 0));
    controls.autofocusLockAtFurthestDistance();
    scheduler.advance(2.0);
    EXPECT_TRUE(posts().empty());
}

// After the hold has locked all three, autofocus restores automatic focus and exposure but leaves
// white balance manual.
TEST_F(ControlsFixture, AutofocusReturnsToContinuousFocusAndExposure) {
    addAllAutoControls();
    controls.setCamera(borrowed(camera));
    setLocks(true, true, true);
    controls.toggleFocusLockAtPoint(QPointF(0, 0));
    scheduler.advance(1.0);
    drain();
    ASSERT_EQ(deviceValue(CameraControl::FocusAuto), 0);

    controls.autofocus();  // acts at once, on the caller
    EXPECT_EQ(deviceValue(CameraControl::FocusAuto), 1);
    EXPECT_EQ(deviceValue(CameraControl::ExposureAuto), 1);
    EXPECT_EQ(deviceValue(CameraControl::WhiteBalanceAuto), 0) << "white balance is not autofocus's";
}

// focusAtPoint is an auto-once request for both focus and exposure; one second later both read
// Locked.
TEST_F(ControlsFixture, FocusAtPointFocusesOnceThenHolds) {
    addAllAutoControls();
    controls.setCamera(borrowed(camera));
    controls.focusAtPoint(QPointF(0.5, 0.5));
    EXPECT_EQ(controls.focusMode(), TQFocusMode::AutoFocus);
    EXPECT_EQ(controls.exposureMode(), TQExposureMode::AutoExpose);
    scheduler.advance(1.0);
    drain();
    EXPECT_EQ(controls.focusMode(), TQFocusMode::Locked);
    EXPECT_EQ(controls.exposureMode(), TQExposureMode::Locked);
}

// Exactly one post is made, carrying the focus-mode key, and the controls read Locked afterwards.
TEST_F(ControlsFixture, LockAtFurthestDistanceHoldsTheLensAndReportsThePreviousMode) {
    addAllAutoControls();
    controls.setCamera(borrowed(camera));
    controls.autofocusLockAtFurthestDistance();
    const auto all = posts();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].value(TQCameraControls::kFocusModeKey).toInt(), 2);
    EXPECT_EQ(controls.focusMode(), TQFocusMode::Locked);
}

// The hold scheduled for the first camera must not touch the new one: 2 s later the other camera's
// focus is still automatic.
TEST_F(ControlsFixture, ChangingCameraDropsAPendingHold) {
    addAllAutoControls();
    controls.setCamera(borrowed(camera));
    controls.toggleFocusLockAtPoint(QPointF(0, 0));
    ScriptedCamera other(2);
    other.scripted.addAuto(CameraControl::FocusAuto);
    controls.setCamera(borrowed(other));
    scheduler.advance(2.0);
    drain();
    EXPECT_EQ(other.scripted.value(CameraControl::FocusAuto), 1);
    // Detaches the local camera before it goes out of scope.
    controls.setCamera(nullptr);
}

// The text counts AF for AutoFocus, AE for AutoExpose and WB for a Locked white balance. Locked
// focus and exposure, or Custom exposure, add nothing, so the second row reads "Auto Enabled".
TEST_F(ControlsFixture, StatusTexts) {
    using F = TQFocusMode;
    using E = TQExposureMode;
    using W = TQWhiteBalanceMode;
    EXPECT_EQ(TQCameraControls::lockStatusText(F::AutoFocus, E::AutoExpose, W::Locked), "AE/AF/WB Locked");
    EXPECT_EQ(TQCameraControls::lockStatusText(F::Locked, E::Locked, W::ContinuousAutoWhiteBalance), "Auto Enabled");
    EXPECT_EQ(TQCameraControls::lockStatusText(F::AutoFocus, E::Custom, W::AutoWhiteBalance), "AF Locked");
}

// --- torch, mirror, stabilisation

TEST_F(ControlsFixture, TorchStaysOffOnCamerasWithoutOne) {
    // Torch requests are queued, so drain before reading. Without a camera, or on this camera,
    // torch stays 0 for any requested level.
    controls.setTorch(1);
    drain();
    EXPECT_EQ(controls.torch(), 0);
    controls.setCamera(borrowed(camera));
    controls.setTorch(1);
    controls.setTorch(2);
    drain();
    EXPECT_EQ(controls.torch(), 0);
}

TEST_F(ControlsFixture, OnlyTheFrontCameraIsMirroredAndOnlyWhenAsked) {
    // Mirroring needs both the camera built with 2 and setMirror(true), and it takes effect only
    // on reloadMirror. The default camera stays unmirrored, reports position 1 and refuses HDR.
    ScriptedCamera front(2);
    controls.setCamera(borrowed(front));
    controls.reloadMirror();
    EXPECT_FALSE(controls.mirrorsPicture());
    controls.setMirror(true);
    controls.reloadMirror();
    EXPECT_TRUE(controls.mirrorsPicture());
    controls.setCamera(borrowed(camera));
    controls.reloadMirror();
    EXPECT_FALSE(controls.mirrorsPicture());
    EXPECT_EQ(controls.captureDevicePosition(), 1);
    EXPECT_FALSE(controls.ultraWideCameraIsSupported());
    EXPECT_FALSE(controls.setHDREnabled(true));
}

// --- zoom

struct ZoomGuard {
    const char* name;
    double factor;
};

void PrintTo(const ZoomGuard& c, std::ostream* out) { *out << c.name; }

class ZoomGuards : public ControlsFixture, public ::testing::WithParamInterface<ZoomGuard> {};

TEST_P(ZoomGuards, RequestIsIgnoredAndZoomScaleKept) {
    // Each factor is tried against both paths: cropping, and a device range of 100 to 500 in steps
    // of 1.
    for (bool deviceZoom : {false, true}) {
        SCOPED_TRACE(deviceZoom ? "device zoom" : "digital zoom");
        ScriptedCamera cam;
        if (deviceZoom) cam.scripted.add(CameraControl::ZoomAbsolute, {100, 500, 1, 100}, 100);
        controls.setCamera(borrowed(cam));
        controls.setZoomScale(1.5);
        ASSERT_EQ(controls.zoomScale(), 1.5);
        // A negative table factor stands for the maximum the current camera reports.
        const double factor = GetParam().factor < 0 ? controls.maxZoomFactor() : GetParam().factor;

        // Each rejected factor leaves zoomScale at 1.5, starts no ramp, and keeps videoZoomFactor
        // at 1.5.
        controls.setZoomScale(factor);
        EXPECT_EQ(controls.zoomScale(), 1.5);
        controls.rampToVideoZoomFactor(factor);
        EXPECT_EQ(controls.zoomScale(), 1.5);
        EXPECT_FALSE(controls.isRampingZoom());
        EXPECT_EQ(controls.videoZoomFactor(), 1.5);
        controls.setCamera(nullptr);
    }
}

// NaN, values below 1, the maximum itself and values beyond it are all expected to be rejected.
INSTANTIATE_TEST_SUITE_P(Table, ZoomGuards,
                         ::testing::Values(ZoomGuard{"below_one", 0.8}, ZoomGuard{"ramp_half", 0.5},
                                           ZoomGuard{"not_a_number", std::nan("")},
                                           ZoomGuard{"the_maximum", -1.0}, ZoomGuard{"above_maximum", 100.0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Without a camera, zoom is disabled and both requests leave zoomScale at 1.0.
TEST_F(ControlsFixture, NoCameraNoZoom) {
    EXPECT_FALSE(controls.zoomIsEnabledOnDevice());
    controls.setZoomScale(2.0);
    controls.rampToVideoZoomFactor(2.0);
    EXPECT_EQ(controls.zoomScale(), 1.0);
}

TEST_F(ControlsFixture, ZoomControlOfTheCameraIsUsedWhereItHasOne) {
    camera.scripted.add(CameraControl::ZoomAbsolute, {100, 500, 1, 100}, 100);
    controls.setCamera(borrowed(camera));
    EXPECT_TRUE(controls.zoomIsEnabledOnDevice());
    // The maximum is the range's top over its bottom, 500 / 100 = 5, and factor 2.5 is written as
    // 2.5 × 100 = 250.
    EXPECT_DOUBLE_EQ(controls.maxZoomFactor(), 5.0);
    controls.setZoomScale(2.5);
    EXPECT_EQ(deviceValue(CameraControl::ZoomAbsolute), 250);
    EXPECT_EQ(controls.zoomScale(), 2.5);
    // Device zoom and cropping are exclusive: with the device zooming, the crop factor stays 1.
    EXPECT_EQ(controls.digitalZoom().factor(), 1.0) << "the picture is not cropped as well";
}

TEST_F(ControlsFixture, RefusedZoomLeavesZoomScale) {
    camera.scripted.add(CameraControl::ZoomAbsolute, {100, 500, 1, 100}, 100);
    camera.scripted.refuse(CameraControl::ZoomAbsolute);
    controls.setCamera(borrowed(camera));
    controls.setZoomScale(2.0);
    // When the device refuses the write, zoomScale keeps its old 1.0.
    EXPECT_EQ(controls.zoomScale(), 1.0);
}

TEST_F(ControlsFixture, WithoutAZoomControlThePictureIsCroppedAboutItsCentre) {
    // A range that cannot zoom falls back to cropping, with a maximum of 16.
    camera.scripted.add(CameraControl::ZoomAbsolute, {0, 0, 1, 0}, 0);  // present but without a range
    controls.setCamera(borrowed(camera));
    auto crop = std::make_shared<CropFilter>();
    controls.digitalZoom().attach(crop);
    EXPECT_TRUE(controls.zoomIsEnabledOnDevice());
    EXPECT_DOUBLE_EQ(controls.maxZoomFactor(), 16.0);

    controls.setZoomScale(2.0);
    // The crop is centred: factor 2 gives width 1/2 and origin (1 − 0.5) / 2 = 0.25. Factor 4
    // gives width 0.25 and origin 0.375.
    EXPECT_EQ(crop->cropRegion(), QRectF(0.25, 0.25, 0.5, 0.5));
    EXPECT_EQ(controls.zoomScale(), 2.0);
    EXPECT_TRUE(camera.scripted.sets().empty());

    controls.setZoomScale(4.0);
    EXPECT_EQ(crop->cropRegion(), QRectF(0.375, 0.375, 0.25, 0.25));

    // A new camera starts unzoomed; the capture applies zoomScale again.
    ScriptedCamera other(2);
    controls.setCamera(borrowed(other));
    // The crop is reset to the full frame while zoomScale keeps 4, so reapplying zoomScale
    // restores the crop.
    EXPECT_EQ(crop->cropRegion(), QRectF(0, 0, 1, 1));
    EXPECT_EQ(controls.zoomScale(), 4.0);
    controls.setZoomScale(controls.zoomScale());
    EXPECT_EQ(crop->cropRegion(), QRectF(0.375, 0.375, 0.25, 0.25));
    controls.setCamera(nullptr);
}

TEST_F(ControlsFixture, RampMovesGeometricallyAtTheZoomSpeed) {
    controls.setCamera(borrowed(camera));
    settings.setZoomSpeed(1.0);  // one doubling per second
    controls.rampToVideoZoomFactor(4.0);
    // The target is stored at once, while the crop factor moves toward it step by step.
    EXPECT_EQ(controls.zoomScale(), 4.0) << "set at once, before the ramp ends";
    EXPECT_TRUE(controls.isRampingZoom());

    std::vector<double> steps;
    // The 90-step cap ends the loop even if the ramp never stops.
    for (int i = 0; i < 90 && controls.isRampingZoom(); ++i) {
        scheduler.advance(CameraZoom::kRampStepInterval);
        steps.push_back(controls.digitalZoom().factor());
    }
    EXPECT_FALSE(controls.isRampingZoom());
    // Two doublings at one per second take two seconds, about 60 steps, with one step of slack
    // either side.
    ASSERT_GE(steps.size(), 59u);
    EXPECT_LE(steps.size(), 61u) << "two doublings take two seconds";
    EXPECT_EQ(steps.back(), 4.0);
    // Equal ratios between steps: 2^(1/30) each.
    for (size_t i = 1; i + 1 < steps.size(); ++i) {
        EXPECT_GT(steps[i], steps[i - 1]);
        EXPECT_NEAR(steps[i] / steps[i - 1], std::exp2(CameraZoom::kRampStepInterval), 1e-9);
    }

    settings.setZoomSpeed(3.0);
    controls.rampToVideoZoomFactor(1.0);
    scheduler.advance(1.0);  // two halvings at three per second take 2/3 s
    // The ramp ends exactly on the target, not past it.
    EXPECT_EQ(controls.digitalZoom().factor(), 1.0);
    EXPECT_FALSE(controls.isRampingZoom());
}

TEST_F(ControlsFixture, RampDrivesTheZoomControlInItsSteps) {
    // Steps of 10 on the device. At speed 2, the two doublings from 1 to 4 take 1 s, so 2 s is
    // enough to finish.
    camera.scripted.add(CameraControl::ZoomAbsolute, {100, 500, 10, 100}, 100);
    controls.setCamera(borrowed(camera));
    settings.setZoomSpeed(2.0);
    controls.rampToVideoZoomFactor(4.0);
    scheduler.advance(2.0);
    const std::vector<int> values = camera.scripted.setsOf(CameraControl::ZoomAbsolute);
    ASSERT_GT(values.size(), 10u);
    for (size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(values[i] % 10, 0) << "on the control's steps";
        if (i) {
            EXPECT_GE(values[i], values[i - 1]);
        }
    }
    // The last write is 4 × 100 = 400, and every write falls on the step grid and never goes back
    // down.
    EXPECT_EQ(values.back(), 400);
    EXPECT_FALSE(controls.isRampingZoom());
}

TEST_F(ControlsFixture, SettingTheZoomEndsARamp) {
    controls.setCamera(borrowed(camera));
    settings.setZoomSpeed(1.0);
    controls.rampToVideoZoomFactor(8.0);
    scheduler.advance(0.5);
    // Setting the zoom mid-ramp cancels the ramp, so 5 s later the factor is still 1.2 rather than
    // 8.
    controls.setZoomScale(1.2);
    scheduler.advance(5.0);
    EXPECT_EQ(controls.digitalZoom().factor(), 1.2);
    EXPECT_EQ(controls.zoomScale(), 1.2);
}

TEST_F(ControlsFixture, ZeroZoomSpeedJumps) {
    controls.setCamera(borrowed(camera));
    settings.setZoomSpeed(0.0);
    controls.rampToVideoZoomFactor(3.0);
    // A zero speed means no ramp: the crop jumps straight to the target.
    EXPECT_FALSE(controls.isRampingZoom());
    EXPECT_EQ(controls.digitalZoom().factor(), 3.0);
}

TEST(CameraZoomUnits, FactorsAndDeviceValues) {
    const CameraControlRange focal{100, 500, 1, 100};
    // The maximum factor is top over bottom. A factor scales the bottom and is clamped to the top,
    // so 9 gives 500, not 900; factorForValue inverts this, 250 → 2.5.
    EXPECT_DOUBLE_EQ(CameraZoom::maxFactorForRange(focal), 5.0);
    EXPECT_EQ(CameraZoom::valueForFactor(focal, 1.0), 100);
    EXPECT_EQ(CameraZoom::valueForFactor(focal, 3.0), 300);
    EXPECT_EQ(CameraZoom::valueForFactor(focal, 9.0), 500);
    EXPECT_DOUBLE_EQ(CameraZoom::factorForValue(focal, 250), 2.5);

    const CameraControlRange fromZero{0, 10, 1, 0};
    // With a bottom of 0 the ratio is undefined, so the maximum is the nominal device zoom
    // instead.
    EXPECT_DOUBLE_EQ(CameraZoom::maxFactorForRange(fromZero), CameraZoom::kNominalDeviceZoom);
    EXPECT_EQ(CameraZoom::valueForFactor(fromZero, 2.5), 5);

    const CameraControlRange flat{3, 3, 1, 3};
    // A range whose ends coincide cannot zoom, so its maximum is 1.
    EXPECT_FALSE(CameraZoom::rangeZooms(flat));
    EXPECT_DOUBLE_EQ(CameraZoom::maxFactorForRange(flat), 1.0);
}

}  // namespace

// A camera control that hangs (a device that stops answering) does not hold
// the main thread: a camera change and the controls' end give up after the
// bound and say so in the log; the hung work keeps the camera it acts on until
// it returns.
TEST_F(ControlsFixture, CameraChangeAndEndGiveUpOnAControlThatHangs) {
    auto hang = std::make_shared<HangingLatch>();
    auto hung = std::make_shared<ScriptedCamera>();
    hung->scripted.addAuto(CameraControl::FocusAuto);
    // Any write to the hung camera's controls blocks on the latch.
    hung->scripted.hangOnSet = hang;
    SerialQueue hungQueue(QStringLiteral("hung session"));
    // A separate queue and controls, so the fixture's own controls are not blocked by the hang.
    auto own = std::make_unique<TQCameraControls>(hungQueue, settings, scheduler, center);
    own->setCamera(hung);
    setLocks(true, false, false);
    own->toggleFocusLockAtPoint(QPointF(0, 0));
    // Waits until the toggle's write is blocked on the latch.
    ASSERT_TRUE(hang->waitEntered());
    LogLines warnings("the camera's controls did not answer within");

    // The camera change returns while the write is still blocked.
    own->setCamera(std::make_shared<ScriptedCamera>(2));
    EXPECT_FALSE(hang->forced()) << "the camera change waited for the hung control";
    own.reset();
    EXPECT_FALSE(hang->forced()) << "the end waited for the hung control";
    // One warning for the camera change and one for the destruction.
    EXPECT_EQ(warnings.count(), 2);

    std::weak_ptr<ScriptedCamera> held = hung;
    hung.reset();
    // After the test drops its pointer, the blocked write still holds the camera.
    EXPECT_FALSE(held.expired()) << "the hung work shares its camera";
    hang->release();
    // Polls for up to 30 s for the released write to drop its reference.
    for (int i = 0; i < 3000 && !held.expired(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(held.expired());
}
