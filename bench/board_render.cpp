// Cost of the default board: one render after a value change (drawing the canvas views, then
// converting the picture into patches) at 1080p and 4K, and the blend of the board's patches
// over a camera frame at 1080p and 4K, against the same blend over every pixel of a 1080p
// frame (what a full-frame overlay costs). The blend figures are the blending itself; the
// per-frame cost through the blend filter (which also copies the camera frame) is printed
// beside them. Last line: `ratio <patch blend ÷ full-frame blend at 1080p>`.
#include "app/Settings.h"
#include "platform/Clock.h"
#include "platform/NotificationCenter.h"
#include "platform/Scheduler.h"
#include "platform/SecretStore.h"
#include "platform/UserDefaults.h"
#include "platform/frames/FrameOverlay.h"
#include "platform/frames/PassThroughFilter.h"
#include "scoreboard/BoardFonts.h"
#include "scoreboard/BoardRenderer.h"
#include "scoreboard/Flipboard.h"
#include "scoreboard/SBStorage.h"
#include "scoreboard/ScoreboardBlendFilter.h"
#include "scoreboard/ScoreboardElement.h"
#include "scoreboard/View.h"

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>

namespace {

using Clock = std::chrono::steady_clock;

class Sink : public FrameTarget {
public:
    void newFrame(const VideoFramePtr& frame, int) override { checksum += frame->data(0)[0]; }
    uint64_t checksum = 0;
};

MutableVideoFramePtr cameraFrame(QSize size) {
    auto frame = std::make_shared<VideoFrame>(size.width(), size.height());
    std::mt19937 random(1);
    std::uniform_int_distribution<int> value(16, 235);
    for (size_t i = 0; i < frame->byteSize(); ++i) frame->data(0)[i] = static_cast<uint8_t>(value(random));
    return frame;
}

// Best of five rounds, milliseconds per call.
double bestOf(int calls, const std::function<void(int)>& work) {
    work(0);
    double best = 1e9;
    for (int round = 0; round < 5; ++round) {
        const auto start = Clock::now();
        for (int i = 0; i < calls; ++i) work(i);
        const std::chrono::duration<double, std::milli> took = Clock::now() - start;
        best = std::min(best, took.count() / calls);
    }
    return best;
}

double timeBlend(const OverlayPtr& overlay, QSize size, int frames) {
    auto blend = std::make_shared<AlphaBlendFilter>();
    auto sink = std::make_shared<Sink>();
    blend->addTarget(sink, 0);
    blend->setOverlay(overlay);
    const VideoFramePtr camera = cameraFrame(size);
    return bestOf(frames, [&](int) { blend->newFrame(camera, AlphaBlendFilter::kCameraInput); });
}

// Best of several runs of `work`, milliseconds; `prepare` runs untimed before each.
double bestRun(int runs, const std::function<void(int)>& prepare, const std::function<void()>& work) {
    double best = 1e9;
    for (int i = 0; i < runs; ++i) {
        prepare(i);
        const auto start = Clock::now();
        work();
        const std::chrono::duration<double, std::milli> took = Clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

// The blend's own work on one frame: laying the overlay's patches over it in place.
double timeBlendInto(const OverlayPtr& overlay, QSize size, int frames) {
    const MutableVideoFramePtr frame = cameraFrame(size);
    return bestOf(frames, [&](int) { overlay->blendInto(*frame); });
}

struct Figures {
    double changeMs = 0;   // value change → drawing → patches handed to the blend
    double drawMs = 0;     // the drawing alone
    double convertMs = 0;  // the conversion into patches alone
    double frameMs = 0;    // one camera frame through the blend filter (copy + patches)
    double blendMs = 0;    // laying the board's patches over a frame
    size_t patches = 0;
    int64_t patchPixels = 0;
    QImage rendering;
};

Figures measure(VideoResolutionType resolution, QSize frameSize) {
    QTemporaryDir dir;
    MemorySecretStore secrets;
    UserDefaults settingsDefaults(QDir(dir.path()).filePath("settings.json"));
    Settings settings(settingsDefaults, secrets, Settings::Probes{[] { return false; }, [] { return false; }});
    settings.setVideoResolutionType(resolution);
    UserDefaults boardDefaults(QDir(dir.path()).filePath("board.json"));
    SBStorage storage(boardDefaults, settings);
    storage.setHomeTeam("TIGERS");
    storage.setAwayTeam("LIONS");
    NotificationCenter center;
    ManualClock clock(0);
    ManualScheduler scheduler(clock);
    ScoreboardServices services{storage,  settings, center, scheduler, ImageStore(QDir(dir.path()).filePath("Documents")),
                                [] { return int64_t(3); }, [] { return QSizeF(1920, 1080); }, {}};

    auto passThrough = std::make_shared<PassThroughFilter>();
    passThrough->addTarget(std::make_shared<Sink>(), 0);
    passThrough->addTarget(std::make_shared<Sink>(), 0);
    auto board = ScoreboardBase::createWithFilter<Flipboard>(passThrough, services);
    auto element = board->dynamicElement();
    element->setFrameSize(frameSize);
    element->displayIfNeeded(true);

    // Each run changes the scores (storing them is not timed), so every render is a real one.
    const auto change = [&](int i) {
        board->setHomeScore(i % 90, (i * 7 + 3) % 90);
        clock.set(clock.now() + 1);  // past the frame pacing
    };
    Figures f;
    f.changeMs = bestRun(20, change, [&] { element->displayIfNeeded(true); });
    QImage target;
    f.drawMs = bestRun(20, [](int) {}, [&] { BoardRenderer::renderInto(target, *element->canvasViews(), element->renderScale()); });
    f.rendering = element->lastRendering();
    f.convertMs = bestRun(20, [](int) {}, [&] { FrameOverlay::fromImage(f.rendering, frameSize); });
    const OverlayPtr overlay = element->source()->overlay();
    f.patches = overlay->patches().size();
    f.patchPixels = overlay->pixelCount();
    f.frameMs = timeBlend(overlay, frameSize, 200);
    f.blendMs = timeBlendInto(overlay, frameSize, 200);
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    BoardFonts fonts;
    const BoardFonts::Report report = fonts.registerFonts();
    if (!report.ok()) std::printf("warning: board fonts missing: %s\n", qPrintable(report.unresolvedNames.join(", ")));

    const QSize hd(1920, 1080), uhd(3840, 2160);
    const Figures fHd = measure(VideoResolutionType::HD1080, hd);
    const Figures fUhd = measure(VideoResolutionType::UHD4K, uhd);

    // The same board as one patch over the whole 1080p frame: a blend of every pixel.
    std::vector<OverlayPatch> whole;
    whole.push_back(OverlayPatch::fromImage(fHd.rendering, QRect(QPoint(0, 0), hd)));
    const auto fullHd = std::make_shared<const FrameOverlay>(hd, std::move(whole));
    const double fullFrameMs = timeBlend(fullHd, hd, 60);
    const double fullBlendMs = timeBlendInto(fullHd, hd, 60);

    for (const auto& [name, f] : {std::pair{"1080p", &fHd}, std::pair{"4K", &fUhd}}) {
        std::printf("board render after a value change %s: %.2f ms (drawing %.2f ms, conversion %.2f ms; "
                    "%zu patches, %lld pixels)\n",
                    name, f->changeMs, f->drawMs, f->convertMs, f->patches, static_cast<long long>(f->patchPixels));
    }
    std::printf("board blend 1080p: %.3f ms (%.3f ms per frame through the blend filter, copy included)\n",
                fHd.blendMs, fHd.frameMs);
    std::printf("board blend 4K: %.3f ms (%.3f ms per frame through the blend filter, copy included)\n",
                fUhd.blendMs, fUhd.frameMs);
    std::printf("full-frame blend 1080p: %.3f ms (%.3f ms per frame through the blend filter, copy included)\n",
                fullBlendMs, fullFrameMs);
    std::printf("ratio %.4f\n", fHd.blendMs / fullBlendMs);
    return 0;
}
