#pragma once
#include "capture/CameraAutoModes.h"
#include "capture/CameraPreviewGeometry.h"
#include "capture/CameraZoom.h"
#include "capture/DigitalZoom.h"
#include "capture/TQCameraModes.h"
#include "platform/NotificationCenter.h"
#include "platform/Scheduler.h"

#include <QPointF>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>

class CameraSource;
class SerialQueue;
class Settings;

// The video capture's camera controls: focus, exposure and white-balance
// locks, zoom and zoom ramps, torch, mirroring and stabilisation, acting on
// the camera the capture has in use.
//
// Focus, exposure and white balance go through the camera's automatic
// controls. "Once" modes switch the automatic on and, one second later
// (kAutoOnceDuration, on the scheduler), off again, holding what it found;
// until then they read as once, afterwards as locked. Zoom uses the camera's
// zoom control where it has one, else the digital crop (digitalZoom()), which
// the capture applies in its camera stage before the board is blended in.
// Desktop cameras have no torch, no settable point of interest and no
// stabilisation: those requests change nothing.
//
// Threads: call from the scheduler's thread (the main thread). Focus,
// exposure, white balance and torch changes run on the session queue, and the
// focus-change notification is posted there; autofocus() and the zoom
// operations act at once on the calling thread. The main thread waits for
// the session queue at most kDeviceWait: a camera control that hangs is
// given up on and logged. The queue's work shares what it uses (the camera in
// use and its modes), so work left running after a wait gave up touches
// nothing freed.
class TQCameraControls {
public:
    static const QString kFocusChangeNotification;  // "TQVideoCaptureFocusChangeNotification"
    static const QString kLockStatusKey;            // "lockStatus"
    static const QString kFocusModeKey;             // "focusMode"
    static constexpr double kAutoOnceDuration = 1.0;
    // Seconds the main thread waits for the session queue.
    static constexpr double kDeviceWait = 3.0;

    using GeometryProvider = std::function<CameraPreviewGeometry()>;

    TQCameraControls(SerialQueue& sessionQueue, Settings& settings, Scheduler& scheduler = Scheduler::main(),
                     NotificationCenter& notifications = NotificationCenter::defaultCenter());
    ~TQCameraControls();
    TQCameraControls(const TQCameraControls&) = delete;
    TQCameraControls& operator=(const TQCameraControls&) = delete;

    // The camera in use; null when there is none. Shared with the session
    // queue, and waits for it (at most kDeviceWait), so once this returns in
    // time no queued change reaches the previous camera. The zoom of a new
    // camera starts at 1x; zoomScale() is kept for the capture to apply again.
    void setCamera(std::shared_ptr<CameraSource> camera);
    CameraSource* camera() const;

    // Focus, exposure and white balance.
    void toggleFocusLockAtPoint(QPointF point);
    void autofocus();
    void focusAtPoint(QPointF devicePoint);
    void autofocusLockAtFurthestDistance();
    QPointF pointOfInterestForTouchPoint(QPointF point, bool mirrored) const;
    // Desktop cameras meter and focus on the whole picture.
    bool pointOfInterestIsSupported() const { return false; }
    void changeMode(bool reset, QPointF devicePoint, bool monitorChange, bool displayNotification);
    void focusWithMode(TQFocusMode focusMode, TQExposureMode exposureMode, TQWhiteBalanceMode whiteBalanceMode,
                       QPointF devicePoint, bool monitorSubjectAreaChange, bool displayNotification);
    // The camera's current modes (continuous where it has no such control).
    TQFocusMode focusMode() const;
    TQExposureMode exposureMode() const;
    TQWhiteBalanceMode whiteBalanceMode() const;
    // "AE/AF Locked", "WB Locked", "Auto Enabled"...
    static QString lockStatusText(TQFocusMode focus, TQExposureMode exposure, TQWhiteBalanceMode whiteBalance);
    // Where the picture lies on the screen; the default reads the recording
    // canvas, the primary screen and the window's orientation.
    void setPreviewGeometry(GeometryProvider provider);

    // Zoom.
    bool zoomIsEnabledOnDevice() const;
    double maxZoomFactor() const { return m_zoom.maxFactor(); }
    void setZoomScale(double zoomScale);
    double zoomScale() const { return m_zoomScale; }
    void rampToVideoZoomFactor(double factor);
    // The factor in effect now; during a ramp it moves towards zoomScale().
    double videoZoomFactor() const { return m_zoom.factor(); }
    bool isRampingZoom() const { return m_zoom.isRamping(); }
    DigitalZoom& digitalZoom() { return m_digitalZoom; }

    // Torch: 0 off, 1 on, 2 auto.
    void setTorch(int64_t mode);
    int64_t torch() const { return m_shared->torch.load(); }
    bool hasTorch() const { return false; }

    // Camera position and mirroring.
    int64_t captureDevicePosition() const;
    void setMirror(bool mirror) { m_mirror = mirror; }
    bool mirror() const { return m_mirror; }
    void reloadMirror();
    // Whether the capture flips the picture: the front camera with mirror on.
    bool mirrorsPicture() const { return m_mirrorsPicture.load(); }

    void setVideoCameraStablization();
    bool videoStabilizationIsSupported() const { return false; }
    bool setHDREnabled(bool enabled);
    bool ultraWideCameraIsSupported() const;

private:
    static CameraPreviewGeometry defaultGeometry();
    // Holds what "once" modes found, kAutoOnceDuration after the latest request.
    void scheduleAutoOnceLock();

    // The camera in use with its automatic modes, replaced together on the session queue.
    struct InUse {
        explicit InUse(std::shared_ptr<CameraSource> source);
        const std::shared_ptr<CameraSource> camera;
        CameraAutoModes modes;
    };
    // What the session queue's work uses; shared with it.
    struct Shared {
        explicit Shared(NotificationCenter& center) : notifications(center) {}
        void postFocusChange(const QVariantMap& userInfo);
        NotificationCenter& notifications;
        std::atomic<std::shared_ptr<InUse>> inUse;
        std::atomic<int64_t> torch = 0;
    };
    std::shared_ptr<InUse> inUse() const { return m_shared->inUse.load(); }

    SerialQueue& m_sessionQueue;
    Settings& m_settings;
    Scheduler& m_scheduler;
    const std::shared_ptr<Shared> m_shared;

    DigitalZoom m_digitalZoom;
    CameraZoom m_zoom;
    double m_zoomScale = 1.0;

    bool m_mirror = false;
    std::atomic<bool> m_mirrorsPicture = false;
    GeometryProvider m_geometry;
    ScheduledTimer m_autoOnceTimer;
};
