#pragma once
#include "live/LiveStreamEngine.h"
#include "live/StreamConditioner.h"

#include <QStringList>
#include <atomic>
#include <chrono>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <cstdlib>

// A scripted engine: records every call in order (with the conditioner's, so
// one list shows a whole sequence), answers as told and sends the connection
// states a test asks for. Safe to call from any thread.
class FakeLiveStreamEngine final : public LiveStreamEngine {
public:
    // Answers.
    std::atomic<bool> startResult{true};
    std::atomic<bool> refuseConnections{false};
    // Told when the engine is destroyed (on whichever thread that is).
    std::function<void()> onDestroyed;
    // Runs on the thread that destroys the engine, so a test can see when and where teardown
    // happened.
    ~FakeLiveStreamEngine() override {
        if (onDestroyed) onDestroyed();
    }

    void setDelegate(StreamingEngineDelegate* delegate) override {
        std::lock_guard lock(m_mutex);
        m_delegate = delegate;
    }
    void setSilence(bool silent) override {
        log(QString("setSilence %1").arg(int(silent)));
        // Atomic, so silence() reads it without the mutex.
        m_silence = silent;
    }
    bool silence() const override { return m_silence.load(); }
    void setInterleaving(bool on) override { log(QString("setInterleaving %1").arg(int(on))); }
    void setAudioEncoderSettings(const AudioEncoderSettings& settings) override {
        std::lock_guard lock(m_mutex);
        m_calls << "setAudioEncoderSettings";
        m_audio = settings;
    }
    void setVideoEncoderSettings(const VideoEncoderSettings& settings) override {
        std::lock_guard lock(m_mutex);
        m_calls << "setVideoEncoderSettings";
        m_video = settings;
    }
    bool startVideoEncoding() override {
        // The gate is waited at before logging, so a held call shows up in calls() only once its
        // gate opens.
        waitIfHeld("startVideoEncoding");
        log("startVideoEncoding");
        const bool ok = startResult.load();
        // Encoding turns on only on success, so pushes after a refused start count as outside
        // encoding.
        if (ok) m_encoding = true;
        return ok;
    }
    void stopVideoEncoding() override {
        waitIfHeld("stopVideoEncoding");
        log("stopVideoEncoding");
        m_encoding = false;
    }
    void stopAudioEncoding() override {
        waitIfHeld("stopAudioEncoding");
        log("stopAudioEncoding");
        // Stopping audio clears the same flag as stopping video.
        m_encoding = false;
    }
    int32_t createConnection(const ConnectionSettings& settings) override {
        waitIfHeld("createConnection");
        std::lock_guard lock(m_mutex);
        m_calls << "createConnection";
        // The settings are stored even when the connection is refused.
        m_connection = settings;
        // A refusal returns -1 without advancing m_next, so lastConnection() still names the
        // previous id, or -1 if none was made.
        if (refuseConnections) return -1;
        return m_next++;
    }
    void releaseConnection(int32_t connection) override { log(QString("releaseConnection %1").arg(connection)); }
    uint64_t bytesSent(int32_t connection) const override {
        std::lock_guard lock(m_mutex);
        auto it = m_bytes.find(connection);
        // The pair holds sent first and delivered second; an unknown connection reads 0.
        return it == m_bytes.end() ? 0 : it->second.first;
    }
    uint64_t bytesDelivered(int32_t connection) const override {
        std::lock_guard lock(m_mutex);
        auto it = m_bytes.find(connection);
        return it == m_bytes.end() ? 0 : it->second.second;
    }
    LinkTraffic linkTraffic(int32_t connection) const override {
        std::lock_guard lock(m_mutex);
        auto it = m_link.find(connection);
        return it == m_link.end() ? LinkTraffic{} : it->second;
    }
    // Every connection gets the same window.
    uint64_t acknowledgementWindow(int32_t) const override { return window; }
    void updateBitrate(int32_t bitsPerSecond) override { log(QString("updateBitrate %1").arg(bitsPerSecond)); }
    void pushVideo(const VideoFramePtr&) override {
        // Only video pushes can be held; audio pushes never wait.
        waitIfHeld("pushVideo");
        ++m_videoPushes;
        if (!m_encoding) ++m_pushesOutsideEncoding;
    }
    void pushAudio(const AudioBufferPtr&) override {
        ++m_audioPushes;
        if (!m_encoding) ++m_pushesOutsideEncoding;
    }

    // Makes the named call wait, as a busy encoder thread would, until the
    // gate opens (a promise the test keeps).
    void hold(const QString& call, std::shared_future<void> gate) {
        std::lock_guard lock(m_mutex);
        // One gate per call name; a second hold on the same name replaces the first.
        m_holds[call] = std::move(gate);
    }

    // Calls waiting at a gate that is still closed: the engine hangs.
    int callsHeld() const { return m_callsHeld; }

    // Reads and scripting.
    std::atomic<uint64_t> window{0};
    // Public so the fake conditioner can add its own entries to the same list.
    void log(const QString& call) {
        std::lock_guard lock(m_mutex);
        m_calls << call;
    }
    QStringList calls() const {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }
    void clearCalls() {
        std::lock_guard lock(m_mutex);
        m_calls.clear();
    }
    AudioEncoderSettings audioSettings() const {
        std::lock_guard lock(m_mutex);
        return m_audio;
    }
    VideoEncoderSettings videoSettings() const {
        std::lock_guard lock(m_mutex);
        return m_video;
    }
    ConnectionSettings connectionSettings() const {
        std::lock_guard lock(m_mutex);
        return m_connection;
    }
    int32_t lastConnection() const {
        std::lock_guard lock(m_mutex);
        // Ids start at 0 and rise by one per accepted connection.
        return m_next - 1;
    }
    // The RTMP counters: written, and acknowledged by the server.
    void setBytes(int32_t connection, uint64_t sent, uint64_t delivered) {
        std::lock_guard lock(m_mutex);
        m_bytes[connection] = {sent, delivered};
    }
    // The link's counters: given to the connection, and taken by the server's TCP.
    void setLinkTraffic(int32_t connection, LinkTraffic traffic) {
        std::lock_guard lock(m_mutex);
        m_link[connection] = traffic;
    }
    // Sends a connection state as the engine's thread would.
    void report(int32_t connection, int state, int status = 0, const QVariantMap& info = {}) {
        StreamingEngineDelegate* d;
        {
            std::lock_guard lock(m_mutex);
            // The delegate is copied under the lock and called outside it, so the delegate can
            // call back into the engine without deadlocking on the non-recursive mutex.
            d = m_delegate;
        }
        if (d) d->connectionStateDidChange(connection, ConnectionState(state), ConnectionStatus(status), info);
    }
    int videoPushes() const { return m_videoPushes; }
    int audioPushes() const { return m_audioPushes; }
    int pushesOutsideEncoding() const { return m_pushesOutsideEncoding; }

private:
    void waitIfHeld(const QString& call) {
        // When SLOW_ENGINE is set, every gated call kind sleeps that many milliseconds first, even
        // without a hold; a value that is not a number sleeps 0.
        if (getenv("SLOW_ENGINE")) std::this_thread::sleep_for(std::chrono::milliseconds(atoi(getenv("SLOW_ENGINE"))));
        std::shared_future<void> gate;
        {
            std::lock_guard lock(m_mutex);
            const auto it = m_holds.find(call);
            if (it == m_holds.end()) return;
            gate = it->second;
        }
        // A gate that is already open returns here, so callsHeld() counts only calls that really
        // blocked.
        if (gate.wait_for(std::chrono::seconds(0)) == std::future_status::ready) return;
        ++m_callsHeld;
        // The mutex is not held while waiting, so other calls and hold() go on meanwhile.
        gate.wait();
        --m_callsHeld;
    }

    // Mutable so the const readers can lock it.
    mutable std::mutex m_mutex;
    std::map<QString, std::shared_future<void>> m_holds;
    StreamingEngineDelegate* m_delegate = nullptr;
    QStringList m_calls;
    AudioEncoderSettings m_audio;
    VideoEncoderSettings m_video;
    ConnectionSettings m_connection;
    int32_t m_next = 0;
    std::map<int32_t, std::pair<uint64_t, uint64_t>> m_bytes;
    std::map<int32_t, LinkTraffic> m_link;
    std::atomic<bool> m_silence{false};
    std::atomic<bool> m_encoding{false};
    std::atomic<int> m_videoPushes{0};
    std::atomic<int> m_audioPushes{0};
    std::atomic<int> m_pushesOutsideEncoding{0};
    std::atomic<int> m_callsHeld{0};
};

// Writes its calls into the engine's list.
class FakeStreamConditioner final : public StreamConditioner {
public:
    explicit FakeStreamConditioner(FakeLiveStreamEngine& engine) : m_engine(engine) {}
    void addConnectionWithId(int32_t c) override { m_engine.log(QString("conditioner add %1").arg(c)); }
    void removeConnectionWithId(int32_t c) override { m_engine.log(QString("conditioner remove %1").arg(c)); }
    void startWithBitrate(int32_t bps, const std::vector<int32_t>& connections) override {
        // A single connection is logged by its id; none or several are logged as -2.
        m_engine.log(QString("conditioner start %1 %2").arg(bps).arg(connections.size() == 1 ? connections[0] : -2));
    }
    void stop() override { m_engine.log("conditioner stop"); }

private:
    FakeLiveStreamEngine& m_engine;
};
