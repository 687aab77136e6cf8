#pragma once
#include "capture/CaptureVideoCameraDelegate.h"
#include "platform/LifetimeGuard.h"
#include "platform/SerialQueue.h"
#include "platform/camera/CameraDevices.h"
#include "platform/camera/CameraSource.h"
#include "platform/frames/FrameInput.h"
#include "platform/frames/FrameRotation.h"

#include <QSizeF>
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class CaptureMovieWriter;

// The first stage of the frame chain: runs one camera of the machine (a V4L2
// camera, a movie file or the test pattern, chosen by CameraDevices), pushes
// its pictures into the chain on the processing queue and its sound to the
// audio target (the movie writer) and the delegate. A picture that arrives
// while the previous one is still queued or processed is dropped. While
// paused, pictures are accepted and dropped. Orientation and mirroring give a
// rotation mode that is applied to every picture before the targets get it.
//
// Opening a camera can take seconds (a USB camera waking up), so the device
// scan, the first opening (with its format query), starts, stops and switches
// run in order on the camera's own queue; what they change becomes visible on
// the main thread once they are done. Until the first camera is open
// (isOpening()) a stopped stand-in is the camera in use and the device list is
// empty. A camera that cannot be opened, or that stops delivering pictures,
// is reported to the delegate (cameraFailed).
//
// Make it with std::make_shared. Control calls come from the main thread;
// the processing queue must outlive the camera.
class CaptureVideoCamera final : public FrameInput {
public:
    using Discovery = std::function<CameraDevices()>;
    // cameraPosition: 1 back, 2 front. A position without a device falls
    // back to the back camera. `discover` runs on the camera queue; once the
    // first camera is open, `firstCameraReady` runs on the main thread.
    CaptureVideoCamera(SerialQueue& processingQueue, Discovery discover, const QString& sessionPreset,
                       int64_t cameraPosition, std::function<void()> firstCameraReady = {});
    // The same over a list already made.
    CaptureVideoCamera(SerialQueue& processingQueue, CameraDevices devices, const QString& sessionPreset,
                       int64_t cameraPosition);
    ~CaptureVideoCamera() override;

    // Not owned; the owner clears it before it goes.
    void setDelegate(CaptureVideoCameraDelegate* delegate);

    // Queued on the camera queue; a camera that cannot be opened is reported
    // to the delegate with why.
    void startCameraCapture();
    void stopCameraCapture();
    // Waits until the starts, stops and switches asked for so far are done
    // (shutdown, tests). Their results reach the main thread after that.
    void waitForCameraQueue();
    bool isRunning() const;
    void pauseCameraCapture() { m_capturePaused.store(true); }
    void resumeCameraCapture() { m_capturePaused.store(false); }
    bool capturePaused() const { return m_capturePaused.load(); }

    // Sound from the camera's microphone (the test tone for the test pattern).
    // True when it was switched on / off by this call.
    bool addAudioInputsAndOutputs();
    bool removeAudioInputsAndOutputs();
    bool hasAudioInputs() const { return m_audioOn; }
    // The writer that records the camera's sound (null: none). A writer
    // without a sound track gets one.
    void setAudioEncodingTarget(const std::shared_ptr<CaptureMovieWriter>& target);
    std::shared_ptr<CaptureMovieWriter> audioEncodingTarget() const;

    // Switches between the back (1) and front (2) camera, when a front
    // camera exists; a running camera keeps running. A camera that cannot be
    // opened leaves the old one in use (and is reported). The switch runs on
    // the camera queue; `done` runs on the main thread once it is over, with
    // whether the camera changed. False, and `done` never runs, when no
    // switch was started (no front camera, or a switch still under way).
    bool rotateCamera(std::function<void(bool switched)> done = {});
    // The test pattern plays `position` (1 or 2) from now on, and is switched
    // to; `done` as for rotateCamera.
    bool switchToTestPattern(int64_t position, std::function<void(bool switched)> done = {});
    bool isSwitching() const { return m_switching; }
    // The device scan and the first opening are still under way.
    bool isOpening() const { return m_opening; }
    int64_t cameraPosition() const;
    bool isFrontFacingCameraPresent() const { return m_devices.hasPosition(2); }
    bool isBackFacingCameraPresent() const { return m_devices.hasPosition(1); }
    // The camera in use (valid until the next rotateCamera; the stand-in while opening).
    CameraSource& inputCamera() const { return *m_source; }
    // The same, shared: for work on other queues that may outlive a switch.
    std::shared_ptr<CameraSource> sharedInputCamera() const { return m_source; }
    // Whether the camera in use is the built-in test pattern.
    bool isTestPattern() const;
    QString cameraLabel() const;
    // Why the selected camera could not be used (then the test pattern stands in).
    QString devicesWarning() const { return m_devices.warning(); }

    // The capture preset's picture size; "High" asks for 1920 x 1080.
    QString captureSessionPreset() const { return m_sessionPreset; }
    void setCaptureSessionPreset(const QString& preset);

    // 0: the camera's own rate (30 fps when it does not say).
    void setFrameRate(int64_t frameRate);
    int64_t frameRate() const { return m_frameRate; }
    // Rates of 31 and more ask for a 60 fps format of that size (long side first).
    void setFrameRate(int64_t frameRate, QSizeF forVideoSize);
    // Selects the first format of exactly that size whose highest rate is
    // frameRate, at that rate. False when the camera has none.
    bool configureCamera(int64_t frameRate, QSizeF videoSize);
    // The size and rate pictures are asked for now.
    CaptureFormat captureFormat() const;

    // 1 portrait, 2 upside down, 3 landscape right, 4 landscape left.
    void setOutputImageOrientation(int64_t orientation);
    int64_t outputImageOrientation() const { return m_outputImageOrientation; }
    void setHorizontallyMirrorFrontFacingCamera(bool mirror);
    void setHorizontallyMirrorRearFacingCamera(bool mirror);
    bool horizontallyMirrorFrontFacingCamera() const { return m_mirrorFront; }
    bool horizontallyMirrorRearFacingCamera() const { return m_mirrorRear; }
    // The rotation applied to the pictures now.
    FrameRotation::Mode outputRotation() const { return m_rotation.load(); }
    // Desktop cameras deliver upright pictures whatever the window's shape:
    // the orientation turns nothing and mirroring flips left and right.
    static FrameRotation::Mode rotationFor(int64_t position, bool mirrored, int64_t orientation);

    // Pictures handed to the targets.
    int64_t processedFrameCount() const { return m_processed.load(); }
    // Waits until the pictures queued so far are processed (tests, benches).
    void waitForProcessing();

protected:
    void processFrame(const VideoFramePtr& frame) override;

private:
    void openFirstCamera(Discovery discover, int64_t wanted, std::function<void()> ready);
    void attachSource(CameraSource& source, int64_t position);
    bool switchCamera(int64_t position, const CameraDevice& device, std::function<void(bool)> done);
    void adoptCamera(std::shared_ptr<CameraSource> next, int64_t position, const CaptureFormat& format,
                     std::vector<CameraFormat> formats);
    void reportFailure(int64_t position, const QString& message);
    void applyFormat();
    void controlSource(std::function<void(CameraSource&)> change);
    void updateOrientationSendToTargets();
    void deliverAudio(const AudioBufferPtr& buffer);

    CameraDevices m_devices{std::vector<CameraDevice>{}};
    // The formats of the camera in use, read on the camera queue as it opened.
    std::vector<CameraFormat> m_formats;
    bool m_opening = false;
    QString m_sessionPreset;
    int64_t m_frameRate = 0;
    CaptureFormat m_format;
    std::optional<CaptureFormat> m_requestedFormat;  // what the source was last asked for
    int64_t m_outputImageOrientation = 3;
    bool m_mirrorFront = false;
    bool m_mirrorRear = false;
    bool m_audioOn = false;
    std::atomic<bool> m_audioWanted{false};  // m_audioOn, for the first opening on the camera queue
    bool m_addedAudioInputsDueToEncodingTarget = false;
    std::atomic<bool> m_capturePaused{false};
    std::atomic<FrameRotation::Mode> m_rotation{FrameRotation::Mode::None};
    std::atomic<int64_t> m_processed{0};

    std::recursive_mutex m_delegateMutex;  // a call in progress ends before setDelegate returns
    CaptureVideoCameraDelegate* m_delegate = nullptr;
    mutable std::mutex m_audioTargetMutex;
    std::shared_ptr<CaptureMovieWriter> m_audioTarget;

    FrameRotation m_rotator;  // processing thread only
    // The camera in use as the main thread sees it.
    std::shared_ptr<CameraSource> m_source;
    int64_t m_position = 1;
    bool m_switching = false;
    // Camera queue only: the camera it starts and stops, and whether it should run.
    std::shared_ptr<CameraSource> m_active;
    int64_t m_activePosition = 1;
    bool m_wantRunning = false;
    LifetimeGuard m_alive;  // revoked first in the destructor
    // Last: destroyed first, so nothing queued outlives the members it uses.
    SerialQueue m_cameraQueue{QStringLiteral("camera")};
};
