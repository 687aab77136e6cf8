#pragma once
#include "app/StoredText.h"

// The board store's plain fields: one line per stored value, in load order.
// S(getter, Setter, key, registered default, longest length)        text, cut to its StoredText limit
// U(getter, Setter, key, registered default or -1 when unregistered) counter, clamped at 0
// B(getter, Setter, key, registered default)                        switch
// D(getter, Setter, key, registered default)                        seconds
// The style, location, branding records and per-style preferences are kept apart.
#define VARDLO_SBSTORAGE_FIELDS(S, U, B, D)                                                                  \
    S(homeTeam, HomeTeam, "kPrefsHomeTeamKey", "HOME", StoredText::kTeamName)                                \
    S(awayTeam, AwayTeam, "kPrefsAwayTeamKey", "AWAY", StoredText::kTeamName)                                \
    S(gameType, GameType, "kPrefsGameTypeKey", "Game", StoredText::kTitle)                                   \
    S(gameDescription, GameDescription, "kPrefsGameDescriptionKey", "League Game", StoredText::kDescription) \
    U(homeScore, HomeScore, "kPrefsHomeScoreKey", 0)                                                         \
    U(awayScore, AwayScore, "kPrefsAwayScoreKey", 0)                                                         \
    U(homeSetScore, HomeSetScore, "kPrefsHomeSetScoreKey", 0)                                                \
    U(awaySetScore, AwaySetScore, "kPrefsAwaySetScoreKey", 0)                                                \
    U(homeMatchScore, HomeMatchScore, "kPrefsHomeMatchScoreKey", 0)                                          \
    U(awayMatchScore, AwayMatchScore, "kPrefsAwayMatchScoreKey", 0)                                          \
    U(period, Period, "kPrefsPeriodKey", 1)                                                                  \
    U(otherValue1, OtherValue1, "kPrefsOtherValue1Key", -1)                                                  \
    S(scoreType, ScoreType, "scoreTypeKey", "FOULS", StoredText::kTitle)                                     \
    B(showScoreTypeControls, ShowScoreTypeControls, "showScoreTypeControlsKey", false)                       \
    B(showGameClock, ShowGameClock, "showGameClockKey", true)                                                \
    D(gameClockTime, GameClockTime, "gameClockTimeKey", 600)                                                 \
    D(gameClockResetTime, GameClockResetTime, "gameClockResetTimeKey", 600)                                  \
    B(showGameClockControls, ShowGameClockControls, "showGameClockControlsKey", false)                       \
    B(pauseGameClockOnRecordingPause, PauseGameClockOnRecordingPause,                                        \
      "pauseGameClockOnRecordingPauseKey", false)                                                            \
    B(gameClockCountsUp, GameClockCountsUp, "gameClockCountsUpKey", false)                                   \
    B(showShotClock, ShowShotClock, "showShotClockKey", false)                                               \
    D(shotClockTime, ShotClockTime, "shotClockTimeKey", 30)                                                  \
    D(shotClockResetTime, ShotClockResetTime, "shotClockResetTimeKey", 30)                                   \
    D(shotClockReset2Time, ShotClockReset2Time, "shotClockReset2TimeKey", 20)                                \
    B(showShotClockControls, ShowShotClockControls, "showShotClockControlsKey", false)                       \
    S(colorAwayTeam, ColorAwayTeam, "Team1ColorKey", "Blue", StoredText::kCode)                              \
    S(colorHomeTeam, ColorHomeTeam, "Team2ColorKey", "Red", StoredText::kCode)                               \
    U(scalePercentage, ScalePercentage, "SettingsScoreboardScalePercentageKey", 100)                         \
    S(margins, Margins, "SettingsScoreboardMarginsUIEdgeInsetsKey", "{20, 20, 20, 20}", StoredText::kCode)   \
    S(otherColor1, OtherColor1, "otherColor1Key", "#06407B", StoredText::kCode)                              \
    S(otherColor2, OtherColor2, "otherColor2Key", "#FFFFFF", StoredText::kCode)                              \
    B(tennisScoring, TennisScoring, "alternateScoringKey", false)                                            \
    B(useAwayLogo, UseAwayLogo, "UseAwayLogoKey", true)                                                      \
    B(useHomeLogo, UseHomeLogo, "UseHomeLogoKey", true)                                                      \
    B(normalizeTeamFontSizes, NormalizeTeamFontSizes, "SettingsNormalizeTeamFontSizesKey", false)            \
    U(nineBallBitmask, NineBallBitmask, "nineBallBitmaskKey", 511)                                           \
    B(homeHasPossession, HomeHasPossession, "homeHasPossessionKey", false)
