#include "BasketballControlsTestSupport.h"
#include "partner/basketball/BasketballControlsFrame.h"
#include "main_screen/MainScreenNotifications.h"
#include "main_screen/RecordingTimeLabel.h"
#include "partner/basketball/BasketballControlsWidget.h"
#include "partner/basketball/BasketballStatusWidget.h"
#include "partner/basketball/BasketballWizardOverlayView.h"
#include "support/WindowSystemTaps.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>

// The controls' widget over a grey picture of the camera screen's size,
// written next to the test program for a look.
TEST(BasketballControlsWidget, DrawsTheControlsAtThePictureEdgeAndForwardsPresses) {
    BasketballControlsWorld w;
    w.sb().setHomeTeam("HAWKS");
    w.controller->setHomeAndAwayLabels();
    QWidget screen;
    screen.resize(1280, 720);
    QPalette grey = screen.palette();
    grey.setColor(QPalette::Window, QColor(128, 128, 128));
    screen.setPalette(grey);
    screen.setAutoFillBackground(true);
    auto* controls = new BasketballControlsWidget(*w.controller, &screen);
    const QSize hint = controls->sizeHint();
    controls->setGeometry(screen.width() - hint.width() - 12, 12, hint.width(), std::min(hint.height(), 696));
    screen.show();

    controls->button("awayScore3")->click();
    EXPECT_EQ(w.sb().awayScore(), 3);
    controls->button("period2")->click();
    EXPECT_EQ(w.sb().period(), 2);
    controls->button("editGame")->click();
    EXPECT_EQ(w.alerts.toasts().back().title, "Game Not Started");
    EXPECT_EQ(controls->homeTeamLabel()->text(), "HAWKS");
    EXPECT_LE(hint.height(), 720) << "the column fits a 720-line window";
    EXPECT_LE(hint.width(), 420) << "most of the picture stays visible";

    QImage shot = screen.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(QDir(QCoreApplication::applicationDirPath()).filePath("basketball-controls.png")));

    // The wizard's dimmed overlay covers the screen.
    BasketballWizardOverlayView overlay(&screen);
    auto* wizard = new QLabel(QStringLiteral("Set-up wizard"));
    wizard->setAlignment(Qt::AlignCenter);
    wizard->setStyleSheet(QStringLiteral("background: white; font-size: 24px;"));
    overlay.setWizardWidget(wizard);
    overlay.show();
    EXPECT_EQ(overlay.geometry(), screen.rect());
    EXPECT_TRUE(overlay.geometry().contains(wizard->geometry().translated(overlay.pos())));
    screen.grab().toImage().save(QDir(QCoreApplication::applicationDirPath()).filePath("basketball-wizard-overlay.png"));
}

// In the camera screen's container the frame covers the screen: the column at
// the right edge takes clicks and the rest of the picture stays reachable;
// while the wizard shows, its overlay is above the column, whatever the
// container's parent raises.
TEST(BasketballControlsFrame, KeepsThePictureClickableAndTheWizardAboveTheControls) {
    BasketballControlsWorld w;
    QWidget screen;
    screen.resize(1280, 720);
    auto* frame = new BasketballControlsFrame(new BasketballControlsWidget(*w.controller), &screen);
    frame->setGeometry(screen.rect());
    auto* overlay = new BasketballWizardOverlayView(frame);
    overlay->setWizardWidget(new QLabel(QStringLiteral("Set-up wizard")));
    frame->setOverlay(overlay);
    screen.show();

    const QRect column = frame->controls()->geometry();
    EXPECT_EQ(column.right(), 1280 - 1 - 12) << "at the right edge";
    EXPECT_LT(column.width(), 640);
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_TRUE(frame->mask().contains(column.center()));
    EXPECT_FALSE(frame->mask().contains(QPoint(200, 360))) << "the picture beside the column takes its own clicks";

    frame->setOverlayShown(true);
    frame->controls()->raise();  // as a container lifted over its siblings would
    frame->setOverlayShown(true);
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_TRUE(frame->mask().isEmpty()) << "the dimmed overlay covers everything";
    QWidget* hit = frame->childAt(column.center());
    EXPECT_TRUE(hit == overlay || overlay->isAncestorOf(hit)) << "the wizard's overlay is on top of the controls";
}

// A point or a foul given by mistake is taken back with its button, without a
// stat event; the board stays at 0 or above.
TEST(BasketballControlsWidget, TheTakeBackButtonsUndoAPointAndAFoulWithoutAnEvent) {
    BasketballControlsWorld w;
    BasketballControlsWidget controls(*w.controller);
    w.board->setHomeScore(0, 0);
    w.board->setAwaySetScore(0);
    for (const char* name : {"homeScoreMinus1", "awayScoreMinus1", "homeFoulsMinus1", "awayFoulsMinus1"})
        ASSERT_NE(controls.button(QString::fromLatin1(name)), nullptr) << name;
    controls.button("homeScore2")->click();
    controls.button("homeScoreMinus1")->click();
    EXPECT_EQ(w.sb().homeScore(), 1);
    controls.button("awayFouls1")->click();
    controls.button("awayFoulsMinus1")->click();
    controls.button("awayFoulsMinus1")->click();
    EXPECT_EQ(w.sb().awaySetScore(), 0);
    controls.button("awayScoreMinus1")->click();
    EXPECT_EQ(w.sb().awayScore(), 0);
    EXPECT_EQ(w.api.strovikStatEvents().size(), 2u) << "only the +2 and the foul";
}

// The controls' recording time, light, statistics, battery, zoom and mute
// take the camera screen's place in the registry: the recording code drives
// them, and their taps reach the engine's notifications.
TEST(BasketballControlsWidget, TheStatusWidgetsRegisterWithTheEngineAndShowTheRecordingTime) {
    BasketballControlsWorld w;
    BasketballControlsWidget controls(*w.controller);
    UIEngine& ui = w.ui;
    std::vector<QObject*> zooms, mutes;
    NotificationObservation zoomed(w.world.center, w.world.center.addObserver(
        QString::fromLatin1(kEngineToggleCameraZoom), [&](const Notification& n) { zooms.push_back(n.object.value<QObject*>()); }));
    NotificationObservation muted(w.world.center, w.world.center.addObserver(
        QString::fromLatin1(kEngineToggleAudio), [&](const Notification& n) { mutes.push_back(n.object.value<QObject*>()); }));
    BasketballStatusWidget* status = controls.statusWidget();
    ASSERT_NE(status, nullptr);
    status->registerWith(ui);
    EXPECT_EQ(ui.recordingTimerLabel(), status->recordingTime());
    EXPECT_EQ(ui.recordingLight(), status->recordingLight());
    EXPECT_EQ(ui.liveStreamStatsLabel(), status->statsLabel());
    EXPECT_EQ(ui.audioButton(), status->audioButton());
    for (int i = 0; i < 4; ++i) EXPECT_EQ(ui.zoomButton(i), status->zoomButton(i));
    EXPECT_NE(ui.batteryPctLabel(), nullptr);
    EXPECT_NE(ui.batteryView(), nullptr);
    EXPECT_NE(ui.batteryChargeView(), nullptr);

    ui.startTimerLabel();
    w.world.scheduler.advance(65);
    EXPECT_EQ(status->recordingTime()->text(), "00:01:05");
    status->zoomButton(2)->click();
    status->audioButton()->click();
    EXPECT_EQ(zooms, std::vector<QObject*>{status->zoomButton(2)});
    EXPECT_EQ(mutes, std::vector<QObject*>{status->audioButton()});
}

namespace {
// A score or foul button of the controls, and what one press adds to the store.
struct QuickPressCase {
    const char* name;
    const char* button;
    std::function<int64_t(SBStorage&)> value;
    int64_t step;
    bool touch;  // a finger, else the mouse
};

void PrintTo(const QuickPressCase& c, std::ostream* out) { *out << c.name; }

const auto kHomeScore = [](SBStorage& sb) { return sb.homeScore(); };
const auto kAwayScore = [](SBStorage& sb) { return sb.awayScore(); };
const auto kHomeFouls = [](SBStorage& sb) { return sb.homeSetScore(); };
const auto kAwayFouls = [](SBStorage& sb) { return sb.awaySetScore(); };

const QuickPressCase kQuickPresses[] = {
    {"HomeOnePointByMouse", "homeScore1", kHomeScore, 1, false},
    {"HomeTwoPointsByMouse", "homeScore2", kHomeScore, 2, false},
    {"AwayThreePointsByMouse", "awayScore3", kAwayScore, 3, false},
    {"HomeFoulByMouse", "homeFouls1", kHomeFouls, 1, false},
    {"HomeOnePointByTouch", "homeScore1", kHomeScore, 1, true},
    {"AwayOnePointByTouch", "awayScore1", kAwayScore, 1, true},
    {"AwayFoulByTouch", "awayFouls1", kAwayFouls, 1, true},
};

struct QuickPresses : ::testing::TestWithParam<QuickPressCase> {};
}  // namespace

// A scorekeeper presses quickly: each press counts (and is one event for the
// box score), as the window system delivers them, double-clicks included.
TEST_P(QuickPresses, EveryQuickPressOfAScoreOrFoulButtonCounts) {
    constexpr int kPresses = 6;
    const QuickPressCase& c = GetParam();
    BasketballControlsWorld w;
    w.board->setHomeScore(0, 0);
    w.board->setHomeSetScore(0);
    w.board->setAwaySetScore(0);
    BasketballControlsWidget controls(*w.controller);
    controls.show();
    QApplication::setActiveWindow(&controls);
    QPushButton* button = controls.button(QString::fromLatin1(c.button));
    ASSERT_NE(button, nullptr) << c.button;
    WindowSystemTaps input(controls);
    for (int i = 0; i < kPresses; ++i) {
        if (c.touch) input.tap(*button);
        else input.click(*button, 100);  // inside the double-click time
    }
    EXPECT_EQ(c.value(w.sb()), kPresses * c.step);
    EXPECT_EQ(w.api.strovikStatEvents().size(), size_t(kPresses));
}

INSTANTIATE_TEST_SUITE_P(ScoreAndFoulButtons, QuickPresses, ::testing::ValuesIn(kQuickPresses),
                         [](const ::testing::TestParamInfo<QuickPressCase>& info) { return std::string(info.param.name); });
