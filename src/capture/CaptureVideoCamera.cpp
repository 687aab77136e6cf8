/*
 * Runs one camera as the first stage of the frame chain. Main-thread state (m_source, m_position,
 * m_switching, m_formats, m_devices) and camera-queue state (m_active, m_activePosition,
 * m_wantRunning) are kept apart. Work that touches a device is queued in order on m_cameraQueue,
 * and its results come back through MainQueue::async, guarded by an m_alive token. Source
 * callbacks push pictures into processFrame on the processing queue, where they are rotated and
 * sent on. Sound goes to the delegate first and then to the audio target.
 */
#include "capture/CaptureVideoCamera.h"

#include "app/CaptureSessionPreset.h"
#include "capture/CaptureMovieWriter.h"
#include "platform/MainQueue.h"

#include <cmath>

namespace {

// Used for the first format and whenever setFrameRate gets zero or a negative rate.
constexpr int kDefaultFrameRate = 30;
// Used whenever CaptureSessionPreset::size returns an empty size for the preset.
const QSize kHighPresetSize(1920, 1080);

}  // namespace

CaptureVideoCamera::CaptureVideoCamera(SerialQueue& processingQueue, Discovery discover,
                                       const QString& sessionPreset, int64_t cameraPosition,
                                       std::function<void()> firstCameraReady)
    : FrameInput(processingQueue), m_sessionPreset(sessionPreset) {
    // Any position other than 2 becomes 1, so 0 or 7 both mean the back camera.
    m_position = cameraPosition == 2 ? 2 : 1;
    // Stands in, stopped, until the first camera is open; it opens nothing.
    m_source = CameraDevice::testPattern(int(m_position)).open();
    const QSize size = CaptureSessionPreset::size(m_sessionPreset);
    m_format = CaptureFormat{size.isEmpty() ? kHighPresetSize.width() : size.width(),
                             size.isEmpty() ? kHighPresetSize.height() : size.height(), kDefaultFrameRate};
    applyFormat();
    // Sets the rotation before any picture can arrive, from the starting position and mirror
    // flags.
    updateOrientationSendToTargets();
    openFirstCamera(std::move(discover), cameraPosition, std::move(firstCameraReady));
}

// The lambda hands a copy of the stored list to the camera queue.
CaptureVideoCamera::CaptureVideoCamera(SerialQueue& processingQueue, CameraDevices devices,
                                       const QString& sessionPreset, int64_t cameraPosition)
    : CaptureVideoCamera(processingQueue, [devices = std::move(devices)] { return devices; }, sessionPreset,
                         cameraPosition) {}

void CaptureVideoCamera::openFirstCamera(Discovery discover, int64_t wanted, std::function<void()> ready) {
    // m_switching is true here, so rotateCamera and switchToTestPattern refuse until adoptCamera
    // clears it on the main thread.
    m_opening = true;
    m_switching = true;
    // The format is copied now, because m_format may change on the main thread while the task
    // waits.
    const CaptureFormat format = m_format;
    m_cameraQueue.async([this, discover = std::move(discover), wanted, format, alive = m_alive.token(),
                         ready = std::move(ready)]() mutable {
        // The scan and the opening (a V4L2 camera is opened and asked for its
        // formats) probe devices: here, never on the main thread.
        CameraDevices devices = discover ? discover() : CameraDevices({});
        // A wanted position without a device falls back to 1; if 1 has no device either, the test
        // pattern for 1 is opened.
        const int64_t position = devices.hasPosition(wanted) ? wanted : 1;
        const std::optional<CameraDevice> device = devices.deviceForPosition(int(position));
        std::shared_ptr<CameraSource> source = device ? device->open() : CameraDevice::testPattern(1).open();
        attachSource(*source, position);
        // m_audioOn is read only on the main thread, so the atomic copy lets sound toggled before
        // this task ran take effect.
        source->setAudioEnabled(m_audioWanted.load());
        // Stopped, the source only stores the format: nothing can fail yet.
        static_cast<void>(source->setCaptureFormat(format));
        std::vector<CameraFormat> formats = source->formats();
        // These are set on the camera queue, so a start queued after construction runs after this
        // task and finds the new source.
        m_active = source;
        m_activePosition = position;
        MainQueue::async([this, alive, source = std::move(source), devices = std::move(devices), position, format,
                          formats = std::move(formats), ready = std::move(ready)]() mutable {
            // The camera was destroyed meanwhile; its members must not be touched.
            if (alive.expired()) return;
            m_devices = std::move(devices);
            m_opening = false;
            adoptCamera(std::move(source), position, format, std::move(formats));
            if (ready) ready();
        });
    });
}

CaptureVideoCamera::~CaptureVideoCamera() {
    // Revoked first, so main-thread continuations queued by open or switch tasks return without
    // touching members.
    m_alive.revoke();
    // No callback runs once the sources have stopped: the one the queue
    // started last, and the one the main thread knows.
    m_cameraQueue.sync([this] {
        m_wantRunning = false;
        if (m_active) m_active->stop();
    });
    m_source->stop();
}

void CaptureVideoCamera::setDelegate(CaptureVideoCameraDelegate* delegate) {
    std::lock_guard lock(m_delegateMutex);
    m_delegate = delegate;
}

void CaptureVideoCamera::attachSource(CameraSource& source, int64_t position) {
    source.setFrameCallback([this](const VideoFramePtr& frame) { pushFrame(frame); });
    source.setAudioCallback([this](const AudioBufferPtr& buffer) { deliverAudio(buffer); });
    // The label is taken now, so a message names the source that failed even after a later switch.
    // For example, label "Cam" and message "lost" give "Cam: lost".
    source.setErrorCallback([this, position, label = source.label()](const QString& message) {
        reportFailure(position, QStringLiteral("%1: %2").arg(label, message));
    });
}

void CaptureVideoCamera::reportFailure(int64_t position, const QString& message) {
    // The recursive mutex lets a delegate call back into setDelegate from inside cameraFailed on
    // the same thread.
    std::lock_guard lock(m_delegateMutex);
    if (m_delegate) m_delegate->cameraFailed(position, message);
}

void CaptureVideoCamera::startCameraCapture() {
    m_cameraQueue.async([this] {
        // The wish is stored even when nothing is started, so a later switch starts the new
        // source.
        m_wantRunning = true;
        if (!m_active || m_active->isRunning()) return;
        // A source that is already running is left alone; a failed start goes to the delegate
        // under the active position.
        if (const Result<> started = m_active->start(); !started) reportFailure(m_activePosition, started.errorText());
    });
}

void CaptureVideoCamera::stopCameraCapture() {
    m_cameraQueue.async([this] {
        m_wantRunning = false;
        if (m_active) m_active->stop();
    });
}

void CaptureVideoCamera::controlSource(std::function<void(CameraSource&)> change) {
    // A source's start holds its control lock while the device opens, which
    // can take seconds: changes wait for that on the camera queue, in order,
    // never on the main thread.
    m_cameraQueue.async([source = m_source, change = std::move(change)] { change(*source); });
}

void CaptureVideoCamera::waitForCameraQueue() { m_cameraQueue.sync([] {}); }

// This reads the main thread's source, which can lag behind starts and stops still on the camera
// queue.
bool CaptureVideoCamera::isRunning() const { return m_source->isRunning(); }

// --- Sound ---------------------------------------------------------------------------------

bool CaptureVideoCamera::addAudioInputsAndOutputs() {
    // Only a real change queues work, so the return value tells the caller who turned sound on.
    if (m_audioOn) return false;
    m_audioOn = true;
    m_audioWanted.store(true);
    controlSource([](CameraSource& source) { source.setAudioEnabled(true); });
    return true;
}

bool CaptureVideoCamera::removeAudioInputsAndOutputs() {
    if (!m_audioOn) return false;
    m_audioOn = false;
    m_audioWanted.store(false);
    controlSource([](CameraSource& source) { source.setAudioEnabled(false); });
    return true;
}

void CaptureVideoCamera::setAudioEncodingTarget(const std::shared_ptr<CaptureMovieWriter>& target) {
    if (target) {
        // The flag becomes true only when this call turned sound on. If the user had already added
        // sound, add returns false, the flag stays false, and clearing the target leaves sound on.
        m_addedAudioInputsDueToEncodingTarget = addAudioInputsAndOutputs() || m_addedAudioInputsDueToEncodingTarget;
    } else if (m_addedAudioInputsDueToEncodingTarget) {
        removeAudioInputsAndOutputs();
        m_addedAudioInputsDueToEncodingTarget = false;
    }
    // Once attached, the writer is told to expect sound.
    if (target && !target->hasAudioTrack()) target->setHasAudioTrack(true);
    // deliverAudio reads the target from the source's thread.
    std::lock_guard lock(m_audioTargetMutex);
    m_audioTarget = target;
}

std::shared_ptr<CaptureMovieWriter> CaptureVideoCamera::audioEncodingTarget() const {
    std::lock_guard lock(m_audioTargetMutex);
    return m_audioTarget;
}

void CaptureVideoCamera::deliverAudio(const AudioBufferPtr& buffer) {
    {
        std::lock_guard lock(m_delegateMutex);
        if (m_delegate) m_delegate->willOutputAudioSampleBuffer(buffer);
    }
    // The target is copied out under the lock, so processAudioBuffer runs without holding it.
    if (const auto target = audioEncodingTarget()) target->processAudioBuffer(buffer);
}

// --- Pictures ------------------------------------------------------------------------------

void CaptureVideoCamera::processFrame(const VideoFramePtr& frame) {
    // A paused picture is dropped before the delegate sees it and is not counted.
    if (m_capturePaused.load()) return;
    {
        std::lock_guard lock(m_delegateMutex);
        if (m_delegate) m_delegate->willOutputSampleBuffer(frame);
    }
    // The rotation mode is written on the main thread, so it is read atomically for each picture.
    sendFrame(m_rotator.apply(frame, m_rotation.load()));
    m_processed.fetch_add(1);
}

void CaptureVideoCamera::waitForProcessing() {
    processingQueue().sync([] {});
}

// --- Camera switch -------------------------------------------------------------------------

int64_t CaptureVideoCamera::cameraPosition() const { return m_position; }

bool CaptureVideoCamera::isTestPattern() const {
    // While opening, m_devices is still empty and would wrongly report the test pattern.
    if (m_opening) return false;
    const std::optional<CameraDevice> device = m_devices.deviceForPosition(m_position);
    // A position without any device counts as the test pattern.
    return !device || device->kind() == CameraDevice::Kind::TestPattern;
}

QString CaptureVideoCamera::cameraLabel() const { return m_source->label(); }

bool CaptureVideoCamera::rotateCamera(std::function<void(bool)> done) {
    // m_switching is also true during the first opening, so no switch starts then.
    if (m_switching || !isFrontFacingCameraPresent()) return false;
    const int64_t position = m_position == 1 ? 2 : 1;
    const std::optional<CameraDevice> device = m_devices.deviceForPosition(position);
    if (!device) return false;
    return switchCamera(position, *device, std::move(done));
}

bool CaptureVideoCamera::switchToTestPattern(int64_t position, std::function<void(bool)> done) {
    if (m_switching) return false;
    // Any position other than 1 or 2 means the current one.
    if (position != 1 && position != 2) position = m_position;
    // The device list now names the test pattern at that position, so isTestPattern and later
    // lookups agree with it.
    m_devices.useTestPatternAt(int(position));
    return switchCamera(position, CameraDevice::testPattern(int(position)), std::move(done));
}

bool CaptureVideoCamera::switchCamera(int64_t position, const CameraDevice& device, std::function<void(bool)> done) {
    m_switching = true;
    // The format and sound flag are taken now; adoptCamera reapplies anything changed while the
    // switch runs.
    const CaptureFormat format = m_format;
    const bool audio = m_audioOn;
    m_cameraQueue.async([this, position, device, format, audio, alive = m_alive.token(),
                         done = std::move(done)]() mutable {
        // Opening probes the device: here, never on the main thread.
        std::shared_ptr<CameraSource> next = device.open();
        attachSource(*next, position);
        next->setAudioEnabled(audio);
        // Stopped, the source only stores the format: nothing can fail yet.
        static_cast<void>(next->setCaptureFormat(format));
        std::vector<CameraFormat> formats = next->formats();
        bool switched = true;
        // A stopped camera is swapped without being started. The old source is stopped first, so
        // the two never run together.
        if (m_wantRunning) {
            if (m_active) m_active->stop();
            if (const Result<> started = next->start(); !started) {
                switched = false;
                reportFailure(position, started.errorText());
                // The old camera goes on.
                if (m_active) {
                    // After the new source fails, the old one is restarted; a failed restart is
                    // reported under the old position.
                    if (const Result<> resumed = m_active->start(); !resumed)
                        reportFailure(m_activePosition, resumed.errorText());
                }
            }
        }
        if (switched) {
            m_active = next;
            m_activePosition = position;
        } else {
            // A null source tells the main-thread continuation that the switch failed.
            next.reset();
        }
        MainQueue::async([this, alive, next = std::move(next), position, format, formats = std::move(formats),
                          done = std::move(done)]() mutable {
            if (alive.expired()) return;
            const bool switched = next != nullptr;
            adoptCamera(std::move(next), position, format, std::move(formats));
            if (done) done(switched);
        });
    });
    return true;
}

void CaptureVideoCamera::adoptCamera(std::shared_ptr<CameraSource> next, int64_t position, const CaptureFormat& format,
                                     std::vector<CameraFormat> formats) {
    // Cleared even on failure, so another switch can start.
    m_switching = false;
    // A failed switch keeps the old source, formats and position.
    if (!next) return;
    m_source = std::move(next);
    m_formats = std::move(formats);
    m_position = position;
    // This records the format the new source was opened with. applyFormat below then queues only
    // if m_format changed during the switch.
    m_requestedFormat = format;
    // Asked for while the switch ran.
    controlSource([on = m_audioOn](CameraSource& source) { source.setAudioEnabled(on); });
    applyFormat();
    // The rotation is recomputed, because the front and back cameras use different mirror flags.
    setOutputImageOrientation(m_outputImageOrientation);
}

// --- Format --------------------------------------------------------------------------------

void CaptureVideoCamera::setCaptureSessionPreset(const QString& preset) {
    m_sessionPreset = preset;
    const QSize size = CaptureSessionPreset::size(preset);
    const QSize wanted = size.isEmpty() ? kHighPresetSize : size;
    m_format.width = wanted.width();
    // The frame rate in m_format is kept; only the size follows the preset.
    m_format.height = wanted.height();
    applyFormat();
}

void CaptureVideoCamera::setFrameRate(int64_t frameRate) {
    m_frameRate = frameRate;
    // Zero or negative rates give 30, and the rate is capped at 240. For example, 500 gives 240
    // and 60 stays 60.
    m_format.frameRate = frameRate > 0 ? static_cast<int>(std::min<int64_t>(frameRate, 240)) : kDefaultFrameRate;
    applyFormat();
}

void CaptureVideoCamera::setFrameRate(int64_t frameRate, QSizeF forVideoSize) {
    // Rates up to 30 go to the plain setter; any higher rate asks for exactly 60.
    if (frameRate < 31) {
        setFrameRate(frameRate);
        return;
    }
    // A portrait size such as 720 x 1280 becomes 1280 x 720 to match how formats are listed.
    const QSizeF longFirst = forVideoSize.width() >= forVideoSize.height() ? forVideoSize : forVideoSize.transposed();
    configureCamera(60, longFirst);
}

bool CaptureVideoCamera::configureCamera(int64_t frameRate, QSizeF videoSize) {
    // The size is rounded, so 1279.6 matches 1280.
    const int width = static_cast<int>(std::lround(videoSize.width()));
    const int height = static_cast<int>(std::lround(videoSize.height()));
    // m_formats is empty until the first camera is adopted, so this returns false then. When
    // nothing matches, m_format is left unchanged.
    for (const CameraFormat& format : m_formats) {
        if (format.width != width || format.height != height) continue;
        // A format's highest rate is rounded, so 59.94 matches 60.
        if (std::lround(format.maxFrameRate()) != frameRate) continue;
        m_format = CaptureFormat{width, height, static_cast<int>(frameRate)};
        applyFormat();
        return true;
    }
    return false;
}

CaptureFormat CaptureVideoCamera::captureFormat() const { return m_format; }

void CaptureVideoCamera::applyFormat() {
    // A camera takes the nearest format it offers; asking again for the same
    // would restart a running camera for nothing.
    if (m_requestedFormat == m_format) return;
    m_requestedFormat = m_format;
    // A running camera restarts with the new format; one that cannot is told like a failed start.
    controlSource([this, format = m_format, position = m_position](CameraSource& source) {
        if (const Result<> restarted = source.setCaptureFormat(format); !restarted)
            reportFailure(position, restarted.errorText());
    });
}

// --- Orientation and mirroring -------------------------------------------------------------

void CaptureVideoCamera::setOutputImageOrientation(int64_t orientation) {
    m_outputImageOrientation = orientation;
    updateOrientationSendToTargets();
}

void CaptureVideoCamera::setHorizontallyMirrorFrontFacingCamera(bool mirror) {
    m_mirrorFront = mirror;
    updateOrientationSendToTargets();
}

void CaptureVideoCamera::setHorizontallyMirrorRearFacingCamera(bool mirror) {
    m_mirrorRear = mirror;
    updateOrientationSendToTargets();
}

FrameRotation::Mode CaptureVideoCamera::rotationFor(int64_t position, bool mirrored, int64_t orientation) {
    (void)position;
    (void)orientation;
    // Position and orientation are ignored; only mirroring changes the picture.
    return mirrored ? FrameRotation::Mode::FlipHorizontal : FrameRotation::Mode::None;
}

void CaptureVideoCamera::updateOrientationSendToTargets() {
    // Position 2 uses the front flag; every other position uses the rear flag.
    const bool mirrored = m_position == 2 ? m_mirrorFront : m_mirrorRear;
    m_rotation.store(rotationFor(m_position, mirrored, m_outputImageOrientation));
}
