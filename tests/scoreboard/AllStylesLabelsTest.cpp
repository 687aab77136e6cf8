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
