// "Pause clock when recording pauses" on the camera screen as the program wires
// it: the real board, the real clock panel placed by the editors' host, the
// screen's controller with the program's services (no hook set by the test).
// A pause of the recording (its button, Space, the remote) pauses the game
// clock through the panel when the switch is on; a resume never restarts it.
// Time is the manual clock's.
#include "ScreenWithPanel.h"

#include "editors/GameClockPanel.h"
#include "editors/HockeyPanelWidget.h"
#include "main_screen/RemoteCommandHandler.h"
#include "main_screen/ScreenButton.h"
#include "scoreboard/TQTimerLabel.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

namespace {
enum class PauseBy { Button, Space, Remote };

struct PauseClockCase {
    std::string name;
    SBStyle style;
    PauseBy by;
    bool switchOn;
};

void PrintTo(const PauseClockCase& c, std::ostream* out) { *out << c.name; }

std::vector<PauseClockCase> pauseClockCases() {
    const std::pair<SBStyle, const char*> boards[] = {{SBStyle::Logoboard, "Logoboard"},
                                                      {SBStyle::ClockLongboard, "ClockLongboard"},
                                                      {SBStyle::Soccerboard, "Soccerboard"},
                                                      {SBStyle::Hockeyboard, "Hockeyboard"}};
    const std::pair<PauseBy, const char*> ways[] = {
        {PauseBy::Button, "Button"}, {PauseBy::Space, "Space"}, {PauseBy::Remote, "Remote"}};
    std::vector<PauseClockCase> cases;
    for (const auto& [style, board] : boards) {
        for (const auto& [by, way] : ways) cases.push_back({std::string(board) + "_" + way + "_SwitchOn", style, by, true});
        cases.push_back({std::string(board) + "_Button_SwitchOff", style, PauseBy::Button, false});
    }
    return cases;
}

struct PauseClockWithRecording : ScreenWithPanel, ::testing::WithParamInterface<PauseClockCase> {
    static constexpr double kGameLength = 600;

    QPushButton* clockButton() const {
        if (auto* panel = qobject_cast<GameClockPanel*>(host.panel())) return panel->startResumeButton();
        if (auto* panel = qobject_cast<HockeyPanelWidget*>(host.panel())) return panel->startResumeButton();
        return nullptr;
    }
    double clock() const { return board->gameClockLabel().getTimeRemaining(); }

    void pauseOrResume(PauseBy by) {
        switch (by) {
        case PauseBy::Button: QTest::mouseClick(view->startResumeButton(), Qt::LeftButton); break;
        case PauseBy::Space: QTest::keyClick(view.get(), Qt::Key_Space); break;
        case PauseBy::Remote: {
            const bool recording = session->status == TQMovieWriterStatus::Recording;
            controller->remoteCommands().vardloCentralTextFromRemote(recording ? "5:2" : "5:0");
            break;
        }
        }
    }
};

TEST_P(PauseClockWithRecording, APauseOfTheRecordingPausesTheRunningGameClockWhenTheSwitchIsOn) {
    const PauseClockCase& c = GetParam();
    sb.setGameClockCountsUp(false);
    sb.setGameClockTime(kGameLength);
    sb.setPauseGameClockOnRecordingPause(c.switchOn);
    const BoardPanel kind = c.style == SBStyle::Hockeyboard ? BoardPanel::Hockey : BoardPanel::GameClock;
    open(c.style, kind, ScoreboardLocation::BottomCenter, QSize(1280, 720));
    view->show();
    QApplication::setActiveWindow(view.get());
    view->setFocus();
    ASSERT_EQ(host.placedPanel(), kind);
    QPushButton* start = clockButton();
    ASSERT_NE(start, nullptr);

    // START on the panel; the game runs.
    QTest::mouseClick(start, Qt::LeftButton);
    ASSERT_TRUE(start->isChecked());
    scheduler.advance(8);
    ASSERT_NEAR(clock(), kGameLength - 8, 0.05);

    // Recording, 2 s of it, then the pause.
    QTest::mouseClick(view->startResumeButton(), Qt::LeftButton);
    scheduler.advance(0.5);
    ASSERT_EQ(session->status, TQMovieWriterStatus::Recording);
    scheduler.advance(2);
    pauseOrResume(c.by);
    ASSERT_EQ(session->status, TQMovieWriterStatus::Paused);
    const double atPause = clock();
    scheduler.advance(4);
    if (!c.switchOn) {
        EXPECT_NEAR(clock(), atPause - 4, 0.05) << "with the switch off the game runs on";
        EXPECT_TRUE(start->isChecked());
        return;
    }
    EXPECT_NEAR(clock(), atPause, 0.05) << "the game clock stands while the recording is paused";
    EXPECT_FALSE(start->isChecked()) << "the panel shows the clock paused";
    EXPECT_EQ(start->text(), "START");
    EXPECT_NEAR(sb.gameClockTime(), atPause, 0.05) << "the store keeps where the clock stood";

    // The resume, by the same way, leaves the game clock paused.
    pauseOrResume(c.by);
    scheduler.advance(0.5);
    ASSERT_EQ(session->status, TQMovieWriterStatus::Recording);
    scheduler.advance(4);
    EXPECT_NEAR(clock(), atPause, 0.05) << "a resume never restarts the clock";
    EXPECT_FALSE(start->isChecked());
}

INSTANTIATE_TEST_SUITE_P(EveryBoardWithAGameClock, PauseClockWithRecording, ::testing::ValuesIn(pauseClockCases()),
                         [](const ::testing::TestParamInfo<PauseClockCase>& info) { return info.param.name; });
}  // namespace
