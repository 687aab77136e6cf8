// The board's style changed elsewhere while the board editor is open (the
// basketball set-up link puts the clock board up, with its teams and clock):
// the editor shows the new style unless the user picked one in it, and its Done
// writes the style only when the user picked it.
#include "EditorBesideTheRemote.h"
#include "editors/SelectStyleWidget.h"
#include "scoreboard/VDUtils.h"

namespace {

struct StyleCase {
    const char* name;
    // L: the clock board, its teams and clock stored as the basketball set-up link
    // stores them; P: "Hockeyboard" picked in the style picker; R: the remote swaps
    // the teams; D: Done; X: Cancel.
    const char* steps;
    SBStyle stored;  // at the end
    const char* home;
};
void PrintTo(const StyleCase& c, std::ostream* out) { *out << c.name << " (" << c.steps << ")"; }

const StyleCase kStyleCases[] = {
    {"LinkThenDone", "LD", SBStyle::ClockLongboard, "HAWKS"},
    {"LinkAndASwapThenDone", "LRD", SBStyle::ClockLongboard, "EAGLES"},
    {"LinkThenCancel", "LX", SBStyle::ClockLongboard, "HAWKS"},
    {"PickedThenLink", "PLD", SBStyle::Hockeyboard, "HAWKS"},
    {"LinkThenPicked", "LPD", SBStyle::Hockeyboard, "HAWKS"},
};

struct StyleFollowsTheStore : EditorBesideTheRemote, ::testing::WithParamInterface<StyleCase> {};

TEST_P(StyleFollowsTheStore, DoneWritesTheStyleOnlyWhenTheUserPickedIt) {
    const StyleCase& c = GetParam();
    EditScoreboardWidget& editor = openEditor(SBStyle::Logoboard);
    bool picked = false;
    for (const char step : std::string(c.steps)) {
        SCOPED_TRACE(std::string("step ") + step);
        switch (step) {
        case 'L':
            sb.setStyle(SBStyle::ClockLongboard);
            sb.setHomeTeam(QStringLiteral("HAWKS"));
            sb.setAwayTeam(QStringLiteral("EAGLES"));
            sb.setGameClockTime(600);
            QCoreApplication::processEvents();
            break;
        case 'P': {
            QTest::mouseClick(editor.findChild<QPushButton*>(QStringLiteral("style")), Qt::LeftButton);
            auto* picker = qobject_cast<SelectStyleWidget*>(host.subEditor());
            ASSERT_NE(picker, nullptr);
            QListWidget* list = picker->list();
            QListWidgetItem* hockey = nullptr;
            for (int row = 0; row < list->count(); ++row)
                if (list->item(row)->text() == QStringLiteral("Hockeyboard")) hockey = list->item(row);
            ASSERT_NE(hockey, nullptr);
            list->scrollToItem(hockey);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(hockey).center());
            QCoreApplication::processEvents();
            picked = true;
            break;
        }
        case 'R': remoteSwaps(); break;
        case 'D': QTest::mouseClick(button(editor, QStringLiteral("Done")), Qt::LeftButton); break;
        case 'X': QTest::mouseClick(button(editor, QStringLiteral("Cancel")), Qt::LeftButton); break;
        default: FAIL() << "no such step";
        }
        QCoreApplication::processEvents();
        if (host.editor() && !picked) {
            EXPECT_EQ(editor.controller().styleName(), sb.styleToString()) << "the editor shows the stored style";
            EXPECT_EQ(editor.controller().buffer().style(), sb.style());
        }
    }
    EXPECT_EQ(host.editor(), nullptr) << "the editor has closed";

    SBStorage restarted(defaults, settings);
    EXPECT_EQ(restarted.style(), c.stored);
    EXPECT_EQ(restarted.homeTeam(), QString::fromLatin1(c.home));
    EXPECT_DOUBLE_EQ(restarted.gameClockTime(), 600) << "the link's clock";
}

INSTANTIATE_TEST_SUITE_P(Orders, StyleFollowsTheStore, ::testing::ValuesIn(kStyleCases),
                         [](const ::testing::TestParamInfo<StyleCase>& info) { return std::string(info.param.name); });

}  // namespace
