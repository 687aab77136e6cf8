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
    // output destroyed first yields a null frame. With `overlayGeneration`, the
    // next frame laid over with that overlay rendering or a later one: a frame
    // still in flight with an older overlay doesn't count.
    std::future<VideoFramePtr> nextFrame(uint64_t overlayGeneration = 0);
    // Runs on the asking thread whenever a still is asked for: lets a test hold a
    // frame in flight until a still waits for it.
    void setStillAskedHook(std::function<void()> hook);

protected:
    // `overlayGeneration`: the generation of the overlay laid over the frame, if any.
    void sendFrame(const VideoFramePtr& frame, uint64_t overlayGeneration = 0);

private:
    FrameTargetList m_targets;
    std::mutex m_mutex;
    std::function<void(const VideoFramePtr&)> m_completion;
    std::function<void()> m_stillAsked;
    struct Capture {
        uint64_t overlayGeneration = 0;
        std::promise<VideoFramePtr> promise;
    };
    std::vector<Capture> m_captures;
};

using FrameOutputPtr = std::shared_ptr<FrameOutput>;
