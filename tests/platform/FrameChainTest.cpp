/*
 * Tests the frame chain. Filters hand each frame to their targets at input indexes.
 * AlphaBlendFilter merges camera frames with overlays from an OverlaySource. FrameInput moves
 * frames onto a SerialQueue and drops those that arrive while one is still being processed.
 * nextFrame futures give stills. RecordingTarget records each frame and overlay delivered with its
 * index. SlowTarget holds the processing thread, and Sampler records what several threads
 * produced.
 */
#include "FrameTestSupport.h"
#include "platform/SerialQueue.h"
#include "platform/frames/AlphaBlendFilter.h"
#include "platform/frames/CropFilter.h"
#include "platform/frames/FrameInput.h"
#include "platform/frames/OverlaySource.h"
#include "platform/frames/PassThroughFilter.h"

#include <QPainter>
#include <gtest/gtest.h>
#include <atomic>
#include <future>
#include <thread>

using namespace frametest;

namespace {

// A transparent premultiplied image with one opaque rectangle, so only that rectangle should show
// in a blended frame.
QImage boardImage(QSize size, QColor colour, QRect area) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter(&image).fillRect(area, colour);
    return image;
}

// Input indexes in arrival order, for comparing deliveries as one vector.
std::vector<int> indexes(const std::vector<RecordingTarget::Arrival>& arrivals) {
    std::vector<int> result;
    for (const auto& a : arrivals) result.push_back(a.index);
    return result;
}

// Blocks in newFrame until released, to hold the processing thread.
class SlowTarget : public RecordingTarget {
public:
    // Signals that the queue has entered, then blocks until the test releases it. Each promise can
    // be set and its future taken only once, so a SlowTarget can serve a single frame.
    void newFrame(const VideoFramePtr& frame, int index) override {
        entered.set_value();
        release.get_future().wait();
        RecordingTarget::newFrame(frame, index);
    }
    std::promise<void> entered;
    std::promise<void> release;
};

}  // namespace

// Targets are listed in the order they were added. A target that is already connected is not added
// again, even at another index.
TEST(FrameChain, OutputFeedsEachTargetAtItsIndexInOrder) {
    auto filter = std::make_shared<PassThroughFilter>();
    auto first = std::make_shared<RecordingTarget>();
    auto second = std::make_shared<RecordingTarget>();
    filter->addTarget(first, 0);
    filter->addTarget(second, 1);
    filter->addTarget(first, 1);  // already connected: ignored
    ASSERT_EQ(filter->targets().size(), 2u);
    EXPECT_EQ(filter->targets()[0].target, first);
    EXPECT_EQ(filter->targets()[1].index, 1);

    std::vector<size_t> deliveredBeforeCompletion;
    // Records how many deliveries had happened when the completion ran. A value of 2 shows it runs
    // after both targets received the frame.
    filter->setFrameProcessingCompletion([&](const VideoFramePtr&) {
        deliveredBeforeCompletion.push_back(first->arrivals().size() + second->arrivals().size());
    });
    const auto frame = solidFrame(64, 32, Qt::gray, 1000);
    filter->newFrame(frame, 0);
    EXPECT_EQ(indexes(first->arrivals()), std::vector<int>{0});
    EXPECT_EQ(indexes(second->arrivals()), std::vector<int>{1});
    EXPECT_EQ(first->arrivals()[0].frame, frame);  // passed on, not copied
    EXPECT_EQ(deliveredBeforeCompletion, std::vector<size_t>{2});

    filter->removeTarget(first);
    filter->newFrame(frame, 0);
    EXPECT_EQ(first->arrivals().size(), 1u);
    EXPECT_EQ(second->arrivals().size(), 2u);
    filter->removeAllTargets();
    filter->newFrame(frame, 0);
    EXPECT_EQ(second->arrivals().size(), 2u);
}

// The blend takes over the pass-through's former targets with their indexes, and the pass-through
// now feeds the blend's camera input.
TEST(FrameChain, BoardBlendIsInsertedBetweenThePassThroughAndItsTwoTargets) {
    // The capture's chain: pass-through → crop output (0) and preview (0).
    const QSize size(320, 180);
    auto passThrough = std::make_shared<PassThroughFilter>();
    auto crop = std::make_shared<CropFilter>();
    auto writer = std::make_shared<RecordingTarget>();
    auto preview = std::make_shared<RecordingTarget>();
    crop->addTarget(writer, 0);
    passThrough->addTarget(crop, 0);
    passThrough->addTarget(preview, 0);

    // The board puts itself in.
    const auto former = passThrough->targets();
    ASSERT_EQ(former.size(), 2u);
    passThrough->removeAllTargets();
    auto blend = std::make_shared<AlphaBlendFilter>(1.0);
    for (const auto& link : former) blend->addTarget(link.target, link.index);
    passThrough->addTarget(blend, AlphaBlendFilter::kCameraInput);
    auto source = OverlaySource::create();
    source->addTarget(blend, AlphaBlendFilter::kOverlayInput);
    source->update(boardImage(size, Qt::white, QRect(10, 10, 100, 30)), size);

    // Requested before any frame, so the first blended output must fulfil it.
    auto still = blend->nextFrame();
    std::vector<VideoFramePtr> finished;
    crop->setFrameProcessingCompletion([&](const VideoFramePtr& f) { finished.push_back(f); });
    const auto camera = solidFrame(size.width(), size.height(), Qt::black, 40000);
    passThrough->newFrame(camera, 0);

    ASSERT_EQ(writer->arrivals().size(), 1u);
    ASSERT_EQ(preview->arrivals().size(), 1u);
    const VideoFramePtr composite = preview->arrivals()[0].frame;
    EXPECT_EQ(writer->arrivals()[0].frame, composite);  // preview and recording show the same picture
    EXPECT_EQ(composite->ptsUs(), 40000);
    // 235 and 16 are the video-range luma values for white and black: the board's rectangle covers
    // (50, 20), and the camera shows at (200, 100).
    EXPECT_EQ(lumaAt(*composite, 50, 20), 235);  // board
    EXPECT_EQ(lumaAt(*composite, 200, 100), 16);  // camera
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0], composite);
    ASSERT_EQ(still.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    EXPECT_EQ(still.get(), composite);

    // The camera input of the blend does not take overlays, the overlay input no frames.
    blend->newFrame(camera, AlphaBlendFilter::kOverlayInput);
    EXPECT_EQ(preview->arrivals().size(), 1u);
    blend->newOverlay(nullptr, AlphaBlendFilter::kCameraInput);
    EXPECT_TRUE(blend->overlay());
}

// A still requested from a filter destroyed before any frame resolves at once with null instead of
// staying pending.
TEST(FrameChain, PendingStillOfADestroyedOutputIsEmpty) {
    std::future<VideoFramePtr> still;
    {
        auto filter = std::make_shared<PassThroughFilter>();
        still = filter->nextFrame();
    }
    ASSERT_EQ(still.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    EXPECT_EQ(still.get(), nullptr);
}

// Frame 1 is accepted and held inside SlowTarget. Frames 2–5 arrive while it is busy, return false
// and are counted as dropped. After release, frame 6 goes to a new target, so accepted is 2
// (frames 1 and 6).
TEST(FrameInput, FrameArrivingWhileThePreviousIsProcessedIsDropped) {
    SerialQueue queue("frame processing");
    auto input = std::make_shared<FrameInput>(queue);
    auto slow = std::make_shared<SlowTarget>();
    input->addTarget(slow, 0);

    EXPECT_TRUE(input->pushFrame(solidFrame(64, 32, Qt::gray, 1)));
    // Waiting until the target is entered makes sure the queue is busy before the next pushes.
    slow->entered.get_future().wait();
    for (int pts = 2; pts <= 5; ++pts) EXPECT_FALSE(input->pushFrame(solidFrame(64, 32, Qt::gray, pts)));
    EXPECT_EQ(input->droppedFrameCount(), 4);
    slow->release.set_value();
    // Lets the held frame finish before the targets are changed.
    queue.sync([] {});

    input->removeAllTargets();
    auto fast = std::make_shared<RecordingTarget>();
    input->addTarget(fast, 0);
    EXPECT_TRUE(input->pushFrame(solidFrame(64, 32, Qt::gray, 6)));
    queue.sync([] {});
    EXPECT_EQ(input->acceptedFrameCount(), 2);
    EXPECT_EQ(input->droppedFrameCount(), 4);
    ASSERT_EQ(slow->arrivals().size(), 1u);
    EXPECT_EQ(slow->arrivals()[0].frame->ptsUs(), 1);
    ASSERT_EQ(fast->arrivals().size(), 1u);
    EXPECT_EQ(fast->arrivals()[0].frame->ptsUs(), 6);
}

// The gate blocks the queue, so the pushed frame is still waiting when the input is destroyed.
// Once the gate opens, the target must receive nothing.
TEST(FrameInput, QueuedFrameOfADestroyedInputGoesNowhere) {
    SerialQueue queue("frame processing");
    auto gate = std::make_shared<std::promise<void>>();
    queue.async([future = gate->get_future().share()] { future.wait(); });
    auto target = std::make_shared<RecordingTarget>();
    {
        auto input = std::make_shared<FrameInput>(queue);
        input->addTarget(target, 0);
        EXPECT_TRUE(input->pushFrame(solidFrame(64, 32, Qt::gray)));
    }
    gate->set_value();
    queue.sync([] {});
    EXPECT_TRUE(target->arrivals().empty());
}

// A second thread keeps swapping between a white and a black overlay while 300 frames are blended.
// Each frame's three patches must share one colour, showing that a frame is never blended with
// parts of two overlays. The white count is only recorded, because it depends on timing.
TEST(FrameChain, EveryFrameUsesOneOverlayWhileOverlaysAreSwapped) {
    const QSize size(192, 108);
    const QRect areas[] = {QRect(0, 0, 40, 20), QRect(150, 0, 40, 20), QRect(60, 80, 70, 20)};
    auto overlayOf = [&](QColor colour) {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        for (const QRect& area : areas) painter.fillRect(area, colour);
        painter.end();
        return FrameOverlay::fromImage(image, size);
    };
    const OverlayPtr white = overlayOf(Qt::white);
    const OverlayPtr black = overlayOf(Qt::black);
    // Three separate rectangles must become three separate patches.
    ASSERT_EQ(white->patches().size(), 3u);

    // Samples each patch area of every output frame on the processing thread.
    class Sampler : public FrameTarget {
    public:
        explicit Sampler(const QRect* areas) : m_areas(areas) {}
        void newFrame(const VideoFramePtr& frame, int) override {
            std::array<int, 3> values{};
            // Reads the luma at the centre of each patch. The lock guards samples, which the test
            // thread reads afterwards.
            for (int i = 0; i < 3; ++i) values[i] = lumaAt(*frame, m_areas[i].center().x(), m_areas[i].center().y());
            std::lock_guard lock(mutex);
            samples.push_back(values);
        }
        std::mutex mutex;
        std::vector<std::array<int, 3>> samples;

    private:
        const QRect* m_areas;
    };

    SerialQueue queue("frame processing");
    auto input = std::make_shared<FrameInput>(queue);
    auto blend = std::make_shared<AlphaBlendFilter>();
    auto sampler = std::make_shared<Sampler>(areas);
    input->addTarget(blend, 0);
    blend->addTarget(sampler, 0);
    blend->setOverlay(white);

    std::atomic<bool> stop{false};
    std::thread swapper([&] {
        for (int i = 0; !stop.load(); ++i) blend->setOverlay(i % 2 ? white : black);
    });
    const auto camera = solidFrame(size.width(), size.height(), Qt::gray);
    while (input->acceptedFrameCount() < 300) input->pushFrame(camera);
    // Waits for the last accepted frame before stopping the swapper and reading the samples.
    queue.sync([] {});
    stop = true;
    swapper.join();

    std::lock_guard lock(sampler->mutex);
    ASSERT_EQ(sampler->samples.size(), 300u);
    int whites = 0;
    for (const auto& s : sampler->samples) {
        EXPECT_TRUE(s[0] == s[1] && s[1] == s[2]) << s[0] << " " << s[1] << " " << s[2];
        EXPECT_TRUE(s[0] == 235 || s[0] == 16) << s[0];
        whites += s[0] == 235;
    }
    RecordProperty("white_frames", whites);
}

// Twenty asynchronous renderings with widths 2 to 40. After waitForPending only the newest may be
// current, and the blend must hold that same overlay.
TEST(OverlaySource, NewestRenderingWinsAndNewTargetsGetTheCurrentOverlay) {
    const QSize size(128, 64);
    auto source = OverlaySource::create();
    auto blend = std::make_shared<AlphaBlendFilter>();
    source->addTarget(blend, AlphaBlendFilter::kOverlayInput);
    for (int i = 1; i <= 20; ++i) source->updateAsync(boardImage(size, Qt::white, QRect(0, 0, 2 * i, 2)), size);
    source->waitForPending();
    ASSERT_TRUE(source->overlay());
    // The last loop pass, i = 20, draws a rectangle 40 wide.
    EXPECT_EQ(source->overlay()->patches().at(0).rect, QRect(0, 0, 40, 2));
    EXPECT_EQ(blend->overlay(), source->overlay());

    // A later synchronous rendering is not overtaken by an earlier queued one.
    source->updateAsync(boardImage(size, Qt::white, QRect(0, 0, 8, 8)), size);
    // Rendered after the queued 8×8 request, so its 4×4 result must stay current once the queue
    // drains.
    source->update(boardImage(size, Qt::white, QRect(0, 0, 4, 4)), size);
    source->waitForPending();
    EXPECT_EQ(source->overlay()->patches().at(0).rect, QRect(0, 0, 4, 4));

    auto late = std::make_shared<RecordingTarget>();
    // A target added later receives the current overlay at once, at its own index 1.
    source->addTarget(late, 1);
    ASSERT_EQ(late->overlays().size(), 1u);
    EXPECT_EQ(late->overlays()[0], source->overlay());
    EXPECT_EQ(late->overlayIndexes(), std::vector<int>{1});

    source->removeTarget(late);
    source->update(boardImage(size, Qt::white, QRect(0, 0, 6, 6)), size);
    EXPECT_EQ(late->overlays().size(), 1u);
    EXPECT_EQ(blend->overlay(), source->overlay());
}

// Each update raises the source's generation. A still requested for generation 2 must not be
// fulfilled by a frame blended with the generation-1 overlay, while an unconditional request is.
TEST(FrameChain, StillOfARenderingIsNotTakenFromAFrameBlendedWithAnOlderOne) {
    const QSize size(128, 64);
    auto source = OverlaySource::create();
    auto blend = std::make_shared<AlphaBlendFilter>();
    source->addTarget(blend, AlphaBlendFilter::kOverlayInput);
    const auto camera = solidFrame(size.width(), size.height(), Qt::black);
    source->update(boardImage(size, Qt::white, QRect(0, 0, 8, 8)), size);
    EXPECT_EQ(source->generation(), 1u);
    EXPECT_EQ(source->overlay()->generation(), 1u);

    // Asked for while the second rendering is still converting.
    auto anyFrame = blend->nextFrame();
    source->updateAsync(boardImage(size, Qt::white, QRect(0, 0, 16, 16)), size);
    const uint64_t latest = source->generation();
    EXPECT_EQ(latest, 2u);
    auto still = blend->nextFrame(latest);
    source->waitForPending();
    // Overwrites whatever the source delivered with an overlay marked generation 1, so the next
    // frame is surely blended with the older rendering.
    blend->setOverlay(FrameOverlay::fromImage(boardImage(size, Qt::white, QRect(0, 0, 8, 8)), size, 1));
    blend->newFrame(camera, AlphaBlendFilter::kCameraInput);  // blended with the first rendering
    ASSERT_EQ(anyFrame.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    EXPECT_EQ(lumaAt(*anyFrame.get(), 4, 4), 235);
    EXPECT_NE(still.wait_for(std::chrono::seconds(0)), std::future_status::ready);

    blend->setOverlay(source->overlay());
    blend->newFrame(camera, AlphaBlendFilter::kCameraInput);
    ASSERT_EQ(still.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    const VideoFramePtr frame = still.get();
    // (12, 12) lies inside the 16×16 patch but outside the 8×8 one.
    EXPECT_EQ(lumaAt(*frame, 12, 12), 235);  // the second rendering's wider patch
}
