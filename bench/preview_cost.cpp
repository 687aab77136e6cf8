// What the on-screen preview costs next to the recording it shows: 1080p30
// pictures go (a) from a processing thread into a shown 1280×720 preview, the
// GUI thread painting what it is handed, and (b) through the movie writer's
// H.264 encoder with its settings. The preview takes the path this machine
// would use (a GPU's shader, or the CPU conversion; the bench says which and
// why). Prints the CPU time per frame of each (the
// preview's without what feeding the frames costs on its own) and,
// last, `ratio <preview CPU per frame ÷ H.264 writer CPU per frame>` (goal: at
// most 0.1).
#include "platform/camera/TestPattern.h"
#include "platform/frames/FramePreviewWidget.h"
#include "platform/frames/PreviewGpu.h"
#include "platform/media/H264Encoder.h"

#include <QApplication>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <random>
#include <thread>
#include <vector>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kFps = 30;
constexpr int kDistinct = 30;
constexpr int kFrames = 150;

double processCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// Takes frames and keeps none: the feeding alone, to subtract.
class NullTarget : public FrameTarget {
public:
    void newFrame(const VideoFramePtr&, int) override {}
};

// Frames handed over at the camera's pace, as the processing thread would; the
// GUI thread runs its event loop meanwhile. CPU of the whole process per frame;
// with `preview` false the frames go nowhere.
double feedCpuPerFrame(const std::vector<VideoFramePtr>& pictures, bool preview, int64_t* shown) {
    FramePreviewWidget widget;
    widget.resize(1280, 720);
    if (preview) widget.show();
    FrameTargetPtr target = preview ? widget.target() : std::make_shared<NullTarget>();
    QCoreApplication::processEvents();
    std::atomic<bool> done{false};
    const double before = processCpuSeconds();
    std::thread processing([&] {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kFrames; ++i) {
            std::this_thread::sleep_until(start + std::chrono::microseconds(int64_t(i) * 1000000 / kFps));
            target->newFrame(pictures[size_t(i % kDistinct)], 0);
        }
        done = true;
        QMetaObject::invokeMethod(qApp, [] {});  // wakes the loop below
    });
    while (!done) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    processing.join();
    QCoreApplication::processEvents();
    const double cpu = processCpuSeconds() - before;
    *shown = widget.shownFrameCount();
    return cpu / kFrames;
}

// The movie writer's encoder on the same pictures, as fast as it goes.
double writerCpuPerFrame(const std::vector<VideoFramePtr>& pictures) {
    H264EncoderSettings settings;  // as the movie writer opens it
    settings.width = kWidth;
    settings.height = kHeight;
    settings.frameRate = kFps;
    settings.keyFrameInterval = 30;
    settings.bitRate = 10000000;
    settings.profile = "high";
    settings.vbvSeconds = 2.0;
    settings.tune.clear();
    std::unique_ptr<H264Encoder> encoder = H264Encoder::open(settings).valueOr(nullptr);
    if (!encoder) return 0;
    auto pool = FramePool::create(kWidth, kHeight, 16);
    std::vector<EncodedPacketPtr> out;
    const double before = processCpuSeconds();
    for (int i = 0; i < kFrames; ++i) {
        // Pooled, as the camera hands them over: no fresh memory per frame.
        MutableVideoFramePtr frame = pool->acquire();
        const VideoFrame& source = *pictures[size_t(i % kDistinct)];
        std::copy_n(source.data(0), source.byteSize(), frame->data(0));
        frame->setPtsUs(int64_t(i) * 1000000 / kFps);
        encoder->encode(frame, false, out);
        out.clear();
    }
    encoder->flush(out);
    return (processCpuSeconds() - before) / kFrames;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::vector<VideoFramePtr> pictures;
    {
        TestPattern pattern(kFps);
        std::minstd_rand rng(42);
        for (int i = 0; i < kDistinct; ++i) {
            auto frame = std::make_shared<VideoFrame>(kWidth, kHeight);
            pattern.render(i, *frame);
            uint8_t* luma = frame->data(0);
            for (size_t p = 0; p < size_t(kWidth) * kHeight; ++p)
                luma[p] = uint8_t(std::clamp(int(luma[p]) + int(rng() % 17) - 8, 16, 235));
            pictures.push_back(std::move(frame));
        }
    }
    std::printf("preview_cost: %d frames %dx%d at %d fps into a 1280x720 preview\n", kFrames, kWidth, kHeight, kFps);
    const PreviewGpu& gpu = PreviewGpu::forThisMachine();
    std::printf("preview path: %s (%s)\n", gpu.usable ? "GPU shader" : "CPU conversion", qPrintable(gpu.reason));
    int64_t shown = 0;
    const double feeding = feedCpuPerFrame(pictures, false, &shown);
    const double preview = std::max(0.0, feedCpuPerFrame(pictures, true, &shown) - feeding);
    const double writer = writerCpuPerFrame(pictures);
    std::printf("feeding alone: %.3f ms CPU per frame (not counted)\n", 1000 * feeding);
    std::printf("preview: %.3f ms CPU per frame (%lld frames shown)\n", 1000 * preview, static_cast<long long>(shown));
    std::printf("H.264 writer: %.3f ms CPU per frame\n", 1000 * writer);
    std::printf("ratio %.3f\n", writer > 0 ? preview / writer : 0.0);
    return 0;
}
