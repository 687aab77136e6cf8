/*
 * Queues the chain's pictures and the camera's sound for one MP4 file and encodes them on a serial
 * queue. Callers on any thread decide under m_lock, through MovieTimeline, whether an item is
 * written and at which file time, then queue it. The queue owns m_mp4, pads gaps in the sound with
 * silence and answers whenFileHolds waits. Two pending counters measure the room left in the
 * queue: live encoding drops what does not fit, and otherwise the caller blocks until taskDone
 * frees space.
 */
#include "capture/CaptureMovieWriter.h"

#include "capture/CaptureLog.h"
#include "capture/MovieOutputSettings.h"
#include "platform/Log.h"

#include <QFileInfo>
#include <QMetaType>
#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

// Work the queue may hold before live input is dropped: a few frames' worth.
constexpr int kMaxPendingVideo = 8;
// The sound buffers that may wait once the set-up room has ended.
constexpr int kMaxPendingAudio = 64;
// Longer holes in the sound are left to the encoder, which moves its clock on.
constexpr int64_t kMaxSilenceUs = 5000000;

}  // namespace

CaptureMovieWriter::CaptureMovieWriter(const QString& moviePath, const QSizeF& size)
    : CaptureMovieWriter(moviePath, size, QString::fromLatin1(kFileTypeMpeg4), {}) {}

CaptureMovieWriter::CaptureMovieWriter(const QString& moviePath, const QSizeF& size, const QString& fileType,
                                       const QVariantMap& outputSettings)
    : m_path(moviePath), m_videoSize(size), m_fileType(fileType) {
    m_settings.format = fileType;
    m_settings.video.codec = Mp4VideoCodec::H264;
    m_settings.video.width = static_cast<int>(size.width());
    m_settings.video.height = static_cast<int>(size.height());
    m_settings.video.maxKeyFrameInterval = kMaxKeyFrameInterval;
    applyOutputSettings(outputSettings);
    // The frame interval comes from the rate left after the output settings were applied; at 30
    // fps it is 33333 µs.
    m_timeline.setFrameIntervalUs(static_cast<int64_t>(std::llround(1e6 / m_settings.video.frameRate)));
    const int64_t pictureBytes =
        std::max<int64_t>(1, int64_t(m_settings.video.width) * m_settings.video.height * 3 / 2);
    // Set-up room in pictures: 512 MB / 12.4 MB gives 43 for 4K. Small pictures stop at
    // kMaxSetUpPictures, and the room never falls below the live room of kMaxPendingVideo.
    m_setUpRoom = int(std::clamp<int64_t>(kSetUpQueueBytes / pictureBytes, kMaxPendingVideo, kMaxSetUpPictures));

    const Mp4VideoSettings& video = m_settings.video;
    // A bad size or an unwritable path is only recorded here; startRecording reports it to the
    // delegate.
    if (video.width < 16 || video.height < 16 || video.width > 8192 || video.height > 8192)
        m_creationError = QString("unusable movie size %1 x %2").arg(video.width).arg(video.height);
    else if (Result<> writable = Mp4Writer::canWrite(m_path, m_settings.format); !writable)
        m_creationError = writable.errorText();
    if (!m_creationError.isEmpty()) Log::warning(kCaptureLog, "movie writer: " + m_creationError);
}

CaptureMovieWriter::~CaptureMovieWriter() {
    stopTimeline();
    m_queue.sync([this] { closeFileOnQueue(); });
}

void CaptureMovieWriter::stopTimeline() {
    std::lock_guard lock(m_lock);
    m_timeline.stop();
}

void CaptureMovieWriter::closeFileOnQueue() {
    if (m_mp4 && !m_mp4->isFinished()) m_mp4->finish();
    m_mp4.reset();
}

void CaptureMovieWriter::release(CaptureMovieWriter* writer, MovieWriterReleases& releases) {
    std::unique_ptr<CaptureMovieWriter> owned(writer);
    owned->stopTimeline();
    // When released on its own queue, the writer is destroyed at once, without the bounded wait.
    if (owned->m_queue.isCurrent()) return;
    // The file is closed within the bound, and the writer goes here; the
    // closing task runs before the destructor's wait, with the writer alive.
    const auto bound = std::chrono::milliseconds(std::llround(kReleaseWait * 1000));
    // On success, the destructor's own close finds m_mp4 already reset and does nothing.
    if (owned->m_queue.syncFor(bound, [w = owned.get()] { w->closeFileOnQueue(); })) return;
    Log::warning(kCaptureLog,
                 QStringLiteral("the movie writer did not answer within %1 s as it was let go; %2 is finished "
                                "once it answers")
                     .arg(kReleaseWait)
                     .arg(QFileInfo(owned->m_path).fileName()));
    // The queue did not answer in time, so the writer is handed over alive rather than destroyed
    // here.
    releases.finishLater(std::move(owned));
}

void CaptureMovieWriter::applyOutputSettings(const QVariantMap& outputSettings) {
    // The atomic member cannot bind to apply's bool reference, so a copy goes in and is stored
    // back.
    bool live = m_encodingLiveVideo;
    MovieOutputSettings::apply(outputSettings, m_settings, live);
    m_encodingLiveVideo = live;
}

void CaptureMovieWriter::setDelegate(CaptureMovieWriterDelegate* delegate) {
    // The mutex is recursive, so a delegate may clear itself from inside one of its own callbacks.
    std::lock_guard lock(m_delegateMutex);
    m_delegate = delegate;
}

void CaptureMovieWriter::reportFailure(const QString& error) {
    std::lock_guard lock(m_delegateMutex);
    if (m_delegate) m_delegate->movieRecordingFailedWithError(error);
}

void CaptureMovieWriter::endProcessing() {
    std::lock_guard lock(m_delegateMutex);
    if (m_delegate) m_delegate->movieRecordingCompleted();
}

void CaptureMovieWriter::setHasAudioTrack(bool hasAudioTrack) {
    setHasAudioTrack(hasAudioTrack, MovieOutputSettings::defaultAudioSettings());
}

void CaptureMovieWriter::setHasAudioTrack(bool hasAudioTrack, const AacEncoderSettings& audioSettings) {
    std::lock_guard lock(m_lock);
    if (m_started) {
        Log::warning(kCaptureLog, "movie writer: the sound track cannot change once recording started");
        return;
    }
    m_timeline.setHasAudio(hasAudioTrack);
    m_audioSettings = audioSettings;
}

bool CaptureMovieWriter::hasAudioTrack() const {
    std::lock_guard lock(m_lock);
    return m_timeline.hasAudio();
}

void CaptureMovieWriter::setPaused(bool paused) {
    std::lock_guard lock(m_lock);
    m_timeline.setPaused(paused);
}

bool CaptureMovieWriter::isPaused() const {
    std::lock_guard lock(m_lock);
    return m_timeline.isPaused();
}

bool CaptureMovieWriter::isRecording() const {
    std::lock_guard lock(m_lock);
    return m_timeline.isRecording();
}

double CaptureMovieWriter::duration() const {
    std::lock_guard lock(m_lock);
    return double(m_timeline.durationUs()) / 1e6;
}

bool CaptureMovieWriter::waitForRoom(std::atomic<int>& pending, int limit) {
    std::unique_lock lock(m_roomMutex);
    // The predicate is checked under m_roomMutex, which taskDone also takes, so no wakeup falls
    // between the check and the sleep.
    m_room.wait(lock, [&] { return pending.load() < limit; });
    return true;
}

void CaptureMovieWriter::taskDone(std::atomic<int>& pending) {
    {
        std::lock_guard lock(m_roomMutex);
        --pending;
    }
    m_room.notify_all();
}

int CaptureMovieWriter::videoQueueRoom() const { return m_settingUp ? m_setUpRoom : kMaxPendingVideo; }

int CaptureMovieWriter::audioQueueRoom() const { return m_settingUp ? kMaxSetUpAudio : kMaxPendingAudio; }

// Under m_lock: an encoder slower than the camera never empties its queue, so
// the set-up room must not last the whole recording.
void CaptureMovieWriter::endSetUpAfterSpan(int64_t sourceUs) {
    // With the first picture at a source time of 10 s, the set-up ends with the first item at or
    // after 12 s.
    if (m_settingUp && m_firstPictureUs && sourceUs - *m_firstPictureUs >= kSetUpSpanUs) m_settingUp = false;
}

void CaptureMovieWriter::newFrame(const VideoFramePtr& frame, int index) {
    (void)index;
    if (!frame || !m_enabled) return;
    const bool live = m_encodingLiveVideo;
    // The wait happens before m_lock is taken, so a blocked caller holds up neither the other
    // input nor the control calls.
    if (!live) waitForRoom(m_pendingVideo, kMaxPendingVideo);
    std::lock_guard lock(m_lock);
    endSetUpAfterSpan(frame->ptsUs());
    const bool ready = !live || m_pendingVideo.load() < videoQueueRoom();
    const MovieTimeline::Video video = m_timeline.video(frame->ptsUs(), ready);
    if (video.dropped) m_droppedVideo.drop();
    if (!video.write) return;
    if (!m_firstPictureUs) m_firstPictureUs = frame->ptsUs();
    // Counted before queuing, so the next caller sees the room as taken even before the task runs.
    ++m_pendingVideo;
    // Queued under the lock, so the queue sees pictures and the finish in the order decided here.
    m_queue.async([this, frame, video] {
        writeVideo(frame, video.fileUs, video.keyFrame);
        taskDone(m_pendingVideo);
        // Caught up with all that waited for the set-up: from now on a few frames' room.
        if (m_settingUp && m_mp4 && m_pendingVideo.load() == 0) m_settingUp = false;
    });
}

void CaptureMovieWriter::processAudioBuffer(const AudioBufferPtr& buffer) {
    if (!buffer || buffer->frames() <= 0 || buffer->sampleRate < 1000 || buffer->channels < 1) return;
    const bool live = m_encodingLiveVideo;
    if (!live) waitForRoom(m_pendingAudio, kMaxPendingAudio);
    std::lock_guard lock(m_lock);
    endSetUpAfterSpan(buffer->ptsUs);
    const bool ready = !live || m_pendingAudio.load() < audioQueueRoom();
    const MovieTimeline::Audio audio = m_timeline.audio(buffer->ptsUs, buffer->durationUs(), ready);
    // Dropped sound is counted in milliseconds: a buffer lasting 10000 µs adds 10.
    if (audio.dropped) m_droppedAudio.drop(std::llround(double(buffer->durationUs()) / 1000));
    if (!audio.write) return;
    ++m_pendingAudio;
    // Mute is read once, when the buffer is taken, not later when the task runs.
    const bool mute = m_muteRecordedAudio;
    m_queue.async([this, buffer, audio, mute] {
        // A private copy: the camera's buffer is shared with the live stream.
        auto copy = std::make_shared<AudioBuffer>();
        copy->sampleRate = buffer->sampleRate;
        copy->channels = buffer->channels;
        copy->ptsUs = audio.fileUs;
        // The timeline's skipUs is cut from the buffer's start as frames: 5000 µs at 48 kHz skips
        // 240 frames, clamped to 0...frames().
        const int64_t skip = std::clamp<int64_t>(
            std::llround(double(audio.skipUs) * buffer->sampleRate / 1e6), 0, buffer->frames());
        if (mute)
            copy->samples.assign(size_t(buffer->frames() - skip) * buffer->channels, 0);
        else
            copy->samples.assign(buffer->samples.begin() + skip * buffer->channels, buffer->samples.end());
        // A buffer that is skipped entirely writes nothing but still frees its room.
        if (!copy->samples.empty()) writeAudio(copy);
        taskDone(m_pendingAudio);
    });
}

void CaptureMovieWriter::writeVideo(const VideoFramePtr& frame, int64_t fileUs, bool keyFrame) {
    // Items are ignored when the file does not exist yet or no longer takes data.
    if (!m_mp4 || m_mp4->isFinished()) return;
    if (!m_mp4->writeVideo(frame, fileUs, keyFrame)) {
        if (m_mp4->failed()) return failOnQueue(m_mp4->errorString());
        m_droppedVideo.drop();  // the encoder refused it; the recording goes on
    }
    answerHoldWaits();
}

void CaptureMovieWriter::writeAudio(const AudioBufferPtr& buffer) {
    if (!m_mp4 || m_mp4->isFinished()) return;
    // Sound not recorded around a cut becomes exact silence, so the sound
    // written stays in step with the pictures to the sample.
    const int64_t gapUs = m_audioNextUs == INT64_MIN ? 0 : buffer->ptsUs - m_audioNextUs;
    // With sound written through 1.000 s and the next buffer at 1.020 s at 48 kHz, 960 frames of
    // silence go in first.
    const int64_t gapFrames = std::llround(double(gapUs) * buffer->sampleRate / 1e6);
    // A negative gap (an overlap) or one longer than kMaxSilenceUs writes no silence; the buffer
    // itself is still written.
    if (gapFrames > 0 && gapUs <= kMaxSilenceUs) {
        AudioBuffer silence;
        silence.sampleRate = buffer->sampleRate;
        silence.channels = buffer->channels;
        silence.ptsUs = m_audioNextUs;
        silence.samples.assign(size_t(gapFrames) * buffer->channels, 0);
        if (!m_mp4->writeAudio(silence) && m_mp4->failed()) return failOnQueue(m_mp4->errorString());
    }
    if (!m_mp4->writeAudio(*buffer) && m_mp4->failed()) return failOnQueue(m_mp4->errorString());
    m_audioNextUs = buffer->ptsUs + buffer->durationUs();
    answerHoldWaits();
}

void CaptureMovieWriter::whenFileHolds(double seconds, std::function<void(bool held)> handler) {
    if (!handler) return;
    // Negative and non-finite seconds both become 0.
    const int64_t us = std::isfinite(seconds) ? std::llround(std::max(0.0, seconds) * 1e6) : 0;
    m_queue.async([this, us, handler = std::move(handler)]() mutable {
        // Checked on the queue, after all the work queued before this call.
        if (!m_mp4 || m_mp4->failed()) return handler(false);
        if (m_mp4->isFinished()) return handler(true);
        m_holdWaits.emplace_back(us, std::move(handler));
        answerHoldWaits();
    });
}

// On the queue: the waits the file now holds are flushed out and answered.
void CaptureMovieWriter::answerHoldWaits() {
    if (m_holdWaits.empty() || !m_mp4) return;
    const int64_t through = m_mp4->writtenThroughUs();
    // Within a frame's rounding of the time asked for.
    constexpr int64_t kSlackUs = 1000;
    std::vector<std::function<void(bool)>> ready;
    for (auto it = m_holdWaits.begin(); it != m_holdWaits.end();) {
        // A wait for 2 s (2000000 µs) is ready once the file is written through 1999000 µs.
        if (it->first <= through + kSlackUs) {
            ready.push_back(std::move(it->second));
            it = m_holdWaits.erase(it);
        } else {
            ++it;
        }
    }
    if (ready.empty()) return;
    // The ready handlers run only after one flush of the fragment has succeeded.
    if (!m_mp4->flushFragment()) return failOnQueue(m_mp4->errorString());
    for (auto& handler : ready) handler(true);
}

void CaptureMovieWriter::endHoldWaits(bool held) {
    // The move and the clear leave m_holdWaits empty before any handler runs.
    auto waits = std::move(m_holdWaits);
    m_holdWaits.clear();
    for (auto& [us, handler] : waits) handler(held);
}

QString CaptureMovieWriter::failure() const {
    std::lock_guard lock(m_lock);
    return m_failure;
}

void CaptureMovieWriter::failOnQueue(const QString& error) {
    {
        std::lock_guard lock(m_lock);
        // Only the first failure is kept and reported.
        if (m_failed) return;
        m_failed = true;
        m_failure = error;
        m_timeline.stop();
    }
    Log::warning(kCaptureLog, "movie writer failed: " + error);
    // The waits are answered false and the delegate is told outside m_lock.
    endHoldWaits(false);
    reportFailure(error);
}

void CaptureMovieWriter::startRecording() {
    QString error;
    {
        std::lock_guard lock(m_lock);
        if (m_started) {
            Log::warning(kCaptureLog, "movie writer: a writer records one file only");
            return;
        }
        if (m_creationError.isEmpty()) {
            m_started = true;
            // A copy for the queue task; audio settings are added only for a recording with a
            // sound track.
            Mp4WriterSettings settings = m_settings;
            if (m_timeline.hasAudio())
                settings.audio = m_audioSettings.value_or(MovieOutputSettings::defaultAudioSettings());
            // The file is created on the queue ahead of any item queued after this call; until it
            // exists, the write functions find no m_mp4.
            m_queue.async([this, settings] {
                Result<std::unique_ptr<Mp4Writer>> created = Mp4Writer::create(m_path, settings);
                if (created) m_mp4 = std::move(created).value();
                else failOnQueue(created.errorText());
            });
            m_timeline.start();
        } else {
            error = m_creationError;
            // A writer that cannot be made is marked failed at once, and the report goes out only
            // after the lock is released.
            m_failed = true;
            m_failure = error;
        }
    }
    if (!error.isEmpty()) reportFailure(error);
}

void CaptureMovieWriter::finishRecordingWithCompletionHandler(std::function<void()> handler) {
    std::lock_guard lock(m_lock);
    m_timeline.stop();
    // A failed writer is finished too: its file is closed, and what it holds
    // is counted, so that the recording written before the failure is kept.
    m_queue.async([this, handler = std::move(handler)] {
        // finish is called only on a file that is still open; a failed finish is reported like any
        // other failure.
        if (m_mp4 && !m_mp4->isFinished() && !m_mp4->finish()) failOnQueue(m_mp4->errorString());
        if (m_mp4) {
            m_videoFramesWritten = m_mp4->videoFramesInFile();
            m_fileDurationUs = m_mp4->videoInFileEndUs();
        }
        // The remaining waits are answered true only when a file exists and has not failed.
        endHoldWaits(m_mp4 && !m_mp4->failed());
        if (handler) handler();
    });
}

void CaptureMovieWriter::finishRecording() { finishRecordingWithCompletionHandler({}); }

void CaptureMovieWriter::waitUntilQueueIsEmpty() {
    // An empty task: sync returns once every task queued before it has run.
    m_queue.sync([] {});
}
