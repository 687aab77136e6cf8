/*
 * Makes synthetic pictures and sound for media tests and reads encoded results back through the
 * ffmpeg command-line tools. indexedFrame() writes a frame number into a row of black or white
 * blocks; decodeIndices() has ffmpeg decode a movie to raw grey pictures and readIndex() recovers
 * each number, so a test can see which frames survived and in what order. grainyFrame() and
 * noiseFrame() give encoders costlier content from a caller-held seed, tone() continues a sine
 * wave across buffers, and playRealTime() paces both kinds of data against the monotonic clock.
 */
#include "support/TestMedia.h"

#include "support/HelperProcess.h"
#include "support/MovieReader.h"

#include <QJsonDocument>
#include <QProcess>
#include <QThread>
#include <chrono>
#include <cmath>
#include <cstring>
#include <random>

namespace TestMedia {

namespace {
// Only the low 16 bits of an index are drawn, so indices repeat every 65536 frames.
constexpr int kBits = 16;
constexpr int kBlock = 16;
}  // namespace

int64_t nowUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

MutableVideoFramePtr indexedFrame(int width, int height, int index, int64_t ptsUs) {
    auto f = std::make_shared<VideoFrame>(width, height);
    f->setPtsUs(ptsUs);
    for (int y = 0; y < f->height(); ++y) {
        uint8_t* row = f->data(0) + y * f->stride(0);
        // A diagonal gradient with luma 60 to 187, shifted by 4 per index so successive frames
        // differ everywhere.
        for (int x = 0; x < f->width(); ++x) row[x] = uint8_t(60 + ((x + y + index * 4) % 128));
    }
    // Chroma 128 leaves the picture grey.
    std::memset(f->data(1), 128, size_t(f->stride(1)) * f->planeHeight(1));
    std::memset(f->data(2), 128, size_t(f->stride(2)) * f->planeHeight(2));
    // The most significant bit comes first: bit slot b holds index bit 15 − b, in rows 16 to 31 at
    // x = 16 + 16·b. Example: index 5 turns slots 13 and 15 white (235) and the rest black (16).
    for (int bit = 0; bit < kBits; ++bit) {
        const uint8_t luma = (index >> (kBits - 1 - bit)) & 1 ? 235 : 16;
        for (int y = kBlock; y < 2 * kBlock; ++y)
            std::memset(f->data(0) + y * f->stride(0) + kBlock + bit * kBlock, luma, kBlock);
    }
    return f;
}

int readIndex(const uint8_t* grey, int width, int height) {
    // The blocks need width ≥ 16·18 = 288 and height ≥ 48; a smaller picture reads as -1.
    if (width < kBlock * (kBits + 2) || height < 3 * kBlock) return -1;
    int value = 0;
    for (int bit = 0; bit < kBits; ++bit) {
        // Averages the 5×5 pixels around each block's centre, e.g. (24, 24) for slot 0, so edge
        // blur from the codec does not matter.
        const int cx = kBlock + bit * kBlock + kBlock / 2;
        const int cy = kBlock + kBlock / 2;
        int sum = 0;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) sum += grey[(cy + dy) * width + cx + dx];
        const int mean = sum / 25;
        // A mean between 50 and 200 is neither the black 16 nor the white 235, so the blocks are
        // taken as unreadable.
        if (mean > 50 && mean < 200) return -1;
        value = (value << 1) | (mean >= 128 ? 1 : 0);
    }
    return value;
}

MutableVideoFramePtr grainyFrame(int width, int height, int index, int64_t ptsUs, uint32_t& seed) {
    auto f = indexedFrame(width, height, index, ptsUs);
    std::minstd_rand rng(seed);
    uint8_t* y = f->data(0);
    // Adds −6 to +6 to each luma byte; block values 16 and 235 stay within 10 to 241, so
    // readIndex() still reads them.
    for (size_t i = 0; i < size_t(f->stride(0)) * f->height(); ++i) y[i] = uint8_t(y[i] + int(rng() % 13) - 6);
    // The seed is advanced so the next picture gets different grain.
    seed = rng();
    return f;
}

MutableVideoFramePtr noiseFrame(int width, int height, uint32_t seed, int64_t ptsUs) {
    auto f = std::make_shared<VideoFrame>(width, height);
    f->setPtsUs(ptsUs);
    std::minstd_rand rng(seed);
    for (int p = 0; p < 3; ++p) {
        uint8_t* d = f->data(p);
        const size_t n = size_t(f->stride(p)) * f->planeHeight(p);
        // One generator draw gives four bytes, each scaled from 0..255 into 16..235.
        for (size_t i = 0; i < n; i += 4) {
            const uint32_t r = rng();
            for (size_t k = 0; k < 4 && i + k < n; ++k) d[i + k] = uint8_t(16 + ((r >> (k * 8)) & 0xFF) * 219 / 255);
        }
    }
    return f;
}

AudioBufferPtr tone(int sampleRate, int channels, int frames, int64_t ptsUs, int64_t& sampleIndex) {
    auto b = std::make_shared<AudioBuffer>();
    b->sampleRate = sampleRate;
    b->channels = channels;
    b->ptsUs = ptsUs;
    b->samples.resize(size_t(frames) * channels);
    for (int i = 0; i < frames; ++i) {
        // Time comes from the running sample count, so consecutive buffers join without a phase
        // jump; amplitude 8000 out of 32767.
        const double t = double(sampleIndex + i) / sampleRate;
        const auto v = int16_t(std::lround(8000.0 * std::sin(2 * M_PI * 440.0 * t)));
        for (int c = 0; c < channels; ++c) b->samples[size_t(i) * channels + c] = v;
    }
    sampleIndex += frames;
    return b;
}

int playRealTime(int width, int height, double fps, double seconds,
                 const std::function<void(const VideoFramePtr&)>& pushVideo,
                 const std::function<void(const AudioBufferPtr&)>& pushAudio, const std::function<void(double)>& tick) {
    constexpr int kRate = 48000;
    constexpr int kChunk = 960;  // 20 ms
    const int64_t start = nowUs();
    int frames = 0;
    int64_t samples = 0;
    // Example: 2 s at 30 fps gives 60 frames.
    const int total = int(std::lround(seconds * fps));
    while (frames < total) {
        const int64_t now = nowUs();
        // Due times are computed from counts, not accumulated, so rounding never drifts; frame 3
        // at 30 fps is due at start + 100000 µs.
        const int64_t videoDue = start + int64_t(std::llround(frames * 1e6 / fps));
        const int64_t audioDue = start + samples * 1000000 / kRate;
        // When both are due, the picture goes first.
        if (now >= videoDue) {
            pushVideo(indexedFrame(width, height, frames, videoDue));
            ++frames;
        } else if (pushAudio && now >= audioDue) {
            pushAudio(tone(kRate, 2, kChunk, audioDue, samples));
        } else {
            if (tick) tick(double(now - start) / 1e6);
            // Sleeps until the nearer due time, at least 100 µs, so it never spins.
            const int64_t next = pushAudio ? std::min(videoDue, audioDue) : videoDue;
            QThread::usleep(static_cast<unsigned long>(std::max<int64_t>(100, next - nowUs())));
        }
    }
    return frames;
}

QJsonObject probeStreams(const QString& path) {
    QProcess p;
    helper_process::endsWithThisProcess(p);
    p.start("ffprobe", {"-v", "error", "-show_streams", "-of", "json", path});
    // A process that fails, exits non-zero or runs past 30 s gives an empty object.
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return {};
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

std::vector<int> decodeIndices(const QString& path, int width, int height) {
    QProcess p;
    helper_process::endsWithThisProcess(p);
    // Passthrough keeps each decoded picture once, with no duplicates or drops, and grey raw
    // output makes every picture exactly width·height bytes.
    p.start("ffmpeg", {"-v", "error", "-threads", QString::number(MovieReader::kDecoderThreads), "-i", path, "-map", "0:v:0", "-fps_mode", "passthrough", "-f",
                       "rawvideo", "-pix_fmt", "gray", "-"});
    std::vector<int> out;
    QByteArray pending;
    const qsizetype frameSize = qsizetype(width) * height;
    // Runs until ffmpeg has exited and its output is drained; an incomplete picture waits in
    // pending for more bytes. Example: 320×240 gives 76800 bytes per picture.
    while (p.state() != QProcess::NotRunning || p.bytesAvailable() > 0) {
        // Stops when nothing came within 30 s, the process has ended and nothing is left to read.
        if (!p.waitForReadyRead(30000) && p.state() != QProcess::Running && p.bytesAvailable() == 0) break;
        pending.append(p.readAllStandardOutput());
        while (pending.size() >= frameSize) {
            out.push_back(readIndex(reinterpret_cast<const uint8_t*>(pending.constData()), width, height));
            pending.remove(0, frameSize);
        }
    }
    p.waitForFinished(30000);
    return out;
}

}  // namespace TestMedia
