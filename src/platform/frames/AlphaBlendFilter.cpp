#include "platform/frames/AlphaBlendFilter.h"

#include <cstring>
#include <utility>

namespace {
constexpr size_t kPoolFrames = 12;
}  // namespace

AlphaBlendFilter::AlphaBlendFilter(double mix) : m_mix(mix) {}

void AlphaBlendFilter::setOverlay(OverlayPtr overlay) {
    OverlayPtr previous;
    {
        std::lock_guard lock(m_overlayMutex);
        previous = std::exchange(m_overlay, std::move(overlay));
    }
    // `previous` may be the last reference: freed outside the lock.
}

OverlayPtr AlphaBlendFilter::overlay() const {
    std::lock_guard lock(m_overlayMutex);
    return m_overlay;
}

void AlphaBlendFilter::newOverlay(const OverlayPtr& overlay, int index) {
    if (index == kOverlayInput) setOverlay(overlay);
}

void AlphaBlendFilter::newFrame(const VideoFramePtr& frame, int index) {
    if (index != kCameraInput || !frame) return;
    const OverlayPtr current = overlay();
    const uint64_t generation = current ? current->generation() : 0;
    const double mix = m_mix.load();
    if (!current || current->isEmpty() || mix <= 0.0) {
        sendFrame(frame, generation);
        return;
    }
    // The movie writer's queue alone may hold 8 blended frames, and it hands
    // them back in bursts: a pool keeping fewer freed them and made new ones
    // (a fresh 1080p frame is a zeroed, page-faulted 3 MB).
    if (!m_pool || m_pool->width() != frame->width() || m_pool->height() != frame->height())
        m_pool = FramePool::create(frame->width(), frame->height(), kPoolFrames);
    MutableVideoFramePtr out = m_pool->acquire();
    std::memcpy(out->data(0), frame->data(0), frame->byteSize());
    out->setPtsUs(frame->ptsUs());
    current->blendInto(*out, mix);
    sendFrame(out, generation);
}
