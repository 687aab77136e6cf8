/*
 * Tests blending an overlay onto camera frames. A QPainter draws onto a transparent premultiplied
 * ARGB canvas; FrameOverlay::fromImage turns the drawing into patches over its covered areas;
 * AlphaBlendFilter blends those patches onto a camera VideoFrame. expectBlended recomputes every
 * output sample in double from the canvas and compares it within a tolerance, demanding an exact
 * camera sample wherever the overlay is fully transparent. Parameterised scenes exercise odd
 * pixels, a hole, boxes far apart, antialiasing and a half mix. Further tests pin known values,
 * patch geometry, scaling, clipping, and the filter passing the camera frame on uncopied when
 * nothing would change.
 */
#include "FrameTestSupport.h"
#include "platform/frames/AlphaBlendFilter.h"
#include "platform/frames/FrameOverlay.h"

#include <QPainter>
#include <QPainterPath>
#include <gtest/gtest.h>
#include <cstring>
#include <functional>

using namespace frametest;

namespace {

// Both sides are even, so 4:2:0 chroma blocks tile the frame exactly.
constexpr int kWidth = 160;
constexpr int kHeight = 96;

QImage canvas(const std::function<void(QPainter&)>& draw) {
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    draw(painter);
    return image;
}

// Premultiplied overlay sample of one pixel, in double: colour·a.
struct Pre {
    double y, u, v, a;
};
// The pixel is premultiplied, so r, g, b are already colour·a; the offsets 16 and 128 are
// multiplied by a so that each result is the whole limited-range sample times a. Example: opaque
// white gives y = (16·255 + 219·255)/255 = 235, u = v = 128, a = 1.
Pre preOf(QRgb p) {
    const double a = qAlpha(p), r = qRed(p), g = qGreen(p), b = qBlue(p);
    const double luma = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    return {(16.0 * a + 219.0 * luma) / 255.0, (128.0 * a + 224.0 * (b - luma) / 1.8556) / 255.0,
            (128.0 * a + 224.0 * (r - luma) / 1.5748) / 255.0, a / 255.0};
}

// Compares `out` with out = overlay·a·mix + camera·(1 − a·mix) computed in
// double (chroma from the mean of each 2×2 block); where the overlay is fully
// transparent the camera sample must be kept exactly.
void expectBlended(const VideoFrame& camera, const QImage& image, const VideoFrame& out, double mix = 1.0) {
    // Only the first five failures are reported, so one bad blend does not flood the output; the
    // count keeps rising, so the final EXPECT_EQ still fails.
    int failures = 0;
    auto check = [&](const char* what, int x, int y, double expected, int actual, int original, bool transparent,
                     double tolerance) {
        // Fully transparent spots must match the camera exactly; the others pass within the
        // tolerance (1 for luma, 1.5 for chroma, which averages four pixels).
        const bool ok = transparent ? actual == original : std::abs(actual - expected) <= tolerance;
        if (!ok && failures++ < 5)
            ADD_FAILURE() << what << " at " << x << "," << y << ": got " << actual << ", expected " << expected
                          << " (camera " << original << ")";
    };
    for (int y = 0; y < kHeight; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < kWidth; ++x) {
            const Pre p = preOf(line[x]);
            const int cam = lumaAt(camera, x, y);
            // The expected Y is the overlay's premultiplied luma scaled by mix, plus the camera
            // scaled by what is left (1 − a·mix). With mix 0.5 and opaque white over camera 100:
            // 117.5 + 50 = 167.5.
            check("Y", x, y, p.y * mix + cam * (1.0 - p.a * mix), lumaAt(out, x, y), cam, p.a == 0.0, 1.0);
        }
    }
    // Chroma holds one sample per 2×2 block, so the expected premultiplied u, v and alpha are the
    // means of the block's four pixels; chromaAt halves the coordinates to match.
    for (int by = 0; by < kHeight / 2; ++by) {
        for (int bx = 0; bx < kWidth / 2; ++bx) {
            Pre sum{0, 0, 0, 0};
            for (int k = 0; k < 4; ++k) {
                const Pre p = preOf(image.pixel(bx * 2 + k % 2, by * 2 + k / 2));
                sum = {sum.y, sum.u + p.u / 4, sum.v + p.v / 4, sum.a + p.a / 4};
            }
            for (int plane = 1; plane <= 2; ++plane) {
                const int cam = chromaAt(camera, plane, bx * 2, by * 2);
                const double pre = plane == 1 ? sum.u : sum.v;
                check(plane == 1 ? "U" : "V", bx * 2, by * 2, pre * mix + cam * (1.0 - sum.a * mix),
                      chromaAt(out, plane, bx * 2, by * 2), cam, sum.a == 0.0, 1.5);
            }
        }
    }
    EXPECT_EQ(failures, 0);
}

// Attaches a RecordingTarget, pushes the camera frame into the camera input, then detaches. The
// arrivals are read right after newFrame returns, so this only works if the filter passes frames
// on before returning. Returns null when nothing arrived.
VideoFramePtr blendThrough(AlphaBlendFilter& blend, const VideoFramePtr& camera) {
    auto recorder = std::make_shared<RecordingTarget>();
    blend.addTarget(recorder, 0);
    blend.newFrame(camera, AlphaBlendFilter::kCameraInput);
    blend.removeTarget(recorder);
    const auto arrivals = recorder->arrivals();
    return arrivals.empty() ? nullptr : arrivals.front().frame;
}

struct Scene {
    const char* name;
    std::function<void(QPainter&)> draw;
    double mix = 1.0;
};

// Lets gtest print a Scene by its name, not as raw bytes.
void PrintTo(const Scene& scene, std::ostream* out) { *out << scene.name; }

class BlendScenes : public ::testing::TestWithParam<Scene> {};

}  // namespace

TEST_P(BlendScenes, MatchesTheAlphaBlendFormulaAndKeepsEverythingElse) {
    const QImage image = canvas(GetParam().draw);
    const auto camera = noiseFrame(kWidth, kHeight);
    // The camera bytes are copied before blending, so the test can show the filter wrote into a
    // separate frame. The copy spans byteSize bytes starting at data(0).
    const std::vector<uint8_t> before(camera->data(0), camera->data(0) + camera->byteSize());
    AlphaBlendFilter blend(GetParam().mix);
    blend.setOverlay(FrameOverlay::fromImage(image, QSize(kWidth, kHeight)));
    const VideoFramePtr out = blendThrough(blend, camera);
    ASSERT_TRUE(out);
    EXPECT_NE(out.get(), camera.get());
    EXPECT_EQ(0, std::memcmp(before.data(), camera->data(0), before.size())) << "the camera frame was written to";
    expectBlended(*camera, image, *out, GetParam().mix);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, BlendScenes,
    ::testing::Values(
        Scene{"OpaqueWhiteRect", [](QPainter& p) { p.fillRect(8, 6, 20, 10, QColor(255, 255, 255)); }},
        Scene{"HalfTransparentRed", [](QPainter& p) { p.fillRect(10, 10, 30, 20, QColor(255, 0, 0, 128)); }},
        Scene{"OddPixelsAndBlocks",
              [](QPainter& p) {
                  // Single pixels at odd positions cover only part of a chroma block, so that
                  // block's mean alpha falls between 0 and 1.
                  p.fillRect(3, 5, 1, 1, QColor(255, 255, 0));
                  p.fillRect(7, 9, 3, 3, QColor(0, 0, 255));
                  // A 1×2 column at odd x 41, rows 1..2, touches two block rows and only one
                  // column of each block.
                  p.fillRect(41, 1, 1, 2, QColor(0, 255, 0, 128));
                  p.fillRect(159, 95, 1, 1, QColor(255, 0, 255));  // last pixel of the frame
              }},
        Scene{"RingAroundATransparentHole",
              [](QPainter& p) {
                  p.fillRect(10, 10, 31, 31, QColor(20, 40, 200));
                  // The Clear composition mode punches a fully transparent square inside the ring,
                  // where the camera must come through exactly.
                  p.setCompositionMode(QPainter::CompositionMode_Clear);
                  p.fillRect(17, 17, 15, 15, Qt::transparent);
              }},
        Scene{"FarApartOnTheSameRows",
              [](QPainter& p) {
                  p.fillRect(0, 0, 6, 6, QColor(200, 30, 30));
                  // Two boxes on rows 0..5 at opposite ends, with transparent pixels between them
                  // on the same rows that must keep the camera.
                  p.fillRect(150, 0, 6, 6, QColor(30, 200, 30, 200));
              }},
        Scene{"AntialiasedText",
              [](QPainter& p) {
                  // Antialiased edges and glyphs give many pixels of partial alpha.
                  p.setRenderHint(QPainter::Antialiasing);
                  p.setBrush(QColor(250, 250, 250, 220));
                  p.setPen(QPen(QColor(0, 0, 0, 180), 3));
                  p.drawRoundedRect(QRectF(20.5, 30.5, 90, 40), 9, 9);
                  QPainterPath path;
                  path.addText(30, 60, QFont("Sans", 18, QFont::Bold), "12:34");
                  p.fillPath(path, QColor(255, 120, 0));
              }},
        Scene{"HalfMix", [](QPainter& p) { p.fillRect(11, 13, 40, 30, QColor(0, 200, 255)); }, 0.5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FrameOverlay, KnownValuesAtAlphaZeroHalfAndOne) {
    // Camera: mid grey (Y 126, Cb/Cr 128). Overlay pixels of pure white.
    const auto camera = std::make_shared<VideoFrame>(64, 32);
    // Mid grey, neutral chroma. Both white and grey have chroma 128, so every chroma sample must
    // stay 128 whatever the alpha.
    camera->fill(126, 128, 128);
    QImage image(64, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter(&image).fillRect(0, 0, 2, 2, QColor(255, 255, 255, 255));
    // This half-transparent square covers the 2×2 block at x 4; the opaque square at x 0 leaves
    // the pixels at x 2..3 transparent.
    QPainter(&image).fillRect(4, 0, 2, 2, QColor(255, 255, 255, 128));
    AlphaBlendFilter blend;
    blend.setOverlay(FrameOverlay::fromImage(image, image.size()));
    const VideoFramePtr out = blendThrough(blend, camera);
    ASSERT_TRUE(out);
    EXPECT_EQ(lumaAt(*out, 0, 0), 235);  // alpha 1: the overlay's white
    EXPECT_EQ(lumaAt(*out, 5, 1), 181);  // alpha 128/255: 235·0.502 + 126·0.498 = 180.7
    EXPECT_EQ(lumaAt(*out, 2, 0), 126);  // alpha 0: the camera
    for (int plane = 1; plane <= 2; ++plane)
        for (int x : {0, 2, 4}) EXPECT_EQ(chromaAt(*out, plane, x, 0), 128);
}

TEST(FrameOverlay, OpaqueOverlayReproducesTheColourOfADirectConversion) {
    // A fully opaque overlay must look like the same picture converted straight into a frame.
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue, QColor(255, 200, 0), QColor(40, 40, 40)};
    for (const QColor& colour : colours) {
        QImage image(32, 16, QImage::Format_ARGB32_Premultiplied);
        image.fill(colour);
        VideoFrame direct(32, 16);
        direct.fromImage(image);
        VideoFrame blended(32, 16);
        blended.fill(16, 128, 128);
        FrameOverlay::fromImage(image, image.size())->blendInto(blended);
        for (int plane = 0; plane < 3; ++plane)
            EXPECT_NEAR(blended.data(plane)[0], direct.data(plane)[0], 1) << colour.name().toStdString() << " plane " << plane;
    }
}

TEST(FrameOverlay, PatchesCoverOnlyTheNonTransparentAreas) {
    // The expected rects are grown to whole 2×2 blocks: the pixel at (3, 5) gives QRect(2, 4, 2,
    // 2).
    const QImage image = canvas([](QPainter& p) {
        p.fillRect(3, 5, 1, 1, Qt::white);                  // one odd pixel
        p.fillRect(150, 0, 6, 6, Qt::white);                // far right, same rows
        // Alpha 1 of 255 counts, so any non-zero alpha is covered.
        p.fillRect(40, 70, 30, 4, QColor(0, 0, 0, 1));      // faint, still counts
    });
    const auto areas = FrameOverlay::coveredAreas(image);
    std::vector<QRect> sorted(areas.begin(), areas.end());
    // The order of the returned areas is not pinned, so they are sorted by x before comparing.
    std::sort(sorted.begin(), sorted.end(), [](QRect a, QRect b) { return a.x() < b.x(); });
    EXPECT_EQ(sorted, (std::vector<QRect>{QRect(2, 4, 2, 2), QRect(40, 70, 30, 4), QRect(150, 0, 6, 6)}));
    EXPECT_TRUE(FrameOverlay::coveredAreas(canvas([](QPainter&) {})).empty());
}

TEST(FrameOverlay, PatchesNeverOverlapAndHoldEveryVisiblePixel) {
    // An L whose box holds a separate dot: the two boxes must be joined.
    const QImage image = canvas([](QPainter& p) {
        p.fillRect(0, 0, 8, 90, Qt::white);
        p.fillRect(0, 82, 150, 8, Qt::white);
        p.fillRect(101, 21, 5, 5, Qt::red);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(0, 0, 255, 90));
        // An ellipse at fractional coordinates leaves partly transparent edge pixels, each of
        // which still has to be covered.
        p.drawEllipse(QRectF(120.3, 10.7, 25, 30));
    });
    const auto areas = FrameOverlay::coveredAreas(image);
    ASSERT_FALSE(areas.empty());
    for (size_t i = 0; i < areas.size(); ++i) {
        const QRect a = areas[i];
        EXPECT_TRUE(QRect(0, 0, kWidth, kHeight).contains(a));
        // Even position and size keep every area aligned to chroma blocks.
        EXPECT_TRUE(a.x() % 2 == 0 && a.y() % 2 == 0 && a.width() % 2 == 0 && a.height() % 2 == 0);
        for (size_t j = i + 1; j < areas.size(); ++j) EXPECT_FALSE(a.intersects(areas[j]));
    }
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            if (qAlpha(image.pixel(x, y))) {
                EXPECT_TRUE(std::any_of(areas.begin(), areas.end(), [&](QRect a) { return a.contains(x, y); }))
                    << x << "," << y;
            }
        }
}

TEST(FrameOverlay, RenderingOfAnotherSizeIsScaledToTheFrame) {
    // The image is twice the frame size, so the drawn rect (40, 20, 80, 40) halves to (20, 10, 40,
    // 20) and yields one patch.
    QImage image(320, 192, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter(&image).fillRect(40, 20, 80, 40, Qt::white);
    const OverlayPtr overlay = FrameOverlay::fromImage(image, QSize(kWidth, kHeight));
    EXPECT_EQ(overlay->frameSize(), QSize(kWidth, kHeight));
    ASSERT_EQ(overlay->patches().size(), 1u);
    EXPECT_EQ(overlay->patches()[0].rect, QRect(20, 10, 40, 20));
}

TEST(FrameOverlay, OverlayLargerThanTheFrameIsClipped) {
    // After a size change the old overlay may meet a smaller frame for a moment.
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    const OverlayPtr overlay = FrameOverlay::fromImage(image, image.size());
    VideoFrame small(64, 32);
    small.fill(16, 128, 128);
    // A 160×96 overlay on a 64×32 frame: the blend must stop at the frame's edge, and the last
    // pixel (63, 31) still gets white 235.
    overlay->blendInto(small);
    EXPECT_EQ(lumaAt(small, 63, 31), 235);
}

TEST(AlphaBlendFilter, WithoutPatchesTheCameraFrameGoesOnUncopied) {
    const auto camera = noiseFrame(kWidth, kHeight);
    AlphaBlendFilter blend;
    // Pointer equality: the very same frame object goes out, not a copy.
    EXPECT_EQ(blendThrough(blend, camera), camera);  // no overlay yet
    blend.setOverlay(FrameOverlay::fromImage(canvas([](QPainter&) {}), QSize(kWidth, kHeight)));
    EXPECT_EQ(blendThrough(blend, camera), camera);  // fully transparent board
    blend.setOverlay(FrameOverlay::fromImage(canvas([](QPainter& p) { p.fillRect(0, 0, 4, 4, Qt::red); }),
                                             QSize(kWidth, kHeight)));
    // A real patch at mix 0 would change nothing, so the camera frame again goes on as it is.
    blend.setMix(0.0);
    EXPECT_EQ(blendThrough(blend, camera), camera);
}
