/*
 * Drives TQTimerButton with a ManualScheduler over a ManualClock, so a tick fires only when a test
 * advances the scheduler. A button shows its title until it holds a nonzero time. Then it shows
 * the time and counts as selected. The tests cover that switch, text rounding per format,
 * countdown reports and their order, pause, stop, time adjustments, and the background colour
 * under press, selection and enabling. RecordingButtonDelegate turns each delegate call into a log
 * line carrying the button's text at that moment, so the order of reports can be compared as one
 * list.
 */
#include "scoreboard/TQTimerButton.h"

#include "app/SBRgba.h"

#include "support/QStringPrinter.h"

#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

namespace {

class RecordingButtonDelegate : public TQTimerButtonDelegate {
public:
    QStringList log;
    void timerButtonDidChange(TQTimerButton& button) override { log << "changed " + button.text(); }
    void timerButtonDidFinshedCountDownTime(TQTimerButton& button) override {
        // The finish line also records getTimeRemaining. After the end this reads the full length
        // again (2 in the countdown test), not zero.
        log << QStringLiteral("finished %1 remaining %2").arg(button.text()).arg(button.getTimeRemaining());
    }
};

class TQTimerButtonTest : public ::testing::Test {
protected:
    // The clock starts at 1000 s, so tests rely on differences rather than absolute readings. The
    // scheduler is built on the clock, so it must be declared after it: members initialise in
    // declaration order.
    ManualClock clock{1000.0};
    ManualScheduler scheduler{clock};
};

}  // namespace

TEST_F(TQTimerButtonTest, PenaltyButtonShowsItsTitleUntilGivenATime) {
    TQTimerButton button(scheduler, "P1");
    button.setOriginalBackgroundColor(Qt::darkGray);
    EXPECT_EQ(button.timerType(), TQTimerType::Countdown);
    EXPECT_EQ(button.timeFormat(), "mm:ss");
    EXPECT_EQ(button.text(), "P1");
    EXPECT_FALSE(button.isSelected());

    // 120 s shows as "02:00" in the default mm:ss format. A nonzero time selects the button and
    // switches it to the selected colour.
    button.resetToTime(120);
    EXPECT_EQ(button.text(), "02:00");
    EXPECT_TRUE(button.isSelected());
    EXPECT_EQ(button.backgroundColor(), QColor("#FFC400"));

    // Zero returns to the title and to the colour given by setOriginalBackgroundColor.
    button.resetToTime(0);
    EXPECT_EQ(button.text(), "P1");
    EXPECT_FALSE(button.isSelected());
    EXPECT_EQ(button.backgroundColor(), QColor(Qt::darkGray));
}

// The title rounds to tenths before it decides between the time and the title; the
// time itself is shown truncated, and "mm:ss" wraps at the hour.
TEST_F(TQTimerButtonTest, TitleRounding) {
    struct Case {
        const char* name;
        const char* format;
        double seconds;
        const char* shown;
    };
    // Traces: 0.04 rounds to 0.0 and keeps the title, while 0.06 rounds to 0.1 but shows 00:00.
    // 90.7 shows 01:30. 3725 s is 1 h 2 min 5 s, and mm:ss shows 02:05. With ss, 59.9 shows 59,
    // but 59.96 rounds to 60.0 and shows 1:00.
    const Case cases[] = {
        {"under half a tenth is no time", "mm:ss", 0.04, "P1"},
        {"over half a tenth is a time", "mm:ss", 0.06, "00:00"},
        {"a minute and a half", "mm:ss", 90.7, "01:30"},
        {"mm:ss wraps past an hour", "mm:ss", 3725, "02:05"},
        {"ss below a minute", "ss", 59.9, "59"},
        {"ss rounds up into the minute", "ss", 59.96, "1:00"},
        {"ss past a minute", "ss", 75, "1:15"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TQTimerButton button(scheduler, "P1");
        button.setTimeFormat(c.format);
        button.resetToTime(c.seconds);
        EXPECT_EQ(button.text(), c.shown);
        // timeText agrees with text in every case, the title cases included.
        EXPECT_EQ(button.timeText(), c.shown);
    }
}

TEST_F(TQTimerButtonTest, CountdownRunsToItsEndAndReportsInOrder) {
    TQTimerButton button(scheduler, "P2");
    RecordingButtonDelegate delegate;
    button.setDelegate(&delegate);
    button.resetToTime(2);
    delegate.log.clear();

    button.start();
    EXPECT_TRUE(button.counting());
    // An mm:ss countdown ticks every 0.1 s, so the first tick is due 0.1 s after start.
    EXPECT_NEAR(scheduler.nextDue(), 0.1, 1e-9);
    scheduler.advance(1.0);
    EXPECT_EQ(button.text(), "00:01");
    scheduler.advance(1.0);

    // The second advance reaches the 2 s length: the button returns to its title and stops
    // ticking.
    EXPECT_EQ(button.text(), "P2");
    EXPECT_FALSE(button.counting());
    EXPECT_FALSE(button.isTicking());
    // Each shown second is reported, then the title, then the finish. The finish already sees the
    // title and a remaining time of 2.
    EXPECT_EQ(delegate.log, (QStringList{"changed 00:01", "changed 00:00", "changed P2", "finished P2 remaining 2"}));
}

TEST_F(TQTimerButtonTest, CountdownOfLengthZeroDoesNotStart) {
    TQTimerButton button(scheduler, "P1");
    // No time was given, so the length is zero and start neither counts nor schedules ticks.
    button.start();
    EXPECT_FALSE(button.counting());
    EXPECT_FALSE(button.isTicking());
}

TEST_F(TQTimerButtonTest, AddingTimeNeedsASelectedButton) {
    TQTimerButton button(scheduler, "P1");
    button.setCurrentTime(30);
    // setCurrentTime shows 30 s without going through resetToTime, and the 10 s added here change
    // nothing.
    button.addTimeCountedByTime(10);
    EXPECT_EQ(button.getTimeRemaining(), 30);
    EXPECT_EQ(button.text(), "00:30");

    button.resetToTime(30);
    button.start();
    scheduler.advance(5.0);
    // After resetToTime(30) and 5 s of running, 25 s are left; adding 10 gives 35, and taking 10
    // back shows 00:25.
    button.addTimeCountedByTime(10);
    EXPECT_TRUE(button.counting());
    EXPECT_NEAR(button.getTimeRemaining(), 35, 1e-6);
    button.addTimeCountedByTime(-10);
    EXPECT_EQ(button.text(), "00:25");
}

TEST_F(TQTimerButtonTest, PauseKeepsTheTimeAndStopStartsOver) {
    TQTimerButton button(scheduler, "P1");
    button.resetToTime(60);
    button.start();
    scheduler.advance(10.0);
    button.pause();
    // Paused with 50 s left, the next 10 s of scheduler time are not counted.
    scheduler.advance(10.0);
    EXPECT_NEAR(button.getTimeRemaining(), 50, 1e-6);
    EXPECT_FALSE(button.isTicking());
    button.start();
    scheduler.advance(5.0);
    EXPECT_EQ(button.text(), "00:45");
    // Unlike pause, stop ends counting and shows the full 60 s length again.
    button.stop();
    EXPECT_FALSE(button.counting());
    EXPECT_EQ(button.text(), "01:00");
}

TEST_F(TQTimerButtonTest, ResetAfterFinishRunsAfterTheReport) {
    // A stopwatch also starts at its title, then counts up to 00:03.
    TQTimerButton button(scheduler, "P1", TQTimerType::Stopwatch);
    EXPECT_EQ(button.text(), "P1");
    button.start();
    scheduler.advance(3.0);
    EXPECT_EQ(button.text(), "00:03");
    button.setTimerType(TQTimerType::Countdown);
    button.resetToTime(1);
    // The delegate is attached only now, so the log holds just the countdown's end.
    button.setResetTimerAfterFinish(true);
    RecordingButtonDelegate delegate;
    button.setDelegate(&delegate);
    button.start();
    scheduler.advance(1.0);
    // The report sees the ended clock; the reset then shows the full length again.
    EXPECT_EQ(delegate.log.mid(delegate.log.size() - 3),
              (QStringList{"changed P1", "finished P1 remaining 1", "changed 00:01"}));
    EXPECT_EQ(button.text(), "00:01");
    EXPECT_FALSE(button.counting());
}

// The delegate frees the button from inside the finish report, while a reset after finish is still
// pending. The test expects the pointer to be empty afterwards and no scheduled work to remain.
TEST_F(TQTimerButtonTest, DelegateMayDestroyTheButtonWhenItEnds) {
    auto button = std::make_unique<TQTimerButton>(scheduler, "P1");
    struct Destroyer : TQTimerButtonDelegate {
        std::unique_ptr<TQTimerButton>* owner = nullptr;
        void timerButtonDidFinshedCountDownTime(TQTimerButton&) override { owner->reset(); }
    } destroyer;
    destroyer.owner = &button;
    button->setDelegate(&destroyer);
    button->setResetTimerAfterFinish(true);
    button->resetToTime(1);
    button->start();
    scheduler.advance(2.0);
    EXPECT_EQ(button, nullptr);
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

TEST_F(TQTimerButtonTest, BackgroundFollowsPressSelectionAndEnabling) {
    const QColor normal(40, 80, 160);
    TQTimerButton button(scheduler, "P1");
    button.setOriginalBackgroundColor(normal);
    // The expected shades come from the same SBRgba helpers, so the test checks which shade is
    // chosen, not its numbers.
    const QColor darker = SBRgba::fromQColor(normal).darkerColor().toQColor();
    const QColor lighter = SBRgba::fromQColor(normal).lighterColor().toQColor();

    // Pressing an unselected button darkens its normal colour; release restores it.
    QTest::mousePress(&button, Qt::LeftButton);
    EXPECT_EQ(button.backgroundColor(), darker);
    QTest::mouseRelease(&button, Qt::LeftButton);
    EXPECT_EQ(button.backgroundColor(), normal);

    button.resetToTime(30);
    QTest::mousePress(&button, Qt::LeftButton);
    EXPECT_EQ(button.backgroundColor(), normal);  // a selected button shows its normal colour while pressed
    QTest::mouseRelease(&button, Qt::LeftButton);
    EXPECT_EQ(button.backgroundColor(), QColor("#FFC400"));

    button.setEnabled(false);
    // A disabled button shows the lighter shade. Enabling it again gives the normal colour, not
    // the selected colour it showed before.
    EXPECT_EQ(button.backgroundColor(), lighter);
    button.setEnabled(true);
    EXPECT_EQ(button.backgroundColor(), normal);
}
