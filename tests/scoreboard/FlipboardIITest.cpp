/*
 * Checks the Flipboard II style: its first-run game type under its own defaults flag, labels and
 * fonts taken from the store, the 99 and 9 limits on scores and set scores and the notifications
 * they post, kerned two-digit scores, stored values beyond what the cards show, the shading of its
 * background cards, the factory, and the golden frames. Each test builds a fresh BoardWorld and
 * passes services() to every board it makes. The table-driven tests hold the setter, the label
 * reader and the store reader as std::function members. One loop then covers home and away scores
 * and set scores alike, and for kept values both the Flipboard and Flipboard II styles.
 */
#include "scoreboard/Flipboard.h"
#include "scoreboard/FlipboardII.h"
#include "scoreboard/Label.h"
#include "scoreboard/ScoreboardFactory.h"
#include "scoreboard/ScoreboardNotifications.h"
#include "scoreboard/TextBlock.h"

#include "BoardTestHelpers.h"
#include "GoldenImage.h"
#include "ScoreboardTestSupport.h"

#include <gtest/gtest.h>
#include <functional>

namespace {

// The first board writes "Set" to the store and sets FlipboardII::kValuesSetKey. It does this even
// though Flipboard's flag is already set, so only its own flag counts. A later board must keep a
// game type that was changed to "Match" rather than write "Set" again.
TEST(FlipboardIITest, FirstCreationSetsTheGameTypeOnceUnderItsOwnFlag) {
    BoardWorld world;
    // A Flipboard's first run does not count for this style.
    world.boardDefaults.setBool(Flipboard::kValuesSetKey, true);
    {
        // The inner scope destroys the first board before the second one is built, so only the
        // stored flag and game type carry over to it.
        FlipboardII board(world.services());
        EXPECT_EQ(world.storage.gameType(), "Set");
        EXPECT_EQ(board.gameTypeLabel().text(), "Set");
        EXPECT_TRUE(world.boardDefaults.boolForKey(FlipboardII::kValuesSetKey));
    }
    world.storage.setGameType("Match");
    FlipboardII again(world.services());
    EXPECT_EQ(world.storage.gameType(), "Match");
    EXPECT_EQ(again.gameTypeLabel().text(), "Match");
}

// Scores are padded to two digits, so away 7 reads "07" in attributedText. Set scores and the
// period stay single characters, the period in black at size 36.
TEST(FlipboardIITest, LabelsAreFilledFromTheStoreInTheirOwnSizes) {
    BoardWorld world;
    world.storage.setHomeTeam("Tigers");
    world.storage.setAwayTeam("Lions");
    world.storage.setHomeScore(12);
    world.storage.setAwayScore(7);
    world.storage.setHomeSetScore(2);
    world.storage.setAwaySetScore(1);
    world.storage.setPeriod(3);
    FlipboardII board(world.services());
    EXPECT_EQ(board.scoreboardName(), "Flipboard II");
    EXPECT_EQ(board.homeLabel().text(), "Tigers");
    EXPECT_EQ(board.awayLabel().text(), "Lions");
    EXPECT_EQ(board.homeLabel().fontName(), "HelveticaNeue-Bold");
    EXPECT_EQ(board.homeLabel().fontSize(), 24);
    EXPECT_EQ(board.homeScoreLabel().attributedText().text, "12");
    EXPECT_EQ(board.awayScoreLabel().attributedText().text, "07");
    EXPECT_EQ(board.homeScoreLabel().fontSize(), 68);
    EXPECT_EQ(board.homeScoreLabel().textAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(board.homeSetScoreLabel().text(), "2");
    EXPECT_EQ(board.awaySetScoreLabel().text(), "1");
    EXPECT_EQ(board.homeSetScoreLabel().fontSize(), 24);
    EXPECT_EQ(board.periodLabel().text(), "3");
    EXPECT_EQ(board.periodLabel().fontSize(), 36);
    EXPECT_EQ(board.periodLabel().textColor(), QColor(Qt::black));
    EXPECT_EQ(board.gameTypeLabel().fontSize(), 20);
    EXPECT_EQ(board.gameTypeLabel().fontName(), "Arial-BoldMT");
    EXPECT_TRUE(board.gameDescriptionLabel().isHidden());
    EXPECT_FALSE(board.hasGameClockLabel());
}

using board_test_helpers::n;

// A setter called on a board whose value was `before`, and what it must leave behind.
struct LimitCase {
    const char* what;
    // Calls the setter under test on the board with one value.
    std::function<void(FlipboardII&, int64_t)> set;
    std::function<QString(const FlipboardII&)> shown;
    std::function<int64_t(const SBStorage&)> stored;
    // Name of the notification that setter posts. Set scores post on the fouls notifications.
    const char* notification;
    // Value set before the recorder starts, so a refused value leaves this value visible on the
    // label and in the store.
    int64_t before;
    int64_t value;
    const char* expectedShown;
    int64_t expectedStored;
    bool posted;
};

// Scores top out at 99 and set scores at 9. A value above the limit leaves label and store at
// before and posts nothing. A negative value is clamped to 0 and posted. For example, home set
// score -1 from 4 shows "0" and posts VDHomeFoulsNotification, while 10 from 4 stays "4".
std::vector<LimitCase> limitCases() {
    auto homeScore = [](FlipboardII& b, int64_t v) { b.setHomeScore(v); };
    auto homeScoreShown = [](const FlipboardII& b) { return b.homeScoreLabel().attributedText().text; };
    auto homeScoreStored = [](const SBStorage& s) { return s.homeScore(); };
    auto awaySet = [](FlipboardII& b, int64_t v) { b.setAwaySetScore(v); };
    auto awaySetShown = [](const FlipboardII& b) { return b.awaySetScoreLabel().text(); };
    auto awaySetStored = [](const SBStorage& s) { return s.awaySetScore(); };
    auto homeSet = [](FlipboardII& b, int64_t v) { b.setHomeSetScore(v); };
    auto homeSetShown = [](const FlipboardII& b) { return b.homeSetScoreLabel().text(); };
    auto homeSetStored = [](const SBStorage& s) { return s.homeSetScore(); };
    return {
        {"score 5 shows two digits", homeScore, homeScoreShown, homeScoreStored, VDHomeScoreNotification, 12, 5, "05",
         5, true},
        {"score 99 is the highest", homeScore, homeScoreShown, homeScoreStored, VDHomeScoreNotification, 12, 99, "99",
         99, true},
        {"score 100 is refused", homeScore, homeScoreShown, homeScoreStored, VDHomeScoreNotification, 12, 100, "12", 12,
         false},
        {"negative score becomes 0", homeScore, homeScoreShown, homeScoreStored, VDHomeScoreNotification, 12, -3, "00",
         0, true},
        {"set score 9 is the highest", awaySet, awaySetShown, awaySetStored, VDAwayFoulsNotification, 3, 9, "9", 9,
         true},
        {"set score 10 is refused", awaySet, awaySetShown, awaySetStored, VDAwayFoulsNotification, 3, 10, "3", 3,
         false},
        {"home set score 10 is refused", homeSet, homeSetShown, homeSetStored, VDHomeFoulsNotification, 4, 10, "4", 4,
         false},
        {"negative set score becomes 0", homeSet, homeSetShown, homeSetStored, VDHomeFoulsNotification, 4, -1, "0", 0,
         true},
    };
}

TEST(FlipboardIITest, ScoresStopAt99AndSetScoresAt9) {
    for (const LimitCase& c : limitCases()) {
        SCOPED_TRACE(c.what);
        BoardWorld world;
        FlipboardII board(world.services());
        c.set(board, c.before);
        NotificationRecorder recorder(world.center);
        c.set(board, c.value);
        EXPECT_EQ(c.shown(board), c.expectedShown);
        EXPECT_EQ(c.stored(world.storage), c.expectedStored);
        const auto posted = recorder.named(c.notification);
        // ASSERT rather than EXPECT, because the check that follows indexes posted[0].
        ASSERT_EQ(posted.size(), c.posted ? 1u : 0u);
        if (c.posted) {
            // The notification's object must equal n() of the stored value, so a clamped negative
            // posts 0 and not the value passed in.
            EXPECT_EQ(posted[0].object, n(c.expectedStored));
        }
    }
}

// A single run spans both digits of "42" with a kern of 19, so the last digit is kerned too.
TEST(FlipboardIITest, ScoresAreKernedAfterEveryDigit) {
    BoardWorld world;
    FlipboardII board(world.services());
    board.setAwayScore(42);
    const AttributedText& text = board.awayScoreLabel().attributedText();
    ASSERT_EQ(text.runs.size(), 1);
    EXPECT_EQ(text.runs[0].location, 0);
    EXPECT_EQ(text.runs[0].length, 2);
    EXPECT_EQ(text.runs[0].attributes.value(kTextAttributeKern).toDouble(), 19.0);
}

// A refresh pads and kerns the same way the setter does: a stored 4 shows "04" in one run, while
// set score 7 stays plain text.
TEST(FlipboardIITest, ARefreshFromTheStoreKeepsTwoKernedDigits) {
    BoardWorld world;
    FlipboardII board(world.services());
    world.storage.setHomeScore(4);
    world.storage.setAwaySetScore(7);
    board.updateScoreboardUI();
    EXPECT_EQ(board.homeScoreLabel().attributedText().text, "04");
    EXPECT_EQ(board.homeScoreLabel().attributedText().runs.size(), 1);
    EXPECT_EQ(board.awaySetScoreLabel().text(), "7");
}

// A value kept in the store from another style, beyond what a flip-card style shows.
struct KeptValueCase {
    const char* what;
    SBStyle style;
    std::function<void(SBStorage&, int64_t)> store;
    std::function<int64_t(const SBStorage&)> stored;
    // Returns the label through ScoreboardBase, so that a single table serves boards of both
    // styles.
    std::function<const Label&(const ScoreboardBase&)> label;
    // Value put into the store, either before the board is made or just before a refresh.
    int64_t kept;
    const char* shown;
};

// Scores over 99 on either style, and Flipboard II set scores over 9, show the highest value the
// cards can show. Values already in range, such as 42 and 9, show unchanged.
std::vector<KeptValueCase> keptValueCases() {
    auto homeScore = [](SBStorage& s, int64_t v) { s.setHomeScore(v); };
    auto homeScoreStored = [](const SBStorage& s) { return s.homeScore(); };
    auto homeScoreLabel = [](const ScoreboardBase& b) -> const Label& { return b.homeScoreLabel(); };
    auto awayScore = [](SBStorage& s, int64_t v) { s.setAwayScore(v); };
    auto awayScoreStored = [](const SBStorage& s) { return s.awayScore(); };
    auto awayScoreLabel = [](const ScoreboardBase& b) -> const Label& { return b.awayScoreLabel(); };
    auto homeSet = [](SBStorage& s, int64_t v) { s.setHomeSetScore(v); };
    auto homeSetStored = [](const SBStorage& s) { return s.homeSetScore(); };
    auto homeSetLabel = [](const ScoreboardBase& b) -> const Label& { return b.homeSetScoreLabel(); };
    auto awaySet = [](SBStorage& s, int64_t v) { s.setAwaySetScore(v); };
    auto awaySetStored = [](const SBStorage& s) { return s.awaySetScore(); };
    auto awaySetLabel = [](const ScoreboardBase& b) -> const Label& { return b.awaySetScoreLabel(); };
    return {
        {"Flipboard home score 100", SBStyle::Flipboard, homeScore, homeScoreStored, homeScoreLabel, 100, "99"},
        {"Flipboard away score 999", SBStyle::Flipboard, awayScore, awayScoreStored, awayScoreLabel, 999, "99"},
        {"Flipboard away score 42 stays", SBStyle::Flipboard, awayScore, awayScoreStored, awayScoreLabel, 42, "42"},
        {"Flipboard II home score 150", SBStyle::FlipboardII, homeScore, homeScoreStored, homeScoreLabel, 150, "99"},
        {"Flipboard II away score 100", SBStyle::FlipboardII, awayScore, awayScoreStored, awayScoreLabel, 100, "99"},
        {"Flipboard II home set score 12", SBStyle::FlipboardII, homeSet, homeSetStored, homeSetLabel, 12, "9"},
        {"Flipboard II away set score 10", SBStyle::FlipboardII, awaySet, awaySetStored, awaySetLabel, 10, "9"},
        {"Flipboard II away set score 9 stays", SBStyle::FlipboardII, awaySet, awaySetStored, awaySetLabel, 9, "9"},
    };
}

// Shown as the highest the cards show, when the board is made and when it refreshes from
// the store, never as an ellipsis; the store keeps the value, so another style shows it.
TEST(FlipboardIITest, KeptValuesBeyondTheCardsShowAsTheHighestAndStayStored) {
    for (const KeptValueCase& c : keptValueCases()) {
        // Each case runs twice. Storing before createBoard tests the construction path. Storing
        // after it and then calling updateScoreboardUI tests the refresh path.
        for (const bool atRefresh : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (atRefresh ? " at a refresh" : " at creation"));
            BoardWorld world;
            if (!atRefresh) c.store(world.storage, c.kept);
            CaptureChain chain;
            auto board = ScoreboardFactory::createBoard(c.style, chain.passThrough, world.services());
            ASSERT_TRUE(board);
            if (atRefresh) {
                c.store(world.storage, c.kept);
                board->updateScoreboardUI();
            }
            const TextBlock& block = c.label(*board).textBlock();
            EXPECT_EQ(block.displayedText(), c.shown);
            EXPECT_FALSE(block.isTruncated());
            EXPECT_EQ(c.stored(world.storage), c.kept) << "the store keeps what it had";
        }
    }
    // Another style shows the kept score again.
    BoardWorld world;
    // One world is shared by the three boards that follow, so showing 99 must not have written 99
    // back to the store.
    world.storage.setHomeScore(150);
    world.storage.setAwaySetScore(12);
    {
        CaptureChain chain;
        auto flip = ScoreboardFactory::createBoard(SBStyle::FlipboardII, chain.passThrough, world.services());
        ASSERT_TRUE(flip);
        flip->updateScoreboardUI();
        EXPECT_EQ(flip->homeScoreLabel().textBlock().displayedText(), "99");
    }
    CaptureChain chain;
    // The LongboardII board still finds 150 and 12 in the store and shows them uncapped.
    auto other = ScoreboardFactory::createBoard(SBStyle::LongboardII, chain.passThrough, world.services());
    ASSERT_TRUE(other);
    EXPECT_EQ(other->homeScoreLabel().text(), "150");
    EXPECT_EQ(other->awaySetScoreLabel().text(), "12");
    // What a flip-card board counts from is what it shows.
    Flipboard board(world.services());
    // The Flipboard reports the 99 it shows, not the stored 150. Taking one off therefore
    // overwrites the store with 98.
    EXPECT_EQ(board.homeScore(), 99);
    board.setHomeScore(board.homeScore() - 1);
    EXPECT_EQ(world.storage.homeScore(), 98);
}

TEST(FlipboardIITest, TheSmallCardsShadeAlongLinesOfTheirOwnLength) {
    BoardWorld world;
    // Both teams get the same colour, so any colour difference between cards comes from their
    // shape alone.
    world.storage.setColorHomeTeam("Red");
    world.storage.setColorAwayTeam("Red");
    FlipboardII board(world.services());
    const QImage image = board.createBackgroundImage();
    const double s = image.devicePixelRatio();
    // The width check confirms that the image is kDesignWidth design units wide at its pixel ratio
    // before any points are read.
    ASSERT_NEAR(image.width(), FlipboardII::kDesignWidth * s, 1);
    // Reads a design-unit point by multiplying it by devicePixelRatio and truncating to a whole
    // pixel.
    auto at = [&](double x, double y) { return image.pixelColor(int(x * s), int(y * s)); };
    // Same height on both cards, near their tops: the home card's longer line starts
    // higher, so its colour there has moved further from the first stop.
    const QColor away = at(160, 88), home = at(199, 88);
    EXPECT_EQ(away.alpha(), 255);
    EXPECT_EQ(home.alpha(), 255);
    EXPECT_NE(away.rgb(), home.rgb());
    // Where the two large cards of a team stand alike, they match.
    EXPECT_EQ(at(30, 100).rgb(), at(87, 100).rgb());
    // The notch: the ring's middle lets the plate through.
    EXPECT_LT(at(25 + 24, 44 + 7).alpha(), 255);
    EXPECT_EQ(at(25 + 10, 44 + 7).alpha(), 255);
}

TEST(FlipboardIITest, TheFactoryBuildsItForStyleSix) {
    BoardWorld world;
    CaptureChain chain;
    // The factory's FlipboardII style must give an attached board named "Flipboard II".
    auto board = ScoreboardFactory::createBoard(SBStyle::FlipboardII, chain.passThrough, world.services());
    ASSERT_TRUE(board);
    EXPECT_TRUE(board->isAttached());
    EXPECT_EQ(board->scoreboardName(), "Flipboard II");
}

// The blended camera frame of a full Flipboard II on a grey picture.
QImage compositeFlipboardII(BoardWorld& world, QSize frameSize) {
    world.storage.setHomeTeam("NORTHERN TIGERS");
    world.storage.setAwayTeam("SOUTHERN LIONS");
    // Scores 99 and 88 and set scores 9 and 3 give the golden frames two-digit scores on every
    // large card, with home at its ceiling of 99 and 9.
    world.storage.setHomeScore(99);
    world.storage.setAwayScore(88);
    world.storage.setHomeSetScore(9);
    world.storage.setAwaySetScore(3);
    world.storage.setPeriod(2);
    return compositeOnGrey<FlipboardII>(world, frameSize);
}

// Renders the full board into a 1080 by 1920 frame under orientation 1 and compares the result
// with the portrait golden image.
TEST(FlipboardIITest, GoldenPortrait1080p) {
    BoardWorld world;
    world.orientation = 1;
    expectMatchesGolden(compositeFlipboardII(world, QSize(1080, 1920)), "flipboard2-1080p-portrait.png");
}

// Same board in a 1920 by 1080 frame under orientation 3, compared with the landscape golden
// image.
TEST(FlipboardIITest, GoldenLandscape1080p) {
    BoardWorld world;
    world.orientation = 3;
    expectMatchesGolden(compositeFlipboardII(world, QSize(1920, 1080)), "flipboard2-1080p-landscape.png");
}

}  // namespace
