// An engine that does not answer (its encoder thread busy or stuck) does not
// hold the GUI thread: starts and stops give up after the session's bound,
// the session is left idle and the engine ends stopped once it answers.
#include "LiveSessionFixture.h"
#include "SessionSound.h"

#include "platform/frames/AudioBuffer.h"
#include "platform/frames/VideoFrame.h"
#include "support/EventLoopWait.h"
#include "support/LogLines.h"

#include <condition_variable>
#include <future>
#include <mutex>
#include <stop_token>
#include <thread>

using namespace std::chrono_literals;

namespace {

// The session's bound on the engine. It is measured on the fixture's engine
// clock, so its length only sets how often a waiting thread reads that clock.
constexpr double kHeldEngineBound = 0.25;

// The test's hold on an engine call. While the call hangs there, the engine
// clock is moved past the session's bound, again for every wait, and never
// otherwise: the session gives up exactly when the engine hangs, and never on
// an engine that answers, however busy the machine. Should the session wait
// without a bound, a watchdog opens the gate after a long while, so the test
// fails instead of hanging.
class Gate {
public:
    Gate(AtomicManualClock& engineClock, const FakeLiveStreamEngine& engine)
        : m_hangTime([&engineClock, &engine](std::stop_token stop) {
              while (!stop.stop_requested()) {
                  if (engine.callsHeld() > 0) engineClock.advance(kHeldEngineBound);
                  std::this_thread::sleep_for(1ms);
              }
          }),
          m_watchdog([this](std::stop_token stop) {
              std::unique_lock lock(m_mutex);
              if (m_wake.wait_for(lock, stop, 30s, [] { return false; }) || stop.stop_requested()) return;
              forced = true;
              lock.unlock();
              open();
          }) {}
    ~Gate() {
        m_watchdog.request_stop();
        m_watchdog.join();
        open();
    }
    // The clock stops before the call goes on: no later wait is given up on.
    void open() {
        std::call_once(m_once, [this] {
            m_hangTime.request_stop();
            m_hangTime.join();
            m_promise.set_value();
        });
    }
    std::shared_future<void> future() const { return m_future; }
    std::atomic<bool> forced{false};

private:
    std::promise<void> m_promise;
    std::shared_future<void> m_future = m_promise.get_future().share();
    std::once_flag m_once;
    std::mutex m_mutex;
    std::condition_variable_any m_wake;
    std::jthread m_hangTime;
    std::jthread m_watchdog;
};

using session_sound::sound;

struct HeldStart {
    const char* name;
    const char* call;          // the engine call that does not answer
    QStringList engineCalls;   // everything the engine did, once it answered
};

void PrintTo(const HeldStart& c, std::ostream* out) { *out << c.name; }

class LiveSessionEngineWait : public LiveSessionFixture, public ::testing::WithParamInterface<HeldStart> {
protected:
    LiveSessionEngineWait() { engineWait = kHeldEngineBound; }
};

}  // namespace

TEST_P(LiveSessionEngineWait, StartGivesUpAndTheEngineEndsStopped) {
    TQLiveSession& s = make();
    s.setAdaptiveBitrateMode(0);
    Gate gate(engineClock, *engine);
    engine->hold(QString::fromLatin1(GetParam().call), gate.future());
    engine->clearCalls();

    s.startLive(info());
    EXPECT_FALSE(gate.forced) << "the GUI thread waited for the engine";
    EXPECT_EQ(delegate.states, (std::vector<int>{6}));
    EXPECT_FALSE(s.uploading());
    EXPECT_FALSE(s.isBroadcasting());
    EXPECT_EQ(s.connectionId(), -1);
    EXPECT_EQ(scheduler.pendingCount(), 0u) << "no statistics timer";

    gate.open();
    // The engine's thread finishes the held work on its own time.
    ASSERT_TRUE(event_loop::runUntil([&] { return engine->calls().size() >= GetParam().engineCalls.size(); }));
    s.willOutputAudioSampleBuffer(sound());  // after all the engine work queued so far
    EXPECT_EQ(engine->calls(), GetParam().engineCalls);
    EXPECT_EQ(engine->audioPushes(), 0);

    // The session is in order for the next start.
    s.startLive(info());
    EXPECT_EQ(s.liveStreamState(), TQLiveStreamState::Connecting);
    EXPECT_TRUE(s.uploading());
    s.stopLive();
    EXPECT_EQ(engine->pushesOutsideEncoding(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LiveSessionEngineWait,
    ::testing::Values(
        HeldStart{"encoders",
                  "startVideoEncoding",
                  {"setAudioEncoderSettings", "setVideoEncoderSettings", "startVideoEncoding", "stopAudioEncoding",
                   "stopVideoEncoding"}},
        HeldStart{"connection",
                  "createConnection",
                  {"setAudioEncoderSettings", "setVideoEncoderSettings", "startVideoEncoding", "createConnection",
                   "releaseConnection 0", "stopAudioEncoding", "stopVideoEncoding"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LiveSessionFixture, StopThatOverrunsItsWaitLeavesTheSessionIdle) {
    engineWait = kHeldEngineBound;
    TQLiveSession& s = make();
    s.setAdaptiveBitrateMode(0);
    const int32_t id = startStreaming();
    s.willOutputAudioSampleBuffer(sound());
    ASSERT_EQ(engine->audioPushes(), 1);
    Gate gate(engineClock, *engine);
    engine->hold("stopAudioEncoding", gate.future());
    engine->clearCalls();

    s.stopLive();
    EXPECT_FALSE(gate.forced) << "the GUI thread waited for the engine";
    EXPECT_FALSE(s.uploading());
    EXPECT_FALSE(s.isBroadcasting());
    EXPECT_EQ(scheduler.pendingCount(), 0u);

    gate.open();
    // The engine's thread finishes the stop it was held in on its own time; a
    // loaded machine can take longer than the session's bound for that.
    ASSERT_TRUE(event_loop::runUntil([&] { return engine->calls().size() >= 3; }));
    s.willOutputAudioSampleBuffer(sound());
    EXPECT_EQ(engine->calls(),
              (QStringList{"stopAudioEncoding", "stopVideoEncoding", QString("releaseConnection %1").arg(id)}));
    EXPECT_EQ(engine->audioPushes(), 1) << "nothing after the stop";
    EXPECT_EQ(engine->pushesOutsideEncoding(), 0);

    s.startLive(info());
    EXPECT_EQ(s.liveStreamState(), TQLiveStreamState::Connecting);
    s.stopLive();
}

// The session's end does not wait for an engine that hangs: it gives up after
// the bound, says so in the log, and the engine is freed only once its work
// has returned (the work never touches a freed engine).
TEST_F(LiveSessionFixture, SessionEndGivesUpOnAHungEngineAndFreesItAfterItsWork) {
    engineWait = kHeldEngineBound;
    TQLiveSession& s = make();
    s.setAdaptiveBitrateMode(0);
    Gate gate(engineClock, *engine);
    engine->hold("startVideoEncoding", gate.future());
    std::promise<void> destroyed;
    std::atomic<bool> destroyedBeforeItsWorkEnded{false};
    std::atomic<bool> workEnded{false};
    engine->onDestroyed = [&] {
        destroyedBeforeItsWorkEnded = !workEnded.load();
        destroyed.set_value();
    };
    s.startLive(info());  // gives up; the engine is still held
    LogLines warnings("did not answer within");

    session.reset();
    EXPECT_FALSE(gate.forced) << "the session's end waited for the engine";
    EXPECT_EQ(warnings.count(), 1);

    workEnded = true;
    gate.open();
    EXPECT_EQ(destroyed.get_future().wait_for(30s), std::future_status::ready);
    EXPECT_FALSE(destroyedBeforeItsWorkEnded);
}

// The capture's picture thread hands every picture to the engine through the
// session: when the engine hangs, that thread is let go after the bound (and
// with it the capture's lock that the session's end waits for).
TEST_F(LiveSessionFixture, APictureTheHungEngineDoesNotTakeLetsTheCaptureThreadGo) {
    engineWait = kHeldEngineBound;
    TQLiveSession& s = make();
    s.setAdaptiveBitrateMode(0);
    startStreaming();
    ASSERT_TRUE(s.uploading());
    Gate gate(engineClock, *engine);
    engine->hold("pushVideo", gate.future());
    LogLines warnings("did not take a buffer within");
    std::promise<void> returned;
    std::thread pictures([&] {
        const VideoFramePtr frame = std::make_shared<VideoFrame>(64, 36);
        for (int i = 0; i < 3; ++i) s.captureOutput(s.videoCaptureSource(), frame);
        returned.set_value();
    });
    const bool letGo = returned.get_future().wait_for(60s) == std::future_status::ready;
    gate.open();
    pictures.join();
    EXPECT_TRUE(letGo);
    EXPECT_FALSE(gate.forced) << "the picture thread waited for the engine";
    EXPECT_EQ(warnings.count(), 1) << "said once, not for every picture";
    session.reset();  // the pictures still queued end with the engine, after the session
}
