/*
 * Tests CropFilter in two ways. A table of cases checks the static cropArea rectangle directly.
 * Single frames are pushed through a live filter to check whole-frame pass-through, exact unscaled
 * copies and centre crops that fill a wider output. Every live test goes through cropThrough,
 * which attaches a RecordingTarget at index 0, pushes one frame, detaches the target and returns
 * the first frame recorded, or null if nothing arrived.
 */
#include "FrameTestSupport.h"
#include "platform/frames/CropFilter.h"

#include <QPainter>
#include <gtest/gtest.h>

using namespace frametest;

namespace {

// One table row: frame size, region as fractions of the frame, output size (empty when none is
// set), whether to centre-crop, and the pixel rectangle expected back.
struct AreaCase {
    const char* name;
    QSize frame;
    QRectF region;
    QSize output;
    bool centre;
    QRect expected;
};

// Makes gtest print a failing parameter as just its case name.
void PrintTo(const AreaCase& c, std::ostream* out) { *out << c.name; }

class CropAreas : public ::testing::TestWithParam<AreaCase> {};

// The target is removed again so the same filter can be run through once more within one test
// without feeding two recorders.
VideoFramePtr cropThrough(CropFilter& crop, const VideoFramePtr& frame) {
    auto recorder = std::make_shared<RecordingTarget>();
    crop.addTarget(recorder, 0);
    crop.newFrame(frame, 0);
    crop.removeTarget(recorder);
    const auto arrivals = recorder->arrivals();
    return arrivals.empty() ? nullptr : arrivals.front().frame;
}

}  // namespace

TEST_P(CropAreas, PixelAreaHasEvenEdgesInsideTheFrame) {
    const AreaCase& c = GetParam();
    EXPECT_EQ(CropFilter::cropArea(c.frame, c.region, c.output, c.centre), c.expected);
}

// Worked cases: VGA to 720p keeps 640 wide and 640·9/16 = 360 high, top (480−360)/2 = 60. A region
// of 0.9+0.5 is clamped to 90..100, giving 10. An empty region falls back to the whole frame. The
// right-half region is 960 wide, so 540 high, top 270.
INSTANTIATE_TEST_SUITE_P(
    Frames, CropAreas,
    ::testing::Values(
        AreaCase{"WholeFrame", {1920, 1080}, {0, 0, 1, 1}, {}, false, {0, 0, 1920, 1080}},
        AreaCase{"CentreQuarter", {1920, 1080}, {0.25, 0.25, 0.5, 0.5}, {}, false, {480, 270, 960, 540}},
        AreaCase{"OddEdgesRoundToEven", {100, 100}, {0.01, 0.03, 0.5, 0.5}, {}, false, {2, 4, 50, 50}},
        AreaCase{"RegionOutsideStaysInside", {100, 100}, {0.9, 0.9, 0.5, 0.5}, {}, false, {90, 90, 10, 10}},
        AreaCase{"EmptyRegionMeansWholeFrame", {100, 100}, {0.5, 0.5, 0, 0}, {}, false, {0, 0, 100, 100}},
        AreaCase{"FourThreeHdCameraTo16x9", {1440, 1080}, {0, 0, 1, 1}, {1920, 1080}, true, {0, 136, 1440, 810}},
        AreaCase{"VgaCameraTo720p", {640, 480}, {0, 0, 1, 1}, {1280, 720}, true, {0, 60, 640, 360}},
        AreaCase{"WideFrameToSquare", {1920, 1080}, {0, 0, 1, 1}, {1080, 1080}, true, {420, 0, 1080, 1080}},
        AreaCase{"CentreCropNeedsAnOutputSize", {640, 480}, {0, 0, 1, 1}, {}, true, {0, 0, 640, 480}},
        AreaCase{"CentreCropInsideARegion", {1920, 1080}, {0.5, 0, 0.5, 1}, {1920, 1080}, true, {960, 270, 960, 540}}),
    [](const auto& info) { return std::string(info.param.name); });

// EXPECT_EQ compares the shared pointers, so this holds only if the very same frame object comes
// back, with no output size and with one equal to the frame's.
TEST(CropFilter, WholeFrameAtItsOwnSizeGoesOnUncopied) {
    CropFilter crop;
    const auto frame = noiseFrame(64, 48);
    EXPECT_EQ(cropThrough(crop, frame), frame);
    crop.setOutputSize(QSize(64, 48));
    EXPECT_EQ(cropThrough(crop, frame), frame);
}

// Region (0.5, 0.25, 0.5, 0.5) of a 64×48 frame starts at (32, 12) and is 32×24. The loop checks
// luma and both chroma planes against those offsets, and the timestamp must be carried over.
TEST(CropFilter, CropWithoutScalingCopiesTheAreaExactly) {
    CropFilter crop(QRectF(0.5, 0.25, 0.5, 0.5));
    const auto frame = noiseFrame(64, 48);
    frame->setPtsUs(123);
    const VideoFramePtr out = cropThrough(crop, frame);
    ASSERT_TRUE(out);
    ASSERT_EQ(QSize(out->width(), out->height()), QSize(32, 24));
    EXPECT_EQ(out->ptsUs(), 123);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 32; ++x) {
            ASSERT_EQ(lumaAt(*out, x, y), lumaAt(*frame, 32 + x, 12 + y));
            ASSERT_EQ(chromaAt(*out, 1, x, y), chromaAt(*frame, 1, 32 + x, 12 + y));
            ASSERT_EQ(chromaAt(*out, 2, x, y), chromaAt(*frame, 2, 32 + x, 12 + y));
        }
}

// At 16:9 a 640-wide source keeps 360 rows, starting at (480−360)/2 = 60, exactly the green band.
// Corners and centre of the 1280×720 output must be green, so no red band survived the crop and
// scale.
TEST(CropFilter, FourThreeCameraFillsA16x9OutputWithItsCentre) {
    // Red bands above and below the part a 16:9 picture keeps, green between.
    QImage picture(640, 480, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QPainter(&picture).fillRect(0, 60, 640, 360, Qt::green);
    auto camera = std::make_shared<VideoFrame>(640, 480);
    camera->fromImage(picture);
    CropFilter crop;
    crop.setOutputSize(QSize(1280, 720));
    crop.setCentreCrop(true);
    const VideoFramePtr out = cropThrough(crop, camera);
    ASSERT_TRUE(out);
    ASSERT_EQ(QSize(out->width(), out->height()), QSize(1280, 720));
    const QImage image = out->toImage();
    for (QPoint p : {QPoint(0, 0), QPoint(1279, 0), QPoint(640, 360), QPoint(0, 719), QPoint(1279, 719)}) {
        const QColor c = image.pixelColor(p);
        EXPECT_LT(c.red(), 12) << p.x() << "," << p.y();
        EXPECT_GT(c.green(), 240) << p.x() << "," << p.y();
    }
}
