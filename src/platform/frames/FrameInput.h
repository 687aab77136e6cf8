#pragma once
#include "platform/FrameDropCounter.h"
#include "platform/SerialQueue.h"
#include "platform/frames/FrameOutput.h"

#include <atomic>
#include <cstdint>
#include <memory>

// Where frames enter the chain. Frames pushed from a capture thread are
// processed on the processing queue (the one thread that runs the whole
// chain); a frame that arrives while the previous one is still queued or in
// processing is dropped at once instead of waiting, so the chain never falls
// behind the camera; it is counted and logged as a processing drop. The
// queue must outlive the input. Make it with
// std::make_shared (queued work holds it weakly).
class FrameInput : public FrameOutput, public std::enable_shared_from_this<FrameInput> {
public:
    explicit FrameInput(SerialQueue& processingQueue);

    // From any thread. False when the frame was dropped.
    bool pushFrame(VideoFramePtr frame);

    int64_t acceptedFrameCount() const { return m_accepted.load(); }
    int64_t droppedFrameCount() const { return m_dropped.total(); }
    SerialQueue& processingQueue() const { return m_queue; }

protected:
    // Runs on the processing queue for each accepted frame; hands it to the
    // targets. A camera source may override it (to pause, or to tell a
    // delegate first).
    virtual void processFrame(const VideoFramePtr& frame);

private:
    SerialQueue& m_queue;
    std::atomic<bool> m_busy{false};
    std::atomic<int64_t> m_accepted{0};
    FrameDropCounter m_dropped{FrameDropStage::Processing};
};
