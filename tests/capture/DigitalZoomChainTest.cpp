// The digital zoom as the capture's camera stage applies it: crop, then the
// board's blend. Frames go through a lossless H.264 file and are decoded
// back, and compared with the ffmpeg tool's own crop and scale of the picture.
#include "capture/DigitalZoom.h"
#include "platform/CameraTestSupport.h"
#include "platform/camera/TestPattern.h"
#include "platform/frames/AlphaBlendFilter.h"
#include "platform/frames/CropFilter.h"
#include "platform/frames/FrameOverlay.h"

#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

// kBoard is the only area the overlay covers; QRect's right() and bottom() are inclusive, so it
// spans x 20..139 and y 20..79.
constexpr int kWidth = 640;
constexpr int kHeight = 360;
const QRect kBoard(20, 20, 120, 60);

// Keeps frames in arrival order without locking; the test counts them straight after the two
// newFrame calls, with no wait in between.
class Collect : public FrameTarget {
public:
    void newFrame(const VideoFramePtr& frame, int) override { frames.push_back(frame); }
    std::vector<VideoFramePtr> frames;
};

// A full-frame overlay that is transparent except for kBoard, so only that rectangle covers the
// camera picture; a transparent fill in premultiplied ARGB leaves alpha 0 everywhere else.
OverlayPtr board() {
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.fillRect(kBoard, QColor(200, 30, 40));
    painter.end();
    return FrameOverlay::fromImage(image, QSize(kWidth, kHeight));
}

// Steps rows by the Y plane's stride rather than by kWidth.
int luma(const VideoFrame& frame, int x, int y) { return frame.data(0)[y * frame.stride(0) + x]; }

// Mean absolute luma difference outside the board.
double differenceOffBoard(const VideoFrame& a, const VideoFrame& b) {
    // The board is skipped because it is drawn after the zoom and is absent from the source and
    // the ffmpeg reference; 640×360 minus the 120×60 board leaves 223200 pixels, so count is never
    // zero.
    double sum = 0;
    int count = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            if (kBoard.contains(x, y)) continue;
            sum += std::abs(luma(a, x, y) - luma(b, x, y));
            ++count;
        }
    return sum / count;
}

TEST(DigitalZoomChain, PictureIsMagnifiedAboutItsCentreAndTheBoardIsNot) {
    QTemporaryDir dir;
    auto source = std::make_shared<VideoFrame>(kWidth, kHeight);
    TestPattern(30).render(5, *source);  // not a flash frame

    // An output size equal to the input scales the cropped region back up to the full 640x360,
    // which is what makes the crop a magnification.
    auto crop = std::make_shared<CropFilter>();
    crop->setOutputSize(QSize(kWidth, kHeight));
    auto blend = std::make_shared<AlphaBlendFilter>();
    blend->setOverlay(board());
    auto collect = std::make_shared<Collect>();
    // The crop feeds the blend's camera input, so the board is drawn over the already cropped
    // picture and keeps its size.
    crop->addTarget(blend, AlphaBlendFilter::kCameraInput);
    blend->addTarget(collect);

    // The first frame, pushed before setFactor, is the unzoomed picture below; the second, pushed
    // after setFactor(2.0), is the zoomed one.
    DigitalZoom zoom;
    zoom.attach(crop);
    crop->newFrame(source, 0);
    zoom.setFactor(2.0);
    crop->newFrame(source, 0);
    ASSERT_EQ(collect->frames.size(), 2u);

    // Through a movie file and back.
    std::vector<VideoFrame> composed{*collect->frames[0], *collect->frames[1]};
    const QString raw = dir.filePath("composed.yuv"), movie = dir.filePath("composed.mp4");
    const QString decodedRaw = dir.filePath("decoded.yuv");
    const QString size = QStringLiteral("%1x%2").arg(kWidth).arg(kHeight);
    ASSERT_TRUE(camera_test::writeRaw(raw, composed));
    // qp 0 makes libx264 lossless, so the limits below measure the zoom and not coding loss; an
    // empty string from runFfmpeg is what the test takes as success.
    ASSERT_EQ(camera_test::runFfmpeg({"-f", "rawvideo", "-pix_fmt", "yuv420p", "-s", size, "-r", "30", "-i", raw,
                                      "-c:v", "libx264", "-qp", "0", "-pix_fmt", "yuv420p", movie}),
              QString());
    ASSERT_EQ(camera_test::runFfmpeg({"-i", movie, "-f", "rawvideo", "-pix_fmt", "yuv420p", decodedRaw}), QString());
    const auto decoded = camera_test::readRaw(decodedRaw, kWidth, kHeight);
    ASSERT_EQ(decoded.size(), 2u);
    const VideoFrame& plain = decoded[0];
    const VideoFrame& zoomed = decoded[1];

    // The ffmpeg tool's magnification of the picture's middle half.
    const QString sourceRaw = dir.filePath("source.yuv"), referenceRaw = dir.filePath("reference.yuv");
    ASSERT_TRUE(camera_test::writeRaw(sourceRaw, {*source}));
    // ffmpeg centres a crop whose position is not given, so crop=320:180 takes x 160..479 and y
    // 90..269, the same centred half regionForFactor(2.0) selects, then scales it back to full
    // size bilinearly.
    ASSERT_EQ(camera_test::runFfmpeg({"-f", "rawvideo", "-pix_fmt", "yuv420p", "-s", size, "-i", sourceRaw, "-vf",
                                      QStringLiteral("crop=%1:%2,scale=%3:%4:flags=bilinear+accurate_rnd")
                                          .arg(kWidth / 2)
                                          .arg(kHeight / 2)
                                          .arg(kWidth)
                                          .arg(kHeight),
                                      "-f", "rawvideo", "-pix_fmt", "yuv420p", referenceRaw}),
              QString());
    const auto reference = camera_test::readRaw(referenceRaw, kWidth, kHeight);
    ASSERT_EQ(reference.size(), 1u);

    // Mean luma differences on the 0..255 scale; the last check, over 10 between zoomed and plain,
    // keeps a zoom that did nothing from passing.
    EXPECT_LT(differenceOffBoard(zoomed, reference[0]), 1.0) << "the middle half, magnified";
    EXPECT_LT(differenceOffBoard(plain, *source), 0.5) << "unzoomed, the picture as it was";
    EXPECT_GT(differenceOffBoard(zoomed, plain), 10.0) << "the zoom changed the picture";

    // The board's pixels are the same with and without the zoom, and the board's.
    int differing = 0;
    // The loops run to bottom() and right() inclusive, covering all 7200 board pixels.
    for (int y = kBoard.top(); y <= kBoard.bottom(); ++y)
        for (int x = kBoard.left(); x <= kBoard.right(); ++x)
            if (luma(zoomed, x, y) != luma(plain, x, y)) ++differing;
    EXPECT_EQ(differing, 0);
    // The test expects BT.709 weights in limited range: 0.2126·200 + 0.7152·30 + 0.0722·40 =
    // 66.864, then 66.864/255·219 + 16 ≈ 73.4, checked at the board's centre (79, 49) within 2.
    const double boardLuma = 16.0 + 219.0 * (0.2126 * 200 + 0.7152 * 30 + 0.0722 * 40) / 255.0;
    EXPECT_NEAR(luma(zoomed, kBoard.center().x(), kBoard.center().y()), boardLuma, 2.0);
}

TEST(DigitalZoomRegion, CentredFractionOfTheFrame) {
    // Factors of 1 or less and NaN give the whole frame; a factor f gives a square of side 1/f
    // offset by (1 − 1/f)/2, so 16 gives side 1/16 and offset 15/32.
    EXPECT_EQ(DigitalZoom::regionForFactor(1.0), QRectF(0, 0, 1, 1));
    EXPECT_EQ(DigitalZoom::regionForFactor(0.5), QRectF(0, 0, 1, 1));
    EXPECT_EQ(DigitalZoom::regionForFactor(std::nan("")), QRectF(0, 0, 1, 1));
    EXPECT_EQ(DigitalZoom::regionForFactor(2.0), QRectF(0.25, 0.25, 0.5, 0.5));
    EXPECT_EQ(DigitalZoom::regionForFactor(16.0), QRectF(15.0 / 32, 15.0 / 32, 1.0 / 16, 1.0 / 16));
    // In pixels: even edges, centred.
    EXPECT_EQ(CropFilter::cropArea(QSize(1920, 1080), DigitalZoom::regionForFactor(2.0)), QRect(480, 270, 960, 540));
    // For factor 3 the side is a third: 1920/3 = 640 and 1080/3 = 360, offset by (1920 − 640)/2 =
    // 640 and (1080 − 360)/2 = 360.
    EXPECT_EQ(CropFilter::cropArea(QSize(1920, 1080), DigitalZoom::regionForFactor(3.0)), QRect(640, 360, 640, 360));
}

}  // namespace
