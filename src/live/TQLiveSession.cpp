/*
 * Runs a live stream's life on the GUI thread: construction fills the services' defaults and sets
 * up the engine, startLive stops any running stream and then starts the encoders and a connection,
 * and stopStream undoes both. Every engine call for a start, a stop or a buffer goes through the
 * serial work queue with a bounded wait, so a hung engine costs at most that wait: a start that
 * overruns fails the stream, and a stop that overruns stays queued. The engine and the uploading
 * flag are shared pointers, so queued tasks can outlive the session. Captured buffers reach the
 * engine only while that flag is up; it is raised after the encoders start and lowered first on
 * every stop.
 */
#include "live/TQLiveSession.h"

#include "app/Settings.h"
#include "app/TQAlert.h"
#include "capture/TQAudioCapture.h"
#include "capture/TQVideoCapture.h"
#include "live/StreamConditioners.h"
#include "live/StreamingEngineAdapter.h"
#include "platform/Log.h"
#include "platform/MainQueue.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr const char* kLog = "vardlo.live";

// Limits a 64-bit value to 0..INT32_MAX before narrowing: -5 gives 0 and 3000000000 gives
// 2147483647, so a negative or huge configuration value never wraps.
int clampToInt(int64_t value) {
    return int(std::clamp<int64_t>(value, 0, std::numeric_limits<int32_t>::max()));
}

// Moves the value into a heap object, or throws the init error with the given reason when it is
// empty; the constructor calls it for audio first, so a session missing both reports the audio
// one.
template <class T>
std::unique_ptr<T> required(std::optional<T>& value, const char* reason) {
    if (!value) throw TQLiveSessionInitError(QString::fromLatin1(reason));
    return std::make_unique<T>(std::move(*value));
}

// Fills makeEngine, engineClock, mainQueue, audioIsMuted and selectedAccountAuthType when they are
// unset; scheduler and engineWait stay as given and are resolved where they are used.
TQLiveSession::Services withDefaults(TQLiveSession::Services s) {
    if (!s.makeEngine) s.makeEngine = [] { return std::make_unique<StreamingEngineAdapter>(); };
    if (!s.engineClock) s.engineClock = &SteadyClock::shared();
    if (!s.mainQueue) s.mainQueue = [](std::function<void()> task) { MainQueue::async(std::move(task)); };
    if (!s.audioIsMuted) s.audioIsMuted = [] { return Settings::getInstance().audioIsMuted(); };
    if (!s.selectedAccountAuthType)
        s.selectedAccountAuthType = [] { return Settings::getInstance().liveStreamAccount().authType; };
    return s;
}

}  // namespace

// m_services is filled before m_workQueue is built, which the declaration order ensures; the queue
// reads *m_services.engineClock, which withDefaults has just set.
TQLiveSession::TQLiveSession(std::optional<TQLiveAudioConfiguration> audioConfiguration,
                             std::optional<TQLiveVideoConfiguration> videoConfiguration, Services services)
    : m_audioConfiguration(required(audioConfiguration, "audioConfiguration is nil ")),
      m_videoConfiguration(required(videoConfiguration, "videoConfiguration is nil ")),
      m_services(withDefaults(std::move(services))),
      m_scheduler(m_services.scheduler ? *m_services.scheduler : Scheduler::main()) {
    m_engine = m_services.makeEngine();
    // Silence follows the muted setting as it stands at creation only.
    m_engine->setSilence(m_services.audioIsMuted());
    m_engine->setDelegate(this);
    m_engine->setInterleaving(true);
}

TQLiveSession::~TQLiveSession() {
    // No report may start once the session is going; one under way is waited for.
    m_engine->setDelegate(nullptr);
    // The timers go before anything they could call into; the statistics callback captures this.
    m_updateStatsInfoTimer.reset();
    m_retryTimer.reset();
    // The captures stop first, so no buffer arrives while the engine goes.
    releaseCaptures();
    // Lowered before the engine is handed off, so a buffer task still queued finds the flag down
    // and drops its buffer.
    m_uploading = false;
    // The conditioner was built over the engine, so it goes while the engine is still alive.
    m_streamConditioner.reset();
    // The queue's last task shares the engine: should the engine's work hang
    // past the bound, the queue is let go and the engine ends with that task,
    // after the work that uses it; otherwise it ends here.
    std::shared_ptr<LiveStreamEngine> engine = std::move(m_engine);
    m_workQueue.async([engine] {});
    // When the wait succeeds, the empty task has already run, so the local pointer is the last
    // owner and the engine is destroyed as this destructor returns.
    if (!m_workQueue.finishFor(engineWait()))
        Log::warning(kLog, QStringLiteral("the streaming engine did not answer within %1 s as the live session ended; "
                                          "it is left to end on its own")
                               .arg(engineWait().count() / 1000.0));
}

// ---------------------------------------------------------------------------
// Engine settings

AudioEncoderSettings TQLiveSession::createAudioEncoderSettings(const TQLiveAudioConfiguration& configuration) {
    AudioEncoderSettings s;
    // Channels and bit rate pass through clampToInt, so negative or oversized configuration values
    // become 0 or INT32_MAX; the sample rate is taken as it is.
    s.channels = clampToInt(configuration.numberOfChannels());
    s.sampleRate = configuration.getAudioSampleRateHz();
    s.bitRate = clampToInt(configuration.getAudioBitRateBps());
    s.manufacturer = QStringLiteral("appl");
    return s;
}

VideoEncoderSettings TQLiveSession::createVideoEncoderSettings(const TQLiveVideoConfiguration& configuration) {
    VideoEncoderSettings s;
    s.pixelFormat = QStringLiteral("420v");
    s.limit = 0;
    s.codec = QStringLiteral("avc1");
    s.profile = QStringLiteral("baseline");
    const QSizeF size = configuration.videoSize();
    // Width and height are truncated toward zero: a width of 1279.9 gives 1279.
    s.width = int(size.width());
    s.height = int(size.height());
    s.frameRate = double(configuration.videoFrameRate());
    s.maxKeyFrameInterval = clampToInt(configuration.videoMaxKeyframeInterval());
    s.bitRate = clampToInt(configuration.videoBitRate());
    return s;
}

// mode and authType start at 0, so a username with an empty password sends authType 0 and neither
// credential.
ConnectionSettings TQLiveSession::createConnectionSettings(const TQLiveStreamInfo& info) {
    ConnectionSettings s;
    s.url = info.url;
    s.mode = 0;
    s.authType = 0;
    // Half a pair of credentials is no credentials at all.
    if (!info.password.isEmpty() && !info.username.isEmpty()) {
        s.username = info.username;
        s.password = info.password;
        s.authType = info.authMode;
    }
    return s;
}

// ---------------------------------------------------------------------------
// Start and stop

void TQLiveSession::startLive(const std::optional<TQLiveStreamInfo>& info) {
    if (!info) return;
    const TQLiveStreamInfo next = *info;  // may be our own streamInfo
    // A stream that is up, or waiting for its retry, is stopped completely first.
    if (m_uploading || m_isBroadcasting) stopBroadcasting();
    // A failure explained for the previous stream is forgotten, so explainedFailureKind speaks
    // only of this start.
    m_explainedFailureKind.clear();
    m_streamInfo = next;
    startEngineStreaming();
}

// Order matters: conditioner, encoders, the uploading flag with the broadcast state, the
// statistics timer, then the connection. A failure at either engine step gives up with Failed, and
// giveUp lowers the flag, so no buffer reaches a half-started engine.
void TQLiveSession::startEngineStreaming() {
    // Replaces any earlier conditioner. The factory gives null for an unknown mode, and every
    // later use checks for that. The bounds are the preset's minimum and full video bit rates.
    std::unique_ptr<StreamConditioner> conditioner =
        m_services.makeConditioner
            ? m_services.makeConditioner(m_adaptiveBitrateMode, *m_engine)
            : makeStreamConditioner(m_adaptiveBitrateMode, *m_engine, m_scheduler,
                                    BitrateBounds{double(m_videoConfiguration->videoMinBitRate()),
                                                  double(m_videoConfiguration->videoBitRate())});
    m_streamConditioner = std::move(conditioner);
    const AudioEncoderSettings audio = createAudioEncoderSettings(*m_audioConfiguration);
    const VideoEncoderSettings video = createVideoEncoderSettings(*m_videoConfiguration);
    LiveStreamEngine* engine = m_engine.get();
    // The engine's work runs on the queue (the engine outlives it, see the
    // destructor). A start that answers too late is undone by the stop that
    // giving up queues behind it.
    const std::optional<bool> started = m_workQueue.syncFor<bool>(engineWait(), [engine, audio, video] {
        engine->setAudioEncoderSettings(audio);
        engine->setVideoEncoderSettings(video);
        return engine->startVideoEncoding();
    });
    if (!started || !*started) {
        Log::warning(kLog, started ? QStringLiteral("the stream's encoders did not start")
                                   : QStringLiteral("the stream's encoders did not answer in time"));
        // bool(started) is false on a timeout, so the stop is then queued rather than waited for
        // behind the start that overran.
        giveUp(TQLiveStreamState::Failed, bool(started));
        return;
    }
    // From here on buffers reach the engine; never before its encoders run.
    m_uploading = true;
    setBroadcasting(true);
    m_updateStatsInfoTimer =
        ScheduledTimer(m_scheduler, m_scheduler.every(kStatisticsInterval, [this] { updateInfo(); }));

    const ConnectionSettings connection = createConnectionSettings(m_streamInfo);
    // A connection made after the wait gave up is nobody's: it is released at once.
    const std::optional<int32_t> created = m_workQueue.syncFor<int32_t>(
        engineWait(), [engine, connection] { return engine->createConnection(connection); },
        [engine](int32_t late) {
            if (late != -1) engine->releaseConnection(late);
        });
    // -1 covers both a timeout (through value_or) and the engine's own -1. created tells the two
    // apart for the log and for whether giveUp waits.
    const int32_t id = created.value_or(-1);
    m_connectionId = id;
    // Marked Created before the id is checked, so a failed attempt records it too.
    m_connectionState = int(ConnectionState::Created);
    if (id == -1) {
        Log::warning(kLog,
                     created ? QStringLiteral("the stream's connection was refused")
                             : QStringLiteral("the stream's connection did not answer in time"),
                     {m_streamInfo.url, m_streamInfo.password});
        giveUp(TQLiveStreamState::Failed, bool(created));
        return;
    }
    if (m_streamConditioner) m_streamConditioner->addConnectionWithId(id);
    const double now = m_scheduler.clock().now();
    // Statistics restart at this moment, with the engine's acknowledgement window for this
    // connection.
    m_connectionStatistics = ConnectionStatistics(now, m_engine->acknowledgementWindow(id));
    m_broadcastStartTime = now;
    reportState(TQLiveStreamState::Connecting);
    // The conditioner starts from the preset's full video bit rate, narrowed by clampToInt, with
    // this one connection; it is given the connection id first.
    if (m_streamConditioner) m_streamConditioner->startWithBitrate(clampToInt(m_videoConfiguration->videoBitRate()), {id});
}

void TQLiveSession::stopLive() {
    // A connection that already ended (the pause before a retry) reports no
    // end of its own: the stop is reported here.
    const bool ended = m_retryTimer.isActive() ||
                       (m_isBroadcasting && m_connectionState == int(ConnectionState::Disconnected));
    // Zeroing retryCount is what ends the tries; stopBroadcasting alone leaves them.
    m_retryCount = 0;
    stopBroadcasting();
    if (ended) changeState(TQLiveStreamState::Stopped);
}

void TQLiveSession::stopBroadcasting() { stopStream(true); }

// Lowers the uploading flag first, so buffers already queued are dropped on the queue. It then
// cancels the timers and runs or queues the engine stop. The conditioner and the toast are cleared
// whatever the engine does.
void TQLiveSession::stopStream(bool waitForEngine) {
    m_uploading = false;
    setBroadcasting(false);
    m_updateStatsInfoTimer.reset();
    m_retryTimer.reset();
    const int32_t id = m_connectionId;
    LiveStreamEngine* engine = m_engine.get();
    // Captures the raw engine pointer and the id, not this, so it can still run after stopStream
    // has given up on it.
    auto stop = [engine, id] {
        engine->stopAudioEncoding();
        engine->stopVideoEncoding();
        // -1 means no connection was made, so only the encoders stop.
        if (id != -1) engine->releaseConnection(id);
    };
    // Not waited for behind work that already overran its wait; either way the
    // stop stays queued and the engine ends stopped once it answers.
    if (!waitForEngine)
        m_workQueue.async(std::move(stop));
    else if (!m_workQueue.syncFor(engineWait(), std::move(stop)))
        Log::warning(kLog, "the stream's encoders did not stop in time; they stop once they answer");
    if (m_streamConditioner) {
        if (id != -1) m_streamConditioner->removeConnectionWithId(id);
        m_streamConditioner->stop();
    }
    TQAlert::removeToast();
}

// Clears the retry count before stopping, so the stop is final. The state is reported even when it
// equals the stored one.
void TQLiveSession::giveUp(TQLiveStreamState state, bool waitForEngine) {
    m_retryCount = 0;
    stopStream(waitForEngine);
    reportState(state);
}

std::chrono::milliseconds TQLiveSession::engineWait() const {
    // A positive service value overrides kEngineWait, while 0 or a negative one falls back to it.
    // Seconds round to the nearest millisecond: 2.0004 gives 2000 ms.
    const double seconds = m_services.engineWait > 0 ? m_services.engineWait : kEngineWait;
    return std::chrono::milliseconds(std::llround(seconds * 1000));
}

// ---------------------------------------------------------------------------
// Media path

void TQLiveSession::captureOutput(TQVideoCapture& capture, const VideoFramePtr& pixelBuffer) {
    (void)capture;
    // The frame pointer is captured by value, so the frame stays alive inside the queued task.
    pushToEngine([pixelBuffer](LiveStreamEngine& engine) { engine.pushVideo(pixelBuffer); });
}

void TQLiveSession::willOutputAudioSampleBuffer(const AudioBufferPtr& sampleBuffer) {
    pushToEngine([sampleBuffer](LiveStreamEngine& engine) { engine.pushAudio(sampleBuffer); });
}

void TQLiveSession::pushToEngine(std::function<void(LiveStreamEngine&)> push) {
    const bool taken = m_workQueue.syncFor(
        engineWait(), [engine = m_engine, uploading = m_uploadingFlag, push = std::move(push)] {
            if (uploading->load()) push(*engine);
        });
    // exchange sets the flag and returns its old value, so the first timeout logs and later ones
    // find the flag already set.
    if (!taken && !m_engineHangLogged.exchange(true))
        Log::warning(kLog, QStringLiteral("the streaming engine did not take a buffer within %1 s; "
                                          "the capture goes on without waiting for it")
                               .arg(engineWait().count() / 1000.0));
}

// ---------------------------------------------------------------------------
// Forwarded capture events

void TQLiveSession::movieRecordingFailedWithError(const QString& error) {
    // The delegate is loaded once into a local, so a clear on the GUI thread between the check and
    // the call cannot turn the call into one on null.
    if (TQLiveSessionDelegate* d = m_delegate) d->movieRecordingFailedWithError(error);
}

void TQLiveSession::tqVideoCaptureRecordingCutShort(const RecordingCutShort& report) {
    if (TQLiveSessionDelegate* d = m_delegate) d->tqVideoCaptureRecordingCutShort(report);
}

void TQLiveSession::tqVideoCaptureMovieWasSaved(bool saved) {
    if (TQLiveSessionDelegate* d = m_delegate) d->tqVideoCaptureMovieWasSaved(saved);
}

void TQLiveSession::tqVideoCaptureSaveProgress(int progress) {
    if (TQLiveSessionDelegate* d = m_delegate) d->tqVideoCaptureSaveProgress(progress);
}

void TQLiveSession::tqVideoCaptureCameraFailed(const QString& message, bool testPatternOffered) {
    if (TQLiveSessionDelegate* d = m_delegate) d->tqVideoCaptureCameraFailed(message, testPatternOffered);
}

// Forwarded unchanged. With no delegate set, the event is dropped.
void TQLiveSession::tqVideoCaptureInitializationComplete() {
    if (TQLiveSessionDelegate* d = m_delegate) d->tqVideoCaptureInitializationComplete();
}
