/*
 * Runs the audio capture's running, interruption and input-choice state on a serial task queue,
 * while sound arrives through captureAudio on the camera's thread. A shared State holds the flags,
 * the preferred input and the camera, so queued work keeps them alive after the capture is
 * destroyed. Starts are queued. Stops, pauses and camera changes wait on the queue for at most
 * kDeviceWait and then go on without it. Only the capturing flag gates delivery: a start sets it
 * last, and a stop or an interruption clears it.
 */
#include "capture/TQAudioCapture.h"

#include "capture/CaptureLog.h"
#include "platform/Log.h"
#include "platform/camera/CameraSource.h"
#include "platform/frames/AudioBuffer.h"

#include <cmath>
#include <cstring>

namespace {

std::chrono::milliseconds microphoneWait() {
    // A kDeviceWait of 3.0 s becomes 3000 ms, and llround rounds a fractional setting instead of
    // truncating it.
    return std::chrono::milliseconds(std::llround(TQAudioCapture::kDeviceWait * 1000));
}

}  // namespace

TQAudioCapture::TQAudioCapture(TQLiveAudioConfiguration& configuration, InputList inputs)
    : m_configuration(configuration), m_state(std::make_shared<State>(std::move(inputs))) {}

TQAudioCapture::~TQAudioCapture() {
    // This is cleared before the final stop is queued, so a start still waiting in the queue reads
    // running as false and leaves capturing off.
    m_state->running.store(false);
    m_taskQueue.async([state = m_state] {
        state->stop();
        // The camera is released on the queue, behind any queued work that still uses it.
        state->camera.reset();
    });
    if (!m_taskQueue.finishFor(microphoneWait()))
        Log::warning(kCaptureLog,
                     QStringLiteral("the microphone did not answer within %1 s as the audio capture ended; "
                                    "it is left to end on its own")
                         .arg(kDeviceWait));
}

bool TQAudioCapture::runWithin(std::function<void()> task, const char* what) {
    if (m_taskQueue.syncFor(microphoneWait(), std::move(task))) return true;
    Log::warning(kCaptureLog, QStringLiteral("the microphone did not answer within %1 s while %2; gave up waiting")
                                  .arg(kDeviceWait)
                                  .arg(QString::fromLatin1(what)));
    return false;
}

void TQAudioCapture::State::stop() {
    // Holding the lock stops this stop from landing between a late start's read of running and its
    // store of the flags.
    std::lock_guard lock(flagsMutex);
    isRunning.store(false);
    capturing.store(false);
}

void TQAudioCapture::setRunning(bool running) {
    // exchange returns the previous state, so a repeated request does nothing; for example, two
    // didBecomeActive calls queue only one start.
    if (m_state->running.exchange(running) == running) return;
    if (running) {
        m_taskQueue.async([state = m_state] {
            {
                std::lock_guard lock(state->flagsMutex);
                // This reads running again instead of assuming true, because a stop may have
                // cleared it after the start was queued.
                state->isRunning.store(state->running.load());
            }
            // This runs outside flagsMutex, so a stop that gives up waiting can still take the
            // lock while the input list hangs.
            state->choosePreferredInputNow();
            // A stop that gave up waiting for this start has already reported the capture stopped.
            std::lock_guard lock(state->flagsMutex);
            // This reads running once more, so a stop that came during the input choice leaves
            // capturing off.
            state->capturing.store(state->running.load());
        });
    } else {
        // Stopped now even when the queue does not answer; the stop stays queued behind.
        if (!runWithin([state = m_state] { state->stop(); }, "stopping the audio capture")) m_state->stop();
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

void TQAudioCapture::setCamera(std::shared_ptr<CameraSource> camera) {
    runWithin([state = m_state, camera = std::move(camera)] { state->camera = camera; }, "changing its camera");
}

QString TQAudioCapture::preferredInput() const {
    std::lock_guard lock(m_state->inputMutex);
    return m_state->preferredInput;
}

void TQAudioCapture::applyPreferredInput(CameraSource& camera) const { camera.setAudioInput(preferredInput()); }

std::optional<AudioInput> TQAudioCapture::choosePreferredInput(const std::vector<AudioInput>& inputs) {
    std::optional<AudioInput> chosen;
    // Later entries overwrite earlier ones. With a built-in microphone listed before a USB device,
    // the USB device is chosen; an Other entry leaves the choice as it was.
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

void TQAudioCapture::State::choosePreferredInputNow() {
    // A null input lister counts as an empty list, so nothing is chosen.
    const std::optional<AudioInput> chosen = choosePreferredInput(inputs ? inputs() : std::vector<AudioInput>{});
    // Nothing suitable listed: the previous preference stands.
    if (!chosen) return;
    const QString id = chosen->id();
    {
        std::lock_guard lock(inputMutex);
        preferredInput = id;
    }
    // A camera capturing sound reopens it from the new input (a recording
    // goes on, its writer fills the moment between with silence); the same
    // input again changes nothing.
    if (camera) camera->setAudioInput(id);
}

void TQAudioCapture::captureAudio(const AudioBuffer& buffer) {
    // The flag is checked before copying, so buffers that arrive while stopped or interrupted cost
    // nothing.
    if (!m_state->capturing.load()) return;
    // The size is in bytes: 1024 samples make a 2048-byte array.
    QByteArray data(reinterpret_cast<const char*>(buffer.samples.data()),
                    qsizetype(buffer.samples.size() * sizeof(int16_t)));
    // Muting keeps the buffer's length and only zeroes its bytes, so the delegate still gets
    // buffers of the same size.
    if (m_muted.load()) data.fill('\0');
    std::lock_guard lock(m_delegateMutex);
    if (m_delegate) m_delegate->captureOutput(*this, data);
}

void TQAudioCapture::handleInterruption(bool began, bool shouldResume) {
    if (began) {
        // An interruption while the capture is not meant to run has nothing to pause.
        if (!m_state->isRunning.load()) return;
        auto silence = [state = m_state] { state->capturing.store(false); };
        // When the queue does not answer, capturing is cleared here directly so delivery stops at
        // once.
        if (!runWithin(silence, "pausing the audio capture")) silence();
        return;
    }
    if (shouldResume && m_state->isRunning.load()) {
        // isRunning is checked again under flagsMutex on the queue, because a stop can land
        // between this check and the task.
        m_taskQueue.async([state = m_state] {
            std::lock_guard lock(state->flagsMutex);
            if (state->isRunning.load()) state->capturing.store(true);
        });
    }
}
