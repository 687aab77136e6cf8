// The session across threads: buffers pushed from capture threads while the
// GUI thread starts and stops streams, and engine reports from engine
// threads. Also run under ThreadSanitizer (scripts/tsan-live).
#include "LiveSessionFixture.h"
#include "support/EventLoopWait.h"

#include "platform/frames/AudioBuffer.h"

#include <QCoreApplication>
#include <QThread>
#include <chrono>
#include <thread>

namespace {

using LiveSessionThreads = LiveSessionFixture;

bool waitUntil(const std::function<bool()>& done) { return event_loop::runUntil(done, 20.0); }

}  // namespace

TEST_F(LiveSessionThreads, PushesDuringStartsAndStopsReachTheEngineOnlyWhileUploading) {
    TQLiveSession& s = make();
    std::atomic<bool> quit{false};
    auto pusher = [&] {
        const AudioBufferPtr buffer = std::make_shared<AudioBuffer>();
        while (!quit) s.willOutputAudioSampleBuffer(buffer);
    };
    std::thread one(pusher);
    std::thread two(pusher);
    for (int round = 0; round < 40; ++round) {
        const int before = engine->audioPushes();
        if (round % 2 == 0) {
            startStreaming();
        } else {
            // A second start while uploading: stopped and started again in one call.
            s.startLive(info());
        }
        ASSERT_TRUE(waitUntil([&] { return engine->audioPushes() > before; })) << "round " << round;
        if (round % 4 == 3) {
            // A lost connection stops the buffers before the stop does.
            engine->report(s.connectionId(), 4, 3);
            const int atLoss = engine->audioPushes();
            s.willOutputAudioSampleBuffer(std::make_shared<AudioBuffer>());
            EXPECT_LE(engine->audioPushes(), atLoss + 2) << "at most the two pushes already past the gate";
        }
        if (round % 2 == 1) s.stopLive();
    }
    s.stopLive();
    const int afterStop = engine->audioPushes();
    for (int i = 0; i < 1000; ++i) s.willOutputAudioSampleBuffer(std::make_shared<AudioBuffer>());
    quit = true;
    one.join();
    two.join();
    EXPECT_EQ(engine->audioPushes(), afterStop);
    EXPECT_EQ(engine->pushesOutsideEncoding(), 0);
}

// Reports from an engine thread are handled on the GUI thread, in order.
TEST_F(LiveSessionThreads, EngineReportsAreHandledOnTheGuiThread) {
    struct ThreadRecorder : RecordingLiveSessionDelegate {
        void liveSessionLiveStateDidChange(TQLiveSession& s, TQLiveStreamState state) override {
            threads.push_back(QThread::currentThread());
            RecordingLiveSessionDelegate::liveSessionLiveStateDidChange(s, state);
        }
        std::vector<QThread*> threads;
    } recorder;
    TQLiveSession::Services sv = services();
    sv.mainQueue = {};  // the real GUI queue
    session = std::make_unique<TQLiveSession>(TQLiveAudioConfiguration::defaultConfiguration(), video(), sv);
    session->setDelegate(&recorder);
    session->startLive(info());
    const int32_t id = session->connectionId();
    std::thread engineThread([&] {
        for (int state : {0, 1, 2, 3}) engine->report(id, state);
    });
    engineThread.join();
    EXPECT_EQ(recorder.states, (std::vector<int>{1})) << "nothing is handled on the engine's thread";
    ASSERT_TRUE(waitUntil([&] { return recorder.states.size() == 2; }));
    EXPECT_EQ(recorder.states, (std::vector<int>{1, 2}));
    for (QThread* t : recorder.threads) EXPECT_EQ(t, QCoreApplication::instance()->thread());
    EXPECT_TRUE(session->uploading());

    // A report still queued when the session goes is dropped.
    std::thread late([&] { engine->report(id, 4, 3); });
    late.join();
    session->setDelegate(nullptr);
    session.reset();
    QCoreApplication::processEvents();
}
