/*
 * Checks invariants of the board style table. There is one row per style in style-number order,
 * and lookup returns the address of that row. Names are unique, and logo settings are present
 * exactly for styles with team logos. Each capability comes with the one it relies on, and default
 * colours are non-empty. The factory must build every buildable style under its row's name.
 */
#include "scoreboard/BoardStyleTable.h"
#include "scoreboard/ScoreboardBase.h"
#include "scoreboard/ScoreboardFactory.h"

#include "ScoreboardTestSupport.h"

#include <QSet>
#include <QString>
#include <gtest/gtest.h>
#include <map>

namespace {

// Row names are C strings and are read as Latin-1.
QString nameOf(const BoardStyleInfo& row) { return QString::fromLatin1(row.name); }

TEST(BoardStyleTable, OneRowPerStyleInStyleNumberOrder) {
    const auto rows = boardStyleTable();
    // The table must be exactly as long as SBStyle::Count.
    ASSERT_EQ(rows.size(), static_cast<size_t>(SBStyle::Count));
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(static_cast<size_t>(rows[i].style), i) << rows[i].name;
        // Lookup must return a pointer into this same table, so the comparison is by address, not
        // by contents.
        EXPECT_EQ(boardStyleInfo(static_cast<SBStyle>(i)), &rows[i]) << rows[i].name;
    }
    // Style values outside the table, negative or too large, must give null rather than a row.
    for (int outside : {-1, 15, 16, 101})
        EXPECT_EQ(boardStyleInfo(static_cast<SBStyle>(outside)), nullptr) << outside;
}

TEST(BoardStyleTable, NamesAreUniqueAndNotTheCountName) {
    QSet<QString> seen;
    for (const BoardStyleInfo& row : boardStyleTable()) {
        EXPECT_FALSE(nameOf(row).isEmpty());
        EXPECT_NE(nameOf(row), QString::fromLatin1(kStyleCountName));
        EXPECT_FALSE(seen.contains(nameOf(row))) << row.name;
        seen.insert(nameOf(row));
    }
}

TEST(BoardStyleTable, LogoFilesAndSizeExactlyForStylesWithTeamLogos) {
    std::map<QString, QSize> sizeOfPrefix;
    for (const BoardStyleInfo& row : boardStyleTable()) {
        SCOPED_TRACE(row.name);
        const QString prefix = QString::fromLatin1(row.logos.prefix);
        if (row.caps.testFlag(BoardCap::TeamLogos)) {
            EXPECT_FALSE(prefix.isEmpty());
            EXPECT_GT(row.logos.size.width(), 0);
            EXPECT_GT(row.logos.size.height(), 0);
            // Styles that share logo files crop a picked image to the same size.
            const auto [it, inserted] = sizeOfPrefix.emplace(prefix, row.logos.size);
            if (!inserted) {
                EXPECT_EQ(it->second, row.logos.size) << row.logos.prefix;
            }
        } else {
            // Styles without TeamLogos must carry both an empty prefix and a zero size.
            EXPECT_TRUE(prefix.isEmpty());
            EXPECT_EQ(row.logos.size, QSize(0, 0));
        }
    }
}

TEST(BoardStyleTable, CapabilitiesComeWithWhatTheyNeed) {
    struct Rule {
        const char* name;
        BoardCap cap;
        BoardCap needs;
    };
    const Rule rules[] = {
        {"a shot clock runs beside a game clock", BoardCap::ShotClock, BoardCap::GameClock},
        {"the hockey panel drives the game clock", BoardCap::HockeyControls, BoardCap::GameClock},
        {"a score type captions the second counter", BoardCap::ScoreType, BoardCap::SetScores},
        {"other scores sit beside set scores", BoardCap::OtherScores, BoardCap::SetScores},
        {"tennis scoring counts matches", BoardCap::TennisScoring, BoardCap::MatchScores},
    };
    // For every rule, any row that has the capability must also have the one it needs.
    for (const Rule& rule : rules)
        for (const BoardStyleInfo& row : boardStyleTable())
            if (row.caps.testFlag(rule.cap)) {
                EXPECT_TRUE(row.caps.testFlag(rule.needs)) << rule.name << ": " << row.name;
            }
}

TEST(BoardStyleTable, FourDefaultColoursPerStyle) {
    // Every entry of each row's defaultColors must be a non-empty string.
    for (const BoardStyleInfo& row : boardStyleTable())
        for (const char* color : row.defaultColors) EXPECT_FALSE(QString::fromLatin1(color).isEmpty()) << row.name;
}

// The board reads its logo files by its own name, so a class must carry its row's name.
TEST(BoardStyleTable, EveryBoardClassIsBuiltUnderItsRowsName) {
    int built = 0;
    for (const BoardStyleInfo& row : boardStyleTable()) {
        SCOPED_TRACE(row.name);
        // hasBoard must agree with whether the row has a makeBoard function. Rows without one are
        // skipped.
        EXPECT_EQ(ScoreboardFactory::hasBoard(row.style), row.makeBoard != nullptr);
        if (!row.makeBoard) continue;
        // A fresh world and chain for each row keep boards from sharing stored state.
        BoardWorld world;
        CaptureChain chain;
        const auto board = ScoreboardFactory::createBoard(row.style, chain.passThrough, world.services());
        ASSERT_TRUE(board);
        EXPECT_TRUE(board->isAttached());
        EXPECT_EQ(board->scoreboardName().toStdString(), row.name);
        ++built;
    }
    // At least one row must be buildable, so the loop cannot pass by skipping everything.
    EXPECT_GE(built, 1);
}

}  // namespace
