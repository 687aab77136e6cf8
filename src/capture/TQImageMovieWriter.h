#pragma once
#include "capture/ImageMovieTimeline.h"
#include "capture/TQImageMovieWriterDelegate.h"
#include "platform/Clock.h"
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

// A movie writer like CaptureMovieWriter (same settings and operations) with
// a second way of pausing: pauseRecording/resumeRecording measure the pause
// on the clock and take it off every later time stamp (see
// ImageMovieTimeline). Pictures arrive on the processing thread and sound on
// the audio thread; both only queue work, the encoding runs on the writer's
// own queue. Failed writes are reported once and do not stop the writer.
class TQImageMovieWriter final : public FrameTarget {
public:
    static constexpr const char* kFileTypeQuickTimeMovie = "mov";
    static constexpr const char* kFileTypeMpeg4 = "mp4";

    // H.264 at size, in an MPEG-4 file. The clock measures pauses.
    TQImageMovieWriter(const QString& moviePath, const QSizeF& size, const Clock& clock = SteadyClock::shared());
    TQImageMovieWriter(const QString& moviePath, const QSizeF& size, const QString& fileType,
                       const QVariantMap& outputSettings, const Clock& clock = SteadyClock::shared());
    ~TQImageMovieWriter() override;
    TQImageMovieWriter(const TQImageMovieWriter&) = delete;
    TQImageMovieWriter& operator=(const TQImageMovieWriter&) = delete;

    // Not owned; the owner clears it before it goes.
    void setDelegate(TQImageMovieWriterDelegate* delegate);

    void setEncodingLiveVideo(bool live) { m_encodingLiveVideo = live; }
    bool encodingLiveVideo() const { return m_encodingLiveVideo; }
    void setShouldPassthroughAudio(bool passthrough) { m_shouldPassthroughAudio = passthrough; }
    bool shouldPassthroughAudio() const { return m_shouldPassthroughAudio; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool enabled() const { return m_enabled; }

    // Before the recording starts; AAC, one channel, 48 kHz, 64 kbit/s unless given.
    void setHasAudioTrack(bool hasAudioTrack);
    void setHasAudioTrack(bool hasAudioTrack, const AacEncoderSettings& audioSettings);
    bool hasAudioTrack() const;

    // The two ways of pausing.
    void pauseRecording();
    void resumeRecording();
    void setPaused(bool paused);
    bool isPaused() const;
    bool isRecording() const;

    void newFrame(const VideoFramePtr& frame, int index) override;
    void processAudioBuffer(const AudioBufferPtr& buffer);

    // Opens the file on the writer's queue; a file that cannot be made is
    // reported to the delegate. Once only.
    void startRecording();
    // Writes what was taken, closes the file, then calls the handler on the writer's queue.
    void finishRecordingWithCompletionHandler(std::function<void()> handler);
    void finishRecording();

    // Time in the file of the last picture taken, in seconds.
    double duration() const;
    // The chain no longer feeds this writer: tells the delegate.
    void endProcessing();

    QString moviePath() const { return m_path; }
    QSizeF videoSize() const { return m_videoSize; }
    QString creationError() const { return m_creationError; }
    const Mp4WriterSettings& writerSettings() const { return m_settings; }
    // Waits until everything queued so far has been handled (tests).
    void waitUntilQueueIsEmpty();

private:
    int64_t nowUs() const { return static_cast<int64_t>(m_clock.now() * 1e6); }
    void reportFailure(const QString& error);
    void reportWriteFailure();
    // Room for one more item on the queue: live input that finds none is
    // dropped, other input waits for it. Called with m_lock held.
    bool takeRoom(std::unique_lock<std::mutex>& lock);
    void itemDone();

    const QString m_path;
    const QSizeF m_videoSize;
    const Clock& m_clock;
    QString m_creationError;
    Mp4WriterSettings m_settings;
    std::optional<AacEncoderSettings> m_audioSettings;

    std::atomic<bool> m_encodingLiveVideo{true};
    std::atomic<bool> m_shouldPassthroughAudio{false};
    std::atomic<bool> m_enabled{true};

    std::recursive_mutex m_delegateMutex;
    TQImageMovieWriterDelegate* m_delegate = nullptr;

    mutable std::mutex m_lock;
    ImageMovieTimeline m_timeline;
    bool m_started = false;
    // Pictures and sound handed to the queue and not yet written.
    int m_pending = 0;
    FrameDropCounter m_droppedVideo{FrameDropStage::RecordingEncoder};
    FrameDropCounter m_droppedAudio{FrameDropStage::RecordingEncoder, DropUnit::SoundMs};
    std::condition_variable m_room;

    // Used on the queue only.
    std::unique_ptr<Mp4Writer> m_mp4;
    bool m_writeFailureReported = false;

    // Last member: destroyed first, so queued work never outlives what it uses.
    SerialQueue m_queue{QStringLiteral("image movie writer")};
};
