/*
 * Draws the built-in test picture into a planar 4:2:0 frame: plane 0 is full-size luma and planes
 * 1 and 2 are half-size chroma. The constructor converts the seven 75 % bar colours to YUV once.
 * render then either fills a flash frame or paints the bars, a dark strip, a moving square and a
 * per-second progress bar through fillRect. In every case it finishes by drawing the frame-index
 * code from TestPatternCode on top.
 */
#include "platform/camera/TestPattern.h"

#include "platform/camera/TestPatternCode.h"
#include "platform/frames/VideoFrame.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
// BT.709, limited range.
void toYuv(double r, double g, double b, uint8_t& y, uint8_t& u, uint8_t& v) {
    // Luma 0..1 maps to 16..235 and the colour differences to 16..240 around 128. For example, 75
    // % white has luma 0.75, giving y = lround(180.25) = 180 and u = v = 128.
    const double luma = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    y = static_cast<uint8_t>(std::lround(16 + 219 * luma));
    u = static_cast<uint8_t>(std::lround(128 + 224 * (b - luma) / 1.8556));
    v = static_cast<uint8_t>(std::lround(128 + 224 * (r - luma) / 1.5748));
}
}  // namespace

TestPattern::TestPattern(int frameRate, bool frontVariant) : m_frameRate(std::max(1, frameRate)) {
    // White, yellow, cyan, green, magenta, red, blue.
    static constexpr double kRgb[7][3] = {{1, 1, 1}, {1, 1, 0}, {0, 1, 1}, {0, 1, 0}, {1, 0, 1}, {1, 0, 0}, {0, 0, 1}};
    for (int i = 0; i < 7; ++i) {
        // The front variant reads the table backwards, so blue comes first.
        const double* rgb = kRgb[frontVariant ? 6 - i : i];
        toYuv(0.75 * rgb[0], 0.75 * rgb[1], 0.75 * rgb[2], m_bars[i].y, m_bars[i].u, m_bars[i].v);
    }
}

bool TestPattern::isFlashFrame(int64_t frameIndex, int frameRate) {
    // A rate of zero or less never flashes; otherwise frames 0, rate, 2 × rate and so on flash.
    return frameRate > 0 && frameIndex % frameRate == 0;
}

void TestPattern::fillRect(VideoFrame& frame, int x, int y, int width, int height, Colour colour) const {
    // Positions are rounded down to even and sizes up to even because each chroma sample covers 2
    // × 2 luma pixels. The clamps keep every write inside the frame.
    x = std::clamp(x & ~1, 0, frame.width());
    y = std::clamp(y & ~1, 0, frame.height());
    width = std::clamp((width + 1) & ~1, 0, frame.width() - x);
    height = std::clamp((height + 1) & ~1, 0, frame.height() - y);
    for (int row = y; row < y + height; ++row) std::memset(frame.data(0) + row * frame.stride(0) + x, colour.y, width);
    for (int row = y / 2; row < (y + height) / 2; ++row) {
        std::memset(frame.data(1) + row * frame.stride(1) + x / 2, colour.u, width / 2);
        std::memset(frame.data(2) + row * frame.stride(2) + x / 2, colour.v, width / 2);
    }
}

void TestPattern::render(int64_t frameIndex, VideoFrame& frame) const {
    const int w = frame.width(), h = frame.height();
    const int barsHeight = h * 2 / 3;
    if (isFlashFrame(frameIndex, m_frameRate)) {
        frame.fill(235, 128, 128);
    } else {
        for (int i = 0; i < 7; ++i) {
            // Edges from w × i / 7 tile the width without gaps. For example, w = 1280 gives bar
            // edges 0, 182, 365 and so on.
            const int x0 = w * i / 7, x1 = w * (i + 1) / 7;
            fillRect(frame, x0, 0, x1 - x0, barsHeight, m_bars[i]);
        }
        fillRect(frame, 0, barsHeight, w, h - barsHeight, {40, 128, 128});

        // The square crosses the bars in two seconds and comes back.
        const int side = std::max(2, h / 6);
        const int64_t travel = std::max(1, w - side);
        // The step cycles over 4 × rate frames, and the next line folds its second half back. For
        // example, with rate 30 and travel 1000, frame 60 gives x = 1000 and frame 90 gives step
        // 1500, so x = 500.
        const int64_t step = int64_t(frameIndex % (4 * m_frameRate)) * travel / (2 * m_frameRate);
        const int64_t x = step <= travel ? step : 2 * travel - step;
        fillRect(frame, static_cast<int>(x), (barsHeight - side) / 2, side, side, {16, 128, 128});

        // Progress through the current second.
        const int64_t inSecond = frameIndex % m_frameRate + 1;
        fillRect(frame, 0, barsHeight + h / 24, static_cast<int>(w * inSecond / m_frameRate), h / 24,
                 {150, 128, 128});
    }
    // The code is drawn last, so it also lies over flash frames and stays readable there.
    TestPatternCode::draw(frameIndex, frame);
}
