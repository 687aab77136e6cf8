/*
 * Checks the nine-ball scoreboard: labels and fonts read from the store, the 0 to 999 score range
 * with its notifications, the rack image built from the nine-ball bitmask, the generated pool ball
 * images, the possession arrow, team logos from the image store, the factory and two goldens. Most
 * tests use NineBallFixture, which sets the style and landscape orientation before make() builds
 * the board through createWithFilter and settles the world. Pixel checks go through pixelAt, which
 * maps a point in the board's design units onto the last rendering of the board's dynamic element.
 * A store change therefore only shows after the board is asked to update and the world is settled
 * again.
 */
#include "scoreboard/ImageView.h"
#include "scoreboard/Label.h"
#include "scoreboard/NineBallBoard.h"
#include "scoreboard/PoolBallImages.h"
#include "scoreboard/ScoreboardFactory.h"
#include "scoreboard/ScoreboardNotifications.h"

#include "GoldenImage.h"
#include "ScoreboardTestSupport.h"

#include <QPainter>
#include <gtest/gtest.h>
#include <set>

namespace {

// A nine-ball board in the capture chain, rendered at 1080p landscape (in portrait at 100 %
// the 700-unit strip is wider than the canvas and its ends are cut).
struct NineBallFixture : ::testing::Test {
    BoardWorld world;
    CaptureChain chain;
    // Replaced on each make() call, so a test that calls make() inside a loop gets a fresh board
    // for every case.
    std::unique_ptr<NineBallBoard> board;

    // Runs before each test body, so every board the fixture makes is a nine-ball board in the
    // orientation the pixel checks assume.
    void SetUp() override {
        world.storage.setStyle(SBStyle::NineBallBoard);
        world.orientation = 3;
    }

    NineBallBoard& make() {
        board = ScoreboardBase::createWithFilter<NineBallBoard>(chain.passThrough, world.services());
        world.settle(*board);
        return *board;
    }
    // Settles the world first, so the returned image includes any update asked for since the last
    // rendering.
    QImage rendering() {
        world.settle(*board);
        return board->dynamicElement()->lastRendering();
    }
    // The rendering's pixel at a point of the board's design.
    QRgb pixelAt(const QImage& image, QPointF design) const {
        // Two scales are chained: unit turns design units into canvas units from the scoreboard
        // area's width, and toPixels turns canvas units into image pixels. A design x of 0, for
        // instance, always lands on the area's left edge, whatever the rendering's size.
        const QRectF area = board->canvasScoreboardArea();
        const double unit = area.width() / NineBallBoard::kDesignWidth;
        const double toPixels = double(image.width()) / board->scoreboardCanvasSize().width();
        const QPointF canvas = area.topLeft() + design * unit;
        return image.pixel(int(canvas.x() * toPixels), int(canvas.y() * toPixels));
    }
};

// A pixel counts as white when its pixelDifference from pure white is under 24, which tolerates
// antialiasing and blending.
bool isWhite(QRgb pixel) { return pixelDifference(pixel, qRgb(255, 255, 255)) < 24; }

// All values are stored before make(), so this checks what the constructor reads, including that
// the score labels shrink to fit while the description does not.
TEST_F(NineBallFixture, LabelsAreFilledFromTheStore) {
    world.storage.setHomeTeam("Hopkins");
    world.storage.setAwayTeam("Varga");
    world.storage.setHomeScore(7);
    world.storage.setAwayScore(5);
    world.storage.setGameDescription("Race to 9");
    make();
    EXPECT_EQ(board->scoreboardName(), "NineBallBoard");
    EXPECT_EQ(board->homeLabel().text(), "Hopkins");
    EXPECT_EQ(board->awayLabel().text(), "Varga");
    EXPECT_EQ(board->homeScoreLabel().text(), "7");
    EXPECT_EQ(board->awayScoreLabel().text(), "5");
    EXPECT_EQ(board->gameDescriptionLabel().text(), "Race to 9");
    EXPECT_EQ(board->homeLabel().fontName(), "HelveticaNeue-Bold");
    EXPECT_EQ(board->homeLabel().fontSize(), 17);
    EXPECT_EQ(board->homeScoreLabel().fontSize(), 17);
    EXPECT_TRUE(board->homeScoreLabel().adjustsFontSizeToFitWidth());
    EXPECT_EQ(board->gameDescriptionLabel().fontName(), "HelveticaNeue");
    EXPECT_EQ(board->gameDescriptionLabel().fontSize(), 14);
    EXPECT_FALSE(board->gameDescriptionLabel().adjustsFontSizeToFitWidth());
    EXPECT_TRUE(board->periodLabel().isHidden());
    EXPECT_TRUE(board->gameTypeLabel().isHidden());
    EXPECT_FALSE(board->hasGameClockLabel());
    EXPECT_EQ(board->dynamicImageView().contentMode(), ContentMode::ScaleAspectFit);
    EXPECT_FALSE(board->dynamicImageView().isHidden());
    EXPECT_FALSE(board->possessionImageView().isHidden());
}

struct NineBallScoreCase {
    const char* name;
    int64_t given;
    int64_t stored;
    QString shown;
    bool posted;
};

TEST_F(NineBallFixture, ScoresRunFromZeroTo999) {
    // Each case and side starts from a stored 12 and a fresh board: 999 is kept and posted, 1000
    // is refused so 12 stays and nothing is posted, and -3 is clamped to 0 but still posted.
    const NineBallScoreCase cases[] = {
        {"three digits are shown", 999, 999, "999", true},
        {"1000 is refused", 1000, 12, "12", false},
        {"a negative score shows 0", -3, 0, "0", true},
    };
    for (const auto& c : cases) {
        for (const bool home : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (home ? " (home)" : " (away)"));
            world.storage.setHomeScore(12);
            world.storage.setAwayScore(12);
            make();
            // Recording starts after make(), so notifications from building the board are not
            // counted.
            NotificationRecorder recorder(world.center);
            if (home)
                board->setHomeScore(c.given);
            else
                board->setAwayScore(c.given);
            EXPECT_EQ(home ? world.storage.homeScore() : world.storage.awayScore(), c.stored);
            EXPECT_EQ((home ? board->homeScoreLabel() : board->awayScoreLabel()).text(), c.shown);
            const char* name = home ? VDHomeScoreNotification : VDAwayScoreNotification;
            // Holds only when an entry for the notification exists exactly when the case expects a
            // post.
            EXPECT_EQ(recorder.named(QString::fromLatin1(name)).empty(), !c.posted);
        }
    }
}

struct RackCase {
    const char* name;
    int64_t mask;
    std::set<int> onTable;
};

// Each ball's place in the rack image, and the point left of its number spot where the
// ball's own colour shows on the board.
QPointF ballCentreInRack(int ball) { return QPointF(NineBallBoard::kBallPitch * (ball - 1) + 50, 50); }
// Scales the rack-image point by the ratio of kRackFrame's width to kRackWidth, adds the frame's
// top-left, then moves 7 design units left onto the ball's coloured body.
QPointF ballBodyOnBoard(int ball) {
    const QRectF rack = NineBallBoard::kRackFrame;
    const double fifth = rack.width() / NineBallBoard::kRackWidth;
    return rack.topLeft() + ballCentreInRack(ball) * fifth - QPointF(7, 0);
}

TEST_F(NineBallFixture, TheRackShowsTheBallsOfTheMaskInTheirPlaces) {
    // Bit n-1 of the mask stands for ball n: 511 sets all nine low bits, 257 is bit 0 plus bit 8
    // (balls 1 and 9), and 1023 adds a tenth bit that must change nothing.
    const RackCase cases[] = {
        {"full rack", 511, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"empty tray", 0, {}},
        {"ball 1 and ball 9 with seven empty places between", 257, {1, 9}},
        {"bits above the ninth are ignored", 1023, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
    };
    // One board serves every case; each case stores a mask, then asks for both a new rack image
    // and a render before checking.
    make();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        world.storage.setNineBallBitmask(c.mask);
        board->updateDynamicImageView();
        board->updateScoreboard();

        const QImage rack = board->dynamicImageView().image();
        // The ball-centre points from ballCentreInRack assume this fixed rack image size.
        ASSERT_EQ(rack.size(), QSize(980, 100));
        // The rack view alone, drawn back at the rack image's size: a ball's centre is
        // covered or clear.
        QImage view(rack.size(), QImage::Format_ARGB32_Premultiplied);
        view.fill(Qt::transparent);
        {
            const QRectF placed = board->dynamicImageView().frame();
            QPainter p(&view);
            // Scaling by rack size over frame size and moving the frame's corner to the origin
            // maps the view's frame back onto the rack image's pixels, so the same ball centres
            // can be tested on what the view paints.
            p.scale(rack.width() / placed.width(), rack.height() / placed.height());
            p.translate(-placed.topLeft());
            board->dynamicImageView().paint(p);
        }
        const QImage board1080 = rendering();
        for (int ball = 1; ball <= 9; ++ball) {
            const bool on = c.onTable.count(ball) > 0;
            const QPointF centre = ballCentreInRack(ball);
            // Alpha 255 at a centre means the ball is drawn and 0 means its place is left clear;
            // the raw image and the painted view must agree.
            EXPECT_EQ(alphaAt(rack, int(centre.x()), int(centre.y())), on ? 255 : 0) << "ball " << ball;
            EXPECT_EQ(alphaAt(view, int(centre.x()), int(centre.y())), on ? 255 : 0) << "ball " << ball;
            // On the board a pocketed ball leaves the white tray showing.
            EXPECT_EQ(isWhite(pixelAt(board1080, ballBodyOnBoard(ball))), !on) << "ball " << ball;
        }
    }
}

// Samples fixed points of each 100x100 ball image: the hue left of the number spot must be within
// 20 of the ball's colour, the centre must be opaque and the corner transparent.
TEST(NineBallBallsTest, EachBallIsItsOwnColourAndOnlyThoseNinesExist) {
    for (int ball = 1; ball <= 9; ++ball) {
        const QImage image = PoolBallImages::imageNamed(QStringLiteral("NBBall%1").arg(ball));
        ASSERT_EQ(image.size(), QSize(100, 100)) << ball;
        // Left of the number spot, on the ball's body (the stripe's band for 9).
        const QColor body = QColor::fromRgba(image.pixel(22, 50));
        const QColor own = PoolBallImages::ballColor(ball);
        EXPECT_LT(std::abs(body.hue() - own.hue()) % 360, 20) << ball;
        EXPECT_EQ(alphaAt(image, 50, 50), 255) << ball;
        EXPECT_EQ(alphaAt(image, 1, 1), 0) << ball;
        // The number spot is white apart from the digit.
        EXPECT_TRUE(isWhite(image.pixel(50, 32))) << ball;
    }
    // The 9 is white above and below its stripe.
    EXPECT_TRUE(isWhite(PoolBallImages::imageNamed("NBBall9").pixel(50, 12)));
    // Ball 1 is coloured at the same point, so this point really tells the striped 9 from a solid
    // ball.
    EXPECT_FALSE(isWhite(PoolBallImages::imageNamed("NBBall1").pixel(50, 12)));
    // Only the exact names NBBall1 to NBBall9 resolve; zero, ten, a missing number, a leading zero
    // or another prefix all give a null image.
    for (const char* name : {"NBBall0", "NBBall10", "NBBall", "NBBall01", "Ball1"})
        EXPECT_TRUE(PoolBallImages::imageNamed(QString::fromLatin1(name)).isNull()) << name;
}

struct PossessionCase {
    const char* name;
    bool home;
    QPointF arrowTip;       // in the arrow image
    QPointF arrowOnBoard;   // inside the triangle, in design units
    QPointF otherEnd;
};

TEST_F(NineBallFixture, TheArrowPointsAtThePlayerAtTheTable) {
    // The tip point of the arrow must be opaque and its mirror at 130 minus x transparent. On the
    // board, the end nearest the player at the table is white inside the triangle, while the other
    // end is not.
    const PossessionCase cases[] = {
        {"away player at the table", false, {2, 12}, {292, 15}, {408, 15}},
        {"home player at the table", true, {128, 12}, {408, 15}, {292, 15}},
    };
    make();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        world.storage.setHomeHasPossession(c.home);
        board->updatePossessionImageView();
        board->updateScoreboard();
        const QImage arrow = board->possessionImage();
        // The tip is given in the arrow image's logical points, so it is multiplied by
        // devicePixelRatio before a pixel is read.
        const double scale = arrow.devicePixelRatio();
        EXPECT_EQ(alphaAt(arrow, int(c.arrowTip.x() * scale), int(c.arrowTip.y() * scale)), 255);
        EXPECT_EQ(alphaAt(arrow, int((130 - c.arrowTip.x()) * scale), int(c.arrowTip.y() * scale)), 0);
        const QImage image = rendering();
        EXPECT_TRUE(isWhite(pixelAt(image, c.arrowOnBoard)));
        EXPECT_FALSE(isWhite(pixelAt(image, c.otherEnd)));
    }
}

TEST_F(NineBallFixture, TheArrowMovesOnlyAtTheNextRender) {
    make();
    const QImage before = rendering();
    world.storage.setHomeHasPossession(true);
    board->updatePossessionImageView();
    // updatePossessionImageView alone changes only the view; the last rendering still shows the
    // arrow at the away end until updateScoreboard asks for a new render.
    EXPECT_TRUE(isWhite(pixelAt(rendering(), {292, 15}))) << "no render asked for yet";
    board->updateScoreboard();
    const QImage after = rendering();
    EXPECT_FALSE(isWhite(pixelAt(after, {292, 15})));
    EXPECT_TRUE(isWhite(pixelAt(after, {408, 15})));
}

TEST_F(NineBallFixture, LogosComeFromTheImageStoreAndAMissingOneLeavesItsPlaceEmpty) {
    // Both team colours are the same blue, so a red pixel at a logo place can only come from the
    // stored red logo.
    world.storage.setColorAwayTeam("003AAC");
    world.storage.setColorHomeTeam("003AAC");
    QImage red(120, 72, QImage::Format_ARGB32);
    red.fill(Qt::red);
    // Only the away logo is saved, under the nine-ball away file name, so the home place has no
    // file and must show its blue panel.
    ASSERT_TRUE(world.services().images.savePNGImageWithName(red, "NBTeamLogoAway"));
    make();
    const QRectF awayName = board->awayLabel().frame();
    const QImage image = rendering();
    const QColor away = QColor::fromRgb(pixelAt(image, {30, 15}));
    EXPECT_GT(away.red(), 200);
    EXPECT_LT(away.blue(), 60);
    const QColor home = QColor::fromRgb(pixelAt(image, {670, 15}));
    EXPECT_LT(home.red(), 60) << "no home logo stored: the home panel shows";
    EXPECT_GT(home.blue(), 120);

    // Logos switched off: both places show their panels; the names stay where they were.
    world.storage.setUseAwayLogo(false);
    world.storage.setUseHomeLogo(false);
    CaptureChain other;
    // A fresh board on its own capture chain picks up the switched-off logos; moving it into the
    // fixture's board makes rendering() and pixelAt() read from it.
    auto plain = ScoreboardBase::createWithFilter<NineBallBoard>(other.passThrough, world.services());
    world.settle(*plain);
    board = std::move(plain);
    EXPECT_EQ(board->awayLabel().frame(), awayName);
    EXPECT_TRUE(board->awayTeamLogoImageView().isHidden());
    EXPECT_LT(QColor::fromRgb(pixelAt(rendering(), {30, 15})).red(), 60);
}

TEST(NineBallFactoryTest, TheFactoryBuildsItForStyle14) {
    BoardWorld world;
    world.storage.setStyle(SBStyle::NineBallBoard);
    CaptureChain chain;
    // The factory gets the style value directly and must return an attached board of this class.
    auto board = ScoreboardFactory::createBoard(SBStyle::NineBallBoard, chain.passThrough, world.services());
    ASSERT_TRUE(board);
    EXPECT_TRUE(board->isAttached());
    EXPECT_EQ(board->scoreboardName(), "NineBallBoard");
}

// The blended camera frame of a nine-ball board on a grey picture.
QImage compositeNineBallBoard(BoardWorld& world, QSize frameSize) {
    // Very long names and a 999 score exercise fitting. The mask 0b110101101 (bits 0, 2, 3, 5, 7
    // and 8) leaves balls 1, 3, 4, 6, 8 and 9 on the table, and the home player has possession.
    world.storage.setStyle(SBStyle::NineBallBoard);
    world.storage.setHomeTeam("Maximilian Oberhollenzer");
    world.storage.setAwayTeam("Bartholomew Featherstonehaugh");
    world.storage.setHomeScore(128);
    world.storage.setAwayScore(999);
    world.storage.setGameDescription("Race to 9");
    world.storage.setColorAwayTeam("C40202");
    world.storage.setColorHomeTeam("003AAC");
    world.storage.setNineBallBitmask(0b110101101);
    world.storage.setHomeHasPossession(true);
    return compositeOnGrey<NineBallBoard>(world, frameSize);
}

TEST(NineBallGoldenTest, Portrait1080p) {
    BoardWorld world;
    // Orientation 1 pairs with the tall frame, as in the Longboard goldens.
    world.orientation = 1;
    expectMatchesGolden(compositeNineBallBoard(world, QSize(1080, 1920)), "nineball-1080p-portrait.png");
}

TEST(NineBallGoldenTest, Landscape1080p) {
    BoardWorld world;
    world.orientation = 3;
    expectMatchesGolden(compositeNineBallBoard(world, QSize(1920, 1080)), "nineball-1080p-landscape.png");
}

}  // namespace
