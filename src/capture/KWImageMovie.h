#pragma once
#include "capture/KWImageMovieDelegate.h"
#include "platform/frames/FrameOutput.h"

#include <QString>
#include <atomic>
#include <memory>
#include <mutex>

class KWImageMovieManager;
class MediaDecoder;
class FrameConverter;

// A movie file as a source of the frame chain: each renderNextFrame() reads
// the next picture and hands it to the targets as an I420 frame stamped with
// its time in the movie (microseconds from the first picture). The
// composition writer calls it as fast as the file can be read.
//
// startProcessing() opens the file on the manager's queue, in the manager's
// group until the file can be read. renderNextFrame() runs on one thread at a
// time (the writer's video queue); the other calls come from any thread.
class KWImageMovie : public FrameOutput {
public:
    KWImageMovie(const QString& url, KWImageMovieManager& manager);
    ~KWImageMovie() override;

    QString url() const { return m_url; }
    // Not owned; the owner clears it before it goes.
    void setDelegate(KWImageMovieDelegate* delegate);

    // Start again from the first picture at the end instead of ending.
    void setShouldRepeat(bool repeat) { m_shouldRepeat = repeat; }
    bool shouldRepeat() const { return m_shouldRepeat; }

    void startProcessing();
    // True when a picture was sent; false at the end of the movie (the
    // delegate is told once), after a read error or once processing ended.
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
    void open();
    void finish(bool tellDelegate);

    const QString m_url;
    KWImageMovieManager& m_manager;
    std::atomic<bool> m_shouldRepeat{false};
    std::atomic<bool> m_finished{false};
    std::atomic<int64_t> m_durationUs{0};
    std::atomic<int64_t> m_lastFrameUs{0};

    mutable std::mutex m_mutex;  // the decoder, the error and the delegate
    std::unique_ptr<MediaDecoder> m_decoder;
    std::unique_ptr<FrameConverter> m_converter;
    int64_t m_startPts = INT64_MIN;
    int64_t m_loopOffsetUs = 0;
    int64_t m_frameStepUs = 0;  // between the last two pictures
    QString m_error;
    KWImageMovieDelegate* m_delegate = nullptr;
};

using KWImageMoviePtr = std::shared_ptr<KWImageMovie>;
