/*
 * Covers picking picture files: ImageFileLoader's decoding and refusals, EditScoreboardController
 * cutting team logos to the style and writing them at done, and BrandingController's typed fields,
 * completion callback, canvas placement and following of a changing record. The fixture mixes
 * gtest's Test with EditScoreboardWorld, whose temporary dir, storage, images and open() the tests
 * use, and file() writes fixture bytes into that dir. Editors are opened from storage set
 * beforehand and keep their changes until done(), which returns the names of what it wrote.
 */
#include "EditScoreboardTestSupport.h"
#include "editors/BrandingController.h"
#include "editors/ImageFileLoader.h"
#include "scoreboard/VDUtils.h"
#include "support/ImageFixtures.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>

namespace {

struct ImageChoiceWorld : ::testing::Test, EditScoreboardWorld {
    // Writes the bytes into the world's temporary dir and returns the full path; a failed write is
    // reported, but the test goes on.
    QString file(const QString& name, const QByteArray& bytes) {
        const QString path = QDir(dir.path()).filePath(name);
        EXPECT_TRUE(ImageFixtures::write(path, bytes));
        return path;
    }
};

// A picture file is read by its content and turned upright by its EXIF orientation;
// anything else is refused with a message.
TEST_F(ImageChoiceWorld, PictureFilesAreDecodedUprightOrRefused) {
    // 40 x 20 with the left half red and the right half blue, so a rotation shows in where the
    // colors end up.
    const QImage wide = ImageFixtures::halves(40, 20, Qt::red, Qt::blue);
    const QString png = file("logo.png", ImageFixtures::encoded(wide, "png"));
    const QString rotated = file("photo.jpg", ImageFixtures::jpegWithExifOrientation(wide, 6));
    // PNG bytes under a .jpg name: the loader must go by content, not by the extension.
    const QString misnamed = file("really-a-png.jpg", ImageFixtures::encoded(wide, "png"));
    const QString text = file("notes.png", "this is not a picture");
    // Only the first 40 bytes of a valid PNG are kept.
    const QString truncated = file("cut.png", ImageFixtures::encoded(wide, "png").left(40));

    const Result<QImage> plain = ImageFileLoader::load(png);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain.value().size(), QSize(40, 20));

    // A quarter turn clockwise: the left (red) half ends on top.
    const auto upright = ImageFileLoader::load(rotated);
    ASSERT_TRUE(upright);
    const QImage turned = upright.value();
    EXPECT_EQ(turned.size(), QSize(20, 40));
    EXPECT_GT(turned.pixelColor(10, 5).red(), 200);
    EXPECT_GT(turned.pixelColor(10, 35).blue(), 200);

    EXPECT_TRUE(ImageFileLoader::load(misnamed));

    struct Refused {
        const char* name;
        QString path;
        int64_t limit;
    };
    // Every refusal must both fail and give a non-empty message; the last one is a valid file with
    // a limit one pixel below its 800.
    const Refused refused[] = {
        {"text", text, ImageFileLoader::kDefaultPixelLimit},
        {"truncated", truncated, ImageFileLoader::kDefaultPixelLimit},
        {"missing", QDir(dir.path()).filePath("gone.png"), ImageFileLoader::kDefaultPixelLimit},
        {"a folder", dir.path(), ImageFileLoader::kDefaultPixelLimit},
        {"over the pixel limit", png, 40 * 20 - 1},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.name);
        const auto result = ImageFileLoader::load(r.path, r.limit);
        ASSERT_FALSE(result);
        EXPECT_FALSE(result.errorText().isEmpty());
    }
    // A limit equal to the picture's 40 x 20 = 800 pixels is accepted, so the limit is inclusive.
    EXPECT_TRUE(ImageFileLoader::load(png, 40 * 20));

    // A file name that looks like a placeholder is named as it is.
    const QString placeholder = file("%2 logo.png", ImageFixtures::encoded(wide, "png"));
    // One pixel under the limit forces the too-large message, which must carry the file name as
    // typed and the size.
    const auto tooLarge = ImageFileLoader::load(placeholder, 40 * 20 - 1);
    ASSERT_FALSE(tooLarge);
    EXPECT_TRUE(tooLarge.errorText().startsWith("\"%2 logo.png\" is too large (40 x 20 pixels)"))
        << tooLarge.errorText().toStdString();
}

// A camera photo up to the limit is decoded, although Qt on its own stops at
// 128 MB (about 33 megapixels).
TEST_F(ImageChoiceWorld, ACameraPhotoUpToThePixelLimitIsDecoded) {
    const QString photo = QDir(dir.path()).filePath("camera.jpg");
    // 7300 x 5480 is 40,004,000 pixels, above the 33 megapixels the comment gives for Qt's own
    // limit.
    ASSERT_TRUE(ImageFixtures::writeSolidJpeg(photo, {7300, 5480}, QColor(30, 90, 150)));
    const auto loaded = ImageFileLoader::load(photo);
    ASSERT_TRUE(loaded) << loaded.errorText().toStdString();
    EXPECT_EQ(loaded.value().size(), QSize(7300, 5480));
}

TEST_F(ImageChoiceWorld, ATeamLogoFileIsCutToTheStylesLogoAndSavedAtDone) {
    storage.setStyle(SBStyle::Logoboard);
    // The home logo starts off; choosing a file must turn it on in the editor's buffer.
    storage.setUseHomeLogo(false);
    EditScoreboardController& editor = open();
    const QString png =
        file("crest.png", ImageFixtures::encoded(ImageFixtures::halves(300, 200, Qt::red, Qt::blue), "png"));
    EXPECT_TRUE(editor.chooseTeamLogoFile(true, png));
    // The picked 300 x 200 picture is cut to the size the style gives for team logos.
    EXPECT_EQ(editor.teamLogo(true).size(), VDUtils::sizeForTeamLogos(SBStyle::Logoboard));
    EXPECT_TRUE(editor.buffer().useHomeLogo());

    // A file that is no picture changes nothing.
    const QImage before = editor.teamLogo(true);
    // A file that is not a picture is refused and leaves both logos as they were.
    EXPECT_FALSE(editor.chooseTeamLogoFile(true, file("bad.png", "nope")));
    EXPECT_EQ(editor.teamLogo(true), before);
    EXPECT_TRUE(editor.teamLogo(false).isNull());

    editor.done();
    EXPECT_TRUE(storage.useHomeLogo());
    // The file is read under the Hockeyboard name, yet it holds the Logoboard pick at 150 x 150.
    const QImage saved = images.imageFromDocumentsDirectoryWithName(VDUtils::teamLogo(SBStyle::Hockeyboard, true));
    EXPECT_EQ(saved.size(), QSize(150, 150)) << "Logoboard and Hockeyboard share the file";
}

TEST_F(ImageChoiceWorld, ADocumentLogoKeepsItsSize) {
    storage.setStyle(SBStyle::NineBallBoard);
    EditScoreboardController& editor = open();
    const QString png =
        file("crest.png", ImageFixtures::encoded(ImageFixtures::halves(33, 21, Qt::red, Qt::blue), "png"));
    // The third argument false keeps the picture at its own 33 x 21 rather than cutting it to a
    // logo size.
    EXPECT_TRUE(editor.chooseTeamLogoFile(false, png, false));
    EXPECT_EQ(editor.teamLogo(false).size(), QSize(33, 21));
    EXPECT_EQ(editor.teamLogoFooter(),
              "Aspect ratio for image view is 5:3. Recommended image size is 150x90 or higher. Image scaled to fill "
              "size of view and may be clipped.");
}

// Margins are listed as top, left, bottom, right, as the margin tests show (Top 5 and Left 6 from
// "{5, 6, 7, 8}", Bottom 7 in "{20, 30, 7, 50}"); opacity 0.5 reads as 50 percent.
BrandSettings recordAt(ScoreboardLocation location) {
    BrandSettings record;
    record.setLocation(location);
    record.setMargins("{20, 30, 40, 50}");
    record.setSquareSize(300);
    record.setOpacity(0.5);
    record.setIsShown(true);
    return record;
}

TEST_F(ImageChoiceWorld, BrandingPhotosCoverTwelveHundredDocumentsKeepTheirSize) {
    struct Case {
        QSize file;
        bool asPhoto;
        QSize kept;
    };
    // A photo is scaled down to cover 1200: 4000 x 3000 times 0.4 gives 1600 x 1200, a smaller 800
    // x 1000 is not enlarged, and a document keeps any size.
    const Case cases[] = {
        {{4000, 3000}, true, {1600, 1200}},
        {{800, 1000}, true, {800, 1000}},
        {{4000, 3000}, false, {4000, 3000}},
    };
    for (const Case& c : cases) {
        // The trace is width times ten plus the photo flag, e.g. 40001 for the first case.
        SCOPED_TRACE(c.file.width() * 10 + c.asPhoto);
        // A 1920 x 1080 canvas and no completion callback.
        BrandingController branding(recordAt(ScoreboardLocation::TopLeft), QImage(), QSize(1920, 1080), {});
        const QString path = file(
            "b.png",
            ImageFixtures::encoded(ImageFixtures::halves(c.file.width(), c.file.height(), Qt::red, Qt::blue), "png"));
        EXPECT_TRUE(branding.chooseImageFile(path, c.asPhoto));
        EXPECT_EQ(branding.image().size(), c.kept);
        EXPECT_TRUE(branding.imageChanged());
    }
}

TEST_F(ImageChoiceWorld, BrandingSizeOpacityAndMarginsAreChecked) {
    BrandingController branding(recordAt(ScoreboardLocation::BottomRight), QImage(), QSize(1920, 1080), {});
    EXPECT_EQ(branding.squareSize(), 300);
    EXPECT_EQ(branding.opacityPercent(), 50);
    struct Case {
        const char* name;
        std::function<Result<>(BrandingController&)> type;
        bool accepted;
        std::function<double(const BrandingController&)> value;
        double after;
    };
    const auto size = [](const BrandingController& b) { return double(b.squareSize()); };
    const auto opacity = [](const BrandingController& b) { return double(b.opacityPercent()); };
    const auto right = [](const BrandingController& b) { return b.margin(MarginSide::Right); };
    // Accepted values above their range are clamped (99999 to the slider end 1920, 250 to 100),
    // while a margin beyond the 1920 canvas, a negative, NaN, infinite or non-numeric entry is
    // refused and keeps the old value.
    const Case cases[] = {
        {"size", [](auto& b) { return b.typeSize("500"); }, true, size, 500},
        {"size above the slider is its end", [](auto& b) { return b.typeSize("99999"); }, true, size, 1920},
        {"negative size", [](auto& b) { return b.typeSize("-5"); }, false, size, 300},
        {"size NaN", [](auto& b) { return b.typeSize("nan"); }, false, size, 300},
        {"opacity", [](auto& b) { return b.typeOpacity("75"); }, true, opacity, 75},
        {"opacity above 100", [](auto& b) { return b.typeOpacity("250"); }, true, opacity, 100},
        {"opacity text", [](auto& b) { return b.typeOpacity("half"); }, false, opacity, 50},
        {"margin", [](auto& b) { return b.typeMargin(MarginSide::Right, "12.5"); }, true, right, 12.5},
        {"margin over the canvas", [](auto& b) { return b.typeMargin(MarginSide::Right, "1921"); }, false, right, 50},
        {"margin infinite", [](auto& b) { return b.typeMargin(MarginSide::Right, "inf"); }, false, right, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh controller for each case, so one case's value is not the next one's start.
        BrandingController b(recordAt(ScoreboardLocation::BottomRight), QImage(), QSize(1920, 1080), {});
        const Result<> taken = c.type(b);
        EXPECT_EQ(taken.ok(), c.accepted);
        if (!taken) {
            // A refusal must come with a message that begins with "Type a".
            EXPECT_TRUE(taken.errorText().startsWith("Type a")) << taken.errorText().toStdString();
        }
        EXPECT_EQ(c.value(b), c.after);
    }
}

TEST_F(ImageChoiceWorld, ClosingHandsBackTheSavedRecordOnce) {
    std::vector<std::pair<bool, BrandSettings>> completions;
    // The callback records only the done flag and the record for each completion.
    BrandingController branding(
        recordAt(ScoreboardLocation::TopLeft), QImage(), QSize(1920, 1080),
        [&](bool done, const BrandSettings& r, const QImage&, bool) { completions.emplace_back(done, r); });
    branding.selectLocation(ScoreboardLocation::BottomCenter);
    ASSERT_TRUE(branding.typeMargin(MarginSide::Bottom, "7"));
    branding.setOpacityPercent(40);
    branding.setSize(120);
    branding.done();
    // Leaving after done must not add a second completion.
    branding.leave();  // the window closing after Done
    ASSERT_EQ(completions.size(), 1u);
    const BrandSettings& r = completions[0].second;
    EXPECT_TRUE(completions[0].first);
    EXPECT_EQ(r.location(), ScoreboardLocation::BottomCenter);
    EXPECT_EQ(r.margins(), "{20, 30, 7, 50}");
    // 40 percent is stored as 0.4.
    EXPECT_DOUBLE_EQ(r.opacity(), 0.4);
    EXPECT_EQ(r.squareSize(), 120);
    EXPECT_EQ(r.frame(), "{{0, 0}, {120, 120}}");
    EXPECT_TRUE(r.updatedNeeded());
    // Placed on the canvas as the recording will place it.
    EXPECT_EQ(branding.imageRectOnCanvas(), QRectF(1920 / 2 - 60, 1080 - 120 - 7, 120, 120));
}

// A new picture alone, with the record unchanged, is still stored at Done.
TEST_F(ImageChoiceWorld, ANewBrandingPictureAloneIsSaved) {
    EditScoreboardController& editor = open();
    const BrandSettings record = editor.branding(1);
    const QImage picture = ImageFixtures::halves(64, 64, Qt::red, Qt::blue);
    // The record is passed back unchanged, and only the picture with its true flag is new; it must
    // still be written as BrandingImage.
    editor.brandingComplete(1, record, picture, true);
    editor.done();
    EXPECT_EQ(images.imageFromDocumentsDirectoryWithName("BrandingImage").size(), QSize(64, 64));

    // Nothing changed at all: nothing is written.
    EditScoreboardWorld other;
    EditScoreboardController& second = other.open();
    // The same picture flagged false with an unchanged record: done must not list brandingTwo.
    second.brandingComplete(2, second.branding(2), picture, false);
    EXPECT_FALSE(second.done().contains("brandingTwo"));
}

}  // namespace

namespace {

// The logos shown are the new style's files: a logo picked before the change is not
// saved, and a style without that logo does not turn the team's logo off.
TEST_F(ImageChoiceWorld, PickingAnotherStyleDropsAPickedLogo) {
    storage.setStyle(SBStyle::Logoboard);
    storage.setUseAwayLogo(true);
    EditScoreboardController& editor = open();
    const QString png =
        file("crest.png", ImageFixtures::encoded(ImageFixtures::halves(300, 300, Qt::red, Qt::blue), "png"));
    ASSERT_TRUE(editor.chooseTeamLogoFile(false, png));
    // Changing the style after the pick drops it: nothing is written under the old or new style's
    // away logo names, and the away logo setting stays on.
    editor.selectStyle("Longboard II");
    const QStringList written = editor.done();
    EXPECT_FALSE(written.contains("awayLogoImage")) << written.join(",").toStdString();
    EXPECT_FALSE(QFileInfo::exists(images.documentsPathForImageName("LBIITeamLogoAway").value()));
    EXPECT_FALSE(QFileInfo::exists(images.documentsPathForImageName("LBTeamLogoAway").value()));
    EXPECT_TRUE(storage.useAwayLogo());
}

}  // namespace

namespace {

TEST_F(ImageChoiceWorld, BrandingSwitchesStartFromTheRecord) {
    BrandSettings paused = recordAt(ScoreboardLocation::TopRight);
    paused.setShowOnPause(true);
    // The record asks to show on pause and is shown, so the switch must report the record's
    // isShown.
    BrandingController onPause(paused, QImage(), QSize(1920, 1080), {});
    // The switch says what the record says: a pause's showing is no part of it.
    EXPECT_TRUE(onPause.isShown()) << "shown on pause, the show switch still shows the record";
    EXPECT_TRUE(onPause.record().isShown()) << "the record changes only when switched";
    // Switching is the only way the record's isShown changes.
    onPause.setShown(false);
    EXPECT_FALSE(onPause.record().isShown());

    BrandSettings full = recordAt(ScoreboardLocation::TopRight);
    full.setImageIsFullScreen(true);
    BrandingController fullScreen(full, ImageFixtures::halves(100, 50, Qt::red, Qt::blue), QSize(1920, 1080), {});
    EXPECT_EQ(fullScreen.imageRectOnCanvas(), QRectF(0, 0, 1920, 1080));
    // While the picture fills the screen, a new size is ignored and stays 300.
    fullScreen.setSize(50);
    EXPECT_EQ(fullScreen.squareSize(), 300) << "the size waits while the picture fills the screen";
    fullScreen.setFullScreen(false);
    // Fitted into its 300 square, 50 from the right and 20 from the top.
    EXPECT_EQ(fullScreen.imageRectOnCanvas(), QRectF(1920 - 300 - 50, 20, 300, 150));
}

// The board editor's record changes while the branding editor is open: what the
// user left alone shows it, what the user changed stays and is all that differs
// from it at the end.
TEST_F(ImageChoiceWorld, BrandingFollowsTheHeldRecordForWhatTheUserLeftAlone) {
    const BrandSettings opened = recordAt(ScoreboardLocation::TopRight);
    BrandingController branding(opened, QImage(), QSize(1920, 1080), {});
    // The user changes opacity and show on pause; every other field is left alone.
    branding.setOpacityPercent(70);
    branding.setShowOnPause(true);

    BrandSettings held = opened;
    held.setIsShown(false);
    held.setShowOnPause(false);
    held.setOpacity(0.2);
    held.setSquareSize(120);
    held.setMargins("{5, 6, 7, 8}");
    held.setLocation(ScoreboardLocation::BottomLeft);
    // Fields the user left alone take the held record's values; the two the user changed keep the
    // user's.
    branding.follow(held);

    EXPECT_FALSE(branding.isShown()) << "left alone";
    EXPECT_EQ(branding.squareSize(), 120) << "left alone";
    EXPECT_EQ(branding.location(), ScoreboardLocation::BottomLeft) << "left alone";
    EXPECT_EQ(branding.margin(MarginSide::Top), 5);
    EXPECT_EQ(branding.margin(MarginSide::Left), 6);
    EXPECT_TRUE(branding.showOnPause()) << "the user's";
    EXPECT_EQ(branding.opacityPercent(), 70) << "the user's";

    // The user's opacity set back to what is held now is no longer a change: it follows.
    branding.setOpacityPercent(20);
    held.setOpacity(0.4);
    branding.follow(held);
    EXPECT_EQ(branding.opacityPercent(), 40);
}

}  // namespace
