/*
 * Tests the hockey and nine-ball control panels by driving each widget with real mouse clicks and
 * key presses and then reading back button titles, ball opacities and the values in the store.
 * Each controller runs over a BoardWorld, and the board it is given is a RecordingBoard. Time
 * passes only when the test advances `world.scheduler`, so running penalties tick in exact steps.
 * Pictures go to an `editors_pictures` folder under the working directory. The last test puts each
 * panel in a 360-pixel container over white and checks that it fits, that no caption is cut, and
 * that its backing is dark.
 */
#include "ControlsFitTestSupport.h"
#include "PanelTestSupport.h"
#include "editors/HockeyPanelWidget.h"
#include "editors/NineBallPanelWidget.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <memory>

namespace {
// Saves a look at the panel for people to check by eye.
void savePicture(QWidget& widget, const QString& name) {
    // The grab covers the panel at its natural size; the `#panel` rule is appended to the existing
    // sheet and, with the styled-background attribute, paints only widgets whose object name is
    // `panel`.
    widget.resize(widget.sizeHint());
    widget.setAttribute(Qt::WA_StyledBackground);
    widget.setStyleSheet(widget.styleSheet() + QStringLiteral("QWidget#panel { background: #202020; }"));
    const QDir dir(QDir::current().filePath(QStringLiteral("editors_pictures")));
    // `mkpath` creates the folder if it is missing and succeeds if it already exists, so the save
    // below has somewhere to write.
    QDir().mkpath(dir.path());
    EXPECT_TRUE(widget.grab().save(dir.filePath(name)));
}

TEST(HockeyPanelWidget, ButtonsDriveTheControllerAndShowPenaltyTimes) {
    BoardWorld world;
    world.storage.setStyle(static_cast<SBStyle>(13));
    // Both control switches are on so the penalty and score sections are built; the next test
    // leaves them off.
    world.storage.setShowScoreTypeControls(true);
    world.storage.setShowShotClockControls(true);
    RecordingBoard board(world.services());
    // With 600 seconds on the game clock, there is time left for the clocks to run once started.
    board.gameClockLabel().resetToTime(600);
    HockeyPanelController controller(world.storage, world.center, world.scheduler);
    controller.setupScoreboard(&board);
    HockeyPanelWidget widget(controller);
    widget.setObjectName(QStringLiteral("panel"));

    QPushButton* home1 = widget.penaltyButton(HockeyPanelController::Penalty::Home1);
    ASSERT_NE(home1, nullptr);
    EXPECT_EQ(home1->text(), "P1");
    // One click starts the penalty, and its title changes from "P1" to its time, 02:00.
    QTest::mouseClick(home1, Qt::LeftButton);
    EXPECT_EQ(home1->text(), "02:00");
    EXPECT_TRUE(home1->isChecked());

    // The keyboard works too: Space presses the focused button.
    widget.startResumeButton()->setFocus();
    QTest::keyClick(widget.startResumeButton(), Qt::Key_Space);
    EXPECT_TRUE(controller.clocksRunning());
    EXPECT_EQ(widget.startResumeButton()->text(), "PAUSE");  // as the game-clock panel titles it
    // One scheduler second takes the running penalty from 02:00 to 01:59, showing that the title
    // is refreshed as it runs.
    world.scheduler.advance(1.0);
    EXPECT_EQ(home1->text(), "01:59") << "the title follows the running penalty";

    QTest::mouseClick(widget.findChild<QPushButton*>(QStringLiteral("homeIncrease")), Qt::LeftButton);
    EXPECT_EQ(world.storage.homeSetScore(), 1);
    // The state these two clicks leave is not asserted; it appears only in the saved picture.
    QTest::mouseClick(widget.penaltyButton(HockeyPanelController::Penalty::Away2), Qt::LeftButton);
    QTest::mouseClick(widget.penaltyButton(HockeyPanelController::Penalty::Away2), Qt::LeftButton);
    savePicture(widget, QStringLiteral("hockey_panel.png"));
}

TEST(HockeyPanelWidget, HiddenSectionsAreNotBuilt) {
    BoardWorld world;
    world.storage.setStyle(static_cast<SBStyle>(13));
    HockeyPanelController controller(world.storage, world.center, world.scheduler);
    HockeyPanelWidget widget(controller);
    // Without the show switches, the penalty and increase buttons are never created, while the
    // start/resume button always is.
    EXPECT_EQ(widget.penaltyButton(HockeyPanelController::Penalty::Away1), nullptr);
    EXPECT_EQ(widget.findChild<QPushButton*>(QStringLiteral("homeIncrease")), nullptr);
    EXPECT_NE(widget.startResumeButton(), nullptr);
}

TEST(NineBallPanelWidget, BallsDimWhenPocketedAndRackAllBringsThemBack) {
    BoardWorld world;
    world.storage.setStyle(static_cast<SBStyle>(14));
    RecordingBoard board(world.services());
    NineBallPanelController controller(world.storage, world.center);
    controller.setScoreboard(&board);
    NineBallPanelWidget widget(controller);
    widget.setObjectName(QStringLiteral("panel"));

    // Ball n clears bit n-1 of the nine-bit mask 511, so balls 4 and 7 give 511 - 8 - 64 = 439; a
    // pocketed ball's opacity is 0.3, and an untouched one stays at 1.0.
    QTest::mouseClick(widget.ballButton(4), Qt::LeftButton);
    QTest::mouseClick(widget.ballButton(7), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(widget.ballOpacity(4), 0.3);
    EXPECT_DOUBLE_EQ(widget.ballOpacity(5), 1.0);
    EXPECT_EQ(world.storage.nineBallBitmask(), 511 & ~(1 << 3) & ~(1 << 6));

    QTest::mouseClick(widget.possessionButton(), Qt::LeftButton);
    EXPECT_TRUE(widget.possessionButton()->isChecked());
    EXPECT_TRUE(world.storage.homeHasPossession());
    savePicture(widget, QStringLiteral("nineball_panel.png"));

    // Racking restores every ball to full opacity and the mask to 511.
    QTest::mouseClick(widget.rackButton(), Qt::LeftButton);
    for (int ball = 1; ball <= 9; ++ball) EXPECT_DOUBLE_EQ(widget.ballOpacity(ball), 1.0) << ball;
    EXPECT_EQ(world.storage.nineBallBitmask(), 511);
}
}  // namespace

namespace {
// The camera screen's controls container: at most 360 pixels wide, over the picture.
constexpr int kContainerWidth = 360;

// The panel in a container of that width over a white picture, as the user sees it.
QImage showInContainer(QWidget& panel, QWidget& container) {
    // A white, auto-filled palette means any dark pixel in the grab can only come from the panel's
    // own backing.
    container.setFixedWidth(kContainerWidth);
    QPalette white = container.palette();
    white.setColor(QPalette::Window, Qt::white);
    container.setPalette(white);
    container.setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(&container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(&panel);
    layout->addStretch();
    // Zero margins and a trailing stretch keep the panel at the top at its own height, so it
    // starts at y = 0.
    container.resize(kContainerWidth, 400);
    container.show();
    QCoreApplication::processEvents();
    return container.grab().toImage();
}
}  // namespace

// The hockey and nine-ball strips show every caption whole within the controls
// container, penalty times included, on a dark backing like the game-clock panel's.
TEST(PanelWidgets, EveryCaptionIsWholeInTheControlsContainerOnADarkBacking) {
    BoardWorld world;
    world.storage.setShowScoreTypeControls(true);
    world.storage.setShowShotClockControls(true);
    world.storage.setAwayTeam("Mountaineers");
    world.storage.setHomeTeam("Wolves");
    RecordingBoard board(world.services());
    board.gameClockLabel().resetToTime(600);
    struct Case {
        const char* name;
        SBStyle style;
        std::function<std::unique_ptr<QWidget>()> make;
    };
    // Held outside the lambdas, these controllers live on while the panel built from them is shown
    // in the same loop pass.
    std::unique_ptr<HockeyPanelController> hockey;
    std::unique_ptr<NineBallPanelController> nineBall;
    const Case cases[] = {
        {"hockey panel with penalties running", SBStyle::Hockeyboard,
         [&]() -> std::unique_ptr<QWidget> {
             hockey = std::make_unique<HockeyPanelController>(world.storage, world.center, world.scheduler);
             hockey->setupScoreboard(&board);
             auto panel = std::make_unique<HockeyPanelWidget>(*hockey);
             // Starting two penalties and the clocks, then running five seconds, makes these
             // buttons show running times rather than their idle captions.
             QTest::mouseClick(panel->penaltyButton(HockeyPanelController::Penalty::Away1), Qt::LeftButton);
             QTest::mouseClick(panel->penaltyButton(HockeyPanelController::Penalty::Home2), Qt::LeftButton);
             QTest::mouseClick(panel->startResumeButton(), Qt::LeftButton);
             world.scheduler.advance(5.0);
             return panel;
         }},
        {"nine-ball panel", SBStyle::NineBallBoard,
         [&]() -> std::unique_ptr<QWidget> {
             nineBall = std::make_unique<NineBallPanelController>(world.storage, world.center);
             nineBall->setScoreboard(&board);
             return std::make_unique<NineBallPanelWidget>(*nineBall);
         }},
    };
    const QDir dir(QDir::current().filePath(QStringLiteral("editors_pictures")));
    QDir().mkpath(dir.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The style is set before `make` runs, so each controller is built for its own board
        // style.
        world.storage.setStyle(c.style);
        QWidget container;
        std::unique_ptr<QWidget> panel = c.make();
        const QImage shown = showInContainer(*panel, container);
        EXPECT_TRUE(shown.save(dir.filePath(QStringLiteral("%1.png").arg(c.name).replace(' ', '_'))));
        EXPECT_LE(panel->minimumSizeHint().width(), kContainerWidth) << "the panel fits the container";
        EXPECT_LE(panel->geometry().right(), container.rect().right());
        controls_fit::expectNoTextCut(panel.get());
        // Between the controls, the picture is darkened.
        const QColor backing = shown.pixelColor(1, panel->height() / 2);
        EXPECT_LT(backing.lightness(), 160) << backing.name().toStdString();
        // Detaching the panel from the container's layout leaves the unique_ptr as its only owner
        // when the loop pass ends.
        panel->setParent(nullptr);
    }
}
