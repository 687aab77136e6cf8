/*
 * Checks the camera screen's layout function across window sizes, scoreboard locations and panel
 * shapes. Each case is built by input(), which first asks CameraScreenLayout::pictureHostFor for
 * the picture host so that BoardPlacement can place the board's tap area on that host, then fills
 * in fixed button, preset and status sizes. The tests check that the laid-out pieces stay inside
 * the window and never overlap, and that the panel keeps its minimum size. They also check which
 * side of the picture the panel takes, and that a top bar moved to the foot stays clear of the
 * panel and the zoom column.
 */
#include "main_screen/CameraScreenLayout.h"
#include "scoreboard/BoardPlacement.h"

#include <gtest/gtest.h>

namespace {
// Labels each piece for failure messages; "?" is returned only for a value outside the listed
// cases.
const char* pieceName(ScreenPiece piece) {
    switch (piece) {
    case ScreenPiece::BoardTapArea: return "board";
    case ScreenPiece::TopBar: return "top bar";
    case ScreenPiece::LiveStatus: return "live status";
    case ScreenPiece::SideBar: return "side bar";
    case ScreenPiece::ZoomColumn: return "zoom column";
    case ScreenPiece::Panel: return "panel";
    case ScreenPiece::CameraStatus: return "camera status";
    }
    return "?";
}

// The board as the capture finds it on the picture host: a board of `design`
// size on the 1920×1080 canvas, with the usual margins, widened for taps.
QRect boardTapArea(QSize host, QSizeF design, ScoreboardLocation location) {
    // The design rect starts at the origin of the 1920×1080 canvas. The fifth argument is 3 for a
    // landscape or square host and 1 for a portrait one, so 640×400 gets 3 and 800×1280 gets 1.
    const QRectF area = BoardPlacement::screenRect(QRectF(QPointF(0, 0), design), QSizeF(1920, 1080), QSizeF(host),
                                                   host.width() >= host.height() ? 3 : 1, location, EdgeInsets{20, 20, 20, 20});
    // Only the height grows, by 20 px above and below. toAlignedRect rounds outward, so the
    // whole-pixel area always covers the fractional board.
    return area.adjusted(0, -20, 0, 20).toAlignedRect();
}

CameraScreenLayoutInput input(QSize window, QSizeF board, ScoreboardLocation location, QSize panelMinimum,
                              QSize panelPreferred) {
    CameraScreenLayoutInput in;
    in.window = window;
    // Locations 0 to 2 put the top bar at the foot, and the tests' `location > 2` checks use the
    // same split. The tap area is then computed on the host for that bar position, so the board
    // lands where the layout will really put it.
    in.topBarAtBottom = int(location) <= 2;
    in.boardTapArea =
        boardTapArea(CameraScreenLayout::pictureHostFor(window, true, in.topBarAtBottom).size(), board, location);
    in.buttonHeights = {44, 84, 60, 60, 44};
    in.presetHeights = {34, 44, 34, 34};
    // Selects index 1 of presetHeights, the one preset given 44 px against 34 px for the others.
    in.selectedPreset = 1;
    in.presetColumnWidth = 56;
    in.liveStatus = QSize(220, 32);
    in.panelMinimum = panelMinimum;
    in.panelPreferred = panelPreferred;
    in.cameraStatus = QSize(112, 28);  // "Test pattern"
    return in;
}

// Pairs a board size on the canvas with its panel's size limits. When minimum equals preferred, as
// in the first three shapes, the panel has no room to shrink.
struct PanelShape {
    const char* name;
    QSizeF board;  // on the 1920×1080 canvas
    QSize minimum;
    QSize preferred;
};
// The boards and panels as the real ones measure.
const PanelShape kPanels[] = {
    {"clock panel", {913, 118}, {355, 70}, {355, 70}},
    {"hockey panel", {972, 135}, {229, 160}, {229, 160}},
    {"nine-ball panel", {1183, 98}, {318, 76}, {318, 76}},
    {"a taller panel beside a tall board", {520, 260}, {150, 160}, {260, 220}},
};
// Covers a small landscape window, common 16:9 sizes, a portrait window and an ultra-wide one.
const QSize kWindows[] = {{640, 400}, {1024, 600}, {1280, 720}, {1920, 1080}, {800, 1280}, {2560, 1080}};
}  // namespace

// Runs 4 panels × 6 windows × 6 locations, which is 144 layouts.
TEST(CameraScreenLayoutTest, NoTwoPiecesOverlapAndThePanelFitsAtEverySizeLocationAndPanel) {
    for (const PanelShape& panel : kPanels) {
        for (const QSize window : kWindows) {
            for (int location = 0; location < 6; ++location) {
                SCOPED_TRACE(testing::Message() << panel.name << " " << window.width() << "x" << window.height()
                                                << " location " << location);
                const CameraScreenLayout layout = layOutCameraScreen(
                    input(window, panel.board, ScoreboardLocation(location), panel.minimum, panel.preferred));
                const auto pieces = layout.pieces();
                // ASSERT rather than EXPECT, so the pairwise loop below never runs on a short list
                // of pieces.
                ASSERT_GE(pieces.size(), 6u) << "the zoom presets may all give way on the smallest window";
                EXPECT_EQ(layout.cameraStatus.size(), QSize(112, 28)) << "the camera's caption is shown whole";
                // Each piece must lie inside the window's rect at (0,0), and starting j at i + 1
                // checks each unordered pair exactly once.
                for (size_t i = 0; i < pieces.size(); ++i) {
                    EXPECT_TRUE(QRect(QPoint(0, 0), window).contains(pieces[i].second)) << pieceName(pieces[i].first);
                    for (size_t j = i + 1; j < pieces.size(); ++j)
                        EXPECT_FALSE(pieces[i].second.intersects(pieces[j].second))
                            << pieceName(pieces[i].first) << " overlaps " << pieceName(pieces[j].first);
                }
                // The panel may grow past its minimum but must never fall below it in either
                // dimension.
                EXPECT_GE(layout.panel.width(), panel.minimum.width());
                EXPECT_GE(layout.panel.height(), panel.minimum.height());
                // The picture is checked against the side bar and zoom column here by name, apart
                // from the pieces() list.
                EXPECT_FALSE(layout.picture.intersects(layout.sideBar));
                EXPECT_FALSE(layout.picture.intersects(layout.zoomColumn));
                // With the bar at the top (locations above 2) the picture may run under it, so
                // this check only binds for locations 0 to 2.
                EXPECT_TRUE(location > 2 || !layout.picture.intersects(layout.topBar)) << "the moved bar is below it";
            }
        }
    }
}

// 3440×1440 is wider than 16:9, which leaves room beside the picture, while 1280×720 and 1920×1080
// are 16:9 and force the panel over the picture, on the side away from the board.
TEST(CameraScreenLayoutTest, APanelGoesBesideThePictureWhereTheLetterboxHasRoomElseOnItsSideFarthestFromTheBoard) {
    struct Case {
        const char* name;
        QSize window;
        ScoreboardLocation board;
        bool overPicture;
        bool onLeft;  // of the picture's centre
    };
    const Case cases[] = {
        {"ultra-wide window: beside the picture", {3440, 1440}, ScoreboardLocation::TopLeft, false, false},
        {"ultra-wide window, board at the right: beside it on the left", {3440, 1440}, ScoreboardLocation::BottomRight, false, true},
        {"720p, board at the left: over the picture's right", {1280, 720}, ScoreboardLocation::TopLeft, true, false},
        {"720p, board at the right: over the picture's left", {1280, 720}, ScoreboardLocation::BottomRight, true, true},
        {"1080p, board at the bottom left: over the right", {1920, 1080}, ScoreboardLocation::BottomLeft, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All five cases share a 600×120 board and a panel of minimum 240×200 and preferred
        // 320×260; only the window and board location change.
        const CameraScreenLayout layout = layOutCameraScreen(input(c.window, {600, 120}, c.board, {240, 200}, {320, 260}));
        EXPECT_EQ(layout.panelOverPicture, c.overPicture);
        // The panelOverPicture flag must agree with the real geometry.
        EXPECT_EQ(layout.panel.intersects(layout.picture), c.overPicture);
        // Compares the x of the panel's centre with the x of the picture's centre.
        EXPECT_EQ(layout.panel.center().x() < layout.picture.center().x(), c.onLeft);
    }
}

TEST(CameraScreenLayoutTest, TheTopBarMovedToTheFootStaysClearOfThePanelAndTheSideBar) {
    // The 600 px preferred panel height on a 720 px window means the layout must cut the panel
    // short to keep it above the bar.
    const CameraScreenLayout layout =
        layOutCameraScreen(input({1280, 720}, {900, 200}, ScoreboardLocation::TopCenter, {240, 200}, {320, 600}));
    // QRect::bottom() is top + height - 1, so 719 means the bar reaches the last row of the 720 px
    // window.
    EXPECT_EQ(layout.topBar.bottom(), 719);
    // bottom() is inclusive, so a strict less-than means the panel and bar share no row.
    EXPECT_LT(layout.panel.bottom(), layout.topBar.top());
    EXPECT_LT(layout.zoomColumn.bottom(), layout.topBar.top());
    // With TopCenter, the panel must start below the board's widened tap area rather than beside
    // it.
    EXPECT_GT(layout.panel.top(), layout.boardTapArea.bottom()) << "a centred board leaves the panel below it";
}
