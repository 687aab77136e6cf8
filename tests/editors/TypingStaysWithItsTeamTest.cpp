// A number being typed in the board editor while the remote changes the board:
// what is typed, the text cursor and the selection stay with the team the field
// was for, wherever that team now stands, so the keys that follow a swap go on
// with the same number. Keys go to the widget that has the keyboard focus.
#include "EditorBesideTheRemote.h"
#include "support/WindowActivation.h"

namespace {

struct TypingCase {
    const char* name;
    SBStyle style;
    BoardNumberField field;  // clicked (all its text selected) before the steps
    // Digits: typed where the focus is; <: Left; ^: Home; >: Shift+Right;
    // R: the remote swaps the teams; S: the remote sends the scores home 20, away 5;
    // T: a tap on the board's left half (a point for the team shown there);
    // P: the game clock panel's "+" for the home team's fouls (the set score);
    // A: "Team Names, Colors & More" opened (its window takes the keyboard; the
    // field stays the one the board editor's keys go to);
    // B: the board editor's window takes the keyboard back;
    // D: Done clicked; E: Return; W: the editor's window closed; X: Cancel clicked.
    const char* steps;
    int64_t tigers, lions;  // the pair's stored values, each beside its team
};
void PrintTo(const TypingCase& c, std::ostream* out) { *out << c.name << " (" << c.steps << ")"; }

using F = BoardNumberField;
const TypingCase kTypingCases[] = {
    {"ScoreAcrossASwap", SBStyle::Logoboard, F::HomeScore, "2R5D", 25, 3},
    {"ScoreAcrossTwoSwaps", SBStyle::Logoboard, F::HomeScore, "2RR5D", 25, 3},
    {"ScoreAcrossASwapThenReturn", SBStyle::Logoboard, F::HomeScore, "2R5E", 25, 3},
    {"ScoreAcrossASwapThenWindowClosed", SBStyle::Logoboard, F::HomeScore, "2R5W", 25, 3},
    {"ScoreAcrossASwapThenCancel", SBStyle::Logoboard, F::HomeScore, "2R5X", 12, 3},
    {"AwayScoreAcrossASwap", SBStyle::Logoboard, F::AwayScore, "2R5D", 12, 25},
    {"SwapBeforeTheFirstKey", SBStyle::Logoboard, F::HomeScore, "R25D", 25, 3},
    {"CursorInsideTheNumberAcrossASwap", SBStyle::Logoboard, F::HomeScore, "25<R1D", 215, 3},
    {"PartSelectedAcrossASwap", SBStyle::Logoboard, F::HomeScore, "^>R7D", 72, 3},
    {"SwapWhileAnotherWindowHasTheKeyboard", SBStyle::Logoboard, F::HomeScore, "2ARB5D", 25, 3},
    {"RemoteScoresBetweenKeys", SBStyle::Logoboard, F::HomeScore, "2S5D", 25, 5},
    {"TapBetweenKeys", SBStyle::Logoboard, F::HomeScore, "2T5D", 25, 4},
    {"TapAndSwapBetweenKeys", SBStyle::Logoboard, F::HomeScore, "2TR5D", 25, 4},
    {"SwapAndTapBetweenKeys", SBStyle::Logoboard, F::HomeScore, "2RT5D", 25, 3},
    {"CursorInsideTheNumberWhileTheRemoteScores", SBStyle::Logoboard, F::HomeScore, "25<S1D", 215, 5},
    {"SetScoreAcrossASwap", SBStyle::Tennisboard, F::HomeSetScore, "2R5D", 25, 1},
    {"FoulsWithAPanelFoulBetweenKeys", SBStyle::Logoboard, F::HomeSetScore, "2P5D", 25, 1},
    {"FoulsAcrossAPanelFoulAndASwap", SBStyle::Logoboard, F::HomeSetScore, "2PR5D", 25, 1},
    {"FoulsAcrossASwapAndAPanelFoul", SBStyle::Logoboard, F::HomeSetScore, "2RP5D", 25, 2},
    {"AwayFoulsAcrossASwapAndAPanelFoul", SBStyle::Logoboard, F::AwaySetScore, "2RP5D", 4, 25},
    {"MatchScoreAcrossASwap", SBStyle::Tennisboard, F::HomeMatchScore, "2R5D", 25, 0},
};

struct TypingStaysWithItsTeam : EditorBesideTheRemote, ::testing::WithParamInterface<TypingCase> {
    static int64_t Team::*member(BoardNumberField field) {
        switch (field) {
        case F::HomeSetScore:
        case F::AwaySetScore: return &Team::setScore;
        case F::HomeMatchScore:
        case F::AwayMatchScore: return &Team::matchScore;
        default: return &Team::score;
        }
    }
};

TEST_P(TypingStaysWithItsTeam, TheNumberTheCursorAndTheSelectionGoWithTheTeam) {
    const TypingCase& c = GetParam();
    EditScoreboardWidget& editor = openEditor(c.style);
    ASSERT_TRUE(WindowActivation::activate(&editor)) << "keys reach only the active window";
    auto* field = editor.findChild<QLineEdit*>(QStringLiteral("number%1").arg(static_cast<int>(c.field)));
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(field->isVisible());
    field->setFocus(Qt::MouseFocusReason);
    field->selectAll();

    for (const char step : std::string(c.steps)) {
        SCOPED_TRACE(std::string("step ") + step);
        QWidget* focused = QApplication::focusWidget();
        switch (step) {
        case 'R': remoteSwaps(); break;
        case 'S': remoteSends(QStringLiteral("11:20,5")); break;
        case 'T': tapOnTheBoardsLeft(); break;
        case 'P': panelAddsAHomeFoul(); break;
        case 'A': {
            // As its row asks, without the click that would take the focus from the field.
            emit editor.subEditorRequested(BoardSubEditor::Attributes);
            ASSERT_NE(host.subEditor(), nullptr);
            ASSERT_TRUE(WindowActivation::activate(host.subEditor()));
            break;
        }
        case 'B':
            EXPECT_EQ(QApplication::activeWindow(), host.subEditor()) << "a swap takes the keyboard from no window";
            ASSERT_TRUE(WindowActivation::activate(&editor));
            break;
        case '<': QTest::keyClick(focused, Qt::Key_Left); break;
        case '^': QTest::keyClick(focused, Qt::Key_Home); break;
        case '>': QTest::keyClick(focused, Qt::Key_Right, Qt::ShiftModifier); break;
        case 'E': QTest::keyClick(focused, Qt::Key_Return); break;
        case 'D': QTest::mouseClick(button(editor, QStringLiteral("Done")), Qt::LeftButton); break;
        case 'X': QTest::mouseClick(button(editor, QStringLiteral("Cancel")), Qt::LeftButton); break;
        case 'W': editor.close(); break;
        default:
            ASSERT_TRUE(std::isdigit(static_cast<unsigned char>(step)));
            ASSERT_NE(focused, nullptr);
            QTest::keyClicks(focused, QString(QLatin1Char(step)));
        }
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(host.editor(), nullptr) << "the editor has closed";

    const auto [home, away] = storedTeams();
    const bool tigersHome = home.name == QStringLiteral("TIGERS");
    const Team& tigers = tigersHome ? home : away;
    const Team& lions = tigersHome ? away : home;
    ASSERT_EQ(tigers.name, QStringLiteral("TIGERS"));
    ASSERT_EQ(lions.name, QStringLiteral("LIONS"));
    EXPECT_EQ(tigers.*member(c.field), c.tigers);
    EXPECT_EQ(lions.*member(c.field), c.lions);
}

// A number refused in a team's field: the reason stays under that team's field.
TEST_F(EditorBesideTheRemote, WhyATeamsNumberWasRefusedStaysUnderItsField) {
    EditScoreboardWidget& editor = openEditor(SBStyle::Logoboard);
    ASSERT_TRUE(WindowActivation::activate(&editor));
    const auto field = [&](BoardNumberField f) {
        return editor.findChild<QLineEdit*>(QStringLiteral("number%1").arg(static_cast<int>(f)));
    };
    const auto refusal = [&](BoardNumberField f) {
        return editor.findChild<QLabel*>(QStringLiteral("number%1Error").arg(static_cast<int>(f)));
    };
    field(F::HomeScore)->setFocus(Qt::MouseFocusReason);
    field(F::HomeScore)->selectAll();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("x"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);  // leaving the field takes its number
    ASSERT_FALSE(refusal(F::HomeScore)->isHidden()) << "refused under TIGERS' field";

    remoteSwaps();
    EXPECT_FALSE(refusal(F::AwayScore)->isHidden()) << "under TIGERS' field, now away";
    EXPECT_EQ(refusal(F::AwayScore)->text(), QStringLiteral("Type a whole number from 0 to 9999."));
    EXPECT_TRUE(refusal(F::HomeScore)->isHidden()) << "nothing refused for LIONS";
}

INSTANTIATE_TEST_SUITE_P(Orders, TypingStaysWithItsTeam, ::testing::ValuesIn(kTypingCases),
                         [](const ::testing::TestParamInfo<TypingCase>& info) { return std::string(info.param.name); });

}  // namespace
