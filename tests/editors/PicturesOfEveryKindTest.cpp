// A picture file of any kind (PNGs of every bit depth and colour type, a CMYK
// JPEG) chosen through the Document Browser draws as it looks everywhere it is
// drawn: a team logo in the board editor's preview and on the board over the
// camera picture, a branding image in the branding editor and on the board.
#include "EditScoreboardTestSupport.h"
#include "editors/BrandingWidget.h"
#include "editors/CanvasPreview.h"
#include "editors/EditScoreboardWidget.h"
#include "scoreboard/ImageView.h"
#include "scoreboard/ScoreboardFactory.h"

#include "support/PictureFormats.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QLabel>

namespace {

using PictureFormats::Picture;
using PictureFormats::wrongPixels;

const QSize kFrameSize(1080, 1920);

// Kept for a look at what the test saw.
void keep(const QImage& image, const QString& name) {
    const QDir dir(QDir::current().filePath(QStringLiteral("editors_pictures")));
    QDir().mkpath(dir.path());
    image.save(dir.filePath(name + QStringLiteral(".png")));
}

struct EveryKindOfPicture : ::testing::Test, EditScoreboardWorld {
    QTemporaryDir files;
    std::vector<Picture> pictures = PictureFormats::writeAll(files.path());

    void SetUp() override { ASSERT_FALSE(pictures.empty()); }

    // The board the camera screen builds for the store, drawn over a grey camera picture.
    struct Composite {
        std::unique_ptr<ScoreboardBase> board;
        QImage frame;
        // Where a view of the board lands in the frame.
        QRect pixels(const View& view) const {
            const double scale = double(kFrameSize.width()) / board->scoreboardCanvasSize().width();
            return QRectF(view.frame().topLeft() * scale, view.frame().size() * scale).toAlignedRect();
        }
    };
    Composite composite() {
        CaptureChain chain;
        Composite out{ScoreboardFactory::createBoard(storage.style(), chain.passThrough, services()), {}};
        settle(*out.board);
        chain.passThrough->newFrame(greyFrame(kFrameSize), 0);
        const auto frames = chain.cropOutput->frames();
        if (!frames.empty()) out.frame = frames.back()->toImage().convertToFormat(QImage::Format_ARGB32);
        return out;
    }
    static QString keptName(const Picture& p, const char* place) {
        return QStringLiteral("%1 %2").arg(QLatin1String(p.name), QLatin1String(place)).replace(' ', '_');
    }
};

}  // namespace

// The away logo through the Document Browser (at its own size), the home logo
// as a photo cut to the logo's shape (the crop as it opens).
TEST_F(EveryKindOfPicture, ATeamLogoDrawsAsItLooksInTheEditorAndOnTheBoard) {
    for (const Picture& p : pictures) {
        SCOPED_TRACE(p.name);
        storage.setStyle(SBStyle::Logoboard);
        storage.setUseAwayLogo(false);
        storage.setUseHomeLogo(false);
        EditScoreboardWidget editor(
            std::make_unique<EditScoreboardController>(storage, settings, center, images, delegate));
        editor.setImageFileChooser([&](QWidget*, const QString&) { return p.path; });
        editor.show();
        editor.findChild<QAction*>("awayLogoDocuments")->trigger();
        ASSERT_TRUE(editor.controller().chooseTeamLogoFile(true, p.path, true));
        editor.refresh();

        for (const char* side : {"awayLogo", "homeLogo"}) {
            SCOPED_TRACE(side);
            const QLabel* preview = editor.findChild<QLabel*>(side);
            ASSERT_NE(preview, nullptr);
            const QImage shown = preview->pixmap().toImage();
            EXPECT_EQ(wrongPixels(shown, shown.rect(), p.centre), 0) << "the editor's logo preview";
            keep(shown, keptName(p, side));
        }

        editor.controller().done();
        ASSERT_TRUE(storage.useAwayLogo());
        ASSERT_TRUE(storage.useHomeLogo());
        const Composite drawn = composite();
        ASSERT_FALSE(drawn.frame.isNull());
        for (const bool home : {false, true}) {
            SCOPED_TRACE(home ? "home" : "away");
            const QRect logo = drawn.pixels(home ? drawn.board->homeTeamLogoImageView()
                                                 : drawn.board->awayTeamLogoImageView());
            EXPECT_EQ(wrongPixels(drawn.frame, logo, p.centre), 0) << "the logo on the board over the camera picture";
            keep(drawn.frame.copy(logo), keptName(p, home ? "board home logo" : "board away logo"));
        }
    }
}

TEST_F(EveryKindOfPicture, ABrandingImageDrawsAsItLooksInItsEditorAndOverTheCameraPicture) {
    for (const Picture& p : pictures) {
        SCOPED_TRACE(p.name);
        storage.setStyle(SBStyle::Logoboard);
        EditScoreboardController& board = open();
        auto complete = [&](bool, const BrandSettings& record, const QImage& image, bool changed) {
            board.brandingComplete(1, record, image, changed);
        };
        BrandingWidget branding(std::make_unique<BrandingController>(board.brandingForEditor(1),
                                                                     board.brandingImage(1), kFrameSize, complete),
                                [&](QWidget*, const QString&) { return p.path; });
        branding.show();
        branding.controller().setShown(true);
        branding.controller().setOpacityPercent(100);
        branding.chooseImage(false);  // the Document Browser: the picture keeps its size

        const QLabel* selected = branding.findChild<QLabel*>("selectedImage");
        ASSERT_NE(selected, nullptr);
        const QImage chosen = selected->pixmap().toImage();
        EXPECT_EQ(wrongPixels(chosen, chosen.rect(), p.centre), 0) << "the chosen picture";
        const QImage canvas = branding.preview()->grab().toImage();
        EXPECT_EQ(wrongPixels(canvas, branding.preview()->pictureRectInWidget().toAlignedRect(), p.centre), 0)
            << "the picture on the editor's canvas";
        keep(canvas, keptName(p, "branding editor"));

        branding.controller().done();
        board.done();
        ASSERT_TRUE(storage.brandingOne().isShown());
        const Composite drawn = composite();
        ASSERT_FALSE(drawn.frame.isNull());
        const QRect area = drawn.pixels(drawn.board->brandOneImageView());
        EXPECT_EQ(wrongPixels(drawn.frame, area, p.centre), 0) << "the branding over the camera picture";
        keep(drawn.frame.copy(area), keptName(p, "board branding"));
    }
}
