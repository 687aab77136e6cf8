#pragma once
#include "platform/frames/FrameTargetList.h"

#include <functional>
#include <future>
#include <mutex>
#include <vector>

// The sending end of a chain link: the camera input and every filter. Keeps
// its targets (strongly, like the chain it stands for) with the input index
// each is connected to, and hands every frame it produces to them in the
// order they were added.
class FrameOutput {
public:
    FrameOutput() = default;
    FrameOutput(const FrameOutput&) = delete;
    FrameOutput& operator=(const FrameOutput&) = delete;
    virtual ~FrameOutput();

    void addTarget(FrameTargetPtr target, int index = 0);
    void removeTarget(const FrameTargetPtr& target);
    void removeAllTargets();
    std::vector<FrameTargetLink> targets() const { return m_targets.links(); }

    // Runs on the processing thread after the targets had each frame
    // (the crop output's hand-over to the live stream).
    void setFrameProcessingCompletion(std::function<void(const VideoFramePtr&)> completion);

    // The next frame this output sends, for stills. Wait with a timeout; an
    // output destroyed first yields a null frame.
    std::future<VideoFramePtr> nextFrame();

protected:
    void sendFrame(const VideoFramePtr& frame);

private:
    FrameTargetList m_targets;
    std::mutex m_mutex;
    std::function<void(const VideoFramePtr&)> m_completion;
    std::vector<std::promise<VideoFramePtr>> m_captures;
};

using FrameOutputPtr = std::shared_ptr<FrameOutput>;
