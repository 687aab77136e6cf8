// Recording throughput at 1080p30: the same raw pictures (the built-in test
// pattern with grain) go (a) through the project's recording path as fast as
// it takes them: the Flipboard laid over each picture by the board's blend
// (the board attached to a pass-through filter, as in the capture's chain),
// then the movie writer; and (b) through the ffmpeg command-line tool with the
// same board image overlaid, the same x264 settings and the same fragmented
// MP4 output; and (c) through x264 alone with the writer's settings (no board,
// no muxing), the ceiling of the project's path. Prints the frame rates,
// `x264_alone_ratio <project fps ÷ x264-alone fps>` (goal: at least 0.95) and,
// last, `ratio <project fps ÷ ffmpeg fps>` (goal: at least 0.9). The frame
// rates follow the machine's load; the CPU time per frame of the project's
// path and of x264 alone (this process only) is printed too, which a busy
// machine moves far less.
#include "capture/CaptureMovieWriter.h"
#include "platform/camera/TestPattern.h"
#include "platform/frames/PassThroughFilter.h"
#include "platform/media/H264Encoder.h"
#include "scoreboard/ScoreboardFactory.h"
#include "scoreboard/ScoreboardTestSupport.h"
#include "support/HelperProcess.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <future>
#include <random>
#include <vector>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kFps = 30;
constexpr int kDistinct = 60;  // two seconds of different pictures, looped
constexpr int kLoops = 4;
constexpr int kFrames = kDistinct * kLoops;

double processCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// A run's frames per second, and the CPU time it took per frame.
struct Speed {
    double fps = 0;
    double cpuMs = 0;
};

// Takes frames and keeps none (the preview's place in the chain).
class NullTarget : public FrameTarget {
public:
    void newFrame(const VideoFramePtr&, int) override {}
};

// The Flipboard of a fresh board store, landscape at 1080p.
struct Board {
    BoardWorld world;
    std::shared_ptr<PassThroughFilter> filter = std::make_shared<PassThroughFilter>();
    std::unique_ptr<ScoreboardBase> board;

    explicit Board(const std::shared_ptr<FrameTarget>& writer) {
        world.orientation = 3;
        world.screen = QSizeF(kWidth, kHeight);
        filter->addTarget(writer);
        filter->addTarget(std::make_shared<NullTarget>());
        board = ScoreboardFactory::createBoard(SBStyle::Flipboard, filter, world.services());
    }
    // The first picture tells the board its size; it draws itself at it.
    void settle(const VideoFramePtr& first) {
        filter->newFrame(first, 0);
        world.settle(*board);
    }
    QImage rendering() const { return board->dynamicElement()->lastRendering(); }
};

Speed runProject(const std::vector<VideoFrame>& pictures, const QString& path, QImage* rendering = nullptr) {
    QFile::remove(path);
    auto pool = FramePool::create(kWidth, kHeight, 16);
    auto writer = std::make_shared<CaptureMovieWriter>(path, QSizeF(kWidth, kHeight));
    writer->setEncodingLiveVideo(false);  // wait for the encoder instead of dropping
    Board board(writer);
    {
        MutableVideoFramePtr first = pool->acquire();
        std::copy_n(pictures[0].data(0), pictures[0].byteSize(), first->data(0));
        board.settle(first);  // before the recording starts: not written
    }
    if (rendering) *rendering = board.rendering();
    QElapsedTimer timer;
    timer.start();
    const double cpu = processCpuSeconds();
    writer->startRecording();
    for (int i = 0; i < kFrames; ++i) {
        // Copied in like a decoder or a pipe would hand it over.
        MutableVideoFramePtr frame = pool->acquire();
        const VideoFrame& source = pictures[size_t(i % kDistinct)];
        std::copy_n(source.data(0), source.byteSize(), frame->data(0));
        frame->setPtsUs(int64_t(i) * 1000000 / kFps);
        board.filter->newFrame(frame, 0);
    }
    std::promise<void> done;
    writer->finishRecordingWithCompletionHandler([&] { done.set_value(); });
    done.get_future().wait();
    return {kFrames / (timer.nsecsElapsed() / 1e9), (processCpuSeconds() - cpu) * 1000 / kFrames};
}

// The writer's H.264 encoder on its own, fed the same copies of the pictures.
Speed runX264Alone(const std::vector<VideoFrame>& pictures, int bitRate, const QString& preset, qint64* bytes) {
    H264EncoderSettings settings;  // as the movie writer opens it
    settings.width = kWidth;
    settings.height = kHeight;
    settings.frameRate = kFps;
    settings.keyFrameInterval = 30;
    settings.bitRate = bitRate;
    settings.profile = "high";
    settings.preset = preset;
    settings.vbvSeconds = 2.0;
    settings.tune.clear();
    std::unique_ptr<H264Encoder> encoder = H264Encoder::open(settings).valueOr(nullptr);
    if (!encoder) return {};
    auto pool = FramePool::create(kWidth, kHeight, 16);
    std::vector<EncodedPacketPtr> out;
    *bytes = 0;
    QElapsedTimer timer;
    timer.start();
    const double cpu = processCpuSeconds();
    for (int i = 0; i < kFrames; ++i) {
        MutableVideoFramePtr frame = pool->acquire();
        const VideoFrame& source = pictures[size_t(i % kDistinct)];
        std::copy_n(source.data(0), source.byteSize(), frame->data(0));
        frame->setPtsUs(int64_t(i) * 1000000 / kFps);
        encoder->encode(frame, false, out);
        for (const auto& p : out) *bytes += qint64(p->data.size());
        out.clear();
    }
    encoder->flush(out);
    for (const auto& p : out) *bytes += qint64(p->data.size());
    return {kFrames / (timer.nsecsElapsed() / 1e9), (processCpuSeconds() - cpu) * 1000 / kFrames};
}

double runFfmpeg(const QString& raw, const QString& board, const QString& path, int bitRate, const QString& preset) {
    QFile::remove(path);
    const QStringList args = {
        "-hide_banner", "-loglevel", "error", "-nostdin", "-y",
        "-f", "rawvideo", "-pix_fmt", "yuv420p", "-s", QString("%1x%2").arg(kWidth).arg(kHeight),
        "-r", QString::number(kFps), "-stream_loop", QString::number(kLoops - 1), "-i", raw,
        "-i", board, "-filter_complex", "[0:v][1:v]overlay=0:0:format=yuv420",
        "-c:v", "libx264", "-preset", preset, "-profile:v", "high", "-bf", "0", "-g", "30",
        "-forced-idr", "1", "-b:v", QString::number(bitRate), "-maxrate", QString::number(bitRate),
        "-bufsize", QString::number(2 * bitRate),
        "-movflags", "frag_keyframe+delay_moov+default_base_moof", "-min_frag_duration", "1000000", path};
    QProcess ffmpeg;
    QElapsedTimer timer;
    timer.start();
    helper_process::endsWithThisProcess(ffmpeg);
    ffmpeg.start("ffmpeg", args);
    if (!ffmpeg.waitForFinished(600000) || ffmpeg.exitCode() != 0) {
        std::fprintf(stderr, "ffmpeg failed: %s\n", ffmpeg.readAllStandardError().constData());
        return 0;
    }
    return kFrames / (timer.nsecsElapsed() / 1e9);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString raw = dir.filePath("pictures.yuv");
    std::vector<VideoFrame> pictures;
    {
        TestPattern pattern(kFps);
        std::minstd_rand rng(42);
        QFile file(raw);
        if (!file.open(QIODevice::WriteOnly)) return 1;
        for (int i = 0; i < kDistinct; ++i) {
            pictures.emplace_back(kWidth, kHeight);
            pattern.render(i, pictures.back());
            // Camera-like grain, so the encoder works as hard as on a real picture.
            uint8_t* luma = pictures.back().data(0);
            for (size_t p = 0; p < size_t(kWidth) * kHeight; ++p)
                luma[p] = uint8_t(std::clamp(int(luma[p]) + int(rng() % 17) - 8, 16, 235));
            file.write(reinterpret_cast<const char*>(pictures.back().data(0)), qint64(pictures.back().byteSize()));
        }
    }
    Mp4VideoSettings video;
    video.width = kWidth;
    video.height = kHeight;
    video.frameRate = kFps;
    const int bitRate = Mp4Writer::defaultBitRate(video);
    const QString preset = H264Encoder::presetForPixelRate(double(kWidth) * kHeight * kFps);
    std::printf("record_pipeline: %d frames %dx%d at %d fps, x264 %s, %d bit/s, no B-frames, key frame every 30\n",
                kFrames, kWidth, kHeight, kFps, qPrintable(preset), bitRate);
    // The board as the project lays it over the pictures, for the ffmpeg tool to overlay the same.
    const QString boardImage = dir.filePath("board.png");
    {
        QImage rendering;
        runProject(pictures, dir.filePath("warm-up.mp4"), &rendering);
        if (rendering.size() != QSize(kWidth, kHeight) ||
            !rendering.convertToFormat(QImage::Format_ARGB32).save(boardImage)) {
            std::fprintf(stderr, "no board rendering\n");
            return 1;
        }
    }
    std::printf("board blend step: Flipboard over every picture (both paths)\n");

    // Best of three runs each, alternating, so a busy moment does not decide.
    double project = 0;
    double reference = 0;
    double alone = 0;
    double projectCpu = 1e9;
    double aloneCpu = 1e9;
    for (int round = 0; round < 3; ++round) {
        const Speed a = runProject(pictures, dir.filePath("project.mp4"));
        const double b = runFfmpeg(raw, boardImage, dir.filePath("ffmpeg.mp4"), bitRate, preset);
        qint64 aloneBytes = 0;
        const Speed c = runX264Alone(pictures, bitRate, preset, &aloneBytes);
        std::printf("round %d: project %.1f fps (%lld bytes, %.2f ms CPU per frame), ffmpeg %.1f fps (%lld bytes), "
                    "x264 alone %.1f fps (%lld bytes, %.2f ms CPU per frame)\n",
                    round + 1, a.fps, QFileInfo(dir.filePath("project.mp4")).size(), a.cpuMs, b,
                    QFileInfo(dir.filePath("ffmpeg.mp4")).size(), c.fps, aloneBytes, c.cpuMs);
        project = std::max(project, a.fps);
        reference = std::max(reference, b);
        alone = std::max(alone, c.fps);
        projectCpu = std::min(projectCpu, a.cpuMs);
        aloneCpu = std::min(aloneCpu, c.cpuMs);
    }
    std::printf("project board + writer: %.1f fps, %.2f ms CPU per frame\n", project, projectCpu);
    std::printf("ffmpeg overlay + x264:  %.1f fps\n", reference);
    std::printf("x264 alone:             %.1f fps, %.2f ms CPU per frame\n", alone, aloneCpu);
    std::printf("x264 alone CPU ÷ project CPU: %.3f\n", aloneCpu / projectCpu);
    std::printf("x264_alone_ratio %.3f\n", alone > 0 ? project / alone : 0.0);
    std::printf("ratio %.3f\n", reference > 0 ? project / reference : 0.0);
    return 0;
}
