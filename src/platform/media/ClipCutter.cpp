#include "platform/media/ClipCutter.h"

#include "platform/LibAvHandles.h"
#include "platform/media/MediaTime.h"
#include "platform/media/MovieFiles.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <QFile>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// A failure inside the cutter, coded by what the caller may tell apart.
struct Error : ResultError {
    Error(ClipCutter::ErrorCode code, QString text) : ResultError{static_cast<int>(code), std::move(text)} {}
};
using ErrorCode = ClipCutter::ErrorCode;

using MediaTime::kNone;
using MediaTime::toUs;

using Source = SourceMovie;

Result<> open(const QString& path, bool includeAudio, Source& source) {
    if (path.isEmpty()) return Error{ErrorCode::SourceUnreadable, QStringLiteral("No movie was given.")};
    if (!QFile::exists(path))
        return Error{ErrorCode::SourceUnreadable, QStringLiteral("The movie %1 does not exist.").arg(path)};
    if (Result<> opened = openSourceMovie(path, includeAudio, source); !opened)
        return Error{opened.errorCode() == static_cast<int>(SourceMovieFailure::NoPicture) ? ErrorCode::NoVideoTrack
                                                                                           : ErrorCode::SourceUnreadable,
                     opened.errorText()};
    if (includeAudio && source.audio < 0)
        return Error{ErrorCode::NoAudioTrack, QStringLiteral("The movie %1 has no sound.").arg(path)};
    return {};
}

// What the first reading of the range found, in microseconds of the source.
struct Extent {
    int64_t keyDts = kNone;       // the key frame the picture is decoded from (video time base)
    int64_t firstPts = kNone;     // the frame on screen at the start (video time base)
    int64_t firstPtsUs = kNone;
    // Where the clip begins (video time base): the start asked when the frame
    // on screen there was held there past its own length (the camera gave no
    // new picture for a while), else that frame's own time.
    int64_t beginPts = kNone;
    int64_t beginUs = kNone;
    // Where that held frame stops being shown when no other frame follows it in the clip.
    int64_t heldUntilUs = kNone;
    int64_t videoEndUs = kNone;   // where the last picture in the range ends
    int64_t audioEndUs = kNone;   // where the last sound in the range ends
};

struct Packet {
    int64_t ptsUs;
    int64_t dtsUs;
    int64_t endUs;
};

// A packet's length in its stream's time base when the file leaves it out
// (fragmented recordings do): a picture lasts one frame at the stream's
// rate, a sound packet its frame of samples. 0 when the stream does not say.
int64_t nominalDuration(const AVStream* stream) {
    if (!stream) return 0;
    const AVCodecParameters* codec = stream->codecpar;
    if (codec->codec_type == AVMEDIA_TYPE_VIDEO) {
        const AVRational rate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
        return rate.num > 0 && rate.den > 0 ? av_rescale_q(1, av_inv_q(rate), stream->time_base) : 0;
    }
    if (codec->codec_type == AVMEDIA_TYPE_AUDIO && codec->frame_size > 0 && codec->sample_rate > 0)
        return av_rescale_q(codec->frame_size, AVRational{1, codec->sample_rate}, stream->time_base);
    return 0;
}

void fillDuration(AVPacket* packet, const AVStream* stream) {
    if (packet->duration <= 0) packet->duration = nominalDuration(stream);
}

Packet timesOf(const AVPacket* packet, AVRational timeBase, int64_t nominal) {
    const int64_t pts = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
    const int64_t dts = packet->dts != AV_NOPTS_VALUE ? packet->dts : packet->pts;
    Packet p{toUs(pts, timeBase), toUs(dts, timeBase), kNone};
    const int64_t duration = packet->duration > 0 ? packet->duration : nominal;
    if (p.ptsUs != kNone) p.endUs = p.ptsUs + std::max<int64_t>(0, toUs(duration, timeBase));
    return p;
}

enum class Walk { Done, ReadFromStart, Failed };

// Reads the source's packets from about `seekUs` (after the first picture)
// on and hands each packet of the clip's streams to `visit`, which answers
// whether to go on. With a negative `seekUs` reading starts at the
// beginning. `visit` answers ReadFromStart when the seek went past what the
// clip needs.
template <typename Visit>
Walk walk(Source& source, int64_t seekUs, Visit&& visit, std::optional<Error>& error) {
    AVStream* video = source.videoStream();
    if (seekUs >= 0) {
        const int64_t origin = video->start_time != AV_NOPTS_VALUE ? video->start_time : 0;
        const int64_t target = origin + av_rescale_q(seekUs, AV_TIME_BASE_Q, video->time_base);
        if (av_seek_frame(source.format.get(), source.video, target, AVSEEK_FLAG_BACKWARD) < 0)
            return Walk::ReadFromStart;
    }
    LibAv::PacketPtr packet(av_packet_alloc());
    if (!packet) {
        error = Error{ErrorCode::WriteFailed, QStringLiteral("Out of memory.")};
        return Walk::Failed;
    }
    for (;;) {
        // A read error ends the input: a movie still being written ends in
        // a fragment cut short.
        if (av_read_frame(source.format.get(), packet.get()) < 0) return Walk::Done;
        const bool wanted = packet->stream_index == source.video || packet->stream_index == source.audio;
        if (!wanted || (packet->flags & AV_PKT_FLAG_CORRUPT) || packet->size <= 0) {
            av_packet_unref(packet.get());
            continue;
        }
        const std::optional<Walk> stop = visit(packet.get());
        av_packet_unref(packet.get());
        if (stop) return *stop;
    }
}

// Runs `walk` from near the start of the range, and once more from the
// beginning of the file when seeking could not place the reading well.
template <typename Visit, typename Reset>
bool walkRange(const QString& path, bool includeAudio, int64_t seekUs, Visit&& visit, Reset&& reset,
               std::optional<Error>& error) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        Source source;
        if (Result<> opened = open(path, includeAudio, source); !opened) {
            error = Error{ClipCutter::codeOf(opened.error()), opened.errorText()};
            return false;
        }
        reset(source);
        const Walk result = walk(source, attempt == 0 ? seekUs : -1, visit, error);
        if (result == Walk::Done) return true;
        if (result == Walk::Failed) return false;
    }
    return true;
}

Result<OutputMoviePtr> makeOutput(const QString& outputPath, const Source& source) {
    Result<OutputMoviePtr> made = newMp4Output(outputPath);
    if (!made) return Error{ErrorCode::WriteFailed, QStringLiteral("No MP4 writer: %1").arg(made.errorText())};
    OutputMoviePtr output = std::move(made).value();
    for (AVStream* in : {source.videoStream(), source.audioStream()}) {
        if (!in) continue;
        AVStream* out = addCopiedTrack(output.get(), in);
        if (!out) return Error{ErrorCode::WriteFailed, QStringLiteral("The clip's tracks cannot be made.")};
        out->disposition = in->disposition;
        av_dict_copy(&out->metadata, in->metadata, 0);
        // Orientation and similar facts travel as stream side data.
        for (int i = 0; i < in->nb_side_data; ++i) {
            const AVPacketSideData& side = in->side_data[i];
            uint8_t* copy = av_stream_new_side_data(out, side.type, side.size);
            if (copy) memcpy(copy, side.data, side.size);
        }
    }
    if (Result<> started = startOutput(output.get(), outputPath); !started) {
        const QString text = started.errorCode() == static_cast<int>(OutputStartFailure::Header)
                                 ? QStringLiteral("The clip %1 cannot be started: %2")
                                 : QStringLiteral("The clip %1 cannot be written: %2");
        return Error{ErrorCode::WriteFailed, text.arg(outputPath, started.errorText())};
    }
    return output;
}

// First reading: where the picture starts (the frame on screen at the start
// and its key frame) and how far picture and sound reach within the range.
bool scan(const QString& path, bool includeAudio, int64_t startUs, int64_t endUs, int64_t& originUs, Extent& extent,
          std::optional<Error>& error) {
    AVRational videoBase{1, 1}, audioBase{1, 1};
    int64_t videoNominal = 0, audioNominal = 0;
    int videoIndex = -1;
    int64_t lastKeyDts = kNone;
    // The picture before the current one, which stays on screen until the
    // current one starts, however long that is: a file cut at a fragment's
    // end gives a held picture no more than its nominal length.
    struct Shown {
        int64_t pts = kNone, ptsUs = kNone, keyDts = kNone;
    } previous;
    bool firstVideo = true, seeked = false, videoDone = false, audioDone = false;
    int attempt = 0;

    auto reset = [&](Source& source) {
        const AVStream* video = source.videoStream();
        videoBase = video->time_base;
        videoIndex = source.video;
        videoNominal = nominalDuration(video);
        if (const AVStream* audio = source.audioStream()) {
            audioBase = audio->time_base;
            audioNominal = nominalDuration(audio);
        }
        originUs = video->start_time != AV_NOPTS_VALUE ? toUs(video->start_time, videoBase) : 0;
        extent = Extent{};
        lastKeyDts = kNone;
        previous = Shown{};
        firstVideo = true;
        seeked = attempt++ == 0 && startUs > 0;
        videoDone = false;
        audioDone = !includeAudio;
    };
    auto visit = [&](const AVPacket* packet) -> std::optional<Walk> {
        const bool isVideo = packet->stream_index == videoIndex;
        const Packet p = timesOf(packet, isVideo ? videoBase : audioBase, isVideo ? videoNominal : audioNominal);
        if (p.ptsUs == kNone) return std::nullopt;
        const int64_t s = originUs + startUs, e = originUs + endUs;
        if (isVideo) {
            const bool key = packet->flags & AV_PKT_FLAG_KEY;
            if (firstVideo) {
                firstVideo = false;
                // After a seek the reading must begin on a key frame no later
                // than the start, or frames the clip needs were skipped.
                if (seeked && (!key || p.ptsUs > s)) return Walk::ReadFromStart;
            }
            const int64_t pts = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
            const int64_t dts = packet->dts != AV_NOPTS_VALUE ? packet->dts : packet->pts;
            // Held on screen from before the start until this picture, which comes after it.
            if (extent.firstPts == kNone && previous.pts != kNone && previous.ptsUs < s && p.ptsUs > s) {
                extent.firstPts = previous.pts;
                extent.firstPtsUs = previous.ptsUs;
                extent.keyDts = previous.keyDts;
                extent.videoEndUs = std::max(extent.videoEndUs, std::min(p.ptsUs, e));
                if (p.ptsUs >= e) extent.heldUntilUs = e;
            }
            if (key && extent.firstPts == kNone) lastKeyDts = dts;
            if (p.dtsUs >= e) videoDone = true;
            if (p.endUs > s && p.ptsUs < e && lastKeyDts != kNone) {
                if (extent.firstPts == kNone || pts < extent.firstPts) {
                    extent.firstPts = pts;
                    extent.firstPtsUs = p.ptsUs;
                    extent.keyDts = lastKeyDts;
                }
                extent.videoEndUs = std::max(extent.videoEndUs, p.endUs);
            }
            if (lastKeyDts != kNone) previous = {pts, p.ptsUs, lastKeyDts};
        } else if (p.ptsUs >= e) {
            audioDone = true;
        } else {
            extent.audioEndUs = std::max(extent.audioEndUs, p.endUs);
        }
        if (videoDone && audioDone) return Walk::Done;
        return std::nullopt;
    };
    if (!walkRange(path, includeAudio, startUs > 0 ? startUs : -1, visit, reset, error)) return false;
    if (extent.firstPts == kNone) return true;
    extent.beginPts = extent.firstPts;
    extent.beginUs = extent.firstPtsUs;
    const int64_t heldUs = originUs + startUs - extent.firstPtsUs;
    if (heldUs > toUs(videoNominal, videoBase)) {
        // Rounded down: the next picture starts after the start.
        extent.beginPts = extent.firstPts + av_rescale_q_rnd(heldUs, AV_TIME_BASE_Q, videoBase, AV_ROUND_DOWN);
        extent.beginUs = toUs(extent.beginPts, videoBase);
    }
    return true;
}

// Second reading: copies the packets of the clip into the output.
bool copy(const QString& path, const QString& outputPath, bool includeAudio, int64_t startUs, int64_t endUs,
          const Extent& extent, ClipCutter::Clip& clip, std::optional<Error>& error) {
    OutputMoviePtr output;
    int videoIndex = -1, audioIndex = -1;
    AVRational videoBase{1, 1}, audioBase{1, 1};
    const AVStream* videoStream = nullptr;
    const AVStream* audioStream = nullptr;
    int64_t audioOffset = 0;
    int64_t originUs = 0;
    int64_t videoEndUs = kNone;  // where the last shown picture ends
    bool keySeen = false, firstVideo = true, seeked = false;
    bool videoDone = false, audioDone = !includeAudio;
    int attempt = 0;
    clip = ClipCutter::Clip{};

    auto reset = [&](Source& source) {
        videoIndex = source.video;
        audioIndex = source.audio;
        videoBase = source.videoStream()->time_base;
        videoStream = source.videoStream();
        audioStream = source.audioStream();
        if (AVStream* audio = source.audioStream()) {
            audioBase = audio->time_base;
            audioOffset = av_rescale_q(extent.beginPts, videoBase, audioBase);
        }
        const AVStream* video = source.videoStream();
        originUs = video->start_time != AV_NOPTS_VALUE ? toUs(video->start_time, videoBase) : 0;
        keySeen = false;
        firstVideo = true;
        videoDone = false;
        audioDone = !includeAudio;
        seeked = attempt++ == 0 && startUs > 0;
        clip = ClipCutter::Clip{};
        videoEndUs = kNone;
        // A second reading starts the file over: sound copied before the
        // first picture of the first reading must not stay in it.
        output.reset();
        Result<OutputMoviePtr> made = makeOutput(outputPath, source);
        if (made) output = std::move(made).value();
        else error = Error{ClipCutter::codeOf(made.error()), made.errorText()};
    };
    auto visit = [&](AVPacket* packet) -> std::optional<Walk> {
        if (!output) return Walk::Failed;
        const bool isVideo = packet->stream_index == videoIndex;
        // The clip's last picture keeps its length.
        fillDuration(packet, isVideo ? videoStream : audioStream);
        const Packet p = timesOf(packet, isVideo ? videoBase : audioBase, 0);
        if (p.ptsUs == kNone) return std::nullopt;
        const int64_t e = originUs + endUs;
        bool write = false;
        if (isVideo) {
            const int64_t dts = packet->dts != AV_NOPTS_VALUE ? packet->dts : packet->pts;
            if (firstVideo) {
                firstVideo = false;
                if (seeked && dts > extent.keyDts) return Walk::ReadFromStart;
            }
            if (dts == extent.keyDts) keySeen = true;
            if (p.dtsUs >= e) videoDone = true;
            write = keySeen && p.ptsUs < e;
            if (write) {
                if (p.ptsUs >= extent.firstPtsUs) videoEndUs = std::max(videoEndUs, p.endUs);
                // A picture held from before the start shows from the start on
                // (to the end, when it is the clip's only one).
                if (dts == extent.firstPts) {
                    packet->pts = packet->dts = extent.beginPts;
                    if (extent.heldUntilUs != kNone) {
                        packet->duration = av_rescale_q(extent.heldUntilUs - extent.beginUs, AV_TIME_BASE_Q, videoBase);
                        videoEndUs = extent.heldUntilUs;
                    }
                }
                if (packet->pts != AV_NOPTS_VALUE) packet->pts -= extent.beginPts;
                if (packet->dts != AV_NOPTS_VALUE) packet->dts -= extent.beginPts;
                packet->stream_index = 0;
                ++clip.videoPackets;
            }
        } else {
            if (p.ptsUs >= e) audioDone = true;
            write = p.endUs > extent.beginUs && p.ptsUs < e;
            if (write) {
                if (packet->pts != AV_NOPTS_VALUE) packet->pts -= audioOffset;
                if (packet->dts != AV_NOPTS_VALUE) packet->dts -= audioOffset;
                packet->stream_index = 1;
                ++clip.audioPackets;
            }
        }
        if (write) {
            // The muxer may have picked its own time base for the stream.
            const AVStream* out = output->streams[packet->stream_index];
            av_packet_rescale_ts(packet, isVideo ? videoBase : audioBase, out->time_base);
            packet->pos = -1;
            packet->flags &= ~AV_PKT_FLAG_DISCARD;
            const int rc = av_interleaved_write_frame(output.get(), packet);
            if (rc < 0) {
                error = Error{ErrorCode::WriteFailed,
                              QStringLiteral("The clip %1 cannot be written: %2").arg(outputPath, LibAv::errorText(rc))};
                return Walk::Failed;
            }
        }
        if (videoDone && audioDone) return Walk::Done;
        return std::nullopt;
    };
    if (!walkRange(path, includeAudio, startUs > 0 ? startUs : -1, visit, reset, error)) return false;
    if (!output) return false;
    if (clip.videoPackets == 0) {
        error = Error{ErrorCode::EmptyRange, QStringLiteral("The movie %1 ended before the clip.").arg(path)};
        return false;
    }
    const int rc = av_write_trailer(output.get());
    if (rc < 0) {
        error = Error{ErrorCode::WriteFailed,
                      QStringLiteral("The clip %1 cannot be finished: %2").arg(outputPath, LibAv::errorText(rc))};
        return false;
    }
    output.reset();
    clip.start = double(extent.beginUs - originUs) / 1e6;
    clip.duration = double(videoEndUs - extent.beginUs) / 1e6;
    return true;
}
}  // namespace

ClipCutter::Result ClipCutter::cut(const QString& sourcePath, const QString& outputPath, double start,
                                   double duration, const Options& options) {
    if (!std::isfinite(start) || !std::isfinite(duration) || duration <= 0)
        return Error{ErrorCode::EmptyRange, QStringLiteral("The clip's time range is empty.")};
    std::optional<Error> error;
    Clip clip;
    const auto ended = [&]() -> Result {
        if (error) return *error;
        return clip;
    };
    const int64_t startUs = std::llround(std::max(0.0, start) * 1e6);
    int64_t endUs = std::llround((start + duration) * 1e6);

    int64_t originUs = 0;
    Extent extent;
    if (!scan(sourcePath, options.includeAudio, startUs, endUs, originUs, extent, error)) return ended();
    const bool noPicture = extent.firstPts == kNone;
    const bool noSound = options.includeAudio && (extent.audioEndUs == kNone || extent.audioEndUs <= extent.beginUs);
    if (noPicture || noSound) {
        const QString from = QString::number(start, 'g', QLocale::FloatingPointShortest);
        const QString to = QString::number(start + duration, 'g', QLocale::FloatingPointShortest);
        return Error{ErrorCode::EmptyRange, (noPicture ? QStringLiteral("The movie %1 has no picture from %2 s to %3 s.")
                                                       : QStringLiteral("The movie %1 has no sound from %2 s to %3 s."))
                                                .arg(sourcePath, from, to)};
    }
    if (options.endAtShortestStream) {
        int64_t reach = extent.videoEndUs;
        if (options.includeAudio) reach = std::min(reach, extent.audioEndUs);
        endUs = std::min(endUs, reach - originUs);
    }

    if (!copy(sourcePath, outputPath, options.includeAudio, startUs, endUs, extent, clip, error)) {
        QFile::remove(outputPath);
        return ended();
    }
    return ended();
}
