#pragma once
#include "platform/frames/FrameTarget.h"

#include <QImage>
#include <QRect>
#include <QSize>
#include <cstdint>
#include <vector>

// One rectangle of an overlay, in the frame's Y'CbCr (BT.709, limited range)
// with alpha, premultiplied: each sample holds colour·alpha, so laying it over
// a frame is out = sample + frame·(1 − alpha). The rectangle has even
// position and size so its chroma lines up with the frame's 2×2 blocks.
// Every colour sample is at most its alpha (as in any premultiplied colour),
// which keeps the blend within 8 bits.
struct OverlayPatch {
    QRect rect;                  // frame pixels
    std::vector<uint8_t> y;      // rect.width() × rect.height()
    std::vector<uint8_t> alpha;  // per luma sample, 0..255
    std::vector<uint8_t> u;      // rect.width()/2 × rect.height()/2
    std::vector<uint8_t> v;
    std::vector<uint8_t> chromaAlpha;  // mean alpha of each 2×2 block

    // Converts `rect` (even-aligned) of an image; pixels outside the image count as transparent.
    static OverlayPatch fromImage(const QImage& image, const QRect& rect);
};

// What the board looks like on one frame size: an immutable set of patches
// covering only the board's non-transparent areas. Made once per rendering
// and then laid over every camera frame until the next rendering.
class FrameOverlay {
public:
    // `generation` numbers the rendering the overlay was made from (0: none given).
    FrameOverlay(QSize frameSize, std::vector<OverlayPatch> patches, uint64_t generation = 0);

    // The image (premultiplied ARGB, any size) is scaled to `frameSize` and
    // its non-transparent areas become patches. A fully transparent image
    // gives an overlay without patches.
    static OverlayPtr fromImage(const QImage& image, QSize frameSize, uint64_t generation = 0);
    // The even-aligned, non-overlapping rectangles that hold every
    // non-transparent pixel of an image.
    static std::vector<QRect> coveredAreas(const QImage& image);

    QSize frameSize() const { return m_frameSize; }
    const std::vector<OverlayPatch>& patches() const { return m_patches; }
    bool isEmpty() const { return m_patches.empty(); }
    uint64_t generation() const { return m_generation; }
    int64_t pixelCount() const;

    // Lays the overlay over `frame` in place, at full strength for mix 1:
    // out = overlay·a·mix + frame·(1 − a·mix). Patches are clipped to the frame.
    void blendInto(VideoFrame& frame, double mix = 1.0) const;

private:
    QSize m_frameSize;
    std::vector<OverlayPatch> m_patches;
    uint64_t m_generation;
};
