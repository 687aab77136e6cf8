/*
 * Stores an I420 picture as one contiguous buffer: the Y plane, then the quarter-size U and V
 * planes. It converts to and from QImage with integer BT.709 limited-range arithmetic. FramePool
 * recycles frames, and its deleter returns a released frame to the pool while the pool still
 * exists.
 */
#include "platform/frames/VideoFrame.h"

#include <algorithm>
#include <cstring>

// Sizes are rounded down to even and kept at least 2, so chroma is exactly half in each direction.
// For example, 641x1 becomes 640x2, with a buffer of 640*2*3/2 = 1920 bytes.
VideoFrame::VideoFrame(int width, int height)
    : m_width(std::max(2, width & ~1)), m_height(std::max(2, height & ~1)),
      m_buffer(static_cast<size_t>(m_width) * m_height * 3 / 2) {}

size_t VideoFrame::planeOffset(int plane) const {
    const size_t luma = static_cast<size_t>(m_width) * m_height;
    switch (plane) {
    case 0: return 0;
    case 1: return luma;
    // For 640x480 luma is 307200 bytes, so U starts at 307200 and V at 384000.
    default: return luma + luma / 4;
    }
}

void VideoFrame::fill(uint8_t y, uint8_t u, uint8_t v) {
    const size_t luma = static_cast<size_t>(m_width) * m_height;
    std::memset(m_buffer.data(), y, luma);
    std::memset(m_buffer.data() + luma, u, luma / 4);
    std::memset(m_buffer.data() + luma + luma / 4, v, luma / 4);
}

namespace {
inline uint8_t clamp8(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }
}  // namespace

// BT.709 limited range, integer arithmetic with 8 fractional bits.
QImage VideoFrame::toImage() const {
    QImage image(m_width, m_height, QImage::Format_RGB32);
    for (int row = 0; row < m_height; ++row) {
        const uint8_t* y = data(0) + row * stride(0);
        const uint8_t* u = data(1) + (row / 2) * stride(1);
        const uint8_t* v = data(2) + (row / 2) * stride(2);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(row));
        for (int col = 0; col < m_width; ++col) {
            // Y 16 with neutral chroma gives 0 in every channel, and Y 235 gives (298*219+128)>>8
            // = 255, so the limited range maps to full black and white.
            const int c = 298 * (y[col] - 16);
            const int d = u[col / 2] - 128;
            const int e = v[col / 2] - 128;
            out[col] = qRgb(clamp8((c + 459 * e + 128) >> 8), clamp8((c - 55 * d - 136 * e + 128) >> 8),
                            clamp8((c + 541 * d + 128) >> 8));
        }
    }
    return image;
}

void VideoFrame::fromImage(const QImage& source) {
    // scaled stretches the image to the frame size without keeping its aspect ratio.
    const QImage image = source.convertToFormat(QImage::Format_RGB32).scaled(m_width, m_height);
    for (int row = 0; row < m_height; ++row) {
        const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(row));
        uint8_t* y = data(0) + row * stride(0);
        for (int col = 0; col < m_width; ++col)
            y[col] = clamp8(((47 * qRed(in[col]) + 157 * qGreen(in[col]) + 16 * qBlue(in[col]) + 128) >> 8) + 16);
    }
    for (int row = 0; row < m_height / 2; ++row) {
        const auto* a = reinterpret_cast<const QRgb*>(image.constScanLine(row * 2));
        const auto* b = reinterpret_cast<const QRgb*>(image.constScanLine(row * 2 + 1));
        uint8_t* u = data(1) + row * stride(1);
        uint8_t* v = data(2) + row * stride(2);
        for (int col = 0; col < m_width / 2; ++col) {
            // Each chroma sample averages the 2x2 block of pixels it covers.
            const QRgb p[4] = {a[col * 2], a[col * 2 + 1], b[col * 2], b[col * 2 + 1]};
            int r = 0, g = 0, bl = 0;
            for (QRgb q : p) {
                r += qRed(q);
                g += qGreen(q);
                bl += qBlue(q);
            }
            r /= 4;
            g /= 4;
            bl /= 4;
            u[col] = clamp8(((-26 * r - 87 * g + 112 * bl + 128) >> 8) + 128);
            v[col] = clamp8(((112 * r - 102 * g - 10 * bl + 128) >> 8) + 128);
        }
    }
}

std::shared_ptr<FramePool> FramePool::create(int width, int height, size_t keep) {
    return std::shared_ptr<FramePool>(new FramePool(width, height, keep));
}

MutableVideoFramePtr FramePool::acquire() {
    std::unique_ptr<VideoFrame> frame;
    {
        std::lock_guard lock(m_mutex);
        if (!m_idle.empty()) {
            frame = std::move(m_idle.back());
            m_idle.pop_back();
        }
    }
    if (!frame) frame = std::make_unique<VideoFrame>(m_width, m_height);
    // Only the time stamp is reset; a reused frame keeps the pixels of its last use.
    frame->m_ptsUs = 0;
    std::weak_ptr<FramePool> pool = weak_from_this();
    // The deleter holds the pool weakly, so a frame that outlives its pool is simply deleted.
    return MutableVideoFramePtr(frame.release(), [pool](VideoFrame* f) {
        std::unique_ptr<VideoFrame> owned(f);
        if (auto p = pool.lock()) p->giveBack(std::move(owned));
    });
}

void FramePool::giveBack(std::unique_ptr<VideoFrame> frame) {
    std::lock_guard lock(m_mutex);
    // Once m_keep frames are idle, a returned frame is freed when the function's unique_ptr
    // argument goes out of scope.
    if (m_idle.size() < m_keep) m_idle.push_back(std::move(frame));
}

size_t FramePool::idleCount() const {
    std::lock_guard lock(m_mutex);
    return m_idle.size();
}
