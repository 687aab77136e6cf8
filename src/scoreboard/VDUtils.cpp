/*
 * Answers every per-style question by looking up the style's row in the style table: display
 * names, capability flags, team-logo names and sizes, and default colours. boardStyleInfo gives a
 * row or null, and each query falls back to a value kept beside the table (kCapsWithoutRow,
 * kStyleCountName, kDefaultColorsWithoutRow) or to an empty or zero result when there is no row.
 * The capability queries all go through one helper that tests a single flag, so adding a
 * capability only needs a flag and a table entry.
 */
#include "scoreboard/VDUtils.h"

#include "scoreboard/BoardStyleTable.h"

namespace {
// Casts to the underlying int so numbers with no enumerator, such as 101, can be compared.
int styleNumber(SBStyle style) { return static_cast<int>(style); }

bool has(SBStyle style, BoardCap cap) {
    const BoardStyleInfo* row = boardStyleInfo(style);
    // A style with no row gets its answer from kCapsWithoutRow, the same flag set for every such
    // number.
    return (row ? row->caps : kCapsWithoutRow).testFlag(cap);
}

QString latin1(const char* text) { return QString::fromLatin1(text); }
}  // namespace

QString VDUtils::styleName(SBStyle style) {
    if (const BoardStyleInfo* row = boardStyleInfo(style)) return latin1(row->name);
    // Count has no row of its own but still gets a name; every other number without a row gives an
    // empty string.
    return style == SBStyle::Count ? latin1(kStyleCountName) : QString();
}

SBStyle VDUtils::stringToStyle(const QString& name) {
    // Exact, case-sensitive comparison against each row's Latin-1 name; the first matching row
    // wins.
    for (const BoardStyleInfo& row : boardStyleTable())
        if (name == QLatin1String(row.name)) return row.style;
    // No match falls back to Flipboard, so the caller cannot tell an unknown name from Flipboard's
    // own name.
    return SBStyle::Flipboard;
}

QString VDUtils::sbStringFromStyle(SBStyle style) {
    if (const BoardStyleInfo* row = boardStyleInfo(style)) return latin1(row->name);
    // Without a row only the number decides: 101 gives "Clockboard", anything else "SimpleBoard";
    // unlike styleName there is no special case for Count.
    return styleNumber(style) == 101 ? QStringLiteral("Clockboard") : QStringLiteral("SimpleBoard");
}

bool VDUtils::hasDescription(SBStyle s) { return has(s, BoardCap::Description); }
bool VDUtils::hasColors(SBStyle s) { return has(s, BoardCap::Colors); }
bool VDUtils::hasSetScores(SBStyle s) { return has(s, BoardCap::SetScores); }
bool VDUtils::hasOtherScores(SBStyle s) { return has(s, BoardCap::OtherScores); }
bool VDUtils::hasMatchScores(SBStyle s) { return has(s, BoardCap::MatchScores); }
bool VDUtils::hasOtherColors(SBStyle s) { return has(s, BoardCap::OtherColors); }
bool VDUtils::hasGameType(SBStyle s) { return has(s, BoardCap::GameType); }
bool VDUtils::hasTennisScoring(SBStyle s) { return has(s, BoardCap::TennisScoring); }
bool VDUtils::hasGameClock(SBStyle s) { return has(s, BoardCap::GameClock); }
bool VDUtils::hasShotClock(SBStyle s) { return has(s, BoardCap::ShotClock); }
bool VDUtils::hasScoreType(SBStyle s) { return has(s, BoardCap::ScoreType); }
bool VDUtils::hasTeamLogos(SBStyle s) { return has(s, BoardCap::TeamLogos); }
bool VDUtils::hasNineBallControls(SBStyle s) { return has(s, BoardCap::NineBallControls); }
bool VDUtils::hasHockeyControls(SBStyle s) { return has(s, BoardCap::HockeyControls); }
bool VDUtils::homePanelIsOnLeft(SBStyle s) { return has(s, BoardCap::HomePanelOnLeft); }

QString VDUtils::teamLogo(SBStyle style, bool forHomeTeam) {
    const BoardStyleInfo* row = boardStyleInfo(style);
    // A logo needs both a row and the TeamLogos flag; a row without the flag has its logo data
    // ignored.
    if (!row || !row->caps.testFlag(BoardCap::TeamLogos)) return QString();
    // The row's prefix followed by a fixed suffix, e.g. prefix P and the home team gives
    // "PTeamLogoHome".
    return latin1(row->logos.prefix) + (forHomeTeam ? QStringLiteral("TeamLogoHome") : QStringLiteral("TeamLogoAway"));
}

QSize VDUtils::sizeForTeamLogos(SBStyle style) {
    const BoardStyleInfo* row = boardStyleInfo(style);
    // Uses the same test as teamLogo, so a style gets a size exactly when it gets a logo name.
    if (!row || !row->caps.testFlag(BoardCap::TeamLogos)) return {0, 0};
    return row->logos.size;
}

QStringList VDUtils::defaultColorStringsForStyle(SBStyle style) {
    const BoardStyleInfo* row = boardStyleInfo(style);
    QStringList colors;
    // The number of strings comes from whichever array is chosen, the row's own or the shared
    // fallback.
    for (const char* color : row ? row->defaultColors : kDefaultColorsWithoutRow) colors << latin1(color);
    return colors;
}
