/*
 * Tests for ScoreboardSettings as a detached buffer of board values. One test checks the fresh
 * state: Flipboard style, null strings and false flags. The other fills an SBStorage, which is
 * built on user-defaults files in a temporary folder, copies it, and checks every field and that
 * later edits stay in the copy.
 */
#include "scoreboard/ScoreboardSettings.h"

#include "app/Settings.h"
#include "platform/SecretStore.h"
#include "platform/UserDefaults.h"
#include "scoreboard/SBStorage.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Strings must be null rather than merely empty, and every listed flag must start false.
TEST(ScoreboardSettings, NewBufferIsEmpty) {
    const ScoreboardSettings s;
    EXPECT_EQ(s.style(), SBStyle::Flipboard);
    for (const QString* text : {&s.awayTeam(), &s.homeTeam(), &s.colorAwayTeam(), &s.colorHomeTeam(), &s.gameType(),
                                &s.gameDescription(), &s.otherColor1(), &s.otherColor2(), &s.scoreType()})
        EXPECT_TRUE(text->isNull());
    for (bool flag : {s.tennisScoring(), s.showGameClock(), s.showShotClock(), s.useAwayLogo(), s.useHomeLogo(),
                      s.normalizeTeamFontSizes()})
        EXPECT_FALSE(flag);
}

// Each string field gets a distinct value, so a copy that swapped two fields would fail. The flags
// mix true and false, so a copied constant would also fail.
TEST(ScoreboardSettings, CopiesEachValueFromItsOwnField) {
    QTemporaryDir dir;
    MemorySecretStore secrets;
    UserDefaults settingsDefaults(QDir(dir.path()).filePath("settings.json"));
    // Both Settings probes answer false.
    Settings settings(settingsDefaults, secrets, Settings::Probes{[] { return false; }, [] { return false; }});
    UserDefaults defaults(QDir(dir.path()).filePath("board.json"));
    SBStorage store(defaults, settings);
    store.setStyle(SBStyle::Tennisboard);
    store.setAwayTeam("a");
    store.setHomeTeam("h");
    store.setColorAwayTeam("ca");
    store.setColorHomeTeam("ch");
    store.setGameType("t");
    store.setGameDescription("d");
    store.setOtherColor1("o1");
    store.setOtherColor2("o2");
    store.setScoreType("s");
    store.setTennisScoring(true);
    store.setShowGameClock(false);
    store.setShowShotClock(true);
    store.setUseAwayLogo(false);
    store.setUseHomeLogo(true);
    store.setNormalizeTeamFontSizes(true);

    ScoreboardSettings copy = ScoreboardSettings::copiedFrom(store);
    EXPECT_EQ(copy.style(), SBStyle::Tennisboard);
    EXPECT_EQ(QStringList({copy.awayTeam(), copy.homeTeam(), copy.colorAwayTeam(), copy.colorHomeTeam(), copy.gameType(),
                           copy.gameDescription(), copy.otherColor1(), copy.otherColor2(), copy.scoreType()}),
              QStringList({"a", "h", "ca", "ch", "t", "d", "o1", "o2", "s"}));
    EXPECT_TRUE(copy.tennisScoring());
    EXPECT_FALSE(copy.showGameClock());
    EXPECT_TRUE(copy.showShotClock());
    EXPECT_FALSE(copy.useAwayLogo());
    EXPECT_TRUE(copy.useHomeLogo());
    EXPECT_TRUE(copy.normalizeTeamFontSizes());

    copy.setGameType("Inning");  // edits stay in the buffer
    // The store keeps its own game type after the copy is edited.
    EXPECT_EQ(store.gameType(), "t");
}
