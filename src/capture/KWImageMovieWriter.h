#pragma once
#include "capture/KWImageMovie.h"
#include "capture/KWImageMovieWriterDelegate.h"
#include "platform/DispatchGroup.h"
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
#include <vector>

class KWImageMovieManager;
class MovieAudioMix;

// Composes several movies into one file as fast as they can be read: the
// caller builds a frame chain from the `movies` to this writer (e.g. side by
// side); the writer asks every movie for its next picture, writes what the
// chain makes of them at the chain's frame time, and writes the movies'
// sounds mixed into one mono track. The file is as long as the shortest
// movie: the first movie without a picture left ends the pictures, and the
// sound is cut there.
//
// Pictures are read and written on the manager's video queue, sound on its
// audio queue; the start and the finish run on its main queue. The writer,
// the movies and the manager must outlive the completion.
class KWImageMovieWriter final : public FrameTarget {
public:
    // H.264 at size in a QuickTime movie.
    KWImageMovieWriter(const QString& movieUrl, const QSizeF& size, std::vector<KWImageMoviePtr> movies,
                       KWImageMovieManager& manager);
    // fileType "mov" or "mp4"; outputSettings as CaptureMovieWriter reads them (the codec stays H.264).
    KWImageMovieWriter(const QString& movieUrl, const QSizeF& size, const QString& fileType,
                       const QVariantMap& outputSettings, std::vector<KWImageMoviePtr> movies,
                       KWImageMovieManager& manager);
    ~KWImageMovieWriter() override;
    KWImageMovieWriter(const KWImageMovieWriter&) = delete;
    KWImageMovieWriter& operator=(const KWImageMovieWriter&) = delete;

    // Not owned; the owner clears it before it goes.
    void setDelegate(KWImageMovieWriterDelegate* delegate);
    // Runs on the manager's main queue once the file is finished (also after a failure).
    void setCompletionBlock(std::function<void()> completion);

    // Whether the pictures are taken as they come (the default, or as the
    // output settings' "EncodingLiveVideo" say) or asked for one by one
    // (KWImageMovie::enableSynchronizedEncodingUsingMovieWriter). The
    // composition reads files, so it always asks its movies for each picture
    // and waits for it; the value is kept for whoever set or reads it.
    void setEncodingLiveVideo(bool live) { m_encodingLiveVideo = live; }
    bool encodingLiveVideo() const { return m_encodingLiveVideo; }

    // Starts once every movie has been opened (their startProcessing was called).
    void startRecording();

    // The chain's picture for the movies' current frames.
    void newFrame(const VideoFramePtr& frame, int index) override;
    // Does nothing: the writer ends the composition itself.
    void endProcessing() {}

    bool isRecording() const;
    // Seconds written so far.
    double videoWroteDuration() const;
    double audioWroteDuration() const;
    QString moviePath() const { return m_path; }

private:
    void start();
    void runVideo();
    void runAudio(MovieAudioMix& mix, int64_t endUs);
    void finish();
    void fail(const QString& error);

    const QString m_path;
    Mp4WriterSettings m_settings;
    const std::vector<KWImageMoviePtr> m_movies;
    KWImageMovieManager& m_manager;
    std::atomic<bool> m_encodingLiveVideo{true};

    std::mutex m_delegateMutex;
    KWImageMovieWriterDelegate* m_delegate = nullptr;
    std::function<void()> m_completion;

    mutable std::mutex m_lock;  // the file and the counters below
    std::condition_variable m_progress;
    std::unique_ptr<Mp4Writer> m_mp4;
    bool m_recording = false;
    bool m_started = false;
    bool m_isFrameRecieved = false;  // a picture was asked for and not yet written
    bool m_videoFinished = false;
    bool m_audioFinished = false;
    int64_t m_firstVideoFrameUs = -1;
    int64_t m_videoWroteUs = 0;
    int64_t m_audioWroteUs = 0;
    bool m_failed = false;  // the delegate was told of a failure
    bool m_done = false;  // the completion has run, or the composition never began

    DispatchGroup m_recordingDispatchGroup;
};
