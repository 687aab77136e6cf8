#pragma once
#include "platform/frames/AudioBuffer.h"
#include "platform/frames/VideoFrame.h"

#include <QString>
#include <cstdint>

// What the camera source tells its owner (the video capture) before a picture
// is processed and before a sound buffer goes to the movie writer. The camera
// calls both, so an owner implements both.
class CaptureVideoCameraDelegate {
public:
    virtual ~CaptureVideoCameraDelegate() = default;
    // On the processing thread, for each picture accepted into the chain.
    virtual void willOutputSampleBuffer(const VideoFramePtr& sampleBuffer) = 0;
    // On the camera's audio thread.
    virtual void willOutputAudioSampleBuffer(const AudioBufferPtr& sampleBuffer) = 0;
    // The camera at `position` cannot be opened or stopped delivering
    // pictures; the message names it and says why. On the camera queue or a
    // capture thread.
    virtual void cameraFailed(int64_t position, const QString& message) {
        (void)position;
        (void)message;
    }
};
