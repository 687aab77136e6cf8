// Every drawable style with values at the edge of what it shows: the text a viewer
// reads is whole, never an ellipsis.
#include "scoreboard/BoardStyleTable.h"
#include "scoreboard/Label.h"
#include "scoreboard/ScoreboardFactory.h"
#include "scoreboard/SegmentDigitLabel.h"
#include "scoreboard/TextBlock.h"

#include "ScoreboardTestSupport.h"

#include <gtest/gtest.h>

namespace {

// A style's board over a 1080p landscape picture, made from the world's store.
std::unique_ptr<ScoreboardBase> boardOnLandscape(BoardWorld& world, SBStyle style, CaptureChain& chain) {
    world.orientation = 3;
    auto board = ScoreboardFactory::createBoard(style, chain.passThrough, world.services());
    if (!board) return board;
    world.settle(*board);
    chain.passThrough->newFrame(greyFrame(QSize(1920, 1080)), 0);
    world.settle(*board);
    return board;
}

bool drawnAsText(const Label& label) {
    return !label.isHidden() && !dynamic_cast<const SegmentDigitLabel*>(&label) && !label.text().isEmpty();
}

}  // namespace

// Periods of one and two digits (the store keeps 0 to 99), on every style that shows one.
TEST(AllStylesLabels, EveryPeriodIsShownWhole) {
    for (const BoardStyleInfo& row : boardStyleTable()) {
        if (!ScoreboardFactory::hasBoard(row.style)) continue;
        for (int64_t period : {1, 9, 10, 11, 42, 88, 99}) {
            SCOPED_TRACE(std::string(row.name) + " period " + std::to_string(period));
            BoardWorld world;
            world.storage.setPeriod(period);
            CaptureChain chain;
            auto board = boardOnLandscape(world, row.style, chain);
            ASSERT_TRUE(board);
            for (const Label* label : {&board->periodLabel(), &board->gameTypeLabel()}) {
                if (!drawnAsText(*label)) continue;
                const TextBlock& block = label->textBlock();
                EXPECT_FALSE(block.isTruncated()) << "shows " << block.displayedText().toStdString();
                EXPECT_FALSE(block.displayedText().contains(QChar(0x2026)));
            }
            if (drawnAsText(board->periodLabel())) {
                const QString shown = board->periodLabel().textBlock().displayedText();
                EXPECT_TRUE(shown.contains(QString::number(period))) << shown.toStdString();
            }
        }
    }
}

namespace {

using LabelOf = const Label& (*)(const ScoreboardBase&);

// A team name and the label beside it on the strip.
struct Neighbours {
    const char* what;
    SBStyle style;
    LabelOf name;
    LabelOf next;
};

const Label& awayName(const ScoreboardBase& b) { return b.awayLabel(); }
const Label& homeName(const ScoreboardBase& b) { return b.homeLabel(); }
const Label& awayScore(const ScoreboardBase& b) { return b.awayScoreLabel(); }
const Label& homeScore(const ScoreboardBase& b) { return b.homeScoreLabel(); }

constexpr Neighbours kNeighbours[] = {
    {"Longboard away name, away score", SBStyle::Longboard, awayName, awayScore},
    {"Longboard home name, home score", SBStyle::Longboard, homeName, homeScore},
    {"Longboard (Clock) away name, away score", SBStyle::ClockLongboard, awayName, awayScore},
    {"Longboard (Clock) home name, home score", SBStyle::ClockLongboard, homeName, homeScore},
    {"Longboard II away name, away score", SBStyle::LongboardII, awayName, awayScore},
    {"Longboard II home name, home score", SBStyle::LongboardII, homeName, homeScore},
    {"nine-ball away name, away score", SBStyle::NineBallBoard, awayName, awayScore},
    {"nine-ball home name, home score", SBStyle::NineBallBoard, homeName, homeScore},
    {"Hockeyboard away name, away score", SBStyle::Hockeyboard, awayName, awayScore},
    {"Hockeyboard home name, home score", SBStyle::Hockeyboard, homeName, homeScore},
    {"Logoboard away name, away score", SBStyle::Logoboard, awayName, awayScore},
    {"Logoboard home name, home score", SBStyle::Logoboard, homeName, homeScore},
    {"Baseboard II away name, away score", SBStyle::BaseboardII, awayName, awayScore},
    {"Baseboard II home name, home score", SBStyle::BaseboardII, homeName, homeScore},
};

// Space between two boxes side by side, in design units; negative where they overlap.
double horizontalGap(const QRectF& a, const QRectF& b) { return std::max(b.left() - a.right(), a.left() - b.right()); }

// A label's box and its drawn text, in the board's design units.
double scaleOf(const Label& label) { return label.frame().width() / label.bounds().width(); }
QRectF labelDesignFrame(const Label& label) {
    const double s = scaleOf(label);
    return QRectF(label.frame().topLeft() / s, label.bounds().size());
}
QRectF drawnText(const Label& label) {
    return label.textBlock().textRect().translated(labelDesignFrame(label).topLeft());
}

}  // namespace

// A name as long as the strip allows, or longer, beside the widest score: the two never run
// together ("Mountaineers999"), as boxes nor as drawn text.
TEST(AllStylesLabels, NamesKeepAGapToTheLabelBeside) {
    constexpr double kGap = 4;  // design units
    for (const Neighbours& n : kNeighbours) {
        for (const char* team :
             {"Mountaineers", "Mountaineers of the North", "Saint Bartholomew's Academy Wanderers"}) {
            SCOPED_TRACE(std::string(n.what) + ", " + team);
            BoardWorld world;
            world.storage.setHomeTeam(team);
            world.storage.setAwayTeam(team);
            world.storage.setHomeScore(999);
            world.storage.setAwayScore(999);
            CaptureChain chain;
            auto board = boardOnLandscape(world, n.style, chain);
            ASSERT_TRUE(board);
            const Label& name = n.name(*board);
            const Label& next = n.next(*board);
            EXPECT_FALSE(name.frame().intersects(next.frame()));
            EXPECT_GE(horizontalGap(labelDesignFrame(name), labelDesignFrame(next)), kGap);
            EXPECT_GE(horizontalGap(drawnText(name), drawnText(next)), kGap);
            EXPECT_FALSE(name.textBlock().displayedText().isEmpty());
        }
    }
}
