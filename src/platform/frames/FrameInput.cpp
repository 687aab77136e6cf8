/*
 * Lets one frame at a time into the processing queue; a push while another is queued or still
 * processing is dropped, counted, and returns false.
 */
#include "platform/frames/FrameInput.h"

FrameInput::FrameInput(SerialQueue& processingQueue) : m_queue(processingQueue) {}

bool FrameInput::pushFrame(VideoFramePtr frame) {
    if (!frame) return false;
    if (m_busy.exchange(true)) {
        m_dropped.drop();
        return false;
    }
    m_accepted.fetch_add(1);
    m_queue.async([weak = weak_from_this(), frame = std::move(frame)] {
        auto self = weak.lock();
        if (!self) return;
        self->processFrame(frame);
        // Cleared only after the targets had the frame, so pushes during processing drop too.
        self->m_busy.store(false);
    });
    return true;
}

void FrameInput::processFrame(const VideoFramePtr& frame) { sendFrame(frame); }
