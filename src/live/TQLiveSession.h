#pragma once
#include "capture/TQAudioCapture.h"
#include "capture/TQLiveAudioConfiguration.h"
#include "capture/TQLiveVideoConfiguration.h"
#include "capture/TQVideoCaptureDelegate.h"
#include "live/ConnectionStatistics.h"
#include "live/LiveStreamEngine.h"
#include "live/StreamConditioner.h"
#include "live/TQLiveSessionDelegate.h"
#include "live/TQLiveSessionInitError.h"
#include "live/TQLiveStreamInfo.h"
#include "live/TQLiveStreamState.h"
#include "platform/LifetimeGuard.h"
#include "platform/Scheduler.h"
#include "platform/SerialQueue.h"
#include "platform/streaming/StreamingEngineDelegate.h"

#include <QPointF>
#include <QVariantMap>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QWidget;
class TQVideoCapture;

// What a live session uses from outside; each one left empty gets the real one.
struct TQLiveSessionServices {
    // The engine, made once at creation. Default: the real streaming engine.
    std::function<std::unique_ptr<LiveStreamEngine>()> makeEngine;
    // A stream's conditioner for an adaptive bit-rate mode; null for none. Default: the mode's own
    // conditioner within the preset's bit rates, on the session's scheduler.
    std::function<std::unique_ptr<StreamConditioner>(int64_t mode, LiveStreamEngine& engine)> makeConditioner;
    // The video capture, made on first use over the session's configuration.
    // Default: a TQVideoCapture with its own defaults.
    std::function<std::unique_ptr<TQVideoCapture>(TQLiveVideoConfiguration& configuration)> makeVideoCapture;
    // Timers (statistics, retry) and the clock they read. Default: Scheduler::main().
    Scheduler* scheduler = nullptr;
    // Runs a task on the GUI thread later. Default: MainQueue::async.
    std::function<void(std::function<void()>)> mainQueue;
    // Settings' audioIsMuted, read once at creation for the engine's silence.
    std::function<bool()> audioIsMuted;
    // The selected account's authentication type, read at each rejection.
    std::function<int32_t()> selectedAccountAuthType;
    // The microphones the audio capture chooses from. Default: AudioInputs::list.
    TQAudioCapture::InputList audioInputs;
    // Seconds the GUI thread waits for the engine's part of a start or a stop.
    // Default (0): TQLiveSession::kEngineWait.
    double engineWait = 0;
    // The clock that wait is measured on. Default: SteadyClock::shared().
    const Clock* engineClock = nullptr;
};

// Turns the composed camera picture and the camera's sound into a live
// stream. Owns the two captures (made on first use), the streaming engine and
// the conditioner of the current stream; is the video capture's delegate.
//
// Threads: everything but the media path runs on the GUI thread. The engine's
// connection states are moved to the GUI thread before they touch the
// session. Frames and sound arrive on the capture's threads and pass the
// session's serial queue, where they reach the engine only while uploading;
// starts and stops run their engine work on the same queue, so no buffer
// overlaps a start or a stop.
class TQLiveSession final : public TQVideoCaptureDelegate, private StreamingEngineDelegate {
public:
    static constexpr double kStatisticsInterval = 2.0;
    static constexpr double kRetryDelay = 6.0;
    static constexpr double kRetryToastSeconds = 4.0;
    static constexpr int32_t kMaxAttempts = 3;
    // An engine that takes longer to start or stop is given up on: the stream
    // fails (a start) or is left to stop on its own (a stop). The session's
    // end waits as long for the engine's work, then leaves the engine to end
    // on its own (it is freed once that work returns).
    static constexpr double kEngineWait = 5.0;

    using Services = TQLiveSessionServices;

    // Throws TQLiveSessionInitError when a configuration is missing (the
    // audio one is looked at first).
    TQLiveSession(std::optional<TQLiveAudioConfiguration> audioConfiguration,
                  std::optional<TQLiveVideoConfiguration> videoConfiguration, Services services = {});
    ~TQLiveSession() override;
    TQLiveSession(const TQLiveSession&) = delete;
    TQLiveSession& operator=(const TQLiveSession&) = delete;

    // Not owned; the owner clears it before it goes.
    void setDelegate(TQLiveSessionDelegate* delegate) { m_delegate = delegate; }
    TQLiveSessionDelegate* delegate() const { return m_delegate.load(); }
    // A TQAdaptiveBitrateMode number; used from the next stream start.
    void setAdaptiveBitrateMode(int64_t mode) { m_adaptiveBitrateMode = mode; }
    int64_t adaptiveBitrateMode() const { return m_adaptiveBitrateMode; }
    void setShowDebugInfo(bool show) { m_showDebugInfo = show; }
    bool showDebugInfo() const { return m_showDebugInfo; }

    // Made on first use; the video capture with the session as its delegate.
    // The audio capture's choice of microphone reaches the video capture's
    // camera; a camera switch goes through setCaptureDevicePosition() so the
    // choice follows the new camera.
    TQVideoCapture& videoCaptureSource();
    TQAudioCapture& audioCaptureSource();
    // The same objects the captures use: a change reaches the next stream start.
    TQLiveVideoConfiguration& videoConfiguration() { return *m_videoConfiguration; }
    TQLiveAudioConfiguration& audioConfiguration() { return *m_audioConfiguration; }
    LiveStreamEngine& streamingEngine() { return *m_engine; }

    // A missing info is ignored. A stream that is up is stopped first.
    void startLive(const std::optional<TQLiveStreamInfo>& info);
    // The user's stop: ends the tries too. Stopped follows: from the
    // connection's end, or at once when the connection had already ended.
    void stopLive();
    // Stops the stream without ending the tries (the retry path's stop).
    void stopBroadcasting();
    // Target of the retry timer.
    void autoRetry();
    // Target of the statistics timer.
    void updateInfo();

    TQLiveStreamState liveStreamState() const { return m_liveStreamState; }
    const ConnectionStatistics& connectionStatistics() const { return m_connectionStatistics; }
    const TQLiveStreamInfo& streamInfo() const { return m_streamInfo; }
    bool uploading() const { return m_uploading.load(); }
    bool isBroadcasting() const { return m_isBroadcasting; }
    int32_t retryCount() const { return m_retryCount; }
    int32_t connectionId() const { return m_connectionId; }
    int32_t connectionState() const { return m_connectionState; }
    double broadcastStartTime() const { return m_broadcastStartTime; }
    bool retryIsPending() const { return m_retryTimer.isActive(); }
    // The kind (a StreamingErrorKind value) of a failure the session has
    // already explained to the user with an alert of its own; empty otherwise
    // and again from the next start.
    const QString& explainedFailureKind() const { return m_explainedFailureKind; }

    // Forwarded to the captures (making them on first use).
    QWidget* preView();
    void setPreView(QWidget* view);
    int64_t captureDevicePosition();
    void setCaptureDevicePosition(int64_t position);  // 1 back, 2 front
    double brightLevel();
    void setBrightLevel(double level);
    double zoomScale();
    void setZoomScale(double scale);
    void focusAtPoint(QPointF point);
    void autofocus();
    bool mirror();
    void setMirror(bool mirror);
    bool muted();
    // Mutes the audio capture, silences the engine and mutes the recording in progress.
    void setMuted(bool muted);

    // What the engine is given for a stream.
    static AudioEncoderSettings createAudioEncoderSettings(const TQLiveAudioConfiguration& configuration);
    static VideoEncoderSettings createVideoEncoderSettings(const TQLiveVideoConfiguration& configuration);
    static ConnectionSettings createConnectionSettings(const TQLiveStreamInfo& info);

    // TQVideoCaptureDelegate: the media path and the forwarded events.
    void captureOutput(TQVideoCapture& capture, const VideoFramePtr& pixelBuffer) override;
    void willOutputAudioSampleBuffer(const AudioBufferPtr& sampleBuffer) override;
    void movieRecordingFailedWithError(const QString& error) override;
    void tqVideoCaptureRecordingCutShort(const RecordingCutShort& report) override;
    void tqVideoCaptureMovieWasSaved(bool saved) override;
    void tqVideoCaptureSaveProgress(int progress) override;
    void tqVideoCaptureCameraFailed(const QString& message, bool testPatternOffered) override;
    void tqVideoCaptureCameraWillChange() override;
    void tqVideoCaptureCameraDidChange() override;
    void tqVideoCaptureInitializationComplete() override;

private:
    // StreamingEngineDelegate, on an engine thread.
    void connectionStateDidChange(int32_t connection, ConnectionState state, ConnectionStatus status,
                                  const QVariantMap& info) override;
    // The same report on the GUI thread.
    void handleConnectionState(int32_t connection, int state, int status, const QVariantMap& info);
    std::optional<TQLiveStreamState> handleDisconnection(int status, const QVariantMap& info);
    TQLiveStreamState retry(bool authenticationChanged);
    void startEngineStreaming();
    // Ends the tries: the stream is stopped and the state reported. Without
    // waitForEngine the engine's stop is queued and not waited for (the
    // engine already overran a wait).
    void giveUp(TQLiveStreamState state, bool waitForEngine = true);
    void stopStream(bool waitForEngine);
    std::chrono::milliseconds engineWait() const;
    // Hands a buffer to the engine on the work queue, waiting at most the
    // engine bound: a hung engine must not hold the capture's threads (and the
    // session's end, which waits for them).
    void pushToEngine(std::function<void(LiveStreamEngine&)> push);
    // Stored and sent when it differs from the stored state and a delegate is set.
    void changeState(TQLiveStreamState state);
    // Stored and sent (when a delegate is set) whatever the stored state is.
    void reportState(TQLiveStreamState state);
    void setCaptureLiveStreamingIsActive(bool active);
    // isBroadcasting, which the video capture follows: its pictures go to the
    // stream from the start to the stop, a retry's wait included.
    void setBroadcasting(bool broadcasting);
    // The audio capture's choice of microphone goes to the video capture's camera.
    void handCameraToAudioCapture();
    void releaseCaptures();

    std::unique_ptr<TQLiveAudioConfiguration> m_audioConfiguration;
    std::unique_ptr<TQLiveVideoConfiguration> m_videoConfiguration;
    Services m_services;
    Scheduler& m_scheduler;
    // Read on the capture's threads for the forwarded events.
    std::atomic<TQLiveSessionDelegate*> m_delegate{nullptr};

    SerialQueue m_workQueue{QStringLiteral("com.vardloe.liveSession.Queue"), *m_services.engineClock};
    // Shared with the buffers handed to the work queue, which may outlive the
    // session when the engine hangs.
    std::shared_ptr<LiveStreamEngine> m_engine;
    std::unique_ptr<StreamConditioner> m_streamConditioner;

    TQLiveStreamInfo m_streamInfo;
    // Read on the work queue for every buffer; written on the GUI thread.
    // Shared for the same reason as the engine.
    std::shared_ptr<std::atomic<bool>> m_uploadingFlag = std::make_shared<std::atomic<bool>>(false);
    std::atomic<bool>& m_uploading = *m_uploadingFlag;
    // The first buffer the engine did not take within the bound is logged.
    std::atomic<bool> m_engineHangLogged{false};
    bool m_isBroadcasting = false;
    int32_t m_retryCount = 0;
    int32_t m_connectionId = -1;
    int32_t m_connectionState = 0;
    TQLiveStreamState m_liveStreamState = TQLiveStreamState::None;
    ConnectionStatistics m_connectionStatistics;
    double m_broadcastStartTime = 0;
    int64_t m_adaptiveBitrateMode = 1;
    bool m_showDebugInfo = false;
    ScheduledTimer m_updateStatsInfoTimer;
    ScheduledTimer m_retryTimer;
    QString m_explainedFailureKind;

    std::unique_ptr<TQVideoCapture> m_videoCaptureSource;
    std::unique_ptr<TQAudioCapture> m_audioCaptureSource;

    // Engine reports queued for the GUI thread check it before they run.
    LifetimeGuard m_alive;
};
