#include "platform/frames/FrameRotation.h"

#include <gtest/gtest.h>

namespace {

// A 4 x 2 frame whose four corner pixels (in every plane) are told apart.
VideoFramePtr cornersFrame() {
    auto frame = std::make_shared<VideoFrame>(4, 2);
    frame->fill(0, 0, 0);
    for (int plane = 0; plane < 3; ++plane) {
        const int w = plane == 0 ? 4 : 2;
        const int h = plane == 0 ? 2 : 1;
        uint8_t* p = frame->data(plane);
        const int s = frame->stride(plane);
        // Top-left 10, top-right 20, bottom-left 30, bottom-right 40 (plus the plane).
        p[0] = uint8_t(10 + plane);
        p[w - 1] = uint8_t(20 + plane);
        if (h > 1) {
            p[(h - 1) * s] = uint8_t(30 + plane);
            p[(h - 1) * s + w - 1] = uint8_t(40 + plane);
        }
    }
    frame->setPtsUs(1234);
    return frame;
}

struct Row {
    FrameRotation::Mode mode;
    // The source corner that lands top-left, top-right, bottom-left, bottom-right:
    // 10 top-left, 20 top-right, 30 bottom-left, 40 bottom-right.
    int corners[4];
};

// The pipeline's table: where each corner of the drawn square takes its picture from.
const Row kRows[] = {
    {FrameRotation::Mode::None, {10, 20, 30, 40}},
    {FrameRotation::Mode::RotateLeft, {20, 40, 10, 30}},
    {FrameRotation::Mode::RotateRight, {30, 10, 40, 20}},
    {FrameRotation::Mode::FlipVertical, {30, 40, 10, 20}},
    {FrameRotation::Mode::FlipHorizontal, {20, 10, 40, 30}},
    {FrameRotation::Mode::RotateRightFlipVertical, {10, 30, 20, 40}},
    {FrameRotation::Mode::RotateRightFlipHorizontal, {40, 20, 30, 10}},
    {FrameRotation::Mode::Rotate180, {40, 30, 20, 10}},
};

}  // namespace

TEST(FrameRotation, EveryModeMovesTheCornersAsTheTableSays) {
    const VideoFramePtr source = cornersFrame();
    FrameRotation rotation;
    for (const Row& row : kRows) {
        SCOPED_TRACE(int(row.mode));
        const VideoFramePtr out = rotation.apply(source, row.mode);
        const bool swap = FrameRotation::swapsSides(row.mode);
        ASSERT_EQ(out->width(), swap ? 2 : 4);
        ASSERT_EQ(out->height(), swap ? 4 : 2);
        EXPECT_EQ(out->ptsUs(), 1234);
        const uint8_t* y = out->data(0);
        const int s = out->stride(0), w = out->width(), h = out->height();
        EXPECT_EQ(y[0], row.corners[0]);
        EXPECT_EQ(y[w - 1], row.corners[1]);
        EXPECT_EQ(y[(h - 1) * s], row.corners[2]);
        EXPECT_EQ(y[(h - 1) * s + w - 1], row.corners[3]);
        if (row.mode == FrameRotation::Mode::None) {
            EXPECT_EQ(out, source) << "handed on without a copy";
        }
    }
}

TEST(FrameRotation, ColourPlanesTurnWithThePicture) {
    // 4 x 2 has 2 x 1 colour planes: after a quarter turn they are 1 x 2.
    const VideoFramePtr source = cornersFrame();
    FrameRotation rotation;
    const VideoFramePtr right = rotation.apply(source, FrameRotation::Mode::RotateRight);
    // The colour plane's left sample (top-left, 11) goes to the top.
    EXPECT_EQ(right->data(1)[0], 11);
    EXPECT_EQ(right->data(1)[right->stride(1)], 21);
    const VideoFramePtr flip = rotation.apply(source, FrameRotation::Mode::FlipHorizontal);
    EXPECT_EQ(flip->data(2)[0], 22);
    EXPECT_EQ(flip->data(2)[1], 12);
}

TEST(FrameRotation, UnknownNumbersDrawAsNone) {
    EXPECT_EQ(FrameRotation::modeFromInt(8), FrameRotation::Mode::None);
    EXPECT_EQ(FrameRotation::modeFromInt(-1), FrameRotation::Mode::None);
    EXPECT_EQ(FrameRotation::modeFromInt(6), FrameRotation::Mode::RotateRightFlipHorizontal);
}
