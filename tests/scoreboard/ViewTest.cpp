/*
 * Exercises the View tree: frame, centre, bounds and transform geometry; moving subviews between
 * parents; and the needs-render flag, which views raise only for changes a viewer could see. The
 * Tree fixture builds a small board with the flag lowered. Each case makes one change, then both
 * the root and a leaf are asked for the flag. The last test drives a countdown TQTimerLabel
 * through ManualScheduler to show that a ClockLabelView raises the flag only when its shown text
 * changes.
 */
#include "scoreboard/ClockLabelView.h"
#include "scoreboard/ImageView.h"
#include "scoreboard/Label.h"
#include "scoreboard/TQTimerLabel.h"
#include "scoreboard/View.h"

#include "platform/Clock.h"
#include "platform/Scheduler.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

TEST(ViewTest, FrameFollowsCentreSizeAndTransform) {
    View view(QRectF(10, 20, 100, 40));
    EXPECT_EQ(view.frame(), QRectF(10, 20, 100, 40));
    // The centre is the frame's middle: (10 + 100/2, 20 + 40/2) = (60, 40).
    EXPECT_EQ(view.center(), QPointF(60, 40));
    EXPECT_EQ(view.bounds(), QRectF(0, 0, 100, 40));

    // A scale grows the frame about the centre; the bounds stay the view's own size.
    view.setTransform(QTransform::fromScale(2, 2));
    // The size doubles to 200 by 80 about the centre (60, 40), so x = 60 - 100 = -40 and y = 40 -
    // 40 = 0.
    EXPECT_EQ(view.frame(), QRectF(-40, 0, 200, 80));
    EXPECT_EQ(view.bounds(), QRectF(0, 0, 100, 40));

    // Moving the frame of a scaled view moves its centre and keeps the scale.
    view.setFrame(view.frame().translated(5, 7));
    // Translating by (5, 7) moves the centre from (60, 40) to (65, 47).
    EXPECT_EQ(view.center(), QPointF(65, 47));
    EXPECT_EQ(view.bounds().size(), QSizeF(100, 40));
    EXPECT_EQ(view.transform(), QTransform::fromScale(2, 2));

    // Setting a new frame size on a view scaled by 2 divides that size by the scale, so the bounds
    // become 25 by 25 and the transform is kept.
    view.setFrame(QRectF(0, 0, 50, 50));
    EXPECT_EQ(view.bounds().size(), QSizeF(25, 25));
    EXPECT_EQ(view.frame(), QRectF(0, 0, 50, 50));
}

TEST(ViewTest, SubviewsMoveBetweenParentsAndNeverContainTheirAncestors) {
    auto a = std::make_shared<View>();
    auto b = std::make_shared<View>();
    auto child = std::make_shared<View>();
    a->addSubview(child);
    // A view has at most one parent: adding child to b also takes it out of a.
    b->addSubview(child);
    EXPECT_TRUE(a->subviews().empty());
    ASSERT_EQ(b->subviews().size(), 1u);
    EXPECT_EQ(child->superview(), b.get());

    child->addSubview(b);  // b is child's parent: refused
    EXPECT_EQ(b->superview(), nullptr);
    EXPECT_TRUE(child->subviews().empty());
    // Adding a view to itself is also refused and changes nothing.
    child->addSubview(child);
    EXPECT_TRUE(child->subviews().empty());

    auto front = std::make_shared<View>();
    auto back = std::make_shared<View>();
    b->addSubview(front);
    // Index 0 puts back first in the list, ahead of front even though front was added earlier.
    b->insertSubview(back, 0);
    EXPECT_EQ(b->subviews().front(), back);
    EXPECT_EQ(b->subviews().back(), front);

    child->removeFromSuperview();
    EXPECT_EQ(child->superview(), nullptr);
    // Only front and back remain under b.
    EXPECT_EQ(b->subviews().size(), 2u);

    // Destroying a parent leaves its children without one.
    auto orphan = std::make_shared<View>();
    {
        auto parent = std::make_shared<View>();
        // superview is a raw pointer; this checks it is cleared when the parent goes, rather than
        // left dangling.
        parent->addSubview(orphan);
    }
    EXPECT_EQ(orphan->superview(), nullptr);
}

// A small board tree with the render flag lowered, as after a render.
struct Tree {
    // Root and board both span the full 1080 by 1920 frame.
    std::shared_ptr<View> root = std::make_shared<View>(QRectF(0, 0, 1080, 1920));
    std::shared_ptr<View> board = std::make_shared<View>(QRectF(0, 0, 1080, 1920));
    std::shared_ptr<Label> score = std::make_shared<Label>(QRectF(10, 10, 100, 50));
    std::shared_ptr<Label> hiddenLabel = std::make_shared<Label>(QRectF(10, 70, 100, 50));
    std::shared_ptr<ImageView> logo = std::make_shared<ImageView>(QRectF(120, 10, 50, 50));
    Tree() {
        root->addSubview(board);
        board->addSubview(score);
        board->addSubview(hiddenLabel);
        board->addSubview(logo);
        hiddenLabel->setHidden(true);
        score->setText("07");
        // Lowered last, so the setup's own changes (hiding, the "07" text) don't count and every
        // case starts with the flag down.
        root->clearNeedsRender();
    }
};

TEST(ViewTest, RenderFlagRisesOnlyForChangesThatCanBeSeen) {
    struct Case {
        const char* what;
        std::function<void(Tree&)> change;
        bool needsRender;
    };
    const QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
    // Each case gets a fresh Tree. In the last case, an alpha of 7 is clamped to the top of the
    // range, which equals the board's current alpha, so nothing visible changes.
    const std::vector<Case> cases = {
        {"nothing", [](Tree&) {}, false},
        {"new score text", [](Tree& t) { t.score->setText("08"); }, true},
        {"same score text", [](Tree& t) { t.score->setText("07"); }, false},
        {"score colour", [](Tree& t) { t.score->setTextColor(Qt::red); }, true},
        {"score shadow", [](Tree& t) { t.score->setShadowColor(Qt::black); }, true},
        {"score moved", [](Tree& t) { t.score->setCenter(QPointF(70, 40)); }, true},
        {"score scaled", [](Tree& t) { t.score->setTransform(QTransform::fromScale(2, 2)); }, true},
        {"text of a hidden label", [](Tree& t) { t.hiddenLabel->setText("3rd"); }, false},
        {"hidden label shown", [](Tree& t) { t.hiddenLabel->setHidden(false); }, true},
        {"hidden label hidden again", [](Tree& t) { t.hiddenLabel->setHidden(true); }, false},
        {"board hidden", [](Tree& t) { t.board->setHidden(true); }, true},
        {"score changed inside a hidden board",
         [](Tree& t) {
             t.board->setHidden(true);
             // The flag is lowered after hiding the board, so only the later score change is
             // measured.
             t.root->clearNeedsRender();
             t.score->setText("99");
         },
         false},
        {"logo image", [&](Tree& t) { t.logo->setImage(image); }, true},
        {"same logo image",
         [&](Tree& t) {
             t.logo->setImage(image);
             // An equal image set a second time must not raise the flag again.
             t.root->clearNeedsRender();
             t.logo->setImage(image);
         },
         false},
        {"visible view added", [](Tree& t) { t.board->addSubview(std::make_shared<View>()); }, true},
        {"hidden view added",
         [](Tree& t) {
             auto v = std::make_shared<View>();
             // The view is hidden before it is added, so the addition itself can't be seen.
             v->setHidden(true);
             t.board->addSubview(v);
         },
         false},
        {"visible view removed", [](Tree& t) { t.logo->removeFromSuperview(); }, true},
        {"hidden view removed", [](Tree& t) { t.hiddenLabel->removeFromSuperview(); }, false},
        {"board alpha", [](Tree& t) { t.board->setAlpha(0.5); }, true},
        {"alpha out of range clamps to the same value", [](Tree& t) { t.board->setAlpha(7); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh tree per case keeps one case's changes from leaking into the next.
        Tree tree;
        c.change(tree);
        EXPECT_EQ(tree.root->needsRender(), c.needsRender);
        // Any view answers for its tree.
        EXPECT_EQ(tree.score->needsRender(), c.needsRender);
    }
}

TEST(ViewTest, ShowingAViewAfterHiddenChangesStillRenders) {
    Tree tree;
    // Hide the board and lower the flag, so the text change below happens while nothing shows it.
    tree.board->setHidden(true);
    tree.root->clearNeedsRender();
    tree.score->setText("42");
    EXPECT_FALSE(tree.root->needsRender());
    // Showing the board again must raise the flag, so the change made while hidden is not lost.
    tree.board->setHidden(false);
    EXPECT_TRUE(tree.root->needsRender());
}

TEST(ViewTest, ClockViewRaisesTheFlagOnlyWhenTheShownTextChanges) {
    // Time moves only when the scheduler is advanced.
    ManualClock clock(50.0);
    ManualScheduler scheduler(clock);
    TQTimerLabel gameClock(scheduler, TQTimerType::Countdown);
    gameClock.setTimeFormat("m:ss");
    // 90 seconds shows as "1:30" in m:ss.
    gameClock.resetToTime(90);
    auto root = std::make_shared<View>(QRectF(0, 0, 400, 100));
    auto view = std::make_shared<ClockLabelView>(gameClock);
    root->addSubview(view);
    EXPECT_EQ(view->text(), "1:30");

    gameClock.start();
    scheduler.advance(0.1);
    // After 0.1 s, 89.9 seconds remain and show as "1:29", so the shown seconds are cut down, not
    // rounded.
    EXPECT_EQ(view->text(), "1:29");
    root->clearNeedsRender();
    // 89.15 seconds left still shows "1:29".
    scheduler.advance(0.75);  // more ticks, same second on the clock face
    EXPECT_FALSE(root->needsRender());
    scheduler.advance(0.3);
    // 88.85 seconds left shows "1:28", and only this text change raises the flag.
    EXPECT_TRUE(root->needsRender());
    EXPECT_EQ(view->text(), "1:28");
}

}  // namespace
