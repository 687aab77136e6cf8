#pragma once
#include "scoreboard/ScoreboardTypes.h"

#include <QSize>
#include <QString>
#include <QStringList>

// What each board style shows and needs. Every part that behaves differently
// by style asks here instead of testing style numbers itself. Any int value
// of SBStyle is accepted, including ones outside the enumeration. The answers
// are read from the style table (BoardStyleTable.h).
class VDUtils {
public:
    VDUtils() = delete;

    // The display name of styles 0 to 15 ("SBStyleCount" for 15); empty for any other number.
    static QString styleName(SBStyle style);
    // A display name of styles 0 to 14 to its style; anything else (wrong case, "SBStyleCount", empty) is 0.
    static SBStyle stringToStyle(const QString& name);
    // Display name for 0 to 14; "Clockboard" for 101; "SimpleBoard" for every other number.
    static QString sbStringFromStyle(SBStyle style);

    static bool hasDescription(SBStyle style);
    static bool hasColors(SBStyle style);  // YES for numbers outside 0 to 15
    static bool hasSetScores(SBStyle style);
    static bool hasOtherScores(SBStyle style);
    static bool hasMatchScores(SBStyle style);
    static bool hasOtherColors(SBStyle style);
    static bool hasGameType(SBStyle style);  // YES for numbers outside 0 to 15
    static bool hasTennisScoring(SBStyle style);
    static bool hasGameClock(SBStyle style);
    static bool hasShotClock(SBStyle style);
    static bool hasScoreType(SBStyle style);
    static bool hasTeamLogos(SBStyle style);
    static bool hasNineBallControls(SBStyle style);
    static bool hasHockeyControls(SBStyle style);
    static bool homePanelIsOnLeft(SBStyle style);

    // File name (no extension) of a team-logo image in the Documents folder; empty for styles without logos.
    static QString teamLogo(SBStyle style, bool forHomeTeam);
    // Pixel size a picked team-logo image is cropped to; 0 x 0 for styles without logos.
    static QSize sizeForTeamLogos(SBStyle style);
    // Always four colour strings: away, home, other 1, other 2.
    static QStringList defaultColorStringsForStyle(SBStyle style);
};
