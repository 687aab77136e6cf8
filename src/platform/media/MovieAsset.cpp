/*
 * Reads a movie's stream list once, through MediaFileInput and avformat_find_stream_info. Each
 * stream except cover art becomes a Track with its kind, its index and its length; picture tracks
 * also get their size and frame rate. The asset's length comes from the first picture track when
 * that track knows its own length, and otherwise from the container. The opened file is released
 * when load returns. makeVideoReader later opens the stored path again in a new MediaDecoder for
 * each reader it makes.
 */
#include "platform/media/MovieAsset.h"

#include "platform/camera/LibAv.h"
#include "platform/camera/MediaDecoder.h"
#include "platform/media/MediaFileInput.h"
#include "platform/media/MediaTime.h"

#include <QFileInfo>
#include <QObject>

namespace {
using MediaTime::kMicroseconds;

// Sorts FFmpeg's stream kinds into the three track kinds. Subtitles, data and anything else count
// as Other.
MovieAsset::TrackType typeOf(AVMediaType type) {
    switch (type) {
    case AVMEDIA_TYPE_VIDEO: return MovieAsset::TrackType::Video;
    case AVMEDIA_TYPE_AUDIO: return MovieAsset::TrackType::Audio;
    default: return MovieAsset::TrackType::Other;
    }
}
}  // namespace

Result<MovieAssetPtr> MovieAsset::load(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    // A missing path, or a path that names a folder, fails here before FFmpeg opens anything.
    if (!QFileInfo(path).isFile()) return Result<MovieAssetPtr>::failure(QObject::tr("No such movie file: %1").arg(path));
    AVFormatContext* raw = nullptr;
    int result = MediaFileInput::open(&raw, path);
    if (result < 0)
        return Result<MovieAssetPtr>::failure(
            QObject::tr("The movie %1 cannot be opened: %2").arg(name, LibAv::errorText(result)));
    LibAv::FormatContextPtr format(raw);
    result = avformat_find_stream_info(raw, nullptr);
    if (result < 0)
        return Result<MovieAssetPtr>::failure(
            QObject::tr("The movie %1 cannot be read: %2").arg(name, LibAv::errorText(result)));

    std::shared_ptr<MovieAsset> asset(new MovieAsset);
    asset->m_path = path;
    for (unsigned i = 0; i < raw->nb_streams; ++i) {
        const AVStream* stream = raw->streams[i];
        if (stream->disposition & AV_DISPOSITION_ATTACHED_PIC) continue;  // cover art is no picture track
        Track track;
        track.type = typeOf(stream->codecpar->codec_type);
        track.streamIndex = int(i);
        // A length of zero or less, or none at all, leaves durationUs at 0. A stream length of
        // 900,000 in a 1/90000 time base gives 10,000,000 µs.
        if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
            track.durationUs = av_rescale_q(stream->duration, stream->time_base, kMicroseconds);
        if (track.type == TrackType::Video) {
            track.width = stream->codecpar->width;
            track.height = stream->codecpar->height;
            // av_guess_frame_rate combines the stream's and the container's hints. A rate with a
            // zero or negative part is stored as 0, meaning unknown.
            const AVRational rate = av_guess_frame_rate(raw, const_cast<AVStream*>(stream), nullptr);
            track.frameRate = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0;
        }
        asset->m_tracks.push_back(track);
    }
    // Only the first picture track's length counts. The container's length, kept in AV_TIME_BASE
    // units, is the fallback; if neither is known, m_durationUs stays 0.
    const std::vector<Track> pictures = asset->tracksWithMediaType(TrackType::Video);
    if (!pictures.empty() && pictures.front().durationUs > 0)
        asset->m_durationUs = pictures.front().durationUs;
    else if (raw->duration != AV_NOPTS_VALUE && raw->duration > 0)
        asset->m_durationUs = av_rescale_q(raw->duration, AVRational{1, AV_TIME_BASE}, kMicroseconds);
    return MovieAssetPtr(std::move(asset));
}

std::vector<MovieAsset::Track> MovieAsset::tracksWithMediaType(TrackType type) const {
    std::vector<Track> found;
    for (const Track& track : m_tracks)
        if (track.type == type) found.push_back(track);
    return found;
}

Result<std::unique_ptr<MediaDecoder>> MovieAsset::makeVideoReader() const {
    const QString name = QFileInfo(m_path).fileName();
    // The check uses only the track list read at load time. The new decoder then chooses its own
    // picture stream when it opens the file.
    if (tracksWithMediaType(TrackType::Video).empty())
        return Result<std::unique_ptr<MediaDecoder>>::failure(QObject::tr("The movie %1 has no pictures").arg(name));
    auto decoder = std::make_unique<MediaDecoder>();
    if (const Result<> opened = decoder->openFile(m_path, AVMEDIA_TYPE_VIDEO); !opened)
        return Result<std::unique_ptr<MediaDecoder>>::failure(
            QObject::tr("The movie %1 cannot be opened: %2").arg(name, opened.errorText()));
    return decoder;
}
