#include "platform/frames/FrameOutput.h"

FrameOutput::~FrameOutput() {
    for (auto& capture : m_captures) capture.set_value(nullptr);
}

void FrameOutput::addTarget(FrameTargetPtr target, int index) { m_targets.add(std::move(target), index); }

void FrameOutput::removeTarget(const FrameTargetPtr& target) { m_targets.remove(target.get()); }

void FrameOutput::removeAllTargets() { m_targets.clear(); }

void FrameOutput::setFrameProcessingCompletion(std::function<void(const VideoFramePtr&)> completion) {
    std::lock_guard lock(m_mutex);
    m_completion = std::move(completion);
}

std::future<VideoFramePtr> FrameOutput::nextFrame() {
    std::lock_guard lock(m_mutex);
    m_captures.emplace_back();
    return m_captures.back().get_future();
}

void FrameOutput::sendFrame(const VideoFramePtr& frame) {
    if (!frame) return;
    for (const auto& link : m_targets.links()) link.target->newFrame(frame, link.index);
    std::function<void(const VideoFramePtr&)> completion;
    std::vector<std::promise<VideoFramePtr>> captures;
    {
        std::lock_guard lock(m_mutex);
        completion = m_completion;
        captures.swap(m_captures);
    }
    if (completion) completion(frame);
    for (auto& capture : captures) capture.set_value(frame);
}
