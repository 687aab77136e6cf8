/*
 * Joins ranges of one or more movies into one MP4, on a worker thread. run first opens every
 * source and chooses one of two paths. copyRanges copies compressed packets when all sources share
 * one picture encoding and each range starts on a key frame. When a range starts between key
 * frames and an H.264 encoder can reproduce the source's parameter sets, it re-encodes only up to
 * the next key frame. Otherwise transcodeRanges decodes everything and encodes it again through
 * Mp4Writer. Both paths lay the ranges end to end on one microsecond timeline, advancing it by
 * each range's span of pictures.
 */
#include "platform/media/MovieMerger.h"

#include "platform/FilesBeingWritten.h"
#include "platform/LibAvHandles.h"
#include "platform/camera/AudioResampler.h"
#include "platform/frames/AudioBuffer.h"
#include "platform/frames/VideoFrame.h"
#include "platform/media/AnnexB.h"
#include "platform/media/H264Encoder.h"
#include "platform/media/MediaTime.h"
#include "platform/media/MovieFiles.h"
#include "platform/media/Mp4Writer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <QFile>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <pthread.h>
#include <limits>

namespace {
using MediaTime::kNone;
using MediaTime::toUs;

// A frame this close to a range's end counts as on it.
constexpr int64_t kRangeEdgeToleranceUs = 1000;

// Range starts are measured from originUs. A file whose pictures begin at 0.5 s therefore puts a
// range start of 2 s at 2.5 s of its time stamps.
struct MergeSource : SourceMovie {
    int64_t originUs = 0;  // the first video frame
};

Result<> openMergeSource(const QString& path, bool withAudio, MergeSource& source) {
    if (Result<> opened = openSourceMovie(path, withAudio, source); !opened) return opened;
    const AVStream* video = source.videoStream();
    // A picture stream without a start time counts as starting at 0.
    source.originUs = video->start_time != AV_NOPTS_VALUE ? toUs(video->start_time, video->time_base) : 0;
    return {};
}

void seekTo(MergeSource& source, int64_t us) {
    // Seeks backward to the key frame at or before `us`, so the pictures just before a range can
    // be skipped or kept as a lead-in. At or before the origin no seek is made, and reading goes
    // on from the current position.
    if (us <= source.originUs) return;
    const AVStream* video = source.videoStream();
    av_seek_frame(source.format.get(), source.video, av_rescale_q(us, AV_TIME_BASE_Q, video->time_base),
                  AVSEEK_FLAG_BACKWARD);
}

// Uses the presentation time, and the decode time when the packet has none.
int64_t ptsOf(const AVPacket* packet) { return packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts; }

// A range in microseconds of its source.
struct Window {
    int64_t startUs;
    int64_t endUs;
};

Window windowOf(const MovieMerger::Range& range, const MergeSource& source) {
    // Negative starts and lengths count as 0. With originUs 500,000, start 2.0 and duration 3.0,
    // the window runs from 2,500,000 to 5,500,000 µs.
    const int64_t start = source.originUs + std::llround(std::max(0.0, range.start) * 1e6);
    return {start, start + std::llround(std::max(0.0, range.duration) * 1e6)};
}

// Whether the first frame of the range is a key frame; nothing when it has no frame.
std::optional<bool> startsOnKeyFrame(MergeSource& source, const Window& window) {
    // Judges the first picture no more than kRangeEdgeToleranceUs before the start. If that
    // picture lies within the tolerance of the end, or the file ends first, the range has no
    // picture and the answer is empty. The read position is left wherever reading stopped.
    seekTo(source, window.startUs);
    LibAv::PacketPtr packet(av_packet_alloc());
    while (av_read_frame(source.format.get(), packet.get()) >= 0) {
        const bool video = packet->stream_index == source.video;
        const int64_t us = toUs(ptsOf(packet.get()), source.videoStream()->time_base);
        const bool key = packet->flags & AV_PKT_FLAG_KEY;
        av_packet_unref(packet.get());
        if (!video || us == kNone || us < window.startUs - kRangeEdgeToleranceUs) continue;
        if (us >= window.endUs - kRangeEdgeToleranceUs) return std::nullopt;
        return key;
    }
    return std::nullopt;
}

bool sameParameters(const AVCodecParameters* a, const AVCodecParameters* b) {
    // Requires equal codec, size and extradata bytes, so packets from either source decode under
    // the one track header taken from the first source.
    return a->codec_id == b->codec_id && a->width == b->width && a->height == b->height &&
           a->extradata_size == b->extradata_size &&
           (a->extradata_size == 0 || std::memcmp(a->extradata, b->extradata, a->extradata_size) == 0);
}

// Produces a 4:2:0 picture of the target size. A YUV420P frame of that size is copied row by row;
// anything else goes through `sws`, which sws_getCachedContext reuses until the input's size or
// format changes. Returns null when no scaler can be made.
MutableVideoFramePtr toVideoFrame(const AVFrame* in, int width, int height, LibAv::SwsPtr& sws) {
    auto frame = std::make_shared<VideoFrame>(width, height);
    if (in->format == AV_PIX_FMT_YUV420P && in->width == width && in->height == height) {
        for (int plane = 0; plane < 3; ++plane)
            for (int row = 0; row < frame->planeHeight(plane); ++row)
                std::memcpy(frame->data(plane) + row * frame->stride(plane), in->data[plane] + row * in->linesize[plane],
                            frame->stride(plane));
        return frame;
    }
    sws.reset(sws_getCachedContext(sws.release(), in->width, in->height, AVPixelFormat(in->format), width, height,
                                   AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr));
    if (!sws) return nullptr;
    uint8_t* planes[3] = {frame->data(0), frame->data(1), frame->data(2)};
    const int strides[3] = {frame->stride(0), frame->stride(1), frame->stride(2)};
    sws_scale(sws.get(), in->data, in->linesize, 0, in->height, planes, strides);
    return frame;
}

// --- Bridging: a range that starts between key frames gets its pictures up to
// the next key frame encoded again, with an encoder whose parameter sets are
// byte for byte those of the source, so the copied pictures after them decode
// under the same track header.

std::vector<QByteArray> annexBParameterSets(const std::vector<uint8_t>& data) {
    // Keeps the SPS (type 7) and PPS (type 8) units, read from the low five bits of each NAL
    // header, in the encoder's order. The list is compared in order with avcCParameterSets' list.
    std::vector<QByteArray> sets;
    for (const auto unit : annexBUnits(data.data(), data.size()))
        if ((unit[0] & 0x1f) == 7 || (unit[0] & 0x1f) == 8)
            sets.emplace_back(reinterpret_cast<const char*>(unit.data()), qsizetype(unit.size()));
    return sets;
}

// The SPS and PPS of an avcC record with 4-byte lengths; nothing otherwise.
std::optional<std::vector<QByteArray>> avcCParameterSets(const uint8_t* data, int size) {
    // The record must be version 1, with the low bits of byte 4 giving 4-byte lengths. The low
    // five bits of byte 5 count the SPS, and a later byte counts the PPS; each set is a 2-byte
    // big-endian length followed by its bytes. For one 25-byte SPS, its length is at bytes 6–7,
    // its data at 8–32 and the PPS count at byte 33. Any length that runs past `size` gives
    // nothing.
    if (!data || size < 7 || data[0] != 1 || (data[4] & 3) != 3) return std::nullopt;
    std::vector<QByteArray> sets;
    int at = 5;
    for (int kind = 0; kind < 2; ++kind) {
        if (at >= size) return std::nullopt;
        const int count = kind == 0 ? (data[at] & 0x1f) : data[at];
        ++at;
        for (int i = 0; i < count; ++i) {
            if (at + 2 > size) return std::nullopt;
            const int length = (data[at] << 8) | data[at + 1];
            at += 2;
            if (at + length > size) return std::nullopt;
            sets.emplace_back(reinterpret_cast<const char*>(data + at), length);
            at += length;
        }
    }
    return sets;
}

// Encoder settings whose parameter sets match the source's, when there are such.
std::optional<H264EncoderSettings> bridgeSettings(const AVStream* video, int sourceBitRate) {
    const AVCodecParameters* p = video->codecpar;
    // Only H.264 without picture reordering (video_delay 0), at least 16×16 and with avcC
    // extradata that parses, can be bridged.
    if (p->codec_id != AV_CODEC_ID_H264 || p->video_delay > 0 || p->width < 16 || p->height < 16) return std::nullopt;
    const auto sets = avcCParameterSets(p->extradata, p->extradata_size);
    if (!sets) return std::nullopt;
    const AVRational rate = video->avg_frame_rate;
    H264EncoderSettings s;
    s.width = p->width;
    s.height = p->height;
    // A missing frame rate counts as 30. Only the probe below can show whether these fixed values
    // reproduce the source's parameter sets.
    s.frameRate = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 30.0;
    s.keyFrameInterval = 30;
    s.profile = "high";
    s.vbvSeconds = 2.0;
    s.tune.clear();
    Mp4VideoSettings video264;
    video264.width = s.width;
    video264.height = s.height;
    video264.frameRate = s.frameRate;
    // The recording's own rate is not in the file, and the level may depend
    // on it: the caller's, the writer's default, and the measured one are tried.
    for (int64_t bitRate : {int64_t(sourceBitRate), int64_t(Mp4Writer::defaultBitRate(video264)), p->bit_rate}) {
        // Rates of zero or less are skipped and the rest are capped at 200,000,000. The first rate
        // whose probe encoder emits SPS and PPS equal, byte for byte and in the same order, to the
        // source's is returned. A probe that fails to open counts as no match.
        if (bitRate <= 0) continue;
        s.bitRate = int(std::min<int64_t>(bitRate, 200000000));
        const std::unique_ptr<H264Encoder> probe = H264Encoder::open(s).valueOr(nullptr);
        if (probe && annexBParameterSets(probe->extradata()) == *sets) return s;
    }
    return std::nullopt;
}

// An encoded picture as the track stores it: 4-byte lengths, no parameter sets.
bool toLengthPrefixed(const EncodedPacket& encoded, AVPacket* packet) {
    std::vector<uint8_t> out;
    for (const auto unit : annexBUnits(encoded.data.data(), encoded.data.size())) {
        const int type = unit[0] & 0x1f;
        // Types 0, 7, 8 and 9 are dropped, since the parameter sets live in the track header.
        if (type == 0 || type == 7 || type == 8 || type == 9) continue;
        // The unit's size is written as four big-endian bytes, so a 300-byte unit gets 00 00 01
        // 2C.
        for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(unit.size() >> shift));
        out.insert(out.end(), unit.begin(), unit.end());
    }
    // Returns false when nothing is left or the packet cannot be allocated, and writeEncoded then
    // skips that picture.
    if (out.empty() || av_new_packet(packet, int(out.size())) < 0) return false;
    std::memcpy(packet->data, out.data(), out.size());
    if (encoded.keyFrame) packet->flags |= AV_PKT_FLAG_KEY;
    return true;
}

// `ranges` and `cancel` are references into the MovieMerger, which must outlive the job.
// `progress` takes output seconds, `merged` receives the result's length and `reencoded` counts
// the bridged pictures written.
struct Job {
    const std::vector<MovieMerger::Range>& ranges;
    QString output;
    bool withAudio;
    std::atomic<bool>& cancel;
    std::function<void(double)> progress;  // seconds merged so far
    double merged = 0;  // seconds of the result
    std::optional<H264EncoderSettings> bridge;  // ranges may start between key frames
    int64_t reencoded = 0;                      // pictures encoded again
};

Result<> cancelled() { return Result<>::failure(QStringLiteral("The merge was cancelled.")); }

// A step that failed without saying why; the merge reports it as cancelled.
Result<> unexplained() { return Result<>::failure(QString()); }

// Stream copy: every range starts on a key frame and all share one encoding.
Result<> copyRanges(Job& job) {
    OutputMoviePtr output;
    AVStream* outVideo = nullptr;
    AVStream* outAudio = nullptr;
    const AVCodecParameters* videoParams = nullptr;
    // Output times are insertionUs plus the picture's distance from its range's first picture.
    // insertionUs grows by each range's span, so the ranges lie back to back. The last times carry
    // across ranges, so that each track only moves forward.
    int64_t insertionUs = 0;
    int64_t lastVideoDts = kNone, lastAudioEnd = kNone;  // output time bases

    // The output is made from the first source; sound from the first source that has it.
    {
        MergeSource first;
        // The picture track's parameters come from the first range. Every source, the first
        // included, is checked against them in the loop below.
        if (Result<> e = openMergeSource(job.ranges.front().path, false, first); !e) return Result<>::failure(e.errorText());
        Result<OutputMoviePtr> made = newMp4Output(job.output);
        if (!made) return Result<>::failure(QStringLiteral("No MP4 writer."));
        output = std::move(made).value();
        if (!(outVideo = addCopiedTrack(output.get(), first.videoStream())))
            return Result<>::failure(QStringLiteral("The movie's picture track cannot be made."));
    }
    if (job.withAudio) {
        for (const auto& range : job.ranges) {
            MergeSource s;
            // Sources that fail to open, or that have no sound, are passed over here. The first
            // source with sound sets the sound track's parameters.
            if (!openMergeSource(range.path, true, s) || !s.audioStream()) continue;
            if (!(outAudio = addCopiedTrack(output.get(), s.audioStream())))
                return Result<>::failure(QStringLiteral("The movie's sound track cannot be made."));
            break;
        }
    }
    int rc = 0;
    // The header is written only after both tracks exist. Since the muxer may change the time
    // bases here, every later time is rescaled to outVideo's and outAudio's bases as they stand
    // after this call.
    if (Result<> started = startOutput(output.get(), job.output); !started)
        return Result<>::failure(QStringLiteral("%1 cannot be written: %2").arg(job.output, started.errorText()));
    videoParams = outVideo->codecpar;

    LibAv::PacketPtr packet(av_packet_alloc());
    for (const auto& range : job.ranges) {
        MergeSource source;
        if (Result<> e = openMergeSource(range.path, outAudio != nullptr, source); !e) return Result<>::failure(e.errorText());
        if (!sameParameters(source.videoStream()->codecpar, videoParams))
            return Result<>::failure(QStringLiteral("%1 is encoded differently.").arg(range.path));
        // Sound is copied from this source only if it has the output track's codec and sample
        // rate; otherwise the range adds no sound packets.
        const bool audioFits = outAudio && source.audioStream() &&
                               source.audioStream()->codecpar->codec_id == outAudio->codecpar->codec_id &&
                               source.audioStream()->codecpar->sample_rate == outAudio->codecpar->sample_rate;
        const Window w = windowOf(range, source);
        seekTo(source, w.startUs);
        const AVRational vBase = source.videoStream()->time_base;
        const AVRational aBase = audioFits ? source.audioStream()->time_base : AVRational{1, 1};
        // Fragmented sources may give packets no duration; the muxer would
        // then cut the last picture off with its edit list.
        const AVRational rate = source.videoStream()->avg_frame_rate;
        int64_t firstUs = kNone, endUs = kNone, previousUs = kNone;
        // The picture step starts at one frame of the average rate, 33,333 µs at 30 fps, or 33,333
        // when no rate is given. It then follows the gap between consecutive pictures in the
        // range.
        int64_t stepUs = rate.num > 0 && rate.den > 0 ? av_rescale(1000000, rate.den, rate.num) : 33333;
        // Samples per sound packet, used to give packets without a duration a length; 1024 when
        // the stream does not say.
        const int audioFrame = audioFits && source.audioStream()->codecpar->frame_size > 0
                                   ? source.audioStream()->codecpar->frame_size
                                   : 1024;
        bool videoDone = false, audioDone = !audioFits;

        // The pictures from the key frame before the start, and the coders of a bridge.
        std::vector<LibAv::PacketPtr> leadIn;
        LibAv::CodecContextPtr decoder;
        std::unique_ptr<H264Encoder> encoder;
        LibAv::FramePtr picture(av_frame_alloc());
        LibAv::SwsPtr sws;
        bool decided = false, bridging = false, firstBridged = true;
        auto writeVideo = [&](AVPacket* out, int64_t outUs) -> Result<> {
            // pts is set equal to dts. A time that rounding or a following range would not move
            // forward is pushed one tick past the last picture. Progress is reported before the
            // write.
            out->pts = out->dts = av_rescale_q(outUs, AV_TIME_BASE_Q, outVideo->time_base);
            if (lastVideoDts != kNone && out->dts <= lastVideoDts) out->pts = out->dts = lastVideoDts + 1;
            lastVideoDts = out->dts;
            out->stream_index = outVideo->index;
            out->pos = -1;
            job.progress(double(outUs) / 1e6);
            rc = av_interleaved_write_frame(output.get(), out);
            if (rc < 0)
                return Result<>::failure(QStringLiteral("%1 cannot be written: %2").arg(job.output, LibAv::errorText(rc)));
            return {};
        };
        auto writeEncoded = [&](const std::vector<EncodedPacketPtr>& encoded) -> Result<> {
            LibAv::PacketPtr out(av_packet_alloc());
            // Each re-encoded picture lasts one stepUs, at the time the encoder gives it. Pictures
            // that toLengthPrefixed leaves empty are skipped and not counted.
            for (const EncodedPacketPtr& e : encoded) {
                if (!toLengthPrefixed(*e, out.get())) continue;
                out->duration = av_rescale_q(stepUs, AV_TIME_BASE_Q, outVideo->time_base);
                ++job.reencoded;
                if (Result<> written = writeVideo(out.get(), e->ptsUs); !written) return written;
                av_packet_unref(out.get());
            }
            return {};
        };
        // Decoded pictures of the range go to the bridge's encoder.
        auto drainDecoder = [&]() -> Result<> {
            while (avcodec_receive_frame(decoder.get(), picture.get()) == 0) {
                const int64_t ts = picture->best_effort_timestamp != AV_NOPTS_VALUE ? picture->best_effort_timestamp
                                                                                     : picture->pts;
                const int64_t us = toUs(ts, vBase);
                // Only pictures inside the window are encoded. The lead-in pictures before it were
                // decoded only as references for the first picture in the window.
                if (!bridging || us == kNone || us < w.startUs - kRangeEdgeToleranceUs || us >= w.endUs - kRangeEdgeToleranceUs) {
                    av_frame_unref(picture.get());
                    continue;
                }
                MutableVideoFramePtr frame = toVideoFrame(picture.get(), job.bridge->width, job.bridge->height, sws);
                av_frame_unref(picture.get());
                if (!frame) return Result<>::failure(QStringLiteral("A picture cannot be converted."));
                const int64_t outUs = insertionUs + us - firstUs;
                frame->setPtsUs(outUs);
                std::vector<EncodedPacketPtr> encoded;
                // firstBridged is true only for the first picture of each bridge, the one that
                // opens the re-encoded stretch.
                encoder->encode(frame, firstBridged, encoded);
                firstBridged = false;
                if (Result<> written = writeEncoded(encoded); !written) return written;
            }
            return {};
        };
        auto endBridge = [&]() -> Result<> {
            // Does nothing when no bridge runs. Otherwise it sends the end of stream so the
            // decoder releases its held pictures, encodes them and writes the encoder's delayed
            // packets. Without this, the bridge's last pictures would be lost.
            if (!bridging) return {};
            avcodec_send_packet(decoder.get(), nullptr);
            if (Result<> drained = drainDecoder(); !drained) return drained;
            bridging = false;
            std::vector<EncodedPacketPtr> encoded;
            encoder->flush(encoded);
            encoder.reset();
            decoder.reset();
            return writeEncoded(encoded);
        };
        auto startBridge = [&]() -> Result<> {
            // Opens a decoder for the source and the bridge encoder, then feeds the lead-in from
            // the key frame before the start, so the decoder holds the references the first
            // picture of the range needs. A lead-in packet that fails stops the feeding but does
            // not fail the merge.
            const AVCodec* codec = avcodec_find_decoder(source.videoStream()->codecpar->codec_id);
            decoder.reset(codec ? avcodec_alloc_context3(codec) : nullptr);
            if (!decoder) return Result<>::failure(QStringLiteral("No picture decoder."));
            decoder->thread_count = 1;  // a picture out for each one in
            auto opened = Result<std::unique_ptr<H264Encoder>>::failure(QString());
            if (avcodec_parameters_to_context(decoder.get(), source.videoStream()->codecpar) >= 0 &&
                avcodec_open2(decoder.get(), codec, nullptr) >= 0)
                opened = H264Encoder::open(*job.bridge);
            if (!opened)
                return Result<>::failure(QStringLiteral("The pictures cannot be encoded again. %1").arg(opened.errorText()));
            encoder = std::move(opened).value();
            bridging = true;
            firstBridged = true;
            for (const LibAv::PacketPtr& p : leadIn)
                if (avcodec_send_packet(decoder.get(), p.get()) < 0 || !drainDecoder()) break;  // as far as it goes
            leadIn.clear();
            return {};
        };

        // Reads until this range's pictures and sound have both passed the window's end, or the
        // file ends. Cancellation is checked once per packet.
        while (!(videoDone && audioDone) && av_read_frame(source.format.get(), packet.get()) >= 0) {
            if (job.cancel.load()) return cancelled();
            const bool isVideo = packet->stream_index == source.video;
            const bool isAudio = audioFits && packet->stream_index == source.audio;
            const int64_t us = toUs(ptsOf(packet.get()), isVideo ? vBase : aBase);
            bool write = false;
            if (isVideo && us != kNone) {
                const bool key = packet->flags & AV_PKT_FLAG_KEY;
                // A picture at or past the end closes the range's pictures and its bridge.
                // Pictures before the start are kept as the lead-in, from the latest key frame on,
                // only when bridging is possible.
                if (us >= w.endUs - kRangeEdgeToleranceUs) {
                    videoDone = true;
                    if (Result<> ended = endBridge(); !ended) return ended;
                } else if (us < w.startUs - kRangeEdgeToleranceUs) {
                    if (job.bridge) {
                        if (key) leadIn.clear();
                        leadIn.emplace_back(av_packet_clone(packet.get()));
                    }
                } else {
                    // For a range whose first picture is at 2,000,000 µs, a picture at 2,033,333
                    // lands at insertionUs + 33,333. endUs becomes the latest picture time plus
                    // its duration or the step, whichever is longer.
                    if (firstUs == kNone) firstUs = us;
                    if (previousUs != kNone && us > previousUs) stepUs = us - previousUs;
                    previousUs = us;
                    if (packet->duration <= 0) packet->duration = av_rescale_q(stepUs, AV_TIME_BASE_Q, vBase);
                    endUs = std::max(endUs, us + std::max(toUs(packet->duration, vBase), stepUs));
                    // The first picture in the window decides the range. A key frame is copied;
                    // otherwise the range fails when there are no bridge settings, and a bridge
                    // starts when there are.
                    if (!decided) {
                        decided = true;
                        if (!key && !job.bridge) {
                            const QString at = QString::number(range.start, 'g', QLocale::FloatingPointShortest);
                            return Result<>::failure(QStringLiteral("%1 has no key frame at %2 s.").arg(range.path, at));
                        }
                        if (!key) {
                            if (Result<> started = startBridge(); !started) return started;
                        }
                        leadIn.clear();
                    }
                    // A bridge lasts up to the first key frame in the window, and packets are
                    // copied again from that key frame on.
                    if (bridging && key) {
                        if (Result<> ended = endBridge(); !ended) return ended;
                    }
                    if (bridging) {
                        if (avcodec_send_packet(decoder.get(), packet.get()) < 0) return unexplained();
                        if (Result<> drained = drainDecoder(); !drained) return drained;
                    } else {
                        // Copied packets keep their data. Only the duration is rescaled here, and
                        // writeVideo sets the times.
                        packet->duration = av_rescale_q(packet->duration, vBase, outVideo->time_base);
                        if (Result<> written = writeVideo(packet.get(), insertionUs + us - firstUs); !written)
                            return written;
                    }
                }
            } else if (isAudio && us != kNone) {
                // Sound is placed against the window's nominal start, not the first picture. A
                // packet starting before the end of the last one written is dropped, so
                // consecutive ranges never overlap. With insertionUs 3,000,000, a packet 20,000 µs
                // after the start goes at 3,020,000 µs.
                if (us >= w.endUs - kRangeEdgeToleranceUs) audioDone = true;
                else if (us >= w.startUs - kRangeEdgeToleranceUs) {
                    // Sound lines up with the range's nominal start.
                    const int64_t outPts = av_rescale_q(insertionUs + us - w.startUs, AV_TIME_BASE_Q, outAudio->time_base);
                    if (lastAudioEnd == kNone || outPts >= lastAudioEnd) {
                        packet->pts = packet->dts = outPts;
                        // A packet without a duration is given audioFrame samples. At 48000 Hz in
                        // a 1/48000 base, that is 1024 ticks, before rescaling to the output base.
                        if (packet->duration <= 0)
                            packet->duration = av_rescale_q(audioFrame, AVRational{1, outAudio->codecpar->sample_rate}, aBase);
                        packet->duration = av_rescale_q(packet->duration, aBase, outAudio->time_base);
                        lastAudioEnd = outPts + std::max<int64_t>(1, packet->duration);
                        packet->stream_index = outAudio->index;
                        write = true;
                    }
                }
            }
            if (write) {
                packet->pos = -1;
                rc = av_interleaved_write_frame(output.get(), packet.get());
                if (rc < 0) return Result<>::failure(QStringLiteral("%1 cannot be written: %2").arg(job.output, LibAv::errorText(rc)));
            }
            av_packet_unref(packet.get());
        }
        // Closes a bridge still running when reading stops. A range that held no picture leaves
        // insertionUs where it was.
        if (Result<> ended = endBridge(); !ended) return ended;
        if (firstUs != kNone) insertionUs += endUs - firstUs;
    }
    // If no range wrote a picture, the muxer is never finished, and fail removes the file.
    if (lastVideoDts == kNone) return Result<>::failure(QStringLiteral("The ranges hold no picture."));
    rc = av_write_trailer(output.get());
    if (rc < 0) return Result<>::failure(QStringLiteral("%1 cannot be finished: %2").arg(job.output, LibAv::errorText(rc)));
    job.merged = double(insertionUs) / 1e6;
    return {};
}

// One source opened twice, for its pictures and for its sound.
struct Decoder {
    // Reads one stream of one source through its own format context, so the pictures and the sound
    // of a range are read independently.
    LibAv::FormatContextPtr format;
    LibAv::CodecContextPtr codec;
    AVStream* stream = nullptr;
    bool ended = false;
    LibAv::PacketPtr packet{av_packet_alloc()};

    // Opens its own MergeSource, takes the picture or sound stream and opens a decoder for it. The
    // format is kept only when all of that succeeds. It then seeks backward to the key frame at or
    // before seekUs, unless seekUs is not past the origin.
    bool open(const QString& path, AVMediaType type, int64_t seekUs, int64_t originUs) {
        MergeSource s;
        if (!openMergeSource(path, type == AVMEDIA_TYPE_AUDIO, s)) return false;
        const int index = type == AVMEDIA_TYPE_VIDEO ? s.video : s.audio;
        if (index < 0) return false;
        stream = s.format->streams[index];
        const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id);
        if (!decoder) return false;
        codec.reset(avcodec_alloc_context3(decoder));
        if (!codec || avcodec_parameters_to_context(codec.get(), stream->codecpar) < 0 ||
            avcodec_open2(codec.get(), decoder, nullptr) < 0)
            return false;
        format = std::move(s.format);
        if (seekUs > originUs)
            av_seek_frame(format.get(), stream->index, av_rescale_q(seekUs, AV_TIME_BASE_Q, stream->time_base),
                          AVSEEK_FLAG_BACKWARD);
        return true;
    }
    // The next frame; false at the end.
    bool next(AVFrame* frame) {
        // Returns decoded frames while the decoder has them, and on EAGAIN feeds it the next
        // packet of its own stream, skipping the others. At the file's end it sends the end of
        // stream once so that held frames come out. It returns false when the decoder has no more.
        for (;;) {
            const int rc = avcodec_receive_frame(codec.get(), frame);
            if (rc == 0) return true;
            if (rc != AVERROR(EAGAIN) || ended) return false;
            if (av_read_frame(format.get(), packet.get()) < 0) {
                ended = true;
                avcodec_send_packet(codec.get(), nullptr);
                continue;
            }
            if (packet->stream_index == stream->index) avcodec_send_packet(codec.get(), packet.get());
            av_packet_unref(packet.get());
        }
    }
    int64_t frameUs(const AVFrame* frame) const {
        // Uses best_effort_timestamp, else pts, converted to microseconds; kNone when neither is
        // present.
        const int64_t ts = frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : frame->pts;
        return toUs(ts, stream->time_base);
    }
};

// Decoding and encoding again: some range starts between key frames.
Result<> transcodeRanges(Job& job) {
    MergeSource first;
    if (Result<> e = openMergeSource(job.ranges.front().path, job.withAudio, first); !e) return Result<>::failure(e.errorText());
    const AVStream* v = first.videoStream();
    Mp4WriterSettings settings;
    // Output settings follow the first range. Its codec is kept when it is HEVC and HEVC is
    // available, and H.264 is used otherwise. The size is rounded down to even numbers, as 4:2:0
    // pictures need, so 1921×1081 becomes 1920×1080. The rate is clamped to 1–240 fps, with 30
    // when unknown. The bit rate is capped at 200,000,000, and 0 when unknown.
    settings.video.codec = v->codecpar->codec_id == AV_CODEC_ID_HEVC && Mp4Writer::hevcAvailable() ? Mp4VideoCodec::Hevc
                                                                                                 : Mp4VideoCodec::H264;
    settings.video.width = v->codecpar->width & ~1;
    settings.video.height = v->codecpar->height & ~1;
    const double rate = v->avg_frame_rate.num > 0 && v->avg_frame_rate.den > 0 ? av_q2d(v->avg_frame_rate) : 30.0;
    settings.video.frameRate = std::clamp(rate, 1.0, 240.0);
    settings.video.bitRate = v->codecpar->bit_rate > 0 ? int(std::min<int64_t>(v->codecpar->bit_rate, 200000000)) : 0;
    bool anyAudio = false;
    // Sound settings come from the first source that has sound: at most two channels, and 48000 Hz
    // and 64,000 bit/s when the stream gives none. Without such a source, settings.audio stays
    // unset and no range is decoded for sound.
    if (job.withAudio)
        for (const auto& range : job.ranges) {
            MergeSource s;
            if (openMergeSource(range.path, true, s) && s.audioStream()) {
                const AVCodecParameters* a = s.audioStream()->codecpar;
                AacEncoderSettings audio;
                audio.channels = std::clamp(a->ch_layout.nb_channels, 1, 2);
                audio.sampleRate = a->sample_rate > 0 ? a->sample_rate : 48000;
                audio.bitRate = a->bit_rate > 0 ? int(a->bit_rate) : 64000;
                settings.audio = audio;
                anyAudio = true;
                break;
            }
        }
    Result<std::unique_ptr<Mp4Writer>> created = Mp4Writer::create(job.output, settings);
    if (!created) return Result<>::failure(created.errorText());
    const std::unique_ptr<Mp4Writer> writer = std::move(created).value();

    // The nominal frame length: 33,333 µs at 30 fps, and 33,367 at 29.97. It gives each picture's
    // length and how far sound is pumped after it.
    const int64_t frameUs = std::llround(1e6 / settings.video.frameRate);
    LibAv::FramePtr frame(av_frame_alloc());
    LibAv::SwsPtr sws;
    int64_t insertionUs = 0;
    int64_t lastVideoOutUs = kNone;
    for (const auto& range : job.ranges) {
        MergeSource probe;
        // A separate probe gives the window from this source's origin. The picture and sound
        // Decoders each reopen the file and seek backward to the window's start.
        if (Result<> e = openMergeSource(range.path, false, probe); !e) return Result<>::failure(e.errorText());
        const Window w = windowOf(range, probe);
        Decoder video;
        if (!video.open(range.path, AVMEDIA_TYPE_VIDEO, w.startUs, probe.originUs))
            return Result<>::failure(QStringLiteral("The pictures of %1 cannot be decoded.").arg(range.path));
        Decoder audio;
        // Sound is read only when the output has sound and this source's sound decoder opens;
        // otherwise the range writes pictures only.
        const bool withAudio = anyAudio && audio.open(range.path, AVMEDIA_TYPE_AUDIO, w.startUs, probe.originUs);
        AudioResampler resampler;
        int64_t audioSamples = 0;    // written for this range
        bool audioDone = !withAudio;
        int64_t firstUs = kNone, endUs = kNone;

        // Sound of the range up to `untilUs` of the source.
        auto pumpAudio = [&](int64_t untilUs) -> Result<> {
            while (!audioDone) {
                // audioSamples counts the sample frames written for this range, so nextUs is where
                // the next one belongs. Pumping stops when that reaches untilUs, when the sound
                // decoder ends, or when a frame starts at or past the window's end.
                const int64_t nextUs = w.startUs + audioSamples * 1000000 / AudioResampler::kSampleRate;
                if (nextUs >= untilUs) return {};
                if (!audio.next(frame.get())) {
                    audioDone = true;
                    break;
                }
                const int64_t us = audio.frameUs(frame.get());
                std::vector<int16_t> samples;
                if (us == kNone || !resampler.convert(frame.get(), samples)) continue;
                av_frame_unref(frame.get());
                const int channels = AudioResampler::kChannels;
                int64_t count = int64_t(samples.size()) / channels;
                // Keep the samples from the expected position to the range's end.
                const int64_t firstSample = (us - w.startUs) * AudioResampler::kSampleRate / 1000000;
                // Frames are cut to the window and to what is already written. If kSampleRate is
                // 48000, a frame 5,000 µs before the start has firstSample −240, so with nothing
                // written yet its first 240 samples are skipped. A frame starting beyond
                // audioSamples leaves a gap and is stamped at its own position.
                int64_t skip = std::max<int64_t>(0, audioSamples - firstSample);
                const int64_t endSample = (w.endUs - w.startUs) * AudioResampler::kSampleRate / 1000000;
                int64_t keep = std::min(count - skip, endSample - std::max(firstSample, audioSamples));
                if (firstSample >= endSample) {
                    audioDone = true;
                    break;
                }
                if (keep <= 0) continue;
                auto buffer = std::make_shared<AudioBuffer>();
                buffer->sampleRate = AudioResampler::kSampleRate;
                buffer->channels = channels;
                const int64_t at = std::max(firstSample, audioSamples);
                // Stamped from the range's sample position `at`, so 480 samples into the range at
                // 48000 Hz is insertionUs + 10,000 µs.
                buffer->ptsUs = insertionUs + at * 1000000 / AudioResampler::kSampleRate;
                buffer->samples.assign(samples.begin() + skip * channels, samples.begin() + (skip + keep) * channels);
                audioSamples = at + keep;
                if (!writer->writeAudio(*buffer)) return Result<>::failure(writer->errorString());
            }
            return {};
        };

        // Pictures before the window, decoded from the key frame the backward seek reached, are
        // dropped. The loop stops at the first picture within the tolerance of the end.
        while (video.next(frame.get())) {
            if (job.cancel.load()) return cancelled();
            const int64_t us = video.frameUs(frame.get());
            if (us == kNone || us < w.startUs - kRangeEdgeToleranceUs) {
                av_frame_unref(frame.get());
                continue;
            }
            if (us >= w.endUs - kRangeEdgeToleranceUs) break;
            if (firstUs == kNone) firstUs = us;
            // Each picture counts as one nominal frame long, so the range's span ends one frame
            // after its last picture.
            endUs = us + frameUs;
            MutableVideoFramePtr picture = toVideoFrame(frame.get(), settings.video.width, settings.video.height, sws);
            av_frame_unref(frame.get());
            if (!picture) return Result<>::failure(QStringLiteral("A picture cannot be converted."));
            int64_t outUs = insertionUs + us - firstUs;
            // Output times must increase, so a time that does not is moved to one microsecond past
            // the last.
            if (lastVideoOutUs != kNone && outUs <= lastVideoOutUs) outUs = lastVideoOutUs + 1;
            lastVideoOutUs = outUs;
            picture->setPtsUs(outUs);
            if (!writer->writeVideo(picture, outUs)) return Result<>::failure(writer->errorString());
            // Sound is written up to the end of this picture before the next picture is decoded,
            // so the writer receives both tracks in step.
            if (Result<> pumped = pumpAudio(us + frameUs); !pumped) return pumped;
            job.progress(double(outUs) / 1e6);
        }
        // Writes the remaining sound up to the last picture's end; the next range then starts
        // where this range's pictures end. A range without pictures adds nothing.
        if (firstUs != kNone) {
            if (Result<> pumped = pumpAudio(endUs); !pumped) return pumped;
            insertionUs += endUs - firstUs;
        }
    }
    if (lastVideoOutUs == kNone) return Result<>::failure(QStringLiteral("The ranges hold no picture."));
    if (!writer->finish()) return Result<>::failure(writer->errorString());
    job.merged = double(insertionUs) / 1e6;
    return {};
}
}  // namespace

MovieMerger::MovieMerger(std::vector<Range> ranges, QString outputPath, Options options)
    : m_ranges(std::move(ranges)), m_output(std::move(outputPath)), m_options(options) {}

MovieMerger::~MovieMerger() {
    // Asks a running merge to stop and waits for its thread, since that thread works on this
    // object's members.
    m_cancel = true;
    if (m_thread.joinable()) m_thread.join();
}

void MovieMerger::exportAsynchronously(std::function<void()> completion) {
    // Starts the merge only once, from Waiting; later calls do nothing. `completion` runs on the
    // merge thread after run returns. The two-argument pthread_setname_np names the new thread;
    // the name has to fit in 16 bytes.
    if (m_thread.joinable() || m_status.load() != Status::Waiting) return;
    m_status = Status::Exporting;
    m_thread = std::thread([this, completion = std::move(completion)] {
        run();
        if (completion) completion();
    });
    pthread_setname_np(m_thread.native_handle(), "movie-merger");
}

void MovieMerger::cancelExport() { m_cancel = true; }

QString MovieMerger::errorString() const {
    // Locked because fail writes the text on the merge thread.
    std::lock_guard lock(m_mutex);
    return m_error;
}

void MovieMerger::fail(const QString& error) {
    // Removes the partial output and records why. A failure after cancelExport counts as
    // Cancelled, whatever its text says.
    QFile::remove(m_output);
    {
        std::lock_guard lock(m_mutex);
        m_error = error;
    }
    m_status = m_cancel.load() ? Status::Cancelled : Status::Failed;
}

MovieMerger::Status MovieMerger::run() {
    // Held for the whole of run, until the file is finished or removed.
    const FilesBeingWritten::Token writing(m_output);
    m_status = Status::Exporting;
    if (m_ranges.empty()) {
        fail(QStringLiteral("Nothing to merge."));
        return m_status;
    }
    double total = 0;
    // The ranges' total length, with negative lengths counting as 0, divides the progress. When it
    // is 0, progress is never updated.
    for (const Range& r : m_ranges) total += std::max(0.0, r.duration);

    // Copy when every range shares one encoding and starts on a key frame;
    // a range that starts between key frames is bridged where the encoder
    // can make the source's very parameter sets. Otherwise everything is
    // encoded again. A source without sound among sources with it is encoded
    // again too, so its stretch gets real silence rather than a hole in the sound.
    bool copy = true, aligned = true;
    const AVCodecParameters* shared = nullptr;
    std::vector<MergeSource> sources(m_ranges.size());
    int withSound = 0;
    for (size_t i = 0; i < m_ranges.size(); ++i) {
        // Every source is opened once at the start. Any source that cannot be opened, or has no
        // picture, fails the merge before the output is touched.
        if (Result<> e = openMergeSource(m_ranges[i].path, m_options.includeAudio, sources[i]); !e) {
            fail(e.errorText());
            return m_status;
        }
        if (sources[i].audioStream()) ++withSound;
    }
    if (withSound > 0 && withSound < int(m_ranges.size())) copy = false;
    for (size_t i = 0; i < m_ranges.size() && copy; ++i) {
        const AVCodecParameters* params = sources[i].videoStream()->codecpar;
        // Copying also needs every source to match the first source's encoding. A range with no
        // picture, whose answer is empty, does not break the alignment.
        if (shared && !sameParameters(shared, params)) copy = false;
        shared = shared ? shared : params;
        const std::optional<bool> key = startsOnKeyFrame(sources[i], windowOf(m_ranges[i], sources[i]));
        if (key.has_value() && !*key) aligned = false;
    }
    std::optional<H264EncoderSettings> bridge;
    if (copy && !aligned) {
        // Bridge settings come from the first source only, which sameParameters has already made
        // equal to all the others.
        bridge = bridgeSettings(sources.front().videoStream(), m_options.sourceBitRate);
        copy = bridge.has_value();
    }
    // The probing sources are closed before writing; each path reopens what it needs.
    sources.clear();
    m_transcoded = !copy;

    // Any earlier file at the output path is removed before writing.
    QFile::remove(m_output);
    Job job{m_ranges, m_output, m_options.includeAudio, m_cancel,
            [this, total](double seconds) {
                // Progress is output time over the total, clamped to 0–1: 15 s written out of 60
                // gives 0.25.
                if (total > 0) m_progress = float(std::clamp(seconds / total, 0.0, 1.0));
            },
            0, bridge, 0};
    const Result<> merged = copy ? copyRanges(job) : transcodeRanges(job);
    // A cancellation seen only after a successful merge still fails and removes the file. An empty
    // error text, as unexplained gives, is reported as a cancellation.
    if (!merged || m_cancel.load()) {
        const QString why = merged ? QString() : merged.errorText();
        fail(why.isEmpty() ? QStringLiteral("The merge was cancelled.") : why);
        return m_status;
    }
    m_duration = job.merged;
    // -1 marks a transcoded result, where a count of re-encoded pictures does not apply.
    m_reencoded = copy ? job.reencoded : -1;
    m_progress = 1.0f;
    m_status = Status::Completed;
    return m_status;
}

std::optional<double> MovieMerger::videoDuration(const QString& path) {
    MergeSource source;
    if (!openMergeSource(path, false, source)) return std::nullopt;
    const AVRational base = source.videoStream()->time_base;
    LibAv::PacketPtr packet(av_packet_alloc());
    int64_t endUs = kNone, previousUs = kNone, stepUs = 0;
    // Reads every packet of the picture stream. The end is the latest start time plus the longer
    // of its duration and the last gap between pictures. A last picture at 9,966,667 µs with no
    // duration and a 33,333 µs gap ends at 10,000,000 µs.
    while (av_read_frame(source.format.get(), packet.get()) >= 0) {
        if (packet->stream_index == source.video) {
            const int64_t us = toUs(ptsOf(packet.get()), base);
            if (us != kNone && previousUs != kNone && us > previousUs) stepUs = us - previousUs;
            if (us != kNone) previousUs = us;
            // The last frame of a file may carry no duration: it lasts as long as the one before.
            if (us != kNone) endUs = std::max(endUs, us + std::max(toUs(packet->duration, base), stepUs));
        }
        av_packet_unref(packet.get());
    }
    // Empty when the file has no timed picture; otherwise the end minus the origin, in seconds.
    if (endUs == kNone) return std::nullopt;
    return double(endUs - source.originUs) / 1e6;
}
