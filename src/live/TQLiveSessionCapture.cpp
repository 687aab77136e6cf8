// The live session's two captures and what it forwards to them.
#include "live/TQLiveSession.h"

#include "capture/TQAudioCapture.h"

#include "capture/TQVideoCapture.h"

TQAudioCapture& TQLiveSession::audioCaptureSource() {
    if (!m_audioCaptureSource) {
        TQAudioCaptureConfiguration configuration;
        configuration.audioSampleRate = m_audioConfiguration->audioSampleRate();
        configuration.numberOfChannels = m_audioConfiguration->numberOfChannels();
        m_audioCaptureSource = std::make_unique<TQAudioCapture>(configuration);
    }
    return *m_audioCaptureSource;
}

bool TQLiveSession::muted() { return audioCaptureSource().muted(); }

void TQLiveSession::setMuted(bool muted) {
    audioCaptureSource().setMuted(muted);
    m_engine->setSilence(muted);
}

TQVideoCapture& TQLiveSession::videoCaptureSource() {
    if (!m_videoCaptureSource) {
        m_videoCaptureSource = m_services.makeVideoCapture ? m_services.makeVideoCapture(*m_videoConfiguration)
                                                           : std::make_unique<TQVideoCapture>(*m_videoConfiguration);
        m_videoCaptureSource->setDelegate(this);
    }
    return *m_videoCaptureSource;
}

void TQLiveSession::setCaptureLiveStreamingIsActive(bool active) {
    if (m_videoCaptureSource) m_videoCaptureSource->setLiveStreamingIsActive(active);
}

void TQLiveSession::releaseCaptures() {
    if (m_videoCaptureSource) {
        m_videoCaptureSource->setRunning(false);
        m_videoCaptureSource->setDelegate(nullptr);
    }
    if (m_audioCaptureSource) m_audioCaptureSource->setRunning(false);
    m_videoCaptureSource.reset();
    m_audioCaptureSource.reset();
}

QWidget* TQLiveSession::preView() { return videoCaptureSource().preView(); }
void TQLiveSession::setPreView(QWidget* view) { videoCaptureSource().setPreView(view); }
int64_t TQLiveSession::captureDevicePosition() { return videoCaptureSource().captureDevicePosition(); }
void TQLiveSession::setCaptureDevicePosition(int64_t position) { videoCaptureSource().setCaptureDevicePosition(position); }
double TQLiveSession::brightLevel() { return videoCaptureSource().brightLevel(); }
void TQLiveSession::setBrightLevel(double level) { videoCaptureSource().setBrightLevel(level); }
double TQLiveSession::zoomScale() { return videoCaptureSource().zoomScale(); }
void TQLiveSession::setZoomScale(double scale) { videoCaptureSource().setZoomScale(scale); }
void TQLiveSession::focusAtPoint(QPointF point) { videoCaptureSource().focusAtPoint(point); }
void TQLiveSession::autofocus() { videoCaptureSource().autofocus(); }
bool TQLiveSession::mirror() { return videoCaptureSource().mirror(); }
void TQLiveSession::setMirror(bool mirror) { videoCaptureSource().setMirror(mirror); }

