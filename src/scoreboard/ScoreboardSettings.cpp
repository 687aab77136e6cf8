/*
 * Fills a working copy from the store, one field at a time.
 */
#include "scoreboard/ScoreboardSettings.h"

#include "scoreboard/SBStorage.h"

// Each editable value is read separately, so a value added to ScoreboardSettings also needs a line
// here, or the copy keeps its default.
ScoreboardSettings ScoreboardSettings::copiedFrom(const SBStorage& storage) {
    ScoreboardSettings s;
    s.m_style = storage.style();
    s.m_awayTeam = storage.awayTeam();
    s.m_homeTeam = storage.homeTeam();
    s.m_colorAwayTeam = storage.colorAwayTeam();
    s.m_colorHomeTeam = storage.colorHomeTeam();
    s.m_gameType = storage.gameType();
    s.m_gameDescription = storage.gameDescription();
    s.m_otherColor1 = storage.otherColor1();
    s.m_otherColor2 = storage.otherColor2();
    s.m_tennisScoring = storage.tennisScoring();
    s.m_scoreType = storage.scoreType();
    s.m_showGameClock = storage.showGameClock();
    s.m_showShotClock = storage.showShotClock();
    s.m_useAwayLogo = storage.useAwayLogo();
    s.m_useHomeLogo = storage.useHomeLogo();
    s.m_normalizeTeamFontSizes = storage.normalizeTeamFontSizes();
    return s;
}
