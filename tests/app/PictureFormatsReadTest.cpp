// Every kind of picture file reads into an image that draws as the file looks:
// scaled smoothly, as the boards, editors and the library draw pictures, its
// centre keeps its colour and its transparent edge stays transparent.
#include "app/ImageDecoding.h"
#include "app/ImagePixelLimit.h"
#include "app/ImageStore.h"
#include "app/OrientedImage.h"

#include "support/DamagedPictures.h"
#include "support/PictureFormats.h"

#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

struct Reader {
    const char* name;
    std::function<QImage(const QString& path, const QString& documents)> read;
};

const Reader kReaders[] = {
    {"the image store (boards, editors)",
     [](const QString& path, const QString& documents) {
         QFile::remove(QDir(documents).filePath("BrandingImage"));
         if (!QFile::copy(path, QDir(documents).filePath("BrandingImage"))) return QImage();
         return ImageStore(documents, {}).imageFromDocumentsDirectoryWithName("BrandingImage");
     }},
    {"a picture read with its orientation", [](const QString& path, const QString&) {
         return OrientedImage::fromFile(path).normalizedImage();
     }},
    {"a picture read at full size", [](const QString& path, const QString&) {
         QImageReader reader(path);
         return ImagePixelLimit::readFullSize(reader);
     }},
    {"a picture read scaled", [](const QString& path, const QString&) {
         QImageReader reader(path);
         return ImageDecoding::readScaled(reader, QSize(100, 100));
     }},
};

}  // namespace

TEST(PictureFormatsRead, EveryKindDrawsAsItLooksScaled) {
    QTemporaryDir dir;
    const QString documents = QDir(dir.path()).filePath("Documents");
    ASSERT_TRUE(QDir().mkpath(documents));
    const std::vector<PictureFormats::Picture> pictures = PictureFormats::writeAll(dir.path());
    ASSERT_FALSE(pictures.empty());
    for (const PictureFormats::Picture& p : pictures) {
        for (const Reader& r : kReaders) {
            SCOPED_TRACE(std::string(p.name) + ", " + r.name);
            const QImage read = r.read(p.path, documents);
            ASSERT_FALSE(read.isNull());
            // As the board's logo view and the editors' previews shrink a picture.
            const QImage drawn = read.scaled(50, 50, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            EXPECT_EQ(PictureFormats::wrongPixels(drawn, drawn.rect(), p.centre), 0)
                << "of the centre's pixels; its middle is " << drawn.pixelColor(25, 25).name().toStdString()
                << ", not " << p.centre.name().toStdString();
            EXPECT_EQ(drawn.pixelColor(1, 1).alpha(), p.transparentEdge ? 0 : 255) << "the edge";
        }
    }
}

// A file cut short reads as no picture by every reader, never as the part a
// decoder drew with the rest filled grey; a whole file of the same kind reads
// in full.
TEST(PictureFormatsRead, ADamagedFileIsNoPictureAWholeOneReadsInFull) {
    QTemporaryDir dir;
    const QString documents = QDir(dir.path()).filePath("Documents");
    ASSERT_TRUE(QDir().mkpath(documents));
    const QString path = QDir(dir.path()).filePath("picture");
    const auto readAll = [&](const DamagedPictures::File& f, const std::function<void(const Reader&, QImage)>& check) {
        QFile::remove(path);
        ASSERT_TRUE(ImageFixtures::write(path, f.bytes));
        for (const Reader& r : kReaders) {
            SCOPED_TRACE(std::string(f.name) + ", " + r.name);
            check(r, r.read(path, documents));
        }
    };
    for (const DamagedPictures::File& f : DamagedPictures::damaged())
        readAll(f, [](const Reader&, const QImage& read) { EXPECT_TRUE(read.isNull()) << read.width(); });
    for (const DamagedPictures::File& f : DamagedPictures::whole())
        readAll(f, [](const Reader& r, const QImage& read) {
            ASSERT_FALSE(read.isNull());
            if (std::string(r.name) != "a picture read scaled") {
                EXPECT_EQ(read.size(), QSize(64, 48));
            }
        });
}
