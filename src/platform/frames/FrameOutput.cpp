/*
 * Keeps a chain link's targets and its pending still requests; each sent frame goes to every
 * target, then the completion callback, then every still that asked for this frame's overlay
 * generation or an older one. The completion, still hook and pending stills are taken under the
 * mutex, and all of them are called after it is released.
 */
#include "platform/frames/FrameOutput.h"

#include <algorithm>
#include <iterator>

FrameOutput::~FrameOutput() {
    // Stills still waiting get a null frame, rather than an unset promise whose future would
    // throw.
    for (auto& capture : m_captures) capture.promise.set_value(nullptr);
}

void FrameOutput::addTarget(FrameTargetPtr target, int index) { m_targets.add(std::move(target), index); }

void FrameOutput::removeTarget(const FrameTargetPtr& target) { m_targets.remove(target.get()); }

void FrameOutput::removeAllTargets() { m_targets.clear(); }

void FrameOutput::setFrameProcessingCompletion(std::function<void(const VideoFramePtr&)> completion) {
    std::lock_guard lock(m_mutex);
    m_completion = std::move(completion);
}

void FrameOutput::setStillAskedHook(std::function<void()> hook) {
    std::lock_guard lock(m_mutex);
    m_stillAsked = std::move(hook);
}

std::future<VideoFramePtr> FrameOutput::nextFrame(uint64_t overlayGeneration) {
    std::future<VideoFramePtr> still;
    std::function<void()> asked;
    {
        std::lock_guard lock(m_mutex);
        m_captures.push_back({overlayGeneration, {}});
        still = m_captures.back().promise.get_future();
        asked = m_stillAsked;
    }
    // The hook runs outside the lock, so it may call nextFrame or other locking members without
    // deadlocking.
    if (asked) asked();
    return still;
}

void FrameOutput::sendFrame(const VideoFramePtr& frame, uint64_t overlayGeneration) {
    if (!frame) return;
    for (const auto& link : m_targets.links()) link.target->newFrame(frame, link.index);
    std::function<void(const VideoFramePtr&)> completion;
    std::vector<Capture> captures;
    {
        std::lock_guard lock(m_mutex);
        completion = m_completion;
        // Stills asking a newer generation than this frame stay at the front; the rest are handed
        // this frame. With stills asking 3 and 5 and a frame of generation 4, only 3 is served; a
        // still asking 0 is served by any frame.
        const auto older = std::stable_partition(m_captures.begin(), m_captures.end(), [&](const Capture& c) {
            return c.overlayGeneration > overlayGeneration;
        });
        captures.assign(std::make_move_iterator(older), std::make_move_iterator(m_captures.end()));
        m_captures.erase(older, m_captures.end());
    }
    if (completion) completion(frame);
    for (auto& capture : captures) capture.promise.set_value(frame);
}
