/*
 * Checks the camera screen's layout for every panel kind, window size and board location. Each
 * case opens a fresh screen, grabs an image of it, and asserts five things: the shown pieces stay
 * inside the view, they stay clear of the board's tap area, they stay clear of each other, the
 * side bar stays off the picture, and the panel has room for its content. The two later tests
 * change things after layout: one moves the board through the editor's Done path, the other
 * changes the preview caption. Both then check that the panel or caption finds a new place. Each
 * test first creates an AppLookScope so panel sizes match the running program.
 */
#include "BoardLocationNames.h"
#include "ScreenWithPanel.h"

#include "app/AppLookScope.h"
#include "main_screen/ScreenButton.h"

namespace {
// One panel case: a name used in the trace and the grabbed image's name, the board style opened,
// and the panel kind shown beside it.
struct Panel {
    const char* name;
    SBStyle style;
    BoardPanel kind;
};
// With three panels, six sizes and six locations, the first test lays out 3 × 6 × 6 = 108 screens.
constexpr Panel kPanels[] = {
    {"clock", SBStyle::Logoboard, BoardPanel::GameClock},
    {"hockey", SBStyle::Hockeyboard, BoardPanel::Hockey},
    {"nineball", SBStyle::NineBallBoard, BoardPanel::NineBall},
};
// The preview's caption: the test pattern's name, or why the camera failed.
constexpr const char* kTestPattern = "Test pattern";
// The long failure caption is paired with the smallest window and with 1080p, so the widest
// caption is tried at both extremes of size.
constexpr const char* kCameraFailed =
    "The camera Integrated Webcam: Integrated C (/dev/video0) cannot be opened: Device or resource busy";
// A window size and the caption the preview shows at it; the name becomes part of the trace and
// the grabbed image's name.
struct WindowSize {
    const char* name;
    QSize size;  // empty: the smallest the window allows
    const char* caption;
};
const WindowSize kSizes[] = {
    {"smallest", {}, kCameraFailed},
    {"1024x600", {1024, 600}, kTestPattern},
    {"1024x600-camera-failed", {1024, 600}, kCameraFailed},
    {"720p", {1280, 720}, kTestPattern},
    {"1080p", {1920, 1080}, kCameraFailed},
    {"tall", {800, 1280}, kTestPattern},
};
// One screen per case: a board is made once for its fixture.
struct OneCase : ScreenWithPanel {
    // An empty TestBody lets the fixture be built as a plain local object, one per loop pass, so
    // each case starts from a fresh screen.
    void TestBody() override {}
};
using board_location_names::kLocations;
}  // namespace

TEST(CameraScreenPieces, NoPieceCoversAnotherOrTheBoardAtAnySizeLocationAndPanel) {
    AppLookScope look;  // as the program runs: the look changes the panels' sizes
    for (const Panel& panel : kPanels) {
        for (const WindowSize& size : kSizes) {
            // Locations are walked by index and cast to ScoreboardLocation, while kLocations names
            // the same index, so the two must keep the same order.
            for (int location = 0; location < 6; ++location) {
                // For example "clock-720p-" followed by a location's name; it labels failures and
                // the grabbed image.
                const std::string name = std::string(panel.name) + "-" + size.name + "-" + kLocations[location];
                SCOPED_TRACE(name);
                OneCase f;
                f.open(panel.style, panel.kind, static_cast<ScoreboardLocation>(location), size.size,
                       QString::fromLatin1(size.caption));
                f.grab(QStringLiteral("layout-%1").arg(QString::fromStdString(name)));
                // The tap area is clipped to the view, so a board partly off screen is compared
                // only where it is seen; an empty board would make every overlap check pass
                // trivially, hence the assert.
                const QRect board = f.controller->boardTapArea().toAlignedRect().intersected(f.view->rect());
                ASSERT_FALSE(board.isEmpty());
                const QRect picture = f.in(f.view->pictureHost());
                // The board area is shrunk by one pixel on each side before the check, allowing
                // for rounding in toAlignedRect.
                EXPECT_TRUE(picture.contains(f.controller->boardArea().toAlignedRect().adjusted(1, 1, -1, -1)))
                    << "the board is on the picture";
                const auto shown = f.pieces();
                // pieces() pairs each piece's name with its rectangle; the count is asserted
                // before the loop indexes them.
                ASSERT_EQ(shown.size(), 5u) << "top bar, side bar, zoom column, panel and the camera's caption";
                for (size_t i = 0; i < shown.size(); ++i) {
                    const auto& [what, rect] = shown[i];
                    EXPECT_FALSE(rect.isEmpty()) << what;
                    EXPECT_TRUE(f.view->rect().contains(rect)) << what << " is cut";
                    EXPECT_FALSE(rect.intersects(board)) << what << " covers the board";
                    // Starting j after i compares each pair of pieces once.
                    for (size_t j = i + 1; j < shown.size(); ++j)
                        EXPECT_FALSE(rect.intersects(shown[j].second)) << what << " overlaps " << shown[j].first;
                }
                // The side bar and its zoom column sit beside the picture, never on it.
                EXPECT_FALSE(picture.intersects(f.in(f.view->sideBar())));
                EXPECT_FALSE(picture.intersects(f.in(f.view->cameraZoomView())));
                // Only location indices 0 to 2 require the top bar to stay off the picture; for
                // higher indices the check is waived.
                EXPECT_TRUE(location > 2 || !picture.intersects(f.in(f.view->topBar()))) << "the moved bar is below it";
                // The panel is big enough to show its content.
                QWidget* content = f.host.panel();
                ASSERT_NE(content, nullptr);
                const QSize room = f.view->controlsContainerView()->size();
                // The controls container must be at least the content's minimum size hint in both
                // height and width.
                EXPECT_GE(room.height(), content->minimumSizeHint().height()) << "panel cut";
                EXPECT_GE(room.width(), content->minimumSizeHint().width()) << "panel cut";
            }
        }
    }
}

// With the board at the top left at 720p, the panel's centre starts in the right half of the
// picture host; after the board moves to the bottom right, the panel must cross to the left half.
TEST(CameraScreenPieces, ThePanelMovesWhenTheBoardMovesInTheEditor) {
    AppLookScope look;
    OneCase f;
    f.open(SBStyle::Hockeyboard, BoardPanel::Hockey, ScoreboardLocation::TopLeft, {1280, 720});
    const QRect before = f.view->controlsContainerView()->geometry();
    EXPECT_GT(before.center().x(), f.view->pictureHost()->width() / 2) << "away from the board at the left";
    // Only the stored location changes here; the three calls that follow replay what the screen
    // goes through when the board editor finishes.
    f.sb.setScoreboardLocation(ScoreboardLocation::BottomRight);
    // Done with a new place: the capture remakes the board there, then the screen hears of it.
    f.controller->boardEditorDidSelectDone(false, false);
    f.board->positionScoreboard();
    f.controller->boardEditorStyleDidChange();
    const QRect board = f.controller->boardTapArea().toAlignedRect();
    ASSERT_GT(board.center().x(), f.view->pictureHost()->width() / 2) << "the board went right";
    const QRect after = f.view->controlsContainerView()->geometry();
    EXPECT_LT(after.center().x(), f.view->pictureHost()->width() / 2) << "the panel went left";
    EXPECT_FALSE(after.intersects(board));
    // After moving, the panel must also stay clear of the top bar, not only of the board.
    EXPECT_FALSE(after.intersects(f.view->topBar()->geometry()));
}

// The capture changes its caption when the camera fails after the screen was laid out:
// the screen finds the longer caption a place of its own at once.
TEST(CameraScreenPieces, TheCameraCaptionFindsANewPlaceWhenItChanges) {
    AppLookScope look;
    OneCase f;
    f.open(SBStyle::Hockeyboard, BoardPanel::Hockey, ScoreboardLocation::BottomCenter, {1024, 600},
           QString::fromLatin1(kTestPattern));
    // The preview is looked up among the picture host's children; the test stops if there is none.
    auto* preview = f.view->pictureHost()->findChild<CameraPreviewView*>();
    ASSERT_NE(preview, nullptr);
    const QRect before = preview->captionGeometry();
    preview->setCaption(QString::fromLatin1(kCameraFailed));
    // Areas are compared, so the failure text is shown to need more room before its new placement
    // is checked.
    EXPECT_GT(preview->captionGeometry().height() * preview->captionGeometry().width(), before.height() * before.width());
    const QRect board = f.controller->boardTapArea().toAlignedRect();
    const auto shown = f.pieces();
    ASSERT_EQ(shown.size(), 5u);
    // The caption is taken as the last of the five pieces, and the next check confirms it by name.
    const QRect caption = shown.back().second;
    EXPECT_EQ(shown.back().first, "camera status");
    EXPECT_FALSE(caption.intersects(board));
    // The bound i + 1 < size leaves out the caption itself.
    for (size_t i = 0; i + 1 < shown.size(); ++i)
        EXPECT_FALSE(caption.intersects(shown[i].second)) << "the caption overlaps the " << shown[i].first;
    f.grab(QStringLiteral("layout-caption-changed"));
}
