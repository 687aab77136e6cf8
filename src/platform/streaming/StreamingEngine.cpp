/*
 * Runs one encoder thread that turns queued video frames and audio buffers into H.264 and AAC
 * packets, passes them through an interleaver and pushes each released packet to every connection
 * in the map. Other threads hand over work as jobs on one queue: frames, buffers, or tasks run
 * through runOnEncoder, which blocks its caller until the task has run, so encoder state is
 * touched only on that thread. Connections sit in a map under their own mutex and receive the
 * current stream headers with each packet. Delegate calls go through a shared gate that connection
 * threads hold, so one outliving the engine finds the delegate cleared.
 */
#include "platform/streaming/StreamingEngine.h"

#include "platform/Log.h"
#include "platform/media/AacEncoder.h"
#include "platform/media/H264Encoder.h"
#include "platform/streaming/FlvTags.h"
#include "platform/streaming/PacketInterleaver.h"

#include <pthread.h>
#include <cmath>
#include <future>

namespace {

constexpr const char* kStreamingLog = "vardlo.streaming";
// createConnection refuses a new connection once this many exist.
constexpr size_t kMaxConnections = 16;
// Past this many waiting audio jobs a new buffer is dropped, unlike frames, where the oldest goes.
constexpr size_t kMaxPendingAudio = 256;

}  // namespace

StreamingEngine::StreamingEngine() : StreamingEngine(Options{}) {}

StreamingEngine::StreamingEngine(Options options)
    : m_options(std::move(options)), m_interleaver(std::make_unique<PacketInterleaver>()) {
    // The thread runs until m_quit is set and the job queue is empty.
    m_encoderThread = std::thread([this] { encoderLoop(); });
    pthread_setname_np(m_encoderThread.native_handle(), "stream-encoder");
}

// Order matters: connections are removed first so no further packet reaches them, then the
// encoders are flushed on their own thread (their last packets go to an empty map), then the loop
// is told to quit, and last the delegate is cleared under the gate's lock so a connection left
// running cannot call into it.
StreamingEngine::~StreamingEngine() {
    std::vector<int32_t> ids;
    {
        std::lock_guard lock(m_connectionsMutex);
        for (const auto& [id, c] : m_connections) ids.push_back(id);
    }
    for (int32_t id : ids) releaseConnection(id);
    runOnEncoder([this] {
        closeAudio();
        closeVideo();
    });
    {
        std::lock_guard lock(m_jobsMutex);
        m_quit = true;
    }
    m_jobsChanged.notify_all();
    m_encoderThread.join();
    std::lock_guard lock(m_gate->mutex);
    m_gate->delegate = nullptr;
}

void StreamingEngine::setDelegate(StreamingEngineDelegate* delegate) {
    std::lock_guard lock(m_gate->mutex);
    m_gate->delegate = delegate;
}

void StreamingEngine::setAudioEncoderSettings(const AudioEncoderSettings& settings) {
    std::lock_guard lock(m_settingsMutex);
    m_audioSettings = settings;
}

void StreamingEngine::setVideoEncoderSettings(const VideoEncoderSettings& settings) {
    std::lock_guard lock(m_settingsMutex);
    m_videoSettings = settings;
}

// ---------------------------------------------------------------------------
// Encoder thread

void StreamingEngine::runOnEncoder(const std::function<void()>& task) {
    // Running directly on the encoder thread; queuing the task there would wait on itself forever.
    if (std::this_thread::get_id() == m_encoderThread.get_id()) {
        task();
        return;
    }
    std::promise<void> done;
    auto finished = done.get_future();
    {
        std::lock_guard lock(m_jobsMutex);
        // The job captures task and done by reference; they stay valid because this caller does
        // not return until set_value has run. The task runs after every job queued before it.
        m_jobs.push_back(Job{nullptr, nullptr, [&] {
                                 task();
                                 done.set_value();
                             }});
    }
    m_jobsChanged.notify_one();
    finished.wait();
}

void StreamingEngine::encoderLoop() {
    while (true) {
        Job job;
        {
            std::unique_lock lock(m_jobsMutex);
            m_jobsChanged.wait(lock, [this] { return m_quit || !m_jobs.empty(); });
            // The queue is empty here only when m_quit is set, so every job queued before quitting
            // still runs.
            if (m_jobs.empty()) return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        // Each job carries one of a task, a frame or a buffer; a task is checked first.
        if (job.task)
            job.task();
        else if (job.video)
            encodeVideo(job.video);
        else if (job.audio)
            encodeAudio(job.audio);
    }
}

void StreamingEngine::pushVideo(const VideoFramePtr& frame) {
    if (!frame) return;
    {
        std::lock_guard lock(m_jobsMutex);
        int pending = 0;
        for (const Job& j : m_jobs) pending += j.video ? 1 : 0;
        // With maxPendingFrames at 3 and three frames waiting, the oldest frame job is erased and
        // counted as dropped before the new one joins; audio and task jobs keep their places. A
        // setting below 1 counts as 1.
        if (pending >= std::max(1, m_options.maxPendingFrames)) {
            // The encoder is behind: the oldest waiting frame goes, the newest is kept.
            for (auto it = m_jobs.begin(); it != m_jobs.end(); ++it) {
                if (it->video) {
                    m_jobs.erase(it);
                    m_droppedFrames.drop();
                    break;
                }
            }
        }
        m_jobs.push_back(Job{frame, nullptr, {}});
    }
    m_jobsChanged.notify_one();
}

void StreamingEngine::pushAudio(const AudioBufferPtr& buffer) {
    if (!buffer) return;
    {
        std::lock_guard lock(m_jobsMutex);
        size_t pending = 0;
        for (const Job& j : m_jobs) pending += j.audio ? 1 : 0;
        if (pending >= kMaxPendingAudio) {
            // The dropped buffer is counted by its duration in whole milliseconds, rounded.
            m_droppedSound.drop(std::llround(double(buffer->durationUs()) / 1000));
            return;
        }
        m_jobs.push_back(Job{nullptr, buffer, {}});
    }
    m_jobsChanged.notify_one();
}

// Settings are copied under their mutex, then both encoders are reopened on the encoder thread;
// video settings are required and must name H.264, audio settings are optional.
bool StreamingEngine::startVideoEncoding() {
    std::optional<VideoEncoderSettings> video;
    std::optional<AudioEncoderSettings> audio;
    {
        std::lock_guard lock(m_settingsMutex);
        video = m_videoSettings;
        audio = m_audioSettings;
    }
    if (!video) {
        Log::warning(kStreamingLog, "video encoding cannot start without video settings");
        return false;
    }
    if (video->codec.compare("avc1", Qt::CaseInsensitive) != 0 && video->codec.compare("h264", Qt::CaseInsensitive) != 0) {
        Log::warning(kStreamingLog, "video encoding cannot start: codec " + video->codec + " cannot be streamed");
        return false;
    }
    bool ok = false;
    // Any open encoder is flushed and closed first, so its last packets go out with the old
    // headers.
    runOnEncoder([&] {
        closeAudio();
        closeVideo();
        H264EncoderSettings vs;
        vs.width = video->width;
        vs.height = video->height;
        vs.frameRate = video->frameRate;
        vs.keyFrameInterval = video->maxKeyFrameInterval;
        vs.bitRate = video->bitRate;
        vs.profile = video->profile;
        std::unique_ptr<H264Encoder> videoEncoder = H264Encoder::open(vs).valueOr(nullptr);
        // On any failure below, both encoders stay closed, ok stays false and m_headers is left as
        // it was.
        if (!videoEncoder) return;
        const QByteArray avc = FlvTags::avcDecoderConfigurationRecord(videoEncoder->extradata());
        if (avc.isEmpty()) {
            Log::warning(kStreamingLog, "the H.264 encoder gave no parameter sets");
            return;
        }
        std::unique_ptr<AacEncoder> audioEncoder;
        if (audio) {
            AacEncoderSettings as;
            as.channels = audio->channels;
            as.sampleRate = int(std::lround(audio->sampleRate));
            as.bitRate = audio->bitRate;
            audioEncoder = AacEncoder::open(as).valueOr(nullptr);
            // A failed audio encoder also discards the video encoder just opened, since it is
            // still only a local.
            if (!audioEncoder) return;
        }
        auto headers = std::make_shared<StreamHeaders>();
        headers->avcConfiguration = avc;
        QVariantMap& meta = headers->metadata;
        meta.insert("width", videoEncoder->settings().width);
        meta.insert("height", videoEncoder->settings().height);
        meta.insert("framerate", video->frameRate);
        // FLV codec ids: 7 is AVC, and 10 below is AAC; the data rates are in kbit/s.
        meta.insert("videocodecid", 7);
        meta.insert("videodatarate", video->bitRate / 1000.0);
        meta.insert("encoder", "Vardlo");
        if (audioEncoder) {
            headers->audioConfiguration = audioEncoder->extradata();
            meta.insert("audiocodecid", 10);
            meta.insert("audiodatarate", audioEncoder->settings().bitRate / 1000.0);
            meta.insert("audiosamplerate", audioEncoder->settings().sampleRate);
            meta.insert("audiosamplesize", 16);
            meta.insert("stereo", audioEncoder->settings().channels == 2);
        }
        // Headers, bitrate and encoders are replaced only once both encoders opened.
        m_headers = headers;
        m_bitrate = video->bitRate;
        m_videoEncoder = std::move(videoEncoder);
        m_audioEncoder = std::move(audioEncoder);
        // The interleaver starts empty and is told whether audio packets will come.
        m_interleaver->clear();
        m_interleaver->setAudioExpected(m_audioEncoder != nullptr);
        *m_keyFrameRequested = true;
        Log::info(kStreamingLog, QString("encoding %1x%2 at %3 fps, %4 bit/s, preset %5%6")
                            .arg(m_videoEncoder->settings().width)
                            .arg(m_videoEncoder->settings().height)
                            .arg(video->frameRate)
                            .arg(video->bitRate)
                            .arg(m_videoEncoder->presetName())
                            .arg(m_audioEncoder ? QString(", AAC %1 Hz").arg(m_audioEncoder->settings().sampleRate)
                                                : QString(", no audio")));
        ok = true;
    });
    return ok;
}

void StreamingEngine::stopVideoEncoding() {
    runOnEncoder([this] { closeVideo(); });
}

void StreamingEngine::stopAudioEncoding() {
    runOnEncoder([this] { closeAudio(); });
}

// The encoder's held-back packets are pushed, then the interleaver is flushed, so nothing stays
// queued once the encoder is gone.
void StreamingEngine::closeVideo() {
    if (!m_videoEncoder) return;
    std::vector<EncodedPacketPtr> out;
    m_videoEncoder->flush(out);
    m_videoEncoder.reset();
    std::vector<EncodedPacketPtr> released;
    for (const auto& p : out) m_interleaver->push(p, released);
    m_interleaver->flush(released);
    deliver(released);
}

void StreamingEngine::closeAudio() {
    if (!m_audioEncoder) return;
    std::vector<EncodedPacketPtr> out;
    m_audioEncoder->flush(out);
    m_audioEncoder.reset();
    std::vector<EncodedPacketPtr> released;
    for (const auto& p : out) m_interleaver->push(p, released);
    m_interleaver->flush(released);
    // After audio closes the interleaver is told no audio is expected.
    m_interleaver->setAudioExpected(false);
    deliver(released);
}

void StreamingEngine::encodeVideo(const VideoFramePtr& frame) {
    if (!m_videoEncoder) return;
    // The bitrate is applied before every frame, so updateBitrate takes effect with the next one.
    m_videoEncoder->setBitRate(m_bitrate.load());
    // The request is taken and cleared; if the encode fails it is put back, so the next frame
    // becomes the key frame.
    const bool key = m_keyFrameRequested->exchange(false);
    std::vector<EncodedPacketPtr> out;
    if (!m_videoEncoder->encode(frame, key, out)) {
        // Refused (its time is not after the last one's) or failed: the picture is not in the stream.
        m_droppedFrames.drop();
        if (key) *m_keyFrameRequested = true;
    }
    // The interleaving switch is read again for each frame and buffer.
    m_interleaver->setEnabled(m_interleaving.load());
    std::vector<EncodedPacketPtr> released;
    for (const auto& p : out) m_interleaver->push(p, released);
    deliver(released);
}

void StreamingEngine::encodeAudio(const AudioBufferPtr& buffer) {
    if (!m_audioEncoder) return;
    m_audioEncoder->setSilence(m_silence.load());
    std::vector<EncodedPacketPtr> out;
    m_audioEncoder->encode(*buffer, out);
    m_interleaver->setEnabled(m_interleaving.load());
    std::vector<EncodedPacketPtr> released;
    for (const auto& p : out) m_interleaver->push(p, released);
    // Tells the interleaver how far audio input has reached, the end of this buffer in
    // microseconds, which can release packets even when the encoder gave none.
    m_interleaver->noteAudioInput(buffer->ptsUs + buffer->durationUs(), released);
    deliver(released);
}

// Each packet goes to every connection with the current headers, under the connections mutex so
// none is added or removed midway; push's result is not looked at.
void StreamingEngine::deliver(std::vector<EncodedPacketPtr>& packets) {
    if (packets.empty()) return;
    std::lock_guard lock(m_connectionsMutex);
    for (const auto& [id, c] : m_connections)
        for (const auto& p : packets) c->push(p, m_headers);
}

// ---------------------------------------------------------------------------
// Connections

int32_t StreamingEngine::createConnection(const ConnectionSettings& settings) {
    // Only mode 0 and authentication types 0 to 4 are accepted.
    if (settings.mode != 0 || settings.authType < 0 || settings.authType > 4) {
        Log::warning(kStreamingLog, QString("connection refused: mode %1, authentication type %2")
                               .arg(settings.mode).arg(settings.authType));
        return -1;
    }
    const std::optional<RtmpUrl> url = RtmpUrl::parse(settings.url);
    if (!url) {
        Log::warning(kStreamingLog, "connection refused: not an RTMP or RTMPS publish URL");
        return -1;
    }
    std::lock_guard lock(m_connectionsMutex);
    if (m_connections.size() >= kMaxConnections) {
        Log::warning(kStreamingLog, "connection refused: too many connections");
        return -1;
    }
    // Ids rise by one per connection, so a released id is not handed out again.
    const int32_t id = m_nextConnection++;
    // Each connection gets the engine's connection options, with the engine's packet capacity.
    RtmpConnectionOptions options = m_options.connection;
    options.capacity = m_options.capacity;
    std::shared_ptr<DelegateGate> gate = m_gate;
    // The callback holds the gate, not the engine, and calls the delegate under the gate's lock,
    // so setDelegate and the destructor's clearing wait for a call in progress.
    auto onState = [gate](int32_t connection, ConnectionState state, ConnectionStatus status, const QVariantMap& info) {
        std::lock_guard gateLock(gate->mutex);
        if (gate->delegate) gate->delegate->connectionStateDidChange(connection, state, status, info);
    };
    std::shared_ptr<std::atomic<bool>> keyFrame = m_keyFrameRequested;
    // A connection that starts publishing requests a key frame, so its stream can begin with one.
    auto onReady = [keyFrame](int32_t) { *keyFrame = true; };
    auto c = std::make_shared<RtmpConnection>(id, *url, settings, options, onState, onReady);
    m_connections.emplace(id, c);
    // Started only after it is in the map, still under the lock.
    RtmpConnection::start(c);
    return id;
}

void StreamingEngine::releaseConnection(int32_t id) {
    std::shared_ptr<RtmpConnection> c;
    {
        std::lock_guard lock(m_connectionsMutex);
        auto it = m_connections.find(id);
        if (it == m_connections.end()) return;
        // Removed under the lock, then released outside it, so deliver and the statistics calls
        // are not held up for up to releaseTimeout.
        c = std::move(it->second);
        m_connections.erase(it);
    }
    if (!c->release(m_options.releaseTimeout))
        Log::warning(kStreamingLog, QString("connection %1 did not end within %2 s; left to finish on its own")
                               .arg(id).arg(m_options.releaseTimeout));
}

// Returning a shared pointer keeps the connection alive for the caller even if it is released
// meanwhile.
std::shared_ptr<RtmpConnection> StreamingEngine::connection(int32_t id) const {
    std::lock_guard lock(m_connectionsMutex);
    auto it = m_connections.find(id);
    return it == m_connections.end() ? nullptr : it->second;
}

uint64_t StreamingEngine::bytesSent(int32_t id) const {
    auto c = connection(id);
    return c ? c->bytesSent() : 0;
}

uint64_t StreamingEngine::bytesDelivered(int32_t id) const {
    auto c = connection(id);
    return c ? c->bytesDelivered() : 0;
}

LinkTraffic StreamingEngine::linkTraffic(int32_t id) const {
    auto c = connection(id);
    return c ? c->linkTraffic() : LinkTraffic{};
}

uint64_t StreamingEngine::droppedPackets(int32_t id) const {
    auto c = connection(id);
    return c ? c->droppedPackets() : 0;
}

void StreamingEngine::updateBitrate(int32_t bitsPerSecond) {
    // Values of zero or below are ignored; a new rate reaches the encoder with the next frame.
    if (bitsPerSecond > 0) m_bitrate = bitsPerSecond;
}
