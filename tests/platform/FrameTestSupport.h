/*
 * Expected-colour maths and frame builders for the pipeline tests, plus a target that records what
 * reaches it under a mutex. ycc gives the limited-range values a test should expect, noiseFrame
 * and solidFrame build camera frames, and lumaAt and chromaAt read one sample through the stride,
 * with chroma at half resolution.
 */
#pragma once
// Shared helpers of the frame pipeline tests.
#include "platform/frames/FrameTarget.h"
#include "platform/frames/VideoFrame.h"

#include <QColor>
#include <cmath>
#include <mutex>
#include <random>
#include <vector>

namespace frametest {

// Y'CbCr (BT.709, limited range) of an RGB colour, unrounded.
struct Ycc {
    double y, u, v;
};
inline Ycc ycc(QColor c) {
    const double r = c.red(), g = c.green(), b = c.blue();
    // BT.709 luma weights. The divisors 1.8556 and 1.5748 are 2(1 − 0.0722) and 2(1 − 0.2126),
    // which scale the colour differences to ±0.5 before the 224 range. Example: pure red has luma
    // 54.2, so y = 16 + 219·54.2/255 = 62.6; white gives 235, 128, 128.
    const double luma = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    return {16.0 + 219.0 * luma / 255.0, 128.0 + 224.0 * (b - luma) / (1.8556 * 255.0),
            128.0 + 224.0 * (r - luma) / (1.5748 * 255.0)};
}

// The fixed seed gives the same frame on every run. Values stay in the legal ranges, 16..235 for
// luma and 16..240 for chroma, and every byte up to the stride is filled, padding included.
inline MutableVideoFramePtr noiseFrame(int width, int height, unsigned seed = 7) {
    auto frame = std::make_shared<VideoFrame>(width, height);
    std::mt19937 random(seed);
    for (int p = 0; p < 3; ++p) {
        std::uniform_int_distribution<int> value(16, p == 0 ? 235 : 240);
        for (int row = 0; row < frame->planeHeight(p); ++row)
            for (int col = 0; col < frame->stride(p); ++col)
                frame->data(p)[row * frame->stride(p) + col] = static_cast<uint8_t>(value(random));
    }
    return frame;
}

inline MutableVideoFramePtr solidFrame(int width, int height, QColor colour, int64_t pts = 0) {
    auto frame = std::make_shared<VideoFrame>(width, height);
    const Ycc c = ycc(colour);
    // Each component is rounded to the nearest integer, so a solid frame can differ from the
    // unrounded ycc values by up to 0.5.
    frame->fill(static_cast<uint8_t>(std::lround(c.y)), static_cast<uint8_t>(std::lround(c.u)),
                static_cast<uint8_t>(std::lround(c.v)));
    frame->setPtsUs(pts);
    return frame;
}

inline int lumaAt(const VideoFrame& frame, int x, int y) { return frame.data(0)[y * frame.stride(0) + x]; }
inline int chromaAt(const VideoFrame& frame, int plane, int x, int y) {
    // In the 4:2:0 chroma planes, the sample for (x, y) is at (x/2, y/2).
    return frame.data(plane)[(y / 2) * frame.stride(plane) + x / 2];
}

// Remembers what reached it, from any thread.
class RecordingTarget : public FrameTarget {
public:
    struct Arrival {
        VideoFramePtr frame;
        int index;
    };
    // May be called from worker threads; the lock guards every list, and the getters below return
    // copies taken under it.
    void newFrame(const VideoFramePtr& frame, int index) override {
        std::lock_guard lock(m_mutex);
        m_arrivals.push_back({frame, index});
    }
    void newOverlay(const OverlayPtr& overlay, int index) override {
        std::lock_guard lock(m_mutex);
        // Overlays and their input indexes go into parallel vectors, so position i in one matches
        // position i in the other.
        m_overlays.push_back(overlay);
        m_overlayIndexes.push_back(index);
    }
    std::vector<Arrival> arrivals() const {
        std::lock_guard lock(m_mutex);
        return m_arrivals;
    }
    std::vector<OverlayPtr> overlays() const {
        std::lock_guard lock(m_mutex);
        return m_overlays;
    }
    std::vector<int> overlayIndexes() const {
        std::lock_guard lock(m_mutex);
        return m_overlayIndexes;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<Arrival> m_arrivals;
    std::vector<OverlayPtr> m_overlays;
    std::vector<int> m_overlayIndexes;
};

}  // namespace frametest
