#include "BasketballControlsTestSupport.h"
#include "partner/basketball/BasketballControlsFrame.h"
#include "partner/basketball/BasketballControlsWidget.h"
#include "partner/basketball/BasketballWizardOverlayView.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QPalette>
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
