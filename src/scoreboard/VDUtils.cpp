#include "scoreboard/VDUtils.h"

#include <algorithm>
#include <array>
#include <initializer_list>

namespace {
constexpr std::array<const char*, 16> kStyleNames = {
    "Flipboard",    "Longboard",         "Digiboard",    "Baseboard",   "Futboard",    "Soccerboard",
    "Flipboard II", "Volleyboard",       "Longboard II", "Tennisboard", "Longboard (Clock)",
    "Baseboard II", "Logoboard",         "Hockeyboard",  "NineBallBoard", "SBStyleCount"};

int number(SBStyle style) { return static_cast<int>(style); }

bool isOneOf(SBStyle style, std::initializer_list<int> styles) {
    return std::find(styles.begin(), styles.end(), number(style)) != styles.end();
}

bool isRealStyle(SBStyle style) { return number(style) >= 0 && number(style) < number(SBStyle::Count); }
}  // namespace

QString VDUtils::styleName(SBStyle style) {
    if (!isValidStyle(style)) return QString();
    return QString::fromLatin1(kStyleNames[static_cast<size_t>(number(style))]);
}

SBStyle VDUtils::stringToStyle(const QString& name) {
    for (int i = 0; i < number(SBStyle::Count); ++i)
        if (name == QLatin1String(kStyleNames[static_cast<size_t>(i)])) return static_cast<SBStyle>(i);
    return SBStyle::Flipboard;
}

QString VDUtils::sbStringFromStyle(SBStyle style) {
    if (isRealStyle(style)) return styleName(style);
    return number(style) == 101 ? QStringLiteral("Clockboard") : QStringLiteral("SimpleBoard");
}

bool VDUtils::hasDescription(SBStyle s) { return isOneOf(s, {1, 5, 8, 10, 11, 12, 13, 14}); }
bool VDUtils::hasColors(SBStyle s) { return !isOneOf(s, {2, 3}); }
bool VDUtils::hasSetScores(SBStyle s) { return isOneOf(s, {6, 7, 8, 9, 10, 11, 12, 13}); }
bool VDUtils::hasOtherScores(SBStyle s) { return isOneOf(s, {10, 11, 12, 13}); }
bool VDUtils::hasMatchScores(SBStyle s) { return isOneOf(s, {9}); }
bool VDUtils::hasOtherColors(SBStyle s) { return isOneOf(s, {7, 9}); }
bool VDUtils::hasGameType(SBStyle s) { return !isOneOf(s, {9, 14}); }
bool VDUtils::hasTennisScoring(SBStyle s) { return isOneOf(s, {9}); }
bool VDUtils::hasGameClock(SBStyle s) { return isOneOf(s, {5, 10, 12, 13}); }
bool VDUtils::hasShotClock(SBStyle s) { return isOneOf(s, {12, 13}); }
bool VDUtils::hasScoreType(SBStyle s) { return isOneOf(s, {10, 12, 13}); }
bool VDUtils::hasTeamLogos(SBStyle s) { return isOneOf(s, {8, 10, 12, 13, 14}); }
bool VDUtils::hasNineBallControls(SBStyle s) { return isOneOf(s, {14}); }
bool VDUtils::hasHockeyControls(SBStyle s) { return isOneOf(s, {13}); }
bool VDUtils::homePanelIsOnLeft(SBStyle s) { return isOneOf(s, {0, 2, 3, 6}); }

QString VDUtils::teamLogo(SBStyle style, bool forHomeTeam) {
    const char* prefix = nullptr;
    switch (number(style)) {
    case 8: prefix = "LBII"; break;
    case 10: prefix = "LBC"; break;
    case 12:
    case 13: prefix = "LB"; break;  // the two share one pair of files
    case 14: prefix = "NB"; break;
    default: return QString();
    }
    return QString::fromLatin1(prefix) + (forHomeTeam ? QStringLiteral("TeamLogoHome") : QStringLiteral("TeamLogoAway"));
}

QSize VDUtils::sizeForTeamLogos(SBStyle style) {
    switch (number(style)) {
    case 12:
    case 13: return {150, 150};
    case 8:
    case 10: return {105, 72};
    case 14: return {120, 72};
    default: return {0, 0};
    }
}

QStringList VDUtils::defaultColorStringsForStyle(SBStyle style) {
    const auto row = [](const char* away, const char* home, const char* other1 = "06407B",
                        const char* other2 = "FFFFFF") {
        return QStringList{QString::fromLatin1(away), QString::fromLatin1(home), QString::fromLatin1(other1),
                           QString::fromLatin1(other2)};
    };
    switch (number(style)) {
    case 1:
    case 8: return row("004CE1", "C40202");
    case 4: return row("Red", "Blue");
    case 5: return row("FF7D00", "0095FF");
    case 7: return row("F15A24", "29ABE2");
    case 9: return row("00703C", "54008A", "FFFFFF", "000000");
    case 10:
    case 12: return row("003AAC", "C40202");
    case 11: return row("#2064A6", "#9C0000");
    case 13: return row("0748A8", "000000");
    case 14: return row("003AAC", "003AAC");
    default: return row("Royal Blue", "Red");
    }
}
