/*
 * Decides, for each section of the board editor's table, whether it appears for the settings
 * buffer's style and show switches, which rows it holds, how tall its header, footer and rows are,
 * and which sub-editor a row opens. isShown is the one gate: rows, headerHeight and footerHeight
 * all ask it, so a section shows either every row allRows lists for it or none. A hidden section
 * keeps a header and footer of height 1.
 */
#include "editors/EditScoreboardSections.h"

#include "scoreboard/ScoreboardSettings.h"
#include "scoreboard/VDUtils.h"

namespace {
// Height handed back for a shown section's header or footer; being negative, it asks for the
// table's standard height.
constexpr double kStandardHeight = -1.0;
// Header and footer height of a section that shows no rows.
constexpr double kEmptySectionHeight = 1.0;
}  // namespace

std::vector<BoardEditorRow> BoardEditorSections::allRows(BoardEditorSection section) {
    using enum BoardEditorRow;
    switch (section) {
    case BoardEditorSection::Board: return {Style, Position, Scale, BrandingOne, BrandingTwo};
    case BoardEditorSection::TeamLogos: return {AwayLogo, HomeLogo};
    case BoardEditorSection::Scoring: return {TeamAttributes, Scores, Period, ResetAndFlip};
    case BoardEditorSection::SetScores: return {SetScores};
    case BoardEditorSection::MatchScores: return {MatchScores};
    case BoardEditorSection::GameClock: return {GameClock};
    case BoardEditorSection::ShotClock: return {ShotClock};
    }
    // Reached only for a value outside the enumerators, such as an integer cast to the enum.
    return {};
}

bool BoardEditorSections::isShown(BoardEditorSection section, const ScoreboardSettings& buffer) {
    const SBStyle style = buffer.style();
    switch (section) {
    case BoardEditorSection::Board:
    case BoardEditorSection::Scoring: return true;
    case BoardEditorSection::TeamLogos:
        // The logo section needs both a style that has team logos and at least one team that uses
        // its logo.
        return VDUtils::hasTeamLogos(style) && (buffer.useAwayLogo() || buffer.useHomeLogo());
    case BoardEditorSection::SetScores:
        // A style with a score type shows its second counter only while the counter has a caption.
        if (VDUtils::hasScoreType(style)) return !buffer.scoreType().isEmpty();
        return VDUtils::hasSetScores(style);
    case BoardEditorSection::MatchScores: return VDUtils::hasMatchScores(style);
    // The style must have a game clock and the buffer's switch must be on.
    case BoardEditorSection::GameClock: return VDUtils::hasGameClock(style) && buffer.showGameClock();
    case BoardEditorSection::ShotClock:
        // The hockey board's power-play clock is set on its own panel.
        return VDUtils::hasShotClock(style) && buffer.showShotClock() && style != SBStyle::Hockeyboard;
    }
    return false;
}

std::vector<BoardEditorRow> BoardEditorSections::rows(BoardEditorSection section, const ScoreboardSettings& buffer) {
    // For example, for a style without match scores, rows(MatchScores) is empty while
    // allRows(MatchScores) still gives {MatchScores}.
    return isShown(section, buffer) ? allRows(section) : std::vector<BoardEditorRow>{};
}

double BoardEditorSections::headerHeight(BoardEditorSection section, const ScoreboardSettings& buffer) {
    if (!isShown(section, buffer)) return kEmptySectionHeight;
    // Only the board section's header gets a fixed 20; every other shown section uses the standard
    // height.
    return section == BoardEditorSection::Board ? 20.0 : kStandardHeight;
}

double BoardEditorSections::footerHeight(BoardEditorSection section, const ScoreboardSettings& buffer) {
    return isShown(section, buffer) ? kStandardHeight : kEmptySectionHeight;
}

double BoardEditorSections::rowHeight(BoardEditorSection section) {
    switch (section) {
    case BoardEditorSection::Board: return 44;
    case BoardEditorSection::TeamLogos: return 70;
    case BoardEditorSection::Scoring: return 290;
    case BoardEditorSection::SetScores:
    case BoardEditorSection::MatchScores: return 150;
    case BoardEditorSection::GameClock: return 300;
    case BoardEditorSection::ShotClock: return 180;
    }
    return 0;
}

// Rows not listed here, such as Scale, Scores, Period or the clocks, open no sub-editor.
BoardSubEditor BoardEditorSections::subEditorForRow(BoardEditorRow row) {
    switch (row) {
    case BoardEditorRow::Style: return BoardSubEditor::StylePicker;
    case BoardEditorRow::Position: return BoardSubEditor::Position;
    case BoardEditorRow::BrandingOne: return BoardSubEditor::BrandingOne;
    case BoardEditorRow::BrandingTwo: return BoardSubEditor::BrandingTwo;
    case BoardEditorRow::AwayLogo:
    case BoardEditorRow::HomeLogo: return BoardSubEditor::TeamLogo;
    case BoardEditorRow::TeamAttributes: return BoardSubEditor::Attributes;
    default: return BoardSubEditor::None;
    }
}
