#pragma once
#include "platform/Result.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class MediaDecoder;

// A movie file described once: its tracks and its length, read when it is
// loaded (the file is opened through MediaFileInput's allow-list). Readers of
// its picture track are made from it. Immutable once loaded; any thread.
class MovieAsset {
public:
    enum class TrackType { Video, Audio, Other };
    struct Track {
        TrackType type = TrackType::Other;
        int streamIndex = -1;
        int64_t durationUs = 0;  // 0 when the file does not say
        int width = 0;           // pictures only
        int height = 0;
        double frameRate = 0;
    };

    // Reads the file's description; blocks while it does (call it off the GUI thread).
    static Result<std::shared_ptr<const MovieAsset>> load(const QString& path);

    QString path() const { return m_path; }
    const std::vector<Track>& tracks() const { return m_tracks; }
    std::vector<Track> tracksWithMediaType(TrackType type) const;
    // The picture track's length, else the file's; 0 when neither is known.
    int64_t durationUs() const { return m_durationUs; }

    // A reader of the first picture track from its start.
    Result<std::unique_ptr<MediaDecoder>> makeVideoReader() const;

private:
    MovieAsset() = default;
    QString m_path;
    std::vector<Track> m_tracks;
    int64_t m_durationUs = 0;
};

using MovieAssetPtr = std::shared_ptr<const MovieAsset>;
