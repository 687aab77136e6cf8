/*
 * Tests FrameDropCounter, which counts the pictures dropped by one pipeline stage and writes a log
 * line about them no more than once a second. A CapturedLog installs a Qt message handler that
 * collects lines into a global list for its lifetime. Time comes from a ManualClock advanced by
 * hand, so the one-second rule is checked with exact steps. The tests cover distinct stage names,
 * the throttle and the flush of untold drops when a counter is destroyed, two counters sharing one
 * clock, and silence when nothing was dropped.
 */
#include "platform/FrameDropCounter.h"

#include "support/LogLines.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <mutex>

namespace {

// The list is global because qInstallMessageHandler takes a plain function pointer, which cannot
// capture state. The mutex guards the list because messages may arrive from any thread.
QStringList g_lines;
std::mutex g_linesMutex;
void capture(QtMsgType, const QMessageLogContext&, const QString& message) {
    std::lock_guard lock(g_linesMutex);
    g_lines << message;
}

// Keeps the log lines written while it lives.
struct CapturedLog {
    // Clears old lines before installing, then keeps the previous handler so the destructor can
    // put it back.
    CapturedLog() {
        std::lock_guard lock(g_linesMutex);
        g_lines.clear();
        m_previous = qInstallMessageHandler(capture);
    }
    // Restores the previous handler. Counters that log from their destructor must be destroyed
    // before this object, for example by living in an inner scope or by being declared after it.
    ~CapturedLog() { qInstallMessageHandler(m_previous); }
    // Returns a copy taken under the lock, so the test can read it while another thread still
    // logs.
    QStringList lines() const {
        std::lock_guard lock(g_linesMutex);
        return g_lines;
    }
    QtMessageHandler m_previous = nullptr;
};

}  // namespace

TEST(FrameDropCounter, EveryStageHasItsOwnName) {
    QStringList names;
    // Casts 0..kFrameDropStageCount-1 to FrameDropStage, so this relies on the stages being
    // numbered contiguously from 0.
    for (int i = 0; i < kFrameDropStageCount; ++i) {
        const QString name = QString::fromLatin1(frameDropStageName(FrameDropStage(i)));
        EXPECT_FALSE(name.isEmpty());
        EXPECT_FALSE(names.contains(name)) << name.toStdString();
        names << name;
    }
    // One name is pinned exactly because the log tests below match on this text.
    EXPECT_EQ(QString::fromLatin1(frameDropStageName(FrameDropStage::RecordingEncoder)), "recording encoder");
}

// The first drop is told at once; those within the next second wait for the
// first drop a second or more after that line, which tells them all.
TEST(FrameDropCounter, TellsTheStageAndTheCountAtMostOnceASecond) {
    ManualClock clock;
    CapturedLog log;
    {
        FrameDropCounter counter(FrameDropStage::StreamEncoder, clock);
        counter.drop();
        ASSERT_EQ(log.lines().size(), 1);
        EXPECT_TRUE(log.lines()[0].contains("stream encoder dropped 1 picture(s)")) << log.lines()[0].toStdString();

        // First line at t 0. The drop at 0.4 and the two at 0.9 are held (3 pending). The drop at
        // 1.0 comes a second after that line, so the new line reports 3 + 1 = 4, with 5 in all.
        clock.advance(0.4);
        counter.drop();
        clock.advance(0.5);
        counter.drop(2);
        EXPECT_EQ(log.lines().size(), 1) << "within a second of the last line";
        clock.advance(0.1);
        counter.drop();
        ASSERT_EQ(log.lines().size(), 2);
        EXPECT_TRUE(log.lines()[1].contains("stream encoder dropped 4 picture(s)")) << log.lines()[1].toStdString();
        EXPECT_TRUE(log.lines()[1].contains("(5 in all)")) << log.lines()[1].toStdString();
        EXPECT_EQ(counter.total(), 5);

        // At 1.2, only 0.2 s after the second line, so this drop is held until the counter is
        // destroyed.
        clock.advance(0.2);
        counter.drop();
        EXPECT_EQ(log.lines().size(), 2);
    }
    // The drop not yet told is told when the counter goes.
    ASSERT_EQ(log.lines().size(), 3);
    EXPECT_TRUE(log.lines()[2].contains("stream encoder dropped 1 picture(s)")) << log.lines()[2].toStdString();
}

// Each stage keeps its own second: a busy stage does not silence another.
TEST(FrameDropCounter, EachStageIsToldOnItsOwn) {
    ManualClock clock;
    CapturedLog log;
    FrameDropCounter camera(FrameDropStage::Camera, clock);
    FrameDropCounter network(FrameDropStage::NetworkSend, clock);
    // Each counter's first drop is logged at once. At 0.5 both second drops are held, so exactly
    // two lines appear, one per stage. Their destructors flush them only after `lines` was taken.
    camera.drop();
    network.drop();
    clock.advance(0.5);
    camera.drop();
    network.drop();
    const QStringList lines = log.lines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].contains("camera dropped 1")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].contains("network send queue dropped 1")) << lines[1].toStdString();
    EXPECT_EQ(camera.total(), 2);
    EXPECT_EQ(network.total(), 2);
}

TEST(FrameDropCounter, NothingDroppedSaysNothing) {
    ManualClock clock;
    CapturedLog log;
    {
        FrameDropCounter counter(FrameDropStage::Processing, clock);
        // drop(0) adds nothing, so the destructor has nothing pending to tell.
        counter.drop(0);
        EXPECT_EQ(counter.total(), 0);
    }
    EXPECT_TRUE(log.lines().isEmpty());
}
