#pragma once
#include "scoreboard/ScoreboardTypes.h"

#include <QString>
#include <vector>

class ScoreboardSettings;

// The board editor's table, in display order.
enum class BoardEditorSection {
    Board = 0,  // style, position, scale, branding
    TeamLogos = 1,
    Scoring = 2,    // names, scores, period, game type, reset and flip
    SetScores = 3,  // set scores, or the second counter of styles with a score type
    MatchScores = 4,
    GameClock = 5,
    ShotClock = 6,
};
inline constexpr int kBoardEditorSectionCount = 7;

enum class BoardEditorRow {
    Style,
    Position,
    Scale,
    BrandingOne,
    BrandingTwo,
    AwayLogo,
    HomeLogo,
    TeamAttributes,  // "Team Names, Colors & More"
    Scores,
    Period,
    ResetAndFlip,
    SetScores,
    MatchScores,
    GameClock,
    ShotClock,
};

// The editor that a row opens; the board editor itself only reports which.
enum class BoardSubEditor {
    None,
    StylePicker,
    Position,
    Attributes,
    BrandingOne,
    BrandingTwo,
    TeamLogo,
};

// Which rows each section shows for the buffer's style and switches.
class BoardEditorSections {
public:
    BoardEditorSections() = delete;

    // Every row a section holds, whether shown or not.
    static std::vector<BoardEditorRow> allRows(BoardEditorSection section);
    static bool isShown(BoardEditorSection section, const ScoreboardSettings& buffer);
    // The rows shown: all of the section's rows, or none.
    static std::vector<BoardEditorRow> rows(BoardEditorSection section, const ScoreboardSettings& buffer);
    // Header height of a section; 1 when it shows no rows, and 20 for a shown board section.
    // A negative answer means the table's standard height.
    static double headerHeight(BoardEditorSection section, const ScoreboardSettings& buffer);
    static double footerHeight(BoardEditorSection section, const ScoreboardSettings& buffer);
    // Height of a shown row of a section (scoring rows keep their height even when hidden).
    static double rowHeight(BoardEditorSection section);
    static BoardSubEditor subEditorForRow(BoardEditorRow row);
};
