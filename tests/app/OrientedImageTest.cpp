/*
 * Tests OrientedImage, a bitmap paired with one of eight display orientations, by checking what
 * its normalising, resizing, cropping and sizing calls return against expectations worked out
 * independently here. The helpers in the anonymous namespace build small images, map each shown
 * pixel back to the bitmap pixel it should come from, and splice an orientation tag into a JPEG so
 * that file reading can be compared with QImageReader's own auto-transform. Results are usually
 * converted to a fixed format before pixels are compared, so the checks stay independent of the
 * format returned.
 */
#include "app/OrientedImage.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// 3 x 2 picture, every pixel a different opaque colour.
QImage tinyPicture() {
    // ARGB32 keeps the opaque colours exactly, so pixel() returns the same values that
    // showsUpright compares against.
    QImage image(3, 2, QImage::Format_ARGB32);
    const QRgb colors[6] = {qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(0, 0, 255),
                            qRgb(255, 255, 0), qRgb(0, 255, 255), qRgb(255, 0, 255)};
    // Row-major fill: pixel (x, y) gets colors[y * 3 + x], so (2, 1) is magenta.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) image.setPixel(x, y, colors[y * 3 + x]);
    return image;
}

// Where the pixel shown at (x, y) comes from in a w x h bitmap, from the EXIF
// definitions of the eight orientations.
QPoint sourceOf(ImageOrientation o, int x, int y, int w, int h) {
    // Coordinates are in the shown image, whose size is transposed for the quarter turns. Example
    // for Left with w = 3, h = 2: the shown picture is 2 x 3, and shown (1, 0) comes from bitmap
    // (2, 1).
    switch (o) {
    case ImageOrientation::Up: return {x, y};
    case ImageOrientation::Down: return {w - 1 - x, h - 1 - y};
    case ImageOrientation::Left: return {w - 1 - y, x};
    case ImageOrientation::Right: return {y, h - 1 - x};
    case ImageOrientation::UpMirrored: return {w - 1 - x, y};
    case ImageOrientation::DownMirrored: return {x, h - 1 - y};
    case ImageOrientation::LeftMirrored: return {y, x};
    case ImageOrientation::RightMirrored: return {w - 1 - y, h - 1 - x};
    }
    // Only reached for a value outside the eight enumerators, which maps to (0, 0).
    return {};
}

// Checks that `shown` is `source` seen in orientation o, each source pixel
// blown up to a factor x factor block.
::testing::AssertionResult showsUpright(const QImage& shown, const QImage& source, ImageOrientation o, int factor = 1) {
    // The four quarter-turn orientations swap width and height.
    const bool transposed = o == ImageOrientation::Left || o == ImageOrientation::Right ||
                            o == ImageOrientation::LeftMirrored || o == ImageOrientation::RightMirrored;
    // Example: a 3 x 2 source in Right with factor 2 must be shown as 4 x 6.
    const QSize want = (transposed ? source.size().transposed() : source.size()) * factor;
    if (shown.size() != want)
        return ::testing::AssertionFailure() << "size " << shown.width() << "x" << shown.height() << " want "
                                             << want.width() << "x" << want.height();
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            // Integer division sends every pixel of a factor x factor block to one shown-space
            // pixel, e.g. with factor 2, shown (3, 5) is checked against shown-space (1, 2).
            const QPoint s = sourceOf(o, x / factor, y / factor, source.width(), source.height());
            // Stops at the first mismatch. std::hex stays in effect for both printed values.
            if (shown.pixel(x, y) != source.pixel(s))
                return ::testing::AssertionFailure()
                       << "pixel " << x << "," << y << " is " << std::hex << shown.pixel(x, y) << " want "
                       << source.pixel(s);
        }
    }
    return ::testing::AssertionSuccess();
}

// Listed in enum order, not EXIF tag order, and used only to iterate over every orientation.
const ImageOrientation kAllOrientations[] = {
    ImageOrientation::Up,         ImageOrientation::Down,         ImageOrientation::Left,
    ImageOrientation::Right,      ImageOrientation::UpMirrored,   ImageOrientation::DownMirrored,
    ImageOrientation::LeftMirrored, ImageOrientation::RightMirrored,
};

// A JPEG whose EXIF block carries the given orientation tag (1 to 8).
QByteArray jpegWithExifOrientation(const QImage& image, quint16 exifOrientation) {
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(100);
    writer.write(image);
    // The tag value sits in the low byte of the big-endian SHORT, which holds any of 1 to 8.
    const char payload[] = {
        'E', 'x', 'i', 'f', 0, 0,                  // Exif header
        'M', 'M', 0, 42, 0, 0, 0, 8,               // big-endian TIFF, first IFD at 8
        0, 1,                                      // one entry
        0x01, 0x12, 0, 3, 0, 0, 0, 1,              // Orientation, SHORT, count 1
        0, static_cast<char>(exifOrientation), 0, 0,
        0, 0, 0, 0,                                // no next IFD
    };
    QByteArray app1("\xFF\xE1", 2);
    // A JPEG segment length counts its own two length bytes but not the marker: 32 payload bytes
    // give 34.
    const int length = static_cast<int>(sizeof payload) + 2;
    app1.append(static_cast<char>(length >> 8)).append(static_cast<char>(length & 0xFF));
    app1.append(payload, sizeof payload);
    // The first two bytes are the start-of-image marker, so the APP1 segment is spliced in
    // directly after it.
    return jpeg.left(2) + app1 + jpeg.mid(2);
}

// Defaults to RGB32 so that the image has no alpha channel unless a format is given.
QImage solid(int w, int h, QRgb color, QImage::Format format = QImage::Format_RGB32) {
    QImage image(w, h, format);
    image.fill(color);
    return image;
}

}  // namespace

TEST(OrientedImage, NormalizingAllEightOrientationsPixelByPixel) {
    const QImage source = tinyPicture();
    for (ImageOrientation o : kAllOrientations) {
        // Labels any failure with the orientation's integer value.
        SCOPED_TRACE(static_cast<int>(o));
        const OrientedImage picture(source, o);
        const QImage upright = picture.normalizedImage();
        EXPECT_TRUE(showsUpright(upright.convertToFormat(QImage::Format_ARGB32), source, o));
        // size() is the size as shown, so it must equal the normalised bitmap's pixel size here,
        // where the scale is 1.
        EXPECT_EQ(picture.size(), QSizeF(upright.size()));
        // The resize path turns the picture the same way, at the same size and
        // blown up to twice the size.
        EXPECT_TRUE(showsUpright(picture.resizedImage(picture.size(), InterpolationQuality::None)
                                     .convertToFormat(QImage::Format_ARGB32),
                                 source, o));
        // Doubling with no interpolation should copy each pixel into a 2 x 2 block, hence factor
        // 2.
        EXPECT_TRUE(showsUpright(picture.resizedImage(picture.size() * 2, InterpolationQuality::None)
                                     .convertToFormat(QImage::Format_ARGB32),
                                 source, o, 2));
        // Cropping works on the picture as shown.
        EXPECT_TRUE(showsUpright(picture.crop(QRectF(QPointF(0, 0), picture.size()), picture.size(),
                                              ImageContentMode::AspectFit)
                                     .valueOr(QImage())
                                     .convertToFormat(QImage::Format_ARGB32),
                                 source, o));
    }
}

// Qt's own EXIF handling as the second opinion: reading the tag instead of
// applying it and then normalising gives what Qt shows.
TEST(OrientedImage, FileOrientationMatchesQtsOwnReading) {
    // Four single-colour quadrants mean that any wrong turn or mirror moves a colour. Exact
    // equality with Qt can hold even though JPEG is lossy, because both sides decode the same
    // bytes.
    QImage source(32, 16, QImage::Format_RGB32);
    QPainter painter(&source);
    painter.fillRect(0, 0, 16, 8, Qt::red);
    painter.fillRect(16, 0, 16, 8, Qt::green);
    painter.fillRect(0, 8, 16, 8, Qt::blue);
    painter.fillRect(16, 8, 16, 8, Qt::white);
    painter.end();
    // Indexed by tag minus one: the orientation OrientedImage is expected to report for each EXIF
    // tag from 1 to 8.
    const ImageOrientation byExif[] = {ImageOrientation::Up,           ImageOrientation::UpMirrored,
                                       ImageOrientation::Down,         ImageOrientation::DownMirrored,
                                       ImageOrientation::LeftMirrored, ImageOrientation::Right,
                                       ImageOrientation::RightMirrored, ImageOrientation::Left};
    for (quint16 exif = 1; exif <= 8; ++exif) {
        SCOPED_TRACE(exif);
        const QByteArray jpeg = jpegWithExifOrientation(source, exif);
        const OrientedImage picture = OrientedImage::fromData(jpeg);
        // An ASSERT inside the loop ends the whole test, so the remaining tags are not tried.
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.orientation(), byExif[exif - 1]);

        QBuffer buffer;
        buffer.setData(jpeg);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        // Makes Qt apply the tag itself, giving the independent upright result.
        reader.setAutoTransform(true);
        const QImage qtShows = reader.read().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(picture.normalizedImage().convertToFormat(QImage::Format_RGB32), qtShows);
    }
}

TEST(OrientedImage, OrientationNumbersAreRangeChecked) {
    // Accepted numbers end at 7, unlike the EXIF tags 1 to 8; 8 and negative numbers give nullopt.
    EXPECT_EQ(OrientedImage::orientationFromNumber(7), ImageOrientation::RightMirrored);
    EXPECT_EQ(OrientedImage::orientationFromNumber(8), std::nullopt);
    EXPECT_EQ(OrientedImage::orientationFromNumber(-1), std::nullopt);
}

TEST(OrientedImage, FitAndFillSizes) {
    struct Row {
        QSize bitmap;
        ImageOrientation orientation;
        ImageContentMode mode;
        QSizeF bounds;
        QSize result;
    };
    // Worked rows: 400 x 200 fitted into 100 x 100 scales by 0.25 to 100 x 50, while fill scales
    // by 0.5 to 200 x 100 and is not trimmed to the bounds. Right shows the bitmap as 200 x 400,
    // so fit gives 50 x 100. 1080 * 700 / 1920 = 393.75 becomes 394, and 3 * 1000 / 7 = 428.6
    // becomes 429.
    const Row rows[] = {
        {{400, 200}, ImageOrientation::Up, ImageContentMode::AspectFit, {100, 100}, {100, 50}},
        {{400, 200}, ImageOrientation::Up, ImageContentMode::AspectFill, {100, 100}, {200, 100}},  // not cut
        {{400, 200}, ImageOrientation::Right, ImageContentMode::AspectFit, {100, 100}, {50, 100}},
        {{400, 200}, ImageOrientation::LeftMirrored, ImageContentMode::AspectFill, {100, 100}, {100, 200}},
        // 100/300 in single precision times 300 is 100.000003: no extra column.
        {{300, 150}, ImageOrientation::Up, ImageContentMode::AspectFit, {100, 100}, {100, 50}},
        {{1920, 1080}, ImageOrientation::Up, ImageContentMode::AspectFit, {700, 700}, {700, 394}},
        {{3, 7}, ImageOrientation::Up, ImageContentMode::AspectFit, {1000, 1000}, {429, 1000}},
    };
    for (const Row& row : rows) {
        const OrientedImage picture(solid(row.bitmap.width(), row.bitmap.height(), qRgb(10, 20, 30)), row.orientation);
        const Result<QImage> resized = picture.resizedImageWithContentMode(row.mode, row.bounds, InterpolationQuality::Low);
        ASSERT_TRUE(resized) << row.bitmap.width() << "x" << row.bitmap.height();
        const QImage& out = resized.value();
        EXPECT_EQ(out.size(), row.result) << row.bitmap.width() << "x" << row.bitmap.height();
        // Resized results carry a device pixel ratio of 1.
        EXPECT_EQ(out.devicePixelRatio(), 1.0);
    }
}

TEST(OrientedImage, UnsupportedContentModeIsAnError) {
    const OrientedImage picture(solid(400, 200, qRgb(1, 2, 3)));
    const Result<QImage> resized =
        picture.resizedImageWithContentMode(ImageContentMode::ScaleToFill, {100, 100}, InterpolationQuality::Default);
    ASSERT_FALSE(resized);
    // The error text carries the mode's integer value, which is 0 for ScaleToFill.
    EXPECT_EQ(resized.errorText(), "Unsupported content mode: 0");
    // An out-of-range mode value is rejected by crop as well.
    const Result<QImage> cropped = picture.crop({0, 0, 10, 10}, {5, 5}, static_cast<ImageContentMode>(7));
    ASSERT_FALSE(cropped);
    EXPECT_EQ(cropped.errorText(), "Unsupported content mode: 7");
}

TEST(OrientedImage, CropTakesThePartThenFills) {
    // Left half red, right half blue.
    QImage source = solid(400, 200, qRgb(255, 0, 0));
    QPainter(&source).fillRect(200, 0, 200, 200, Qt::blue);
    const OrientedImage picture(source);

    // Without a mode, cropImage fills: the 300 x 200 part scaled by max(150/300, 150/200) = 0.75
    // gives 225 x 150. Shown x = 10 comes from bitmap x of about 63 (red), and x = 215 from about
    // 337 (blue).
    const QImage logo = picture.cropImage({50, 0, 300, 200}, {150, 150});
    EXPECT_EQ(logo.size(), QSize(225, 150));  // aspect fill, not cut
    EXPECT_EQ(logo.pixel(10, 75), qRgb(255, 0, 0));
    EXPECT_EQ(logo.pixel(215, 75), qRgb(0, 0, 255));

    // A rectangle reaching past the picture leaves the outside transparent.
    const Result<QImage> cropped = picture.crop({300, 100, 200, 200}, {200, 200}, ImageContentMode::AspectFit);
    ASSERT_TRUE(cropped) << cropped.errorText().toStdString();
    const QImage& past = cropped.value();
    ASSERT_EQ(past.size(), QSize(200, 200));
    EXPECT_EQ(past.pixel(50, 50), qRgb(0, 0, 255));
    EXPECT_EQ(qAlpha(past.pixel(150, 150)), 0);
}

TEST(OrientedImage, NormalizedKeepsSizeAsShownAndScale) {
    // A portrait photo stored landscape, shown turned a quarter clockwise.
    const OrientedImage portrait(solid(400, 300, qRgb(9, 9, 9)), ImageOrientation::Right);
    EXPECT_EQ(portrait.size(), QSizeF(300, 400));
    EXPECT_EQ(portrait.normalizedImage().size(), QSize(300, 400));

    QImage retina = solid(200, 100, qRgb(9, 9, 9));
    // At ratio 2, 200 x 100 pixels are 100 x 50 units; Left shows 50 x 100 units, so the upright
    // bitmap is 100 x 200 pixels at the same ratio.
    retina.setDevicePixelRatio(2);
    const OrientedImage turned(retina, ImageOrientation::Left);
    EXPECT_EQ(turned.size(), QSizeF(50, 100));
    const QImage upright = turned.normalizedImage();
    EXPECT_EQ(upright.size(), QSize(100, 200));
    EXPECT_EQ(upright.devicePixelRatio(), 2.0);
    EXPECT_EQ(upright.pixel(99, 199), qRgb(9, 9, 9));

    const QImage up = solid(4, 4, qRgb(1, 1, 1));
    // An equal cacheKey shows that Up returns the stored bitmap itself rather than a redrawn copy.
    EXPECT_EQ(OrientedImage(up).normalizedImage().cacheKey(), up.cacheKey());  // the receiver itself
}

TEST(OrientedImage, FittingRectangle) {
    const OrientedImage wide(solid(400, 200, 0));
    // The frame starts at (0, 0), not at the rectangle's origin. 400 x 200 fits 100 x 100 as 100 x
    // 50, and fits 100 x 20 as 40 x 20, limited by height.
    EXPECT_EQ(wide.frameThatImageFitsInsideRect({10, 10, 100, 100}), QRectF(0, 0, 100, 50));
    EXPECT_EQ(wide.frameThatImageFitsInsideRect({0, 0, 100, 20}), QRectF(0, 0, 40, 20));
    EXPECT_EQ(OrientedImage(solid(400, 200, 0), ImageOrientation::Right).frameThatImageFitsInsideRect({0, 0, 100, 100}),
              QRectF(0, 0, 50, 100));
    // A null picture gives an empty rectangle.
    EXPECT_EQ(OrientedImage().frameThatImageFitsInsideRect({0, 0, 100, 100}), QRectF());
}

TEST(OrientedImage, OtherSizes) {
    const OrientedImage picture(solid(400, 200, qRgb(5, 6, 7)));
    EXPECT_EQ(picture.resizedImageWithScaleFactor(0.5).size(), QSize(200, 100));
    EXPECT_EQ(picture.resizedImageWithSize({30, 70}).size(), QSize(30, 70));  // stretched
    // The requested size is in device-independent units.
    const QImage scaled = OrientedImage::imageWithImage(picture, {40, 20});
    EXPECT_EQ(scaled.deviceIndependentSize(), QSizeF(40, 20));

    // Centred squares of the bitmap.
    QImage wide = solid(5, 3, qRgb(0, 0, 0));
    wide.setPixel(1, 0, qRgb(255, 255, 255));
    const OrientedImage wideSquare = OrientedImage(wide, ImageOrientation::Down).cropToSquare();
    EXPECT_EQ(wideSquare.bitmap().size(), QSize(3, 3));
    EXPECT_EQ(wideSquare.bitmap().pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(wideSquare.orientation(), ImageOrientation::Down);
    // The 3 x 6 bitmap keeps rows 1 to 3, which are (6 - 3) / 2 = 1 rows down, so (0, 1) moves to
    // (0, 0).
    QImage tall = solid(3, 6, qRgb(0, 0, 0));
    tall.setPixel(0, 1, qRgb(255, 255, 255));
    EXPECT_EQ(OrientedImage(tall).cropToSquare().bitmap().pixel(0, 0), qRgb(255, 255, 255));

    // 350..450 x 150..250 is clipped to the 400 x 200 bitmap, leaving 50 x 50.
    EXPECT_EQ(picture.cropImageToRect({350, 150, 100, 100}).bitmap().size(), QSize(50, 50));  // cut at the edge
    // A rectangle wholly outside the bitmap gives a null picture.
    EXPECT_TRUE(picture.cropImageToRect({500, 0, 10, 10}).isNull());
}

TEST(OrientedImage, AlphaSurvivesResizingOpaqueStaysOpaque) {
    QImage clear(4, 4, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    clear.setPixel(0, 0, qRgba(255, 0, 0, 255));
    // Each source pixel becomes a 2 x 2 block: (1, 1) copies the red source (0, 0), and (7, 7)
    // copies the transparent (3, 3).
    const QImage resized = OrientedImage(clear).resizedImage({8, 8}, InterpolationQuality::None);
    EXPECT_TRUE(resized.hasAlphaChannel());
    EXPECT_EQ(qAlpha(resized.pixel(7, 7)), 0);
    EXPECT_EQ(resized.pixel(1, 1), qRgba(255, 0, 0, 255));
    // An RGB32 source stays without alpha even with High interpolation.
    EXPECT_FALSE(OrientedImage(solid(4, 4, 0)).resizedImage({8, 8}, InterpolationQuality::High).hasAlphaChannel());
    EXPECT_TRUE(OrientedImage().resizedImage({8, 8}, InterpolationQuality::High).isNull());
}

TEST(OrientedImage, OneColourImages) {
    // Components run from 0 to 1, so 0.4 becomes 102. qRgb's full alpha shows that the omitted
    // alpha is opaque.
    const QImage dot = OrientedImage::imageWithColor(SBRgba(1, 0.4, 0));
    ASSERT_EQ(dot.size(), QSize(1, 1));
    EXPECT_EQ(dot.pixel(0, 0), qRgb(255, 102, 0));
    EXPECT_EQ(dot.devicePixelRatio(), 1.0);
    // 0.5 * 255 = 127.5 may round either way, hence the tolerance of 1.
    EXPECT_NEAR(qAlpha(OrientedImage::imageWithColor(SBRgba(0, 0, 1, 0.5)).pixel(0, 0)), 128, 1);

    // The frame is filled at its own origin inside an image of its size.
    const QImage framed = OrientedImage::imageWithColor(SBRgba(0, 1, 0), {1, 1, 3, 2});
    // The frame (1, 1, 3, 2) gives a 3 x 2 image filled from (1, 1), leaving row 0 and column 0
    // transparent.
    ASSERT_EQ(framed.size(), QSize(3, 2));
    EXPECT_EQ(qAlpha(framed.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(framed.pixel(2, 0)), 0);
    EXPECT_EQ(framed.pixel(1, 1), qRgb(0, 255, 0));
    EXPECT_EQ(framed.pixel(2, 1), qRgb(0, 255, 0));
}
