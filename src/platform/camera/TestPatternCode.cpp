/*
 * Writes and reads back the frame-index code, detects flash frames and finds tone clicks.
 * Positions come from a grid of units (unitsFor), over which block and panel place rectangles as
 * fractions of the frame. draw and read therefore compute the same rectangles for any frame size.
 * draw paints a grey panel with neutral chroma, then the two markers and the bits in luma only.
 * read takes the markers' mean luma as its white and black references and decides each bit against
 * their midpoint. The pointer forms of read and isFlash need only a luma plane.
 */
#include "platform/camera/TestPatternCode.h"

#include "platform/frames/VideoFrame.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {
constexpr uint8_t kWhite = 235;
constexpr uint8_t kBlack = 16;
constexpr uint8_t kPanel = 90;

// A landscape frame is 64 x 36 units, a portrait one 36 x 64.
struct Units {
    double x;
    double y;
    int rows;
};

// For example, 1280 × 720 gives 20 pixels per unit both ways. rows is the height in units, so the
// code sits two units above the bottom in either orientation.
Units unitsFor(int width, int height) {
    if (width >= height) return {width / 64.0, height / 36.0, 36};
    return {width / 36.0, height / 64.0, 64};
}

int edge(double units, double unit) { return static_cast<int>(std::lround(units * unit)); }

// Both edges are rounded rather than the width, so neighbouring blocks meet without gaps. The
// minimum of 1 pixel leaves even a tiny frame a block to write and read.
TestPatternCode::Rect rectBetween(double x0, double y0, double x1, double y1, const Units& u) {
    const int left = edge(x0, u.x), top = edge(y0, u.y);
    return {left, top, std::max(1, edge(x1, u.x) - left), std::max(1, edge(y1, u.y) - top)};
}

// Rows and width are clipped to the frame; a rectangle starting past the right edge writes
// nothing.
void fillLuma(VideoFrame& frame, const TestPatternCode::Rect& r, uint8_t value) {
    for (int row = r.y; row < r.y + r.height && row < frame.height(); ++row)
        std::memset(frame.data(0) + row * frame.stride(0) + r.x, value,
                    std::max(0, std::min(r.width, frame.width() - r.x)));
}

void neutralChroma(VideoFrame& frame, const TestPatternCode::Rect& r) {
    // Chroma planes are half size. The right and bottom edges round up, so a rectangle ending on
    // an odd pixel still has its last chroma sample neutral.
    const int x0 = r.x / 2, x1 = std::min(frame.width() / 2, (r.x + r.width + 1) / 2);
    const int y0 = r.y / 2, y1 = std::min(frame.height() / 2, (r.y + r.height + 1) / 2);
    for (int plane = 1; plane <= 2; ++plane)
        for (int row = y0; row < y1; ++row)
            std::memset(frame.data(plane) + row * frame.stride(plane) + x0, 128, std::max(0, x1 - x0));
}

// Mean luma of the middle half of a rectangle, away from edges that blur.
double innerMean(const uint8_t* luma, int stride, const TestPatternCode::Rect& r) {
    // The box is inset by a quarter on each side. x1 and y1 are kept at least one past x0 and y0,
    // so a block under 4 pixels still averages one pixel and the division is never by zero.
    const int insetX = r.width / 4, insetY = r.height / 4;
    const int x0 = r.x + insetX, x1 = std::max(x0 + 1, r.x + r.width - insetX);
    const int y0 = r.y + insetY, y1 = std::max(y0 + 1, r.y + r.height - insetY);
    int64_t sum = 0;
    for (int row = y0; row < y1; ++row)
        for (int col = x0; col < x1; ++col) sum += luma[int64_t(row) * stride + col];
    return double(sum) / (double(x1 - x0) * (y1 - y0));
}
}  // namespace

TestPatternCode::Rect TestPatternCode::block(int index, int frameWidth, int frameHeight) {
    const Units u = unitsFor(frameWidth, frameHeight);
    // Block i spans units 1 + i to 2 + i across and rows − 2 to rows − 1 down. The 18 blocks
    // together reach unit 19.
    return rectBetween(1.0 + index, u.rows - 2.0, 2.0 + index, u.rows - 1.0, u);
}

TestPatternCode::Rect TestPatternCode::panel(int frameWidth, int frameHeight) {
    const Units u = unitsFor(frameWidth, frameHeight);
    // The panel reaches half a unit beyond the blocks on every side: from 0.5 to 19.5 across.
    return rectBetween(0.5, u.rows - 2.5, 1.5 + kBlocks, u.rows - 0.5, u);
}

void TestPatternCode::draw(int64_t frameIndex, VideoFrame& frame) {
    const int w = frame.width(), h = frame.height();
    const Rect back = panel(w, h);
    fillLuma(frame, back, kPanel);
    neutralChroma(frame, back);
    // The double modulo maps negative indices into 0..65535 as well; for example, −1 becomes
    // 65535.
    const uint64_t code = static_cast<uint64_t>(((frameIndex % kModulo) + kModulo) % kModulo);
    fillLuma(frame, block(0, w, h), kWhite);
    fillLuma(frame, block(1, w, h), kBlack);
    for (int bit = 0; bit < kBits; ++bit) {
        // Bits go most significant first, starting at block 2, matching the order in which read
        // shifts them in.
        const bool set = (code >> (kBits - 1 - bit)) & 1u;
        fillLuma(frame, block(2 + bit, w, h), set ? kWhite : kBlack);
    }
}

std::optional<int64_t> TestPatternCode::read(const VideoFrame& frame) {
    return read(frame.data(0), frame.stride(0), frame.width(), frame.height());
}

std::optional<int64_t> TestPatternCode::read(const uint8_t* luma, int stride, int width, int height) {
    if (!luma || width < kBlocks * 2 || height < 8) return std::nullopt;
    const double white = innerMean(luma, stride, block(0, width, height));
    const double black = innerMean(luma, stride, block(1, width, height));
    const double contrast = white - black;
    // Less than 64 luma steps between the markers means they are not there, as on a frame without
    // the code.
    if (contrast < 64) return std::nullopt;
    const double threshold = (white + black) / 2;
    int64_t code = 0;
    for (int bit = 0; bit < kBits; ++bit) {
        const double mean = innerMean(luma, stride, block(2 + bit, width, height));
        // A block near the threshold is neither black nor white: no code here.
        if (std::abs(mean - threshold) < contrast / 4) return std::nullopt;
        // For example, with white 235 and black 16 the threshold is 125.5 and the contrast 219, so
        // a bit must be below 70.75 or above 180.25.
        code = (code << 1) | (mean > threshold ? 1 : 0);
    }
    return code;
}

bool TestPatternCode::isFlash(const VideoFrame& frame) {
    return isFlash(frame.data(0), frame.stride(0), frame.width(), frame.height());
}

bool TestPatternCode::isFlash(const uint8_t* luma, int stride, int width, int height) {
    if (!luma || width <= 0 || height <= 0) return false;
    // The picture above the code: bars never exceed 75 % white, a flash is full white.
    constexpr int kColumns = 16, kRows = 8;
    int64_t sum = 0;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            // Samples the centres of a 16 × 8 grid over the top two-thirds. For example, at width
            // 1280 the columns are 40, 120, 200 and so on.
            const int x = (2 * c + 1) * width / (2 * kColumns);
            const int y = (2 * r + 1) * (height * 2 / 3) / (2 * kRows);
            sum += luma[int64_t(y) * stride + x];
        }
    // The brightest bar, 75 % white, has luma 180, so the bars' mean stays below 207, while a 235
    // flash lies above it.
    return double(sum) / (kRows * kColumns) > 207;
}

std::vector<int64_t> TestPatternCode::findClicks(const int16_t* samples, int64_t frames, int channels,
                                                 int sampleRate) {
    std::vector<int64_t> clicks;
    if (!samples || channels <= 0 || sampleRate <= 0) return clicks;
    // A fifth of a second in frames; for example, 9600 at 48000 Hz.
    const int64_t quiet = sampleRate / 5;
    int64_t lastLoud = -1;
    for (int64_t i = 0; i < frames; ++i) {
        int peak = 0;
        for (int c = 0; c < channels; ++c) peak = std::max(peak, std::abs(int(samples[i * channels + c])));
        // Half of full scale. The 0.9 click square reaches about 29490 and the 0.25 sine only
        // about 8192, so only clicks pass.
        if (peak < 16384) continue;
        // Loud samples within quiet of the previous one belong to the same click, so the square's
        // many loud samples count once. lastLoud moves on every loud sample.
        if (lastLoud < 0 || i - lastLoud > quiet) clicks.push_back(i);
        lastLoud = i;
    }
    return clicks;
}
