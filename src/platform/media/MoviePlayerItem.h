#pragma once
#include "platform/Clock.h"
#include "platform/LibAvHandles.h"
#include "platform/frames/VideoFrame.h"
#include "platform/media/MovieAsset.h"

#include <QString>
#include <climits>
#include <cstdint>
#include <memory>
#include <mutex>

class FrameConverter;
class MediaDecoder;

// A movie being played: an asset and its own playback clock, which runs from
// 0 on `clock` while playing and stands still while paused. Whoever shows it
// asks for the picture due at the item's time, as a display does on each
// refresh. play/pause/currentTimeUs from any thread; the picture calls from
// one thread at a time.
class MoviePlayerItem {
public:
    MoviePlayerItem(MovieAssetPtr asset, const Clock& clock);
    ~MoviePlayerItem();
    MoviePlayerItem(const MoviePlayerItem&) = delete;
    MoviePlayerItem& operator=(const MoviePlayerItem&) = delete;

    const MovieAssetPtr& asset() const { return m_asset; }

    void play();
    void pause();
    bool isPlaying() const;
    // Microseconds of the movie at the clock's now.
    int64_t currentTimeUs() const;

    // The picture due at itemTimeUs (the last one whose time is not after
    // it), stamped with its time in the movie, when it is one not taken yet;
    // null otherwise. Earlier pictures not taken are skipped.
    MutableVideoFramePtr copyPixelBufferForItemTime(int64_t itemTimeUs);
    // Every picture has been taken, or the movie cannot be read (error() says why).
    bool hasEnded() const;
    // Why the pictures cannot be read; empty while they can. A movie that
    // ends without a single picture has this set too.
    QString error() const;

private:
    bool readAhead();

    const MovieAssetPtr m_asset;
    const Clock& m_clock;

    mutable std::mutex m_clockMutex;
    bool m_playing = false;
    double m_playedSeconds = 0;  // up to the last pause
    double m_playingSince = 0;

    mutable std::mutex m_readMutex;
    std::unique_ptr<MediaDecoder> m_decoder;
    std::unique_ptr<FrameConverter> m_converter;
    LibAv::FramePtr m_next;  // decoded, not yet due
    bool m_hasNext = false;
    int64_t m_nextUs = -1;
    int64_t m_firstPts = INT64_MIN;
    int64_t m_decoded = 0;
    bool m_ended = false;
    QString m_error;
};

using MoviePlayerItemPtr = std::shared_ptr<MoviePlayerItem>;
