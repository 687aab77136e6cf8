// The live session's two captures and what it forwards to them.
#include "live/TQLiveSession.h"

#include "capture/CaptureVideoCamera.h"
#include "capture/TQAudioCapture.h"
#include "capture/TQVideoCapture.h"

// Creates the audio capture on first use, with the services' audio inputs when they are given.
// Whichever capture is made first, the camera is handed over once both exist, because
// handCameraToAudioCapture returns early until then.
TQAudioCapture& TQLiveSession::audioCaptureSource() {
    if (!m_audioCaptureSource) {
        m_audioCaptureSource = m_services.audioInputs
                                   ? std::make_unique<TQAudioCapture>(*m_audioConfiguration, m_services.audioInputs)
                                   : std::make_unique<TQAudioCapture>(*m_audioConfiguration);
        handCameraToAudioCapture();
    }
    return *m_audioCaptureSource;
}

// Only asking for the mute state already creates the audio capture if none exists.
bool TQLiveSession::muted() { return audioCaptureSource().muted(); }

void TQLiveSession::setMuted(bool muted) {
    audioCaptureSource().setMuted(muted);
    // The engine is silenced too, so the stream goes quiet as well as the capture.
    m_engine->setSilence(muted);
    // The recording's writer takes the camera's sound itself: it is muted with the stream.
    if (m_videoCaptureSource) m_videoCaptureSource->setMuteRecordedAudio(muted);
}

// Creates the video capture on first use, through the services' factory when one is set. The new
// capture gets this session as its delegate and the current broadcasting flag, so a capture made
// during a broadcast starts in step with it.
TQVideoCapture& TQLiveSession::videoCaptureSource() {
    if (!m_videoCaptureSource) {
        m_videoCaptureSource = m_services.makeVideoCapture ? m_services.makeVideoCapture(*m_videoConfiguration)
                                                           : std::make_unique<TQVideoCapture>(*m_videoConfiguration);
        m_videoCaptureSource->setDelegate(this);
        m_videoCaptureSource->setLiveStreamRuns(m_isBroadcasting);
        handCameraToAudioCapture();
    }
    return *m_videoCaptureSource;
}

// Called from both lazy creators and after a camera change. Until both captures exist it does
// nothing; then the audio capture gets the video capture's shared input camera.
void TQLiveSession::handCameraToAudioCapture() {
    if (!m_audioCaptureSource || !m_videoCaptureSource) return;
    std::shared_ptr<CameraSource> camera = m_videoCaptureSource->videoCamera().sharedInputCamera();
    m_audioCaptureSource->setCamera(camera);
    // A camera put in place by a switch starts on the system's microphone.
    m_audioCaptureSource->applyPreferredInput(*camera);
}

// This only forwards to an existing video capture; unlike the accessors, it never creates one.
void TQLiveSession::setCaptureLiveStreamingIsActive(bool active) {
    if (m_videoCaptureSource) m_videoCaptureSource->setLiveStreamingIsActive(active);
}

void TQLiveSession::setBroadcasting(bool broadcasting) {
    // The flag is kept so that a video capture made later is started with it.
    m_isBroadcasting = broadcasting;
    if (m_videoCaptureSource) m_videoCaptureSource->setLiveStreamRuns(broadcasting);
}

// The audio capture drops the camera first. The video capture is stopped and detached from this
// delegate, so no camera-change report can arrive while the captures are torn down. Then the audio
// capture is stopped, and both are destroyed; a later accessor call makes fresh ones.
void TQLiveSession::releaseCaptures() {
    if (m_audioCaptureSource) m_audioCaptureSource->setCamera(nullptr);
    if (m_videoCaptureSource) {
        m_videoCaptureSource->setRunning(false);
        m_videoCaptureSource->setDelegate(nullptr);
    }
    if (m_audioCaptureSource) m_audioCaptureSource->setRunning(false);
    m_videoCaptureSource.reset();
    m_audioCaptureSource.reset();
}

// Each of these accessors creates the video capture if it does not exist yet.
QWidget* TQLiveSession::preView() { return videoCaptureSource().preView(); }
void TQLiveSession::setPreView(QWidget* view) { videoCaptureSource().setPreView(view); }
int64_t TQLiveSession::captureDevicePosition() { return videoCaptureSource().captureDevicePosition(); }
void TQLiveSession::setCaptureDevicePosition(int64_t position) {
    // The audio capture follows the switch through the capture's camera-change reports.
    videoCaptureSource().setCaptureDevicePosition(position);
}

// A switch replaces the camera: the audio capture lets go of the old one
// first and takes the new one once it runs.
void TQLiveSession::tqVideoCaptureCameraWillChange() {
    // Only the old camera is dropped here; the new one arrives through
    // tqVideoCaptureCameraDidChange.
    if (m_audioCaptureSource) m_audioCaptureSource->setCamera(nullptr);
}

// The new camera is handed over by the same path as at creation.
void TQLiveSession::tqVideoCaptureCameraDidChange() { handCameraToAudioCapture(); }
double TQLiveSession::brightLevel() { return videoCaptureSource().brightLevel(); }
void TQLiveSession::setBrightLevel(double level) { videoCaptureSource().setBrightLevel(level); }
double TQLiveSession::zoomScale() { return videoCaptureSource().zoomScale(); }
void TQLiveSession::setZoomScale(double scale) { videoCaptureSource().setZoomScale(scale); }
void TQLiveSession::focusAtPoint(QPointF point) { videoCaptureSource().focusAtPoint(point); }
void TQLiveSession::autofocus() { videoCaptureSource().autofocus(); }
bool TQLiveSession::mirror() { return videoCaptureSource().mirror(); }
void TQLiveSession::setMirror(bool mirror) { videoCaptureSource().setMirror(mirror); }

