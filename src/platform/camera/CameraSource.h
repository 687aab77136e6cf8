#pragma once
#include "platform/camera/CameraControls.h"
#include "platform/camera/CameraFormat.h"
#include "platform/FrameDropCounter.h"
#include "platform/frames/AudioBuffer.h"
#include "platform/frames/VideoFrame.h"
#include "platform/Result.h"

#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

class CameraSource;

// Where a capture worker hands its output. A delivery made after a stop was
// requested is dropped, so nothing reaches the callbacks once stop() returns.
class CaptureSink {
public:
    virtual ~CaptureSink() = default;
    virtual void deliverFrame(const std::stop_token& stop, VideoFramePtr frame) = 0;
    virtual void deliverAudio(const std::stop_token& stop, AudioBufferPtr buffer) = 0;
    virtual void reportError(const std::stop_token& stop, const QString& message) = 0;
    // Pictures the input had and does not hand over (late, damaged).
    virtual void countDroppedFrames(int64_t count) { (void)count; }
};

// The loop of one capture thread; it owns what it opened, so its resources end
// with its thread.
class CaptureWorker {
public:
    virtual ~CaptureWorker() = default;
    // Runs until stop is requested or the input ends. startUs is the source's
    // start time, shared by the video and the audio worker; joining is true for
    // sound switched on while the pictures already run, which then continues
    // the time line from now instead of catching up from startUs.
    virtual void run(std::stop_token stop, int64_t startUs, bool joining, CaptureSink& sink) = 0;
};

// A camera: pictures on a capture thread and sound on an audio thread, both
// stamped in microseconds on SteadyClock::shared(). Callbacks run on those
// threads and must return quickly (a frame that arrives while the consumer is
// busy is the consumer's to drop). Control calls (start, stop, set...) may come
// from any thread but not from inside a callback, except stop().
class CameraSource : private CaptureSink {
public:
    using FrameCallback = std::function<void(const VideoFramePtr&)>;
    using AudioCallback = std::function<void(const AudioBufferPtr&)>;
    using ErrorCallback = std::function<void(const QString&)>;

    virtual ~CameraSource();
    CameraSource(const CameraSource&) = delete;
    CameraSource& operator=(const CameraSource&) = delete;

    virtual QString label() const = 0;
    // 1 back, 2 front, 0 neither.
    virtual int position() const = 0;
    virtual std::vector<CameraFormat> formats() const = 0;
    // The size and rate the pictures come in (after the next start when changed while stopped).
    virtual CaptureFormat activeFormat() const = 0;
    virtual CameraControls& controls() = 0;

    // Asks for a size and rate; the source takes what it offers nearest. A
    // running source restarts with it; the failure says why a restart failed.
    Result<> setCaptureFormat(const CaptureFormat& format);

    // Once a callback setter returns, the old callback is never called again.
    void setFrameCallback(FrameCallback callback);
    void setAudioCallback(AudioCallback callback);
    // Called on a capture thread when the input fails while running.
    void setErrorCallback(ErrorCallback callback);

    // Sound is delivered only while enabled (off at first).
    void setAudioEnabled(bool enabled);
    bool audioEnabled() const;
    // The preferred microphone (an AudioInput id); empty: the system's default.
    void setAudioInput(const QString& inputId);
    QString audioInput() const;

    // A failure says why the input cannot be opened. Starting a running
    // source does nothing.
    Result<> start();
    // Stops both threads and waits for them; no callback runs after it returns.
    // From inside a callback it stops the other thread and returns; the calling
    // thread ends after its callback returns.
    void stop();
    bool isRunning() const;
    // Pictures the input had and did not hand over (counted and logged as camera drops).
    int64_t droppedFrameCount() const { return m_droppedFrames.total(); }

protected:
    CameraSource() = default;
    // Store the request; called with the source stopped.
    virtual void applyCaptureFormat(const CaptureFormat& format) = 0;
    // Open the input for one run; a failure says why it cannot be opened.
    virtual Result<std::unique_ptr<CaptureWorker>> makeVideoWorker() = 0;
    // The sound worker; preferredInput is the chosen microphone (may be empty).
    virtual std::unique_ptr<CaptureWorker> makeAudioWorker(const QString& preferredInput) = 0;

private:
    void deliverFrame(const std::stop_token& stop, VideoFramePtr frame) override;
    void deliverAudio(const std::stop_token& stop, AudioBufferPtr buffer) override;
    void reportError(const std::stop_token& stop, const QString& message) override;
    void countDroppedFrames(int64_t count) override { m_droppedFrames.drop(count); }
    Result<> startLocked();
    void stopLocked();
    void startAudioLocked(bool joining);
    void joinThread(std::jthread& thread);
    std::jthread launch(std::unique_ptr<CaptureWorker> worker, const char* name, bool video, bool joining = false);
    bool onCaptureThread() const;
    void requestStops();

    FrameDropCounter m_droppedFrames{FrameDropStage::Camera};
    mutable std::mutex m_control;  // start, stop, settings; never taken on a capture thread by stop()
    std::atomic<bool> m_running = false;
    bool m_audioEnabled = false;
    QString m_audioInput;
    int64_t m_startUs = 0;
    // A thread stopped from its own callback stays here until the next start,
    // stop or destruction joins it.
    std::jthread m_video;
    std::jthread m_audio;

    mutable std::mutex m_stopMutex;  // guards the copies below, used by stop() from a callback
    std::stop_source m_videoStop{std::nostopstate};
    std::stop_source m_audioStop{std::nostopstate};
    std::thread::id m_videoId;
    std::thread::id m_audioId;

    std::recursive_mutex m_frameMutex;
    FrameCallback m_frameCallback;
    std::recursive_mutex m_audioMutex;
    AudioCallback m_audioCallback;
    std::recursive_mutex m_errorMutex;
    ErrorCallback m_errorCallback;
};
