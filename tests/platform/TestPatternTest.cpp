/*
 * Checks that the frame-number code drawn by TestPattern reads back through TestPatternCode, that
 * it is not found in frames without it, and that it survives H.264 encoding and scaling done by
 * ffmpeg. It also checks the once-a-second flash, and the click in the TestTone audio that
 * findClicks locates. Frames are built by patternFrame and handed as plain VideoFrame buffers to
 * the static TestPatternCode readers, so every check goes through the same read path a recording
 * would use.
 */
#include "CameraTestSupport.h"

#include "platform/camera/TestPattern.h"
#include "platform/camera/TestPatternCode.h"
#include "platform/camera/TestTone.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace camera_test;

namespace {
// Builds a fresh frame and draws one picture into it. The pattern object is temporary, so what it
// draws can depend only on rate, front and the index passed to render.
VideoFrame patternFrame(int width, int height, int64_t index, int rate = 30, bool front = false) {
    VideoFrame frame(width, height);
    TestPattern(rate, front).render(index, frame);
    return frame;
}
}  // namespace

// Covers each pairing of size and index, including portrait 1080x1920 and indexes past the modulo.
// For those, the expected value wraps, e.g. 65536 + 1 reads as 65537 % kModulo.
TEST(TestPatternCode, IndexReadsBackAtEverySizeAndValue) {
    const int sizes[][2] = {{1920, 1080}, {1280, 720}, {640, 360}, {320, 180}, {640, 480}, {1080, 1920}};
    const int64_t indexes[] = {0, 1, 2, 29, 30, 255, 256, 4097, 21845, 43690, 65534, 65535, 65536, 65537, 1000000};
    for (const auto& size : sizes)
        for (int64_t index : indexes) {
            const VideoFrame frame = patternFrame(size[0], size[1], index);
            EXPECT_EQ(TestPatternCode::read(frame), index % TestPatternCode::kModulo)
                << size[0] << "x" << size[1] << " index " << index;
        }
}

// A frame with no code must give an empty result from read, not some number.
TEST(TestPatternCode, FramesWithoutTheCodeReadAsNothing) {
    VideoFrame grey(1280, 720);
    grey.fill(128, 128, 128);
    EXPECT_FALSE(TestPatternCode::read(grey));

    VideoFrame white(1280, 720);
    white.fill(235, 128, 128);
    EXPECT_FALSE(TestPatternCode::read(white));

    // Half a code: one bit block painted grey makes the code unreadable, not wrong.
    VideoFrame damaged = patternFrame(1280, 720, 12345);
    // Paints block 7 directly into plane 0, one row at a time, using the stride. This changes only
    // the luma of that block's rectangle.
    const auto block = TestPatternCode::block(7, 1280, 720);
    for (int row = block.y; row < block.y + block.height; ++row)
        std::fill_n(damaged.data(0) + row * damaged.stride(0) + block.x, block.width, uint8_t(126));
    EXPECT_FALSE(TestPatternCode::read(damaged));
}

// Every bit block must be at least 16 by 16 pixels at landscape and portrait sizes. The panel must
// not run past the right or bottom edge of the frame.
TEST(TestPatternCode, BlocksAreLargeEnoughForCompressionAndInsideTheFrame) {
    for (const auto& size : std::vector<std::pair<int, int>>{{1920, 1080}, {1280, 720}, {720, 1280}}) {
        const auto panel = TestPatternCode::panel(size.first, size.second);
        EXPECT_GE(panel.x, 0);
        EXPECT_LE(panel.x + panel.width, size.first);
        EXPECT_LE(panel.y + panel.height, size.second);
        for (int i = 0; i < TestPatternCode::kBlocks; ++i) {
            const auto block = TestPatternCode::block(i, size.first, size.second);
            EXPECT_GE(block.width, 16);
            EXPECT_GE(block.height, 16);
        }
    }
}

// Runs over two seconds plus one frame at each rate. At 25, frames 0, 25 and 50 must flash and 51
// must not.
TEST(TestPattern, FlashesOnTheFirstFrameOfEachSecondAndMoves) {
    for (int rate : {25, 30, 60}) {
        for (int64_t index = 0; index <= 2 * rate + 1; ++index) {
            const VideoFrame frame = patternFrame(640, 360, index, rate);
            EXPECT_EQ(TestPatternCode::isFlash(frame), index % rate == 0) << "rate " << rate << " frame " << index;
        }
    }
    // Two neighbouring ordinary frames differ outside the code (the square moves).
    const VideoFrame a = patternFrame(640, 360, 3), b = patternFrame(640, 360, 4);
    const int codeTop = TestPatternCode::panel(640, 360).y;
    // Compares only the rows above the code panel, including stride padding, so the differing
    // frame numbers inside the code cannot cause the mismatch.
    EXPECT_NE(0, std::memcmp(a.data(0), b.data(0), size_t(codeTop) * a.stride(0)));
    // The front camera's picture is told apart from the back one's.
    const VideoFrame front = patternFrame(640, 360, 3, 30, true);
    EXPECT_NE(0, std::memcmp(a.data(0), front.data(0), size_t(codeTop) * a.stride(0)));
    // The front camera's picture still carries the same readable index.
    EXPECT_EQ(TestPatternCode::read(front), 3);
}

TEST(TestTone, ClickStartsEverySecondAndIsFoundAgain) {
    const TestTone tone(48000, 2);
    std::vector<int16_t> samples(size_t(48000) * 3 * 2);
    tone.render(0, samples.data(), 48000 * 3);
    // There are 3 seconds of interleaved stereo, so clicks are expected at sample frames 0, 48000
    // and 96000.
    EXPECT_EQ(TestPatternCode::findClicks(samples.data(), 48000 * 3, 2, 48000), (std::vector<int64_t>{0, 48000, 96000}));

    // Rendered in odd pieces, the sound is the same: the phase comes from the sample number.
    std::vector<int16_t> pieces(samples.size());
    for (int64_t first = 0; first < 48000 * 3;) {
        // Piece sizes change with the position. The first piece is 1000 frames, the next is 1000 +
        // 1000 % 77 = 1076, and the last is cut to what remains.
        const int count = int(std::min<int64_t>(1000 + first % 77, 48000 * 3 - first));
        tone.render(first, pieces.data() + first * 2, count);
        first += count;
    }
    EXPECT_EQ(samples, pieces);

    // Between clicks the tone stays under the click threshold but is clearly there.
    int peak = 0;
    // Reads only the first channel, from frame 1000 to 47000, which stays clear of the clicks at 0
    // and 48000.
    for (int64_t i = 1000; i < 47000; ++i) peak = std::max(peak, std::abs(int(samples[i * 2])));
    EXPECT_GT(peak, 7000);
    EXPECT_LT(peak, 16384);
}

// The code must survive what recordings and streams do to it: H.264 at a
// modest quality, and scaling on the way back.
TEST(TestPatternCode, SurvivesH264EncodingAndScaling) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    constexpr int kWidth = 1280, kHeight = 720, kFrames = 35, kRate = 30;
    constexpr int64_t kFirst = 65520;  // runs over the wrap of the 16-bit code
    std::vector<VideoFrame> frames;
    for (int64_t i = 0; i < kFrames; ++i) frames.push_back(patternFrame(kWidth, kHeight, kFirst + i, kRate));
    ASSERT_TRUE(writeRaw(dir.filePath("in.yuv"), frames));
    // runFfmpeg returns an empty string on success. CRF 35 makes the encoding lossy, and -g 30
    // puts a keyframe every 30 frames.
    ASSERT_EQ(runFfmpeg({"-f", "rawvideo", "-pix_fmt", "yuv420p", "-s", "1280x720", "-r", "30", "-i",
                         dir.filePath("in.yuv"), "-c:v", "libx264", "-preset", "ultrafast", "-crf", "35", "-g", "30",
                         "-pix_fmt", "yuv420p", dir.filePath("out.mp4")}),
              QString());

    struct Case {
        const char* filter;
        int width;
        int height;
    };
    // The null filter decodes at the full size. The second case scales down to half size before
    // the code is read.
    const Case cases[] = {{"null", kWidth, kHeight}, {"scale=640:360", 640, 360}};
    QStringList decode{"-i", dir.filePath("out.mp4")};
    // A single decode run writes one raw output per case, named by width, so the two outputs never
    // share a file.
    for (const Case& c : cases)
        decode << QStringList{"-map", "0:v", "-vf", c.filter, "-f", "rawvideo", "-pix_fmt", "yuv420p",
                              dir.filePath(QStringLiteral("out-%1.yuv").arg(c.width))};
    ASSERT_EQ(runFfmpeg(decode), QString());
    for (const Case& c : cases) {
        const std::vector<VideoFrame> decoded =
            readRaw(dir.filePath(QStringLiteral("out-%1.yuv").arg(c.width)), c.width, c.height);
        // A short decode would shift every later index, so the frame count must match before
        // indexes are compared.
        ASSERT_EQ(decoded.size(), size_t(kFrames)) << c.filter;
        for (int64_t i = 0; i < kFrames; ++i) {
            EXPECT_EQ(TestPatternCode::read(decoded[i]), (kFirst + i) % TestPatternCode::kModulo)
                << c.filter << " frame " << i;
            // 65520 % 30 == 0, so decoded frames 0 and 30 must flash. Frame 16 reaches 65536,
            // where the expected code wraps.
            EXPECT_EQ(TestPatternCode::isFlash(decoded[i]), (kFirst + i) % kRate == 0) << c.filter << " frame " << i;
        }
    }
}
