#include "CameraTestSupport.h"

#include "platform/camera/TestPatternCode.h"
#include "platform/camera/TestPatternSource.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using namespace camera_test;

namespace {
constexpr int kRate = 30;

// The sound's first sample number, from its stamp on the run's time line.
int64_t sampleAt(int64_t startUs, int64_t ptsUs) { return ((ptsUs - startUs) * 48000 + 999999) / 1000000; }

// The run's start time as the pictures tell it: frame i is stamped start + i / rate.
int64_t startOf(const Collector& c) {
    const auto& first = c.frames.front();
    return first.frame->ptsUs() - *TestPatternCode::read(*first.frame) * 1000000 / kRate;
}

// The sound's stretches without a gap: [first, end) indexes into the sounds.
// The tone skips ahead only when it fell far behind (a busy machine), so a
// run may hold more than one.
std::vector<std::pair<size_t, size_t>> gaplessStretches(const Collector& c) {
    std::vector<std::pair<size_t, size_t>> stretches;
    if (c.frames.empty()) return stretches;
    const int64_t start = startOf(c);
    int64_t expected = -1;
    for (size_t i = 0; i < c.sounds.size(); ++i) {
        const int64_t first = sampleAt(start, c.sounds[i].buffer->ptsUs);
        if (i == 0 || first != expected) stretches.push_back({i, i});
        stretches.back().second = i + 1;
        expected = first + c.sounds[i].buffer->frames();
    }
    return stretches;
}

// Whether a gapless stretch of sound holds `us` with 50 ms on either side.
bool soundHolds(const Collector& c, int64_t us) {
    for (const auto& [first, end] : gaplessStretches(c))
        if (c.sounds[first].buffer->ptsUs + 50000 <= us && c.sounds[end - 1].buffer->ptsUs > us + 50000) return true;
    return false;
}

// One run of a bit more than a second, shared by the checks below.
class TestPatternRun : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        collector = std::make_unique<Collector>();
        TestPatternSource source;
        ASSERT_TRUE(source.setCaptureFormat({320, 180, kRate}));
        source.setAudioEnabled(true);
        collector->attach(source);
        ASSERT_TRUE(source.start());
        // Until a flash after the first second's start has arrived with sound
        // around it (a late frame or stretch of sound may be skipped, so a later
        // one is taken too), and as many pictures and sounds as the checks below
        // read: a busy machine skips more of them, so that only takes longer.
        collector->waitFor([](Collector& c) {
            if (c.frames.size() <= size_t(kRate) || c.sounds.size() <= 10u) return false;
            for (const auto& f : c.frames) {
                const int64_t index = TestPatternCode::read(*f.frame).value_or(0);
                if (index > 0 && index % kRate == 0 && soundHolds(c, f.frame->ptsUs())) return true;
            }
            return false;
        });
        source.stop();
    }
    static void TearDownTestSuite() { collector.reset(); }

    static int64_t startUs() { return startOf(*collector); }
    static std::unique_ptr<Collector> collector;
};
std::unique_ptr<Collector> TestPatternRun::collector;
}  // namespace

TEST_F(TestPatternRun, FramesCarryTheirIndexAndArePacedOnTheClock) {
    const auto& frames = collector->frames;
    ASSERT_GT(frames.size(), size_t(kRate));
    const int64_t start = startUs();
    int64_t previousPts = INT64_MIN;
    for (const auto& f : frames) {
        EXPECT_EQ(f.frame->width(), 320);
        EXPECT_EQ(f.frame->height(), 180);
        const auto index = TestPatternCode::read(*f.frame);
        ASSERT_TRUE(index);
        EXPECT_EQ(f.frame->ptsUs(), start + *index * 1000000 / kRate);  // exact, no drift
        EXPECT_GT(f.frame->ptsUs(), previousPts);
        EXPECT_GE(f.arrivedUs, f.frame->ptsUs()) << "a frame came before its time";
        EXPECT_EQ(TestPatternCode::isFlash(*f.frame), *index % kRate == 0);
        previousPts = f.frame->ptsUs();
    }
}

// Continuous, except where the tone had fallen more than 0.2 s behind: then it
// skips ahead to now (never back), which shows in when the next sound came.
TEST_F(TestPatternRun, SoundIsContinuousAndPacedOnTheClock) {
    const auto& sounds = collector->sounds;
    ASSERT_GT(sounds.size(), size_t(10));
    const int64_t start = startUs();
    int64_t expectedSample = -1;
    for (const auto& s : sounds) {
        EXPECT_EQ(s.buffer->sampleRate, 48000);
        EXPECT_EQ(s.buffer->channels, 2);
        const int64_t first = sampleAt(start, s.buffer->ptsUs);
        EXPECT_EQ(s.buffer->ptsUs, start + first * 1000000 / 48000);
        if (expectedSample >= 0 && first != expectedSample) {
            EXPECT_GT(first, expectedSample) << "an overlap in the sound";
            const int64_t missedEndUs = start + (expectedSample + s.buffer->frames()) * 1000000 / 48000;
            EXPECT_GE(s.arrivedUs, missedEndUs + 200000) << "a gap in the sound while it was on time";
        }
        expectedSample = first + s.buffer->frames();
        EXPECT_GE(s.arrivedUs, s.buffer->ptsUs + s.buffer->durationUs()) << "sound came before it was heard";
    }
}

TEST_F(TestPatternRun, ClickAndFlashShareTheirTimeStamp) {
    std::vector<int64_t> flashes;
    for (const auto& f : collector->frames)
        if (TestPatternCode::isFlash(*f.frame)) flashes.push_back(f.frame->ptsUs());
    // Each gapless stretch of sound joined, its clicks found by sample number.
    const int64_t start = startUs();
    const auto& sounds = collector->sounds;
    ASSERT_FALSE(sounds.empty());
    std::vector<int64_t> clicks;
    for (const auto& [first, end] : gaplessStretches(*collector)) {
        const int64_t firstSample = sampleAt(start, sounds[first].buffer->ptsUs);
        std::vector<int16_t> all;
        for (size_t i = first; i < end; ++i)
            all.insert(all.end(), sounds[i].buffer->samples.begin(), sounds[i].buffer->samples.end());
        for (int64_t at : TestPatternCode::findClicks(all.data(), int64_t(all.size()) / 2, 2, 48000))
            clicks.push_back(start + (firstSample + at) * 1000000 / 48000);
    }
    // Every flash after the start that has sound around it has its click at
    // the very same time, to the sample.
    ASSERT_FALSE(flashes.empty());
    int checked = 0;
    for (int64_t flash : flashes) {
        const int64_t second = (flash - start) / 1000000;
        EXPECT_EQ(flash, start + second * 1000000) << "a flash between seconds";
        if (second == 0 || !soundHolds(*collector, flash)) continue;
        EXPECT_NE(std::find(clicks.begin(), clicks.end(), flash), clicks.end()) << "no click at " << flash - start;
        ++checked;
    }
    EXPECT_GE(checked, 1);
    for (int64_t click : clicks) EXPECT_EQ((click - start) % 1000000, 0) << "a click between seconds";
}

TEST(TestPatternSource, NoCallbackAfterStopReturns) {
    TestPatternSource source;
    ASSERT_TRUE(source.setCaptureFormat({64, 36, 240}));
    source.setAudioEnabled(true);
    std::atomic<bool> stopped = false;
    std::atomic<int> late = 0, frames = 0, sounds = 0;
    source.setFrameCallback([&](const VideoFramePtr&) {
        if (stopped) ++late;
        ++frames;
    });
    source.setAudioCallback([&](const AudioBufferPtr&) {
        if (stopped) ++late;
        ++sounds;
    });
    for (int round = 0; round < 20; ++round) {
        stopped = false;
        ASSERT_TRUE(source.start());
        ASSERT_TRUE(source.isRunning());
        std::this_thread::sleep_for(std::chrono::milliseconds(round % 4 * 10));
        source.stop();
        stopped = true;
        EXPECT_FALSE(source.isRunning());
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(late, 0);
    EXPECT_GT(frames, 0);
    EXPECT_GT(sounds, 0);
}

TEST(TestPatternSource, StopDoesNotWaitForTheNextFrame) {
    TestPatternSource source;
    ASSERT_TRUE(source.setCaptureFormat({64, 36, 1}));  // one frame a second
    Collector collector;
    collector.attach(source);
    ASSERT_TRUE(source.start());
    ASSERT_TRUE(collector.waitFor([](Collector& c) { return !c.frames.empty(); }));
    int64_t nextFrameDue;
    {
        std::lock_guard lock(collector.mutex);
        nextFrameDue = collector.frames.front().frame->ptsUs() + 1000000;
    }
    source.stop();
    EXPECT_LT(CaptureTime::nowUs(), nextFrameDue);
}

TEST(TestPatternSource, StopFromInsideACallbackEndsTheRun) {
    TestPatternSource source;
    ASSERT_TRUE(source.setCaptureFormat({64, 36, 120}));
    source.setAudioEnabled(true);
    std::atomic<int> frames = 0;
    std::atomic<bool> stopped = false;
    std::atomic<int> late = 0;
    source.setFrameCallback([&](const VideoFramePtr&) {
        if (stopped) ++late;
        if (++frames == 3) {
            source.stop();
            stopped = true;
        }
    });
    ASSERT_TRUE(source.start());
    // 60 s: a bound on a stuck test only.
    for (int i = 0; i < 12000 && !stopped; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(stopped);
    EXPECT_FALSE(source.isRunning());
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(late, 0);
    // And it starts again.
    stopped = false;
    frames = 0;
    source.setFrameCallback([&](const VideoFramePtr&) { ++frames; });
    ASSERT_TRUE(source.start());
    for (int i = 0; i < 12000 && frames < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GE(frames, 2);
}

TEST(TestPatternSource, NewFormatWhileRunningRestartsAtTheNewSize) {
    TestPatternSource source(2);
    EXPECT_EQ(source.position(), 2);
    EXPECT_FALSE(source.controls().isSupported(CameraControl::FocusAuto));
    EXPECT_FALSE(source.controls().setValue(CameraControl::ZoomAbsolute, 2));
    Collector collector;
    collector.attach(source);
    ASSERT_TRUE(source.start());
    ASSERT_TRUE(collector.waitFor([](Collector& c) { return !c.frames.empty(); }));
    EXPECT_EQ(collector.frames.back().frame->width(), 1280);
    ASSERT_TRUE(source.setCaptureFormat({640, 360, 60}));
    EXPECT_TRUE(source.isRunning());
    EXPECT_EQ(source.activeFormat(), (CaptureFormat{640, 360, 60}));
    ASSERT_TRUE(collector.waitFor([](Collector& c) { return c.frames.back().frame->width() == 640; }));
    source.stop();
}

TEST(TestPatternSource, SoundSwitchedOnLaterJoinsTheRunningTimeLine) {
    TestPatternSource source;
    ASSERT_TRUE(source.setCaptureFormat({64, 36, 30}));
    Collector collector;
    collector.attach(source);
    ASSERT_TRUE(source.start());
    ASSERT_TRUE(collector.waitFor([](Collector& c) { return c.frames.size() >= 6; }));
    const int64_t enabledUs = CaptureTime::nowUs();
    source.setAudioEnabled(true);
    ASSERT_TRUE(collector.waitFor([](Collector& c) { return c.sounds.size() >= 2; }));
    source.stop();
    const auto& first = collector.frames.front();
    const int64_t start = first.frame->ptsUs() - *TestPatternCode::read(*first.frame) * 1000000 / 30;
    const AudioBuffer& sound = *collector.sounds.front().buffer;
    // Not the sound of the start replayed in a burst, and still on the start's sample grid.
    EXPECT_GE(sound.ptsUs, enabledUs - 2 * sound.durationUs());
    const int64_t sample = ((sound.ptsUs - start) * 48000 + 999999) / 1000000;
    EXPECT_EQ(sound.ptsUs, start + sample * 1000000 / 48000);
}
