/*
 * Exercises the GameClockPanel widget on the controller from ClockPanelWorld through real Qt mouse
 * and key events on its buttons. The checks show that clicks reach the controller and the board's
 * own clocks, that the panel's checked state and text follow the controller's running state, that
 * shown controls follow the settings, and what the drawn panel looks like.
 */
#include "GameClockPanelTestSupport.h"
#include "editors/GameClockPanel.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {
class GameClockPanelTest : public ::testing::Test {
protected:
    ClockPanelWorld w;

    // The panel owns the controller made for the world's board and is shown, so visibility and
    // geometry can be checked.
    std::unique_ptr<GameClockPanel> show() {
        auto panel = std::make_unique<GameClockPanel>(w.makeController());
        panel->show();
        return panel;
    }
    // Kept for a look when VARDLO_RENDER_DIR is set.
    static QImage grab(QWidget& widget, const QString& name) {
        // The picture is saved only when VARDLO_RENDER_DIR names a directory; it is always
        // returned for pixel checks.
        const QImage image = widget.grab().toImage();
        const QString dir = qEnvironmentVariable("VARDLO_RENDER_DIR");
        if (!dir.isEmpty()) image.save(QDir(dir).filePath(name + ".png"));
        return image;
    }
};
}  // namespace

TEST_F(GameClockPanelTest, ClicksStartAndPauseTheBoardsClock) {
    w.board->gameClockLabel().setTimeFormat("m:ss");
    auto panel = show();
    QPushButton* start = panel->startResumeButton();
    EXPECT_EQ(start->text(), "START");
    EXPECT_EQ(w.game().label().text(), "10:00");

    // Settling draws the board before the rendering is read, so the image holds the 10:00 state.
    w.world.settle(*w.board);
    const QImage atStart = w.board->dynamicElement()->lastRendering();

    // The click both checks the button and starts the board's clock; the text switches to PAUSE.
    QTest::mouseClick(start, Qt::LeftButton);
    EXPECT_TRUE(start->isChecked());
    EXPECT_EQ(start->text(), "PAUSE");
    w.advance(5);
    EXPECT_EQ(w.game().label().text(), "9:55");  // the board's own clock runs

    QTest::mouseClick(start, Qt::LeftButton);
    EXPECT_FALSE(start->isChecked());
    EXPECT_EQ(start->text(), "START");
    w.advance(5);
    EXPECT_EQ(w.game().label().text(), "9:55");
    // Paused after 5 s, so the store holds 600 - 5 = 595 and further time moves nothing.
    EXPECT_NEAR(w.sb().gameClockTime(), 595, 1e-6);
    // The board drawn into the video shows the time the panel stopped at.
    w.world.settle(*w.board);
    const QImage paused = w.board->dynamicElement()->lastRendering();
    ASSERT_EQ(paused.size(), atStart.size());
    // The rendering after the pause must differ from the one at 10:00.
    EXPECT_NE(paused, atStart) << "only the clock changed";

    // The keyboard does the same.
    start->setFocus();
    // Space on the focused button toggles it just as a click does, starting the clock again.
    QTest::keyClick(start, Qt::Key_Space);
    EXPECT_TRUE(w.game().counting());
    EXPECT_TRUE(start->isChecked());
}

TEST_F(GameClockPanelTest, ButtonsReachTheController) {
    w.sb().setShowScoreTypeControls(true);
    w.sb().setShowShotClockControls(true);
    auto panel = show();
    QTest::mouseClick(panel->plusButton(), Qt::LeftButton);
    EXPECT_NEAR(w.game().getTimeRemaining(), 601, 1e-6);
    // The away shot clock button resets the shot clock to 20 s.
    QTest::mouseClick(panel->shotClockAwayButton(), Qt::LeftButton);
    EXPECT_NEAR(w.shot().getTimeRemaining(), 20, 1e-6);
    QTest::mouseClick(panel->homeIncreaseButton(), Qt::LeftButton);
    EXPECT_EQ(w.sb().homeSetScore(), 1);

    QTest::mouseClick(panel->startResumeButton(), Qt::LeftButton);
    // A reset while running must uncheck the start button as well as stop the clock.
    QTest::mouseClick(panel->resetButton(), Qt::LeftButton);
    EXPECT_FALSE(panel->startResumeButton()->isChecked());
    EXPECT_FALSE(w.game().counting());
}

TEST_F(GameClockPanelTest, ACountdownEndShowsTheStartButtonStopped) {
    auto panel = show();
    w.game().resetToTime(2);
    QTest::mouseClick(panel->startResumeButton(), Qt::LeftButton);
    w.advance(3);
    // The clock ends after 2 of the 3 s; the panel follows the controller's stop without a click.
    EXPECT_FALSE(panel->startResumeButton()->isChecked());
    EXPECT_EQ(panel->startResumeButton()->text(), "START");
}

TEST_F(GameClockPanelTest, HiddenControlsFollowTheSettings) {
    w.sb().setShowScoreTypeControls(false);
    w.sb().setShowShotClockControls(true);
    auto panel = show();
    // Visibility holds only because the panel was shown; shot controls on, counter stacks hidden.
    EXPECT_TRUE(panel->shotClockStack()->isVisible());
    EXPECT_FALSE(panel->scoreHomeStack()->isVisible());
    EXPECT_FALSE(panel->scoreAwayStack()->isVisible());
    EXPECT_EQ(panel->shotClockHomeButton()->text(), ":30");
    EXPECT_EQ(panel->shotClockAwayButton()->text(), ":20");
}

TEST_F(GameClockPanelTest, RendersEveryGroup) {
    w.sb().setShowScoreTypeControls(true);
    w.sb().setShowShotClockControls(true);
    auto panel = show();
    panel->resize(panel->sizeHint());
    QTest::mouseClick(panel->startResumeButton(), Qt::LeftButton);
    const QImage image = grab(*panel, QStringLiteral("game-clock-panel"));
    ASSERT_FALSE(image.isNull());
    // The running start button is drawn in the selected colour.
    QPushButton* button = panel->startResumeButton();
    // A point 4 px in from the button's lower left corner, in the panel's coordinates.
    const QPoint inside = button->mapTo(panel.get(), QPoint(4, button->height() - 4));
    // grab() gives an image in device pixels, so the point is scaled by its ratio.
    const QColor middle = image.pixelColor(inside * image.devicePixelRatio());
    EXPECT_GT(middle.red(), 200);
    EXPECT_GT(middle.green(), 150);
    EXPECT_LT(middle.blue(), 80);
}

// The boards show the away team first; so does the panel, or its buttons would be
// taken for the other team's.
TEST_F(GameClockPanelTest, ListsAwayBeforeHomeAsTheBoardDoes) {
    w.sb().setShowScoreTypeControls(true);
    w.sb().setAwayTeam("Visitors");
    w.sb().setHomeTeam("Hosts");
    auto panel = show();
    panel->resize(panel->sizeHint());
    // Processing events lets the layout place the labels before their positions are compared.
    QCoreApplication::processEvents();
    auto* away = panel->findChild<QLabel*>("awayLabel");
    auto* home = panel->findChild<QLabel*>("homeLabel");
    ASSERT_NE(away, nullptr);
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(away->text(), "Visitors");
    // Left to right: the away label's x must be below the home label's, and the same for the score
    // stacks.
    EXPECT_LT(away->mapTo(panel.get(), QPoint(0, 0)).x(), home->mapTo(panel.get(), QPoint(0, 0)).x());
    EXPECT_LT(panel->scoreAwayStack()->mapTo(panel.get(), QPoint(0, 0)).x(),
              panel->scoreHomeStack()->mapTo(panel.get(), QPoint(0, 0)).x());
    grab(*panel, QStringLiteral("game-clock-panel-away-first"));
}
