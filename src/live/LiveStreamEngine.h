#pragma once
#include "platform/frames/AudioBuffer.h"
#include "platform/frames/VideoFrame.h"
#include "platform/streaming/LinkTraffic.h"
#include "platform/streaming/StreamingEngineDelegate.h"
#include "platform/streaming/StreamingSettings.h"

#include <cstdint>
#include <memory>

// What the live session and its conditioner use of the streaming engine, so
// tests can put a scripted engine in its place. Every operation may be called
// from any thread; connection states reach the delegate on engine threads.
class LiveStreamEngine {
public:
    virtual ~LiveStreamEngine() = default;

    virtual void setDelegate(StreamingEngineDelegate* delegate) = 0;
    virtual void setSilence(bool silent) = 0;
    virtual bool silence() const = 0;
    virtual void setInterleaving(bool on) = 0;

    virtual void setAudioEncoderSettings(const AudioEncoderSettings& settings) = 0;
    virtual void setVideoEncoderSettings(const VideoEncoderSettings& settings) = 0;
    virtual bool startVideoEncoding() = 0;
    virtual void stopVideoEncoding() = 0;
    virtual void stopAudioEncoding() = 0;

    // A connection number, or -1 when the request is refused.
    virtual int32_t createConnection(const ConnectionSettings& settings) = 0;
    // Returns at once; the connection ends within the engine's bound and
    // reports its last state as usual.
    virtual void releaseConnection(int32_t connection) = 0;
    // Bytes written to the server, and of those the bytes its RTMP
    // acknowledgements confirm: the bit rate the server reports receiving.
    virtual uint64_t bytesSent(int32_t connection) const = 0;
    virtual uint64_t bytesDelivered(int32_t connection) const = 0;
    // The backlog where it waits, in our queues or the kernel's: what the
    // bit-rate conditioners judge a link by.
    virtual LinkTraffic linkTraffic(int32_t connection) const = 0;
    // How many bytes the server may receive before it acknowledges them: the
    // delivered count rises in steps of this size. 0: every byte at once.
    virtual uint64_t acknowledgementWindow(int32_t connection) const {
        (void)connection;
        return 0;
    }
    virtual void updateBitrate(int32_t bitsPerSecond) = 0;

    virtual void pushVideo(const VideoFramePtr& frame) = 0;
    virtual void pushAudio(const AudioBufferPtr& buffer) = 0;
};
