#pragma once
#include <QImage>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class FramePool;

// One picture of the pipeline: planar YUV 4:2:0 (I420), BT.709 limited range,
// even width and height. Time stamps are microseconds on the monotonic clock
// (SteadyClock). A frame is filled once by its producer and then shared
// read-only (VideoFramePtr); its memory returns to its pool when the last
// reference goes.
class VideoFrame {
public:
    VideoFrame(int width, int height);  // a loose frame, not from a pool

    int width() const { return m_width; }
    int height() const { return m_height; }
    int64_t ptsUs() const { return m_ptsUs; }
    void setPtsUs(int64_t pts) { m_ptsUs = pts; }

    // plane 0 = Y (stride = width), 1 = U, 2 = V (stride = width / 2).
    uint8_t* data(int plane) { return m_buffer.data() + planeOffset(plane); }
    const uint8_t* data(int plane) const { return m_buffer.data() + planeOffset(plane); }
    int stride(int plane) const { return plane == 0 ? m_width : m_width / 2; }
    int planeHeight(int plane) const { return plane == 0 ? m_height : m_height / 2; }
    size_t byteSize() const { return m_buffer.size(); }

    // Fills the frame with one colour given in limited-range Y'CbCr.
    void fill(uint8_t y, uint8_t u, uint8_t v);
    // For previews, stills and tests: the frame as 32-bit RGB (BT.709, limited range).
    QImage toImage() const;
    // Converts an RGB image of the same size into this frame.
    void fromImage(const QImage& image);

private:
    friend class FramePool;
    size_t planeOffset(int plane) const;
    int m_width;
    int m_height;
    int64_t m_ptsUs = 0;
    std::vector<uint8_t> m_buffer;
};

using VideoFramePtr = std::shared_ptr<const VideoFrame>;
using MutableVideoFramePtr = std::shared_ptr<VideoFrame>;

// Recycles frame buffers of one size so the camera and the filters do not
// allocate per frame. Thread-safe; frames may outlive the pool.
class FramePool : public std::enable_shared_from_this<FramePool> {
public:
    static std::shared_ptr<FramePool> create(int width, int height, size_t keep = 8);
    MutableVideoFramePtr acquire();
    int width() const { return m_width; }
    int height() const { return m_height; }
    size_t idleCount() const;

private:
    FramePool(int width, int height, size_t keep) : m_width(width), m_height(height), m_keep(keep) {}
    void giveBack(std::unique_ptr<VideoFrame> frame);
    const int m_width;
    const int m_height;
    const size_t m_keep;
    mutable std::mutex m_mutex;
    std::vector<std::unique_ptr<VideoFrame>> m_idle;
};
