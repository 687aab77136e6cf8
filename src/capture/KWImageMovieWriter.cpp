/*
 * Composes several movies into one file. startRecording waits on the manager's reading group, then
 * start, on the main queue, checks the movies, opens their sound mix and creates the file.
 * runVideo then asks every movie for a picture on the video queue, and that picture comes back
 * through newFrame. At the same time runAudio writes the mixed sound on the audio queue. Both
 * loops share m_lock and m_progress, and each leaves the recording group once, after which finish
 * closes the file and reports the result.
 */
#include "capture/KWImageMovieWriter.h"

#include "capture/CaptureLog.h"
#include "capture/KWImageMovieManager.h"
#include "capture/MovieOutputSettings.h"
#include "platform/Log.h"
#include "platform/media/MovieAudioMix.h"

#include <algorithm>
#include <climits>

namespace {
// Sound is not written further than this ahead of the pictures, so every
// fragment of the file holds both.
constexpr int64_t kAudioLeadUs = 1000000;
}  // namespace

KWImageMovieWriter::KWImageMovieWriter(const QString& movieUrl, const QSizeF& size,
                                       std::vector<KWImageMoviePtr> movies, KWImageMovieManager& manager)
    : KWImageMovieWriter(movieUrl, size, QStringLiteral("mov"), {}, std::move(movies), manager) {}

KWImageMovieWriter::KWImageMovieWriter(const QString& movieUrl, const QSizeF& size, const QString& fileType,
                                       const QVariantMap& outputSettings, std::vector<KWImageMoviePtr> movies,
                                       KWImageMovieManager& manager)
    : m_path(movieUrl), m_movies(std::move(movies)), m_manager(manager) {
    // The defaults come first, so the output settings only override what they name; the live flag
    // stays true unless the map holds a number under its key.
    m_settings.format = fileType;
    m_settings.fragmentSeconds = 1.0;
    m_settings.video.width = static_cast<int>(size.width());
    m_settings.video.height = static_cast<int>(size.height());
    m_settings.video.maxKeyFrameInterval = MovieOutputSettings::kMaxKeyFrameInterval;
    bool live = true;
    MovieOutputSettings::apply(outputSettings, m_settings, live);
    m_encodingLiveVideo = live;
    m_settings.video.codec = Mp4VideoCodec::H264;
}

// The composition reads files, so it always ends; the owner normally waits for the completion first.
KWImageMovieWriter::~KWImageMovieWriter() {
    // Clearing m_recording and waking the waiters lets both loops stop; once started, the
    // destructor then blocks until finish has set m_done, which happens after the completion
    // returns.
    std::unique_lock lock(m_lock);
    m_recording = false;
    m_progress.notify_all();
    if (m_started) m_progress.wait(lock, [this] { return m_done; });
}

void KWImageMovieWriter::setDelegate(KWImageMovieWriterDelegate* delegate) {
    std::lock_guard lock(m_delegateMutex);
    m_delegate = delegate;
}

void KWImageMovieWriter::setCompletionBlock(std::function<void()> completion) {
    std::lock_guard lock(m_lock);
    m_completion = std::move(completion);
}

bool KWImageMovieWriter::isRecording() const {
    std::lock_guard lock(m_lock);
    return m_recording;
}

double KWImageMovieWriter::videoWroteDuration() const {
    std::lock_guard lock(m_lock);
    return double(m_videoWroteUs) / 1e6;
}

double KWImageMovieWriter::audioWroteDuration() const {
    std::lock_guard lock(m_lock);
    return double(m_audioWroteUs) / 1e6;
}

void KWImageMovieWriter::fail(const QString& error) {
    Log::warning(kCaptureLog, "composition: " + error);
    {
        // The failure is recorded before the delegate hears of it, so finish sees m_failed and
        // skips the success callback.
        std::lock_guard lock(m_lock);
        m_recording = false;
        m_failed = true;
    }
    m_progress.notify_all();
    std::lock_guard lock(m_delegateMutex);
    if (m_delegate) m_delegate->movieRecordingFailedWithError(error);
}

void KWImageMovieWriter::startRecording() {
    {
        std::lock_guard lock(m_lock);
        // A second call only logs, so one writer never opens its path twice.
        if (m_started) {
            Log::warning(kCaptureLog, "composition: a writer writes one file only");
            return;
        }
        m_started = true;
    }
    // start runs only after every source in the reading group has left it, so each movie's error
    // and duration are known by then.
    m_manager.readingAllReadyDispatchGroup().notify(m_manager.mainSerializationQueue(), [this] { start(); });
}

void KWImageMovieWriter::start() {
    QString error;
    int64_t endUs = INT64_MAX;
    // Keeps the first movie error and the shortest known duration; a movie reporting 0 does not
    // limit endUs. For example, durations of 4 s and 2.5 s give an endUs of 2500000.
    for (const KWImageMoviePtr& movie : m_movies) {
        if (error.isEmpty()) error = movie->error();
        if (movie->durationUs() > 0) endUs = std::min(endUs, movie->durationUs());
    }
    if (m_movies.empty()) error = QStringLiteral("nothing to compose");
    std::unique_ptr<MovieAudioMix> mix;
    if (error.isEmpty()) {
        QStringList urls;
        for (const KWImageMoviePtr& movie : m_movies) urls << movie->url();
        Result<std::unique_ptr<MovieAudioMix>> opened = MovieAudioMix::open(urls);
        if (opened) mix = std::move(opened).value();
        else error = opened.errorText();
    }
    if (error.isEmpty()) {
        Mp4WriterSettings settings = m_settings;
        if (mix->hasAudio()) {
            AacEncoderSettings audio;
            audio.channels = 1;
            audio.sampleRate = MovieAudioMix::kSampleRate;
            audio.bitRate = 64000;
            settings.audio = audio;
        }
        Result<std::unique_ptr<Mp4Writer>> created = Mp4Writer::create(m_path, settings);
        // The file and m_recording are set together under the lock, so newFrame never sees
        // recording without a file.
        if (created) {
            std::lock_guard lock(m_lock);
            m_mp4 = std::move(created).value();
            m_recording = true;
        } else {
            error = created.errorText();
        }
    }
    // finish still runs on failure, so the completion is called and m_done is set, which the
    // destructor waits for.
    if (!error.isEmpty()) {
        fail(error);
        finish();
        return;
    }
    // There is one enter for each loop, so finish is queued to run only after both have left.
    m_recordingDispatchGroup.enter();
    m_recordingDispatchGroup.enter();
    m_manager.rwVideoSerializationQueue().async([this] { runVideo(); });
    m_manager.rwAudioSerializationQueue().async(
        [this, mix = std::shared_ptr<MovieAudioMix>(std::move(mix)), endUs] { runAudio(*mix, endUs); });
    m_recordingDispatchGroup.notify(m_manager.mainSerializationQueue(), [this] { finish(); });
}

void KWImageMovieWriter::newFrame(const VideoFramePtr& frame, int index) {
    (void)index;
    // Only a picture that runVideo asked for is written: the flag is set before each round and
    // cleared here, so other pictures in that round are dropped.
    if (!frame) return;
    QString error;
    {
        std::lock_guard lock(m_lock);
        if (!m_recording || !m_isFrameRecieved || !m_mp4) return;
        const int64_t at = frame->ptsUs();
        // A repeated time is skipped; for example, a second picture at 40000 after one at 40000 is
        // not written.
        if (m_firstVideoFrameUs >= 0 && at <= m_videoWroteUs) return;  // the file's pictures must move on
        // A false return from a writer that has not failed is ignored, and the counters still
        // advance.
        if (!m_mp4->writeVideo(frame, at) && m_mp4->failed()) error = m_mp4->errorString();
        if (m_firstVideoFrameUs < 0) m_firstVideoFrameUs = at;
        m_videoWroteUs = at;
        m_isFrameRecieved = false;
    }
    // Wakes runAudio if it is waiting for the pictures to catch up.
    m_progress.notify_all();
    if (!error.isEmpty()) fail(error);
}

void KWImageMovieWriter::runVideo() {
    // all_of stops at the first movie that returns false, and that ends the pictures for every
    // movie.
    for (;;) {
        {
            std::lock_guard lock(m_lock);
            if (!m_recording) break;
            m_isFrameRecieved = true;
        }
        // The movies' pictures go through the chain to newFrame on this thread.
        const bool more = std::all_of(m_movies.begin(), m_movies.end(),
                                      [](const KWImageMoviePtr& movie) { return movie->renderNextFrame(); });
        if (!more) break;
    }
    for (const KWImageMoviePtr& movie : m_movies) movie->cancelProcessing();
    // A movie that stopped for an error leaves the file short: that is no success.
    for (const KWImageMoviePtr& movie : m_movies) {
        if (const QString error = movie->error(); !error.isEmpty()) {
            fail(error);
            break;
        }
    }
    {
        std::lock_guard lock(m_lock);
        // m_videoFinished releases runAudio from the lead limit, so the rest of the sound up to
        // endUs is written.
        m_isFrameRecieved = false;
        m_videoFinished = true;
    }
    m_progress.notify_all();
    m_recordingDispatchGroup.leave();
}

void KWImageMovieWriter::runAudio(MovieAudioMix& mix, int64_t endUs) {
    while (mix.hasAudio()) {
        {
            std::unique_lock lock(m_lock);
            // With pictures written up to 2000000 us, sound already written up to 3000001 us waits
            // here.
            m_progress.wait(lock, [this] {
                return !m_recording || m_videoFinished || m_audioWroteUs <= m_videoWroteUs + kAudioLeadUs;
            });
            if (!m_recording) break;
        }
        AudioBufferPtr next = mix.copyNextBuffer();
        // A null buffer ends the sound, and it counts as a failure only when the mix reports an
        // error.
        if (!next) {
            if (!mix.error().isEmpty()) fail(mix.error());
            break;
        }
        if (next->ptsUs >= endUs) break;
        auto buffer = std::make_shared<AudioBuffer>(*next);
        // The last buffer is cut where the shortest movie ends.
        const int64_t keep = (endUs - buffer->ptsUs) * buffer->sampleRate / 1000000;
        if (keep < buffer->frames()) buffer->samples.resize(size_t(keep) * buffer->channels);
        QString error;
        {
            std::lock_guard lock(m_lock);
            if (!m_recording || !m_mp4) break;
            if (!m_mp4->writeAudio(*buffer) && m_mp4->failed()) error = m_mp4->errorString();
            // The end of the buffer just written is what the lead check compares against.
            m_audioWroteUs = buffer->ptsUs + buffer->durationUs();
        }
        if (!error.isEmpty()) {
            fail(error);
            break;
        }
    }
    {
        std::lock_guard lock(m_lock);
        m_audioFinished = true;
    }
    m_recordingDispatchGroup.leave();
}

void KWImageMovieWriter::finish() {
    QString error;
    std::function<void()> completion;
    {
        std::lock_guard lock(m_lock);
        m_recording = false;
        // The file is closed only if it exists and is not already finished; a close error also
        // goes through fail.
        if (m_mp4 && !m_mp4->isFinished() && !m_mp4->finish()) error = m_mp4->errorString();
        completion = m_completion;
    }
    if (!error.isEmpty()) fail(error);
    bool failed = false;
    {
        std::lock_guard lock(m_lock);
        failed = m_failed;
    }
    // Success is reported only if no failure reached the delegate.
    if (!failed) {
        std::lock_guard lock(m_delegateMutex);
        if (m_delegate) m_delegate->movieRecordingCompleted();
    }
    // The completion runs outside m_lock, so it may call the accessors; m_done is set only after
    // it returns.
    if (completion) completion();
    {
        std::lock_guard lock(m_lock);
        m_done = true;
    }
    m_progress.notify_all();
}
