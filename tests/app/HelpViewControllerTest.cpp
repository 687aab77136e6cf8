#include "app/HLButton.h"
#include "app/HelpView.h"
#include "app/HelpViewController.h"
#include "app/HelpViewControllerDelegate.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <memory>

namespace {

struct DismissDelegate final : HelpViewControllerDelegate {
    int calls = 0;
    bool lastFlag = false;
    HelpViewController* from = nullptr;
    void helpViewController(HelpViewController& controller, bool helpWasDismissed) override {
        ++calls;
        lastFlag = helpWasDismissed;
        from = &controller;
    }
};

struct Look {
    int page;
    bool nextHidden;
    QString dismissTitle;
};
void expectLook(const HelpViewController& c, const Look& look) {
    EXPECT_EQ(c.currentPage(), look.page);
    EXPECT_EQ(c.pageIndicator(), look.page);
    EXPECT_EQ(c.nextButtonHidden(), look.nextHidden);
    EXPECT_EQ(c.dismissButtonTitle(), look.dismissTitle);
}

TEST(HelpViewControllerTest, SixPagesInOrder) {
    HelpViewController help;
    ASSERT_EQ(help.pageCount(), 6);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(HelpViewController::pages()[i].identifier, QStringLiteral("page%1").arg(i + 1));
    expectLook(help, {0, false, "Skip"});
}

TEST(HelpViewControllerTest, TappingFiveTimesReachesTheLastPageAndASixthDoesNothing) {
    HelpViewController help;
    QSignalSpy requested(&help, &HelpViewController::pageRequested);
    for (int i = 0; i < 5; ++i) help.gotoNextPage();
    expectLook(help, {5, true, "Done"});
    ASSERT_EQ(requested.count(), 5);
    EXPECT_EQ(requested.last().at(0).toInt(), 5);
    EXPECT_TRUE(requested.last().at(1).toBool());
    help.gotoNextPage();
    EXPECT_EQ(requested.count(), 5);
    expectLook(help, {5, true, "Done"});
}

TEST(HelpViewControllerTest, SwipesMoveOnePageWithinTheEnds) {
    HelpViewController help;
    EXPECT_FALSE(help.swipe(false));  // right on page 1
    expectLook(help, {0, false, "Skip"});
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(help.swipe(true));
    expectLook(help, {5, true, "Done"});
    EXPECT_FALSE(help.swipe(true));  // left on page 6
    EXPECT_TRUE(help.swipe(false));
    expectLook(help, {4, false, "Skip"});
    // A swipe that springs back changes nothing.
    help.didFinishAnimating(5, false);
    expectLook(help, {4, false, "Skip"});
    EXPECT_EQ(help.viewControllerBefore(0), std::nullopt);
    EXPECT_EQ(help.viewControllerAfter(5), std::nullopt);
    EXPECT_EQ(help.viewControllerAfter(2), 3);
}

TEST(HelpViewControllerTest, SkipAndDoneDismissAlikeAndTellTheDelegateOnce) {
    for (const int page : {1, 5}) {
        HelpViewController help;
        DismissDelegate delegate;
        help.setDelegate(&delegate);
        QSignalSpy fade(&help, &HelpViewController::dismissRequested);
        for (int i = 0; i < page; ++i) help.gotoNextPage();
        EXPECT_EQ(help.dismissButtonTitle(), page == 5 ? "Done" : "Skip");
        help.dismissButtonAction();
        help.dismissButtonAction();
        EXPECT_EQ(fade.count(), 1);
        EXPECT_EQ(delegate.calls, 0) << "told when the help has gone, not when asked";
        help.dismissalCompleted();
        help.dismissalCompleted();
        EXPECT_EQ(delegate.calls, 1);
        EXPECT_TRUE(delegate.lastFlag);
        EXPECT_EQ(delegate.from, &help);
    }
}

// The widget: drags, keys and clicks, with the slides finishing at once.
class HelpViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        host.resize(1000, 700);
        view = new HelpView(&host);
        view->setAnimationsEnabled(false);
        view->controller().setDelegate(&delegate);
        host.show();
        view->present();
    }
    void key(int k) {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(view, &press);
    }
    void mouse(QEvent::Type type, QPointF pos) {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, pos, view->mapToGlobal(pos), button, held, Qt::NoModifier);
        QApplication::sendEvent(view, &e);
    }
    // A drag across the page by `dx` pixels, in steps. Events come faster
    // than any hand, so every drag is a flick unless it holds still at the end.
    void drag(double dx, bool holdBeforeRelease = false) {
        const QPointF start = view->helpArea().center();
        mouse(QEvent::MouseButtonPress, start);
        for (int i = 1; i <= 10; ++i) mouse(QEvent::MouseMove, start + QPointF(dx * i / 10, 0));
        if (holdBeforeRelease) mouse(QEvent::MouseMove, start + QPointF(dx, 0));
        mouse(QEvent::MouseButtonRelease, start + QPointF(dx, 0));
    }
    int page() { return view->controller().currentPage(); }

    QWidget host;
    QPointer<HelpView> view;
    DismissDelegate delegate;
};

TEST_F(HelpViewTest, DragsTurnPagesOnlyPastAThresholdAndNeverPastTheEnds) {
    const double w = view->helpArea().width();
    drag(w * 0.4);  // rightwards on the first page
    EXPECT_EQ(page(), 0);
    EXPECT_DOUBLE_EQ(view->position(), 0.0);
    drag(-w * 0.4);
    EXPECT_EQ(page(), 1);
    EXPECT_DOUBLE_EQ(view->position(), 1.0);
    drag(-w * 0.1, true);  // too short and held: springs back
    EXPECT_EQ(page(), 1);
    drag(-w * 0.3, true);  // far enough without speed
    EXPECT_EQ(page(), 2);
    drag(w * 0.1);  // short but flicked
    EXPECT_EQ(page(), 1);
    drag(w * 0.5);
    EXPECT_EQ(page(), 0);
    for (int i = 0; i < 8; ++i) drag(-w * 0.6);
    EXPECT_EQ(page(), 5);
    EXPECT_TRUE(view->nextButton()->isHidden());
    EXPECT_EQ(view->dismissButton()->text(), "Done");
    drag(w * 0.6);
    EXPECT_EQ(page(), 4);
    EXPECT_FALSE(view->nextButton()->isHidden());
    EXPECT_EQ(view->dismissButton()->text(), "Skip");
}

TEST_F(HelpViewTest, ArrowKeysSwipeAndClicksGoOn) {
    key(Qt::Key_Left);
    EXPECT_EQ(page(), 0);
    key(Qt::Key_Right);
    key(Qt::Key_Right);
    EXPECT_EQ(page(), 2);
    key(Qt::Key_Left);
    EXPECT_EQ(page(), 1);
    const QPointF centre = view->helpArea().center();
    mouse(QEvent::MouseButtonPress, centre);
    mouse(QEvent::MouseButtonRelease, centre);
    EXPECT_EQ(page(), 2);
    for (int i = 0; i < 6; ++i) key(Qt::Key_Right);
    EXPECT_EQ(page(), 5);
    EXPECT_DOUBLE_EQ(view->position(), 5.0);
}

TEST_F(HelpViewTest, DismissingClosesTheViewAndTellsTheDelegate) {
    key(Qt::Key_Right);
    view->dismissButton()->click();
    EXPECT_EQ(delegate.calls, 1);
    EXPECT_FALSE(view->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(view.isNull());
}

}  // namespace
