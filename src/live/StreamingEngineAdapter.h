#pragma once
#include "live/LiveStreamEngine.h"
#include "platform/SerialQueue.h"
#include "platform/streaming/StreamingEngine.h"

// The real streaming engine behind LiveStreamEngine. Connections are released
// on a queue of their own, so a stop never waits for a slow or dead socket;
// the engine bounds each release and the queue is drained before the engine goes.
class StreamingEngineAdapter final : public LiveStreamEngine {
public:
    explicit StreamingEngineAdapter(StreamingEngine::Options options = {});
    ~StreamingEngineAdapter() override;

    void setDelegate(StreamingEngineDelegate* delegate) override { m_engine.setDelegate(delegate); }
    void setSilence(bool silent) override { m_engine.setSilence(silent); }
    bool silence() const override { return m_engine.silence(); }
    void setInterleaving(bool on) override { m_engine.setInterleaving(on); }
    void setAudioEncoderSettings(const AudioEncoderSettings& s) override { m_engine.setAudioEncoderSettings(s); }
    void setVideoEncoderSettings(const VideoEncoderSettings& s) override { m_engine.setVideoEncoderSettings(s); }
    bool startVideoEncoding() override { return m_engine.startVideoEncoding(); }
    void stopVideoEncoding() override { m_engine.stopVideoEncoding(); }
    void stopAudioEncoding() override { m_engine.stopAudioEncoding(); }
    int32_t createConnection(const ConnectionSettings& s) override { return m_engine.createConnection(s); }
    void releaseConnection(int32_t connection) override;
    uint64_t bytesSent(int32_t connection) const override { return m_engine.bytesSent(connection); }
    uint64_t bytesDelivered(int32_t connection) const override { return m_engine.bytesDelivered(connection); }
    LinkTraffic linkTraffic(int32_t connection) const override { return m_engine.linkTraffic(connection); }
    // The window every connection asks its server to acknowledge in.
    uint64_t acknowledgementWindow(int32_t) const override { return m_acknowledgementWindow; }
    void updateBitrate(int32_t bitsPerSecond) override { m_engine.updateBitrate(bitsPerSecond); }
    void pushVideo(const VideoFramePtr& frame) override { m_engine.pushVideo(frame); }
    void pushAudio(const AudioBufferPtr& buffer) override { m_engine.pushAudio(buffer); }

    StreamingEngine& engine() { return m_engine; }

private:
    uint64_t m_acknowledgementWindow;
    StreamingEngine m_engine;
    // Declared after the engine: destroyed (drained) first.
    SerialQueue m_releases{QStringLiteral("com.vardloe.liveSession.release")};
};
