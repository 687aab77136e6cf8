/*
 * Checks the Hockeyboard's power-play bar, held in its shot-clock view, which shows the manpower
 * situation in the colour of the side it favours. The bar is set both from four penalty times and
 * from a comma-separated text, and its countdown is tied to the running game clock. The tests also
 * cover the layout with and without the game clock and logos, scores, counters and the period
 * line, the background's white box and lower band, the factory style and reference pictures. Each
 * case builds a fresh HockeyWorld, so no penalty or stored value carries over.
 */
#include "scoreboard/ClockLabelView.h"
#include "scoreboard/Hockeyboard.h"
#include "scoreboard/ImageView.h"
#include "scoreboard/Label.h"
#include "scoreboard/ScoreboardFactory.h"

#include "BoardTestHelpers.h"
#include "GoldenImage.h"
#include "ScoreboardTestSupport.h"

#include <gtest/gtest.h>
#include <QPainter>

namespace {

// Pure blue and red match the hex team colours HockeyWorld stores, so background pixels and bar
// colours can be compared exactly.
const QColor kAwayBlue(0, 0, 255);
const QColor kHomeRed(255, 0, 0);

// A world whose stored style is the Hockeyboard, so the board gets its game clock and the
// power-play clock; the team colours are plain blue (away) and red (home).
struct HockeyWorld : BoardWorld {
    HockeyWorld() {
        storage.setStyle(SBStyle::Hockeyboard);
        storage.setColorAwayTeam("0000FF");
        storage.setColorHomeTeam("FF0000");
    }
};

using board_test_helpers::backgroundAt;
using board_test_helpers::designFrame;

// What the power-play bar shows: nothing when hidden, else its text and colour.
struct Bar {
    // bar() returns a default Bar for a hidden view, so any hidden bar compares equal to Bar{}
    // whatever text the view still holds.
    bool shown = false;
    QString text;
    QColor colour;
    bool operator==(const Bar&) const = default;
};
// GoogleTest calls this to print a Bar in failure messages.
void PrintTo(const Bar& bar, std::ostream* os) {
    if (!bar.shown) {
        *os << "no bar";
        return;
    }
    *os << '"' << bar.text.toStdString() << "\" on " << bar.colour.name().toStdString();
}
Bar bar(Hockeyboard& board) {
    // The power-play bar is drawn by the shot-clock view.
    const ClockLabelView& view = *board.shotClockView();
    if (view.isHidden()) return {};
    return {true, view.text(), view.backgroundColor()};
}
Bar shown(const char* text, const QColor& colour) { return {true, QString::fromUtf8(text), colour}; }

struct PowerPlayCase {
    const char* name;
    std::array<double, 4> times;  // away 1, away 2, home 1, home 2
    Bar expected;
};

TEST(HockeyboardTest, ThePowerPlayBarShowsTheSituationAndWhoGainsNext) {
    // One penalty gives POWER PLAY in the other side's colour, with the time rounded half away
    // from zero: 40.6 gives 0:41 and 44.5 gives 0:45. One each gives 4 on 4 with the earlier end,
    // in the colour of the side whose penalty ends first, away on a tie. One side with both gives
    // 2-MAN ADV with its shorter time. Two against one gives 4 on 3 with the smallest of the
    // three, in the colour of the side with one. Two each gives 3 on 3 with the earliest end,
    // coloured by whose penalty ends first.
    const PowerPlayCase cases[] = {
        {"no penalty", {0, 0, 0, 0}, {}},
        {"home penalised", {0, 0, 105, 0}, shown("POWER PLAY  1:45", kAwayBlue)},
        {"away penalised, rounded", {40.6, 0, 0, 0}, shown("POWER PLAY  0:41", kHomeRed)},
        {"half a second rounds away from zero (away colour)", {0, 0, 0, 44.5}, shown("POWER PLAY  0:45", kAwayBlue)},
        {"half a second rounds away from zero (home colour)", {0, 44.5, 0, 0}, shown("POWER PLAY  0:45", kHomeRed)},
        {"one each, home's ends first", {90, 0, 30, 0}, shown("4 on 4  0:30", kHomeRed)},
        {"one each, away's ends first", {30, 0, 0, 90}, shown("4 on 4  0:30", kAwayBlue)},
        {"one each, equal", {60, 0, 0, 60}, shown("4 on 4  1:00", kAwayBlue)},
        {"away has both", {120, 45, 0, 0}, shown("2-MAN ADV  0:45", kHomeRed)},
        {"home has both", {0, 0, 20, 70}, shown("2-MAN ADV  0:20", kAwayBlue)},
        {"home two, away one, home's short one first", {60, 0, 100, 20}, shown("4 on 3  0:20", kAwayBlue)},
        {"home two, away one, away's first", {0, 60, 100, 80}, shown("4 on 3  1:00", kAwayBlue)},
        {"away two, home one", {100, 20, 60, 0}, shown("4 on 3  0:20", kHomeRed)},
        {"two each, home's first", {50, 70, 35, 90}, shown("3 on 3  0:35", kHomeRed)},
        {"two each, away's first", {35, 90, 50, 70}, shown("3 on 3  0:35", kAwayBlue)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HockeyWorld world;
        Hockeyboard board(world.services());
        board.setPowerPlayClock(c.times[0], c.times[1], c.times[2], c.times[3]);
        EXPECT_EQ(bar(board), c.expected);
    }
}

TEST(HockeyboardTest, TheBarGoesWhenThePenaltiesEnd) {
    HockeyWorld world;
    Hockeyboard board(world.services());
    EXPECT_EQ(bar(board), Bar{}) << "hidden when made";
    board.setPowerPlayClock(0, 0, 105, 0);
    // All zeros after a penalty hides the bar again.
    board.setPowerPlayClock(0, 0, 0, 0);
    EXPECT_EQ(bar(board), Bar{});
}

struct TextCase {
    const char* name;
    const char* text;
    Bar expected;
};

// Texts from the remote, over a bar that shows a home penalty of 1:45.
TEST(HockeyboardTest, APowerPlayTextOfFourNumbersFromZeroToAnHourIsTaken) {
    // A refused text leaves this bar exactly as it was.
    const Bar before = shown("POWER PLAY  1:45", kAwayBlue);
    // A text is taken only as exactly four comma-separated numbers, spaces allowed, each from 0 to
    // 3600, and any bad part refuses the whole text. 3600 shows as 60:00, while 3600.4 is refused
    // although it would round to 3600, so the range is checked before rounding.
    const TextCase cases[] = {
        {"four parts", "0,0,30,0", shown("POWER PLAY  0:30", kAwayBlue)},
        {"spaces and decimals", " 40.6 , 0, 0 ,0", shown("POWER PLAY  0:41", kHomeRed)},
        {"all zero clears the bar", "0,0,0,0", {}},
        {"an hour is the longest", "0,0,3600,0", shown("POWER PLAY  60:00", kAwayBlue)},
        {"three parts", "0,0,30", before},
        {"five parts", "0,0,30,0,0", before},
        {"empty", "", before},
        {"abc", "abc", before},
        {"-5", "-5", before},
        {"nan", "nan", before},
        {"99999", "99999", before},
        {"abc among four", "0,abc,30,0", before},
        {"-5 among four", "-5,0,30,0", before},
        {"nan among four", "0,0,nan,0", before},
        {"infinity among four", "inf,0,30,0", before},
        {"99999 among four", "0,0,30,99999", before},
        {"just over an hour", "0,0,3600.4,0", before},
        {"an empty part", "0,,30,0", before},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HockeyWorld world;
        Hockeyboard board(world.services());
        // The known 1:45 home penalty is set first so a refused text can be told from an accepted
        // one.
        board.setPowerPlayClock(0, 0, 105, 0);
        board.setPowerPlayClock(QString::fromUtf8(c.text));
        EXPECT_EQ(bar(board), c.expected);
    }
}

TEST(HockeyboardTest, TheBarCountsDownOnlyWhileTheGameClockRuns) {
    HockeyWorld world;
    Hockeyboard board(world.services());
    board.setPowerPlayClock(0, 0, 105, 0);
    // Five seconds pass while the game clock is stopped.
    world.scheduler.advance(5);
    EXPECT_EQ(bar(board).text, "POWER PLAY  1:45") << "game clock stopped: the time stands";

    board.gameClockLabel().start();
    // The penalty is set again after the start, so the expected 1:40 is 105 seconds less only the
    // next five.
    board.setPowerPlayClock(0, 0, 105, 0);
    world.scheduler.advance(5);
    EXPECT_EQ(bar(board).text, "POWER PLAY  1:40");
    // The shot-clock label reports that it is counting while the game clock runs.
    EXPECT_TRUE(board.shotClockLabel().counting());
}

TEST(HockeyboardTest, LayoutFollowsTheGameClockAndLogoSwitches) {
    HockeyWorld world;
    Hockeyboard board(world.services());
    // The board is 575 by 80 design units.
    EXPECT_EQ(board.scoreboardArea().size(), QSizeF(575, 80));
    // Each name stops 6 units short of its score.
    EXPECT_EQ(designFrame(board, board.awayLabel()), QRectF(55, 0, 104, 50));
    EXPECT_EQ(designFrame(board, board.homeLabel()), QRectF(270, 0, 104, 50));
    // Logos are 50 wide at 0 and 215, and each name starts 5 units after its logo, at 55 and 270.
    EXPECT_EQ(designFrame(board, board.awayTeamLogoImageView()), QRectF(0, 0, 50, 50));
    EXPECT_EQ(designFrame(board, board.homeTeamLogoImageView()), QRectF(215, 0, 50, 50));
    EXPECT_EQ(designFrame(board, board.periodLabel()), QRectF(430, 0, 60, 50));
    EXPECT_EQ(designFrame(board, *board.gameClockView()), QRectF(490, 0, 85, 50));
    // The bar spans the period and the game clock, 430 plus 60 plus 85 reaching 575, so it is 145
    // wide and starts 30 units up.
    EXPECT_EQ(designFrame(board, *board.shotClockView()), QRectF(430, -30, 145, 30)) << "the bar sits on top";
    EXPECT_FALSE(board.gameClockView()->isHidden());
    // The names are set in the board's name font whatever the label was made with.
    EXPECT_EQ(board.awayLabel().fontName(), "HelveticaNeue-Bold");
    EXPECT_EQ(board.awayLabel().fontSize(), 24);

    HockeyWorld bare;
    bare.storage.setShowGameClock(false);
    bare.storage.setUseAwayLogo(false);
    bare.storage.setUseHomeLogo(false);
    bare.storage.setGameType("Period");
    bare.storage.setPeriod(3);
    Hockeyboard plain(bare.services());
    // Without logos the away name starts at 5 and is 154 wide, and the home name runs from 220 to
    // 355. The period takes the game clock's width as well, 60 plus 85 making 145.
    EXPECT_EQ(designFrame(plain, plain.awayLabel()), QRectF(5, 0, 154, 50));
    EXPECT_EQ(designFrame(plain, plain.homeLabel()), QRectF(220, 0, 135, 50));
    EXPECT_TRUE(plain.awayTeamLogoImageView().isHidden());
    EXPECT_EQ(designFrame(plain, plain.periodLabel()), QRectF(430, 0, 145, 50));
    // Here the period line is the ordinal followed by the stored game type "Period".
    EXPECT_EQ(plain.periodLabel().text(), "3rd Period");
    EXPECT_TRUE(plain.gameClockView()->isHidden());
}

TEST(HockeyboardTest, ScoresCountersAndPeriod) {
    HockeyWorld world;
    world.storage.setScoreType("SHOTS");
    world.storage.setAwaySetScore(12);
    world.storage.setPeriod(2);
    Hockeyboard board(world.services());
    // Counters read as the score type, a colon and the count; the home counter was never set and
    // shows 0.
    EXPECT_EQ(board.awaySetScoreLabel().text(), "SHOTS: 12");
    EXPECT_EQ(board.homeSetScoreLabel().text(), "SHOTS: 0");
    EXPECT_EQ(board.periodLabel().text(), "2nd");
    board.setHomeScore(999);
    // 1000 is refused, so the label and the store keep 999.
    board.setHomeScore(1000);
    EXPECT_EQ(board.homeScoreLabel().text(), "999");
    EXPECT_EQ(world.storage.homeScore(), 999);
    board.setAwayScore(-3);
    EXPECT_EQ(board.awayScoreLabel().text(), "0");
    world.storage.setPeriod(0);
    board.updateScoreboard();
    // With period 0 the period label falls back to the game type.
    EXPECT_EQ(board.periodLabel().text(), world.storage.gameType()) << "no period: the game type";
}

TEST(HockeyboardTest, TheBackgroundHasTheWhiteBoxAndTheBandWhereItHasText) {
    struct Case {
        const char* name;
        const char* scoreType;
        const char* description;
    } cases[] = {{"both", "SHOTS", "League Game"}, {"neither", "", ""}, {"description only", "", "League Game"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HockeyWorld world;
        world.storage.setScoreType(c.scoreType);
        world.storage.setGameDescription(c.description);
        Hockeyboard board(world.services());
        // The background is drawn directly and read at design-unit points through backgroundAt.
        const QImage background = board.createBackgroundImage();
        // A score type with text means counters are shown; a description with text means the
        // description label is shown.
        const bool counters = *c.scoreType != 0;
        const bool description = *c.description != 0;
        EXPECT_EQ(board.awaySetScoreLabel().isHidden(), !counters);
        EXPECT_EQ(board.homeSetScoreLabel().isHidden(), !counters);
        EXPECT_EQ(board.gameDescriptionLabel().isHidden(), !description);
        // The white box behind the period and the team colours behind the names are present in
        // every case.
        EXPECT_EQ(backgroundAt(background, {460, 25}), QColor(Qt::white));
        EXPECT_EQ(backgroundAt(background, {100, 25}), kAwayBlue);
        EXPECT_EQ(backgroundAt(background, {300, 25}), kHomeRed);
        // The lower band under each counter and under the description exists only where that text
        // is shown: alpha above 0 there, and none otherwise.
        EXPECT_EQ(backgroundAt(background, {100, 65}).alpha() > 0, counters);
        EXPECT_EQ(backgroundAt(background, {300, 65}).alpha() > 0, counters);
        EXPECT_EQ(backgroundAt(background, {500, 65}).alpha() > 0, description);
    }
}

TEST(HockeyboardTest, TheFactoryBuildsItForItsStyleWithTheLogoboardsLogos) {
    HockeyWorld world;
    CaptureChain chain;
    auto board = ScoreboardFactory::createBoard(SBStyle::Hockeyboard, chain.passThrough, world.services());
    ASSERT_TRUE(board);
    EXPECT_TRUE(board->isAttached());
    EXPECT_EQ(board->scoreboardName(), "Hockeyboard");
    // The board reads its logos from the images saved under LBTeamLogoAway and LBTeamLogoHome.
    EXPECT_EQ(board->awayLogoName(), "LBTeamLogoAway");
    EXPECT_EQ(board->homeLogoName(), "LBTeamLogoHome");
    // Through the shared interface, as the hockey panel and the remote reach it.
    board->setPowerPlayClock(0, 0, 30, 0);
    EXPECT_FALSE(board->shotClockView()->isHidden());
    board->setPowerPlayClock(QStringLiteral("0,0,0,0"));
    EXPECT_TRUE(board->shotClockView()->isHidden());
}

QImage triangleLogoImage(const QColor& ground, const QColor& mark) {
    // A 150 by 150 square with an antialiased triangle in a contrasting colour, so each team's
    // logo is distinct in the reference pictures.
    QImage image(150, 150, QImage::Format_ARGB32);
    image.fill(ground);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(mark);
    p.setPen(Qt::NoPen);
    p.drawPolygon(QPolygonF({QPointF(75, 20), QPointF(130, 125), QPointF(20, 125)}));
    return image;
}

// The blended camera frame of a Hockeyboard with logos, the lower band and a power play.
QImage compositeHockeyboard(BoardWorld& world, QSize frameSize) {
    world.storage.setStyle(SBStyle::Hockeyboard);
    world.storage.setAwayTeam("NORTHERN MOUNTAINEERS");
    world.storage.setHomeTeam("RIVERSIDE THUNDERBOLTS");
    world.storage.setAwayScore(108);
    world.storage.setHomeScore(112);
    world.storage.setScoreType("SHOTS");
    world.storage.setAwaySetScore(31);
    world.storage.setHomeSetScore(27);
    world.storage.setPeriod(2);
    world.storage.setGameClockTime(754);
    world.storage.setColorAwayTeam("0748A8");
    world.storage.setColorHomeTeam("000000");
    const ImageStore images = world.services().images;
    // Saving under the two logo names lets the board load them; a failed save is reported, but the
    // render still goes ahead.
    EXPECT_TRUE(
        images.savePNGImageWithName(triangleLogoImage(QColor(250, 250, 250), QColor(230, 120, 0)), "LBTeamLogoAway"));
    EXPECT_TRUE(
        images.savePNGImageWithName(triangleLogoImage(QColor(20, 90, 40), QColor(250, 250, 250)), "LBTeamLogoHome"));
    CaptureChain chain;
    auto board = ScoreboardBase::createWithFilter<Hockeyboard>(chain.passThrough, world.services());
    // The power play is set before settling so the bar is part of the rendered frame.
    board->setPowerPlayClock(0, 0, 105, 0);
    world.settle(*board);
    chain.passThrough->newFrame(greyFrame(frameSize), 0);
    const auto frames = chain.cropOutput->frames();
    // A null image when no frame came out makes expectMatchesGolden fail at once.
    return frames.empty() ? QImage() : frames.back()->toImage();
}

TEST(HockeyboardTest, GoldenPortrait1080p) {
    // A plain BoardWorld is enough here, because compositeHockeyboard stores the Hockeyboard style
    // itself.
    BoardWorld world;
    world.orientation = 1;
    expectMatchesGolden(compositeHockeyboard(world, QSize(1080, 1920)), "hockeyboard-1080p-portrait.png");
}

TEST(HockeyboardTest, GoldenLandscape1080p) {
    BoardWorld world;
    world.orientation = 3;
    expectMatchesGolden(compositeHockeyboard(world, QSize(1920, 1080)), "hockeyboard-1080p-landscape.png");
}

}  // namespace
