// The counters of the control panels over the camera picture (fouls and the
// like, the game clock's seconds) take quick taps as the board does: every
// click or finger tap counts, however fast the next one comes. The input goes
// the way the desktop delivers it (WindowSystemTaps).
#include "ScreenWithPanel.h"

#include "support/WindowSystemTaps.h"

#include <QApplication>
#include <QPushButton>
#include <functional>

namespace {
// Whether each tap reaches the button as a mouse click or as a touch tap.
enum class PanelTapInput { Mouse, Touch };

// One parameter of the suite: the board style and panel to open, the button's object name, a
// reader of the counter from storage, and what one tap adds.
struct PanelTapCase {
    std::string name;
    SBStyle style;
    BoardPanel panel;
    const char* button;
    std::function<double(const SBStorage&)> value;
    double step;  // what one tap adds
    PanelTapInput input;
};

// Makes gtest print a case by its name instead of its raw bytes.
void PrintTo(const PanelTapCase& c, std::ostream* out) { *out << c.name; }

// Turns each counter into two cases, one per input, with "_Mouse" or "_Touch" appended so every
// instantiated test gets its own name.
std::vector<PanelTapCase> panelTapCases() {
    struct Counter {
        const char* name;
        SBStyle style;
        BoardPanel panel;
        const char* button;
        std::function<double(const SBStorage&)> value;
        double step;
    };
    // Each reader returns a double, so the integer counters and the clock share one comparison.
    const auto homeFouls = [](const SBStorage& sb) { return double(sb.homeSetScore()); };
    const auto awayFouls = [](const SBStorage& sb) { return double(sb.awaySetScore()); };
    const auto gameClock = [](const SBStorage& sb) { return sb.gameClockTime(); };
    const Counter counters[] = {
        {"LogoboardHomeCounter", SBStyle::Logoboard, BoardPanel::GameClock, "homeIncrease", homeFouls, 1},
        {"LogoboardAwayCounter", SBStyle::Logoboard, BoardPanel::GameClock, "awayIncrease", awayFouls, 1},
        {"LogoboardGameClockSecond", SBStyle::Logoboard, BoardPanel::GameClock, "plusButton", gameClock, 1},
        {"ClockLongboardHomeCounter", SBStyle::ClockLongboard, BoardPanel::GameClock, "homeIncrease", homeFouls, 1},
        {"HockeyboardHomeCounter", SBStyle::Hockeyboard, BoardPanel::Hockey, "homeIncrease", homeFouls, 1},
        {"HockeyboardAwayCounter", SBStyle::Hockeyboard, BoardPanel::Hockey, "awayIncrease", awayFouls, 1},
        {"HockeyboardGameClockSecond", SBStyle::Hockeyboard, BoardPanel::Hockey, "plusButton", gameClock, 1},
    };
    std::vector<PanelTapCase> cases;
    for (const Counter& c : counters) {
        cases.push_back({std::string(c.name) + "_Mouse", c.style, c.panel, c.button, c.value, c.step, PanelTapInput::Mouse});
        cases.push_back({std::string(c.name) + "_Touch", c.style, c.panel, c.button, c.value, c.step, PanelTapInput::Touch});
    }
    return cases;
}

struct QuickPanelTaps : ScreenWithPanel, ::testing::WithParamInterface<PanelTapCase> {};

TEST_P(QuickPanelTaps, EveryQuickTapOnAPanelCounterCounts) {
    constexpr int kTaps = 7;
    const PanelTapCase& c = GetParam();
    // The clock starts at 300 and counts down, so its plus button raises a known value.
    sb.setShowScoreTypeControls(true);
    sb.setGameClockCountsUp(false);
    sb.setGameClockTime(300);
    open(c.style, c.panel, ScoreboardLocation::BottomCenter, QSize(1280, 720));
    view->show();
    QApplication::setActiveWindow(view.get());
    ASSERT_EQ(host.placedPanel(), c.panel);
    auto* button = host.panel()->findChild<QPushButton*>(QString::fromLatin1(c.button));
    ASSERT_TRUE(button && button->isVisible()) << c.button;
    // childAt at the button's centre must return the button itself, so no other widget lies over
    // the spot the taps hit.
    ASSERT_EQ(view->childAt(button->mapTo(view.get(), button->rect().center())), button) << "nothing covers it";

    // The input travels through the view's window, as the desktop delivers it, not straight to the
    // button.
    WindowSystemTaps input(*view);
    const double before = c.value(sb);
    for (int i = 0; i < kTaps; ++i) {
        // With 120 ms between clicks, each pair falls within the double-click time; a click taken
        // as a double click would lose a count.
        if (c.input == PanelTapInput::Mouse) input.click(*button, 120);  // inside the double-click time
        else input.tap(*button);
    }
    // Seven taps of step 1 must raise the counter by exactly 7.
    EXPECT_DOUBLE_EQ(c.value(sb), before + kTaps * c.step);
}

// Each instantiated test is named after its case.
INSTANTIATE_TEST_SUITE_P(EveryCounter, QuickPanelTaps, ::testing::ValuesIn(panelTapCases()),
                         [](const ::testing::TestParamInfo<PanelTapCase>& info) { return info.param.name; });
}  // namespace
