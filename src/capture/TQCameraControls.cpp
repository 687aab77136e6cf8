/*
 * Applies focus, exposure, white balance, torch and zoom requests to the current camera. The
 * camera and its CameraAutoModes sit in an InUse object held atomically by Shared. Queued work
 * captures Shared by shared pointer, so a change queued before a camera switch or before this
 * object's destruction still finds live objects. Mode and torch changes run asynchronously on the
 * session queue, and setCamera waits for that queue for up to kDeviceWait. Results go out as
 * focus-change notifications posted from the queue. Asking for a one-shot mode starts a timer
 * that, after kAutoOnceDuration, queues lockAutoOnce behind the change.
 */
#include "capture/TQCameraControls.h"

#include "app/Settings.h"
#include "app/TQDevice.h"
#include "capture/CaptureLog.h"
#include "capture/TQUtils.h"
#include "platform/Log.h"
#include "platform/SerialQueue.h"
#include "platform/camera/CameraSource.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <cmath>

using Setting = CameraAutoModes::Setting;

const QString TQCameraControls::kFocusChangeNotification = QStringLiteral("TQVideoCaptureFocusChangeNotification");
// These are keys of the notification's userInfo: lockStatus carries lockStatusText's string, and
// focusMode carries the focus mode that held before autofocusLockAtFurthestDistance.
const QString TQCameraControls::kLockStatusKey = QStringLiteral("lockStatus");
const QString TQCameraControls::kFocusModeKey = QStringLiteral("focusMode");

namespace {

std::chrono::milliseconds cameraControlsWait() {
    // kDeviceWait seconds as milliseconds, for the queue's timed waits.
    return std::chrono::milliseconds(std::llround(TQCameraControls::kDeviceWait * 1000));
}

}  // namespace

TQCameraControls::InUse::InUse(std::shared_ptr<CameraSource> source)
    : camera(std::move(source)), modes(camera->controls()) {}

TQCameraControls::TQCameraControls(SerialQueue& sessionQueue, Settings& settings, Scheduler& scheduler,
                                   NotificationCenter& notifications)
    : m_sessionQueue(sessionQueue),
      m_settings(settings),
      m_scheduler(scheduler),
      m_shared(std::make_shared<Shared>(notifications)),
      m_zoom(scheduler, m_digitalZoom) {}

TQCameraControls::~TQCameraControls() {
    // The auto-once timer and any zoom ramp are cancelled first, because the timer's callback
    // captures this object.
    m_autoOnceTimer.reset();
    m_zoom.cancelRamp();
    // Queued changes share what they use: a camera that hangs is left to them.
    if (!m_sessionQueue.finishFor(cameraControlsWait()))
        Log::warning(kCaptureLog,
                     QStringLiteral("the camera's controls did not answer within %1 s as the capture ended; "
                                    "they are left to end on their own")
                         .arg(kDeviceWait));
}

void TQCameraControls::setCamera(std::shared_ptr<CameraSource> camera) {
    // A pending auto-once lock belongs to the old camera and is dropped.
    m_autoOnceTimer.reset();
    // The controls are read here on the calling thread, before the camera is moved into the queued
    // task.
    CameraControls* controls = camera ? &camera->controls() : nullptr;
    const bool inTime = m_sessionQueue.syncFor(cameraControlsWait(), [shared = m_shared, camera = std::move(camera)] {
        shared->inUse.store(camera ? std::make_shared<InUse>(camera) : nullptr);
        // The torch state restarts at 0 with each camera, so the next setTorch compares against
        // the new camera.
        shared->torch.store(0);
    });
    if (!inTime)
        Log::warning(kCaptureLog, QStringLiteral("the camera's controls did not answer within %1 s while changing the "
                                                 "camera; the change is left queued")
                                      .arg(kDeviceWait));
    // The zoom switches on this thread whatever the outcome of the wait.
    m_zoom.setControls(controls);
}

CameraSource* TQCameraControls::camera() const {
    const std::shared_ptr<InUse> current = inUse();
    return current ? current->camera.get() : nullptr;
}

// --- focus, exposure, white balance

TQFocusMode TQCameraControls::focusMode() const {
    const std::shared_ptr<InUse> current = inUse();
    // With no camera each of these getters reports the continuous automatic mode; otherwise the
    // camera's integer mode is cast to the enum.
    return current ? TQFocusMode(current->modes.mode(Setting::Focus)) : TQFocusMode::ContinuousAutoFocus;
}

TQExposureMode TQCameraControls::exposureMode() const {
    const std::shared_ptr<InUse> current = inUse();
    return current ? TQExposureMode(current->modes.mode(Setting::Exposure)) : TQExposureMode::ContinuousAutoExposure;
}

TQWhiteBalanceMode TQCameraControls::whiteBalanceMode() const {
    const std::shared_ptr<InUse> current = inUse();
    return current ? TQWhiteBalanceMode(current->modes.mode(Setting::WhiteBalance))
                   : TQWhiteBalanceMode::ContinuousAutoWhiteBalance;
}

// Exposure AutoExpose with white balance Locked gives "AE/WB Locked", and nothing locked gives
// "Auto Enabled". The parts always come in the order AE, AF, WB.
QString TQCameraControls::lockStatusText(TQFocusMode focus, TQExposureMode exposure, TQWhiteBalanceMode whiteBalance) {
    QStringList locked;
    if (exposure == TQExposureMode::AutoExpose) locked << QStringLiteral("AE");
    if (focus == TQFocusMode::AutoFocus) locked << QStringLiteral("AF");
    if (whiteBalance == TQWhiteBalanceMode::Locked) locked << QStringLiteral("WB");
    if (locked.isEmpty()) return QStringLiteral("Auto Enabled");
    return QStringLiteral("%1 Locked").arg(locked.join(QLatin1Char('/')));
}

void TQCameraControls::toggleFocusLockAtPoint(QPointF point) {
    // A point of (0,0) stands for no touch and uses the centre (0.5, 0.5); any other point is
    // mapped through the preview geometry, unmirrored.
    const QPointF devicePoint = point == QPointF(0, 0) ? QPointF(0.5, 0.5) : pointOfInterestForTouchPoint(point, false);
    // If any one of the three is already locked, the toggle returns all of them to continuous
    // automatic; otherwise the settings choose what to lock.
    const bool reset = focusMode() == TQFocusMode::Locked || exposureMode() == TQExposureMode::Locked ||
                       whiteBalanceMode() == TQWhiteBalanceMode::Locked;
    changeMode(reset, devicePoint, false, true);
}

void TQCameraControls::changeMode(bool reset, QPointF devicePoint, bool monitorChange, bool displayNotification) {
    if (reset) {
        focusWithMode(TQFocusMode::ContinuousAutoFocus, TQExposureMode::ContinuousAutoExposure,
                      TQWhiteBalanceMode::ContinuousAutoWhiteBalance, devicePoint, monitorChange, displayNotification);
        return;
    }
    // Each setting chooses between the one-shot mode, which the auto-once timer later locks, and
    // the continuous mode.
    focusWithMode(m_settings.cameraLockFocus() ? TQFocusMode::AutoFocus : TQFocusMode::ContinuousAutoFocus,
                  m_settings.cameraLockExposure() ? TQExposureMode::AutoExpose : TQExposureMode::ContinuousAutoExposure,
                  m_settings.cameraLockWhiteBalance() ? TQWhiteBalanceMode::Locked
                                                      : TQWhiteBalanceMode::ContinuousAutoWhiteBalance,
                  devicePoint, monitorChange, displayNotification);
}

void TQCameraControls::focusWithMode(TQFocusMode focusMode, TQExposureMode exposureMode,
                                     TQWhiteBalanceMode whiteBalanceMode, QPointF devicePoint,
                                     bool monitorSubjectAreaChange, bool displayNotification) {
    // Desktop cameras take no point of interest and report no subject-area
    // changes: the point and the monitor flag have nothing to act on.
    (void)devicePoint;
    (void)monitorSubjectAreaChange;
    // Any one-shot mode starts the timer that, after kAutoOnceDuration, locks what the automatic
    // settled on.
    if (focusMode == TQFocusMode::AutoFocus || exposureMode == TQExposureMode::AutoExpose ||
        whiteBalanceMode == TQWhiteBalanceMode::AutoWhiteBalance)
        scheduleAutoOnceLock();
    m_sessionQueue.async([shared = m_shared, focusMode, exposureMode, whiteBalanceMode, displayNotification] {
        // The camera is loaded when the task runs, so a camera switched in meanwhile gets the
        // modes; with no camera the task does nothing.
        const std::shared_ptr<InUse> current = shared->inUse.load();
        if (!current) return;
        CameraAutoModes* modes = &current->modes;
        // Each mode is set only where the camera supports it; an unsupported one keeps its current
        // value.
        if (modes->isModeSupported(Setting::Focus, int(focusMode))) modes->setMode(Setting::Focus, int(focusMode));
        if (modes->isModeSupported(Setting::Exposure, int(exposureMode)))
            modes->setMode(Setting::Exposure, int(exposureMode));
        if (modes->isModeSupported(Setting::WhiteBalance, int(whiteBalanceMode)))
            modes->setMode(Setting::WhiteBalance, int(whiteBalanceMode));
        if (!displayNotification) return;
        // What the camera took, read back: a mode it refused is not reported as locked.
        const QString text = lockStatusText(TQFocusMode(modes->mode(Setting::Focus)),
                                            TQExposureMode(modes->mode(Setting::Exposure)),
                                            TQWhiteBalanceMode(modes->mode(Setting::WhiteBalance)));
        shared->postFocusChange({{kLockStatusKey, text}});
    });
}

void TQCameraControls::scheduleAutoOnceLock() {
    // A new request replaces the timer held before it.
    m_autoOnceTimer = ScheduledTimer(m_scheduler, m_scheduler.after(kAutoOnceDuration, [this] {
        m_autoOnceTimer.release();
        // Behind the change that started the automatic, on the same queue.
        m_sessionQueue.async([shared = m_shared] {
            // The lock goes to whichever camera is current when the task runs, or to none.
            if (const std::shared_ptr<InUse> current = shared->inUse.load()) current->modes.lockAutoOnce();
        });
    }));
}

void TQCameraControls::autofocus() {
    const std::shared_ptr<InUse> current = inUse();
    if (!current) return;
    CameraAutoModes* modes = &current->modes;
    // Nothing is done when focus and exposure both already run continuously.
    if (focusMode() == TQFocusMode::ContinuousAutoFocus && exposureMode() == TQExposureMode::ContinuousAutoExposure)
        return;
    constexpr int continuous = 2;
    if (modes->isModeSupported(Setting::Focus, continuous)) modes->setMode(Setting::Focus, continuous);
    if (modes->isModeSupported(Setting::Exposure, continuous)) modes->setMode(Setting::Exposure, continuous);
}

void TQCameraControls::focusAtPoint(QPointF devicePoint) {
    (void)devicePoint;  // no point of interest on desktop cameras
    const std::shared_ptr<InUse> current = inUse();
    if (!current) return;
    CameraAutoModes* modes = &current->modes;
    constexpr int once = 1;
    if (modes->isModeSupported(Setting::Focus, once)) modes->setMode(Setting::Focus, once);
    if (modes->isModeSupported(Setting::Exposure, once)) modes->setMode(Setting::Exposure, once);
    // The one-shot modes are locked once the auto-once delay runs out.
    scheduleAutoOnceLock();
}

void TQCameraControls::autofocusLockAtFurthestDistance() {
    m_sessionQueue.async([shared = m_shared] {
        const std::shared_ptr<InUse> current = shared->inUse.load();
        if (!current) return;
        CameraAutoModes* modes = &current->modes;
        // No focus-range restriction on desktop cameras; holding the lens is what is left.
        const int previous = modes->mode(Setting::Focus);
        constexpr int locked = 0;
        if (modes->isModeSupported(Setting::Focus, locked)) modes->setMode(Setting::Focus, locked);
        // The notification is posted even when the camera did not accept the lock.
        shared->postFocusChange({{kFocusModeKey, previous}});
    });
}

void TQCameraControls::Shared::postFocusChange(const QVariantMap& userInfo) {
    notifications.post(kFocusChangeNotification, QVariant(), userInfo);
}

QPointF TQCameraControls::pointOfInterestForTouchPoint(QPointF point, bool mirrored) const {
    // A provider set through setPreviewGeometry takes precedence; without one, the screen and
    // preview size are read at each call.
    const CameraPreviewGeometry geometry = m_geometry ? m_geometry() : defaultGeometry();
    return geometry.devicePointForTouch(point, mirrored);
}

void TQCameraControls::setPreviewGeometry(GeometryProvider provider) { m_geometry = std::move(provider); }

CameraPreviewGeometry TQCameraControls::defaultGeometry() {
    CameraPreviewGeometry geometry;
    geometry.canvas = TQUtils::cameraPreviewSize();
    // Without a primary screen the bounds keep their default.
    if (QScreen* screen = QGuiApplication::primaryScreen()) geometry.bounds = QRectF(QPointF(), screen->size());
    geometry.keepsAspectRatio = true;
    geometry.deviceOrientation = TQDevice::interfaceOrientation();
    return geometry;
}

// --- zoom

bool TQCameraControls::zoomIsEnabledOnDevice() const { return m_zoom.hasCamera() && m_zoom.maxFactor() > 1.0; }

void TQCameraControls::setZoomScale(double zoomScale) {
    // This rejects factors below 1, factors at or above the camera's maximum, and NaN, since the
    // negated comparisons are false for NaN. With a maximum of 4, 3.9 is accepted and 4.0
    // rejected.
    if (!(zoomScale >= 1.0) || !m_zoom.hasCamera() || !(zoomScale < m_zoom.maxFactor())) return;
    // m_zoomScale records only factors the zoom accepted.
    if (!m_zoom.setFactor(zoomScale)) return;
    m_zoomScale = zoomScale;
}

void TQCameraControls::rampToVideoZoomFactor(double factor) {
    // The bounds are the same as in setZoomScale.
    if (!(factor >= 1.0) || !m_zoom.hasCamera() || !(factor < m_zoom.maxFactor())) return;
    // The setting is kept in single precision.
    const double rate = static_cast<double>(static_cast<float>(m_settings.zoomSpeed()));
    if (!m_zoom.rampTo(factor, rate)) return;
    // The target is recorded at once, not as the ramp moves towards it.
    m_zoomScale = factor;
}

// --- torch, position, mirroring, stabilisation

void TQCameraControls::setTorch(int64_t mode) {
    m_sessionQueue.async([shared = m_shared, mode] {
        // The request is ignored with no camera, or when the requested mode already holds.
        if (!shared->inUse.load() || shared->torch.load() == mode) return;
        // Desktop cameras have no torch: the request falls back to off.
        shared->torch.store(0);
    });
}

int64_t TQCameraControls::captureDevicePosition() const {
    const std::shared_ptr<InUse> current = inUse();
    // With no camera the position reads 0.
    return current ? current->camera->position() : 0;
}

// True only when m_mirror is set and the camera's position is 2; with no camera the position is 0,
// so nothing is mirrored.
void TQCameraControls::reloadMirror() { m_mirrorsPicture.store(m_mirror && captureDevicePosition() == 2); }

void TQCameraControls::setVideoCameraStablization() {
    // Desktop cameras offer no stabilisation mode, so the setting has nothing to change.
}

bool TQCameraControls::setHDREnabled(bool enabled) {
    (void)enabled;  // no camera format here offers video HDR
    // The request is always reported as not applied.
    return false;
}

bool TQCameraControls::ultraWideCameraIsSupported() const {
    // Position 2 never reports ultra-wide support; any other position defers to the settings'
    // device flag.
    if (captureDevicePosition() == 2) return false;
    return m_settings.deviceSupportsUltraWideCamera();
}
