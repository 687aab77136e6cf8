/*
 * Encodes 16-bit interleaved audio of any rate and up to eight channels to AAC. open() checks the
 * settings, opens the FFmpeg encoder and allocates a reusable frame and a FIFO. encode() converts
 * each buffer with swresample into planar float at the encoder's rate and lines its time up with
 * the sample clock: silence fills a gap, an overlap is cut, and a long pause makes a jump. It then
 * queues the samples and encodes every full 1024-sample frame. flush() pads and drains. Frame pts
 * count samples from m_originUs, and send() turns them back into microseconds.
 */
#include "platform/media/AacEncoder.h"

#include "platform/LibAvHandles.h"
#include "platform/media/MediaLog.h"

#include "platform/Log.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cstring>

namespace {

// Input that drifts from the sample clock by more than this is re-aligned;
// a gap longer than kMaxFillUs moves the clock on instead of playing silence.
constexpr int64_t kDriftToleranceUs = 50000;
constexpr int64_t kMaxFillUs = 5000000;

}  // namespace

Result<std::unique_ptr<AacEncoder>> AacEncoder::open(const AacEncoderSettings& settings) {
    auto failed = [](const QString& message) {
        Log::warning(kMediaLog, "AAC encoder: " + message);
        return Result<std::unique_ptr<AacEncoder>>::failure(message);
    };
    // Only mono or stereo output is accepted; the input's channel count is handled separately by
    // the resampler.
    if (settings.channels < 1 || settings.channels > 2 || settings.sampleRate < 8000 || settings.sampleRate > 96000 ||
        settings.bitRate <= 0)
        return failed(QString("unusable settings: %1 channels, %2 Hz, %3 bit/s")
                          .arg(settings.channels).arg(settings.sampleRate).arg(settings.bitRate));
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!codec) return failed("no AAC encoder in this FFmpeg");

    std::unique_ptr<AacEncoder> enc(new AacEncoder());
    enc->m_settings = settings;
    enc->m_ctx.reset(avcodec_alloc_context3(codec));
    AVCodecContext* ctx = enc->m_ctx.get();
    if (!ctx) return failed("out of memory");
    ctx->sample_fmt = AV_SAMPLE_FMT_FLTP;
    ctx->sample_rate = settings.sampleRate;
    av_channel_layout_default(&ctx->ch_layout, settings.channels);
    ctx->bit_rate = settings.bitRate;
    // A time base of one sample makes frame pts plain sample positions, which toMicros() turns
    // back into time.
    ctx->time_base = AVRational{1, settings.sampleRate};
    // Puts the encoder's configuration into extradata rather than into the stream, which is what
    // extradata() hands on.
    ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    const int rc = avcodec_open2(ctx, codec, nullptr);
    if (rc < 0) return failed("cannot open the AAC encoder: " + LibAv::errorText(rc));
    // encodeFullFrames() always feeds exactly kFrameSize samples, so any other frame size is
    // refused.
    if (ctx->frame_size != kFrameSize) return failed(QString("unexpected frame size %1").arg(ctx->frame_size));
    if (ctx->extradata && ctx->extradata_size > 0)
        enc->m_extradata.assign(ctx->extradata, ctx->extradata + ctx->extradata_size);

    enc->m_packet.reset(av_packet_alloc());
    enc->m_frame.reset(av_frame_alloc());
    if (!enc->m_packet || !enc->m_frame) return failed("out of memory");
    enc->m_frame->format = AV_SAMPLE_FMT_FLTP;
    enc->m_frame->sample_rate = settings.sampleRate;
    enc->m_frame->nb_samples = kFrameSize;
    av_channel_layout_copy(&enc->m_frame->ch_layout, &ctx->ch_layout);
    if (av_frame_get_buffer(enc->m_frame.get(), 0) < 0) return failed("out of memory");
    // Room for four frames at first; writes enlarge it as needed.
    enc->m_fifo.reset(av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, settings.channels, kFrameSize * 4));
    if (!enc->m_fifo) return failed("out of memory");
    return enc;
}

AacEncoder::~AacEncoder() = default;

// Rounded to nearest: at 48000 Hz, 50000 µs is 2400 samples and one 1024-sample frame is 21333 µs.
int64_t AacEncoder::toSamples(int64_t us) const { return av_rescale(us, m_settings.sampleRate, 1000000); }
int64_t AacEncoder::toMicros(int64_t samples) const { return av_rescale(samples, 1000000, m_settings.sampleRate); }

bool AacEncoder::ensureResampler(const AudioBuffer& buffer) {
    // A change of input rate or channel count builds a new resampler, and any samples still held
    // in the old one go with it.
    if (m_swr && m_swrRate == buffer.sampleRate && m_swrChannels == buffer.channels) return true;
    m_swr.reset();
    AVChannelLayout in;
    av_channel_layout_default(&in, buffer.channels);
    SwrContext* swr = nullptr;
    // The input is interleaved S16 in the default layout for its channel count; the output is
    // planar float in the encoder's layout and rate.
    const int rc = swr_alloc_set_opts2(&swr, &m_ctx->ch_layout, AV_SAMPLE_FMT_FLTP, m_settings.sampleRate, &in,
                                       AV_SAMPLE_FMT_S16, buffer.sampleRate, 0, nullptr);
    av_channel_layout_uninit(&in);
    m_swr.reset(swr);
    // A float output is not limited by default: stereo folded into mono would
    // add the two channels at 0.707 each and take a loud moment past full
    // scale. Keeping every output's gains to a sum of 1 makes the mix an
    // average, which never exceeds its loudest input.
    if (rc >= 0) av_opt_set_double(swr, "rematrix_maxval", 1.0, 0);
    if (rc < 0 || swr_init(m_swr.get()) < 0) {
        m_swr.reset();
        return false;
    }
    m_swrRate = buffer.sampleRate;
    m_swrChannels = buffer.channels;
    return true;
}

void AacEncoder::appendSilence(int64_t samples) {
    // At most one frame's worth of zeros, reused for every channel and every chunk.
    std::vector<float> zeros(static_cast<size_t>(std::min<int64_t>(samples, kFrameSize)), 0.0f);
    std::vector<void*> planes(static_cast<size_t>(m_settings.channels), zeros.data());
    while (samples > 0) {
        const int n = static_cast<int>(std::min<int64_t>(samples, kFrameSize));
        av_audio_fifo_write(m_fifo.get(), planes.data(), n);
        samples -= n;
    }
}

void AacEncoder::encode(const AudioBuffer& buffer, std::vector<EncodedPacketPtr>& out) {
    const int frames = buffer.frames();
    // Empty or implausible buffers are ignored without touching the clock.
    if (frames <= 0 || buffer.sampleRate < 1000 || buffer.channels < 1 || buffer.channels > 8) return;
    if (!ensureResampler(buffer)) return;

    // The first buffer fixes the origin: its time is sample 0.
    if (!m_started) {
        m_started = true;
        m_originUs = buffer.ptsUs;
        m_readPos = 0;
    }
    // writePos is where the next sample lands on the sample clock: everything already encoded plus
    // what waits in the FIFO.
    const int64_t writePos = m_readPos + av_audio_fifo_size(m_fifo.get());
    const int64_t writeUs = m_originUs + toMicros(writePos);
    int skip = 0;  // input samples (at the encoder's rate) that overlap what was already taken
    // Worked at 48000 Hz: a buffer 80 ms after writeUs gets 3840 samples of silence before it. One
    // that is 60 ms early has its first 2880 converted samples dropped. Up to 50 ms either way is
    // taken as it is.
    const int64_t drift = buffer.ptsUs - writeUs;
    if (drift > kMaxFillUs) {
        // A long pause: finish what is queued and jump the sample clock to this
        // buffer instead of playing seconds of silence.
        encodeFullFrames(out, true);
        // The padded drain leaves the FIFO empty, so setting the head position places this
        // buffer's first sample at its own time.
        m_readPos = toSamples(buffer.ptsUs - m_originUs);
    } else if (drift > kDriftToleranceUs) {
        appendSilence(toSamples(drift));
    } else if (drift < -kDriftToleranceUs) {
        skip = static_cast<int>(toSamples(-drift));
    }

    // An upper bound on the output samples for this input, including any the resampler still
    // holds.
    const int capacity = swr_get_out_samples(m_swr.get(), frames);
    if (capacity <= 0) return;
    LibAv::FramePtr converted(av_frame_alloc());
    if (!converted) return;
    converted->format = AV_SAMPLE_FMT_FLTP;
    converted->sample_rate = m_settings.sampleRate;
    converted->nb_samples = capacity;
    av_channel_layout_copy(&converted->ch_layout, &m_ctx->ch_layout);
    if (av_frame_get_buffer(converted.get(), 0) < 0) return;
    // S16 input is interleaved, so one plane pointer carries all channels.
    const uint8_t* in[1] = {reinterpret_cast<const uint8_t*>(buffer.samples.data())};
    const int got = swr_convert(m_swr.get(), converted->data, capacity, in, frames);
    // When the overlap is at least as long as the converted output, nothing is queued.
    if (got > skip) {
        const int count = got - skip;
        // Muted samples are zeroed but still queued, so the sample clock and the packet times go
        // on.
        if (m_silent.load()) {
            for (int c = 0; c < m_settings.channels; ++c)
                std::memset(converted->data[c] + skip * sizeof(float), 0, count * sizeof(float));
        }
        std::vector<void*> planes(static_cast<size_t>(m_settings.channels));
        for (int c = 0; c < m_settings.channels; ++c) planes[c] = converted->data[c] + skip * sizeof(float);
        av_audio_fifo_write(m_fifo.get(), planes.data(), count);
    }
    // No padding here: a partial frame waits in the FIFO for the next buffer.
    encodeFullFrames(out, false);
}

void AacEncoder::encodeFullFrames(std::vector<EncodedPacketPtr>& out, bool padLast) {
    if (padLast) {
        // For example, 3000 queued samples leave a remainder of 952, padded with 72 zeros to make
        // a third full frame.
        const int rest = av_audio_fifo_size(m_fifo.get()) % kFrameSize;
        if (rest) appendSilence(kFrameSize - rest);
    }
    while (av_audio_fifo_size(m_fifo.get()) >= kFrameSize) {
        // The encoder may still hold a reference to the reused frame; this gives the frame a
        // buffer of its own before it is overwritten.
        if (av_frame_make_writable(m_frame.get()) < 0) return;
        av_audio_fifo_read(m_fifo.get(), reinterpret_cast<void**>(m_frame->data), kFrameSize);
        m_frame->pts = m_readPos;
        m_readPos += kFrameSize;
        send(m_frame.get(), out);
    }
}

void AacEncoder::flush(std::vector<EncodedPacketPtr>& out) {
    encodeFullFrames(out, true);
    send(nullptr, out);
}

void AacEncoder::send(AVFrame* frame, std::vector<EncodedPacketPtr>& out) {
    // A null frame puts the encoder into draining; AVERROR_EOF from a repeated drain is not
    // reported.
    int rc = avcodec_send_frame(m_ctx.get(), frame);
    if (rc < 0 && rc != AVERROR_EOF) {
        Log::warning(kMediaLog, "AAC encoder refused a frame: " + LibAv::errorText(rc));
        return;
    }
    // Collects every packet ready now; the loop ends when the encoder wants more input or has
    // finished draining.
    while ((rc = avcodec_receive_packet(m_ctx.get(), m_packet.get())) >= 0) {
        auto packet = std::make_shared<EncodedPacket>();
        packet->kind = EncodedPacket::Kind::Audio;
        packet->ptsUs = m_originUs + toMicros(m_packet->pts);
        packet->dtsUs = m_originUs + toMicros(m_packet->dts == AV_NOPTS_VALUE ? m_packet->pts : m_packet->dts);
        // Every AAC frame decodes on its own.
        packet->keyFrame = true;
        packet->data.assign(m_packet->data, m_packet->data + m_packet->size);
        out.push_back(std::move(packet));
        // Unreferencing lets m_packet be reused for the next receive.
        av_packet_unref(m_packet.get());
    }
}
