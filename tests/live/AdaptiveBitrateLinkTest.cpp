// The three adaptive bit-rate modes on a real slow link: the streaming engine,
// with the options the program uses (its 256 kB acknowledgement window among
// them), publishes through a throttling proxy to nginx-rtmp on 127.0.0.1. The
// link first carries less than the stream's bit rate, then is opened up again.
// Ticks follow real time so the byte counters mean what they say; once the
// link is back, the clock the decisions read runs ahead of the ticks, so the
// modes' waits of a minute between climbs take seconds.
#include "live/StreamConditionerBase.h"
#include "live/StreamConditionerMode2.h"
#include "live/StreamConditionerMode3.h"
#include "live/StreamConditioners.h"
#include "live/StreamingEngineAdapter.h"
#include "platform/Scheduler.h"
#include "platform/streaming/RtmpHandshake.h"
#include "support/NginxRtmpServer.h"
#include "support/StateRecorder.h"
#include "support/TestMedia.h"
#include "support/ThrottlingProxy.h"

#include <gtest/gtest.h>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <deque>
#include <functional>
#include <thread>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 360;
constexpr double kFps = 30;
// What the client sends before its first counted byte: C0, C1 and C2.
constexpr uint64_t kHandshakeBytes = 1 + 2 * RtmpHandshake::kPacketSize;
// How long the slow link is watched after the stream settled below it: longer
// than the first wait after a drop of the modes that climb soonest (the
// ladder's first rung, the hybrid's steps), so a wait that does not hold shows.
constexpr double kSlowHoldSeconds =
    std::max(StreamConditionerMode2::kRecoveryAttemptIntervals[0], StreamConditionerMode3::kRecoveryStepInterval) + 1;

// Timers fired by the test's loop as real time passes; the clock they and the
// conditioner read is real time plus whatever the test skipped.
class PacedScheduler final : public Scheduler {
public:
    TimerId after(double seconds, std::function<void()> task) override {
        return m_timers.after(seconds, std::move(task));
    }
    TimerId every(double seconds, std::function<void()> task) override {
        return m_timers.every(seconds, std::move(task));
    }
    void cancel(TimerId id) override { m_timers.cancel(id); }
    const Clock& clock() const override { return m_clock; }

    // Fires what fell due since the last call.
    void pump() {
        const double real = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
        if (real > m_real.now()) m_timers.advance(real - m_real.now());
    }
    void skip(double seconds) { m_clock.skipped += seconds; }

private:
    struct SkippingClock final : Clock {
        explicit SkippingClock(const ManualClock& real) : real(real) {}
        double now() const override { return real.now() + skipped; }
        const ManualClock& real;
        double skipped = 0;
    };
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
    ManualClock m_real{0};
    ManualScheduler m_timers{m_real};
    SkippingClock m_clock{m_real};
};

// Grainy pictures at real time from a thread of their own, as a camera sends them.
class Camera {
public:
    explicit Camera(LiveStreamEngine& engine)
        : m_thread([this, &engine] {
              uint32_t seed = 1;
              const auto start = std::chrono::steady_clock::now();
              for (int i = 0; !m_quit; ++i) {
                  engine.pushVideo(TestMedia::grainyFrame(kWidth, kHeight, i, TestMedia::nowUs(), seed));
                  std::this_thread::sleep_until(start + std::chrono::microseconds(int64_t((i + 1) * 1e6 / kFps)));
              }
          }) {}
    ~Camera() {
        m_quit = true;
        m_thread.join();
    }

private:
    std::atomic<bool> m_quit{false};
    std::thread m_thread;
};

// The backlog as the link shows it: bytes the stream gave its connection that
// have not passed the proxy yet, over the rate the proxy passed them on at
// during the last few seconds.
class BacklogMeter {
public:
    void sample(double now, uint64_t sent, uint64_t forwarded) {
        const uint64_t delivered = forwarded > kHandshakeBytes ? forwarded - kHandshakeBytes : 0;
        m_samples.push_back({now, delivered});
        while (m_samples.size() > 2 && now - m_samples[1].time >= kWindow) m_samples.pop_front();
        m_inFlight = sent > delivered ? sent - delivered : 0;
    }
    // Bytes per second; 0 before a window's worth was seen.
    double deliveredRate() const {
        if (m_samples.size() < 2) return 0;
        const double span = m_samples.back().time - m_samples.front().time;
        if (span < kWindow * 0.9) return 0;
        return double(m_samples.back().delivered - m_samples.front().delivered) / span;
    }
    double latency() const {
        const double rate = deliveredRate();
        return rate > 0 ? double(m_inFlight) / rate : 1e9;
    }

private:
    static constexpr double kWindow = 4.0;
    struct Sample {
        double time;
        uint64_t delivered;
    };
    std::deque<Sample> m_samples;
    uint64_t m_inFlight = 0;
};

struct ModeCase {
    const char* name;
    int64_t mode;
    double latencyLimit;  // seconds: the mode's own limit
    int preset;           // the stream's bit rate
    double slowLink;      // bits per second
};

class AdaptiveBitrateLink : public ::testing::TestWithParam<ModeCase> {
protected:
    void SetUp() override {
        QString error;
        ASSERT_TRUE(nginx.start(&error)) << error.toStdString();
        proxy = std::make_unique<ThrottlingProxy>(nginx.rtmpPort(), GetParam().slowLink / 8);
        ASSERT_TRUE(proxy->isListening());
        engine.setDelegate(&states);
        VideoEncoderSettings video;
        video.width = kWidth;
        video.height = kHeight;
        video.frameRate = kFps;
        video.bitRate = GetParam().preset;
        engine.setVideoEncoderSettings(video);
        engine.setInterleaving(false);
        ASSERT_TRUE(engine.startVideoEncoding());
        connection =
            engine.createConnection({QString("rtmp://127.0.0.1:%1/live/abr").arg(proxy->port()), 0, 0, {}, {}});
        ASSERT_GE(connection, 0);
        ASSERT_EQ(states.waitFor(connection, 3).state, 3) << nginx.errorLog().toStdString();
        conditioner = makeStreamConditioner(GetParam().mode, engine, scheduler,
                                            BitrateBounds{GetParam().preset * 0.1, double(GetParam().preset)});
        ASSERT_TRUE(conditioner);
        conditioner->addConnectionWithId(connection);
        camera = std::make_unique<Camera>(engine);
        conditioner->startWithBitrate(GetParam().preset, {connection});
    }
    void TearDown() override {
        if (conditioner) conditioner->stop();
        camera.reset();
        engine.stopVideoEncoding();
        if (connection >= 0) engine.releaseConnection(connection);
    }

    StreamConditionerBase& base() { return static_cast<StreamConditionerBase&>(*conditioner); }
    bool dropped() {
        const auto& history = base().bitrateHistory();
        for (size_t i = 1; i < history.size(); ++i)
            if (history[i].bitrate < history[i - 1].bitrate) return true;
        return false;
    }

    // Runs the link for up to `seconds` of real time, skipping `skipPerSecond` of
    // the clock every real second, until `done` holds for three seconds running.
    bool runUntil(double seconds, double skipPerSecond, const std::function<bool()>& done) {
        const auto start = std::chrono::steady_clock::now();
        auto lastSkip = start;
        double heldSince = -1;
        while (true) {
            QThread::msleep(50);
            scheduler.pump();
            const auto now = std::chrono::steady_clock::now();
            const double elapsed = std::chrono::duration<double>(now - start).count();
            if (now - lastSkip >= std::chrono::seconds(1)) {
                scheduler.skip(skipPerSecond);
                lastSkip = now;
            }
            meter.sample(std::chrono::duration<double>(now - m_testStart).count(), engine.linkTraffic(connection).sent,
                         proxy->bytesForwarded());
            if (!done())
                heldSince = -1;
            else if (heldSince < 0)
                heldSince = elapsed;
            else if (elapsed - heldSince >= 3.0)
                break;
            if (elapsed > seconds) return false;
        }
        return true;
    }

    NginxRtmpServer nginx;
    std::unique_ptr<ThrottlingProxy> proxy;
    StateRecorder states;
    StreamingEngineAdapter engine;  // the program's options
    int32_t connection = -1;
    PacedScheduler scheduler;
    std::unique_ptr<StreamConditioner> conditioner;
    std::unique_ptr<Camera> camera;
    BacklogMeter meter;
    std::chrono::steady_clock::time_point m_testStart = std::chrono::steady_clock::now();
};

}  // namespace

TEST_P(AdaptiveBitrateLink, SettlesBelowASlowLinkAndClimbsBackWhenItIsRestored) {
    const ModeCase mode = GetParam();
    const double preset = mode.preset;
    // The slow link: the mode cuts the rate below it and the backlog drains under its limit.
    const bool settled = runUntil(120, 0, [&] {
        return dropped() && base().currentBitrate() < mode.slowLink && meter.latency() < mode.latencyLimit;
    });
    ASSERT_TRUE(settled) << "rate " << base().currentBitrate() << " latency " << meter.latency();
    EXPECT_GE(base().currentBitrate(), preset * 0.1);
    // While the link stays slow the stream does not go back to its full rate: the
    // waits after a drop hold, whatever the acknowledgements do meanwhile.
    runUntil(kSlowHoldSeconds, 0, [] { return false; });
    const std::vector<BitrateHistory>& slow = base().bitrateHistory();
    for (size_t i = 1; i < slow.size(); ++i) EXPECT_LT(slow[i].bitrate, preset) << "decision " << i;
    const size_t slowDecisions = base().bitrateHistory().size();

    // The link restored: back to the preset, never above it.
    proxy->setBytesPerSecond(0);
    const bool climbed = runUntil(120, 9, [&] { return base().currentBitrate() == preset; });
    ASSERT_TRUE(climbed) << "rate " << base().currentBitrate();
    for (const BitrateHistory& h : base().bitrateHistory()) EXPECT_LE(h.bitrate, preset);
    EXPECT_GT(base().bitrateHistory().size(), slowDecisions);
    EXPECT_LT(meter.latency(), mode.latencyLimit);

    if (mode.mode == 2) {
        // The ladder climbs one rung at a time, the first climb after the last drop
        // waiting out the back-off.
        const auto& history = base().bitrateHistory();
        size_t lastDrop = 0;
        for (size_t i = 1; i < history.size(); ++i)
            if (history[i].bitrate < history[i - 1].bitrate) lastDrop = i;
        ASSERT_GT(lastDrop, 0u);
        ASSERT_LT(lastDrop + 1, history.size());
        EXPECT_GT(history[lastDrop + 1].ts - history[lastDrop].ts,
                  StreamConditionerMode2::kRecoveryAttemptIntervals[0]);
        std::vector<double> rungs;
        for (double f : StreamConditionerMode2::kBandwidthSteps) rungs.push_back(std::round(preset * f));
        for (size_t i = lastDrop + 1; i < history.size(); ++i) {
            const auto here = std::find(rungs.begin(), rungs.end(), history[i].bitrate);
            const auto before = std::find(rungs.begin(), rungs.end(), history[i - 1].bitrate);
            ASSERT_NE(here, rungs.end());
            ASSERT_NE(before, rungs.end());
            EXPECT_EQ(here - before, 1) << "decision " << i;
        }
    }
}

// Each mode with a 2 Mbit/s stream on a link of 40 % of it; the hybrid mode also
// with a 1 Mbit/s stream on 600 kbit/s, where the acknowledgements of a 256 kB
// window come more than three seconds apart.
INSTANTIATE_TEST_SUITE_P(Modes, AdaptiveBitrateLink,
                         ::testing::Values(ModeCase{"Logarithmic", 1, 1.0, 2'000'000, 800'000},
                                           ModeCase{"Ladder", 2, 0.5, 2'000'000, 800'000},
                                           ModeCase{"Hybrid", 3, 0.5, 2'000'000, 800'000},
                                           ModeCase{"HybridOn600kbit", 3, 0.5, 1'000'000, 600'000}),
                         [](const ::testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });
