/*
 * Holds one fixed row per board style: its display name, capability flags, logo prefix and crop
 * size, default colours and the function that builds its board. boardStyleInfo looks a row up by
 * the style's number, so the rows must stay in the order of SBStyle's values. boardStyleTable
 * hands out the whole array.
 */
#include "scoreboard/BoardStyleTable.h"

#include "scoreboard/Baseboard.h"
#include "scoreboard/BaseboardII.h"
#include "scoreboard/ClockLongboard.h"
#include "scoreboard/Digiboard.h"
#include "scoreboard/Flipboard.h"
#include "scoreboard/FlipboardII.h"
#include "scoreboard/Futboard.h"
#include "scoreboard/Hockeyboard.h"
#include "scoreboard/Logoboard.h"
#include "scoreboard/Longboard.h"
#include "scoreboard/LongboardII.h"
#include "scoreboard/NineBallBoard.h"
#include "scoreboard/Soccerboard.h"
#include "scoreboard/Tennisboard.h"
#include "scoreboard/Volleyboard.h"

namespace {
using enum BoardCap;
using Colors4 = std::array<const char*, 4>;

// Each board class gets its own instantiation, which gives every row a plain function pointer
// matching BoardMaker. The services are moved into the board.
template <class Board>
std::unique_ptr<ScoreboardBase> make(const FrameOutputPtr& filter, ScoreboardServices services) {
    return ScoreboardBase::createWithFilter<Board>(filter, std::move(services));
}

// Fills the two non-team colours with the values most rows share, so a row names only away and
// home unless it needs others, as the Tennisboard row does.
constexpr Colors4 colors(const char* away, const char* home, const char* other1 = "06407B",
                         const char* other2 = "FFFFFF") {
    return {away, home, other1, other2};
}
// Rows without their own colours reuse the colours answered for numbers that have no row.
constexpr Colors4 kFallbackColors = kDefaultColorsWithoutRow;
// Rows without TeamLogos use an empty prefix and a 0 x 0 crop size, as BoardStyleInfo expects.
constexpr BoardStyleInfo::TeamLogos kNoLogos{"", QSize(0, 0)};

// clang-format off
const std::array<BoardStyleInfo, static_cast<size_t>(SBStyle::Count)> kStyles = {{
    {SBStyle::Flipboard, "Flipboard", Colors | GameType | HomePanelOnLeft,
     kNoLogos, kFallbackColors, &make<Flipboard>},
    {SBStyle::Longboard, "Longboard", Description | Colors | GameType,
     kNoLogos, colors("004CE1", "C40202"), &make<Longboard>},
    {SBStyle::Digiboard, "Digiboard", GameType | HomePanelOnLeft,
     kNoLogos, kFallbackColors, &make<Digiboard>},
    {SBStyle::Baseboard, "Baseboard", GameType | HomePanelOnLeft,
     kNoLogos, kFallbackColors, &make<Baseboard>},
    {SBStyle::Futboard, "Futboard", Colors | GameType,
     kNoLogos, colors("Red", "Blue"), &make<Futboard>},
    {SBStyle::Soccerboard, "Soccerboard", Description | Colors | GameType | GameClock,
     kNoLogos, colors("FF7D00", "0095FF"), &make<Soccerboard>},
    {SBStyle::FlipboardII, "Flipboard II", Colors | SetScores | GameType | HomePanelOnLeft,
     kNoLogos, kFallbackColors, &make<FlipboardII>},
    {SBStyle::Volleyboard, "Volleyboard", Colors | SetScores | OtherColors | GameType,
     kNoLogos, colors("F15A24", "29ABE2"), &make<Volleyboard>},
    {SBStyle::LongboardII, "Longboard II", Description | Colors | SetScores | GameType | TeamLogos,
     {"LBII", QSize(105, 72)}, colors("004CE1", "C40202"), &make<LongboardII>},
    {SBStyle::Tennisboard, "Tennisboard", Colors | SetScores | MatchScores | OtherColors | TennisScoring,
     kNoLogos, colors("00703C", "54008A", "FFFFFF", "000000"), &make<Tennisboard>},
    {SBStyle::ClockLongboard, "Longboard (Clock)",
     Description | Colors | SetScores | OtherScores | GameType | GameClock | ScoreType | TeamLogos,
     {"LBC", QSize(105, 72)}, colors("003AAC", "C40202"), &make<ClockLongboard>},
    {SBStyle::BaseboardII, "Baseboard II", Description | Colors | SetScores | OtherScores | GameType,
     kNoLogos, colors("#2064A6", "#9C0000"), &make<BaseboardII>},
    {SBStyle::Logoboard, "Logoboard",
     Description | Colors | SetScores | OtherScores | GameType | GameClock | ShotClock | ScoreType | TeamLogos,
     {"LB", QSize(150, 150)}, colors("003AAC", "C40202"), &make<Logoboard>},
    // Shares the logo files of the Logoboard.
    {SBStyle::Hockeyboard, "Hockeyboard",
     Description | Colors | SetScores | OtherScores | GameType | GameClock | ShotClock | ScoreType | TeamLogos |
         HockeyControls,
     {"LB", QSize(150, 150)}, colors("0748A8", "000000"), &make<Hockeyboard>},
    {SBStyle::NineBallBoard, "NineBallBoard", Description | Colors | TeamLogos | NineBallControls,
     {"NB", QSize(120, 72)}, colors("003AAC", "003AAC"), &make<NineBallBoard>},
}};
// clang-format on
}  // namespace

// The span views the static array, so it stays valid for the whole run.
std::span<const BoardStyleInfo> boardStyleTable() { return kStyles; }

const BoardStyleInfo* boardStyleInfo(SBStyle style) {
    const int n = static_cast<int>(style);
    // Negative numbers, Count and anything beyond it get null. Every other number indexes straight
    // into the array without checking the row's own style field.
    if (n < 0 || n >= static_cast<int>(kStyles.size())) return nullptr;
    return &kStyles[static_cast<size_t>(n)];
}
