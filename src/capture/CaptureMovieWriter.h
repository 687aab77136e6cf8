#pragma once
#include "platform/media/MovieWriterKeys.h"
#include "capture/CaptureMovieWriterDelegate.h"
#include "capture/MovieWriterReleases.h"
#include "capture/MovieTimeline.h"
#include "platform/FrameDropCounter.h"
#include "platform/SerialQueue.h"
#include "platform/frames/AudioBuffer.h"
#include "platform/frames/FrameTarget.h"
#include "platform/media/Mp4Writer.h"

#include <QSizeF>
#include <QString>
#include <QVariantMap>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

// Writes one recording file from the finished pictures of the frame chain (as
// a frame target) and the camera's sound (processAudioBuffer). Pauses are cut
// out inside the file (MovieTimeline); the sound can be muted while
// recording. The file is a fragmented MP4 (Mp4Writer), so a recording whose
// process dies stays playable up to its last second.
//
// Pictures arrive on the processing thread and sound on the audio thread;
// both only queue work, and the encoding runs on the writer's own queue.
// With live encoding (the default) an item that the queue cannot take at once
// is dropped (a picture or the sound's length is counted and logged);
// otherwise the caller waits.
// While the file and the encoder are being set up at the start (slow at 4K)
// the queue takes pictures up to a memory bound (kSetUpQueueBytes) instead
// of a few frames, and sound up to kMaxSetUpAudio buffers, so the first
// second is not lost; once the writer has caught up (its queue emptied), or
// the pictures have gone on for kSetUpSpanUs (an encoder slower than the
// camera never catches up), the usual few frames' room applies. Control calls
// come from any thread.
class CaptureMovieWriter final : public FrameTarget {
public:
    // Output-settings key of its own; the others are MovieWriterKeys.
    static constexpr const char* kEncodingLiveVideoKey = "EncodingLiveVideo";
    // File types.
    static constexpr const char* kFileTypeQuickTimeMovie = "mov";
    static constexpr const char* kFileTypeMpeg4 = "mp4";
    // Pictures are never more than this many frames apart from a key frame.
    static constexpr int kMaxKeyFrameInterval = 30;
    // Seconds the last release of a writer from make() waits for its queue.
    static constexpr double kReleaseWait = 3.0;
    // Memory the pictures waiting for the file's set-up may take: about 1.4 s
    // of 4K (12 MB a picture); smaller pictures wait up to kMaxSetUpPictures.
    static constexpr int64_t kSetUpQueueBytes = int64_t(512) << 20;
    static constexpr int kMaxSetUpPictures = 60;
    // The set-up room ends at the latest this long after the first picture
    // taken, by the pictures' own time stamps.
    static constexpr int64_t kSetUpSpanUs = 2000000;
    // Sound buffers that may wait meanwhile: the span in buffers as short as
    // 4 ms (a few MB at most).
    static constexpr int kMaxSetUpAudio = 512;

    // A shared writer whose last release waits for the file to be finished at
    // most kReleaseWait: a file that hangs (a stalled disk) is logged and
    // handed to `releases`, which finishes and frees it later on a thread of
    // its own, so the releasing thread (the GUI thread) never waits longer,
    // and whose owner waits for it before the program ends. The application
    // makes its writers here.
    template <class... Args>
    static std::shared_ptr<CaptureMovieWriter> make(std::shared_ptr<MovieWriterReleases> releases, Args&&... args) {
        auto writer = std::make_unique<CaptureMovieWriter>(std::forward<Args>(args)...);
        return std::shared_ptr<CaptureMovieWriter>(
            writer.release(), [releases = std::move(releases)](CaptureMovieWriter* let) { release(let, *releases); });
    }

    // H.264 at size, in an MPEG-4 file.
    CaptureMovieWriter(const QString& moviePath, const QSizeF& size);
    // outputSettings as the video configuration makes them ("codec", "width",
    // "height", "compressionProperties", and "EncodingLiveVideo"); empty: as above.
    CaptureMovieWriter(const QString& moviePath, const QSizeF& size, const QString& fileType,
                       const QVariantMap& outputSettings);
    // A recording not finished is finished (the file is closed properly).
    ~CaptureMovieWriter() override;
    CaptureMovieWriter(const CaptureMovieWriter&) = delete;
    CaptureMovieWriter& operator=(const CaptureMovieWriter&) = delete;

    // Not owned; the owner clears it before it goes. No call is in progress once this returns.
    void setDelegate(CaptureMovieWriterDelegate* delegate);

    void setEncodingLiveVideo(bool live) { m_encodingLiveVideo = live; }
    bool encodingLiveVideo() const { return m_encodingLiveVideo; }
    // Kept for the callers' sake: the camera's sound is raw samples, always encoded to AAC.
    void setShouldPassthroughAudio(bool passthrough) { m_shouldPassthroughAudio = passthrough; }
    bool shouldPassthroughAudio() const { return m_shouldPassthroughAudio; }
    // Read for every sound buffer; may change at any time.
    void setMuteRecordedAudio(bool mute) { m_muteRecordedAudio = mute; }
    bool muteRecordedAudio() const { return m_muteRecordedAudio; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool enabled() const { return m_enabled; }

    // The sound track must be set before the recording starts; later changes are ignored.
    // Default: AAC, one channel, 48 kHz (any input rate is converted), 64 kbit/s.
    void setHasAudioTrack(bool hasAudioTrack);
    void setHasAudioTrack(bool hasAudioTrack, const AacEncoderSettings& audioSettings);
    bool hasAudioTrack() const;

    void setPaused(bool paused);
    bool isPaused() const;
    bool isRecording() const;

    // Frame target: pictures of the chain (I420).
    void newFrame(const VideoFramePtr& frame, int index) override;
    // The camera's sound; the caller's buffer is never changed.
    void processAudioBuffer(const AudioBufferPtr& buffer);

    // Opens the file on the writer's queue. A file that cannot be made is
    // reported to the delegate and the recording does not start. Once only.
    void startRecording();
    // Stops taking pictures and sound, writes what was taken, closes the file,
    // then calls the handler on the writer's queue (also when nothing was
    // recorded, and when the writer failed: its file then keeps what was
    // written before the failure).
    void finishRecordingWithCompletionHandler(std::function<void()> handler);
    void finishRecording();

    // The recorded time in seconds: the time in the file of the last picture
    // written, pauses not counted; 0 before the first picture.
    double duration() const;
    // Runs `handler` on the writer's queue once the file holds its time line
    // up to `seconds` (written out, so a reader of the growing file finds it),
    // or once the recording is finished; held is false when the recording
    // failed or never started. A handler still waiting when the writer goes is dropped.
    void whenFileHolds(double seconds, std::function<void(bool held)> handler);
    // Pictures in the file, known once the recording is finished (0 before):
    // after a failure, those written out before it.
    int64_t videoFramesWritten() const { return m_videoFramesWritten.load(); }
    // Seconds the file's pictures last, known once the recording is finished (0 before).
    double fileDuration() const { return double(m_fileDurationUs.load()) / 1e6; }
    // Why the recording failed; empty while it has not.
    QString failure() const;
    // Pictures given up because the queue was full (live encoding only) or the encoder refused them.
    int64_t droppedVideoFrames() const { return m_droppedVideo.total(); }
    // Milliseconds of sound given up because the queue was full (live encoding only); silence in the file.
    int64_t droppedAudioMs() const { return m_droppedAudio.total(); }
    // Pictures that may wait in the queue now: more while the file is set up.
    int videoQueueRoom() const;
    // Sound buffers that may wait in the queue now: more while the file is set up.
    int audioQueueRoom() const;

    // The chain no longer feeds this writer: tells the delegate.
    void endProcessing();

    QString moviePath() const { return m_path; }
    QSizeF videoSize() const { return m_videoSize; }
    QString fileType() const { return m_fileType; }
    // Why the file cannot be made; empty when it can.
    QString creationError() const { return m_creationError; }
    // The settings the file will be written with.
    const Mp4WriterSettings& writerSettings() const { return m_settings; }

    // Waits until everything queued so far has been handled (tests, benchmarks).
    void waitUntilQueueIsEmpty();

private:
    static void release(CaptureMovieWriter* writer, MovieWriterReleases& releases);
    void stopTimeline();
    void closeFileOnQueue();
    void applyOutputSettings(const QVariantMap& outputSettings);
    bool waitForRoom(std::atomic<int>& pending, int limit);
    void writeVideo(const VideoFramePtr& frame, int64_t fileUs, bool keyFrame);
    void writeAudio(const AudioBufferPtr& buffer);
    void failOnQueue(const QString& error);
    void reportFailure(const QString& error);
    void taskDone(std::atomic<int>& pending);
    void answerHoldWaits();
    void endSetUpAfterSpan(int64_t sourceUs);
    void endHoldWaits(bool held);

    const QString m_path;
    const QSizeF m_videoSize;
    QString m_fileType;
    QString m_creationError;
    Mp4WriterSettings m_settings;

    std::atomic<bool> m_encodingLiveVideo{true};
    std::atomic<bool> m_shouldPassthroughAudio{false};
    std::atomic<bool> m_muteRecordedAudio{false};
    std::atomic<bool> m_enabled{true};

    std::recursive_mutex m_delegateMutex;
    CaptureMovieWriterDelegate* m_delegate = nullptr;

    // The writer's object lock: the time line and the state of the recording.
    mutable std::mutex m_lock;
    MovieTimeline m_timeline;
    std::optional<AacEncoderSettings> m_audioSettings;
    bool m_started = false;
    bool m_failed = false;
    QString m_failure;

    // Work handed to the queue and not yet done; room is waited for here.
    std::atomic<int> m_pendingVideo{0};
    // The file and its encoder are not set up, or the queue has not caught
    // up with the pictures that waited for them; ends once on the queue.
    std::atomic<bool> m_settingUp{true};
    int m_setUpRoom = 8;
    // Source time of the first picture taken; under m_lock.
    std::optional<int64_t> m_firstPictureUs;
    FrameDropCounter m_droppedVideo{FrameDropStage::RecordingEncoder};
    FrameDropCounter m_droppedAudio{FrameDropStage::RecordingEncoder, DropUnit::SoundMs};
    std::atomic<int> m_pendingAudio{0};
    std::mutex m_roomMutex;
    std::condition_variable m_room;

    // Used on the queue only.
    std::unique_ptr<Mp4Writer> m_mp4;
    int64_t m_audioNextUs = INT64_MIN;  // where the sound written so far ends, in the file
    // Set on the queue when the file is closed.
    std::atomic<int64_t> m_videoFramesWritten{0};
    std::atomic<int64_t> m_fileDurationUs{0};
    // whenFileHolds waits: file microseconds, handler.
    std::vector<std::pair<int64_t, std::function<void(bool)>>> m_holdWaits;

    // Last member: destroyed first, so queued work never outlives what it uses.
    SerialQueue m_queue{QStringLiteral("movie writer")};
};
