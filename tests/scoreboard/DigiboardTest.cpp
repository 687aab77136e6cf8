/*
 * Checks the Digiboard scoreboard style: labels filled from the store when the board is built, the
 * score limits and their notifications, the plate of unlit segments, the lit digits drawn over it,
 * the period label's two fallbacks, the factory, and the golden frames. Each test builds its own
 * BoardWorld and hands its services() to the board, so storage, defaults and the notification
 * centre never carry over between tests. Pixel checks read design-unit points through Plate or
 * Rendered. middleOf supplies the probe point for one segment of a digit placed at a given origin.
 */
#include "scoreboard/Digiboard.h"
#include "scoreboard/Label.h"
#include "scoreboard/ScoreboardElement.h"
#include "scoreboard/ScoreboardFactory.h"
#include "scoreboard/ScoreboardNotifications.h"
#include "scoreboard/SegmentDigitLabel.h"
#include "scoreboard/SevenSegmentDigit.h"

#include "GoldenImage.h"
#include "ScoreboardTestSupport.h"

#include <gtest/gtest.h>

namespace {

using Segment = SevenSegmentDigit::Segment;
using Size = SevenSegmentDigit::Size;

// Storage is filled before the board exists, so every check here reads what construction pulled
// from the store. The game type stays "Game" both in the store and on the label, so no first-run
// value is written for this style. The period label draws red and right-aligned, with a shadow
// that is either invalid or fully transparent. The scores draw yellow TQ-Digital at size 90 with a
// black shadow.
TEST(DigiboardTest, LabelsAreFilledFromTheStoreWithoutAFirstRunDefault) {
    BoardWorld world;
    world.storage.setHomeTeam("Tigers");
    world.storage.setAwayTeam("Lions");
    world.storage.setHomeScore(12);
    world.storage.setAwayScore(7);
    world.storage.setPeriod(4);
    Digiboard board(world.services());
    EXPECT_EQ(board.scoreboardName(), "Digiboard");
    EXPECT_EQ(world.storage.gameType(), "Game");
    EXPECT_EQ(board.gameTypeLabel().text(), "Game");
    EXPECT_EQ(board.homeLabel().text(), "Tigers");
    EXPECT_EQ(board.homeLabel().fontName(), "HelveticaNeue-Bold");
    EXPECT_EQ(board.homeScoreLabel().text(), "12");
    EXPECT_EQ(board.awayScoreLabel().text(), "7");
    EXPECT_EQ(board.homeScoreLabel().fontName(), "TQ-Digital");
    EXPECT_EQ(board.homeScoreLabel().fontSize(), 90);
    EXPECT_EQ(board.homeScoreLabel().textColor(), QColor::fromRgbF(1, 1, 0));
    EXPECT_EQ(board.homeScoreLabel().shadowColor(), QColor(Qt::black));
    EXPECT_EQ(board.periodLabel().text(), "4");
    EXPECT_EQ(board.periodLabel().fontSize(), 76);
    EXPECT_EQ(board.periodLabel().textColor(), QColor::fromRgbF(1, 0, 0));
    EXPECT_EQ(board.periodLabel().textAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_FALSE(board.periodLabel().shadowColor().isValid() && board.periodLabel().shadowColor().alpha() > 0);
    EXPECT_TRUE(board.gameDescriptionLabel().isHidden());
    EXPECT_FALSE(board.hasGameClockLabel());
}

// Every case first sets the away score to 12, so a refused value shows up as 12 left behind. For
// example, 200 and 1000 leave the label, the board and the store at 12 and post nothing. A
// negative value such as -3 is clamped to 0, and that change is posted.
TEST(DigiboardTest, ScoresArePlainNumbersBelow200) {
    struct Case {
        const char* what;
        int64_t value;
        const char* shown;
        int64_t stored;
        bool posted;
    };
    for (const Case& c : {Case{"one digit", 7, "7", 7, true}, Case{"the highest", 199, "199", 199, true},
                          Case{"200 is refused", 200, "12", 12, false}, Case{"far above", 1000, "12", 12, false},
                          Case{"negative becomes 0", -3, "0", 0, true}}) {
        SCOPED_TRACE(c.what);
        BoardWorld world;
        Digiboard board(world.services());
        board.setAwayScore(12);
        // The recorder is made only after the setup call, so the notification from setting 12 is
        // not counted.
        NotificationRecorder recorder(world.center);
        board.setAwayScore(c.value);
        EXPECT_EQ(board.awayScoreLabel().text(), c.shown);
        // Digiboard scores are plain text with no attributed runs, unlike the kerned flip-card
        // scores.
        EXPECT_TRUE(board.awayScoreLabel().attributedText().runs.isEmpty());
        EXPECT_EQ(board.awayScore(), c.stored);
        EXPECT_EQ(world.storage.awayScore(), c.stored);
        EXPECT_EQ(recorder.named(VDAwayScoreNotification).size(), c.posted ? 1u : 0u);
    }
}

// The store changes after construction, so the labels can only pick up 150 and 3 through
// updateScoreboardUI.
TEST(DigiboardTest, ARefreshFromTheStoreRewritesTheScores) {
    BoardWorld world;
    Digiboard board(world.services());
    world.storage.setHomeScore(150);
    world.storage.setAwayScore(3);
    board.updateScoreboardUI();
    EXPECT_EQ(board.homeScoreLabel().text(), "150");
    EXPECT_EQ(board.awayScoreLabel().text(), "3");
}

// If createBackgroundImage returns an identical image after the team colours change, the colours
// play no part in drawing the plate.
TEST(DigiboardTest, TeamColoursDoNotChangeThePlate) {
    BoardWorld world;
    world.storage.setColorHomeTeam("Red");
    world.storage.setColorAwayTeam("Blue");
    Digiboard board(world.services());
    const QImage before = board.createBackgroundImage();
    world.storage.setColorHomeTeam("Green");
    world.storage.setColorAwayTeam("Yellow");
    board.updateScoreboardImage();
    EXPECT_EQ(board.createBackgroundImage(), before);
}

// The plate, drawn at its own scale, read at design-unit points.
struct Plate {
    QImage image;
    // Multiplies a design-unit point by the image's devicePixelRatio and truncates it to a whole
    // pixel. For example, at a ratio of 3 the point (185, 120) reads pixel (555, 360).
    QColor at(const QPointF& p) const {
        const double s = image.devicePixelRatio();
        return image.pixelColor(int(p.x() * s), int(p.y() * s));
    }
};

// Takes the centre of the bounding rectangle of one segment outline, for a digit of the given size
// whose origin is at the given point.
QPointF middleOf(Size size, Segment segment, const QPointF& origin) {
    return SevenSegmentDigit::segment(size, segment, origin).boundingRect().center();
}

// Both teams are checked, with the home side offset by kHomeShift. The tens and ones places show
// every segment unlit. The hundreds place shows unlit grey only where kOne has a segment and bare
// black plate elsewhere. All segments of the small period digit are unlit.
TEST(DigiboardTest, ThePlateShowsAnUnlit188PerTeamAndAnUnlit8) {
    BoardWorld world;
    Digiboard board(world.services());
    const Plate plate{board.createBackgroundImage()};
    // Unlit grey is 0.15 of full on each channel, about 38 of 255. The lambda allows plus or minus
    // 2 on red and requires three equal channels and full opacity.
    const QColor unlit = QColor::fromRgbF(0.15f, 0.15f, 0.15f);
    auto expectUnlit = [&](const QPointF& p) {
        SCOPED_TRACE(QStringLiteral("%1, %2").arg(p.x()).arg(p.y()).toStdString());
        const QColor c = plate.at(p);
        EXPECT_NEAR(c.red(), unlit.red(), 2);
        EXPECT_EQ(c.red(), c.green());
        EXPECT_EQ(c.green(), c.blue());
        EXPECT_EQ(c.alpha(), 255);
    };
    auto expectBlack = [&](const QPointF& p) { EXPECT_EQ(plate.at(p), QColor(Qt::black)) << p.x() << ", " << p.y(); };
    for (const double shift : {0.0, Digiboard::kHomeShift}) {
        for (int s = 0; s < SevenSegmentDigit::SegmentCount; ++s) {
            const auto segment = Segment(s);
            expectUnlit(middleOf(Size::Large, segment, QPointF(Digiboard::kTensX + shift, Digiboard::kScoreDigitsY)));
            expectUnlit(middleOf(Size::Large, segment, QPointF(Digiboard::kOnesX + shift, Digiboard::kScoreDigitsY)));
            const QPointF hundreds =
                middleOf(Size::Large, segment, QPointF(Digiboard::kHundredsX + shift, Digiboard::kScoreDigitsY));
            if (SevenSegmentDigit::kOne & SevenSegmentDigit::bit(segment))
                expectUnlit(hundreds);
            else
                expectBlack(hundreds);
        }
    }
    for (int s = 0; s < SevenSegmentDigit::SegmentCount; ++s)
        expectUnlit(middleOf(Size::Small, Segment(s), Digiboard::kPeriodDigit));
    // Rounded corners stay clear.
    EXPECT_EQ(plate.at(QPointF(0.5, 0.5)).alpha(), 0);
    expectBlack(QPointF(185, 120));
}

// A board rendered into its canvas, read at design-unit points of the board.
struct Rendered {
    QImage image;
    QRectF area;
    // Scales a design-unit point by the canvas area's width over kDesignWidth, offsets it by the
    // area's top-left and rounds to the nearest pixel. For example, with an area twice
    // kDesignWidth wide at (100, 50), the point (10, 5) reads pixel (120, 60).
    QColor at(const QPointF& p) const {
        const double s = area.width() / Digiboard::kDesignWidth;
        return image.pixelColor((area.topLeft() + p * s).toPoint());
    }
};

// Pushes the board's values through updateScoreboard and lets world.settle finish the work. It
// then pairs the dynamic element's last rendering with the canvas area, so that Rendered can read
// points in design units.
Rendered render(BoardWorld& world, ScoreboardBase& board) {
    board.updateScoreboard();
    world.settle(board);
    return Rendered{board.dynamicElement()->lastRendering(), board.canvasScoreboardArea()};
}

// These three tests use loose per-channel thresholds so that blended edge pixels still classify.
// The unlit grey of about 38 counts as dark, and a mid grey such as 128 matches none of them.
bool isYellow(const QColor& c) { return c.red() > 200 && c.green() > 200 && c.blue() < 80; }
bool isRed(const QColor& c) { return c.red() > 200 && c.green() < 80 && c.blue() < 80; }
bool isDark(const QColor& c) { return c.red() < 80 && c.green() < 80 && c.blue() < 80; }

// For each team, every segment the plate carries is read at each of the three places. The hundreds
// place carries only kOne's segments and the others carry all seven. A segment lit by the expected
// character must be yellow. Any other segment must be dark, showing the unlit plate beneath it.
// For example, home 90 is written "-90", so the hundreds place is expected unlit.
TEST(DigiboardTest, LitDigitsLightExactlyTheUnlitSegmentsUnderThem) {
    struct Case {
        const char* what;
        int64_t away, home;
        const char* awayDigits;  // the three places from the left, '-' where unlit
        const char* homeDigits;
    };
    for (const Case& c :
         {Case{"full away, one-digit home", 188, 7, "188", "--7"}, Case{"hundreds and a zero", 105, 90, "105", "-90"},
          Case{"the rest of the digits", 123, 46, "123", "-46"}}) {
        SCOPED_TRACE(c.what);
        BoardWorld world;
        CaptureChain chain;
        // The board is built through createWithFilter on the chain's pass-through so that it has a
        // dynamic element and a canvas area for render() to read.
        auto board = ScoreboardBase::createWithFilter<Digiboard>(chain.passThrough, world.services());
        board->setAwayScore(c.away);
        board->setHomeScore(c.home);
        const Rendered picture = render(world, *board);
        const double xs[3] = {Digiboard::kHundredsX, Digiboard::kTensX, Digiboard::kOnesX};
        for (const auto& [shift, digits] :
             {std::pair{0.0, c.awayDigits}, std::pair{Digiboard::kHomeShift, c.homeDigits}}) {
            for (int place = 0; place < 3; ++place) {
                const auto lit = SevenSegmentDigit::litSegments(QChar(digits[place]));
                // Place 0 is the hundreds position, whose plate carries only the segments of a 1.
                // Segments outside that set are skipped, not expected dark.
                const auto present = place == 0 ? SevenSegmentDigit::kOne : SevenSegmentDigit::kAll;
                for (int s = 0; s < SevenSegmentDigit::SegmentCount; ++s) {
                    const auto segment = Segment(s);
                    if (!(present & SevenSegmentDigit::bit(segment))) continue;
                    const QColor colour = picture.at(
                        middleOf(Size::Large, segment, QPointF(xs[place] + shift, Digiboard::kScoreDigitsY)));
                    const bool on = lit & SevenSegmentDigit::bit(segment);
                    EXPECT_EQ(isYellow(colour), on) << "place " << place << " shift " << shift << " segment " << s;
                    if (!on) {
                        EXPECT_TRUE(isDark(colour)) << "place " << place << " shift " << shift << " segment " << s;
                    }
                }
            }
        }
    }
}

// In a two-digit period the last digit sits on the plate's unlit digit at kPeriodDigit, and the
// tens digit sits further left over bare plate. The "2" is checked by a lit top and a dark upper
// left. The "1" is checked by both right segments lit and a dark top.
TEST(DigiboardTest, APeriodOf10OrMoreReachesLeftOfTheUnlitDigit) {
    BoardWorld world;
    CaptureChain chain;
    auto board = ScoreboardBase::createWithFilter<Digiboard>(chain.passThrough, world.services());
    board->setPeriodLabelText(QStringLiteral("12"));
    const Rendered picture = render(world, *board);
    // "2" on the unlit digit: top lit, upper left not.
    EXPECT_TRUE(isRed(picture.at(middleOf(Size::Small, Segment::Top, Digiboard::kPeriodDigit))));
    EXPECT_FALSE(isRed(picture.at(middleOf(Size::Small, Segment::UpperLeft, Digiboard::kPeriodDigit))));
    // "1" left of it, over the bare plate.
    const auto& label = static_cast<const SegmentDigitLabel&>(board->periodLabel());
    // The added (125, 4) moves the label's place into the same board design units as kPeriodDigit.
    const QPointF tens = label.placeOf(1) + QPointF(125, 4);
    // The tens digit's whole width must end before the unlit digit starts, so the two never
    // overlap.
    EXPECT_LT(tens.x() + SevenSegmentDigit::size(Size::Small).width(), Digiboard::kPeriodDigit.x());
    EXPECT_TRUE(isRed(picture.at(middleOf(Size::Small, Segment::UpperRight, tens))));
    EXPECT_TRUE(isRed(picture.at(middleOf(Size::Small, Segment::LowerRight, tens))));
    EXPECT_FALSE(isRed(picture.at(middleOf(Size::Small, Segment::Top, tens))));
}

// "OT" gives an empty litPath, so no segments light. The red counted over the period area must
// then come from text drawn in the digital font. The scan covers a 160 by 120 grid at half-unit
// steps and needs more than 50 red samples.
TEST(DigiboardTest, APeriodThatIsNotANumberIsWrittenInTheDigitalFont) {
    BoardWorld world;
    CaptureChain chain;
    auto board = ScoreboardBase::createWithFilter<Digiboard>(chain.passThrough, world.services());
    board->setPeriodLabelText(QStringLiteral("OT"));
    EXPECT_TRUE(static_cast<const SegmentDigitLabel&>(board->periodLabel()).litPath().isEmpty());
    const Rendered picture = render(world, *board);
    int red = 0;
    for (double y = 4; y < 64; y += 0.5)
        for (double x = 125; x < 205; x += 0.5) red += isRed(picture.at(QPointF(x, y)));
    EXPECT_GT(red, 50);
}

TEST(DigiboardTest, TheFactoryBuildsItForStyleTwo) {
    BoardWorld world;
    CaptureChain chain;
    // The factory's Digiboard style must give an attached board that carries the Digiboard name.
    auto board = ScoreboardFactory::createBoard(SBStyle::Digiboard, chain.passThrough, world.services());
    ASSERT_TRUE(board);
    EXPECT_TRUE(board->isAttached());
    EXPECT_EQ(board->scoreboardName(), "Digiboard");
}

// The blended camera frame of a full Digiboard on a grey picture.
QImage compositeDigiboard(BoardWorld& world, QSize frameSize) {
    // Long names and the three-digit scores 123 and 188 put every score place into use for the
    // golden frames.
    world.storage.setHomeTeam("NORTHERN TIGERS");
    world.storage.setAwayTeam("SOUTHERN LIONS");
    world.storage.setHomeScore(123);
    world.storage.setAwayScore(188);
    world.storage.setPeriod(2);
    return compositeOnGrey<Digiboard>(world, frameSize);
}

// Renders the full board into a 1080 by 1920 frame under orientation 1 and compares the result
// with the portrait golden image.
TEST(DigiboardTest, GoldenPortrait1080p) {
    BoardWorld world;
    world.orientation = 1;
    expectMatchesGolden(compositeDigiboard(world, QSize(1080, 1920)), "digiboard-1080p-portrait.png");
}

// Same board in a 1920 by 1080 frame under orientation 3, compared with the landscape golden
// image.
TEST(DigiboardTest, GoldenLandscape1080p) {
    BoardWorld world;
    world.orientation = 3;
    expectMatchesGolden(compositeDigiboard(world, QSize(1920, 1080)), "digiboard-1080p-landscape.png");
}

}  // namespace
