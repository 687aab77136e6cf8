/*
 * Tests ExternalScreenViewController, the model behind the arena board, and the static geometry of
 * ExternalScreenLayout. The controller is built on a 1920x1080 rectangle and learns everything
 * from posts to a NotificationCenter: clock posts drive the end-of-period horn, played through
 * FakeSounds, and the other posts set the text of one label each. A sync request is posted through
 * the ManualScheduler, so advancing it decides when that request goes out. The layout tests check
 * how a base board is scaled and centred on a screen, where a label's box lands, and how far a
 * long name's font may shrink.
 */
#include "main_screen/ExternalScreenViewController.h"

#include "MainScreenFakes.h"
#include "platform/Clock.h"
#include "scoreboard/BoardFonts.h"
#include "scoreboard/ScoreboardNotifications.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

using Element = ExternalScreenLayout::Element;

namespace {
struct ArenaBoard : ::testing::Test {
    ManualClock clock;
    ManualScheduler scheduler{clock};
    NotificationCenter center;
    FakeSounds sounds;
    ExternalScreenViewController board{QRectF(0, 0, 1920, 1080), center, scheduler, sounds};

    // Posts a clock value with the counting flag in the post's user info, as the board receives it
    // while a game runs.
    void clockAt(double seconds, bool counting) {
        center.post(VDClockNotification, seconds, QVariantMap{{kClockIsCountingKey, counting}});
    }
    // Counts only buzzer plays, so any other sound does not change the result.
    long horns() const { return std::count(sounds.played.begin(), sounds.played.end(), SoundPlayer::kArenaBuzzerSound); }
};
}  // namespace

TEST_F(ArenaBoard, HornSoundsOnceOverACountdownShowingTenthsAndAgainAfterAReset) {
    // A counting clock reaching its tenths and then zero sounds the horn once; the repeated 0.0
    // and the stop at zero do not sound it again.
    for (const double t : {3.0, 2.0, 1.0, 0.9, 0.5, 0.1, 0.0, 0.0}) clockAt(t, true);
    clockAt(0.0, false);  // the board stops at zero
    EXPECT_EQ(horns(), 1);

    // Posting 1200 seconds while stopped re-arms the horn, so the second countdown sounds it
    // again, giving 2.
    clockAt(1200, false);  // reset
    for (const double t : {1.5, 1.0, 0.9, 0.5, 0.1, 0.0, 0.0}) clockAt(t, true);
    EXPECT_EQ(horns(), 2);
}

TEST_F(ArenaBoard, HornSoundsOnTheFirstCountingTenthEvenWhenThatIsTheFirstClockSeen) {
    // With no earlier clock, 0.9 while counting is enough to sound the horn once.
    for (const double t : {0.9, 0.5, 0.1, 0.0, 0.0}) clockAt(t, true);
    EXPECT_EQ(horns(), 1);
}

TEST_F(ArenaBoard, NoHornForAStoppedClockAtZeroNorForAStopwatchStarting) {
    clockAt(0.0, false);
    clockAt(0.4, false);
    // This post has no user info at all, so it carries no counting flag and must not count as a
    // running clock.
    center.post(VDClockNotification, 0.0);  // a sync answer carries no counting flag
    EXPECT_EQ(horns(), 0);
    // A stopwatch counts up from zero: its first tenths are not an end.
    for (const double t : {0.0, 0.1, 0.2, 0.9, 1.0}) clockAt(t, true);
    EXPECT_EQ(horns(), 0);
}

TEST_F(ArenaBoard, APauseAndResumeInTheLastSecondDoesNotSoundTheHornAgain) {
    for (const double t : {1.0, 0.9, 0.6}) clockAt(t, true);
    // A pause at 0.6 and a resume down to 0.0 keep the single horn from the first crossing.
    clockAt(0.6, false);
    for (const double t : {0.5, 0.1, 0.0}) clockAt(t, true);
    EXPECT_EQ(horns(), 1);
}

TEST_F(ArenaBoard, TheBoardsHornButtonSoundsTheHornEveryTime) {
    // The horn post is not debounced: two posts give two plays.
    center.post(VDPlaySoundHornNotification);
    center.post(VDPlaySoundHornNotification);
    EXPECT_EQ(horns(), 2);
}

TEST_F(ArenaBoard, StartsWithTheInitialTextsAndAsksForTheBoardsValuesAfterOneAndAHalfSeconds) {
    EXPECT_EQ(board.text(Element::HomeTeam), "HOME");
    EXPECT_EQ(board.text(Element::AwayTeam), "AWAY");
    EXPECT_EQ(board.text(Element::HomeScore), "0");
    EXPECT_EQ(board.text(Element::Period), "1");
    EXPECT_EQ(board.text(Element::Clock), "20:00");

    int requests = 0;
    NotificationObservation o(center, center.addObserver(VDRequestSyncNotification, [&](const Notification&) { ++requests; }));
    // The request goes out at exactly 1.5 s: none at 1.4 s, one at 1.5 s, and no repeat over the
    // next 10 s.
    scheduler.advance(1.4);
    EXPECT_EQ(requests, 0);
    scheduler.advance(0.1);
    EXPECT_EQ(requests, 1);
    scheduler.advance(10);
    EXPECT_EQ(requests, 1);
}

TEST_F(ArenaBoard, EachNotificationReachesItsLabel) {
    struct Row {
        const char* name;
        const char* notification;
        QVariant object;
        Element element;
        QString shown;
    };
    const Row rows[] = {
        {"period number", VDPeriodNotification, qint64(3), Element::Period, "3"},
        {"home score", VDHomeScoreNotification, qint64(12), Element::HomeScore, "12"},
        {"away score", VDAwayScoreNotification, qint64(7), Element::AwayScore, "7"},
        {"home fouls", VDHomeFoulsNotification, qint64(4), Element::HomeFouls, "4"},
        {"away fouls as a whole double", VDAwayFoulsNotification, 5.0, Element::AwayFouls, "5"},
        {"home name", VDHomeNotification, QString("Eagles"), Element::HomeTeam, "Eagles"},
        {"away name", VDAwayNotification, QString("Hawks & Co"), Element::AwayTeam, "Hawks & Co"},
        {"clock in seconds", VDClockNotification, 605.0, Element::Clock, "10:05"},
    };
    for (const Row& row : rows) {
        center.post(row.notification, row.object);
        EXPECT_EQ(board.text(row.element), row.shown) << row.name;
    }
}

TEST_F(ArenaBoard, ATextChangeAsksTheViewToRepaint) {
    int repaints = 0;
    board.setChangeHandler([&] { ++repaints; });
    center.post(VDHomeScoreNotification, qint64(2));
    // The second identical score changes no text, so it does not ask for a repaint.
    center.post(VDHomeScoreNotification, qint64(2));
    EXPECT_EQ(repaints, 1);
    center.post(VDClockNotification, 100.0);
    EXPECT_EQ(repaints, 2);
}

// The rows fit a 320x180 board scaled by min(width/320, height/180): 1024x768 gives 3.2, a
// 576-pixel-high board and a bar of (768-576)/2 = 96 above it; 2560x720 gives 4.0 and a 1280-wide
// board.
TEST(ArenaBoardLayout, ScaleFitsTheBoardIntoTheScreen) {
    struct Row {
        const char* name;
        QSizeF view;
        double scale;
        QRectF board;
    };
    const Row rows[] = {
        {"full HD fills the screen", {1920, 1080}, 6.0, {0, 0, 1920, 1080}},
        {"4:3 fits the width with bars above and below", {1024, 768}, 3.2, {0, 96, 1024, 576}},
        {"a tall window fits the width", {640, 1000}, 2.0, {0, 320, 640, 360}},
        {"an ultra-wide screen fits the height with bars beside", {2560, 720}, 4.0, {0, 0, 1280, 720}},
    };
    for (const Row& row : rows) {
        EXPECT_DOUBLE_EQ(ExternalScreenLayout::scaleFactor(row.view), row.scale) << row.name;
        QRectF expected = row.board;
        // The rows give left = 0; where the view is wider than the board, the expected board is
        // centred, e.g. (2560-1280)/2 = 640.
        if (row.view.width() > expected.width()) expected.moveLeft((row.view.width() - expected.width()) / 2);
        EXPECT_EQ(ExternalScreenLayout::boardRect(QRectF(QPointF(0, 0), row.view)), expected) << row.name;
    }
}

TEST(ArenaBoardLayout, ScoreLabelsUseA390PixelFontOnFullHdAndLieOnePointOutsideTheirBox) {
    const ExternalScreenLayout::Label& score = ExternalScreenLayout::label(Element::HomeScore);
    // The score's base font size times 6 is 390, so its base size is 65.
    EXPECT_DOUBLE_EQ(score.style.fontSize * ExternalScreenLayout::scaleFactor({1920, 1080}), 390.0);
    // The base box is 234,51,77,77 scaled by 6; on 4:3 the same box is scaled by 3.2 and shifted
    // down by the 96-pixel bar.
    EXPECT_EQ(ExternalScreenLayout::placedRect(score.style.rect, QRectF(0, 0, 1920, 1080)), QRectF(1404, 306, 462, 462));
    // On 4:3 the same box lands on the fitted board below the top bar.
    EXPECT_EQ(ExternalScreenLayout::placedRect(score.style.rect, QRectF(0, 0, 1024, 768)),
              QRectF(234 * 3.2, 96 + 51 * 3.2, 77 * 3.2, 77 * 3.2));
}

TEST(ArenaBoardLayout, ALongNameShrinksToFitButNotBelowAQuarter) {
    const QString font = "HelveticaNeue-BoldItalic";
    // A name that already fits keeps the full 108 pixels.
    EXPECT_EQ(ExternalScreenLayout::fittedPixelSize(font, 108, "HOME", {462, 168}), 108);
    const int longName = ExternalScreenLayout::fittedPixelSize(font, 108, "Springfield Wildcats", {462, 168});
    EXPECT_LT(longName, 108);
    EXPECT_GE(longName, 27);
    EXPECT_LE(QFontMetricsF(BoardFonts::font(font, longName)).horizontalAdvance("Springfield Wildcats"), 462);
    // 200 W's cannot fit at any size, so the size stops at 27, a quarter of 108.
    EXPECT_EQ(ExternalScreenLayout::fittedPixelSize(font, 108, QString(200, 'W'), {462, 168}), 27);
}
