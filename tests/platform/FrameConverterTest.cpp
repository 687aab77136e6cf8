/*
 * Tests the camera frame converter. A helper builds a libav picture whose left half is one luma
 * level and whose right half is another, with neutral chroma. The picture goes through
 * FrameConverter::convert, and the planes of the VideoFrame that comes back are probed at fixed
 * points. One test runs the pixel formats and colour ranges of the cases table through a fresh
 * converter each; the other feeds one converter pictures of changing size, then an odd-sized one,
 * so its output must follow each new size.
 */
#include "platform/camera/FrameConverter.h"

#include <gtest/gtest.h>

namespace {
// A picture whose left half has luma `left` and right half `right`, chroma neutral.
LibAv::FramePtr picture(AVPixelFormat format, int width, int height, uint8_t left, uint8_t right,
                        AVColorRange range = AVCOL_RANGE_UNSPECIFIED) {
    LibAv::FramePtr frame(av_frame_alloc());
    frame->format = format;
    frame->width = width;
    frame->height = height;
    frame->color_range = range;
    // With align 0, libav picks the alignment, so linesize can be wider than the picture; every
    // write below steps rows by linesize, not by width. A failed allocation returns null, which is
    // why callers assert before use.
    if (av_frame_get_buffer(frame.get(), 0) < 0) return nullptr;
    for (int row = 0; row < height; ++row) {
        // YUYV422 is packed: luma sits at even byte offsets and alternating U/V at odd ones, so
        // writing 128 to every odd byte makes both chroma samples neutral.
        if (format == AV_PIX_FMT_YUYV422) {
            uint8_t* line = frame->data[0] + row * frame->linesize[0];
            for (int col = 0; col < width; ++col) {
                line[col * 2] = col < width / 2 ? left : right;
                line[col * 2 + 1] = 128;
            }
            continue;
        }
        // Planar formats: only the luma plane carries the pattern. For width 64, columns 0..31 get
        // `left` and columns 32..63 get `right`.
        for (int col = 0; col < width; ++col) frame->data[0][row * frame->linesize[0] + col] = col < width / 2 ? left : right;
    }
    if (format != AV_PIX_FMT_YUYV422) {
        // 4:2:0 chroma has half the rows, rounded up (17 becomes 9); 4:2:2 planar keeps every row.
        // Both halve the columns, rounded up (31 becomes 16).
        const int chromaRows = format == AV_PIX_FMT_YUV420P ? (height + 1) / 2 : height;
        for (int plane = 1; plane <= 2; ++plane)
            for (int row = 0; row < chromaRows; ++row)
                std::fill_n(frame->data[plane] + row * frame->linesize[plane], (width + 1) / 2, uint8_t(128));
    }
    return frame;
}

uint8_t convertedLumaAt(const VideoFrame& frame, int x, int y) { return frame.data(0)[y * frame.stride(0) + x]; }
}  // namespace

// Webcams send YUYV in video range and MJPEG in full range; both must end as
// video-range I420 with black at 16 and white at 235.
TEST(FrameConverter, BringsEveryRangeToVideoRange) {
    struct Case {
        AVPixelFormat format;
        AVColorRange range;
        uint8_t black, white;
    };
    // The JPEG-range rows put black at 0 and white at 255, which the converter must squeeze to
    // 16/235; the MPEG-range rows already sit at 16/235 and must stay there.
    const Case cases[] = {
        {AV_PIX_FMT_YUYV422, AVCOL_RANGE_MPEG, 16, 235},
        {AV_PIX_FMT_YUVJ422P, AVCOL_RANGE_JPEG, 0, 255},
        {AV_PIX_FMT_YUV422P, AVCOL_RANGE_JPEG, 0, 255},
        {AV_PIX_FMT_YUV420P, AVCOL_RANGE_MPEG, 16, 235},
    };
    for (const Case& c : cases) {
        // A new converter for each case, so nothing left over from the previous format can affect
        // the next one.
        FrameConverter converter(FrameConverter::Untagged::Bt601);
        const auto source = picture(c.format, 64, 32, c.black, c.white, c.range);
        ASSERT_TRUE(source);
        const MutableVideoFramePtr frame = converter.convert(source.get());
        ASSERT_TRUE(frame) << c.format;
        EXPECT_EQ(frame->width(), 64);
        EXPECT_EQ(frame->height(), 32);
        // Column 8 is in the black half and column 56 in the white half of the 64-wide picture;
        // the tolerance of 2 absorbs rounding in the range scaling.
        EXPECT_NEAR(convertedLumaAt(*frame, 8, 16), 16, 2) << c.format;
        EXPECT_NEAR(convertedLumaAt(*frame, 56, 16), 235, 2) << c.format;
        // Plane 1 is subsampled, so (8, 8) there is well inside the picture; neutral chroma must
        // come out as 128.
        EXPECT_NEAR(frame->data(1)[8 * frame->stride(1) + 8], 128, 2) << c.format;
    }
}

TEST(FrameConverter, FollowsAPictureWhoseSizeChanges) {
    // A single converter is reused across three sizes, so any setup tied to the first size must be
    // redone when a new size arrives.
    FrameConverter converter;
    const auto small = picture(AV_PIX_FMT_YUYV422, 64, 32, 16, 235);
    const auto wider = picture(AV_PIX_FMT_YUYV422, 96, 32, 235, 16);
    const auto odd = picture(AV_PIX_FMT_YUV420P, 31, 17, 100, 100);
    const auto a = converter.convert(small.get());
    const auto b = converter.convert(wider.get());
    const auto c = converter.convert(odd.get());
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(b->width(), 96);
    // `wider` has its halves swapped (235 then 16), so x 8 reading 235 and x 90 reading 16 show
    // that the 96-wide layout was used.
    EXPECT_NEAR(convertedLumaAt(*b, 8, 8), 235, 2);
    EXPECT_NEAR(convertedLumaAt(*b, 90, 8), 16, 2);
    EXPECT_EQ(c->width(), 30);  // even sides, as the pipeline needs
    EXPECT_EQ(c->height(), 16);
    // The 31×17 source has uniform luma 100, so any interior sample of the 30×16 result must keep
    // 100.
    EXPECT_NEAR(convertedLumaAt(*c, 10, 10), 100, 2);
}
