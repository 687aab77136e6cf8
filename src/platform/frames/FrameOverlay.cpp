/*
 * Turns a rendered ARGB image into patches of premultiplied limited-range BT.709 Y'CbCr with
 * alpha, and lays them over three-plane frames whose chroma planes are halved both ways.
 * FrameOverlay::fromImage scales the image to the frame size; coveredAreas finds the 32-pixel
 * tiles holding any visible pixel and groups touching ones into non-overlapping, even-edged
 * rectangles; OverlayPatch::fromImage converts each rectangle, averaging chroma and alpha over 2×2
 * blocks. blendInto clips each patch to the frame and blends luma at full resolution and both
 * chroma planes at half, in integer arithmetic that relies on every colour sample being at most
 * its alpha.
 */
#include "platform/frames/FrameOverlay.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace {

// Exact round(x / 255) for x in [0, 255·255].
inline unsigned div255(unsigned x) {
    // Adding 128 rounds, and (x + (x >> 8)) >> 8 divides by 255 without a division: 65025 becomes
    // 65153, plus 254 is 65407, shifted gives 255.
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// Rounds half up by adding 0.5 before truncating, then clamps, so 254.6 gives 255 and any negative
// value gives 0.
inline uint8_t toByte(float value) { return static_cast<uint8_t>(std::clamp(static_cast<int>(value + 0.5f), 0, 255)); }

// out = pre + dst·(1 − a), the premultiplied "over". Never above 255
// because pre ≤ a (see OverlayPatch). Fixed-length spans so the compiler
// vectorises the loop.
inline void blendSpan(uint8_t* __restrict dst, const uint8_t* __restrict pre, const uint8_t* __restrict alpha,
                      int count) {
    for (int i = 0; i < count; ++i) {
        // dst·(255 − a) is at most 65025, so with the rounding term it still fits 16 bits; the
        // next line is the same divide-by-255 as div255.
        auto x = static_cast<uint16_t>(dst[i] * (255 - alpha[i]) + 128);
        x = static_cast<uint16_t>((x + (x >> 8)) >> 8);
        dst[i] = static_cast<uint8_t>(pre[i] + x);
    }
}

void blendRow(uint8_t* __restrict dst, const uint8_t* __restrict pre, const uint8_t* __restrict alpha, int count) {
    // Full 16-sample spans first, then one call for the remaining 0 to 15: for count 40, spans
    // start at 0 and 16 and the tail covers 8.
    constexpr int kSpan = 16;
    int i = 0;
    for (; i + kSpan <= count; i += kSpan) blendSpan(dst + i, pre + i, alpha + i, kSpan);
    blendSpan(dst + i, pre + i, alpha + i, count - i);
}

// The same with the overlay weakened by mix / 255.
void blendRowMixed(uint8_t* __restrict dst, const uint8_t* __restrict pre, const uint8_t* __restrict alpha, int count,
                   unsigned mix) {
    for (int i = 0; i < count; ++i) {
        // Alpha and colour are both scaled by mix, so the pair stays premultiplied; with mix 128
        // and alpha 255, a becomes 128 and the frame keeps 127/255 of its weight.
        const unsigned a = div255(alpha[i] * mix);
        const unsigned value = div255(pre[i] * mix) + div255(dst[i] * (255u - a));
        // The cap keeps the sum of the two separately rounded terms within a byte.
        dst[i] = static_cast<uint8_t>(value > 255 ? 255 : value);
    }
}

// Premultiplied BT.709 limited range from premultiplied RGB (0..255 each).
struct Sample {
    float y, u, v, a;
};

Sample sampleOf(QRgb pixel) {
    // A transparent pixel adds nothing to its 2×2 block's sums.
    const float a = static_cast<float>(qAlpha(pixel));
    if (a <= 0.0f) return {0, 0, 0, 0};
    // A valid premultiplied colour never exceeds its alpha.
    const float r = std::min<float>(static_cast<float>(qRed(pixel)), a);
    const float g = std::min<float>(static_cast<float>(qGreen(pixel)), a);
    const float b = std::min<float>(static_cast<float>(qBlue(pixel)), a);
    // Opaque white (a = r = g = b = 255) gives Y = (16·255 + 219·255)/255 = 235 and U = V = 128;
    // the same white at a = r = g = b = 128 gives Y ≈ 118, still under its alpha.
    const float luma = 0.2126f * r + 0.7152f * g + 0.0722f * b;
    return {(16.0f * a + 219.0f * luma) / 255.0f,
            (128.0f * a + 224.0f * (b - luma) / 1.8556f) / 255.0f,
            (128.0f * a + 224.0f * (r - luma) / 1.5748f) / 255.0f, a};
}

}  // namespace

OverlayPatch OverlayPatch::fromImage(const QImage& source, const QRect& rect) {
    const QImage image = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);  // shared when it is already
    OverlayPatch patch;
    patch.rect = rect;
    const int width = rect.width();
    const int height = rect.height();
    const int chromaWidth = width / 2;
    patch.y.resize(static_cast<size_t>(width) * height);
    patch.alpha.resize(patch.y.size());
    patch.u.resize(static_cast<size_t>(chromaWidth) * (height / 2));
    patch.v.resize(patch.u.size());
    patch.chromaAlpha.resize(patch.u.size());

    std::vector<Sample> blocks(chromaWidth);
    for (int row = 0; row < height; ++row) {
        // Two image rows share one row of chroma blocks: sums are cleared on even rows, gathered
        // over both rows and written out on the odd one.
        if (row % 2 == 0) std::fill(blocks.begin(), blocks.end(), Sample{0, 0, 0, 0});
        const int imageRow = rect.y() + row;
        const bool rowInside = imageRow >= 0 && imageRow < image.height();
        const auto* line = rowInside ? reinterpret_cast<const QRgb*>(image.constScanLine(imageRow)) : nullptr;
        uint8_t* y = patch.y.data() + static_cast<size_t>(row) * width;
        uint8_t* alpha = patch.alpha.data() + static_cast<size_t>(row) * width;
        for (int col = 0; col < width; ++col) {
            const int imageCol = rect.x() + col;
            // Positions outside the image read as pixel 0, fully transparent.
            const QRgb pixel = line && imageCol >= 0 && imageCol < image.width() ? line[imageCol] : 0;
            const Sample s = sampleOf(pixel);
            alpha[col] = toByte(s.a);
            // Keeps each stored Y at most its stored alpha, the rule blendSpan needs to stay
            // within 8 bits.
            y[col] = std::min(toByte(s.y), alpha[col]);
            Sample& block = blocks[col / 2];
            block.u += s.u;
            block.v += s.v;
            block.a += s.a;
        }
        if (row % 2 == 1) {
            const size_t offset = static_cast<size_t>(row / 2) * chromaWidth;
            for (int col = 0; col < chromaWidth; ++col) {
                // Premultiplied samples average correctly: the block's colour
                // weighs each pixel by its coverage.
                const uint8_t a = toByte(blocks[col].a / 4.0f);
                patch.chromaAlpha[offset + col] = a;
                // Dividing by 4 averages the block's four pixels; U and V are held to the block
                // alpha just as Y is held to its pixel's alpha.
                patch.u[offset + col] = std::min(toByte(blocks[col].u / 4.0f), a);
                patch.v[offset + col] = std::min(toByte(blocks[col].v / 4.0f), a);
            }
        }
    }
    return patch;
}

FrameOverlay::FrameOverlay(QSize frameSize, std::vector<OverlayPatch> patches, uint64_t generation)
    : m_frameSize(frameSize), m_patches(std::move(patches)), m_generation(generation) {}

namespace {

constexpr int kTile = 32;  // even, so tile edges are chroma edges

// Inclusive tile bounds; overlaps is true when two boxes share a tile, and unite grows a box to
// the bounding box of both.
struct TileBox {
    int left, top, right, bottom;  // inclusive tile coordinates
    bool overlaps(const TileBox& o) const {
        return left <= o.right && o.left <= right && top <= o.bottom && o.top <= bottom;
    }
    void unite(const TileBox& o) {
        left = std::min(left, o.left);
        top = std::min(top, o.top);
        right = std::max(right, o.right);
        bottom = std::max(bottom, o.bottom);
    }
};

}  // namespace

std::vector<QRect> FrameOverlay::coveredAreas(const QImage& source) {
    const QImage image = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int width = image.width();
    const int height = image.height();
    // Rounded up, so a 100-pixel-wide image has 4 tile columns, the last 4 pixels wide.
    const int tilesX = (width + kTile - 1) / kTile;
    const int tilesY = (height + kTile - 1) / kTile;
    // 0: no visible pixel; 1: visible, not yet grouped; 2: already in a group.
    std::vector<uint8_t> used(static_cast<size_t>(tilesX) * tilesY, 0);
    for (int row = 0; row < height; ++row) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(row));
        uint8_t* tiles = used.data() + static_cast<size_t>(row / kTile) * tilesX;
        for (int tx = 0; tx < tilesX; ++tx) {
            // A tile found visible on an earlier row is not scanned again.
            if (tiles[tx]) continue;
            const int end = std::min(width, (tx + 1) * kTile);
            QRgb any = 0;  // alpha bits of the tile's row, OR-ed without branches
            for (int x = tx * kTile; x < end; ++x) any |= line[x];
            tiles[tx] = qAlpha(any) ? 1 : 0;
        }
    }

    // Groups of touching tiles (diagonals too), as boxes.
    std::vector<TileBox> boxes;
    // Breadth-first fill from each ungrouped visible tile; marking a tile 2 when it is queued
    // keeps it from being queued twice.
    std::deque<std::pair<int, int>> pending;
    for (int ty = 0; ty < tilesY; ++ty) {
        for (int tx = 0; tx < tilesX; ++tx) {
            if (used[static_cast<size_t>(ty) * tilesX + tx] != 1) continue;
            TileBox box{tx, ty, tx, ty};
            used[static_cast<size_t>(ty) * tilesX + tx] = 2;
            pending.emplace_back(tx, ty);
            while (!pending.empty()) {
                const auto [cx, cy] = pending.front();
                pending.pop_front();
                box.unite({cx, cy, cx, cy});
                // The clipped 3×3 neighbourhood, so diagonal neighbours join the same group.
                for (int ny = std::max(0, cy - 1); ny <= std::min(tilesY - 1, cy + 1); ++ny) {
                    for (int nx = std::max(0, cx - 1); nx <= std::min(tilesX - 1, cx + 1); ++nx) {
                        uint8_t& mark = used[static_cast<size_t>(ny) * tilesX + nx];
                        if (mark == 1) {
                            mark = 2;
                            pending.emplace_back(nx, ny);
                        }
                    }
                }
            }
            boxes.push_back(box);
        }
    }
    // Patches must not overlap (a pixel would be blended twice): join boxes
    // that do until none do.
    for (bool joined = true; joined;) {
        joined = false;
        // After each join the scan restarts, since the grown box may now overlap boxes already
        // passed; a separate group lying inside an L-shaped group's bounding box is folded in this
        // way.
        for (size_t i = 0; i < boxes.size() && !joined; ++i) {
            for (size_t j = i + 1; j < boxes.size(); ++j) {
                if (boxes[i].overlaps(boxes[j])) {
                    boxes[i].unite(boxes[j]);
                    boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(j));
                    joined = true;
                    break;
                }
            }
        }
    }

    // Each box shrunk to its pixels, then widened to even edges (which stay
    // inside the box because tile edges are even).
    std::vector<QRect> areas;
    for (const TileBox& box : boxes) {
        const int x0 = box.left * kTile, x1 = std::min(width, (box.right + 1) * kTile);
        const int y0 = box.top * kTile, y1 = std::min(height, (box.bottom + 1) * kTile);
        // Starts inverted so the first visible pixel sets all four; maxX stays −1 for a box with
        // none.
        int minX = x1, maxX = -1, minY = y1, maxY = -1;
        for (int row = y0; row < y1; ++row) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(row));
            for (int x = x0; x < x1; ++x) {
                if (!qAlpha(line[x])) continue;
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, row);
                maxY = std::max(maxY, row);
            }
        }
        if (maxX < 0) continue;
        const int left = minX & ~1, top = minY & ~1;
        // Left and top round down to even, the exclusive right and bottom round up: pixels 5 to 9
        // give left 4 and right (9 + 2) & ~1 = 10, width 6.
        const int right = (maxX + 2) & ~1, bottom = (maxY + 2) & ~1;  // exclusive
        areas.emplace_back(left, top, right - left, bottom - top);
    }
    return areas;
}

OverlayPtr FrameOverlay::fromImage(const QImage& source, QSize frameSize, uint64_t generation) {
    QImage image = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // With an invalid or empty frameSize the image keeps its own size, which becomes the overlay's
    // frame size.
    if (frameSize.isValid() && !frameSize.isEmpty() && image.size() != frameSize)
        image = image.scaled(frameSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    std::vector<OverlayPatch> patches;
    for (const QRect& area : coveredAreas(image)) patches.push_back(OverlayPatch::fromImage(image, area));
    return std::make_shared<const FrameOverlay>(image.size(), std::move(patches), generation);
}

int64_t FrameOverlay::pixelCount() const {
    int64_t count = 0;
    for (const auto& patch : m_patches) count += int64_t(patch.rect.width()) * patch.rect.height();
    return count;
}

void FrameOverlay::blendInto(VideoFrame& frame, double mix) const {
    // 0.5 gives lround(127.5) = 128; mix outside 0..1 is clamped, and a strength of 0 skips all
    // work.
    const unsigned strength = static_cast<unsigned>(std::clamp(std::lround(mix * 255.0), 0L, 255L));
    if (strength == 0) return;
    const QRect bounds(0, 0, frame.width(), frame.height());
    for (const OverlayPatch& patch : m_patches) {
        // Both rectangles have even edges, so the clipped one has too.
        const QRect area = patch.rect & bounds;
        if (area.isEmpty()) continue;
        // How far clipping moved the area into the patch, so reading starts at the matching patch
        // sample.
        const int dx = area.x() - patch.rect.x();
        const int dy = area.y() - patch.rect.y();
        auto blendPlane = [&](int plane, const std::vector<uint8_t>& pre, const std::vector<uint8_t>& alpha) {
            // Plane 0 is luma at full size; for chroma every coordinate and count is halved, so an
            // area at x = 10, 20 wide covers chroma columns 5 to 14.
            const int shift = plane == 0 ? 0 : 1;
            const int patchStride = patch.rect.width() >> shift;
            const int count = area.width() >> shift;
            for (int row = 0; row < (area.height() >> shift); ++row) {
                // Frame rows step by the plane's stride; patch rows are packed at the patch width.
                uint8_t* dst = frame.data(plane) + static_cast<size_t>((area.y() >> shift) + row) * frame.stride(plane) +
                               (area.x() >> shift);
                const size_t offset = static_cast<size_t>((dy >> shift) + row) * patchStride + (dx >> shift);
                // Full strength takes the 16-bit span path; any other strength the per-sample
                // mixed path.
                if (strength == 255)
                    blendRow(dst, pre.data() + offset, alpha.data() + offset, count);
                else
                    blendRowMixed(dst, pre.data() + offset, alpha.data() + offset, count, strength);
            }
        };
        blendPlane(0, patch.y, patch.alpha);
        blendPlane(1, patch.u, patch.chromaAlpha);
        blendPlane(2, patch.v, patch.chromaAlpha);
    }
}
