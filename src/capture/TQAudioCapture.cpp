#include "capture/TQAudioCapture.h"

#include "platform/camera/CameraSource.h"
#include "platform/frames/AudioBuffer.h"

#include <cstring>

TQAudioCapture::TQAudioCapture(TQLiveAudioConfiguration& configuration, InputList inputs)
    : m_configuration(configuration), m_inputs(std::move(inputs)) {}

TQAudioCapture::~TQAudioCapture() {
    m_taskQueue.sync([this] {
        m_isRunning.store(false);
        m_capturing.store(false);
        m_camera = nullptr;
    });
}

void TQAudioCapture::setRunning(bool running) {
    if (m_running.exchange(running) == running) return;
    if (running) {
        m_taskQueue.async([this] {
            m_isRunning.store(true);
            choosePreferredInputNow();
            m_capturing.store(true);
        });
    } else {
        m_taskQueue.sync([this] {
            m_isRunning.store(false);
            m_capturing.store(false);
        });
    }
}

void TQAudioCapture::setDelegate(TQAudioCaptureDelegate* delegate) {
    std::lock_guard lock(m_delegateMutex);
    m_delegate = delegate;
}

TQAudioCaptureDelegate* TQAudioCapture::delegate() const {
    std::lock_guard lock(m_delegateMutex);
    return m_delegate;
}

void TQAudioCapture::setCamera(CameraSource* camera) {
    m_taskQueue.sync([this, camera] { m_camera = camera; });
}

QString TQAudioCapture::preferredInput() const {
    std::lock_guard lock(m_inputMutex);
    return m_preferredInput;
}

void TQAudioCapture::applyPreferredInput(CameraSource& camera) const { camera.setAudioInput(preferredInput()); }

std::optional<AudioInput> TQAudioCapture::choosePreferredInput(const std::vector<AudioInput>& inputs) {
    std::optional<AudioInput> chosen;
    for (const AudioInput& input : inputs) {
        switch (input.type) {
        case AudioPortType::BuiltInMicrophone:
        case AudioPortType::BluetoothHandsFree:
        case AudioPortType::LineIn:
        case AudioPortType::HeadsetMicrophone:
        case AudioPortType::UsbAudio: chosen = input; break;
        case AudioPortType::Other: break;
        }
    }
    return chosen;
}

void TQAudioCapture::choosePreferredInputNow() {
    const std::optional<AudioInput> chosen = choosePreferredInput(m_inputs ? m_inputs() : std::vector<AudioInput>{});
    // Nothing suitable listed: the previous preference stands.
    if (!chosen) return;
    const QString id = chosen->id();
    {
        std::lock_guard lock(m_inputMutex);
        m_preferredInput = id;
    }
    // A camera capturing sound reopens it from the new input (a recording
    // goes on, its writer fills the moment between with silence); the same
    // input again changes nothing.
    if (m_camera) m_camera->setAudioInput(id);
}

void TQAudioCapture::captureAudio(const AudioBuffer& buffer) {
    if (!m_capturing.load()) return;
    QByteArray data(reinterpret_cast<const char*>(buffer.samples.data()),
                    qsizetype(buffer.samples.size() * sizeof(int16_t)));
    if (m_muted.load()) data.fill('\0');
    std::lock_guard lock(m_delegateMutex);
    if (m_delegate) m_delegate->captureOutput(*this, data);
}

void TQAudioCapture::handleInterruption(bool began, bool shouldResume) {
    if (began) {
        if (m_isRunning.load()) m_taskQueue.sync([this] { m_capturing.store(false); });
        return;
    }
    if (shouldResume && m_isRunning.load()) {
        m_taskQueue.async([this] {
            if (m_isRunning.load()) m_capturing.store(true);
        });
    }
}
