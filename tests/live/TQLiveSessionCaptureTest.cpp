// The session over the real capture chain (test pattern, board): the captures
// it makes and forwards to, the capture's live flag, and a stream of the
// chain's composite to nginx-rtmp read back from the server's recording.
#include "FakeLiveStreamEngine.h"
#include "RecordingLiveSessionDelegate.h"
#include "app/TQAlert.h"
#include "capture/VideoCaptureTestSupport.h"
#include "live/TQLiveSession.h"
#include "platform/camera/TestPatternCode.h"
#include "support/AtomicManualClock.h"
#include "support/EventLoopWait.h"
#include "support/MovieReader.h"
#include "support/NginxRtmpServer.h"
#include "support/RecordingAlertPresenter.h"

#include <QCoreApplication>
#include <QImage>
#include <QWidget>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

using namespace capture_test;

namespace {

struct World : CaptureWorld {
    RecordingAlertPresenter alerts;
    // The session's bound on the engine never passes here: no engine hangs,
    // and a busy machine must not make the session give up on one.
    AtomicManualClock engineClock;
    World() { TQAlert::setPresenter(&alerts); }
    ~World() { TQAlert::setPresenter(nullptr); }

    TQLiveSession::Services services() {
        TQLiveSession::Services s;
        s.makeVideoCapture = [this](TQLiveVideoConfiguration& c) {
            return std::make_unique<TQVideoCapture>(c, captureServices());
        };
        s.audioIsMuted = [] { return false; };
        s.selectedAccountAuthType = [] { return 0; };
        s.engineClock = &engineClock;
        return s;
    }
};

using event_loop::runUntil;

bool contains(const std::vector<int>& states, int state) {
    return std::find(states.begin(), states.end(), state) != states.end();
}

std::optional<int64_t> frameIndex(const QImage& image) {
    if (image.isNull()) return std::nullopt;
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    return TestPatternCode::read(grey.constBits(), int(grey.bytesPerLine()), grey.width(), grey.height());
}

}  // namespace

TEST(LiveSessionCapture, CapturesAreMadeOnceAndTakeTheForwardedSettings) {
    World world;
    TQLiveSession::Services s = world.services();
    FakeLiveStreamEngine* engine = nullptr;
    s.makeEngine = [&] {
        auto e = std::make_unique<FakeLiveStreamEngine>();
        engine = e.get();
        return e;
    };
    s.scheduler = &world.scheduler;
    s.mainQueue = [](std::function<void()> task) { task(); };
    TQLiveSession session(TQLiveAudioConfiguration::defaultConfigurationForQuality(1), world.configuration, s);

    TQVideoCapture& capture = session.videoCaptureSource();
    EXPECT_EQ(&capture, &session.videoCaptureSource());
    EXPECT_EQ(capture.delegate(), static_cast<TQVideoCaptureDelegate*>(&session));
    EXPECT_EQ(&capture.configuration(), &session.videoConfiguration());
    EXPECT_EQ(&session.audioCaptureSource(), &session.audioCaptureSource());
    EXPECT_EQ(&session.audioCaptureSource().configuration(), &session.audioConfiguration());
    EXPECT_EQ(session.audioCaptureSource().configuration().audioSampleRate(), 44100);
    // A quality change made through the audio capture reaches the next stream.
    session.audioCaptureSource().configuration().setAudioQuality(3);

    QWidget host;
    session.setPreView(&host);
    EXPECT_EQ(session.preView(), &host);
    session.setMirror(true);
    EXPECT_TRUE(capture.mirror());
    session.setBrightLevel(0.25);
    EXPECT_EQ(capture.brightLevel(), 0.25);
    EXPECT_EQ(session.brightLevel(), 0.25);

    // The capture's live flag is up only from a publishing report to the next report.
    session.startLive(TQLiveStreamInfo{"rtmp://127.0.0.1/live/key", {}, {}, 0});
    EXPECT_EQ(engine->audioSettings().sampleRate, 48000.0);
    EXPECT_EQ(engine->audioSettings().bitRate, 128000);
    const int32_t id = session.connectionId();
    for (int state : {0, 1, 2}) {
        engine->report(id, state);
        EXPECT_FALSE(capture.liveStreamingIsActive()) << state;
    }
    engine->report(id, 3);
    EXPECT_TRUE(capture.liveStreamingIsActive());
    engine->report(id, 4, 3);
    EXPECT_FALSE(capture.liveStreamingIsActive());
    session.stopLive();
}

// The microphone the audio capture prefers (the last one listed of a kind it
// takes) is the one the camera records and streams from, also after a
// switch to the other camera.
TEST(LiveSessionCapture, PreferredMicrophoneReachesTheCameraAndFollowsASwitch) {
    World world;
    TQLiveSession::Services s = world.services();
    s.makeEngine = [] { return std::make_unique<FakeLiveStreamEngine>(); };
    s.scheduler = &world.scheduler;
    s.mainQueue = [](std::function<void()> task) { task(); };
    const auto microphone = [](const char* device, AudioPortType type) {
        return AudioInput{QStringLiteral("pulse"), QString::fromLatin1(device), QString::fromLatin1(device), type};
    };
    s.audioInputs = [&] {
        return std::vector<AudioInput>{microphone("builtin", AudioPortType::BuiltInMicrophone),
                                       microphone("usb-mic", AudioPortType::UsbAudio),
                                       microphone("monitor", AudioPortType::Other)};
    };
    TQLiveSession session(TQLiveAudioConfiguration::defaultConfigurationForQuality(1), world.configuration, s);
    TQVideoCapture& capture = session.videoCaptureSource();
    // The first camera opens on the camera's queue and is taken on this thread.
    capture.videoCamera().waitForCameraQueue();
    QCoreApplication::processEvents();
    ASSERT_FALSE(capture.videoCamera().isOpening());
    session.setMuted(false);  // makes the audio capture, as the main screen does

    // As at launch: the camera (with its sound) runs before the audio capture starts.
    capture.setRunning(true);
    session.audioCaptureSource().setRunning(true);
    session.audioCaptureSource().waitUntilIdle();
    EXPECT_EQ(capture.videoCamera().inputCamera().audioInput(), "pulse:usb-mic");

    session.setCaptureDevicePosition(2);
    // The switch runs on the camera's queue and completes on this thread.
    capture.videoCamera().waitForCameraQueue();
    QCoreApplication::processEvents();
    ASSERT_EQ(capture.captureDevicePosition(), 2);
    EXPECT_EQ(capture.videoCamera().inputCamera().audioInput(), "pulse:usb-mic") << "the new camera";
    capture.setRunning(false);
}

// The whole chain: test pattern → board → session → engine → nginx. The
// recording carries the board where the board is drawn, the camera's tone,
// and only pictures from between the start and the stop.
TEST(LiveSessionCapture, StreamOfTheCompositeReachesTheServer) {
    NginxRtmpServer nginx;
    QString error;
    ASSERT_TRUE(nginx.start(&error)) << error.toStdString();
    World world;
    world.settings.setLiveStreamEnabled(true);
    TQLiveVideoConfiguration configuration = world.configuration;
    configuration.setVideoSize(QSizeF(640, 360));
    configuration.setVideoBitRate(2000000);
    RecordingLiveSessionDelegate delegate;
    {
        TQLiveSession session(TQLiveAudioConfiguration::defaultConfigurationForQuality(3), configuration,
                              world.services());
        session.setDelegate(&delegate);
        TQVideoCapture& capture = session.videoCaptureSource();
        capture.setRunning(true);
        while (capture.videoCamera().processedFrameCount() < 10) capture.videoCamera().waitForProcessing();
        ASSERT_NE(capture.scoreboard(), nullptr);
        world.settle(*capture.scoreboard());
        const QImage board = capture.scoreboard()->dynamicElement()->lastRendering();
        ASSERT_FALSE(board.isNull());
        const QSize canvas = capture.canvasSize();

        const std::optional<int64_t> beforeStart = frameIndex(capture.currentImage());
        ASSERT_TRUE(beforeStart.has_value());

        LiveStreamAccount account("Local");
        account.setStreamLink(nginx.rtmpUrl("live", ""));
        account.key = "board";
        session.startLive(TQLiveStreamInfo::fromAccount(account));
        ASSERT_TRUE(runUntil([&] { return contains(delegate.states, 2); })) << nginx.errorLog().toStdString();
        const auto streaming = std::chrono::steady_clock::now();
        runUntil([&] { return std::chrono::steady_clock::now() - streaming > std::chrono::seconds(3); });
        session.stopLive();
        const std::optional<int64_t> afterStop = frameIndex(capture.currentImage());
        ASSERT_TRUE(afterStop.has_value());
        ASSERT_TRUE(runUntil([&] { return contains(delegate.states, 3); }));
        EXPECT_EQ(delegate.states, (std::vector<int>{1, 2, 3}));
        // Frames keep coming after the stop; none may reach the server.
        const int64_t processed = capture.videoCamera().processedFrameCount();
        while (capture.videoCamera().processedFrameCount() < processed + 10) capture.videoCamera().waitForProcessing();
        capture.setRunning(false);

        nginx.stop();
        const QString path = nginx.recordingPath("board");
        const MovieReader::Movie movie = MovieReader::read(path);
        ASSERT_TRUE(movie.error.isEmpty()) << movie.error.toStdString();
        ASSERT_GT(movie.pictures.size(), 30u);
        int readable = 0;
        for (const MovieReader::Picture& p : movie.pictures) {
            if (!p.index) continue;
            ++readable;
            EXPECT_GE(*p.index, *beforeStart);
            EXPECT_LE(*p.index, *afterStop);
        }
        EXPECT_GT(readable, int(movie.pictures.size()) / 2);
        EXPECT_TRUE(movie.hasAudio);
        EXPECT_GT(movie.peak(movie.audioStart, movie.audioStart + movie.audioSeconds()), 0.05) << "the tone";

        // One picture from the middle (not a white flash), against the board's own rendering.
        size_t middle = movie.pictures.size() / 2;
        while (middle + 1 < movie.pictures.size() && movie.pictures[middle].flash) ++middle;
        const QImage picture = MovieReader::decodePicture(path, int(middle));
        ASSERT_EQ(picture.size(), QSize(640, 360));
        ASSERT_FALSE(canvas.isEmpty());
        const QImage overlay = board.convertToFormat(QImage::Format_ARGB32);
        int samples = 0, matches = 0;
        for (int y = 4; y < overlay.height() - 4; y += 4) {
            for (int x = 4; x < overlay.width() - 4; x += 4) {
                const QRgb c = overlay.pixel(x, y);
                if (qAlpha(c) < 255) continue;
                // Flat spots only: edges and text blur in any encoder.
                bool flat = true;
                for (int dy = -4; dy <= 4 && flat; dy += 2)
                    for (int dx = -4; dx <= 4 && flat; dx += 2) flat = overlay.pixel(x + dx, y + dy) == c;
                if (!flat) continue;
                ++samples;
                const QRgb r = picture.pixel(x * picture.width() / overlay.width(), y * picture.height() / overlay.height());
                if (std::abs(qRed(r) - qRed(c)) < 40 && std::abs(qGreen(r) - qGreen(c)) < 40 &&
                    std::abs(qBlue(r) - qBlue(c)) < 40)
                    ++matches;
            }
        }
        ASSERT_GT(samples, 20) << "the board has flat colour areas";
        EXPECT_GT(matches, samples * 9 / 10) << matches << " of " << samples << "; overlay "
                                             << overlay.width() << "x" << overlay.height();
    }
}

// Every style, one after another, while the composite streams: each board is
// rebuilt in the running chain and the stream neither drops nor reconnects; the
// server's recording runs on without a hole.
TEST(LiveSessionCapture, CyclingEveryStyleKeepsTheStreamUp) {
    NginxRtmpServer nginx;
    QString error;
    ASSERT_TRUE(nginx.start(&error)) << error.toStdString();
    World world;
    world.settings.setLiveStreamEnabled(true);
    // At the top: the test pattern's frame number is written near the bottom-left corner.
    world.storage.setScoreboardLocation(ScoreboardLocation::TopCenter);
    TQLiveVideoConfiguration configuration = world.configuration;
    configuration.setVideoSize(QSizeF(640, 360));
    configuration.setVideoBitRate(2000000);
    RecordingLiveSessionDelegate delegate;
    {
        TQLiveSession session(TQLiveAudioConfiguration::defaultConfigurationForQuality(3), configuration,
                              world.services());
        session.setDelegate(&delegate);
        TQVideoCapture& capture = session.videoCaptureSource();
        capture.setRunning(true);
        while (capture.videoCamera().processedFrameCount() < 10) capture.videoCamera().waitForProcessing();

        LiveStreamAccount account("Local");
        account.setStreamLink(nginx.rtmpUrl("live", ""));
        account.key = "styles";
        session.startLive(TQLiveStreamInfo::fromAccount(account));
        ASSERT_TRUE(runUntil([&] { return contains(delegate.states, 2); })) << nginx.errorLog().toStdString();

        int styles = 0;
        for (int n = 0; n < static_cast<int>(SBStyle::Count); ++n) {
            world.storage.setStyle(static_cast<SBStyle>(n));
            capture.scoreboardStyleChanged();
            ASSERT_NE(capture.scoreboard(), nullptr) << "style " << n;
            // A few pictures with this board before the next.
            const int64_t processed = capture.videoCamera().processedFrameCount();
            while (capture.videoCamera().processedFrameCount() < processed + 6) {
                capture.videoCamera().waitForProcessing();
                QCoreApplication::processEvents();
            }
            ++styles;
        }
        EXPECT_EQ(styles, 15);
        session.stopLive();
        ASSERT_TRUE(runUntil([&] { return contains(delegate.states, 3); }));
        EXPECT_EQ(delegate.states, (std::vector<int>{1, 2, 3})) << "no drop, no retry";
        capture.setRunning(false);
    }
    nginx.stop();
    const MovieReader::Movie movie = MovieReader::read(nginx.recordingPath("styles"), true);
    ASSERT_TRUE(movie.error.isEmpty()) << movie.error.toStdString();
    ASSERT_GT(movie.pictures.size(), 15u * 4);
    // The camera's own numbering runs on: no stretch of the stream went missing.
    int64_t largestJump = 0;
    std::optional<int64_t> previous;
    for (const MovieReader::Picture& p : movie.pictures) {
        if (!p.index) continue;
        if (previous) largestJump = std::max(largestJump, *p.index - *previous);
        previous = p.index;
    }
    // Lenient: a loaded machine may drop a few camera pictures, never a stretch of the stream.
    EXPECT_LT(largestJump, 45) << "a second and a half of pictures missing";
    for (size_t n = 1; n < movie.pictures.size(); ++n)
        EXPECT_GT(movie.pictures[n].time, movie.pictures[n - 1].time) << "picture " << n;
}

// Pictures from the processing thread and sound from the audio thread while
// the GUI thread starts, restarts and stops streams: nothing reaches the
// engine outside an upload. Also run under ThreadSanitizer.
TEST(LiveSessionCaptureThreads, PushesDuringStartsAndStopsStayInsideUploads) {
    World world;
    TQLiveSession::Services s = world.services();
    FakeLiveStreamEngine* engine = nullptr;
    s.makeEngine = [&] {
        auto e = std::make_unique<FakeLiveStreamEngine>();
        engine = e.get();
        return e;
    };
    s.scheduler = &world.scheduler;
    s.mainQueue = [](std::function<void()> task) { task(); };
    TQLiveSession session(TQLiveAudioConfiguration::defaultConfigurationForQuality(3), world.configuration, s);
    TQVideoCapture& capture = session.videoCaptureSource();
    std::atomic<bool> quit{false};
    std::thread pictures([&] {
        const VideoFramePtr frame = std::make_shared<VideoFrame>(64, 36);
        while (!quit) session.captureOutput(capture, frame);
    });
    std::thread sound([&] {
        const AudioBufferPtr buffer = std::make_shared<AudioBuffer>();
        while (!quit) session.willOutputAudioSampleBuffer(buffer);
    });
    for (int round = 0; round < 30; ++round) {
        const int videoBefore = engine->videoPushes();
        const int audioBefore = engine->audioPushes();
        session.startLive(TQLiveStreamInfo{"rtmp://127.0.0.1/live/key", {}, {}, 0});
        const int32_t id = session.connectionId();
        for (int state : {0, 1, 2, 3}) engine->report(id, state);
        ASSERT_TRUE(runUntil([&] { return engine->videoPushes() > videoBefore && engine->audioPushes() > audioBefore; }));
        if (round % 3 == 0) session.stopLive();
    }
    session.stopLive();
    const int video = engine->videoPushes();
    const int audio = engine->audioPushes();
    const VideoFramePtr late = std::make_shared<VideoFrame>(64, 36);
    for (int i = 0; i < 200; ++i) session.captureOutput(capture, late);
    quit = true;
    pictures.join();
    sound.join();
    EXPECT_EQ(engine->videoPushes(), video);
    EXPECT_EQ(engine->audioPushes(), audio);
    EXPECT_EQ(engine->pushesOutsideEncoding(), 0);
}
