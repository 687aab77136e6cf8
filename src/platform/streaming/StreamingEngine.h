#pragma once
#include "platform/FrameDropCounter.h"
#include "platform/frames/AudioBuffer.h"
#include "platform/frames/VideoFrame.h"
#include "platform/streaming/RtmpConnection.h"
#include "platform/streaming/StreamingEngineDelegate.h"
#include "platform/streaming/StreamingSettings.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

class AacEncoder;
class H264Encoder;

// Encodes frames to H.264 and samples to AAC on its encoder thread and
// publishes the packets over RTMP or RTMPS to any number of connections, each
// with its own thread, queue and byte counters. Every method may be called
// from any thread; connection states reach the delegate on the connections'
// threads.
class StreamingEngine {
public:
    struct Options {
        size_t capacity = 200;             // queued packets per connection
        RtmpConnectionOptions connection;  // trust store, timeouts, acknowledgement window
        double releaseTimeout = 2.0;       // the longest releaseConnection() waits
        int maxPendingFrames = 3;          // frames waiting for the encoder before the oldest is dropped
    };

    StreamingEngine();
    explicit StreamingEngine(Options options);
    ~StreamingEngine();
    StreamingEngine(const StreamingEngine&) = delete;
    StreamingEngine& operator=(const StreamingEngine&) = delete;

    void setDelegate(StreamingEngineDelegate* delegate);
    void setSilence(bool silent) { m_silence = silent; }
    bool silence() const { return m_silence.load(); }
    void setInterleaving(bool on) { m_interleaving = on; }

    void setAudioEncoderSettings(const AudioEncoderSettings& settings);
    void setVideoEncoderSettings(const VideoEncoderSettings& settings);
    // Opens the encoders with the settings given; false when they cannot run.
    bool startVideoEncoding();
    void stopVideoEncoding();
    void stopAudioEncoding();

    // A new connection number, or -1 for an unusable request (scheme, mode,
    // authentication type or URL).
    int32_t createConnection(const ConnectionSettings& settings);
    void releaseConnection(int32_t connection);
    uint64_t bytesSent(int32_t connection) const;
    uint64_t bytesDelivered(int32_t connection) const;
    // The connection's backlog counters (see LinkTraffic); zeros for an unknown one.
    LinkTraffic linkTraffic(int32_t connection) const;
    uint64_t droppedPackets(int32_t connection) const;

    // The video encoder's target from the next frame on.
    void updateBitrate(int32_t bitsPerSecond);
    int32_t bitrate() const { return m_bitrate.load(); }

    void pushVideo(const VideoFramePtr& frame);
    void pushAudio(const AudioBufferPtr& buffer);
    // Frames dropped because the encoder was behind, refused or failed them
    // (counted and logged as stream encoder drops).
    uint64_t droppedFrames() const { return uint64_t(m_droppedFrames.total()); }
    // Milliseconds of sound dropped because the encoder was behind (counted and logged the same way).
    int64_t droppedSoundMs() const { return m_droppedSound.total(); }

    // Delivers callbacks; outlives the engine when a connection thread does.
    struct DelegateGate {
        std::recursive_mutex mutex;
        StreamingEngineDelegate* delegate = nullptr;
    };

private:
    struct Job {
        VideoFramePtr video;
        AudioBufferPtr audio;
        std::function<void()> task;
    };

    void runOnEncoder(const std::function<void()>& task);
    void encoderLoop();
    void encodeVideo(const VideoFramePtr& frame);
    void encodeAudio(const AudioBufferPtr& buffer);
    void closeVideo();
    void closeAudio();
    void deliver(std::vector<EncodedPacketPtr>& packets);
    std::shared_ptr<RtmpConnection> connection(int32_t id) const;

    const Options m_options;
    std::shared_ptr<DelegateGate> m_gate = std::make_shared<DelegateGate>();
    std::shared_ptr<std::atomic<bool>> m_keyFrameRequested = std::make_shared<std::atomic<bool>>(false);
    std::atomic<bool> m_silence{false};
    std::atomic<bool> m_interleaving{true};
    std::atomic<int32_t> m_bitrate{0};
    FrameDropCounter m_droppedFrames{FrameDropStage::StreamEncoder};
    FrameDropCounter m_droppedSound{FrameDropStage::StreamEncoder, DropUnit::SoundMs};
    std::atomic<int32_t> m_nextConnection{0};

    std::mutex m_settingsMutex;
    std::optional<AudioEncoderSettings> m_audioSettings;
    std::optional<VideoEncoderSettings> m_videoSettings;

    mutable std::mutex m_connectionsMutex;
    std::map<int32_t, std::shared_ptr<RtmpConnection>> m_connections;

    std::mutex m_jobsMutex;
    std::condition_variable m_jobsChanged;
    std::deque<Job> m_jobs;
    bool m_quit = false;
    std::thread m_encoderThread;

    // Encoder thread only.
    std::unique_ptr<H264Encoder> m_videoEncoder;
    std::unique_ptr<AacEncoder> m_audioEncoder;
    std::unique_ptr<class PacketInterleaver> m_interleaver;
    StreamHeadersPtr m_headers;
};
