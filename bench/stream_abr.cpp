// Streams a 6 Mbit/s picture through a 2.5 Mbit/s link (a throttling proxy in
// front of a local nginx-rtmp) for 60 s, once at a fixed rate and once with
// each adaptive bit-rate mode. Per run it prints the share of the link the
// server got, the frames dropped (before the encoder and in the network
// queue) and the publish latency (a clock stamp drawn into each picture,
// read back by a subscriber on the server), then one
// `ratio_<mode> <its p95 latency / fixed-rate stream's p95 latency>` per mode,
// and last `ratio` for the default mode (logarithmic). The engine runs with
// the program's options, its 256 kB acknowledgement window among them.
//
//   bench_stream_abr [seconds]
#include "live/StreamConditioners.h"
#include "live/StreamingEngineAdapter.h"
#include "platform/Scheduler.h"
#include "support/LatencyStamp.h"
#include "support/NginxRtmpServer.h"
#include "support/TestMedia.h"
#include "support/ThrottlingProxy.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {
using LatencyStamp::monotonicUs;
using LatencyStamp::percentile;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kFps = 30;
constexpr int kPreset = 6000000;       // bit/s
constexpr double kLink = 2500000 / 8;  // bytes per second

struct Result {
    double linkShare = 0;
    uint64_t droppedFrames = 0;
    uint64_t droppedPackets = 0;
    double p95 = 0;
    size_t stamps = 0;
};

// One run: the camera at real time on a thread, the conditioner (none for mode 0)
// on this thread's event loop.
Result stream(NginxRtmpServer& nginx, int64_t mode, double seconds) {
    const QString name = QString("abr%1").arg(mode);
    ThrottlingProxy proxy(nginx.rtmpPort(), kLink);
    StreamingEngineAdapter engine;
    VideoEncoderSettings video;
    video.width = kWidth;
    video.height = kHeight;
    video.frameRate = kFps;
    video.maxKeyFrameInterval = 2 * kFps;
    video.bitRate = kPreset;
    engine.setVideoEncoderSettings(video);
    engine.setInterleaving(false);
    Result r;
    if (!proxy.isListening() || !engine.startVideoEncoding()) return r;
    const int32_t id =
        engine.createConnection({QString("rtmp://127.0.0.1:%1/live/%2").arg(proxy.port()).arg(name), 0, 0, {}, {}});
    if (id < 0) return r;
    for (int i = 0; i < 500 && engine.bytesSent(id) == 0; ++i) QThread::msleep(10);
    LatencyStamp::Subscriber subscriber(nginx.rtmpUrl("live", name).toStdString(), kWidth, kHeight);

    QtScheduler scheduler;
    std::unique_ptr<StreamConditioner> conditioner =
        makeStreamConditioner(mode, engine, scheduler, BitrateBounds{kPreset * 0.1, kPreset});
    if (conditioner) {
        conditioner->addConnectionWithId(id);
        conditioner->startWithBitrate(kPreset, {id});
    }
    std::atomic<bool> quit{false};
    std::thread camera([&] {
        uint32_t seed = 1;
        const int64_t start = monotonicUs();
        for (int i = 0; !quit; ++i) {
            MutableVideoFramePtr f = TestMedia::grainyFrame(kWidth, kHeight, i, monotonicUs(), seed);
            LatencyStamp::draw(f->data(0), f->stride(0), uint32_t(monotonicUs() & 0xFFFFFFFF));
            engine.pushVideo(f);
            const int64_t due = start + int64_t(i + 1) * 1000000 / kFps;
            const int64_t now = monotonicUs();
            if (due > now) usleep(useconds_t(due - now));
        }
    });
    const uint64_t forwardedAtStart = proxy.bytesForwarded();
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < int64_t(seconds * 1000)) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    r.linkShare = double(proxy.bytesForwarded() - forwardedAtStart) / (kLink * double(timer.elapsed()) / 1000.0);
    quit = true;
    camera.join();
    if (conditioner) conditioner->stop();
    r.droppedFrames = engine.engine().droppedFrames();
    r.droppedPackets = engine.engine().droppedPackets(id);
    engine.stopVideoEncoding();
    engine.releaseConnection(id);
    QThread::msleep(1000);
    subscriber.stop();
    const std::vector<double> latencies = subscriber.latenciesMs();
    r.p95 = percentile(latencies, 0.95);
    r.stamps = latencies.size();
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const double seconds = argc >= 2 ? std::max(5.0, std::atof(argv[1])) : 60.0;
    signal(SIGPIPE, SIG_IGN);
    NginxRtmpServer nginx;
    QString error;
    if (!nginx.start(&error)) {
        std::fprintf(stderr, "nginx: %s\n", qPrintable(error));
        return 1;
    }
    const char* names[] = {"none", "logarithmic", "ladder", "hybrid"};
    constexpr int64_t kDefaultMode = 1;  // the setting's default: logarithmic
    double p95[4] = {0, 0, 0, 0};
    bool measured[4] = {false, false, false, false};
    for (int64_t mode = 0; mode <= 3; ++mode) {
        const Result r = stream(nginx, mode, seconds);
        std::printf(
            "%-12s link share %.2f, frames dropped %llu (encoder %llu, network %llu), p95 latency %.0f ms (%zu "
            "stamps)\n",
            names[mode], r.linkShare, static_cast<unsigned long long>(r.droppedFrames + r.droppedPackets),
            static_cast<unsigned long long>(r.droppedFrames), static_cast<unsigned long long>(r.droppedPackets), r.p95,
            r.stamps);
        std::fflush(stdout);
        p95[mode] = r.p95;
        measured[mode] = r.stamps > 0;
    }
    nginx.stop();
    // 0 where a run gave nothing to compare.
    const auto ratio = [&](int64_t mode) { return measured[0] && measured[mode] ? p95[mode] / p95[0] : 0.0; };
    for (int64_t mode = 1; mode <= 3; ++mode) std::printf("ratio_%s %.3f\n", names[mode], ratio(mode));
    std::printf("ratio %.3f\n", ratio(kDefaultMode));
    return 0;
}
