// The camera screen under the partner basketball controls during and after a
// game: its stream label names the account the game streams to, its own live
// status stays under the controls, and no review message opens over the
// wizard at the end of a game.
#include "support/QStringPrinter.h"
#include "BasketballGameWorld.h"

#include <QLabel>
#include <QPushButton>

namespace {
class BasketballCameraScreen : public BasketballGameWorld {};
}  // namespace

TEST_F(BasketballCameraScreen, TheStreamLabelNamesTheGamesAccount) {
    signInAndStartTheGame();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(screen->liveStreamLabelText(), BasketballViewController::kArvenzaAccountName);
    // Back to the camera's own controls mid-game: the status shows the game's account.
    screen->showBasketballControls(false);
    QApplication::processEvents();
    EXPECT_EQ(screen->liveStreamLabelText(), BasketballViewController::kArvenzaAccountName);
    screen->showBasketballControls(true);
}

// Closing the settings (or adding an account from a link) sets the camera's
// live controls up again: under the partner's controls they stay hidden, so
// the wizard's corner button never lies over the camera's stream status.
TEST_F(BasketballCameraScreen, TheCamerasLiveStatusStaysUnderTheControlsWhenItsControlsAreSetUpAgain) {
    screen->showBasketballControls(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return presenter->overlay()->isVisible(); }, kWaitMs));
    screen->setupLiveStreamUI();
    QApplication::processEvents();
    EXPECT_TRUE(screen->liveStatusViewHidden());
    EXPECT_TRUE(screen->liveStreamIconButton().hidden);
    QWidget* corner = presenter->overlay()->findChild<QPushButton*>("zembraSetupButton");
    ASSERT_NE(corner, nullptr);
    const QRect cornerArea(corner->mapTo(view, QPoint(0, 0)), corner->size());
    for (QLabel* label : view->findChildren<QLabel*>()) {
        if (!label->isVisible() || label->text() != screen->liveStreamLabelText()) continue;
        EXPECT_FALSE(cornerArea.intersects(QRect(label->mapTo(view, QPoint(0, 0)), label->size())))
            << "the corner button covers the stream label";
    }
    // Back to the camera's own controls, its live status shows again.
    screen->showBasketballControls(false);
    screen->setupLiveStreamUI();
    EXPECT_FALSE(screen->liveStatusViewHidden());
}

TEST_F(BasketballCameraScreen, TheEndOfAGameAsksForNoReviewOverTheWizard) {
    signInAndStartTheGame();
    ASSERT_FALSE(HasFatalFailure());
    endTheGame();
    ASSERT_TRUE(answer(ArvenzaWizardViewController::kBoxscoreQuestion, "No"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return presenter->overlay()->isVisible(); }, kWaitMs)) << "the wizard is back";
    QTest::qWait(100);
    EXPECT_EQ(reviewChecks, 0);
}
