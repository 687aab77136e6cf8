// The three adaptive bit-rate modes on scripted byte counters and the manual clock.
#include "FakeLiveStreamEngine.h"

#include "live/StreamConditionerMode1.h"
#include "live/StreamConditionerMode2.h"
#include "live/StreamConditionerMode3.h"
#include "live/StreamConditioners.h"
#include "platform/Scheduler.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr int32_t kConnection = 7;

// A link the test drives: each tick the stream sends `sentPerSecond` and the link
// delivers `deliveredPerSecond` (bytes), the counters growing by the tick's share.
// The server's RTMP acknowledgements follow what it received a window at a time.
struct ScriptedLink {
    FakeLiveStreamEngine engine;
    ManualClock clock{100.0};
    ManualScheduler scheduler{clock};
    uint64_t sent = 0;
    uint64_t delivered = 0;
    uint64_t received = 0;  // by the server, which acknowledges whole windows

    // The server acknowledges in steps of `bytes` (0: every byte at once).
    void acknowledgeEvery(uint64_t bytes) { engine.window = bytes; }

    // Moves time on in steps of `step` seconds, the counters growing at the given rates.
    void run(double seconds, double sentPerSecond, double deliveredPerSecond, double step = 0.5) {
        for (double t = 0; t < seconds - 1e-9; t += step) {
            sent += uint64_t(sentPerSecond * step);
            received = std::min(sent, received + uint64_t(deliveredPerSecond * step));
            delivered = engine.window > 0 ? received / engine.window * engine.window : received;
            engine.setBytes(kConnection, sent, delivered);
            engine.setLinkTraffic(kConnection, {sent, received});
            scheduler.advance(step);
        }
    }
    // The rates given to the engine, in order.
    std::vector<int64_t> rates() const {
        std::vector<int64_t> out;
        for (const QString& call : engine.calls())
            if (call.startsWith("updateBitrate ")) out.push_back(call.mid(14).toLongLong());
        return out;
    }
};

template <class Mode>
std::unique_ptr<Mode> started(ScriptedLink& link, int32_t bitrate, BitrateBounds bounds = {0, 1e12}) {
    auto mode = std::make_unique<Mode>(&link.engine, link.scheduler, bounds);
    mode->addConnectionWithId(kConnection);
    mode->startWithBitrate(bitrate, {kConnection});
    return mode;
}

}  // namespace

TEST(TrafficHistoryTest, KeepsTheLastTenIncreasesAndCountsABackwardCounterAsNone) {
    TrafficHistory history;
    EXPECT_EQ(history.mean(), 0);
    for (int64_t v = 10; v <= 150; v += 10) history.add(v);  // 15 increases of 10
    EXPECT_EQ(history.count(), 10u);
    EXPECT_DOUBLE_EQ(history.mean(), 10);
    history.add(5);  // a new connection's counter
    EXPECT_DOUBLE_EQ(history.mean(), 9);
    history.add(105);
    EXPECT_DOUBLE_EQ(history.mean(), 18);
}

// ---- Mode 1: logarithmic

TEST(StreamConditionerMode1Test, DropsByTheSquareRootOfTwoNotBeforeFiveSecondsAndNotBelowAQuarter) {
    ScriptedLink link;
    auto mode = started<StreamConditionerMode1>(link, 2'500'000);
    EXPECT_DOUBLE_EQ(mode->minBitrate(), 625'000);
    // Backlog growing: 300 kB/s sent, 100 kB/s delivered.
    link.run(4, 300'000, 100'000, 1.0);
    EXPECT_TRUE(link.rates().empty()) << "less than 5 s since the start";
    link.run(1.0, 300'000, 100'000, 1.0);
    ASSERT_EQ(link.rates().size(), 1u);
    EXPECT_EQ(link.rates()[0], 1'768'033);  // 2,500,000 × 1000 / 1414
    link.run(60, 300'000, 100'000, 1.0);
    const auto rates = link.rates();
    EXPECT_EQ(rates.back(), 625'000);
    for (size_t i = 1; i < rates.size(); ++i) EXPECT_LT(rates[i], rates[i - 1]);
}

TEST(StreamConditionerMode1Test, AStableBacklogWaitsUnderTenSecondsAndIsCutAboveIt) {
    struct Case {
        const char* name;
        uint64_t backlog;  // bytes in flight, not growing
        bool drops;
    };
    const Case cases[] = {{"8 s of backlog", 800'000, false}, {"12 s of backlog", 1'200'000, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedLink link;
        auto mode = started<StreamConditionerMode1>(link, 2'500'000);
        // 100 kB/s each way on top of a constant backlog.
        link.sent = c.backlog;
        link.run(8, 100'000, 100'000, 1.0);
        EXPECT_EQ(!link.rates().empty(), c.drops);
    }
}

TEST(StreamConditionerMode1Test, ClimbsBackAtMostOnceAMinuteAndNeverAboveTheStart) {
    ScriptedLink link;
    auto mode = started<StreamConditionerMode1>(link, 2'500'000);
    link.run(6, 300'000, 100'000, 1.0);
    ASSERT_EQ(link.rates().size(), 1u);
    // Link back: the backlog drains, then stays at nothing.
    link.run(30, 100'000, 400'000, 1.0);
    EXPECT_EQ(link.rates().size(), 1u) << "no climb within a minute of the drop";
    link.run(40, 100'000, 100'000, 1.0);
    ASSERT_EQ(link.rates().size(), 2u);
    // × 1415 / 1000 would be 2,501,768: held at the start's rate.
    EXPECT_EQ(link.rates()[1], 2'500'000);
    link.run(200, 100'000, 100'000, 1.0);
    EXPECT_EQ(link.rates().size(), 2u) << "nothing above the start";
}

TEST(StreamConditionerMode1Test, AStalledLinkIsABacklogNotAnEmptyOne) {
    ScriptedLink link;
    auto mode = started<StreamConditionerMode1>(link, 2'500'000);
    link.run(6, 300'000, 0, 1.0);  // nothing acknowledged at all
    ASSERT_FALSE(link.rates().empty());
    EXPECT_LT(link.rates().back(), 2'500'000);
}

// ---- Mode 2: ladder

TEST(StreamConditionerMode2Test, StartsOnTheThirdRungAndClimbsTheLadder) {
    ScriptedLink link;
    auto mode = started<StreamConditionerMode2>(link, 2'500'000);
    ASSERT_EQ(link.rates(), std::vector<int64_t>{833'333});
    link.run(200, 50'000, 50'000, 2.0);
    const std::vector<int64_t> ladder{833'333, 1'125'000, 1'500'000, 1'950'000, 2'500'000};
    EXPECT_EQ(link.rates(), ladder);
    EXPECT_EQ(mode->step(), 6);
}

TEST(StreamConditionerMode2Test, WaitsLongerAfterEachDropBeforeClimbing) {
    // Histories of (seconds before now, rate); does the ladder climb now?
    struct Case {
        const char* name;
        std::vector<std::pair<double, double>> entries;
        bool allowed;
    };
    const Case cases[] = {
        {"10 s after a drop", {{300, 2'000'000}, {10, 1'000'000}}, false},
        {"16 s after the only drop", {{300, 2'000'000}, {16, 1'000'000}}, true},
        {"two drops 40 s apart, the earlier 50 s ago", {{300, 2'000'000}, {50, 1'500'000}, {16, 1'000'000}}, false},
        {"two drops 40 s apart, the earlier 70 s ago", {{300, 2'000'000}, {70, 1'500'000}, {30, 1'000'000}}, true},
        {"two drops 20 s apart count once", {{300, 2'000'000}, {36, 1'500'000}, {16, 1'000'000}}, true},
        {"a rise in between", {{300, 1'000'000}, {100, 2'000'000}, {16, 1'500'000}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedLink link;
        // Replay the history through the clock: each entry is a decision at its time.
        struct Replay : StreamConditionerMode2 {
            using StreamConditionerMode2::StreamConditionerMode2;
            void at(double rate) { changeBitrate(rate); }
        } replay(&link.engine, link.scheduler, {0, 1e12});
        double t = -c.entries.front().first;
        for (const auto& [ago, rate] : c.entries) {
            link.clock.advance(-ago - t);
            t = -ago;
            replay.at(rate);
        }
        link.clock.advance(-t);
        EXPECT_EQ(replay.recoveryAllowed(), c.allowed);
    }
}

TEST(StreamConditionerMode2Test, StepsDownWhileTheBacklogGrowsAndHoldsWhileItDrains) {
    ScriptedLink link;
    auto mode = started<StreamConditionerMode2>(link, 2'500'000);
    link.run(4, 200'000, 50'000, 2.0);  // growing backlog
    EXPECT_EQ(mode->step(), 0);
    EXPECT_EQ(link.rates().back(), 500'000);
    // A backlog of 2 s (above 0.5, under 5) that shrinks: no change.
    const size_t decisions = link.rates().size();
    link.run(6, 50'000, 60'000, 2.0);
    EXPECT_EQ(link.rates().size(), decisions);
}

// ---- Mode 3: hybrid

TEST(StreamConditionerMode3Test, DropsToTheDeliveredShareOfASlowLink) {
    ScriptedLink link;
    auto mode = started<StreamConditionerMode3>(link, 4'000'000);
    // 500 kB/s (4 Mbit/s) sent, 250 kB/s (2 Mbit/s) delivered.
    link.run(5.5, 500'000, 250'000);
    ASSERT_EQ(link.rates().size(), 1u);
    EXPECT_EQ(link.rates()[0], 2'000'000);
}

TEST(StreamConditionerMode3Test, ALinkThatCarriesTheWholeBitRateIsNotCutForASmallBacklog) {
    ScriptedLink link;
    auto mode = started<StreamConditionerMode3>(link, 4'000'000);
    // The encoder overshoots a little (540 kB/s); the link delivers 524 kB/s, more than
    // the 4 Mbit/s asked for, and the backlog stays under half a second.
    link.run(8, 540'000, 524'000);
    EXPECT_TRUE(link.rates().empty());
}

TEST(StreamConditionerMode3Test, ALinkThatDeliversNothingDropsToTheMinimum) {
    ScriptedLink link;
    auto mode = started<StreamConditionerMode3>(link, 4'000'000);
    link.run(4.5, 500'000, 0);
    EXPECT_TRUE(link.rates().empty()) << "not within 5 s of the start";
    link.run(1.0, 500'000, 0);
    ASSERT_EQ(link.rates().size(), 1u);
    EXPECT_EQ(link.rates()[0], 1'000'000);
}

TEST(StreamConditionerMode3Test, ClimbsBackToTheStartAndNeverAboveIt) {
    struct Case {
        const char* name;
        int32_t start;
    };
    // A start of 1 Mbit/s or less climbs too (in steps of 50 to 100 kbit/s).
    const Case cases[] = {{"4.5 Mbit/s", 4'500'000}, {"1 Mbit/s", 1'000'000}, {"600 kbit/s", 600'000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedLink link;
        auto mode = started<StreamConditionerMode3>(link, c.start);
        link.run(6, c.start / 8.0, c.start / 32.0);  // a quarter of the stream gets through
        ASSERT_FALSE(link.rates().empty());
        EXPECT_LT(link.rates().back(), c.start);
        link.run(1200, c.start / 80.0, c.start / 20.0);  // plenty of room: the backlog drains
        EXPECT_EQ(link.rates().back(), c.start);
        const std::vector<int64_t> rates = link.rates();
        EXPECT_LE(*std::max_element(rates.begin(), rates.end()), c.start);
    }
}

// Nothing delivered and nothing in flight says nothing about the link: the rate
// stays where the last drop put it, neither back at the start nor climbing.
TEST(StreamConditionerMode3Test, AWindowWithNothingToJudgeByLeavesTheRateAlone) {
    ScriptedLink link;
    auto mode = started<StreamConditionerMode3>(link, 1'000'000);
    link.run(6, 125'000, 31'250);  // a quarter of the stream gets through
    ASSERT_EQ(link.rates().size(), 1u);
    const int64_t dropped = link.rates().back();
    EXPECT_LT(dropped, 1'000'000);
    link.run(1, 0, 1e9);  // the backlog drains and the stream pauses
    link.run(120, 0, 0);
    EXPECT_EQ(link.rates(), std::vector<int64_t>{dropped});
}

TEST(StreamConditionerMode3Test, RecoveryWaitsAMinuteAfterADropAndFifteenSecondsAfterARise) {
    ScriptedLink link;
    struct Replay : StreamConditionerMode3 {
        using StreamConditionerMode3::StreamConditionerMode3;
        void at(double rate) { changeBitrate(rate); }
    } mode(&link.engine, link.scheduler, {0, 1e12});
    EXPECT_FALSE(mode.recoveryAllowed()) << "no history";
    mode.at(4'000'000);
    mode.at(2'000'000);
    link.clock.advance(60);
    EXPECT_FALSE(mode.recoveryAllowed());
    link.clock.advance(1);
    EXPECT_TRUE(mode.recoveryAllowed());
    mode.at(2'400'000);
    link.clock.advance(15);
    EXPECT_FALSE(mode.recoveryAllowed());
    link.clock.advance(1);
    EXPECT_TRUE(mode.recoveryAllowed());
    mode.at(2'400'000);
    link.clock.advance(100);
    EXPECT_FALSE(mode.recoveryAllowed()) << "an unchanged rate";
}

// ---- All modes

TEST(StreamConditionerTest, NoModeLeavesThePresetsBitRates) {
    for (int64_t modeNumber : {1, 2, 3}) {
        SCOPED_TRACE(modeNumber);
        ScriptedLink link;
        auto mode = makeStreamConditioner(modeNumber, link.engine, link.scheduler, {900'000, 3'000'000});
        ASSERT_TRUE(mode);
        mode->addConnectionWithId(kConnection);
        mode->startWithBitrate(3'000'000, {kConnection});
        link.run(120, 375'000, 20'000);  // a very slow link
        link.run(1200, 10'000, 10'000);  // then an idle one
        for (int64_t rate : link.rates()) {
            EXPECT_GE(rate, 900'000);
            EXPECT_LE(rate, 3'000'000);
        }
    }
    ScriptedLink link;
    EXPECT_FALSE(makeStreamConditioner(0, link.engine, link.scheduler, {}));
    EXPECT_FALSE(makeStreamConditioner(4, link.engine, link.scheduler, {}));
}

TEST(StreamConditionerTest, StopEndsTheTicksAndKeepsTheHistory) {
    ScriptedLink link;
    auto mode = started<StreamConditionerMode3>(link, 4'000'000);
    link.run(5.5, 500'000, 0);
    ASSERT_EQ(link.rates().size(), 1u);
    mode->stop();
    link.run(100, 500'000, 0);
    EXPECT_EQ(link.rates().size(), 1u);
    EXPECT_EQ(mode->bitrateHistory().size(), 2u);
    EXPECT_DOUBLE_EQ(mode->currentBitrate(), 1'000'000);
}

TEST(StreamConditionerTest, AConnectionNeverAddedIsSkippedAndNegativeNumbersIgnored) {
    ScriptedLink link;
    StreamConditionerMode3 mode(&link.engine, link.scheduler, {0, 1e12});
    mode.addConnectionWithId(-1);
    mode.startWithBitrate(4'000'000, {});
    link.run(10, 500'000, 0);
    EXPECT_TRUE(link.rates().empty());
}

// A link that carries the whole stream but is acknowledged only every 256 kB (the
// window the engine asks for) leaves up to a window unacknowledged, up to a second
// of a 2 Mbit/s stream: no mode may take that for a backlog and cut the rate.
TEST(StreamConditionerTest, BytesAwaitingTheirAcknowledgementAreNoBacklog) {
    constexpr int32_t kRate = 2'000'000;
    constexpr double kBytesPerSecond = kRate / 8.0;
    struct Case {
        const char* name;
        std::function<std::unique_ptr<StreamConditionerBase>(ScriptedLink&)> make;
    };
    const Case cases[] = {
        {"logarithmic", [](ScriptedLink& l) { return started<StreamConditionerMode1>(l, kRate); }},
        {"ladder", [](ScriptedLink& l) { return started<StreamConditionerMode2>(l, kRate); }},
        {"hybrid", [](ScriptedLink& l) { return started<StreamConditionerMode3>(l, kRate); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedLink link;
        link.acknowledgeEvery(256 * 1024);
        auto mode = c.make(link);
        // The ladder starts lower and climbs; the link has room for all of it.
        link.run(300, kBytesPerSecond, 2 * kBytesPerSecond);
        const std::vector<BitrateHistory>& history = mode->bitrateHistory();
        for (size_t i = 1; i < history.size(); ++i)
            EXPECT_GE(history[i].bitrate, history[i - 1].bitrate) << "a drop at " << history[i].ts;
        EXPECT_EQ(mode->currentBitrate(), kRate);
    }
}

// The server acknowledges every 256 kB while the link carries only part of the
// stream: the backlog grows but stays under one window. Each mode sees it from the
// link's counters and makes its first change a cut.
TEST(StreamConditionerTest, ABacklogUnderOneAcknowledgementWindowIsSeen) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<StreamConditionerBase>(ScriptedLink&)> make;
        double sentPerSecond;
        double deliveredPerSecond;
        double seconds;
        double step;  // the mode's tick
        int64_t firstChange;
    };
    const Case cases[] = {
        // 90 %: the backlog passes a second of the link after 10 s.
        {"logarithmic", [](ScriptedLink& l) { return started<StreamConditionerMode1>(l, 1'000'000); }, 125'000, 112'500,
         12, 1.0, 707'213},
        // The third rung (333 kbit/s) into 300 kbit/s: past half a second after 6 s.
        {"ladder", [](ScriptedLink& l) { return started<StreamConditionerMode2>(l, 1'000'000); }, 41'667, 37'500, 10,
         2.0, 250'000},
        // 85 %: down to the delivered share, in steps of 100 kbit/s.
        {"hybrid", [](ScriptedLink& l) { return started<StreamConditionerMode3>(l, 1'000'000); }, 125'000, 106'250, 6,
         0.5, 800'000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedLink link;
        link.acknowledgeEvery(256 * 1024);
        auto mode = c.make(link);
        const size_t before = mode->bitrateHistory().size();
        link.run(c.seconds, c.sentPerSecond, c.deliveredPerSecond, c.step);
        EXPECT_LT(link.sent - link.received, 256u * 1024u) << "the backlog stays under one window";
        const std::vector<BitrateHistory>& history = mode->bitrateHistory();
        EXPECT_GT(history.size(), before) << "no change at all";
        if (history.size() > before) {
            EXPECT_EQ(int64_t(history[before].bitrate), c.firstChange);
        }
    }
}
