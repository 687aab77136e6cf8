#pragma once
#include "platform/frames/FrameOutput.h"
#include "platform/frames/FrameOverlay.h"

#include <atomic>
#include <mutex>

// Lays the current overlay over each camera frame:
// out = overlay·a·mix + camera·(1 − a·mix).
// Input 0 takes the camera frames, input 1 the overlays (from an
// OverlaySource, or setOverlay). Each output frame is a copy of the camera
// frame (one memcpy into a pooled frame) with only the overlay's patches
// blended; without patches the camera frame goes on as it is. Each frame is
// sent with the generation of the overlay it got, so a still can wait for a
// given rendering (FrameOutput::nextFrame).
class AlphaBlendFilter : public FrameOutput, public FrameTarget {
public:
    static constexpr int kCameraInput = 0;
    static constexpr int kOverlayInput = 1;

    explicit AlphaBlendFilter(double mix = 1.0);

    void newFrame(const VideoFramePtr& frame, int index) override;
    void newOverlay(const OverlayPtr& overlay, int index) override;

    // Swaps the overlay from any thread; each frame uses the one current
    // when its blending starts.
    void setOverlay(OverlayPtr overlay);
    OverlayPtr overlay() const;

    double mix() const { return m_mix.load(); }
    void setMix(double mix) { m_mix.store(mix); }

private:
    std::atomic<double> m_mix;
    mutable std::mutex m_overlayMutex;
    OverlayPtr m_overlay;
    std::shared_ptr<FramePool> m_pool;  // processing thread only
};
