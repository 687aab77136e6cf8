/*
 * Exercises TQTimerLabel as a countdown and as a stopwatch, with every tick fired by advancing a
 * ManualScheduler over a ManualClock. The label keeps a length (getCurrentTime), a counted time
 * and a remaining time. It renders them through a time format, into its own label or into a shared
 * TextLabelState. The tests cover tick rates, when the text changes, a countdown's end and the
 * order of its reports, pausing, resets, adjustments, and refused input. RecordingDelegate logs
 * each report with the label's state at that moment, and the countdown helper builds a countdown
 * of a given length and format.
 */
#include "scoreboard/TQTimerLabel.h"

#include "support/QStringPrinter.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <ostream>

namespace {

// Logs every report with the label's state at that moment.
class RecordingDelegate : public TQTimerLabelDelegate {
public:
    QStringList log;
    int changes = 0;
    // These start at values no report would write, so a test can tell whether timerLabelDidChange
    // ran and what it saw.
    double remainingAtChange = -1;
    bool countingAtChange = true;
    double lastCountingTo = 0;

    void timerLabelFinshedCountDownTimerWithTime(TQTimerLabel& label, double time) override {
        log << QStringLiteral("finished %1 '%2'").arg(time).arg(label.label().text());
    }
    void timerLabelCountingTo(TQTimerLabel&, double time, TQTimerType) override {
        lastCountingTo = time;
        // The time is rounded to hundredths. Adding 0.0 turns a negative zero into plain zero, so
        // a tick landing a hair past the end logs "countingTo 0" rather than "-0".
        log << QStringLiteral("countingTo ") + QString::number(std::round(time * 100) / 100 + 0.0);
    }
    void timerLabelDidChange(TQTimerLabel& label) override {
        ++changes;
        remainingAtChange = label.getTimeRemaining();
        countingAtChange = label.counting();
        log << QStringLiteral("changed '%1'").arg(label.label().text());
    }
};

class TQTimerLabelTest : public ::testing::Test {
protected:
    ManualClock clock{1000.0};
    ManualScheduler scheduler{clock};

    // Countdowns here default to m:ss, so 600 s shows 10:00 rather than the label's own HH:mm:ss
    // default.
    std::unique_ptr<TQTimerLabel> countdown(double length, const QString& format = "m:ss") {
        auto label = std::make_unique<TQTimerLabel>(scheduler, TQTimerType::Countdown);
        label->setTimeFormat(format);
        label->setCurrentTime(length);
        return label;
    }
};

}  // namespace

TEST_F(TQTimerLabelTest, NewClockShowsZeroWithTheDefaultFormat) {
    TQTimerLabel label(scheduler);
    EXPECT_EQ(label.label().text(), "00:00:00");
    EXPECT_EQ(label.timeFormat(), "HH:mm:ss");
    EXPECT_FALSE(label.counting());
    // An empty format is refused and HH:mm:ss stays.
    label.setTimeFormat("");
    EXPECT_EQ(label.timeFormat(), "HH:mm:ss");
}

TEST_F(TQTimerLabelTest, CountdownLifeCycle) {
    auto label = countdown(600);
    RecordingDelegate delegate;
    label->setDelegate(&delegate);
    QStringList blockLog;
    // The ended block writes into both logs, so its place among the delegate reports can be
    // checked.
    label->setEndedBlock([&](double time) { blockLog << QStringLiteral("block %1").arg(time); delegate.log << "block"; });
    EXPECT_EQ(label->label().text(), "10:00");

    label->start();
    EXPECT_TRUE(label->counting());
    // An m:ss countdown ticks every 0.1 s.
    EXPECT_NEAR(scheduler.nextDue(), 0.1, 1e-9);
    EXPECT_EQ(label->label().text(), "10:00");  // the manual clock has not moved yet
    scheduler.advance(0.1);
    // 599.9 s remain, and the whole seconds shown give 9:59.
    EXPECT_EQ(label->label().text(), "9:59");

    // The text changes once a second, not once a tick.
    const int before = delegate.changes;
    scheduler.advance(10.0);
    // The 10 s hold 100 ticks, but only 10 whole-second changes, from 9:59 to 9:49.
    EXPECT_EQ(delegate.changes - before, 10);
    EXPECT_EQ(label->label().text(), "9:49");

    // 0:00 during the last second; still running on the last tick before the length.
    scheduler.advance(599.95 - 10.1);  // just after the tick at 599.9 s
    EXPECT_TRUE(label->counting());
    // 10.1 s had passed, so the total is now 599.95 s; 0.05 s remain, which shows 0:00.
    EXPECT_EQ(label->label().text(), "0:00");
    delegate.log.clear();

    scheduler.advance(0.1);  // the tick at 600 s ends it
    EXPECT_FALSE(label->counting());
    EXPECT_FALSE(label->isTicking());
    EXPECT_EQ(scheduler.pendingCount(), 0u);
    EXPECT_EQ(label->label().text(), "0:00");
    // The advance still runs to its own end: 1000 at the start plus 600.05.
    EXPECT_NEAR(clock.now(), 1600.05, 1e-6);
    // The last countingTo comes first, then the finish with the length 600, then the ended block.
    // There is no changed report, since 0:00 was already shown.
    EXPECT_EQ(delegate.log, (QStringList{"countingTo 0", "finished 600 '0:00'", "block"}));
    EXPECT_EQ(blockLog, QStringList{"block 600"});
    // After the end, counted time reads 0, while remaining time and length read the full 600
    // again.
    EXPECT_DOUBLE_EQ(label->getTimeCounted(), 0);
    EXPECT_DOUBLE_EQ(label->getTimeRemaining(), 600);
    EXPECT_DOUBLE_EQ(label->getCurrentTime(), 600);

    // Nothing more happens after the end.
    scheduler.advance(5);
    // Still three entries, because no tick stays scheduled after the end.
    EXPECT_EQ(delegate.log.size(), 3);
}

TEST_F(TQTimerLabelTest, CountdownEndsAtTheFirstTickAtOrAfterItsLength) {
    // A 2.05 s countdown in ss.S ticks every 0.1 s. At 2.0 s, 0.05 s remain and show as 00.0; the
    // tick at 2.1 s ends it with -0.05 left.
    auto label = countdown(2.05, "ss.S");
    RecordingDelegate delegate;
    label->setDelegate(&delegate);
    label->start();
    scheduler.advance(2.0);
    EXPECT_TRUE(label->counting());
    EXPECT_EQ(label->label().text(), "00.0");
    scheduler.advance(0.1);
    EXPECT_FALSE(label->counting());
    EXPECT_NEAR(delegate.lastCountingTo, -0.05, 1e-9);  // one tick late at most
    EXPECT_EQ(delegate.log.mid(delegate.log.size() - 2), (QStringList{"countingTo -0.05", "finished 2.05 '00.0'"}));
}

TEST_F(TQTimerLabelTest, HundredthsTickAHundredTimesASecond) {
    auto label = countdown(1.0, "ss.SS");
    label->start();
    // ss.SS ticks every 0.01 s; after 0.13 s, 0.87 s remain.
    EXPECT_NEAR(scheduler.nextDue(), 0.01, 1e-9);
    scheduler.advance(0.13);
    EXPECT_EQ(label->label().text(), "00.87");
    // A format change while running takes effect at the next start.
    label->setTimeFormat("ss.S");
    // The pending tick is still 0.01 s away, because the interval was fixed when the clock
    // started.
    EXPECT_NEAR(scheduler.nextDue(), 0.01, 1e-6);
    label->start();
    // Starting again picks up the 0.1 s interval of the new format.
    EXPECT_NEAR(scheduler.nextDue(), 0.1, 1e-9);
}

TEST_F(TQTimerLabelTest, NegativeAdjustmentEndsARunningCountdownInsideTheCall) {
    auto label = countdown(600);
    RecordingDelegate delegate;
    label->setDelegate(&delegate);
    label->start();
    scheduler.advance(585.0);
    EXPECT_EQ(label->label().text(), "0:15");
    delegate.log.clear();

    // With 15 s left, taking 20 off ends the countdown inside the call. Counting is already off
    // when the change is reported, and the finish follows with time 0.
    label->addTimeCountedByTime(-20);
    EXPECT_FALSE(label->counting());
    EXPECT_EQ(label->label().text(), "0:00");
    EXPECT_EQ(delegate.log, (QStringList{"countingTo 0", "changed '0:00'", "finished 0 '0:00'"}));
    EXPECT_FALSE(delegate.countingAtChange);
    EXPECT_DOUBLE_EQ(delegate.remainingAtChange, 0);  // the length is now 0
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

TEST_F(TQTimerLabelTest, AdjustmentsKeepTheClockRunningPausedOrStopped) {
    auto label = countdown(600);
    label->start();
    scheduler.advance(100);
    label->addTimeCountedByTime(30);  // 500 left + 30
    EXPECT_TRUE(label->counting());
    EXPECT_DOUBLE_EQ(label->getTimeRemaining(), 530);
    // 500 s left plus 30 gives 530 s, which shows 8:50.
    EXPECT_EQ(label->label().text(), "8:50");
    scheduler.advance(10);
    label->pause();
    // Taking 1000 off a paused countdown with 520 s left clamps at zero and leaves it paused.
    label->addTimeCountedByTime(-1000);
    EXPECT_FALSE(label->counting());
    EXPECT_DOUBLE_EQ(label->getTimeRemaining(), 0);  // clamped, not negative
    EXPECT_EQ(label->label().text(), "0:00");

    TQTimerLabel watch(scheduler);
    // A stopwatch takes the 45 s as counted time without starting, and counts on from 45 once
    // started.
    watch.addTimeCountedByTime(45);
    EXPECT_FALSE(watch.counting());
    EXPECT_EQ(watch.label().text(), "00:00:45");
    watch.start();
    scheduler.advance(1);
    EXPECT_EQ(watch.label().text(), "00:00:46");
}

TEST_F(TQTimerLabelTest, StartAfterTheEndRunsTheWholeLengthAgain) {
    auto label = countdown(24, "ss");
    label->start();
    // 30 s covers the 24 s length, so the countdown has ended and shows 00.
    scheduler.advance(30);
    ASSERT_FALSE(label->counting());
    EXPECT_EQ(label->label().text(), "00");

    scheduler.advance(10);  // long after the end
    // Starting after the end runs the whole length again instead of staying at zero.
    label->start();
    EXPECT_TRUE(label->counting());
    EXPECT_DOUBLE_EQ(label->getTimeRemaining(), 24);
    EXPECT_EQ(label->label().text(), "24");
    scheduler.advance(1);
    EXPECT_EQ(label->label().text(), "23");
}

TEST_F(TQTimerLabelTest, StopwatchCountsUpAndReportsEachSecond) {
    TQTimerLabel label(scheduler);
    RecordingDelegate delegate;
    label.setDelegate(&delegate);
    label.start();
    scheduler.advance(3725.5);
    // 3725.5 s is 1 h 2 min 5.5 s, and only whole seconds are shown.
    EXPECT_EQ(label.label().text(), "01:02:05");
    EXPECT_NEAR(label.getTimeCounted(), 3725.5, 1e-6);
    EXPECT_NEAR(label.getCurrentTime(), 3725.5, 1e-6);
    // For a stopwatch, remaining time, counted time and current time all read the counted time.
    EXPECT_NEAR(label.getTimeRemaining(), 3725.5, 1e-6);
    EXPECT_NEAR(delegate.lastCountingTo, 3725.5, 1e-6);
    EXPECT_EQ(delegate.changes, 3725);  // once a second; the start's own refresh showed 00:00:00 again
    EXPECT_TRUE(delegate.log.filter("finished").isEmpty());
    EXPECT_EQ(delegate.log.filter("countingTo").size(), 37255 + 1);  // every tick and the start
}

TEST_F(TQTimerLabelTest, StopwatchWrapsAtADayUnlessToldToCountBeyond) {
    TQTimerLabel label(scheduler);
    // 86401 s is a day and one second. HH wraps at 24 and shows 00:00:01; counting beyond the
    // limit shows 24:00:01.
    label.setStopWatchTime(86401);
    EXPECT_EQ(label.label().text(), "00:00:01");
    label.setShouldCountBeyondHHLimit(true);
    EXPECT_EQ(label.label().text(), "24:00:01");
}

TEST_F(TQTimerLabelTest, PauseAndResumeKeepTheCountedTime) {
    auto label = countdown(600);
    label->start();
    scheduler.advance(30);
    label->pause();
    EXPECT_FALSE(label->counting());
    EXPECT_EQ(scheduler.pendingCount(), 0u);
    scheduler.advance(100);
    label->pause();  // ignored
    EXPECT_EQ(label->label().text(), "9:30");
    EXPECT_DOUBLE_EQ(label->getTimeCounted(), 30);
    EXPECT_DOUBLE_EQ(label->getTimeRemaining(), 570);
    label->setTimeFormat("mm:ss");  // a refresh in the pause shows the time left
    EXPECT_EQ(label->label().text(), "09:30");

    label->start();
    // Resuming keeps 570 s left; the 100 s spent paused are not counted.
    EXPECT_EQ(label->label().text(), "09:30");
    scheduler.advance(1);
    EXPECT_EQ(label->label().text(), "09:29");
    label->start();  // restarts ticking only
    EXPECT_DOUBLE_EQ(label->getTimeRemaining(), 569);

    TQTimerLabel watch(scheduler);
    watch.start();
    scheduler.advance(45);
    watch.pause();
    scheduler.advance(60);
    watch.setTimeFormat("m:ss");
    // 45 s counted shows 0:45 in m:ss. The 60 s paused count for nothing, and 15 s more make 1:00.
    EXPECT_EQ(watch.label().text(), "0:45");
    watch.start();
    scheduler.advance(15);
    EXPECT_EQ(watch.label().text(), "1:00");
}

TEST_F(TQTimerLabelTest, NewLengthInAPauseCountsWhatWasAlreadyCounted) {
    auto label = countdown(600);
    label->start();
    scheduler.advance(30);
    label->pause();
    // 30 s were counted before the pause, so a new 120 s length leaves 90 s, shown as 1:30.
    label->setCurrentTime(120);
    EXPECT_DOUBLE_EQ(label->getCurrentTime(), 120);
    EXPECT_DOUBLE_EQ(label->getTimeRemaining(), 90);
    EXPECT_EQ(label->label().text(), "1:30");
    label->start();
    EXPECT_EQ(label->label().text(), "1:30");
}

TEST_F(TQTimerLabelTest, StopwatchPresetWhilePausedStaysPaused) {
    TQTimerLabel label(scheduler);
    label.start();
    scheduler.advance(10);
    label.pause();
    // Presetting 45 s while paused replaces the 10 s counted, and the label stays paused. The 20 s
    // paused then add nothing, and 5 s of running give 50.
    label.setStopWatchTime(45);
    EXPECT_FALSE(label.counting());
    EXPECT_EQ(label.label().text(), "00:00:45");
    scheduler.advance(20);
    label.start();
    scheduler.advance(5);
    EXPECT_EQ(label.label().text(), "00:00:50");
}

TEST_F(TQTimerLabelTest, Reset) {
    // A running countdown starts again from its full length and keeps running.
    auto label = countdown(600);
    label->start();
    scheduler.advance(90);
    label->reset();
    EXPECT_TRUE(label->counting());
    EXPECT_EQ(label->label().text(), "10:00");
    scheduler.advance(2);
    EXPECT_EQ(label->label().text(), "9:58");

    // stop: stopped at the full length.
    label->stop();
    EXPECT_FALSE(label->counting());
    EXPECT_EQ(scheduler.pendingCount(), 0u);
    EXPECT_EQ(label->label().text(), "10:00");

    // resetToTime: a countdown stands still at the new length, not below zero.
    label->start();
    scheduler.advance(5);
    label->resetToTime(45);
    EXPECT_FALSE(label->counting());
    EXPECT_EQ(label->label().text(), "0:45");
    label->resetToTime(-3);
    EXPECT_DOUBLE_EQ(label->getCurrentTime(), 0);

    // A stopwatch: reset goes back to zero; resetToTime shows zero whatever the time.
    TQTimerLabel watch(scheduler);
    watch.setStopWatchTime(100);
    watch.start();
    scheduler.advance(5);
    watch.reset();
    EXPECT_TRUE(watch.counting());
    EXPECT_EQ(watch.label().text(), "00:00:00");
    scheduler.advance(3);
    watch.resetToTime(45);
    EXPECT_FALSE(watch.counting());
    EXPECT_EQ(watch.label().text(), "00:00:00");
    watch.start();
    scheduler.advance(2);
    EXPECT_EQ(watch.label().text(), "00:00:02");
}

TEST_F(TQTimerLabelTest, ResetAfterFinishRestoresTheLength) {
    auto label = countdown(3);
    label->setResetTimerAfterFinish(true);
    label->start();
    // The advance runs 4 s past the start of a 3 s countdown. With reset after finish, the text
    // shows the length again instead of 0:00.
    scheduler.advance(4);
    EXPECT_FALSE(label->counting());
    EXPECT_EQ(label->label().text(), "0:03");
}

TEST_F(TQTimerLabelTest, RemovedClockKeepsCountingWithoutTicking) {
    auto label = countdown(600);
    label->start();
    scheduler.advance(10);
    // Removed from its superview, the label stops ticking and its text freezes at 9:50, but it
    // still counts against the clock. The next start refreshes to the 60 s that have passed, which
    // shows 9:00.
    label->removeFromSuperview();
    EXPECT_FALSE(label->isTicking());
    EXPECT_TRUE(label->counting());
    scheduler.advance(50);
    EXPECT_EQ(label->label().text(), "9:50");
    label->start();
    EXPECT_EQ(label->label().text(), "9:00");
}

TEST_F(TQTimerLabelTest, DisabledClockIgnoresStartAndPauseButNotStop) {
    auto label = countdown(60);
    label->start();
    // While disabled, pause and start are ignored, but stop still ends the countdown.
    label->setDisabled(true);
    label->pause();
    EXPECT_TRUE(label->counting());
    label->stop();
    EXPECT_FALSE(label->counting());
    label->start();
    EXPECT_FALSE(label->counting());
}

TEST_F(TQTimerLabelTest, NonFiniteTimesChangeNothing) {
    auto label = countdown(60);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN and infinity are refused by each of these setters, so the length and text stay at 60 s.
    label->setCurrentTime(nan);
    label->addTimeCountedByTime(std::numeric_limits<double>::infinity());
    label->resetToTime(nan);
    EXPECT_DOUBLE_EQ(label->getCurrentTime(), 60);
    EXPECT_EQ(label->label().text(), "1:00");
}

TEST_F(TQTimerLabelTest, CountDownToDateUsesWholeSecondsAhead) {
    auto label = countdown(0);
    const QDateTime now(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);
    // 90.7 s ahead counts as 90 whole seconds; a target in the past gives 0.
    label->setCountDownToDate(now.addMSecs(90'700), now);
    EXPECT_DOUBLE_EQ(label->getCurrentTime(), 90);
    EXPECT_EQ(label->label().text(), "1:30");
    label->setCountDownToDate(now.addSecs(-5), now);
    EXPECT_DOUBLE_EQ(label->getCurrentTime(), 0);
}

TEST_F(TQTimerLabelTest, PrefixGoesBeforeTheTimeExceptOnShotClocks) {
    auto label = countdown(95);
    label->setPrefixText(QStringLiteral("POWER PLAY"));
    label->setTimeFormat("m:ss");
    // The prefix and two spaces go before the time, and an empty prefix still leaves the spaces.
    // With an ss format the prefix is dropped, and 95 s shows as 1:35.
    EXPECT_EQ(label->label().text(), "POWER PLAY  1:35");
    label->setPrefixText(QString(""));
    label->setTimeFormat("m:ss");
    EXPECT_EQ(label->label().text(), "  1:35");
    label->setPrefixText(QStringLiteral("X"));
    label->setTimeFormat("ss");
    EXPECT_EQ(label->label().text(), "1:35");
}

TEST_F(TQTimerLabelTest, WritesIntoAnotherLabelAndNotifiesOnlyRealChanges) {
    auto display = std::make_shared<TextLabelState>();
    int renders = 0;
    display->addChangeListener([&] { ++renders; });
    // The label writes into the shared display state instead of its own label.
    TQTimerLabel label(scheduler, display, TQTimerType::Countdown);
    label.setTimeFormat("m:ss");
    label.setCurrentTime(10);
    EXPECT_EQ(display->text(), "0:10");
    EXPECT_TRUE(label.label().text().isNull());  // its own text is untouched
    renders = 0;
    label.start();
    scheduler.advance(3.05);  // 31 ticks, 3 new texts
    // From 0:10 the advance crosses to 0:09, 0:08 and 0:07, so three renders.
    EXPECT_EQ(renders, 3);
    display->setFontName("Oswald");
    display->setFontName("Oswald");
    // The second identical font change notifies no one; the state reports only real changes.
    EXPECT_EQ(renders, 4);
}

TEST_F(TQTimerLabelTest, CustomTextAndTextRange) {
    struct Custom : TQTimerLabelDelegate {
        QString answer;
        std::optional<QString> timerLabelCustomTextToDisplayAtTime(TQTimerLabel&, double) override { return answer; }
    } custom;
    auto label = countdown(95);
    label->setPrefixText(QStringLiteral("P"));
    label->setDelegate(&custom);
    custom.answer = "HALF";
    label->setTimeFormat("m:ss");
    // A non-empty custom text replaces the whole text, prefix included.
    EXPECT_EQ(label->label().text(), "HALF");
    custom.answer = "";  // the plain time, without prefix or roll-over
    label->setCurrentTime(3725);
    EXPECT_EQ(label->label().text(), "2:05");

    label->setDelegate(nullptr);
    label->setCurrentTime(7);
    label->setTimeFormat("ss");
    label->label().setText("Shot --!");
    // The time replaces only the two characters from index 5, the "--" placeholder, and leaves the
    // rest of the text.
    label->setTextRange({5, 2});
    label->setTimeFormat("ss");
    EXPECT_EQ(label->label().text(), "Shot 07!");
    // The attributes cover the same range and stay on it when the time changes.
    label->setAttributedDictionaryForTextInRange(QVariantMap{{"color", "red"}});
    label->setCurrentTime(9);
    EXPECT_EQ(label->label().attributedText(),
              (AttributedText{"Shot 09!", {AttributedTextRun{5, 2, QVariantMap{{"color", "red"}}}}}));
}

// The finish report frees the label. The block given to startWithEndingBlock, due after the
// report, then does not run, and nothing stays scheduled.
TEST_F(TQTimerLabelTest, DelegateMayDestroyTheClockWhenItEnds) {
    struct Destroyer : TQTimerLabelDelegate {
        std::unique_ptr<TQTimerLabel> owned;
        void timerLabelFinshedCountDownTimerWithTime(TQTimerLabel&, double) override { owned.reset(); }
    } destroyer;
    destroyer.owned = countdown(1);
    bool blockRan = false;
    destroyer.owned->setDelegate(&destroyer);
    destroyer.owned->startWithEndingBlock([&](double) { blockRan = true; });
    scheduler.advance(2);
    EXPECT_FALSE(destroyer.owned);
    EXPECT_FALSE(blockRan);  // the clock was gone before its block's turn
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}
