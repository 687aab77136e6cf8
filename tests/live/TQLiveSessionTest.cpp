// The live session's object: creation, the settings given to the engine, the
// start and stop sequences and the media gate, over a fake engine.
#include "LiveSessionFixture.h"

#include "SessionSound.h"
#include "platform/frames/AudioBuffer.h"

namespace {

using LiveSession = LiveSessionFixture;

using session_sound::sound;

}  // namespace

// Each row leaves out one or both configurations. A missing audio configuration is reported first,
// so the row with both missing gets the audio reason. Each reason string ends with a space and is
// compared exactly.
TEST_F(LiveSession, MissingConfigurationsRaiseTheInitError) {
    struct Case {
        bool audio, video;
        const char* reason;
    };
    for (const Case& c : {Case{false, true, "audioConfiguration is nil "}, Case{false, false, "audioConfiguration is nil "},
                          Case{true, false, "videoConfiguration is nil "}}) {
        std::optional<TQLiveAudioConfiguration> audio;
        if (c.audio) audio = TQLiveAudioConfiguration::defaultConfiguration();
        std::optional<TQLiveVideoConfiguration> videoConfiguration;
        if (c.video) videoConfiguration = video();
        // Cleared before each construction, so the check after the catch sees only an engine made
        // for this row.
        engine = nullptr;
        try {
            TQLiveSession s(audio, videoConfiguration, services());
            // Reached only when construction does not throw. The case then fails, but the loop
            // still goes on to the remaining rows.
            ADD_FAILURE() << "no error for " << c.reason;
        } catch (const TQLiveSessionInitError& e) {
            EXPECT_EQ(e.name(), "TQLiveSession init error");
            EXPECT_EQ(e.reason(), c.reason);
        }
        // Runs whether or not the constructor threw, so a refused session must leave engine unset
        // in every row.
        EXPECT_EQ(engine, nullptr) << "nothing is made for a refused session";
    }
}

// The mute is stored before make, so setSilence 1 in the engine's first calls shows it was read at
// creation. No encoding, connection or conditioner call appears.
TEST_F(LiveSession, EngineIsSetUpOnceWithTheStoredMuteAndNothingStarted) {
    audioIsMuted = true;
    TQLiveSession& s = make();
    EXPECT_EQ(engine->calls(), (QStringList{"setSilence 1", "setInterleaving 1"}));
    // These are a new session's defaults: adaptive bitrate mode 1, connection id -1 and state
    // None.
    EXPECT_EQ(s.adaptiveBitrateMode(), 1);
    EXPECT_EQ(s.connectionId(), -1);
    EXPECT_EQ(s.liveStreamState(), TQLiveStreamState::None);
    EXPECT_FALSE(s.uploading());
    EXPECT_FALSE(s.isBroadcasting());

    // setMuted reaches both the engine's silence and the audio capture source, in both directions.
    s.setMuted(false);
    EXPECT_FALSE(engine->silence());
    EXPECT_FALSE(s.muted());
    s.setMuted(true);
    EXPECT_TRUE(engine->silence());
    EXPECT_TRUE(s.audioCaptureSource().muted());
}

// What the engine is given at a start, for each audio and video preset.
TEST_F(LiveSession, EncoderSettingsFollowThePresets) {
    // There is one row per audio quality. Quality 7 is outside 0 to 3 and gets the same values as
    // quality 1, 44100 Hz at 96000.
    struct Audio {
        int64_t quality;
        double rate;
        int bitRate;
    };
    for (const Audio& a : {Audio{0, 16000, 64000}, Audio{1, 44100, 96000}, Audio{2, 44100, 128000},
                           Audio{3, 48000, 128000}, Audio{7, 44100, 96000}}) {
        // The first argument to make is the video quality and the second the audio quality. Video
        // quality 9 is the 1280x720, 30 fps, 2500000 row of the table below.
        make(9, a.quality).startLive(info());
        const AudioEncoderSettings s = engine->audioSettings();
        EXPECT_EQ(s.channels, 2) << a.quality;
        EXPECT_EQ(s.sampleRate, a.rate) << a.quality;
        EXPECT_EQ(s.bitRate, a.bitRate) << a.quality;
        // Channel count and manufacturer code are the same for every audio row.
        EXPECT_EQ(s.manufacturer, "appl");
    }
    // Sample rates the encoder does not take fall back; its bit rates pass.
    TQLiveAudioConfiguration odd = TQLiveAudioConfiguration::defaultConfigurationForQuality(3);
    odd.setAudioSampleRate(22050);
    odd.setAudioBitrate(32000);
    // createAudioEncoderSettings is static, so a configuration can be checked with no session and
    // no engine.
    EXPECT_EQ(TQLiveSession::createAudioEncoderSettings(odd).sampleRate, 44100.0);
    EXPECT_EQ(TQLiveSession::createAudioEncoderSettings(odd).bitRate, 32000);

    // Landscape: the long side is the width; a key frame every two seconds.
    struct Video {
        int width, height;
        double fps;
        int bitRate;
    };
    // The table is indexed by video quality 0 to 16. For example, quality 9 is 1280x720 at 30 fps
    // and 2500000 bps, with a key frame interval of 60. Qualities 5 and 12 give identical
    // settings.
    const Video presets[] = {
        {640, 360, 15, 500000},    {640, 360, 24, 600000},    {640, 360, 30, 600000},     {960, 540, 15, 800000},
        {960, 540, 24, 800000},    {960, 540, 30, 800000},    {1280, 720, 15, 1000000},   {1280, 720, 24, 1200000},
        {1280, 720, 30, 1200000},  {1280, 720, 30, 2500000},  {1920, 1080, 30, 3500000},  {854, 480, 30, 600000},
        {960, 540, 30, 800000},    {2560, 1440, 30, 6000000}, {3840, 2160, 30, 13000000}, {1280, 720, 60, 4500000},
        {1920, 1080, 60, 6000000},
    };
    // Each quality gets its own make and startLive, and the settings are read from the engine
    // after that start.
    for (int64_t quality = 0; quality <= 16; ++quality) {
        const Video& v = presets[quality];
        make(quality).startLive(info());
        const VideoEncoderSettings s = engine->videoSettings();
        EXPECT_EQ(s.width, v.width) << quality;
        EXPECT_EQ(s.height, v.height) << quality;
        EXPECT_EQ(s.frameRate, v.fps) << quality;
        // The product is truncated to int: 15 fps gives 30, 24 gives 48 and 60 gives 120.
        EXPECT_EQ(s.maxKeyFrameInterval, int(2 * v.fps)) << quality;
        EXPECT_EQ(s.bitRate, v.bitRate) << quality;
        EXPECT_EQ(s.pixelFormat, "420v");
        EXPECT_EQ(s.codec, "avc1");
        EXPECT_EQ(s.profile, "baseline");
        // Pixel format, codec, profile and limit are the same in every preset.
        EXPECT_EQ(s.limit, 0);
    }
    // Portrait: the short side is the width. A size with fractions is truncated.
    EXPECT_EQ(TQLiveSession::createVideoEncoderSettings(video(5, 1)).width, 540);
    TQLiveVideoConfiguration fractional = video();
    // 1279.9 and 719.5 become 1279 and 719. Rounding would give 1280 and 720, so these values tell
    // truncation from rounding.
    fractional.setVideoSize(QSizeF(1279.9, 719.5));
    EXPECT_EQ(TQLiveSession::createVideoEncoderSettings(fractional).width, 1279);
    EXPECT_EQ(TQLiveSession::createVideoEncoderSettings(fractional).height, 719);
}

// What reaches the engine from an account: credentials only as a pair.
TEST_F(LiveSession, AccountsConnectWithCredentialsOnlyAsAPair) {
    // Each row holds the account's user, password and authType, and then the authType and
    // credentials the engine must get. If either the user or the password is empty, auth type 0
    // and empty strings are sent whatever the account's type. With both present, the type passes
    // through: 3 stays 3 and 1 stays 1.
    struct Case {
        const char* user;
        const char* password;
        int32_t type;
        int authType;
        bool credentials;
    };
    for (const Case& c : {Case{"me", "secret", 3, 3, true}, Case{"me", "", 3, 0, false}, Case{"", "secret", 1, 0, false},
                          Case{"", "", 4, 0, false}, Case{"me", "secret", 1, 1, true}}) {
        LiveStreamAccount account("Mine");
        // The link ends in a slash, and the key is appended directly to form the url.
        account.setStreamLink("rtmp://example.org/app/");
        account.key = "key";
        account.username = c.user;
        account.password = c.password;
        account.authType = c.type;
        make().startLive(TQLiveStreamInfo::fromAccount(account));
        const ConnectionSettings s = engine->connectionSettings();
        EXPECT_EQ(s.url, "rtmp://example.org/app/key");
        // The connection mode is 0 in every row.
        EXPECT_EQ(s.mode, 0);
        EXPECT_EQ(s.authType, c.authType) << c.user << '/' << c.password;
        EXPECT_EQ(s.username, c.credentials ? QString(c.user) : QString());
        EXPECT_EQ(s.password, c.credentials ? QString(c.password) : QString());
    }
}

// The user:pw part of the link is removed from the url while the port 1936 stays. The credentials
// move into the info's own fields, and authType becomes authMode.
TEST_F(LiveSession, InfoFromAnAccountDropsCredentialsFromTheUrl) {
    LiveStreamAccount account("Mine");
    account.setStreamLink("rtmp://user:pw@example.org:1936/app/");
    account.key = "key";
    account.username = "user";
    account.password = "pw";
    account.authType = 3;
    const TQLiveStreamInfo i = TQLiveStreamInfo::fromAccount(account);
    EXPECT_EQ(i.url, "rtmp://example.org:1936/app/key");
    EXPECT_EQ(i.username, "user");
    EXPECT_EQ(i.password, "pw");
    EXPECT_EQ(i.authMode, 3);
}

TEST_F(LiveSession, StartGivesTheEngineTheStreamAndReportsConnecting) {
    // Video quality 9 and audio quality 3 give the 1280 width and the 48000 Hz rate checked below.
    TQLiveSession& s = make(9, 3);
    // The mode set after creation is the one the conditioner receives, as conditionerModes
    // records.
    s.setAdaptiveBitrateMode(2);
    // The calls made at creation are cleared so that only the start's calls are compared.
    engine->clearCalls();
    // The clock is moved before the start, so both start times must come from the clock at the
    // start.
    clock.advance(5);
    s.startLive(info());
    // A start runs in this order: both encoder settings, video encoding, the connection, and then
    // the conditioner gets connection 0 and starts at quality 9's 2500000.
    EXPECT_EQ(engine->calls(), (QStringList{"setAudioEncoderSettings", "setVideoEncoderSettings", "startVideoEncoding",
                                            "createConnection", "conditioner add 0", "conditioner start 2500000 0"}));
    EXPECT_EQ(conditionerModes, (std::vector<int64_t>{2}));
    EXPECT_EQ(engine->videoSettings().width, 1280);
    EXPECT_EQ(engine->audioSettings().sampleRate, 48000.0);
    EXPECT_EQ(engine->connectionSettings().url, "rtmp://127.0.0.1:1935/live/key");
    EXPECT_TRUE(s.uploading());
    EXPECT_TRUE(s.isBroadcasting());
    EXPECT_EQ(s.connectionId(), 0);
    EXPECT_EQ(s.broadcastStartTime(), clock.now());
    EXPECT_EQ(s.connectionStatistics().startTime, clock.now());
    // The start itself reports only state 1 to the delegate.
    EXPECT_EQ(delegate.states, (std::vector<int>{1}));
    EXPECT_EQ(scheduler.pendingCount(), 1u);  // the statistics timer
    // The stop cancels the pending statistics timer before the case ends.
    s.stopLive();
}

TEST_F(LiveSession, WithoutAConditionerTheStreamKeepsItsBitRate) {
    TQLiveSession& s = make();
    // With mode 0 the mode is still recorded, but neither start nor stop sends a conditioner or
    // updateBitrate call.
    s.setAdaptiveBitrateMode(0);
    s.startLive(info());
    s.stopLive();
    for (const QString& call : engine->calls()) {
        EXPECT_FALSE(call.startsWith("conditioner")) << call.toStdString();
        EXPECT_FALSE(call.startsWith("updateBitrate")) << call.toStdString();
    }
    EXPECT_EQ(conditionerModes, (std::vector<int64_t>{0}));
}

TEST_F(LiveSession, StopRunsItsStepsInOrderAndRemovesTheToast) {
    TQLiveSession& s = make();
    // startStreaming gives the id of the connection the session is using.
    const int32_t id = startStreaming();
    engine->clearCalls();
    alerts.clear();
    s.stopLive();
    // A stop runs in this order: both encoders, then the connection release, then the conditioner
    // drops that id and stops. Afterwards the id can still be read.
    EXPECT_EQ(engine->calls(), (QStringList{"stopAudioEncoding", "stopVideoEncoding", QString("releaseConnection %1").arg(id),
                                            QString("conditioner remove %1").arg(id), "conditioner stop"}));
    // The alerts must get exactly one call, the toast removal.
    EXPECT_EQ(alerts.calls(), (std::vector<RecordingAlertPresenter::Call>{RecordingAlertPresenter::Call::RemoveToast}));
    EXPECT_EQ(scheduler.pendingCount(), 0u);
    EXPECT_FALSE(s.uploading());
    EXPECT_FALSE(s.isBroadcasting());
    EXPECT_EQ(s.connectionId(), id);
    // The released connection's end is the stopped state.
    engine->report(id, 4, 0);
    // States 1 and 2 were reported before the stop. State 3 comes only once the engine reports
    // that the released connection has ended.
    EXPECT_EQ(delegate.states, (std::vector<int>{1, 2, 3}));
}

TEST_F(LiveSession, SecondStartStopsFullyAndStartsWithFreshStatistics) {
    TQLiveSession& s = make();
    const int32_t first = startStreaming();
    // These are byte counts for the first connection. Two scheduler seconds then fire the
    // statistics timer once, giving one delegate report and a nonzero bps.
    engine->setBytes(first, 400000, 300000);
    scheduler.advance(2);
    ASSERT_EQ(delegate.statistics.size(), 1u);
    EXPECT_GT(s.connectionStatistics().bps, 0);
    engine->clearCalls();
    alerts.clear();

    // A startLive while uploading first runs the whole stop sequence for the first connection.
    s.startLive(info("rtmp://127.0.0.1:1935/live/other"));
    const int32_t second = s.connectionId();
    EXPECT_NE(second, first);
    // The first five calls are that stop sequence for the first id, and the next three begin the
    // new start.
    EXPECT_EQ(engine->calls().mid(0, 5),
              (QStringList{"stopAudioEncoding", "stopVideoEncoding", QString("releaseConnection %1").arg(first),
                           QString("conditioner remove %1").arg(first), "conditioner stop"}));
    EXPECT_EQ(engine->calls().mid(5, 3), (QStringList{"setAudioEncoderSettings", "setVideoEncoderSettings", "startVideoEncoding"}));
    EXPECT_EQ(alerts.calls().front(), RecordingAlertPresenter::Call::RemoveToast);
    // The statistics start again from zero, so the first stream's bytes do not count toward the
    // new bps.
    EXPECT_EQ(s.connectionStatistics().bps, 0);
    EXPECT_EQ(s.connectionStatistics().prevBytesDelivered, 0u);
    EXPECT_EQ(engine->connectionSettings().url, "rtmp://127.0.0.1:1935/live/other");
    // One statistics timer is pending, not one for each start.
    EXPECT_EQ(scheduler.pendingCount(), 1u);

    // The first connection's late end does not touch the new stream.
    engine->report(first, 4, 0);
    EXPECT_TRUE(s.uploading());
    EXPECT_EQ(delegate.states.back(), 1);
    s.stopLive();
}

// A refused start or connection is reported, not left running silently.
TEST_F(LiveSession, RefusalsReportFailureAndStop) {
    // There are two rows: the engine refuses the start itself, or it accepts the start but refuses
    // the connection. Mode 0 keeps conditioner calls out of the list.
    for (bool refuseStart : {true, false}) {
        TQLiveSession& s = make();
        s.setAdaptiveBitrateMode(0);
        engine->startResult = !refuseStart;
        engine->refuseConnections = !refuseStart;
        engine->clearCalls();
        delegate.states.clear();
        s.startLive(info());
        // Only state 6, which is Failed, is reported, with no connecting state before it.
        EXPECT_EQ(delegate.states, (std::vector<int>{6})) << refuseStart;
        EXPECT_EQ(s.liveStreamState(), TQLiveStreamState::Failed);
        EXPECT_FALSE(s.uploading());
        EXPECT_FALSE(s.isBroadcasting());
        EXPECT_EQ(scheduler.pendingCount(), 0u);
        const QStringList calls = engine->calls();
        // In both rows the last two calls stop the encoders, no connection is released, and the id
        // stays -1.
        EXPECT_EQ(calls.mid(calls.size() - 2), (QStringList{"stopAudioEncoding", "stopVideoEncoding"}));
        EXPECT_FALSE(calls.join(',').contains("releaseConnection"));
        EXPECT_EQ(s.connectionId(), -1);
    }
}

TEST_F(LiveSession, MissingInfoIsIgnored) {
    TQLiveSession& s = make();
    engine->clearCalls();
    // With no info the start does nothing: no engine call and no state.
    s.startLive(std::nullopt);
    EXPECT_TRUE(engine->calls().isEmpty());
    EXPECT_TRUE(delegate.states.empty());
}

TEST_F(LiveSession, BuffersReachTheEngineOnlyWhileUploading) {
    TQLiveSession& s = make();
    // Before any start the buffer is dropped.
    s.willOutputAudioSampleBuffer(sound());
    EXPECT_EQ(engine->audioPushes(), 0);
    startStreaming();
    s.willOutputAudioSampleBuffer(sound());
    s.willOutputAudioSampleBuffer(sound());
    EXPECT_EQ(engine->audioPushes(), 2);
    // A lost connection stops the buffers until the retry's new connection.
    engine->report(s.connectionId(), 4, 3);
    s.willOutputAudioSampleBuffer(sound());
    EXPECT_EQ(engine->audioPushes(), 2);
    s.stopLive();
    s.willOutputAudioSampleBuffer(sound());
    EXPECT_EQ(engine->audioPushes(), 2);
    // pushesOutsideEncoding counts buffers that reached the engine while its encoding was off, and
    // no case may leave one.
    EXPECT_EQ(engine->pushesOutsideEncoding(), 0);
}

TEST_F(LiveSession, CaptureEventsAreForwarded) {
    TQLiveSession& s = make();
    // Each capture callback becomes one delegate event, in call order and with its argument. The
    // progress value 101 passes as given.
    s.movieRecordingFailedWithError("disk full");
    s.tqVideoCaptureMovieWasSaved(true);
    s.tqVideoCaptureSaveProgress(101);
    s.tqVideoCaptureInitializationComplete();
    EXPECT_EQ(delegate.events, (QStringList{"failed disk full", "saved 1", "progress 101", "initialized"}));
    // Once the delegate is null, the callbacks are dropped.
    s.setDelegate(nullptr);
    s.tqVideoCaptureSaveProgress(5);  // dropped, no crash
    EXPECT_EQ(delegate.events.size(), 4);
}
