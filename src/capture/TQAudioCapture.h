#pragma once
#include "capture/TQAudioCaptureDelegate.h"
#include "platform/SerialQueue.h"
#include "platform/camera/AudioInputs.h"

#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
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
// so a stop waits for a pending start, but never longer than kDeviceWait: a
// microphone list or a sound device that hangs is given up on (and logged),
// the capture reads as stopped at once, and the late start does not capture.
// The queue's work owns what it uses (the state below and the camera), so a
// wait given up on, the capture's end included, leaves it nothing freed.
class TQAudioCapture {
public:
    using InputList = std::function<std::vector<AudioInput>()>;
    // Seconds the GUI thread waits for the capture's queue.
    static constexpr double kDeviceWait = 3.0;

    // The configuration is not owned: the live session owns it and outlives the capture.
    explicit TQAudioCapture(TQLiveAudioConfiguration& configuration, InputList inputs = &AudioInputs::list);
    ~TQAudioCapture();
    TQAudioCapture(const TQAudioCapture&) = delete;
    TQAudioCapture& operator=(const TQAudioCapture&) = delete;

    // The live session's own object: a quality change made here reaches its next stream.
    TQLiveAudioConfiguration& configuration() const { return m_configuration; }

    void setRunning(bool running);
    // The state last asked for with setRunning().
    bool running() const { return m_state->running.load(); }
    // Meant to be running: from a start until a stop (an interruption keeps it).
    bool isRunning() const { return m_state->isRunning.load(); }
    // Delivering sound now: started and not interrupted.
    bool isCapturing() const { return m_state->capturing.load(); }
    // Waits until the starts asked for so far have run (tests).
    void waitUntilIdle() { m_taskQueue.sync([] {}); }

    void setMuted(bool muted) { m_muted.store(muted); }
    bool muted() const { return m_muted.load(); }

    // Not owned; the owner clears it before the delegate goes.
    void setDelegate(TQAudioCaptureDelegate* delegate);
    TQAudioCaptureDelegate* delegate() const;

    // The camera whose sound takes the preferred input; null for none. Shared
    // with the capture's queue; waits for it (at most kDeviceWait), so once
    // this returns in time the previous camera is no longer used.
    void setCamera(std::shared_ptr<CameraSource> camera);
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
    // What the queue's work uses; shared with it.
    struct State {
        explicit State(InputList list) : inputs(std::move(list)) {}
        void choosePreferredInputNow();
        void stop();
        const InputList inputs;
        std::mutex flagsMutex;  // a stop and a late start's flags do not interleave
        std::atomic<bool> running = false;
        std::atomic<bool> isRunning = false;
        std::atomic<bool> capturing = false;
        mutable std::mutex inputMutex;
        QString preferredInput;
        std::shared_ptr<CameraSource> camera;  // task queue only
    };
    // Runs `task` on the queue, waiting at most kDeviceWait; logs `what` when it gave up.
    bool runWithin(std::function<void()> task, const char* what);

    TQLiveAudioConfiguration& m_configuration;
    const std::shared_ptr<State> m_state;
    std::atomic<bool> m_muted = false;

    // Held while the delegate is called, so a replaced delegate is never called
    // once setDelegate() returns; recursive for a delegate that calls back.
    mutable std::recursive_mutex m_delegateMutex;
    TQAudioCaptureDelegate* m_delegate = nullptr;
    SerialQueue m_taskQueue{QStringLiteral("audio capture")};
};
