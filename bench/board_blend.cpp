// Cost per frame of laying a board over the camera picture: the board's
// patches only (1080p and 4K) against a blend of every pixel of a 1080p
// frame, the work a full-frame GPU-style blend does. Prints the figures and,
// last, `ratio <patch blend ÷ full-frame blend at 1080p>`.
#include "platform/frames/AlphaBlendFilter.h"
#include "platform/frames/FrameOverlay.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>

namespace {

// Counts frames; holds nothing, so pooled frames go straight back.
class Sink : public FrameTarget {
public:
    // Adding the first byte of plane 0 to an unsigned sum reads each delivered frame; the sum
    // wraps on overflow.
    void newFrame(const VideoFramePtr& frame, int) override { checksum += frame->data(0)[0]; }
    uint64_t checksum = 0;
};

// A 600×120 scoreboard (scaled with the canvas), top left, as a board renders it.
QImage boardCanvas(QSize canvas) {
    // The board is drawn in 1080p units and scaled: 1920 gives 1.0, 3840 gives 2.0, so at 4K the
    // 600×120 board covers 1200×240 from (120, 80).
    const double scale = canvas.width() / 1920.0;
    // The transparent fill leaves alpha 0 everywhere except where the board is painted.
    QImage image(canvas, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    p.translate(60, 40);
    // An alpha of 220 gives a see-through background, while the red square and the white text are
    // opaque.
    p.setBrush(QColor(10, 20, 60, 220));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(0, 0, 600, 120), 14, 14);
    p.fillRect(QRectF(250, 10, 100, 100), QColor(200, 30, 30));
    QPainterPath text;
    // The three strings are gathered into one path so that a single fill draws all of them.
    text.addText(20, 50, QFont("Sans", 28, QFont::Bold), "HOME");
    text.addText(20, 105, QFont("Sans", 28, QFont::Bold), "AWAY");
    text.addText(380, 80, QFont("Sans", 44, QFont::Bold), "12 : 34");
    p.fillPath(text, Qt::white);
    return image;
}

// Every byte up to byteSize is written through data(0) with values from 16 to 235. The generator
// is seeded with 1, so every run blends the same picture.
MutableVideoFramePtr cameraFrame(QSize size) {
    auto frame = std::make_shared<VideoFrame>(size.width(), size.height());
    std::mt19937 random(1);
    std::uniform_int_distribution<int> value(16, 235);
    for (size_t i = 0; i < frame->byteSize(); ++i) frame->data(0)[i] = static_cast<uint8_t>(value(random));
    return frame;
}

// Best of five rounds, milliseconds per frame.
double timeBlend(const OverlayPtr& overlay, QSize size, int frames) {
    auto blend = std::make_shared<AlphaBlendFilter>();
    auto sink = std::make_shared<Sink>();
    blend->addTarget(sink, 0);
    blend->setOverlay(overlay);
    const VideoFramePtr camera = cameraFrame(size);
    // Ten untimed frames come first, so lazy setup and cold caches stay out of the rounds.
    for (int i = 0; i < 10; ++i) blend->newFrame(camera, AlphaBlendFilter::kCameraInput);
    // 1e9 only seeds the minimum, and the first round always replaces it.
    double best = 1e9;
    for (int round = 0; round < 5; ++round) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < frames; ++i) blend->newFrame(camera, AlphaBlendFilter::kCameraInput);
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        // Milliseconds per frame for this round; for example, 200 frames in 300 ms give 1.5.
        // Keeping the smallest value of the five rounds keeps the least disturbed one.
        best = std::min(best, took.count() / frames);
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    // A platform the caller sets is kept; otherwise offscreen lets the bench run without a
    // display, which QPainter text drawing needs.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const QSize hd(1920, 1080), uhd(3840, 2160);
    const QImage boardHd = boardCanvas(hd);
    const QImage boardUhd = boardCanvas(uhd);

    // Each conversion is timed once, not as the best of several rounds.
    auto start = std::chrono::steady_clock::now();
    const OverlayPtr patchesHd = FrameOverlay::fromImage(boardHd, hd);
    const std::chrono::duration<double, std::milli> convertHd = std::chrono::steady_clock::now() - start;
    start = std::chrono::steady_clock::now();
    const OverlayPtr patchesUhd = FrameOverlay::fromImage(boardUhd, uhd);
    const std::chrono::duration<double, std::milli> convertUhd = std::chrono::steady_clock::now() - start;

    // The same 1080p image as a single patch covering the frame, so the blend visits every pixel,
    // transparent ones included; this is the baseline of the ratio.
    std::vector<OverlayPatch> whole;
    whole.push_back(OverlayPatch::fromImage(boardHd, QRect(QPoint(0, 0), hd)));
    const auto fullHd = std::make_shared<const FrameOverlay>(hd, std::move(whole));

    // The 4K and full-frame runs use fewer frames because each of their frames costs more.
    const double patchHdMs = timeBlend(patchesHd, hd, 200);
    const double patchUhdMs = timeBlend(patchesUhd, uhd, 60);
    const double fullHdMs = timeBlend(fullHd, hd, 60);

    std::printf("overlay conversion 1080p: %.2f ms (%zu patches, %lld pixels)\n", convertHd.count(),
                patchesHd->patches().size(), static_cast<long long>(patchesHd->pixelCount()));
    std::printf("overlay conversion 4K: %.2f ms (%zu patches, %lld pixels)\n", convertUhd.count(),
                patchesUhd->patches().size(), static_cast<long long>(patchesUhd->pixelCount()));
    std::printf("patch blend 1080p: %.3f ms/frame\n", patchHdMs);
    std::printf("patch blend 4K: %.3f ms/frame\n", patchUhdMs);
    std::printf("full-frame blend 1080p: %.3f ms/frame\n", fullHdMs);
    // A value below 1 means the patches beat the full-frame blend; for example, 0.2 ms ÷ 4 ms
    // gives 0.05.
    std::printf("ratio %.4f\n", patchHdMs / fullHdMs);
    return 0;
}
