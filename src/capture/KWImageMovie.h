#pragma once
#include "capture/KWImageMovieDelegate.h"
#include "platform/Sleeper.h"
#include "platform/frames/FrameOutput.h"
#include "platform/media/MovieAsset.h"
#include "platform/media/MoviePlayerItem.h"

#include <QString>
#include <atomic>
#include <climits>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>

class KWImageMovieManager;
class KWImageMovieWriter;
class MediaDecoder;
class FrameConverter;

// A movie as a source of the frame chain, made from one of three inputs:
// - a URL: startProcessing loads the file's tracks on the manager's queue
//   and makes its reader there, in the manager's group until it is done;
// - an asset (already loaded): startProcessing makes its reader at once;
// - a player item (a movie playing on its own clock): startProcessing starts
//   a pacing thread that, at every display refresh, takes the picture due at
//   the item's time and sends it; the item says when the movie has ended.
// A URL or asset source sends a picture at each renderNextFrame() (the
// composition writer calls it on its video queue), stamped with its time in
// the movie (microseconds from the first picture), as fast as the file can be
// read, or at the movie's own pace with playAtActualSpeed.
//
// renderNextFrame() runs on one thread at a time; startProcessing() before
// it; the other calls come from any thread. The sleeper paces the source
// (and a player item's clock should be the sleeper's clock); it and the
// manager outlive the source.
class KWImageMovie : public FrameOutput {
public:
    KWImageMovie(const QString& url, KWImageMovieManager& manager, Sleeper& sleeper = ThreadSleeper::shared());
    KWImageMovie(MovieAssetPtr asset, KWImageMovieManager& manager, Sleeper& sleeper = ThreadSleeper::shared());
    KWImageMovie(MoviePlayerItemPtr playerItem, KWImageMovieManager& manager,
                 Sleeper& sleeper = ThreadSleeper::shared());
    ~KWImageMovie() override;

    QString url() const { return m_url; }
    // Given, or loaded by startProcessing from the URL; null until then.
    MovieAssetPtr asset() const;
    MoviePlayerItemPtr playerItem() const { return m_playerItem; }
    // Not owned; the owner clears it before it goes.
    void setDelegate(KWImageMovieDelegate* delegate);

    // The writer asks for each picture and waits for it, instead of taking
    // pictures as they come: its live encoding is switched off.
    void enableSynchronizedEncodingUsingMovieWriter(KWImageMovieWriter& movieWriter);

    // Start again from the first picture at the end instead of ending. A
    // pass over the movie that finds no picture ends it with an error.
    void setShouldRepeat(bool repeat) { m_shouldRepeat = repeat; }
    bool shouldRepeat() const { return m_shouldRepeat; }
    // Each picture waits until as much time has passed since the last one as
    // lies between them in the movie (processing time included).
    void setPlayAtActualSpeed(bool actualSpeed) { m_playAtActualSpeed = actualSpeed; }
    bool playAtActualSpeed() const { return m_playAtActualSpeed; }
    // Logs how long the chain took over each picture, and the average at the end.
    void setRunBenchmark(bool benchmark) { m_runBenchmark = benchmark; }
    bool runBenchmark() const { return m_runBenchmark; }

    void startProcessing();
    // True when a picture was sent; false at the end of the movie (the
    // delegate is told once), after a read error, once processing ended, and
    // always for a player item (it plays on its own clock).
    bool renderNextFrame();
    // Stop; the delegate is told. cancelProcessing stops without telling it.
    void endProcessing();
    void cancelProcessing();

    // The picture stream's length in microseconds (0 until opened or when the file does not say).
    int64_t durationUs() const { return m_durationUs.load(); }
    // Share of the movie read so far, 0..1.
    double progress() const;
    // Why the movie cannot be read; empty while it can.
    QString error() const;

private:
    KWImageMovie(const QString& url, MovieAssetPtr asset, MoviePlayerItemPtr playerItem, KWImageMovieManager& manager,
                 Sleeper& sleeper);
    void open();
    void makeReader(const Result<MovieAssetPtr>& asset);
    void fail(const QString& error);
    void pace(int64_t frameUs);
    void process(const VideoFramePtr& frame);
    void runDisplayLink(std::stop_token stop);
    void stopDisplayLink();
    void finish(bool tellDelegate);

    const QString m_url;
    const MoviePlayerItemPtr m_playerItem;
    KWImageMovieManager& m_manager;
    Sleeper& m_sleeper;
    std::atomic<bool> m_shouldRepeat{false};
    std::atomic<bool> m_playAtActualSpeed{false};
    std::atomic<bool> m_runBenchmark{false};
    std::atomic<bool> m_finished{false};
    std::atomic<int64_t> m_durationUs{0};
    std::atomic<int64_t> m_lastFrameUs{0};
    std::stop_source m_stop;  // wakes a wait for the movie's pace when processing ends

    mutable std::mutex m_mutex;  // the asset, the decoder and the error
    MovieAssetPtr m_asset;
    std::unique_ptr<MediaDecoder> m_decoder;
    std::unique_ptr<FrameConverter> m_converter;
    int64_t m_startPts = INT64_MIN;
    int64_t m_loopOffsetUs = 0;
    int64_t m_frameStepUs = 0;        // between the last two pictures
    int64_t m_picturesThisPass = 0;  // since the start or the last rewind
    QString m_error;

    // The rendering thread's own: where the last paced picture lay in the movie and on the clock.
    int64_t m_pacedFrameUs = -1;
    double m_pacedAt = 0;

    std::mutex m_benchmarkMutex;
    int64_t m_benchmarkFrames = 0;
    double m_benchmarkSeconds = 0;

    std::mutex m_delegateMutex;
    KWImageMovieDelegate* m_delegate = nullptr;

    // Last: it stops before anything it uses goes.
    std::jthread m_displayLink;
};

using KWImageMoviePtr = std::shared_ptr<KWImageMovie>;
