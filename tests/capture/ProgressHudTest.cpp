/*
 * Tests a progress HUD drawn over a widget, with a manual clock and scheduler so that timed hiding
 * happens only when a test advances time. The fixture paints a plain 640×360 view. grab() flushes
 * pending events and snapshots the view, and saves the image when an environment variable names a
 * folder. The tests cover what each mode draws and whether its button shows, a pending hide being
 * dropped by a new show, and messages and results reaching only the view the HUD is currently
 * shown over.
 */
#include "capture/ProgressHud.h"

#include "capture/ProgressHudWidget.h"
#include "platform/Clock.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

struct ProgressHudTest : ::testing::Test {
    ManualClock clock;
    // The scheduler reads the manual clock, so delayed work runs only inside scheduler.advance.
    ManualScheduler scheduler{clock};
    QWidget view;
    // Declared after the scheduler it takes, so it is built after it and destroyed before it.
    ProgressHud hud{scheduler};

    void SetUp() override {
        view.resize(640, 360);
        view.setStyleSheet("background: rgb(40, 120, 200);");
        // With the style sheet, every pixel outside the bezel is exactly rgb(40, 120, 200), which
        // the first test compares against.
        view.setAutoFillBackground(true);
    }
    QImage grab() {
        // Lets pending layout and paint events run so the snapshot shows the HUD's latest state.
        QCoreApplication::processEvents();
        QImage image = view.grab().toImage();
        const QString dir = qEnvironmentVariable("VARDLO_HUD_PNG_DIR");
        if (!dir.isEmpty())
            image.save(QDir(dir).filePath(QString("hud-%1.png").arg(int(hud.state().mode))));
        return image;
    }
};

TEST_F(ProgressHudTest, EachModeDrawsItsBezelOverTheView) {
    hud.show(&view, ProgressHud::Mode::Indeterminate, "Saving...");
    ASSERT_NE(hud.widget(), nullptr);
    const QRect bezel = hud.widget()->bezelRect();
    EXPECT_GE(bezel.width(), 175);
    EXPECT_GE(bezel.height(), 125);
    QImage image = grab();
    // Samples five pixels inside the bezel's left edge at its vertical centre; a grey level under
    // 60 counts as dark.
    EXPECT_LT(qGray(image.pixel(bezel.left() + 5, bezel.center().y())), 60);  // dark bezel
    EXPECT_EQ(image.pixelColor(5, 5), QColor(40, 120, 200));                    // the view around it

    hud.setMode(ProgressHud::Mode::AnnularDeterminate);
    hud.setLabel("Creating Video...");
    hud.setProgress(0.4f);
    grab();

    hud.setMode(ProgressHud::Mode::CustomView);
    hud.setCustomView("Checkmark");
    hud.setLabel("Video saved to Photos library");
    hud.setDetails("Tap 'Library' button to view, play or delete videos.\n");
    grab();
    // A custom-view HUD given no button keeps its button hidden.
    EXPECT_TRUE(hud.widget()->button()->isHidden());

    bool pressed = false;
    hud.setMode(ProgressHud::Mode::Text);
    hud.setLabel("Saving Error in Photos Library");
    hud.setDetails("Videos could not be saved to the Photos library but should be accessible from the 'Recovered "
                   "Videos' area.\n\nMore detail: \nThe media library folder cannot be written.");
    hud.setButton("Ok", [&] { pressed = true; });
    grab();
    QPushButton* button = hud.widget()->button();
    ASSERT_FALSE(button->isHidden());
    EXPECT_EQ(button->text(), "Ok");
    // The button with its long details text must still be laid out inside the bezel.
    EXPECT_TRUE(hud.widget()->bezelRect().contains(button->geometry()));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(pressed);
}

TEST_F(ProgressHudTest, HidesAfterItsDelayUnlessShownAgain) {
    hud.show(&view, ProgressHud::Mode::CustomView, "Video saved to Photos library");
    hud.hideAfter(2.0);
    // At one second the two-second hide is still pending when the HUD is shown again.
    scheduler.advance(1.0);
    hud.show(&view, ProgressHud::Mode::Indeterminate, "Saving...");  // a new save
    scheduler.advance(5.0);
    // Five more seconds pass, well beyond the first delay, so the new show dropped that hide.
    EXPECT_TRUE(hud.state().visible);
    hud.hideAfter(2.0);
    scheduler.advance(2.0);
    EXPECT_FALSE(hud.state().visible);
    // The widget goes away through a deferred delete, so those events must be delivered before
    // widget() reads null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(hud.widget(), nullptr);
    EXPECT_TRUE(view.findChildren<ProgressHudWidget*>().isEmpty());
}

TEST_F(ProgressHudTest, AlbumTransfersReachOnlyTheViewItIsShownOver) {
    QWidget other;
    bool okTapped = false;
    hud.showMessage(&view, "Error! Video could not be moved.", "details", "Ok", [&] { okTapped = true; });
    // showMessage only turns an HUD that is already up into a message; with nothing shown it does
    // nothing.
    EXPECT_FALSE(hud.state().visible);  // nothing shown yet: nothing to turn into a message
    hud.show(&view, ProgressHud::Mode::Indeterminate, "Saving...");
    // Shown over a different view, so the HUD keeps its label; the null callback is never needed.
    hud.showMessage(&other, "Error! Video could not be moved.", "details", "Ok", nullptr);
    EXPECT_EQ(hud.state().label, "Saving...");
    hud.showMessage(&view, "Error! Video could not be moved.", "details", "Ok", [&] { okTapped = true; });
    EXPECT_EQ(hud.state().mode, ProgressHud::Mode::Text);
    EXPECT_EQ(hud.state().label, "Error! Video could not be moved.");
    // Runs the button's callback as a tap would.
    hud.pressButton();
    EXPECT_TRUE(okTapped);
    hud.showResult(&view, "Checkmark", "Moved 1 video to Photos library", "details", 2.0);
    EXPECT_EQ(hud.state().mode, ProgressHud::Mode::CustomView);
    // The result's two-second delay hides the HUD once the scheduler reaches it.
    scheduler.advance(2.0);
    EXPECT_FALSE(hud.state().visible);
}

}  // namespace
