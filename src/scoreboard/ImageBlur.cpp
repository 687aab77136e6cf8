/*
 * Blurs an image in place by running three box blurs, each as a horizontal pass over every row and
 * then a vertical pass over every column. boxWidths picks the three widths from sigma. boxLine
 * does one running-sum pass into a scratch line, which gaussian copies back into the image.
 */
#include "scoreboard/ImageBlur.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// Widths of three box blurs whose sum of variances matches the Gaussian's.
std::array<int, 3> boxWidths(double sigma) {
    // Ideal width for three passes is sqrt(12σ²/3 + 1). Forcing it odd gives the box a centre
    // pixel, and m is the number of passes that use the lower width. For σ = 0.3: ideal ≈ 1.17,
    // lower = 1, m = 3, so every width is 1 and no blur is applied. For σ = 2: lower = 1, m = −3,
    // so every width is 3.
    const double ideal = std::sqrt(12.0 * sigma * sigma / 3.0 + 1.0);
    int lower = static_cast<int>(std::floor(ideal));
    if (lower % 2 == 0) --lower;
    const int upper = lower + 2;
    const double m = std::round((12.0 * sigma * sigma - 3.0 * lower * lower - 12.0 * lower - 9.0) / (-4.0 * lower - 4.0));
    std::array<int, 3> widths{};
    for (int i = 0; i < 3; ++i) widths[i] = i < m ? lower : upper;
    return widths;
}

// One box pass along a line of `count` pixels spaced `stride` apart, written packed to
// `out`; edges count as transparent, so a shadow fades out at the layer's border instead
// of smearing.
void boxLine(const uint32_t* in, uint32_t* out, int count, int stride, int radius) {
    const int width = 2 * radius + 1;
    // 64-bit sums per byte channel, so long lines cannot overflow.
    std::array<int64_t, 4> sum{};
    auto add = [&](int index, int sign) {
        if (index < 0 || index >= count) return;
        const uint32_t p = in[static_cast<ptrdiff_t>(index) * stride];
        for (int c = 0; c < 4; ++c) sum[c] += sign * static_cast<int64_t>((p >> (8 * c)) & 0xff);
    };
    // Primes the window on −radius..radius, then slides it one pixel per output by dropping
    // i−radius and adding i+radius+1.
    for (int i = -radius; i <= radius; ++i) add(i, 1);
    for (int i = 0; i < count; ++i) {
        uint32_t value = 0;
        for (int c = 0; c < 4; ++c)
            value |= static_cast<uint32_t>((sum[c] + width / 2) / width) << (8 * c);
        out[i] = value;
        add(i - radius, -1);
        add(i + radius + 1, 1);
    }
}

}  // namespace

void ImageBlur::gaussian(QImage& image, double sigma) {
    if (sigma <= 0 || image.isNull()) return;
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = image.width();
    const int h = image.height();
    // Stride in pixels; each ARGB32 pixel is 4 bytes.
    const int stride = static_cast<int>(image.bytesPerLine() / 4);
    // Non-const bits() detaches a shared image, so other copies are not changed.
    auto* pixels = reinterpret_cast<uint32_t*>(image.bits());
    // One scratch line, long enough for either a row or a column.
    std::vector<uint32_t> line(static_cast<size_t>(std::max(w, h)));
    for (int box : boxWidths(sigma)) {
        const int radius = (box - 1) / 2;
        if (radius <= 0) continue;
        for (int y = 0; y < h; ++y) {
            uint32_t* row = pixels + static_cast<ptrdiff_t>(y) * stride;
            boxLine(row, line.data(), w, 1, radius);
            std::copy(line.begin(), line.begin() + w, row);
        }
        for (int x = 0; x < w; ++x) {
            boxLine(pixels + x, line.data(), h, stride, radius);
            for (int y = 0; y < h; ++y) pixels[static_cast<ptrdiff_t>(y) * stride + x] = line[static_cast<size_t>(y)];
        }
    }
}
