/*
 * Decodes a recorded test-pattern movie in process and asks ffprobe and ffmpeg about it. read()
 * goes through the video once, keeping each picture's time, frame index and flash flag. It then
 * reopens the file for audio, keeping the first channel as 16-bit samples and the peak over all
 * channels. clickTimes() and peak() work on those samples, and each probe helper runs one child
 * process set to end with this one.
 */
#include "support/MovieReader.h"

#include "platform/camera/MediaDecoder.h"
#include "platform/camera/TestPatternCode.h"
#include "support/HelperProcess.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace MovieReader {

namespace {

QString runProbe(const QStringList& arguments) {
    QProcess p;
    helper_process::endsWithThisProcess(p);
    p.start("ffprobe", QStringList{"-v", "error"} + arguments);
    // The output is empty when the probe has not finished within 60 s.
    if (!p.waitForFinished(60000)) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A missing time stamp counts as 0 s.
double seconds(int64_t ts, AVRational tb) { return ts == AV_NOPTS_VALUE ? 0 : double(ts) * av_q2d(tb); }

}  // namespace

// A click is 10 ms of a loud square wave. AAC smears some of its energy into
// the frame before it, so one loud sample does not make a click: 2 ms of loud
// sound do, and the click starts at the first loud sample of those 2 ms.
std::vector<double> Movie::clickTimes() const {
    std::vector<double> out;
    if (sampleRate <= 0) return out;
    // Two milliseconds of samples, 96 at 48000 Hz; their mean absolute level must reach 14000 out
    // of 32768.
    const size_t window = size_t(std::max(1, sampleRate / 500));
    int64_t sum = 0;
    // Far enough back that a click in the first samples is taken. After that, a new click needs
    // sampleRate / 5 samples (200 ms) past the sample that found the last one.
    int64_t last = -sampleRate;
    for (size_t i = 0; i < audio.size(); ++i) {
        sum += std::abs(int(audio[i]));
        if (i >= window) sum -= std::abs(int(audio[i - window]));
        if (i + 1 < window || sum / int64_t(window) < 14000) continue;
        // The click starts at the window's first sample that reaches half of full scale (16384),
        // or else at the window's last sample.
        size_t start = i + 1 - window;
        if (int64_t(start) - last < sampleRate / 5) continue;
        while (start < i && std::abs(int(audio[start])) < 16384) ++start;
        out.push_back(audioStart + double(start) / sampleRate);
        last = int64_t(i);
    }
    return out;
}

double Movie::peak(double from, double to) const {
    if (sampleRate <= 0) return 0;
    // Seconds become sample indices counted from audioStart, clamped into the samples, with `last`
    // never before `first`: with audioStart 0.5 s at 48000 Hz, from = 1.0 gives index 24000.
    const auto first = std::clamp<int64_t>(int64_t((from - audioStart) * sampleRate), 0, int64_t(audio.size()));
    const auto last = std::clamp<int64_t>(int64_t((to - audioStart) * sampleRate), first, int64_t(audio.size()));
    int peakValue = 0;
    for (int64_t i = first; i < last; ++i) peakValue = std::max(peakValue, std::abs(int(audio[size_t(i)])));
    // A fraction of full scale, from 0 to 1.
    return peakValue / 32768.0;
}

Movie read(const QString& path, bool onlyVideo) {
    Movie movie;
    LibAv::FramePtr frame(av_frame_alloc());
    {
        // The video decoder lives in its own scope, so it is closed before the audio decoder
        // opens; the one frame is unreferenced after each picture and reused.
        MediaDecoder video;
        if (const Result<> opened = video.open(path, nullptr, nullptr, AVMEDIA_TYPE_VIDEO, false, kDecoderThreads);
            !opened) {
            movie.error = opened.errorText();
            return movie;
        }
        for (;;) {
            const auto status = video.next(frame.get());
            if (status != MediaDecoder::Status::Frame) {
                if (status == MediaDecoder::Status::Error) movie.error = video.errorString();
                break;
            }
            Picture picture;
            picture.time = seconds(frame->best_effort_timestamp, video.stream()->time_base);
            picture.index = TestPatternCode::read(frame->data[0], frame->linesize[0], frame->width, frame->height);
            picture.flash = TestPatternCode::isFlash(frame->data[0], frame->linesize[0], frame->width, frame->height);
            movie.pictures.push_back(picture);
            av_frame_unref(frame.get());
        }
    }
    // A video error ends reading here; a file with no audio stream that opens leaves hasAudio
    // false.
    if (onlyVideo || !movie.error.isEmpty()) return movie;
    MediaDecoder audio;
    if (!audio.open(path, nullptr, nullptr, AVMEDIA_TYPE_AUDIO, false, kDecoderThreads)) return movie;
    movie.hasAudio = true;
    bool first = true;
    for (;;) {
        if (audio.next(frame.get()) != MediaDecoder::Status::Frame) break;
        if (first) {
            movie.sampleRate = frame->sample_rate;
            movie.audioStart = seconds(frame->best_effort_timestamp, audio.stream()->time_base);
            first = false;
        }
        const auto format = AVSampleFormat(frame->format);
        const bool planar = av_sample_fmt_is_planar(format);
        const size_t step = planar ? 1 : size_t(frame->ch_layout.nb_channels);  // first channel only
        const auto* floats = reinterpret_cast<const float*>(frame->data[0]);
        const auto* shorts = reinterpret_cast<const int16_t*>(frame->data[0]);
        const int planes = planar ? frame->ch_layout.nb_channels : 1;
        // decodedPeak looks at every sample of every channel: planar frames have one plane per
        // channel, and packed frames interleave all channels in one.
        const int perPlane = planar ? frame->nb_samples : frame->nb_samples * frame->ch_layout.nb_channels;
        for (int p = 0; p < planes; ++p) {
            for (int i = 0; i < perPlane; ++i) {
                double v = 0;
                if (format == AV_SAMPLE_FMT_FLTP || format == AV_SAMPLE_FMT_FLT)
                    v = reinterpret_cast<const float*>(frame->extended_data[p])[i];
                else if (format == AV_SAMPLE_FMT_S16P || format == AV_SAMPLE_FMT_S16)
                    v = reinterpret_cast<const int16_t*>(frame->extended_data[p])[i] / 32768.0;
                movie.decodedPeak = std::max(movie.decodedPeak, std::abs(v));
            }
        }
        // Only the first channel is kept, which is plane 0 of a planar frame or every `step`-th
        // sample of a packed one; formats other than float and 16-bit give silence.
        for (int i = 0; i < frame->nb_samples; ++i) {
            double v = 0;
            if (format == AV_SAMPLE_FMT_FLTP || format == AV_SAMPLE_FMT_FLT)
                v = floats[size_t(i) * step];
            else if (format == AV_SAMPLE_FMT_S16P || format == AV_SAMPLE_FMT_S16)
                v = shorts[size_t(i) * step] / 32768.0;
            // Scaled by 32767, rounded and clamped, so a float of 1.0 becomes 32767.
            movie.audio.push_back(int16_t(std::clamp(std::lround(v * 32767.0), -32768L, 32767L)));
        }
        av_frame_unref(frame.get());
    }
    return movie;
}

std::vector<Packet> videoPackets(const QString& path) {
    std::vector<Packet> out;
    const QString text = runProbe({"-select_streams", "v:0", "-show_entries", "packet=pts_time,dts_time,flags",
                                   "-of", "csv=p=0", path});
    for (const QString& line : text.split('\n', Qt::SkipEmptyParts)) {
        const QStringList fields = line.trimmed().split(',');
        // With csv=p=0 each line is pts_time,dts_time,flags; shorter lines are skipped, and a 'K'
        // in the flags marks a key frame.
        if (fields.size() < 3) continue;
        Packet p;
        p.pts = fields[0].toDouble();
        p.dts = fields[1].toDouble();
        p.key = fields[2].contains('K');
        out.push_back(p);
    }
    return out;
}

QString streamField(const QString& path, const char* streamSelector, const char* field) {
    // nw=1:nk=1 prints the bare value, with no section wrapper and no key.
    return runProbe({"-select_streams", streamSelector, "-show_entries", QString("stream=") + field, "-of",
                     "default=nw=1:nk=1", path})
        .trimmed();
}

double probeDuration(const QString& path) {
    return runProbe({"-show_entries", "format=duration", "-of", "default=nw=1:nk=1", path}).trimmed().toDouble();
}

QImage decodePicture(const QString& path, int number) {
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("picture.png"));
    QProcess p;
    helper_process::endsWithThisProcess(p);
    // Picture `number` counts from 0; the comma inside select is escaped for the filter graph, and
    // -vsync 0 passes pictures through without duplicating or dropping any.
    p.start("ffmpeg", {"-v", "error", "-threads", QString::number(kDecoderThreads), "-i", path, "-vf",
                       QStringLiteral("select=eq(n\\,%1)").arg(number), "-vsync", "0", "-frames:v", "1", png});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
    // The image is read before the temporary folder and its file are removed on return; it is
    // empty when ffmpeg failed or timed out.
    return QImage(png).convertToFormat(QImage::Format_RGB32);
}

}  // namespace MovieReader
