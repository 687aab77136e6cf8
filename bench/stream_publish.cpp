// Publishes the same 30 s clip (720p30 picture and a tone) at real time to a
// local nginx-rtmp twice: through the streaming engine and through the ffmpeg
// command line with the same x264 settings. Prints the CPU time per frame of
// each publisher and the end-to-end latency (a clock stamp drawn into each
// picture when it is handed over, read back by a subscriber), then
// `latency_ratio <engine p95 / ffmpeg p95>` and, last,
// `ratio <engine CPU per frame / ffmpeg CPU per frame>`.
//
//   bench_stream_publish [seconds]
#include "platform/frames/AudioBuffer.h"
#include "platform/frames/VideoFrame.h"
#include "platform/streaming/StreamingEngine.h"
#include "support/LatencyStamp.h"
#include "support/NginxRtmpServer.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {
using LatencyStamp::Child;
using LatencyStamp::monotonicUs;
using LatencyStamp::percentile;
using LatencyStamp::spawn;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kFps = 30;
// 2.5 Mbit/s for the engine's encoder, and 2500k as ffmpeg's target rate, cap and buffer.
constexpr int kBitRate = 2500000;

// One second of distinct pictures, looped: a moving gradient with fine grain.
std::vector<VideoFrame> makeClip() {
    std::vector<VideoFrame> clip;
    // Seeded with 1, so each call, in either process, builds the same thirty pictures.
    std::minstd_rand rng(1);
    for (int i = 0; i < kFps; ++i) {
        VideoFrame f(kWidth, kHeight);
        for (int y = 0; y < kHeight; ++y) {
            uint8_t* row = f.data(0) + y * f.stride(0);
            for (int x = 0; x < kWidth; ++x)
                row[x] = uint8_t(40 + ((x * 3 + y * 2 + i * 12) % 160) + int(rng() % 9) - 4);
        }
        for (int p = 1; p < 3; ++p)
            for (int y = 0; y < f.planeHeight(p); ++y) {
                uint8_t* row = f.data(p) + y * f.stride(p);
                // Both chroma planes get 96 to 191; the row runs to the stride, so any padding is
                // filled too.
                for (int x = 0; x < f.stride(p); ++x) row[x] = uint8_t(128 + ((x + y + i * 4) % 64) - 32);
            }
        clip.push_back(std::move(f));
    }
    return clip;
}

// Waits for a child; its CPU seconds (user + system).
double reap(pid_t pid) {
    int status = 0;
    rusage usage{};
    // wait4 blocks until the child ends and fills in its resource use; user and system time are
    // summed, and -1 marks a failed wait.
    if (wait4(pid, &status, 0, &usage) < 0) return -1;
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Runs in a child process: the engine publishes the clip at real time.
int publishWithEngine(const std::string& url, double seconds) {
    // Started by main with --publish-with-engine, so the CPU time reap reads belongs to this
    // process alone.
    const std::vector<VideoFrame> clip = makeClip();
    StreamingEngine engine;
    VideoEncoderSettings video;
    video.width = kWidth;
    video.height = kHeight;
    video.frameRate = kFps;
    video.maxKeyFrameInterval = 2 * kFps;
    video.bitRate = kBitRate;
    engine.setVideoEncoderSettings(video);
    engine.setAudioEncoderSettings({2, 48000.0, 128000, "appl"});
    engine.setInterleaving(true);
    if (!engine.startVideoEncoding()) return 2;
    const int32_t id = engine.createConnection({QString::fromStdString(url), 0, 0, {}, {}});
    if (id < 0) return 3;
    // Waits at most 2 s (200 × 10 ms) for the connection's first bytes; the clock starts after
    // this either way.
    for (int i = 0; i < 200 && engine.bytesSent(id) == 0; ++i) QThread::msleep(10);

    auto pool = FramePool::create(kWidth, kHeight, 8);
    const int total = int(seconds * kFps);
    const int64_t start = monotonicUs();
    int64_t samples = 0;
    // Video goes first when both are due; audio goes in 960-sample buffers, 20 ms at 48 kHz. Frame
    // 3 is due 100000 µs after start, and the buffer starting at sample 3840 is due at 80000 µs.
    for (int frame = 0; frame < total;) {
        const int64_t now = monotonicUs();
        const int64_t videoDue = start + int64_t(frame) * 1000000 / kFps;
        const int64_t audioDue = start + samples * 1000000 / 48000;
        if (now >= videoDue) {
            MutableVideoFramePtr f = pool->acquire();
            const VideoFrame& source = clip[size_t(frame % kFps)];
            std::memcpy(f->data(0), source.data(0), source.byteSize());
            f->setPtsUs(now);
            // Drawn after the copy, over the clip's pixels: the low 32 bits of the monotonic
            // microsecond clock, which the subscriber reads back to get the latency.
            LatencyStamp::draw(f->data(0), f->stride(0), uint32_t(monotonicUs() & 0xFFFFFFFF));
            engine.pushVideo(f);
            ++frame;
        } else if (now >= audioDue) {
            auto a = std::make_shared<AudioBuffer>();
            a->sampleRate = 48000;
            a->channels = 2;
            // The buffer is stamped with its due time, not with now, so audio time follows the
            // sample count even when a buffer goes out late.
            a->ptsUs = audioDue;
            a->samples.resize(960 * 2);
            for (int i = 0; i < 960; ++i)
                a->samples[size_t(i) * 2] = a->samples[size_t(i) * 2 + 1] =
                    int16_t(8000 * std::sin(2 * M_PI * 440.0 * double(samples + i) / 48000));
            samples += 960;
            engine.pushAudio(a);
        } else {
            // Sleeps until the earlier of the two due times, but for at least 200 µs.
            usleep(useconds_t(std::max<int64_t>(200, std::min(videoDue, audioDue) - now)));
        }
    }
    engine.stopAudioEncoding();
    engine.stopVideoEncoding();
    // Drops are reported on stderr only; the exit status stays 0.
    if (engine.droppedFrames() > 0 || engine.droppedPackets(id) > 0)
        std::fprintf(stderr, "engine dropped %llu frames before the encoder and %llu packets before the network\n",
                     static_cast<unsigned long long>(engine.droppedFrames()),
                     static_cast<unsigned long long>(engine.droppedPackets(id)));
    engine.releaseConnection(id);
    return 0;
}

// Feeds the ffmpeg publisher the same clip through a pipe at real time.
void feedFfmpeg(int fd, double seconds) {
    const std::vector<VideoFrame> clip = makeClip();
    VideoFrame f(kWidth, kHeight);
    const int total = int(seconds * kFps);
    const int64_t start = monotonicUs();
    for (int frame = 0; frame < total; ++frame) {
        const int64_t due = start + int64_t(frame) * 1000000 / kFps;
        const int64_t now = monotonicUs();
        // Paced to real time like the engine child; a late frame goes at once, and since due times
        // count from start the schedule does not shift.
        if (due > now) usleep(useconds_t(due - now));
        const VideoFrame& source = clip[size_t(frame % kFps)];
        std::memcpy(f.data(0), source.data(0), source.byteSize());
        // Stamped before the write, so the latency includes ffmpeg's read from the pipe as well as
        // its encoding.
        LatencyStamp::draw(f.data(0), f.stride(0), uint32_t(monotonicUs() & 0xFFFFFFFF));
        const auto* p = f.data(0);
        size_t left = f.byteSize();
        while (left > 0) {
            const ssize_t n = write(fd, p, left);
            // A failed or empty write, as when ffmpeg has gone, ends the feeding; with SIGPIPE
            // ignored in main the write returns instead of ending the process.
            if (n <= 0) return;
            p += n;
            left -= size_t(n);
        }
    }
}

struct Result {
    double cpuSeconds = 0;
    int frames = 0;
    std::vector<double> latencies;
};

void print(const char* name, const Result& r) {
    // CPU per frame is printed in ms and again in seconds; frames is the count that was due, not
    // one read from the stream.
    std::printf("%-7s %d frames, %.2f CPU s, %.3f ms CPU per frame (%.6f s); latency p50 %.0f ms, p95 %.0f ms (%zu stamps read)\n",
                name, r.frames, r.cpuSeconds, 1000.0 * r.cpuSeconds / r.frames, r.cpuSeconds / r.frames,
                percentile(r.latencies, 0.5), percentile(r.latencies, 0.95), r.latencies.size());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Child mode: the program starts itself again with this flag, the URL and the seconds, to run
    // the engine publisher in its own process.
    if (argc >= 4 && std::strcmp(argv[1], "--publish-with-engine") == 0)
        return publishWithEngine(argv[2], std::atof(argv[3]));
    // At least 2 s; 30 s when no argument is given.
    const double seconds = argc >= 2 ? std::max(2.0, std::atof(argv[1])) : 30.0;
    signal(SIGPIPE, SIG_IGN);

    NginxRtmpServer nginx;
    QString error;
    if (!nginx.start(&error)) {
        std::fprintf(stderr, "nginx: %s\n", qPrintable(error));
        return 1;
    }
    const int frames = int(seconds * kFps);
    char self[4096] = {};
    // The running program's path, used to start the engine child; the buffer is zeroed and
    // readlink gets one byte less, so the path ends in a null.
    if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) return 1;

    Result engine;
    {
        const std::string url = nginx.rtmpUrl("live", "engine").toStdString();
        LatencyStamp::Subscriber subscriber(url, kWidth, kHeight);
        // Half a second for the subscriber to connect before publishing starts, so the first
        // stamps are not missed.
        QThread::msleep(500);
        // reap blocks until the child has published every frame and exited.
        const Child c = spawn({self, "--publish-with-engine", url, std::to_string(seconds)}, false, false);
        engine.cpuSeconds = reap(c.pid);
        engine.frames = frames;
        // One more second for the last pictures to reach the subscriber.
        QThread::msleep(1000);
        subscriber.stop();
        engine.latencies = subscriber.latenciesMs();
    }
    print("engine", engine);

    Result ffmpeg;
    {
        const std::string url = nginx.rtmpUrl("live", "ffmpeg").toStdString();
        LatencyStamp::Subscriber subscriber(url, kWidth, kHeight);
        QThread::msleep(500);
        const std::string size = std::to_string(kWidth) + "x" + std::to_string(kHeight);
        const std::string rate = std::to_string(kBitRate / 1000) + "k";
        // Matched to the engine: x264 baseline without B-frames, a key frame every 60 pictures,
        // and 2500k as rate, cap and buffer. A 440 Hz tone at 48 kHz stands in for the clip's
        // audio, and both inputs are read at real time.
        Child c = spawn({"ffmpeg", "-v", "error", "-re", "-f", "rawvideo", "-pix_fmt", "yuv420p", "-s", size, "-r",
                         std::to_string(kFps), "-i", "pipe:0", "-re", "-f", "lavfi", "-t", std::to_string(seconds), "-i",
                         "sine=frequency=440:sample_rate=48000", "-c:v", "libx264", "-preset", "veryfast", "-tune",
                         "zerolatency", "-profile:v", "baseline", "-g", std::to_string(2 * kFps), "-bf", "0", "-b:v",
                         rate, "-maxrate", rate, "-bufsize", rate, "-c:a", "aac", "-b:a", "128k", "-ac", "2", "-f",
                         "flv", url},
                        true, false);
        feedFfmpeg(c.stdinFd, seconds);
        // Closing the pipe ends ffmpeg's video input, so it can finish and be reaped.
        close(c.stdinFd);
        ffmpeg.cpuSeconds = reap(c.pid);
        ffmpeg.frames = frames;
        QThread::msleep(1000);
        subscriber.stop();
        ffmpeg.latencies = subscriber.latenciesMs();
    }
    print("ffmpeg", ffmpeg);
    nginx.stop();

    const double ffmpegP95 = percentile(ffmpeg.latencies, 0.95);
    // 0 when ffmpeg gave no stamps.
    std::printf("latency_ratio %.3f\n", ffmpegP95 > 0 ? percentile(engine.latencies, 0.95) / ffmpegP95 : 0.0);
    // Both frame counts come from the same seconds, so this reduces to the CPU ratio: 6 s against
    // 12 s gives 0.5.
    const double ratio = (engine.cpuSeconds / engine.frames) / (ffmpeg.cpuSeconds / ffmpeg.frames);
    std::printf("ratio %.3f\n", ratio);
    return 0;
}
