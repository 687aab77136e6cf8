/*
 * Checks that when the logo switches change sides, refreshing the board already shown gives the
 * same picture and layout as a board built afresh from the swapped store. ChainedBoard wraps one
 * board in its own capture chain. composite settles the board, feeds a grey frame through the
 * pass-through filter and takes the last cropped output as ARGB32. pixels scales a view's frame
 * from the board canvas to the composite. Logos are saved as solid colours, so expectLogoShown can
 * check each pixel of the logo's centre against one colour.
 */
#include "scoreboard/ImageView.h"
#include "scoreboard/Label.h"
#include "scoreboard/ScoreboardFactory.h"
#include "scoreboard/VDUtils.h"

#include "ScoreboardTestSupport.h"

#include <gtest/gtest.h>
#include <QImage>
#include <algorithm>
#include <functional>
#include <ostream>

// Lets gtest print QRectF mismatches as position and size.
inline void PrintTo(const QRectF& r, std::ostream* os) {
    *os << "(" << r.x() << ", " << r.y() << ", " << r.width() << " x " << r.height() << ")";
}

namespace {

// These colours differ by more than 12 in every channel, so the pixel tolerance cannot mistake one
// logo for the other.
const QColor kAwayLogoColour(40, 200, 230);
const QColor kHomeLogoColour(230, 40, 200);
const QSize kFrameSize(1080, 1920);

QImage solidLogo(QSize size, const QColor& colour) {
    QImage logo(size, QImage::Format_ARGB32);
    logo.fill(colour);
    return logo;
}

// A board of the stored style in a capture chain of its own, and the composite it makes of a grey frame.
struct ChainedBoard {
    CaptureChain chain;
    std::unique_ptr<ScoreboardBase> board;

    // chain is declared before board, so it is constructed first and its passThrough exists when
    // handed to the factory.
    ChainedBoard(BoardWorld& world, SBStyle style)
        : board(ScoreboardFactory::createBoard(style, chain.passThrough, world.services())) {}

    QImage composite(BoardWorld& world) {
        world.settle(*board);
        chain.passThrough->newFrame(greyFrame(kFrameSize), 0);
        const auto frames = chain.cropOutput->frames();
        // Returns a null image if the chain produced no frame.
        return frames.empty() ? QImage() : frames.back()->toImage().convertToFormat(QImage::Format_ARGB32);
    }
    // Where a view lands in the composite's pixels.
    QRect pixels(const View& view) const {
        // Example: with a 1080-wide frame and a 360-wide canvas, the scale is 3, and a view at
        // (10, 20, 50 x 40) covers (30, 60, 150 x 120); toAlignedRect rounds outward.
        const double scale = double(kFrameSize.width()) / board->scoreboardCanvasSize().width();
        const QRectF f = view.frame();
        return QRectF(f.topLeft() * scale, f.size() * scale).toAlignedRect();
    }
};

// Only red, green and blue are compared; alpha is ignored.
bool near(const QColor& a, const QColor& b, int tolerance) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// Every pixel of the logo's inner part (its edges are blended) has the logo's colour.
void expectLogoShown(const QImage& frame, const QRect& logo, const QColor& colour) {
    ASSERT_FALSE(logo.isEmpty());
    // This trims a quarter from each side and keeps the central half. For a 100 x 80 logo, it
    // checks the 50 x 40 block starting 25, 20 in.
    const QRect inner = logo.adjusted(logo.width() / 4, logo.height() / 4, -logo.width() / 4, -logo.height() / 4);
    int wrong = 0;
    for (int y = inner.top(); y <= inner.bottom(); ++y)
        for (int x = inner.left(); x <= inner.right(); ++x) wrong += near(frame.pixelColor(x, y), colour, 12) ? 0 : 1;
    EXPECT_EQ(wrong, 0) << "of " << inner.width() * inner.height() << " pixels at " << inner.x() << "," << inner.y();
}

QRectF roundedFrame(const View& view) {
    const QRectF f = view.frame();
    // Rounding to thousandths keeps floating-point noise between the two layouts from failing the
    // equal-frame checks.
    const auto r = [](double v) { return std::round(v * 1000) / 1000; };
    return QRectF(r(f.x()), r(f.y()), r(f.width()), r(f.height()));
}

using Refresh = std::function<void(ScoreboardBase&)>;

// The teams swap sides with only one team's logo switched on. The board that is refreshed
// in place shows the logo that changed sides, and lays the logos and names out as a board
// built afresh for the swapped store does.
TEST(TeamLogoSwapTest, TheRefreshedBoardShowsTheLogoThatChangedSides) {
    const Refresh remoteSwap = [](ScoreboardBase& b) {
        b.updateScoreboardUI();
        b.updateLogoViews();
        b.updateScoreboardImage();
    };
    const Refresh editorDone = [](ScoreboardBase& b) {
        b.updateDisplay(false);
        b.updateScoreboardImage();
    };
    const struct Case {
        const char* name;
        SBStyle style;
        bool awayLogoBefore;  // the one switch on before the swap
        // A reference to one of the two lambdas above, which outlive the table.
        const Refresh& refresh;
    } cases[] = {
        {"Logoboard, away to home, the remote's swap", SBStyle::Logoboard, true, remoteSwap},
        {"Logoboard, home to away, the editor's flip", SBStyle::Logoboard, false, editorDone},
        {"Hockeyboard, away to home", SBStyle::Hockeyboard, true, remoteSwap},
        {"Hockeyboard, home to away", SBStyle::Hockeyboard, false, editorDone},
        {"Longboard II, away to home", SBStyle::LongboardII, true, remoteSwap},
        {"Longboard II, home to away", SBStyle::LongboardII, false, editorDone},
        {"Longboard (Clock), away to home", SBStyle::ClockLongboard, true, editorDone},
        {"Longboard (Clock), home to away", SBStyle::ClockLongboard, false, remoteSwap},
        {"NineBallBoard, away to home", SBStyle::NineBallBoard, true, remoteSwap},
        {"NineBallBoard, home to away", SBStyle::NineBallBoard, false, editorDone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoardWorld world;
        world.storage.setStyle(c.style);
        world.storage.setAwayTeam("NORTH");
        world.storage.setHomeTeam("SOUTH");
        const ImageStore images = world.services().images;
        const QSize logoSize = VDUtils::sizeForTeamLogos(c.style);
        // Both logos are saved, so only the use switches decide which one shows.
        ASSERT_TRUE(images.savePNGImageWithName(solidLogo(logoSize, kAwayLogoColour), VDUtils::teamLogo(c.style, false)));
        ASSERT_TRUE(images.savePNGImageWithName(solidLogo(logoSize, kHomeLogoColour), VDUtils::teamLogo(c.style, true)));
        world.storage.setUseAwayLogo(c.awayLogoBefore);
        world.storage.setUseHomeLogo(!c.awayLogoBefore);

        ChainedBoard shown(world, c.style);
        ASSERT_TRUE(shown.board);
        // The first composite renders the state before the swap, so the refresh has a shown board
        // to update.
        shown.composite(world);

        // The swap, as the remote and the editor's flip store it: the switches change sides.
        world.storage.setUseAwayLogo(!c.awayLogoBefore);
        world.storage.setUseHomeLogo(c.awayLogoBefore);
        c.refresh(*shown.board);
        const QImage refreshed = shown.composite(world);

        // The reference board is built after the swap is stored, so it reads the swapped switches.
        ChainedBoard rebuilt(world, c.style);
        const QImage fresh = rebuilt.composite(world);

        // If the away logo was on before, the home logo is the one on now.
        const bool homeNow = c.awayLogoBefore;
        ScoreboardBase& b = *shown.board;
        ScoreboardBase& r = *rebuilt.board;
        const ImageView& logo = homeNow ? b.homeTeamLogoImageView() : b.awayTeamLogoImageView();
        const ImageView& freshLogo = homeNow ? r.homeTeamLogoImageView() : r.awayTeamLogoImageView();
        const QColor colour = homeNow ? kHomeLogoColour : kAwayLogoColour;
        expectLogoShown(fresh, rebuilt.pixels(freshLogo), colour);
        // The refreshed picture is checked at the rebuilt board's logo place, so a logo left where
        // it was fails.
        expectLogoShown(refreshed, rebuilt.pixels(freshLogo), colour);
        EXPECT_FALSE(logo.isHidden());
        EXPECT_EQ(roundedFrame(logo), roundedFrame(freshLogo));
        // The logo switched off must be hidden on the refreshed board.
        EXPECT_EQ((homeNow ? b.awayTeamLogoImageView() : b.homeTeamLogoImageView()).isHidden(), true);
        EXPECT_EQ(roundedFrame(b.awayLabel()), roundedFrame(r.awayLabel())) << "the away name moves with its logo";
        EXPECT_EQ(roundedFrame(b.homeLabel()), roundedFrame(r.homeLabel())) << "the home name moves with its logo";
    }
}

}  // namespace
