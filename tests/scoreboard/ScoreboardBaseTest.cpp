/*
 * Tests for a scoreboard that splices itself into a camera filter chain, draws its overlay,
 * renders only when needed and grabs camera snapshots. Each test builds a fresh BoardWorld and
 * CaptureChain. Attached puts a Flipboard on a standard two-target pass-through and settles it.
 * settle processes events, advances the manual scheduler one second and waits for pending
 * conversion, so renderCount shows how many redraws ran. The snapshot tests push camera frames
 * from a second thread while the main thread waits for a snapshot.
 */
#include "scoreboard/Flipboard.h"
#include "scoreboard/ImageView.h"
#include "scoreboard/Label.h"
#include "scoreboard/ScoreboardBlendFilter.h"

#include "ScoreboardTestSupport.h"

#include "app/SBColors.h"

#include <QElapsedTimer>
#include <cmath>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <gtest/gtest.h>
#include <thread>

namespace {

// Fixture for a board already spliced into a two-target chain. Members are destroyed in reverse
// order, so the board goes before the chain and world it refers to.
struct Attached {
    BoardWorld world;
    CaptureChain chain;
    std::unique_ptr<Flipboard> board;

    Attached() {
        board = ScoreboardBase::createWithFilter<Flipboard>(chain.passThrough, world.services());
        // Settling here serves the first render, so every Attached test starts with renderCount 1.
        world.settle(*board);
    }
};

// With 0, 1 or 3 targets, the board must leave the filter's targets as they were, stay detached
// and never render.
TEST(ScoreboardBaseTest, OnlyAFilterWithTwoTargetsTakesTheBoard) {
    for (int count : {0, 1, 3}) {
        SCOPED_TRACE(count);
        BoardWorld world;
        CaptureChain chain(count);
        const auto before = chain.passThrough->targets();
        auto board = ScoreboardBase::createWithFilter<Flipboard>(chain.passThrough, world.services());
        world.settle(*board);
        const auto after = chain.passThrough->targets();
        ASSERT_EQ(after.size(), before.size());
        // Targets are compared by identity and position, so a reordering also fails.
        for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i].target, before[i].target);
        EXPECT_FALSE(board->isAttached());
        EXPECT_EQ(board->renderCount(), 0);
        // Frames still go straight through.
        chain.passThrough->newFrame(greyFrame(QSize(64, 64)), 0);
        // With zero targets there is no receiver, so the crop output is checked only when it was
        // added.
        if (count >= 1) {
            EXPECT_EQ(chain.cropOutput->frames().size(), 1u);
        }
    }
}

TEST(ScoreboardBaseTest, TheBlendGoesBetweenTheFilterAndItsTwoTargets) {
    Attached a;
    const auto blend = a.board->outputBlendFilter();
    ASSERT_TRUE(blend);
    // A fresh blend shows the overlay at full mix.
    EXPECT_EQ(blend->mix(), 1.0);
    const auto inputs = a.chain.passThrough->targets();
    ASSERT_EQ(inputs.size(), 1u);
    EXPECT_EQ(inputs[0].target, blend);
    // The camera side of the blend is fed from the pass-through at kCameraInput, and the board's
    // overlay source feeds kOverlayInput.
    EXPECT_EQ(inputs[0].index, AlphaBlendFilter::kCameraInput);
    const auto outputs = blend->targets();
    ASSERT_EQ(outputs.size(), 2u);
    EXPECT_EQ(outputs[0].target, a.chain.cropOutput);
    EXPECT_EQ(outputs[1].target, a.chain.preview);
    const auto overlays = a.board->dynamicElement()->source()->targets();
    ASSERT_EQ(overlays.size(), 1u);
    EXPECT_EQ(overlays[0].target, blend);
    EXPECT_EQ(overlays[0].index, AlphaBlendFilter::kOverlayInput);
    EXPECT_EQ(a.board->renderCount(), 1);

    // A camera frame reaches both targets with the board laid over it.
    a.chain.passThrough->newFrame(greyFrame(QSize(1080, 1920)), 0);
    ASSERT_EQ(a.chain.cropOutput->frames().size(), 1u);
    ASSERT_EQ(a.chain.preview->frames().size(), 1u);
    const QImage picture = a.chain.cropOutput->frames()[0]->toImage();
    // A point 18 px below the away label's centre should fall in the black name bar. Away from the
    // board, the grey camera frame should still read above 100.
    const QPoint insideNameBar = a.board->awayLabel().frame().center().toPoint() + QPoint(0, 18);
    EXPECT_LT(qGray(picture.pixel(insideNameBar)), 60);     // the black bar
    EXPECT_GT(qGray(picture.pixel(20, 20)), 100);            // camera picture elsewhere

    // Taking the board away leaves the filter without targets for the capture to rebuild.
    a.board.reset();
    // After the board is destroyed, the pass-through is left with no targets at all; crop output
    // and preview are not reconnected.
    EXPECT_TRUE(a.chain.passThrough->targets().empty());
}

TEST(ScoreboardBaseTest, HidingTwiceRendersOnceAndBrandingStays) {
    Attached a;
    // Branding one needs a frame so that showing it has somewhere to draw.
    a.world.storage.brandingOne().setFrame("{{0, 0}, {200, 100}}");
    a.board->setBrandingOneHidden(false);
    a.world.settle(*a.board);
    const int64_t before = a.board->renderCount();

    a.board->setScoreboardHidden(true);
    a.world.settle(*a.board);
    a.board->setScoreboardHidden(true);
    a.world.settle(*a.board);
    // Only the first hide changes anything, so two hides add exactly one render.
    EXPECT_EQ(a.board->renderCount(), before + 1);
    EXPECT_TRUE(a.board->scoreboardView()->isHidden());
    // Hiding the scoreboard view leaves the branding view visible.
    EXPECT_FALSE(a.board->brandOneImageView().isHidden());

    // Values set while hidden don't render; showing renders them.
    a.board->setHomeScore(5, 6);
    a.world.settle(*a.board);
    EXPECT_EQ(a.board->renderCount(), before + 1);
    a.board->setScoreboardHidden(false);
    a.world.settle(*a.board);
    EXPECT_EQ(a.board->renderCount(), before + 2);
}

// The board is built without a filter and hidden before attaching. Storage already marks branding
// one as shown, so attaching must still render once for the branding.
TEST(ScoreboardBaseTest, ABoardHiddenBeforeAttachingStillRendersItsBranding) {
    BoardWorld world;
    world.storage.brandingOne().setIsShown(true);
    CaptureChain chain;
    Flipboard board(world.services());
    board.setScoreboardHidden(true);
    board.attachScoreboardToFilter(chain.passThrough);
    world.settle(board);
    EXPECT_EQ(board.renderCount(), 1);
    EXPECT_TRUE(board.scoreboardView()->isHidden());
    EXPECT_FALSE(board.brandOneImageView().isHidden());
}

TEST(ScoreboardBaseTest, ManyChangesInOneTurnRenderOnceAndNoChangeRendersNothing) {
    Attached a;
    const int64_t before = a.board->renderCount();
    a.board->setHomeLabelText("Eagles");
    a.board->setAwayLabelText("Hawks");
    a.board->setHomeScore(3, 4);
    a.board->setPeriodLabelText("2");
    // Four setters and an explicit update in the same turn are coalesced into a single render.
    a.board->updateScoreboard();
    a.world.settle(*a.board);
    EXPECT_EQ(a.board->renderCount(), before + 1);

    a.board->setHomeScore(3, 4);  // same values: nothing visible changed
    a.world.settle(*a.board);
    EXPECT_EQ(a.board->renderCount(), before + 1);
}

// Renders are throttled to the overlay's frame interval. At 30 fps that is about 0.0333 s: a
// change half an interval after a render waits, and it renders once the full interval has passed.
TEST(ScoreboardBaseTest, RendersAreAtLeastAFrameApart) {
    Attached a;
    const double interval = a.board->dynamicElement()->frameInterval();
    EXPECT_DOUBLE_EQ(interval, 1.0 / 30.0);
    a.board->setHomeScore(1, 0);
    // advance(0) serves the first change at once and sets the start of the interval.
    a.world.scheduler.advance(0);
    const int64_t first = a.board->renderCount();
    a.board->setHomeScore(2, 0);
    a.world.scheduler.advance(interval / 2);
    EXPECT_EQ(a.board->renderCount(), first);
    a.world.scheduler.advance(interval / 2);
    EXPECT_EQ(a.board->renderCount(), first + 1);
}

TEST(ScoreboardBaseTest, SnapshotGivesUpWhenNoFrameComes) {
    Attached a;
    QElapsedTimer timer;
    timer.start();
    // With no camera frames arriving, a 0.05 s wait must give a null image. The 5000 ms bound
    // tells a timeout apart from a hang.
    EXPECT_TRUE(a.board->grabCameraSnapshotImage(0.05).isNull());
    EXPECT_LT(timer.elapsed(), 5000);  // bounded, not a hang

    BoardWorld world;
    CaptureChain single(1);
    // A single-target chain leaves this board detached.
    auto detached = ScoreboardBase::createWithFilter<Flipboard>(single.passThrough, world.services());
    EXPECT_TRUE(detached->grabCameraSnapshotImage(10).isNull());  // nothing to wait for
}

TEST(ScoreboardBaseTest, SnapshotShowsTheLatestValuesOverTheCamera) {
    Attached a;
    std::atomic<bool> done{false};
    // Grey 1080×1920 frames every 5 ms give the snapshot something to wait for. done stops the
    // loop before join.
    std::thread camera([&] {
        while (!done) {
            a.chain.passThrough->newFrame(greyFrame(QSize(1080, 1920)), 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    const QImage former = a.board->grabCameraSnapshotImage(60.0);  // a bound on a stuck test only
    a.board->setHomeScore(42, 0);  // not yet rendered: the snapshot renders it first
    const QImage still = a.board->grabCameraSnapshotImage(60.0);
    done = true;
    camera.join();
    ASSERT_EQ(former.size(), QSize(1080, 1920));
    ASSERT_EQ(still.size(), QSize(1080, 1920));
    const QRectF score = a.board->homeScoreLabel().frame();
    // The white digits of "42" are somewhere in the score label's area, and they are not
    // the former score's.
    int white = 0, changed = 0;
    // Every second pixel of the home score label's frame is sampled. Near-white pixels (grey above
    // 230) show digits are drawn, and pixels differing from the former snapshot show the score
    // changed.
    for (int y = int(score.top()); y < int(score.bottom()); y += 2)
        for (int x = int(score.left()); x < int(score.right()); x += 2) {
            white += qGray(still.pixel(x, y)) > 230;
            changed += still.pixel(x, y) != former.pixel(x, y);
        }
    EXPECT_GT(white, 100);
    EXPECT_GT(changed, 50);
}

// Holds the first frame leaving the blend, already laid over with the overlay of its time,
// until it is let go; later frames pass.
class FirstFrameGate : public FrameTarget {
public:
    // The first frame is stored and waiters are woken, then this caller blocks until letGo. Any
    // later call sees m_held set and returns at once without keeping the frame.
    void newFrame(const VideoFramePtr& frame, int) override {
        std::unique_lock lock(m_mutex);
        if (m_held) return;
        m_held = frame;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_letGo; });
    }
    // Blocks the test thread until newFrame has stored the first frame, then returns it.
    VideoFramePtr waitForHeldFrame() {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_held != nullptr; });
        return m_held;
    }
    // The flag is set under the mutex so the predicate wait in newFrame cannot miss it.
    void letGo() {
        std::lock_guard lock(m_mutex);
        m_letGo = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    // One condition variable serves both waits: one for a held frame and one for the release.
    std::condition_variable m_changed;
    VideoFramePtr m_held;
    bool m_letGo = false;
};

// A frame blended while the board was hidden may still be in flight when the board is shown. The
// snapshot must wait for a frame that carries the board.
TEST(ScoreboardBaseTest, SnapshotSkipsAFrameBlendedBeforeTheBoardWasShown) {
    Attached a;
    a.board->setScoreboardHidden(true);
    a.world.settle(*a.board);
    const auto blend = a.board->outputBlendFilter();
    auto gate = std::make_shared<FirstFrameGate>();
    // The gate becomes an extra blend target at index 0, alongside crop output and preview.
    blend->addTarget(gate, 0);
    // The frame in flight finishes only once the snapshot waits for a frame.
    blend->setStillAskedHook([gate] { gate->letGo(); });
    std::atomic<bool> done{false};
    std::thread camera([&] {
        while (!done) {
            a.chain.passThrough->newFrame(greyFrame(QSize(1080, 1920)), 0);
            // Yielding instead of sleeping keeps frames queued right behind the held one.
            std::this_thread::yield();
        }
    });
    // Returns only after the gate has caught a frame, which was blended while the board was
    // hidden.
    const VideoFramePtr inFlight = gate->waitForHeldFrame();  // blended without the board

    a.board->setScoreboardHidden(false);
    const QImage still = a.board->grabCameraSnapshotImage(60.0);  // a bound on a stuck test only
    done = true;
    camera.join();

    ASSERT_EQ(still.size(), QSize(1080, 1920));
    const QImage before = inFlight->toImage();
    // The board's canvas area is clipped to the image so that sampling stays in bounds.
    const QRect board = a.board->canvasScoreboardArea().toAlignedRect().intersected(still.rect());
    ASSERT_FALSE(board.isEmpty());
    // The reference grey is the camera colour as read from pixel (2, 2) of the in-flight frame.
    const QRgb grey = before.pixel(2, 2);
    int beforeOff = 0, stillOff = 0, samples = 0;
    // On every third pixel of the board area, the in-flight frame must match the grey everywhere.
    // The snapshot must differ from it on more than a quarter of the samples.
    for (int y = board.top(); y <= board.bottom(); y += 3)
        for (int x = board.left(); x <= board.right(); x += 3) {
            ++samples;
            beforeOff += before.pixel(x, y) != grey;
            stillOff += still.pixel(x, y) != grey;
        }
    EXPECT_EQ(beforeOff, 0) << "the frame in flight had no board";
    EXPECT_GT(stillOff, samples / 4) << "of " << samples << " samples of the board's area";
}

// A show request that matches the record's isShown must not render. It must also leave
// updatedNeeded set.
TEST(ScoreboardBaseTest, BrandingRequestThatAgreesWithTheRecordDoesNothing) {
    Attached a;
    a.world.storage.brandingOne().setIsShown(true);
    a.world.storage.brandingOne().setUpdatedNeeded(true);
    const int64_t before = a.board->renderCount();
    a.board->setBrandingOneHidden(false);
    a.world.settle(*a.board);
    EXPECT_EQ(a.board->renderCount(), before);
    EXPECT_TRUE(a.world.storage.brandingOne().updatedNeeded());

    a.board->setBrandingTwoHidden(true);  // isShown is NO already
    a.world.settle(*a.board);
    EXPECT_EQ(a.board->renderCount(), before);
}

// A 40×20 green PNG is saved under BrandingImage. No settle follows, so loading, placement and
// fading must all happen during setBrandingOneHidden itself.
TEST(ScoreboardBaseTest, BrandingImageIsLoadedPlacedAndFaded) {
    Attached a;
    const ImageStore store = a.world.services().images;
    QImage logo(40, 20, QImage::Format_ARGB32);
    logo.fill(QColor(0, 200, 0));
    ASSERT_TRUE(store.savePNGImageWithName(logo, "BrandingImage"));
    BrandSettings& record = a.world.storage.brandingOne();
    record.setOpacity(0.5);
    record.setImageIsFullScreen(false);
    a.board->setBrandingOneHidden(false);
    EXPECT_TRUE(record.isShown());
    // Showing the branding clears the record's updatedNeeded flag.
    EXPECT_FALSE(record.updatedNeeded());
    const ImageView& view = a.board->brandOneImageView();
    EXPECT_FALSE(view.image().isNull());
    EXPECT_EQ(view.contentMode(), ContentMode::ScaleAspectFit);
    // The view's frame must equal the record's frame for a 1080×1920 canvas, and its alpha must
    // equal the stored opacity.
    EXPECT_EQ(view.frame(), record.frameForBrandingImage(QSize(1080, 1920)));
    EXPECT_DOUBLE_EQ(view.alpha(), 0.5);
    a.board->setBrandingOneHidden(true);
    EXPECT_TRUE(view.isHidden());
    EXPECT_FALSE(record.isShown());
}

// The default style has no logo names, so updating the logo views leaves both images null.
TEST(ScoreboardBaseTest, AStyleWithoutLogosLeavesItsLogoViewsEmpty) {
    Attached a;
    EXPECT_TRUE(a.board->awayLogoName().isEmpty());
    EXPECT_TRUE(a.board->homeLogoName().isEmpty());
    a.board->updateLogoViews();
    EXPECT_TRUE(a.board->awayTeamLogoImageView().image().isNull());
    EXPECT_TRUE(a.board->homeTeamLogoImageView().image().isNull());
}

TEST(ScoreboardBaseTest, NewColoursRedrawTheBackground) {
    Attached a;
    const QImage before = a.board->scoreboardImageView()->image();
    a.world.storage.setColorAwayTeam("Green");
    // After the away colour in storage changes, updateScoreboardImage must read it, draw a new
    // background image and queue a display.
    a.board->updateScoreboardImage();
    EXPECT_EQ(a.board->colorAway(), SBColors::sbColorFromString("Green"));
    EXPECT_NE(a.board->scoreboardImageView()->image(), before);
    EXPECT_TRUE(a.board->dynamicElement()->hasPendingDisplay());
}

TEST(ScoreboardBaseTest, RendersAtTheSizeOfTheFramesItIsLaidOver) {
    Attached a;
    // Before any camera frame arrives, the overlay renders at 1080×1920.
    EXPECT_EQ(a.board->dynamicElement()->lastRendering().size(), QSize(1080, 1920));
    const double backgroundScale = a.board->backgroundImageScale();
    // A 4K camera arrives: the board follows with a render at 4K and a sharper background.
    a.chain.passThrough->newFrame(greyFrame(QSize(2160, 3840)), 0);
    a.world.settle(*a.board);
    EXPECT_EQ(a.board->dynamicElement()->frameSize(), QSize(2160, 3840));
    EXPECT_EQ(a.board->dynamicElement()->lastRendering().size(), QSize(2160, 3840));
    // A 4K frame doubles the frame size and the background scale. At scale 1 the width becomes
    // ceil(740 − 1e-9) = 740; the epsilon stops an exact product from rounding up.
    EXPECT_DOUBLE_EQ(a.board->backgroundImageScale(), 2 * backgroundScale);
    EXPECT_EQ(a.board->scoreboardImageView()->image().width(), static_cast<int>(std::ceil(370 * 2 * backgroundScale - 1e-9)));
}

}  // namespace
