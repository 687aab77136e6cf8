/*
 * Turns pictures and sound buffers into an MP4 file through a serial queue, and only that queue
 * touches the Mp4Writer. Each producer call takes m_lock and checks the time line. It then
 * reserves one of kMaxPending slots with takeRoom, asks the time line for the item's time in the
 * file and queues the write; the queued work gives the slot back with itemDone. startRecording
 * queues the file's creation before it starts the time line. Finishing stops the time line and
 * queues the close behind every queued write, so the file sees creation, items and close in that
 * order.
 */
#include "capture/TQImageMovieWriter.h"

#include "capture/CaptureLog.h"
#include "capture/MovieOutputSettings.h"
#include "platform/Log.h"

#include <cmath>

namespace {
// Items the queue may hold: a few pictures and their sound.
constexpr int kMaxPending = 48;
}  // namespace

TQImageMovieWriter::TQImageMovieWriter(const QString& moviePath, const QSizeF& size, const Clock& clock)
    : TQImageMovieWriter(moviePath, size, QString::fromLatin1(kFileTypeMpeg4), {}, clock) {}

TQImageMovieWriter::TQImageMovieWriter(const QString& moviePath, const QSizeF& size, const QString& fileType,
                                       const QVariantMap& outputSettings, const Clock& clock)
    : m_path(moviePath), m_videoSize(size), m_clock(clock) {
    m_settings.format = fileType;
    m_settings.fragmentSeconds = 1.0;
    m_settings.video.width = static_cast<int>(size.width());
    m_settings.video.height = static_cast<int>(size.height());
    m_settings.video.maxKeyFrameInterval = MovieOutputSettings::kMaxKeyFrameInterval;
    bool live = true;
    MovieOutputSettings::apply(outputSettings, m_settings, live);
    m_encodingLiveVideo = live;
    // Frame duration in microseconds, from the frame rate after the output settings were applied:
    // 30 fps gives llround(33333.3) = 33333.
    m_timeline = ImageMovieTimeline(static_cast<int64_t>(std::llround(1e6 / m_settings.video.frameRate)));

    const Mp4VideoSettings& video = m_settings.video;
    // A side outside 16 to 8192, or a path and format the writer refuses, sets m_creationError.
    // The object is still built, and startRecording reports the error instead of opening a file.
    if (video.width < 16 || video.height < 16 || video.width > 8192 || video.height > 8192)
        m_creationError = QString("unusable movie size %1 x %2").arg(video.width).arg(video.height);
    else if (Result<> writable = Mp4Writer::canWrite(m_path, m_settings.format); !writable)
        m_creationError = writable.errorText();
    if (!m_creationError.isEmpty()) Log::warning(kCaptureLog, "image movie writer: " + m_creationError);
}

TQImageMovieWriter::~TQImageMovieWriter() {
    {
        std::lock_guard lock(m_lock);
        m_timeline.stop();
    }
    // Stopping the time line and then waking m_room lets a non-live producer blocked in takeRoom
    // see that the recording ended and return.
    m_room.notify_all();
    // sync runs after every queued write, so the file closes only once they are done; finish is
    // skipped when finishRecording already closed it.
    m_queue.sync([this] {
        if (m_mp4 && !m_mp4->isFinished()) m_mp4->finish();
        m_mp4.reset();
    });
}

void TQImageMovieWriter::setDelegate(TQImageMovieWriterDelegate* delegate) {
    std::lock_guard lock(m_delegateMutex);
    m_delegate = delegate;
}

void TQImageMovieWriter::reportFailure(const QString& error) {
    Log::warning(kCaptureLog, "image movie writer: " + error);
    // The recursive mutex lets a delegate call setDelegate from inside its callback on the same
    // thread without deadlocking.
    std::lock_guard lock(m_delegateMutex);
    if (m_delegate) m_delegate->movieRecordingFailedWithError(error);
}

// The writer goes on after a failed write (later ones may work); the owner hears of the first.
void TQImageMovieWriter::reportWriteFailure() {
    // Runs only on the queue, so m_writeFailureReported needs no lock. A write that returned false
    // but left the writer not failed reports nothing.
    if (m_writeFailureReported || !m_mp4 || !m_mp4->failed()) return;
    m_writeFailureReported = true;
    reportFailure(m_mp4->errorString());
}

void TQImageMovieWriter::endProcessing() {
    std::lock_guard lock(m_delegateMutex);
    if (m_delegate) m_delegate->movieRecordingCompleted();
}

void TQImageMovieWriter::setHasAudioTrack(bool hasAudioTrack) {
    setHasAudioTrack(hasAudioTrack, MovieOutputSettings::defaultAudioSettings());
}

void TQImageMovieWriter::setHasAudioTrack(bool hasAudioTrack, const AacEncoderSettings& audioSettings) {
    std::lock_guard lock(m_lock);
    // The audio track is fixed once startRecording has copied the settings for the queue.
    if (m_started) {
        Log::warning(kCaptureLog, "image movie writer: the sound track cannot change once recording started");
        return;
    }
    m_timeline.setHasAudio(hasAudioTrack);
    m_audioSettings = audioSettings;
}

bool TQImageMovieWriter::hasAudioTrack() const {
    std::lock_guard lock(m_lock);
    return m_timeline.hasAudio();
}

void TQImageMovieWriter::pauseRecording() {
    std::lock_guard lock(m_lock);
    m_timeline.pauseRecording(nowUs());
}

void TQImageMovieWriter::resumeRecording() {
    std::lock_guard lock(m_lock);
    if (m_started) m_timeline.resumeRecording(nowUs());
}

void TQImageMovieWriter::setPaused(bool paused) {
    std::lock_guard lock(m_lock);
    m_timeline.setPaused(paused);
}

bool TQImageMovieWriter::isPaused() const {
    std::lock_guard lock(m_lock);
    return m_timeline.isPaused();
}

bool TQImageMovieWriter::isRecording() const {
    std::lock_guard lock(m_lock);
    return m_timeline.isRecording();
}

double TQImageMovieWriter::duration() const {
    std::lock_guard lock(m_lock);
    return double(m_timeline.durationUs()) / 1e6;
}

bool TQImageMovieWriter::takeRoom(std::unique_lock<std::mutex>& lock) {
    // Live input never blocks: with 48 items pending it returns false at once. Other input waits
    // until itemDone frees a slot or the recording stops; waking on a stop with the queue still
    // full also returns false.
    if (m_encodingLiveVideo) {
        if (m_pending >= kMaxPending) return false;
    } else {
        m_room.wait(lock, [this] { return m_pending < kMaxPending || !m_timeline.isRecording(); });
        if (m_pending >= kMaxPending) return false;
    }
    // The reserved slot is released by itemDone once the write ran, or by the caller when the time
    // line gives no time.
    ++m_pending;
    return true;
}

void TQImageMovieWriter::itemDone() {
    {
        std::lock_guard lock(m_lock);
        --m_pending;
    }
    // Notified after the lock is released, so a woken producer can take m_lock at once.
    m_room.notify_all();
}

void TQImageMovieWriter::newFrame(const VideoFramePtr& frame, int index) {
    (void)index;
    // m_enabled is read before the lock; a disabled writer does not count the picture as dropped.
    if (!frame || !m_enabled) return;
    std::unique_lock lock(m_lock);
    if (!m_timeline.isRecording() || m_timeline.isPaused()) return;
    if (!takeRoom(lock)) {
        // A live writer had no room; otherwise the recording ended while the picture waited.
        if (m_encodingLiveVideo) m_droppedVideo.drop();
        return;
    }
    // The time line may give no time for the picture; then the slot reserved above is handed back.
    const std::optional<int64_t> fileUs = m_timeline.video(frame->ptsUs());
    if (!fileUs) {
        --m_pending;
        return;
    }
    // Queued under the lock, so the queue sees the items in the order the time line gave them.
    m_queue.async([this, frame, at = *fileUs] {
        // itemDone runs whether or not the write worked, and also when no file was created, so
        // every reserved slot is returned.
        if (m_mp4 && !m_mp4->isFinished() && !m_mp4->writeVideo(frame, at)) reportWriteFailure();
        itemDone();
    });
}

void TQImageMovieWriter::processAudioBuffer(const AudioBufferPtr& buffer) {
    // Buffers with no frames, a rate below 1000 Hz or no channel are ignored and not counted as
    // dropped.
    if (!buffer || buffer->frames() <= 0 || buffer->sampleRate < 1000 || buffer->channels < 1) return;
    std::unique_lock lock(m_lock);
    if (!m_timeline.isRecording() || m_timeline.isPaused() || !m_timeline.hasAudio()) return;
    if (!takeRoom(lock)) {
        // Drops are counted in milliseconds of sound: a 21333 µs buffer counts as 21.
        if (m_encodingLiveVideo) m_droppedAudio.drop(std::llround(double(buffer->durationUs()) / 1000));
        return;
    }
    const std::optional<int64_t> fileUs = m_timeline.audio(buffer->ptsUs, buffer->durationUs());
    if (!fileUs) {
        --m_pending;
        return;
    }
    m_queue.async([this, buffer, at = *fileUs] {
        AudioBuffer copy = *buffer;  // the caller's buffer is shared with others
        copy.ptsUs = at;
        if (m_mp4 && !m_mp4->isFinished() && !m_mp4->writeAudio(copy)) reportWriteFailure();
        itemDone();
    });
}

void TQImageMovieWriter::startRecording() {
    {
        std::lock_guard lock(m_lock);
        // m_started stays true after finishing, so a writer never opens a second file.
        if (m_started) {
            Log::warning(kCaptureLog, "image movie writer: a writer records one file only");
            return;
        }
        if (m_creationError.isEmpty()) {
            m_started = true;
            // The settings are copied into the task, so the file is created with the figures in
            // effect at this call.
            Mp4WriterSettings settings = m_settings;
            if (m_timeline.hasAudio())
                settings.audio = m_audioSettings.value_or(MovieOutputSettings::defaultAudioSettings());
            // Created on the serial queue, so every write queued later runs after the file exists
            // or has failed.
            m_queue.async([this, settings] {
                Result<std::unique_ptr<Mp4Writer>> created = Mp4Writer::create(m_path, settings);
                if (created) m_mp4 = std::move(created).value();
                else reportFailure(created.errorText());
            });
            // The time line starts under the same lock and only after the creation task is queued,
            // so no producer can queue a write ahead of the creation.
            m_timeline.start();
            return;
        }
    }
    // Reported after m_lock is released, so a delegate that calls back into the writer does not
    // block on it; m_started stays false.
    reportFailure(m_creationError);
}

void TQImageMovieWriter::finishRecordingWithCompletionHandler(std::function<void()> handler) {
    {
        std::lock_guard lock(m_lock);
        m_timeline.stop();
    }
    m_room.notify_all();
    m_queue.async([this, handler = std::move(handler)] {
        // Queued behind every write taken before the stop, so the file closes with all of them.
        // The handler runs even when no file was ever opened.
        if (m_mp4 && !m_mp4->isFinished() && !m_mp4->finish()) reportWriteFailure();
        if (handler) handler();
    });
}

void TQImageMovieWriter::finishRecording() { finishRecordingWithCompletionHandler({}); }

// An empty task on the serial queue returns only after all earlier tasks have run.
void TQImageMovieWriter::waitUntilQueueIsEmpty() { m_queue.sync([] {}); }
