#pragma once
#include "capture/TQAudioCaptureDelegate.h"
#include "platform/SerialQueue.h"
#include "platform/camera/AudioInputs.h"

#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

class CameraSource;
class TQLiveAudioConfiguration;
struct AudioBuffer;

// The application's audio capture: its running state, the mute, the choice of
// microphone, and the reaction to interruptions and to the application going
// to the background and back.
//
// It opens no sound stream of its own: the sound that is recorded and
// streamed is the camera's (CameraSource), and two captures of one microphone
// would fight over it. What it decides reaches that sound instead: at each
// start it picks the preferred input from the system's list (the last
// built-in, headset, Bluetooth, line-in or USB microphone listed) and hands it
// to the camera; a camera capturing sound moves to it at once (and keeps its
// sound when the choice is unchanged). Sound handed to captureAudio()
// reaches the delegate while the capture runs, zeroed while muted.
//
// Starts run asynchronously and stops synchronously on its own serial queue,
// so a stop waits for a pending start.
class TQAudioCapture {
public:
    using InputList = std::function<std::vector<AudioInput>()>;

    // The configuration is not owned: the live session owns it and outlives the capture.
    explicit TQAudioCapture(TQLiveAudioConfiguration& configuration, InputList inputs = &AudioInputs::list);
    ~TQAudioCapture();
    TQAudioCapture(const TQAudioCapture&) = delete;
    TQAudioCapture& operator=(const TQAudioCapture&) = delete;

    // The live session's own object: a quality change made here reaches its next stream.
    TQLiveAudioConfiguration& configuration() const { return m_configuration; }

    void setRunning(bool running);
    // The state last asked for with setRunning().
    bool running() const { return m_running.load(); }
    // Meant to be running: from a start until a stop (an interruption keeps it).
    bool isRunning() const { return m_isRunning.load(); }
    // Delivering sound now: started and not interrupted.
    bool isCapturing() const { return m_capturing.load(); }
    // Waits until the starts asked for so far have run.
    void waitUntilIdle() { m_taskQueue.sync([] {}); }

    void setMuted(bool muted) { m_muted.store(muted); }
    bool muted() const { return m_muted.load(); }

    // Not owned; the owner clears it before the delegate goes.
    void setDelegate(TQAudioCaptureDelegate* delegate);
    TQAudioCaptureDelegate* delegate() const;

    // The camera whose sound takes the preferred input; null for none. Not
    // owned: waits for the capture's queue, so once this returns the previous
    // camera is no longer used.
    void setCamera(CameraSource* camera);
    // The input chosen at the last start ("backend:device"); empty: the system's default.
    QString preferredInput() const;
    // Hands the choice to a camera: the live session does for each camera
    // the video capture puts in place (a camera switch opens a new one).
    void applyPreferredInput(CameraSource& camera) const;
    // The input the capture prefers among these, in the system's order: every
    // microphone kind replaces the previous choice, so the last one wins.
    static std::optional<AudioInput> choosePreferredInput(const std::vector<AudioInput>& inputs);

    // One buffer of the camera's sound, for the delegate; dropped while not capturing.
    void captureAudio(const AudioBuffer& buffer);

    // Sound interruptions (a sleep, another program taking the device):
    // began stops delivering, keeping the running state; ended restarts it
    // when the system says the capture should resume.
    void handleInterruption(bool began, bool shouldResume);
    // A new headset or microphone becomes the preferred input at the next start.
    void handleRouteChange() {}
    void didEnterBackground() { setRunning(false); }
    void didBecomeActive() { setRunning(true); }

private:
    void choosePreferredInputNow();

    TQLiveAudioConfiguration& m_configuration;
    const InputList m_inputs;
    std::atomic<bool> m_running = false;
    std::atomic<bool> m_isRunning = false;
    std::atomic<bool> m_capturing = false;
    std::atomic<bool> m_muted = false;

    // Held while the delegate is called, so a replaced delegate is never called
    // once setDelegate() returns; recursive for a delegate that calls back.
    mutable std::recursive_mutex m_delegateMutex;
    TQAudioCaptureDelegate* m_delegate = nullptr;
    mutable std::mutex m_inputMutex;
    QString m_preferredInput;
    CameraSource* m_camera = nullptr;  // task queue only

    SerialQueue m_taskQueue{QStringLiteral("audio capture")};
};
