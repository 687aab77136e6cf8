/*
 * Writes H.264 or HEVC video, with AAC sound when asked for, into a fragmented MP4 or MOV file.
 * create checks the path; open then settles the settings, opens the encoders, makes the muxer and
 * its streams and writes the header. writeVideo and writeAudio encode and hand the packets through
 * muxVideo and muxAudio to writeFrame, which keeps m_inFile: the pictures, end time and byte count
 * of the file's whole fragments. finish, also run by the destructor, drains the encoders, writes
 * the trailer and closes the file, cutting it back to m_inFile after any failure; the first error
 * is kept and later writes refuse.
 */
#include "platform/media/Mp4Writer.h"

#include "platform/LibAvHandles.h"
#include "platform/Log.h"
#include "platform/media/H264Encoder.h"
#include "platform/media/HevcEncoder.h"
#include "platform/media/MediaLog.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace {

// The format string is handed to libav as the muxer's name, so only these two are let through.
bool knownFormat(const QString& format) { return format == "mp4" || format == "mov"; }

}  // namespace

// The one video encoder of a file, H.264 or HEVC.
class Mp4Writer::VideoEncoder {
public:
    std::unique_ptr<H264Encoder> h264;
    std::unique_ptr<HevcEncoder> hevc;

    // open sets exactly one of the two encoders; each call goes to the one that is set.
    bool encode(const VideoFramePtr& frame, bool key, std::vector<EncodedPacketPtr>& out) {
        return h264 ? h264->encode(frame, key, out) : hevc->encode(frame, key, out);
    }
    void flush(std::vector<EncodedPacketPtr>& out) { h264 ? h264->flush(out) : hevc->flush(out); }
    const AVCodecContext* context() const { return h264 ? h264->context() : hevc->context(); }
};

// avformat_free_context does not close the output, so it is closed first.
void Mp4OutputClose::operator()(AVFormatContext* context) const {
    if (context->pb) avio_closep(&context->pb);
    avformat_free_context(context);
}

bool Mp4Writer::hevcAvailable() { return HevcEncoder::isAvailable(); }

// Sizes under 16 count as 16 and rates are held to 1 to 240. Example: 1920 x 1080 at 30 is
// 62208000 pixels a second, times 0.1623 about 10.1 Mbit/s, half of it, about 5.05 Mbit/s, for
// HEVC; the result stays within 300 kbit/s and 200 Mbit/s.
int Mp4Writer::defaultBitRate(const Mp4VideoSettings& video) {
    // 0.1623 bits per pixel: 10.1 Mbit/s at 1920 x 1080, 30 frames per second.
    const double pixelRate = double(std::max(video.width, 16)) * std::max(video.height, 16) *
                             std::clamp(video.frameRate, 1.0, 240.0);
    double rate = pixelRate * 0.1623;
    if (video.codec == Mp4VideoCodec::Hevc) rate /= 2;
    return static_cast<int>(std::clamp(rate, 300000.0, 200000000.0));
}

// A file that does not exist yet is allowed; one that exists must be writable, and its folder must
// exist and be writable.
Result<> Mp4Writer::canWrite(const QString& path, const QString& format) {
    auto refuse = [](const QString& message) { return Result<>::failure(message); };
    if (!knownFormat(format)) return refuse(QString("unknown movie file type \"%1\"").arg(format));
    if (path.isEmpty()) return refuse("no movie file path");
    const QFileInfo file(path);
    if (file.isDir()) return refuse(QString("%1 is a folder").arg(path));
    if (file.exists() && !file.isWritable()) return refuse(QString("%1 cannot be written").arg(path));
    const QFileInfo folder(file.absolutePath());
    if (!folder.exists() || !folder.isDir()) return refuse(QString("the folder of %1 does not exist").arg(path));
    if (!folder.isWritable()) return refuse(QString("the folder of %1 cannot be written").arg(path));
    return {};
}

Result<std::unique_ptr<Mp4Writer>> Mp4Writer::create(const QString& path, const Mp4WriterSettings& settings) {
    std::unique_ptr<Mp4Writer> writer(new Mp4Writer());
    writer->m_path = path;
    writer->m_settings = settings;
    Result<> opened = canWrite(path, settings.format);
    // open runs only when the checks passed, and its error replaces theirs.
    if (opened) opened = writer->open();
    if (!opened) {
        Log::warning(kMediaLog, "movie writer: " + opened.errorText());
        writer->m_finished = true;  // nothing to finish
        return opened.error();
    }
    return writer;
}

Result<> Mp4Writer::open() {
    auto failed = [](const QString& message) { return Result<>::failure(message); };
    Mp4VideoSettings& video = m_settings.video;
    // Size is rounded down to even, 1921 to 1920; it is written back into m_settings, so the rest
    // of the writer uses the rounded size.
    video.width &= ~1;
    video.height &= ~1;
    // At least 1, so the modulo in writeVideo never divides by zero.
    video.maxKeyFrameInterval = std::max(1, video.maxKeyFrameInterval);
    if (video.bitRate <= 0) video.bitRate = defaultBitRate(video);
    if (video.codec == Mp4VideoCodec::Hevc && !HevcEncoder::isAvailable()) {
        Log::info(kMediaLog, "movie writer: no HEVC encoder, writing H.264");
        video.codec = Mp4VideoCodec::H264;
    }

    m_video = std::make_unique<VideoEncoder>();
    if (video.codec == Mp4VideoCodec::Hevc) {
        HevcEncoderSettings s;
        s.width = video.width;
        s.height = video.height;
        s.frameRate = video.frameRate;
        s.keyFrameInterval = video.maxKeyFrameInterval;
        s.bitRate = video.bitRate;
        s.preset = video.preset;
        Result<std::unique_ptr<HevcEncoder>> opened = HevcEncoder::open(s);
        if (!opened) return failed(opened.errorText());
        m_video->hevc = std::move(opened).value();
    } else {
        H264EncoderSettings s;
        s.width = video.width;
        s.height = video.height;
        s.frameRate = video.frameRate;
        s.keyFrameInterval = video.maxKeyFrameInterval;
        s.bitRate = video.bitRate;
        s.profile = video.profile;
        s.preset = video.preset;
        s.vbvSeconds = 2.0;
        s.tune.clear();  // a file may lag a few frames behind: frame threads and lookahead
        Result<std::unique_ptr<H264Encoder>> opened = H264Encoder::open(s);
        if (!opened) return failed(opened.errorText());
        m_video->h264 = std::move(opened).value();
    }
    if (m_settings.audio) {
        Result<std::unique_ptr<AacEncoder>> opened = AacEncoder::open(*m_settings.audio);
        if (!opened) return failed(opened.errorText());
        m_audio = std::move(opened).value();
    }

    const QByteArray format = m_settings.format.toUtf8();
    AVFormatContext* context = nullptr;
    int rc = avformat_alloc_output_context2(&context, nullptr, format.constData(), nullptr);
    m_format.reset(context);
    if (rc < 0 || !m_format) return failed("cannot make the movie muxer: " + LibAv::errorText(rc));
    // Every write reaches the file at once, which the byte counts in writeFrame rely on.
    m_format->flush_packets = 1;
    m_format->flags |= AVFMT_FLAG_FLUSH_PACKETS;

    m_videoStream = avformat_new_stream(m_format.get(), nullptr);
    if (!m_videoStream) return failed("out of memory");
    avcodec_parameters_from_context(m_videoStream->codecpar, m_video->context());
    // HEVC is tagged hvc1, as the sample entry, rather than the muxer's default.
    if (video.codec == Mp4VideoCodec::Hevc) m_videoStream->codecpar->codec_tag = MKTAG('h', 'v', 'c', '1');
    // Stamps are kept in microseconds and rescaled to this 90 kHz base in muxVideo.
    m_videoStream->time_base = AVRational{1, 90000};
    m_videoStream->avg_frame_rate = av_d2q(video.frameRate, 100000);
    if (m_audio) {
        m_audioStream = avformat_new_stream(m_format.get(), nullptr);
        if (!m_audioStream) return failed("out of memory");
        avcodec_parameters_from_context(m_audioStream->codecpar, m_audio->context());
        m_audioStream->time_base = AVRational{1, m_settings.audio->sampleRate};
    }

    // "file:" keeps any colon in the name from being read as a protocol.
    const QByteArray url = ("file:" + QFileInfo(m_path).absoluteFilePath()).toUtf8();
    // Taken before the file is opened, so the path counts as being written from the moment it can
    // exist; finish releases it.
    m_beingWritten = FilesBeingWritten::Token(m_path);
    rc = avio_open(&m_format->pb, url.constData(), AVIO_FLAG_WRITE);
    if (rc < 0) return failed(QString("cannot create %1: %2").arg(m_path, LibAv::errorText(rc)));

    AVDictionary* options = nullptr;
    // The index goes out with the first fragment (not empty up front) so that
    // it can carry the AAC encoder's priming as an edit list, which keeps the
    // sound in step with the pictures from the first sample on.
    av_dict_set(&options, "movflags", "frag_keyframe+delay_moov+default_base_moof", 0);
    // Fragments are at least 0.1 s long: a setting of 0 gives 100000 microseconds.
    const auto fragmentUs = static_cast<int64_t>(std::max(0.1, m_settings.fragmentSeconds) * 1e6);
    av_dict_set_int(&options, "min_frag_duration", fragmentUs, 0);
    rc = avformat_write_header(m_format.get(), &options);
    av_dict_free(&options);
    if (rc < 0) return failed(QString("cannot write the header of %1: %2").arg(m_path, LibAv::errorText(rc)));
    m_headerWritten = true;
    // Where the header ended; flushFragment compares with it to tell whether the index is out yet.
    m_headerBytes = avio_tell(m_format->pb);
    m_inFile.bytes = m_headerBytes;
    return {};
}

Mp4Writer::~Mp4Writer() {
    if (!m_finished) finish();
}

bool Mp4Writer::fail(const QString& message) {
    if (m_error.isEmpty()) {
        m_error = message;
        Log::warning(kMediaLog, QString("movie writer (%1): %2").arg(m_path, message));
    }
    return false;
}

bool Mp4Writer::writeVideo(const VideoFramePtr& frame, int64_t timeUs, bool forceKeyFrame) {
    if (failed() || m_finished || !frame) return false;
    // A key frame at least every maxKeyFrameInterval pictures, whatever the encoder's own rhythm.
    const bool key = forceKeyFrame || m_framesSinceKey % m_settings.video.maxKeyFrameInterval == 0;
    std::vector<EncodedPacketPtr> out;
    // A refused picture leaves the count and the queue of stamps as they were.
    if (!m_video->encode(frame, key, out)) return false;  // refused (time stamp); not fatal
    m_framesSinceKey = key ? 1 : m_framesSinceKey + 1;
    // Pairs the encoder's stamp with the file time, so muxVideo can find the time by the packet's
    // pts.
    m_pending.emplace_back(frame->ptsUs(), timeUs);
    return muxVideo(out);
}

bool Mp4Writer::muxVideo(const std::vector<EncodedPacketPtr>& packets) {
    for (const auto& packet : packets) {
        // No reordering (no B-frames): packets leave in the order the pictures went in.
        while (!m_pending.empty() && m_pending.front().first < packet->ptsUs) m_pending.pop_front();
        if (m_pending.empty() || m_pending.front().first != packet->ptsUs) return fail("encoder time stamps lost");
        const int64_t timeUs = m_pending.front().second;
        m_pending.pop_front();
        LibAv::PacketPtr pkt(av_packet_alloc());
        if (!pkt || av_new_packet(pkt.get(), static_cast<int>(packet->data.size())) < 0) return fail("out of memory");
        std::copy(packet->data.begin(), packet->data.end(), pkt->data);
        const AVRational us{1, 1000000};
        int64_t ts = av_rescale_q(timeUs, us, m_videoStream->time_base);
        // File times rise by at least one tick: two times that round to the same tick get the
        // second one tick later.
        if (ts <= m_lastVideoDts) ts = m_lastVideoDts + 1;
        m_lastVideoDts = ts;
        pkt->pts = pkt->dts = ts;
        // One frame at the stream's rate: 3000 ticks at 30 frames per second.
        pkt->duration = av_rescale_q(1, av_inv_q(m_videoStream->avg_frame_rate), m_videoStream->time_base);
        // The mark from before this picture, since it is held in an unfinished fragment; bytes
        // that reach the file now hold only what came before it.
        const FileMark before{m_videoFrames, m_videoEndUs, 0};
        m_videoEndUs = std::max(m_videoEndUs, timeUs + av_rescale_q(pkt->duration, m_videoStream->time_base, us));
        pkt->stream_index = m_videoStream->index;
        if (packet->keyFrame) pkt->flags |= AV_PKT_FLAG_KEY;
        if (!writeFrame(pkt.get(), before)) return false;
        ++m_videoFrames;
    }
    return true;
}

bool Mp4Writer::writeAudio(const AudioBuffer& buffer) {
    if (failed() || m_finished || !m_audio) return false;
    std::vector<EncodedPacketPtr> out;
    m_audio->encode(buffer, out);
    return muxAudio(out);
}

bool Mp4Writer::muxAudio(const std::vector<EncodedPacketPtr>& packets) {
    const int64_t frameSize = AacEncoder::kFrameSize;
    for (const auto& packet : packets) {
        LibAv::PacketPtr pkt(av_packet_alloc());
        if (!pkt || av_new_packet(pkt.get(), static_cast<int>(packet->data.size())) < 0) return fail("out of memory");
        std::copy(packet->data.begin(), packet->data.end(), pkt->data);
        int64_t ts = av_rescale_q(packet->ptsUs, AVRational{1, 1000000}, m_audioStream->time_base);
        // The encoder's packets follow each other sample-exactly; keep the
        // rounding of the microsecond stamps from showing.
        if (m_nextAudioPts != INT64_MIN && std::llabs(ts - m_nextAudioPts) <= 2) ts = m_nextAudioPts;
        // A packet starting before the end of what is written is dropped.
        if (m_nextAudioPts != INT64_MIN && ts < m_nextAudioPts) continue;  // would overlap what is written
        m_nextAudioPts = ts + frameSize;
        pkt->pts = pkt->dts = ts;
        pkt->duration = frameSize;
        pkt->stream_index = m_audioStream->index;
        pkt->flags |= AV_PKT_FLAG_KEY;
        // The mark counts pictures and the video end, so sound packets carry the video's counts.
        if (!writeFrame(pkt.get(), {m_videoFrames, m_videoEndUs, 0})) return false;
    }
    return true;
}

bool Mp4Writer::writeFrame(AVPacket* packet, const FileMark& held) {
    const int rc = av_write_frame(m_format.get(), packet);
    if (rc < 0 || m_format->pb->error < 0)
        return fail("cannot write the movie: " + LibAv::errorText(rc < 0 ? rc : m_format->pb->error));
    // The muxer keeps a fragment's media to itself until the fragment is
    // complete, and every write is flushed (flush_packets): the file grows
    // only by whole fragments.
    const int64_t bytes = avio_tell(m_format->pb);
    // Only a grown file moves the mark, which then holds whole fragments only.
    if (bytes != m_inFile.bytes) m_inFile = {held.pictures, held.endUs, bytes};
    return true;
}

int64_t Mp4Writer::writtenThroughUs() const {
    // With sound, the earlier of the two ends counts; no sound written yet gives 0.
    if (!m_audioStream) return m_videoEndUs;
    const int64_t audioEndUs =
        m_nextAudioPts == INT64_MIN ? 0 : av_rescale_q(m_nextAudioPts, m_audioStream->time_base, AVRational{1, 1000000});
    return std::min(m_videoEndUs, audioEndUs);
}

bool Mp4Writer::flushFragment() {
    if (failed() || m_finished || !m_headerWritten) return false;
    // A null packet makes the fragmenting muxer write out what it holds. The
    // first one, with the index delayed, writes only the index: a second one
    // writes the media, so that a reader finds the first pictures too.
    const bool indexNotOut = avio_tell(m_format->pb) == m_headerBytes;
    if (!writeFrame(nullptr, {m_videoFrames, m_videoEndUs, 0})) return false;
    // Second null packet sent only when the first wrote just the delayed index.
    if (indexNotOut && !writeFrame(nullptr, {m_videoFrames, m_videoEndUs, 0})) return false;
    avio_flush(m_format->pb);
    return true;
}

bool Mp4Writer::finish() {
    // A second call does not close again; it only reports whether the writer failed.
    if (m_finished) return !failed();
    m_finished = true;
    const bool closed = closeFile();
    m_beingWritten.release();
    return closed;
}

bool Mp4Writer::closeFile() {
    // Nothing can be drained after a failure or without a header: the file is closed and cut back.
    if (!m_headerWritten || failed()) {
        if (m_format && m_format->pb) avio_closep(&m_format->pb);
        cutOffBrokenTail();
        return false;
    }
    std::vector<EncodedPacketPtr> out;
    // Draining the encoders puts out the pictures and sound they still held.
    m_video->flush(out);
    bool ok = muxVideo(out);
    if (m_audio) {
        out.clear();
        m_audio->flush(out);
        ok = muxAudio(out) && ok;
    }
    if (!failed()) {
        // Taken before the trailer, which writes the last fragment; once it succeeds, all pictures
        // are in the file.
        const int64_t pictures = m_videoFrames, endUs = m_videoEndUs;
        const int rc = av_write_trailer(m_format.get());
        if (rc < 0 || m_format->pb->error < 0)
            ok = fail("cannot finish the movie: " + LibAv::errorText(rc < 0 ? rc : m_format->pb->error));
        else
            m_inFile = {pictures, endUs, avio_tell(m_format->pb)};
    }
    const int rc = avio_closep(&m_format->pb);
    if (rc < 0) ok = fail("cannot close the movie: " + LibAv::errorText(rc));
    // A failure while draining, writing the trailer or closing cuts the file back to its last
    // whole fragment.
    if (failed()) cutOffBrokenTail();
    return ok && !failed();
}

// A write that failed half-way left a fragment without its end: a player
// would stop there or show a broken picture. What came before it is kept.
void Mp4Writer::cutOffBrokenTail() {
    if (!m_headerWritten) return;
    QFile file(m_path);
    // Not larger than the whole fragments written: nothing to cut off.
    if (file.size() <= m_inFile.bytes) return;
    if (!file.resize(m_inFile.bytes))
        Log::warning(
            kMediaLog,
            QString("movie writer (%1): the broken end cannot be cut off: %2").arg(m_path, file.errorString()));
}
