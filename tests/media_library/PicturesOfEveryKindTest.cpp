// A picture of any kind in the library (PNGs of every bit depth and colour
// type, a CMYK JPEG) shows as it looks: in the viewer, fitted into a small or a
// large screen, as its thumbnail, and through the Sepia and Chrome looks.
#include "LibraryTestSupport.h"
#include "media_library/PhotoFilters.h"
#include "media_library/PhotoViewerController.h"
#include "media_library/PhotoViewerWidget.h"
#include "media_library/ThumbnailCache.h"
#include "support/EventLoopWait.h"
#include "support/PictureFormats.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using PictureFormats::Picture;
using PictureFormats::wrongPixels;

// The look's colour of a plain picture of `colour`.
QColor withLook(const QString& look, const QColor& colour) {
    // A 1×1 image filled with the colour gives the look's output for that colour, which serves as
    // the expected centre colour after the look is applied.
    QImage plain(1, 1, QImage::Format_RGB32);
    plain.fill(colour);
    return PhotoFilters::apply(look, plain).pixelColor(0, 0);
}

// Members initialise in declaration order: dir first, then the library inside it, then the viewer
// that uses that library; the test pictures are written into the same directory while the fixture
// is built.
struct EveryKindInTheLibrary : ::testing::Test {
    QTemporaryDir dir;
    MediaStore library{QDir(dir.path()).filePath("Library")};
    PhotoViewerController viewer{PhotoViewerController::Services{&library}};
    QString albumId;
    std::vector<Picture> pictures = PictureFormats::writeAll(dir.path());

    void SetUp() override {
        // An empty list would let every loop below pass without checking anything.
        ASSERT_FALSE(pictures.empty());
        ASSERT_TRUE(library.createAlbum("Team", &albumId).success);
    }
    QString add(const Picture& p) {
        QString id;
        EXPECT_TRUE(library.createAsset(p.path, MediaType::Image, MediaTransferMode::Copy, albumId, &id).success);
        return id;
    }
};

}  // namespace

TEST_F(EveryKindInTheLibrary, TheViewerAndTheThumbnailsShowEachKindInItsColours) {
    // Thumbnails are made 50 pixels square, as the size check below expects.
    ThumbnailCache thumbnails(50);
    QSignalSpy ready(&thumbnails, &ThumbnailCache::ready);
    for (const Picture& p : pictures) {
        SCOPED_TRACE(p.name);
        const QString id = add(p);
        ASSERT_FALSE(id.isEmpty());
        viewer.setAsset(*library.fetchAsset(id), albumId);
        const struct Screen {
            const char* name;
            QSize size;
        } screens[] = {{"a small screen", {64, 64}}, {"a large screen", {1920, 1080}}};
        for (const Screen& s : screens) {
            SCOPED_TRACE(s.name);
            // The still picture is rendered for each screen size, and wrongPixels must find no
            // pixel off from the picture's centre colour across the whole result.
            const Result<QImage> shown = viewer.staticImage(s.size);
            ASSERT_TRUE(shown) << shown.errorText().toStdString();
            EXPECT_EQ(wrongPixels(shown.value(), shown.value().rect(), p.centre), 0);
        }
        {
            // A real widget is drawn via grab() and sampled at its middle, so the painted path is
            // checked separately from staticImage.
            PhotoViewerWidget screen(viewer);
            screen.resize(320, 320);
            const QImage drawn = screen.grab().toImage();
            const QColor centre = drawn.pixelColor(drawn.width() / 2, drawn.height() / 2);
            EXPECT_TRUE(PictureFormats::near(centre, p.centre)) << "the viewer screen: " << centre.name().toStdString();
        }

        const QString path = viewer.filePath();
        const ThumbnailCache::Source source{path, path, MediaType::Image, {}};
        const int before = int(ready.count());
        // The first request starts generation and returns a null image; the test waits until ready
        // has fired again with nothing pending, then asks a second time.
        EXPECT_TRUE(thumbnails.thumbnail(source).isNull());
        ASSERT_TRUE(event_loop::runUntil([&] { return ready.count() > before && thumbnails.pending() == 0; }));
        const QImage thumbnail = thumbnails.thumbnail(source);
        ASSERT_EQ(thumbnail.size(), QSize(50, 50));
        EXPECT_EQ(wrongPixels(thumbnail, thumbnail.rect(), p.centre), 0) << "the thumbnail";
    }
}

TEST_F(EveryKindInTheLibrary, SepiaAndChromeKeepEachKindsColours) {
    for (const Picture& p : pictures) {
        const QString id = add(p);
        ASSERT_FALSE(id.isEmpty());
        for (const QString& look : {QString(PhotoFilters::kSepia), QString(PhotoFilters::kChrome)}) {
            SCOPED_TRACE(std::string(p.name) + ", " + look.toStdString());
            viewer.setAsset(*library.fetchAsset(id), albumId);
            QSignalSpy failed(&viewer, &PhotoViewerController::failed);
            // Applying a look is asynchronous: the viewer reports editing until it is done, and
            // the edited copy becomes a new asset, hence the different identifier checked below.
            ASSERT_TRUE(viewer.applyFilterWithName(look));
            ASSERT_TRUE(event_loop::runUntil([&] { return !viewer.isEditing(); }));
            ASSERT_EQ(failed.count(), 0) << failed.first().at(1).toString().toStdString();
            ASSERT_NE(viewer.asset().identifier, id);
            const QImage edited(viewer.filePath());
            ASSERT_FALSE(edited.isNull());
            // The saved file is read back from disk and compared, with a tolerance of 20, against
            // the look applied to a plain pixel of the centre colour.
            EXPECT_EQ(wrongPixels(edited, edited.rect(), withLook(look, p.centre), 20), 0) << "the saved look";
        }
    }
}
