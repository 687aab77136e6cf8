/*
 * Holds a detached copy of the board's editable texts, colours and switches. copiedFrom fills it
 * from the store, and the editor then changes it through plain getters and setters without
 * touching the store. Every getter returns exactly what was last set or copied, and no setter
 * checks or converts its value. Colours, the score type and the game texts stay strings in the
 * form the store gives them; callers such as the boards turn colour strings into colours
 * themselves.
 */
#pragma once
#include "scoreboard/ScoreboardTypes.h"

#include <QString>

class SBStorage;

// The board editor's working copy of the board's texts, colours and switches,
// so that edits can be abandoned without touching the store. Values only.
class ScoreboardSettings {
public:
    // A default-built copy has the Flipboard style, empty strings and every switch off. copiedFrom
    // relies on this and then overwrites each field.
    ScoreboardSettings() = default;

    // The editable values as the store holds them now.
    static ScoreboardSettings copiedFrom(const SBStorage& storage);

    // Setters store the value as given; a style outside the enum's range is not rejected here.
    SBStyle style() const { return m_style; }
    void setStyle(SBStyle style) { m_style = style; }
    const QString& awayTeam() const { return m_awayTeam; }
    void setAwayTeam(const QString& value) { m_awayTeam = value; }
    const QString& homeTeam() const { return m_homeTeam; }
    void setHomeTeam(const QString& value) { m_homeTeam = value; }
    const QString& colorAwayTeam() const { return m_colorAwayTeam; }
    void setColorAwayTeam(const QString& value) { m_colorAwayTeam = value; }
    const QString& colorHomeTeam() const { return m_colorHomeTeam; }
    void setColorHomeTeam(const QString& value) { m_colorHomeTeam = value; }
    const QString& gameType() const { return m_gameType; }
    void setGameType(const QString& value) { m_gameType = value; }
    const QString& gameDescription() const { return m_gameDescription; }
    void setGameDescription(const QString& value) { m_gameDescription = value; }
    const QString& otherColor1() const { return m_otherColor1; }
    void setOtherColor1(const QString& value) { m_otherColor1 = value; }
    const QString& otherColor2() const { return m_otherColor2; }
    void setOtherColor2(const QString& value) { m_otherColor2 = value; }
    bool tennisScoring() const { return m_tennisScoring; }
    void setTennisScoring(bool value) { m_tennisScoring = value; }
    const QString& scoreType() const { return m_scoreType; }
    void setScoreType(const QString& value) { m_scoreType = value; }
    bool showGameClock() const { return m_showGameClock; }
    void setShowGameClock(bool value) { m_showGameClock = value; }
    bool showShotClock() const { return m_showShotClock; }
    void setShowShotClock(bool value) { m_showShotClock = value; }
    bool useAwayLogo() const { return m_useAwayLogo; }
    void setUseAwayLogo(bool value) { m_useAwayLogo = value; }
    bool useHomeLogo() const { return m_useHomeLogo; }
    void setUseHomeLogo(bool value) { m_useHomeLogo = value; }
    bool normalizeTeamFontSizes() const { return m_normalizeTeamFontSizes; }
    void setNormalizeTeamFontSizes(bool value) { m_normalizeTeamFontSizes = value; }

private:
    // These defaults only apply until copiedFrom overwrites the field, and a copy that was never
    // filled keeps them.
    SBStyle m_style = SBStyle::Flipboard;
    QString m_awayTeam;
    QString m_homeTeam;
    QString m_colorAwayTeam;
    QString m_colorHomeTeam;
    QString m_gameType;
    QString m_gameDescription;
    QString m_otherColor1;
    QString m_otherColor2;
    bool m_tennisScoring = false;
    QString m_scoreType;
    bool m_showGameClock = false;
    bool m_showShotClock = false;
    bool m_useAwayLogo = false;
    bool m_useHomeLogo = false;
    bool m_normalizeTeamFontSizes = false;
};
