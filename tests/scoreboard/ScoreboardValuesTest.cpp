/*
 * Checks how ScoreboardBase and Flipboard clamp, show, store and announce values, each test
 * building a fresh BoardWorld that supplies storage, defaults, a notification center and a
 * scheduler. A table of setter cases drives the first test: each case runs one call on a new
 * board, then reads back the in-memory field, the label text, the stored value (also through a
 * second SBStorage built over the same defaults and settings) and the posted notification. Later
 * tests cover the Flipboard's two-digit scores, answers to VDRequestSyncNotification, which styles
 * get clocks, refreshes while hidden or shown, share text, ordinal suffixes and team-name font
 * sizes. A NotificationRecorder only sees posts made after it is constructed, so each test creates
 * it just before the step under test.
 */
#include "scoreboard/Flipboard.h"
#include "scoreboard/Label.h"
#include "scoreboard/ScoreboardNotifications.h"

#include "BoardTestHelpers.h"
#include "ScoreboardTestSupport.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// One setter call and everything it must leave behind.
struct SetterCase {
    // Passed to SCOPED_TRACE so a failing expectation names its case.
    const char* what;
    // The single action under test, run once on a freshly built board.
    std::function<void(ScoreboardBase&)> call;
    // Reads the board's in-memory value after the call, to compare with expectedField; the two
    // score cases that pass through a clamp expect 0 here, not the negative input.
    std::function<QVariant(const ScoreboardBase&)> field;  // null: no field
    QVariant expectedField;
    // Reads the text a label was left with; the period cases show the text is rewritten, e.g.
    // "150" comes back as "99".
    std::function<QString(const ScoreboardBase&)> label;  // null: no label is written
    QString expectedLabel;
    // Always set, and called twice when a notification is expected: once on the world's storage
    // and once on a relaunched SBStorage.
    std::function<QVariant(const SBStorage&)> stored;
    QVariant expectedStored;
    // When set, exactly one post is expected, with this name, payload as its object and an empty
    // userInfo.
    const char* notification;  // null: nothing is posted
    QVariant payload;
};

using board_test_helpers::n;

// Set scores are announced under the fouls notification names, match scores and otherValue1 post
// nothing, and period text is parsed for its digits: "3rd" stores 3, "OT" stores 0, "150" and the
// 23-digit value both cap at 99, and "-4" shows and stores 0. The last case expects a hidden board
// to take the base away score in memory while storage stays 0 and nothing is posted.
std::vector<SetterCase> setterCases() {
    using B = const ScoreboardBase&;
    using S = const SBStorage&;
    return {
        {"home score", [](ScoreboardBase& b) { b.setHomeScore(5); }, [](B b) { return n(b.homeScore()); }, n(5),
         nullptr, {}, [](S s) { return n(s.homeScore()); }, n(5), VDHomeScoreNotification, n(5)},
        {"negative home score", [](ScoreboardBase& b) { b.setHomeScore(-2); }, [](B b) { return n(b.homeScore()); },
         n(0), nullptr, {}, [](S s) { return n(s.homeScore()); }, n(0), VDHomeScoreNotification, n(0)},
        {"away score", [](ScoreboardBase& b) { b.setAwayScore(7); }, [](B b) { return n(b.awayScore()); }, n(7),
         nullptr, {}, [](S s) { return n(s.awayScore()); }, n(7), VDAwayScoreNotification, n(7)},
        {"home set score -1", [](ScoreboardBase& b) { b.setHomeSetScore(-1); },
         [](B b) { return n(b.homeSetScore()); }, n(0), [](B b) { return b.homeSetScoreLabel().text(); }, "0",
         [](S s) { return n(s.homeSetScore()); }, n(0), VDHomeFoulsNotification, n(0)},
        {"away set score", [](ScoreboardBase& b) { b.setAwaySetScore(4); }, [](B b) { return n(b.awaySetScore()); },
         n(4), [](B b) { return b.awaySetScoreLabel().text(); }, "4", [](S s) { return n(s.awaySetScore()); }, n(4),
         VDAwayFoulsNotification, n(4)},
        {"home match score", [](ScoreboardBase& b) { b.setHomeMatchScore(3); },
         [](B b) { return n(b.homeMatchScore()); }, n(3), [](B b) { return b.homeMatchScoreLabel().text(); }, "3",
         [](S s) { return n(s.homeMatchScore()); }, n(3), nullptr, {}},
        {"negative away match score", [](ScoreboardBase& b) { b.setAwayMatchScore(-5); },
         [](B b) { return n(b.awayMatchScore()); }, n(0), [](B b) { return b.awayMatchScoreLabel().text(); }, "0",
         [](S s) { return n(s.awayMatchScore()); }, n(0), nullptr, {}},
        {"other value", [](ScoreboardBase& b) { b.setOtherValue1(8); }, [](B b) { return n(b.otherValue1()); }, n(8),
         [](B b) { return b.otherValue1Label().text(); }, "8", [](S s) { return n(s.otherValue1()); }, n(8), nullptr,
         {}},
        {"home name", [](ScoreboardBase& b) { b.setHomeLabelText("Eagles"); }, nullptr, {},
         [](B b) { return b.homeLabel().text(); }, "Eagles", [](S s) { return QVariant(s.homeTeam()); }, "Eagles",
         VDHomeNotification, "Eagles"},
        {"away name", [](ScoreboardBase& b) { b.setAwayLabelText("Hawks"); }, nullptr, {},
         [](B b) { return b.awayLabel().text(); }, "Hawks", [](S s) { return QVariant(s.awayTeam()); }, "Hawks",
         VDAwayNotification, "Hawks"},
        {"period 2", [](ScoreboardBase& b) { b.setPeriodLabelText("2"); }, nullptr, {},
         [](B b) { return b.periodLabel().text(); }, "2", [](S s) { return n(s.period()); }, n(2),
         VDPeriodNotification, n(2)},
        {"period 3rd", [](ScoreboardBase& b) { b.setPeriodLabelText("3rd"); }, nullptr, {},
         [](B b) { return b.periodLabel().text(); }, "3rd", [](S s) { return n(s.period()); }, n(3),
         VDPeriodNotification, n(3)},
        {"period without digits", [](ScoreboardBase& b) { b.setPeriodLabelText("OT"); }, nullptr, {},
         [](B b) { return b.periodLabel().text(); }, "OT", [](S s) { return n(s.period()); }, n(0),
         VDPeriodNotification, n(0)},
        {"period beyond 99", [](ScoreboardBase& b) { b.setPeriodLabelText("150"); }, nullptr, {},
         [](B b) { return b.periodLabel().text(); }, "99", [](S s) { return n(s.period()); }, n(99),
         VDPeriodNotification, n(99)},
        {"huge period", [](ScoreboardBase& b) { b.setPeriodLabelText("99999999999999999999999"); }, nullptr, {},
         [](B b) { return b.periodLabel().text(); }, "99", [](S s) { return n(s.period()); }, n(99),
         VDPeriodNotification, n(99)},
        {"negative period", [](ScoreboardBase& b) { b.setPeriodLabelText("-4"); }, nullptr, {},
         [](B b) { return b.periodLabel().text(); }, "0", [](S s) { return n(s.period()); }, n(0),
         VDPeriodNotification, n(0)},
        {"announce period", [](ScoreboardBase& b) { b.setPeriodLabelText(); }, nullptr, {}, nullptr, {},
         [](S s) { return n(s.period()); }, n(1), VDPeriodNotification, n(1)},
        {"base home score while shown", [](ScoreboardBase& b) { b.setBaseHomeScore(4); },
         [](B b) { return n(b.homeScore()); }, n(4), nullptr, {}, [](S s) { return n(s.homeScore()); }, n(4),
         VDHomeScoreNotification, n(4)},
        {"base away score while hidden",
         [](ScoreboardBase& b) {
             // Hiding comes first so setBaseAwayScore runs against a hidden board; the case checks
             // that this path updates the field without storing or announcing.
             b.setScoreboardHidden(true);
             b.setBaseAwayScore(6);
         },
         [](B b) { return n(b.awayScore()); }, n(6), nullptr, {}, [](S s) { return n(s.awayScore()); }, n(0), nullptr,
         {}},
    };
}

// One loop over all cases; a failing ASSERT inside ends the whole test rather than only the
// current case, because gtest's ASSERT returns from the test body.
TEST(ScoreboardValuesTest, SettersClampShowStoreAndAnnounce) {
    for (const SetterCase& c : setterCases()) {
        SCOPED_TRACE(c.what);
        // A new world and board per case keeps storage and posts from one case out of the next.
        BoardWorld world;
        ScoreboardBase board(world.services());
        // Built after the board, so anything the constructor posts is not counted against the
        // case.
        NotificationRecorder recorder(world.center);
        c.call(board);
        if (c.field) {
            EXPECT_EQ(c.field(board), c.expectedField);
        }
        if (c.label) {
            EXPECT_EQ(c.label(board), c.expectedLabel);
        }
        EXPECT_EQ(c.stored(world.storage), c.expectedStored);
        // Cases with no notification must leave the recorder empty and skip the relaunch check
        // below.
        if (!c.notification) {
            EXPECT_TRUE(recorder.posted.empty());
            continue;
        }
        // Exactly one post: a setter that announced twice, or posted something extra, fails here.
        ASSERT_EQ(recorder.posted.size(), 1u);
        EXPECT_EQ(recorder.posted[0].name, c.notification);
        EXPECT_EQ(recorder.posted[0].object, c.payload);
        EXPECT_TRUE(recorder.posted[0].userInfo.isEmpty());
        // Stored for the next launch, not only in memory.
        SBStorage relaunched(world.boardDefaults, world.settings);
        // The relaunched store reads through the same boardDefaults and settings, so matching
        // values show they reached persistent settings rather than a cached copy.
        EXPECT_EQ(c.stored(relaunched), c.expectedStored);
    }
}

// Flipboard scores are expected as two digits in one kerned run: 7 shows "07", -3 clamps to "00"
// and stores 0, while 100 and 150 are rejected outright, so the previous 12 stays on screen and in
// storage and nothing is posted.
TEST(ScoreboardValuesTest, FlipboardScoresAreTwoKernedDigitsBelowAHundred) {
    struct Case {
        int64_t value;
        const char* shown;
        int64_t stored;
        bool posted;
    };
    for (const Case& c : {Case{7, "07", 7, true}, Case{99, "99", 99, true}, Case{100, "12", 12, false},
                          Case{150, "12", 12, false}, Case{-3, "00", 0, true}}) {
        SCOPED_TRACE(c.value);
        BoardWorld world;
        Flipboard board(world.services());
        // Gives a prior value, so a rejected input visibly leaves "12" instead of falling back to
        // zero.
        board.setHomeScore(12);
        NotificationRecorder recorder(world.center);
        board.setHomeScore(c.value);
        const AttributedText& text = board.homeScoreLabel().attributedText();
        EXPECT_EQ(text.text, c.shown);
        // The run must cover both characters, since a kern of 19 applied to only one digit would
        // space the pair unevenly.
        ASSERT_EQ(text.runs.size(), 1);
        EXPECT_EQ(text.runs[0].length, 2);
        EXPECT_EQ(text.runs[0].attributes.value(kTextAttributeKern).toDouble(), 19.0);
        EXPECT_EQ(board.homeScore(), c.stored);
        EXPECT_EQ(world.storage.homeScore(), c.stored);
        EXPECT_EQ(recorder.named(VDHomeScoreNotification).size(), c.posted ? 1u : 0u);
    }
}

// Repeating the same value posts again, so setters do no change detection before announcing.
TEST(ScoreboardValuesTest, EveryCallAnnouncesEvenWithoutAChange) {
    BoardWorld world;
    ScoreboardBase board(world.services());
    NotificationRecorder recorder(world.center);
    board.setAwaySetScore(2);
    board.setAwaySetScore(2);
    EXPECT_EQ(recorder.named(VDAwayFoulsNotification).size(), 2u);
}

// A sync request makes the board repost its names, scores, set scores (under the fouls names), the
// stored period and both clocks, in a fixed order; the clocks read 0.0 for this world's default
// style.
TEST(ScoreboardValuesTest, SyncReplyPostsEveryValueInOrder) {
    BoardWorld world;
    // Set before the board is built, so the reply's period of 3 comes from storage, not from any
    // setter.
    world.storage.setPeriod(3);
    ScoreboardBase board(world.services());
    board.setHomeLabelText("Eagles");
    board.setAwayLabelText("Hawks");
    board.setHomeScore(4);
    board.setAwayScore(9);
    board.setHomeSetScore(1);
    board.setAwaySetScore(2);
    NotificationRecorder recorder(world.center);

    // Posting goes through the center, so the board answers synchronously inside this call.
    world.center.post(VDRequestSyncNotification);
    // The board observed first, so its answer comes before the recorder hears the request.
    ASSERT_FALSE(recorder.posted.empty());
    // The request itself reaches the recorder last and is removed, so only the board's answers
    // remain for the ordered comparison.
    EXPECT_EQ(recorder.posted.back().name, VDRequestSyncNotification);
    recorder.posted.pop_back();

    const std::vector<std::pair<QString, QVariant>> expected{
        {VDHomeNotification, "Eagles"}, {VDAwayNotification, "Hawks"},
        {VDHomeScoreNotification, n(4)},   {VDAwayScoreNotification, n(9)}, {VDHomeFoulsNotification, n(1)},
        {VDAwayFoulsNotification, n(2)},   {VDPeriodNotification, n(3)},    {VDClockNotification, 0.0},
        {VDShotClockNotification, 0.0},
    };
    ASSERT_EQ(recorder.posted.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(recorder.posted[i].name, expected[i].first);
        EXPECT_EQ(recorder.posted[i].object, expected[i].second);
        EXPECT_TRUE(recorder.posted[i].userInfo.isEmpty());
    }
}

// Calling receiveNotification directly, rather than posting, keeps the request out of the
// recorder, so only the board's replies are captured; a clock style is expected to report the
// clocks' current times, 600 and 45 here, with no userInfo.
TEST(ScoreboardValuesTest, SyncReplyCarriesTheClocksOfAClockStyle) {
    BoardWorld world;
    world.storage.setStyle(SBStyle::Hockeyboard);
    ScoreboardBase board(world.services());
    board.gameClockLabel().resetToTime(600);
    board.shotClockLabel().resetToTime(45);
    NotificationRecorder recorder(world.center);
    board.receiveNotification(Notification{VDRequestSyncNotification, {}, {}});
    ASSERT_EQ(recorder.named(VDClockNotification).size(), 1u);
    EXPECT_DOUBLE_EQ(recorder.named(VDClockNotification)[0].object.toDouble(), 600);
    EXPECT_TRUE(recorder.named(VDClockNotification)[0].userInfo.isEmpty());
    EXPECT_DOUBLE_EQ(recorder.named(VDShotClockNotification)[0].object.toDouble(), 45);

    recorder.posted.clear();
    // Any other notification name must be ignored and produce no reply.
    board.receiveNotification(Notification{VDHomeNotification, {}, {}});  // not a sync request
    EXPECT_TRUE(recorder.posted.empty());
}

// Flipboard is expected to have no clocks, Soccerboard only a game clock, and Hockeyboard both;
// countsUp switches the game clock from Countdown to Stopwatch, while the shot clock stays
// Countdown in every case.
TEST(ScoreboardValuesTest, ClocksExistOnlyForStylesThatShowThem) {
    struct Case {
        SBStyle style;
        bool countsUp;
        bool game;
        bool shot;
    };
    for (const Case& c : {Case{SBStyle::Flipboard, false, false, false}, Case{SBStyle::Soccerboard, false, true, false},
                          Case{SBStyle::Hockeyboard, false, true, true}, Case{SBStyle::Hockeyboard, true, true, true}}) {
        SCOPED_TRACE(static_cast<int>(c.style));
        BoardWorld world;
        world.storage.setStyle(c.style);
        world.storage.setGameClockCountsUp(c.countsUp);
        ScoreboardBase board(world.services());
        // Each label flag is checked against its view pointer, so a style cannot report a clock
        // without having a view for it.
        EXPECT_EQ(board.hasGameClockLabel(), c.game);
        EXPECT_EQ(board.hasShotClockLabel(), c.shot);
        EXPECT_EQ(board.gameClockView() != nullptr, c.game);
        EXPECT_EQ(board.shotClockView() != nullptr, c.shot);
        if (c.game) {
            EXPECT_EQ(board.gameClockLabel().timerType(), c.countsUp ? TQTimerType::Stopwatch : TQTimerType::Countdown);
            // The game clock's own label starts hidden in every clock style tested.
            EXPECT_TRUE(board.gameClockLabel().label().hidden());
        }
        if (c.shot) {
            EXPECT_EQ(board.shotClockLabel().timerType(), TQTimerType::Countdown);
        }
    }
}

// For a style without clocks, calls on the clock labels are still accepted but do nothing: after
// five scheduler seconds neither counts, both remaining times are 0, nothing is posted and no
// timer is left pending.
TEST(ScoreboardValuesTest, AStyleWithoutClocksGetsClocksThatDoNothing) {
    BoardWorld world;
    ScoreboardBase board(world.services());
    NotificationRecorder recorder(world.center);
    board.gameClockLabel().setCurrentTime(90);
    board.gameClockLabel().start();
    board.shotClockLabel().start();
    world.scheduler.advance(5);
    EXPECT_FALSE(board.gameClockLabel().counting());
    EXPECT_FALSE(board.shotClockLabel().counting());
    EXPECT_EQ(board.gameClockTimeRemaining(), 0.0);
    EXPECT_EQ(board.shotClockTimeRemaining(), 0.0);
    EXPECT_TRUE(recorder.posted.empty());
    EXPECT_EQ(world.scheduler.pendingCount(), 0u);
}

// The game clock is reset to 3 seconds with format "m:ss" and started; after about a second it
// should have posted a time between 1.8 and 3.0 with kClockIsCountingKey true, and running it
// three seconds further should post the finished-countdown notification once.
TEST(ScoreboardValuesTest, ClockChangesRedrawAndAnnounce) {
    BoardWorld world;
    world.storage.setStyle(SBStyle::Hockeyboard);
    ScoreboardBase board(world.services());
    board.gameClockLabel().setTimeFormat("m:ss");
    board.gameClockLabel().resetToTime(3);
    NotificationRecorder recorder(world.center);
    board.gameClockLabel().start();
    // The bounds allow for how often the clock posts, while still proving it moved down from 3 and
    // did not jump to zero.
    world.scheduler.advance(1.05);

    const auto clock = recorder.named(VDClockNotification);
    ASSERT_FALSE(clock.empty());
    EXPECT_GT(clock.back().object.toDouble(), 1.8);
    EXPECT_LT(clock.back().object.toDouble(), 3.0);
    EXPECT_EQ(clock.back().userInfo, (QVariantMap{{kClockIsCountingKey, true}}));
    // Only the game clock was started, so the shot clock must not announce.
    EXPECT_TRUE(recorder.named(VDShotClockNotification).empty());

    world.scheduler.advance(3);
    const auto finished = recorder.named(kScoreboardClockFinshedCountDownTime);
    ASSERT_EQ(finished.size(), 1u);
    // The finished notification's object is the game clock label itself, compared by address.
    EXPECT_EQ(finished[0].object.value<TQTimerLabel*>(), &board.gameClockLabel());
}

// A refresh while hidden copies everything the store holds into the board: scores, names, set
// score and period, with the Flipboard padding 9 to "09". Names are still announced but scores are
// not.
TEST(ScoreboardValuesTest, ARefreshWhileHiddenCopiesTheStoredValues) {
    BoardWorld world;
    CaptureChain chain;
    // Built through createWithFilter with a pass-through capture chain, the same path the other
    // attached boards in these tests use.
    auto board = ScoreboardBase::createWithFilter<Flipboard>(chain.passThrough, world.services());
    board->setHomeScore(3);
    board->setScoreboardHidden(true);
    // Another device changes the game while the board is hidden.
    world.storage.setHomeScore(12);
    world.storage.setAwayScore(9);
    world.storage.setHomeTeam("Lions");
    world.storage.setHomeSetScore(2);
    world.storage.setPeriod(4);
    NotificationRecorder recorder(world.center);

    board->updateScoreboardUI();

    EXPECT_EQ(board->homeScore(), 12);
    EXPECT_EQ(board->awayScore(), 9);
    EXPECT_EQ(board->homeScoreLabel().text(), "12");
    EXPECT_EQ(board->awayScoreLabel().text(), "09");
    EXPECT_EQ(board->homeLabel().text(), "Lions");
    EXPECT_EQ(board->homeSetScore(), 2);
    EXPECT_EQ(board->periodLabel().text(), "4");
    // Scores are not announced while hidden; names and set scores are.
    EXPECT_TRUE(recorder.named(VDHomeScoreNotification).empty());
    EXPECT_EQ(recorder.named(VDHomeNotification).size(), 1u);
    // The next tap counts from the stored score, not from the stale 3.
    board->setHomeScore(board->homeScore() + 1);
    EXPECT_EQ(world.storage.homeScore(), 13);
}

// A refresh while shown is expected to post set scores, then names, then scores, in exactly this
// order.
TEST(ScoreboardValuesTest, ARefreshWhileShownAnnouncesNamesSetScoresAndScores) {
    BoardWorld world;
    Flipboard board(world.services());
    world.storage.setHomeScore(7);
    NotificationRecorder recorder(world.center);
    board.updateScoreboardUI();
    QStringList names;
    for (const auto& notification : recorder.posted) names << notification.name;
    EXPECT_EQ(names, (QStringList{VDHomeFoulsNotification, VDAwayFoulsNotification, VDHomeNotification,
                                  VDAwayNotification, VDHomeScoreNotification, VDAwayScoreNotification}));
    // The store's text is "7"; the board writes its own two-digit form.
    EXPECT_EQ(world.storage.homeScoreToString(), "7");
    EXPECT_EQ(board.homeScoreLabel().text(), "07");
}

// The text every share carries: names are written as typed, even ones that
// look like placeholders.
TEST(ScoreboardValuesTest, ScoreTextNamesTheLeaderFirst) {
    // The leader's name comes first, and a tie reads "Tied, a-b". Names holding % sequences must
    // come out exactly as typed: for "%4%3" at 1 against "%1 %99" at 7, the away side leads,
    // giving "%1 %99 7, %4%3 1".
    struct Case {
        const char* name;
        QString home, away;
        int64_t homeScore, awayScore;
        QString expected;
    };
    const Case cases[] = {
        {"away leads", "Eagles", "Hawks", 3, 5, "Hawks 5, Eagles 3"},
        {"home leads", "Eagles", "Hawks", 6, 5, "Eagles 6, Hawks 5"},
        {"tied", "Eagles", "Hawks", 2, 2, "Tied, 2-2"},
        {"placeholder in the leader's name", "Team %2 & Co", "Owls", 12, 3, "Team %2 & Co 12, Owls 3"},
        {"placeholders in both names", "%4%3", "%1 %99", 1, 7, "%1 %99 7, %4%3 1"},
        {"a lone percent sign", "100%", "%", 4, 0, "100% 4, % 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoardWorld world;
        ScoreboardBase board(world.services());
        board.setHomeLabelText(c.home);
        board.setAwayLabelText(c.away);
        board.setHomeScore(c.homeScore);
        board.setAwayScore(c.awayScore);
        EXPECT_EQ(board.getScoreString(), c.expected);
    }
}

// Numbers ending in 11, 12 or 13 take "th" even when larger (111, 112); otherwise the last digit
// picks "st", "nd" or "rd", as in 101 to "101st" and 1002 to "1002nd".
TEST(ScoreboardValuesTest, OrdinalNumbers) {
    const std::vector<std::pair<uint64_t, QString>> cases{{0, "0th"},   {1, "1st"},    {2, "2nd"},    {3, "3rd"},
                                                          {4, "4th"},   {11, "11th"},  {12, "12th"},  {13, "13th"},
                                                          {21, "21st"}, {22, "22nd"},  {23, "23rd"},  {101, "101st"},
                                                          {111, "111th"}, {112, "112th"}, {1002, "1002nd"}};
    for (const auto& [number, text] : cases) EXPECT_EQ(ScoreboardBase::addSuffixToNumber(number), text) << number;
}

// A home name that fits its 106-unit label at 20 units but not at 21.
QString nameFittingAt20(const Label& label) {
    // Tries names of one to eleven W's followed by zero to twenty-nine i's, measured with the
    // label's own font against its current bounds, and returns the first that overflows at 21 but
    // fits at 20. It returns an empty string if the grid holds no such name, which callers assert
    // against.
    const double width = label.bounds().width();
    for (int wide = 1; wide < 12; ++wide)
        for (int thin = 0; thin < 30; ++thin) {
            const QString name = QString(wide, u'W') + QString(thin, u'i');
            if (TextBlock::measure(name, label.fontName(), 21) > width &&
                TextBlock::measure(name, label.fontName(), 20) <= width)
                return name;
        }
    return {};
}

// With name sizes normalized, a home name that needs 20 pulls the short away name down to 20 too;
// with the setting off, setting the same name again leaves both at 24.
TEST(ScoreboardValuesTest, EqualNameSizesFollowTheLongerName) {
    BoardWorld world;
    world.storage.setNormalizeTeamFontSizes(true);
    Flipboard board(world.services());
    const QString longName = nameFittingAt20(board.homeLabel());
    ASSERT_FALSE(longName.isEmpty());
    board.setAwayLabelText("Owls");
    board.setHomeLabelText(longName);
    EXPECT_EQ(board.homeLabel().fontName(), "HelveticaNeue-Bold");
    EXPECT_EQ(board.homeLabel().fontSize(), 20);
    EXPECT_EQ(board.awayLabel().fontSize(), 20);

    // The setting is read from storage on the next set call, so no rebuild is needed for it to
    // take effect.
    world.storage.setNormalizeTeamFontSizes(false);
    board.setHomeLabelText(longName);
    EXPECT_EQ(board.homeLabel().fontSize(), 24);
    EXPECT_EQ(board.awayLabel().fontSize(), 24);
}

// Normalization is also checked on a board whose labels have already been scaled for the canvas:
// the long name gives 20, and a short name returns the home label to 24.
TEST(ScoreboardValuesTest, EqualNameSizesAreRightOnceTheLabelsAreScaled) {
    BoardWorld world;
    world.storage.setNormalizeTeamFontSizes(true);
    CaptureChain chain;
    auto board = ScoreboardBase::createWithFilter<Flipboard>(chain.passThrough, world.services());
    ASSERT_TRUE(board->labelsHaveBeenScaled());
    // The name is chosen against the scaled label's bounds, so it is measured the same way the
    // board measures it.
    board->setHomeLabelText(nameFittingAt20(board->homeLabel()));
    EXPECT_EQ(board->homeLabel().fontSize(), 20);
    board->setHomeLabelText("Owls");
    EXPECT_EQ(board->homeLabel().fontSize(), 24);
}

}  // namespace
