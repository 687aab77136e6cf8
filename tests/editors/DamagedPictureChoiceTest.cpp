// A damaged picture file chosen anywhere a picture is chosen is refused with
// the message a cut PNG gets, and nothing stored changes: not the team logos,
// not either branding image, not the switches that show them.
#include "EditScoreboardTestSupport.h"
#include "editors/BrandingController.h"
#include "scoreboard/VDUtils.h"
#include "support/DamagedPictures.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <functional>

namespace {

// Joins a gtest fixture with EditScoreboardWorld, which supplies the storage, image store, folder
// and editor used below; Logoboard is the style whose logo names are stored.
struct DamagedPictureChoice : ::testing::Test, EditScoreboardWorld {
    static constexpr SBStyle kStyle = SBStyle::Logoboard;

    // The away logo, the home logo and the two branding images, in that order; their bytes are
    // compared before and after.
    const QStringList storedFiles{VDUtils::teamLogo(kStyle, false), VDUtils::teamLogo(kStyle, true),
                                  QStringLiteral("BrandingImage"), QStringLiteral("BrandingTwoImage")};

    // Reads a stored file from the documents folder; a missing or unreadable file gives an empty
    // array, so a file absent before must stay absent.
    QByteArray storedBytes(const QString& name) {
        QFile file(QDir(images.documentsDir()).filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

// One place a picture is chosen: choose makes the choice through the editor, and shown reads the
// image that place displays afterwards.
struct Place {
    const char* name;
    std::function<Result<>(EditScoreboardController&, const QString& path, bool asPhoto)> choose;
    std::function<QImage(const EditScoreboardController&)> shown;
};

// Runs a branding editor for one slot at 1920x1080; its completion callback hands the record,
// image and changed flag back to the editor.
Result<> chooseBranding(EditScoreboardController& editor, int slot, const QString& path, bool asPhoto) {
    BrandingController branding(editor.brandingForEditor(slot), editor.brandingImage(slot), QSize(1920, 1080),
                                [&editor, slot](bool, const BrandSettings& record, const QImage& image, bool changed) {
                                    editor.brandingComplete(slot, record, image, changed);
                                });
    Result<> chosen = branding.chooseImageFile(path, asPhoto);
    // done() runs whether or not the choice succeeded, so a refused file also passes through the
    // branding editor's completion.
    branding.done();
    return chosen;
}

// Slots 1 and 2 of chooseBranding are the first and second branding images.
const Place kPlaces[] = {
    {"the away team's logo",
     [](EditScoreboardController& e, const QString& p, bool photo) { return e.chooseTeamLogoFile(false, p, photo); },
     [](const EditScoreboardController& e) { return e.teamLogo(false); }},
    {"the home team's logo",
     [](EditScoreboardController& e, const QString& p, bool photo) { return e.chooseTeamLogoFile(true, p, photo); },
     [](const EditScoreboardController& e) { return e.teamLogo(true); }},
    {"the first branding image",
     [](EditScoreboardController& e, const QString& p, bool photo) { return chooseBranding(e, 1, p, photo); },
     [](const EditScoreboardController& e) { return e.brandingImage(1); }},
    {"the second branding image",
     [](EditScoreboardController& e, const QString& p, bool photo) { return chooseBranding(e, 2, p, photo); },
     [](const EditScoreboardController& e) { return e.brandingImage(2); }},
};

}  // namespace

TEST_F(DamagedPictureChoice, IsRefusedWithTheMessageEverywhereAndChangesNothingStored) {
    storage.setStyle(kStyle);
    storage.setUseAwayLogo(true);
    storage.setUseHomeLogo(true);
    BrandSettings shown;
    shown.setIsShown(true);
    storage.setBrandingOne(shown);
    for (const QString& name : storedFiles)
        ASSERT_TRUE(images.savePNGImageWithName(ImageFixtures::halves(30, 30, Qt::green, Qt::yellow), name));
    std::vector<QByteArray> before;
    for (const QString& name : storedFiles) before.push_back(storedBytes(name));
    const BrandSettings brandingOne = storage.brandingOne(), brandingTwo = storage.brandingTwo();

    EditScoreboardController& editor = open();
    std::vector<QImage> shownBefore;
    for (const Place& place : kPlaces) shownBefore.push_back(place.shown(editor));
    // Each damaged file is written afresh and tried in all four places, both as a photo and as a
    // document: eight choices per file.
    for (const DamagedPictures::File& f : DamagedPictures::damaged()) {
        const QString path = QDir(dir.path()).filePath(f.fileName);
        QFile::remove(path);
        ASSERT_TRUE(ImageFixtures::write(path, f.bytes));
        for (size_t i = 0; i < std::size(kPlaces); ++i)
            for (const bool asPhoto : {true, false}) {
                SCOPED_TRACE(std::string(f.name) + " as " + kPlaces[i].name + (asPhoto ? ", a photo" : ", a document"));
                const Result<> chosen = kPlaces[i].choose(editor, path, asPhoto);
                ASSERT_FALSE(chosen);
                // The message quotes only the file name, not the full path it was chosen from.
                EXPECT_EQ(chosen.errorText(),
                          QStringLiteral("\"%1\" could not be decoded: Unable to read image data").arg(f.fileName));
                // The image shown at that place must still equal the one read before any damaged
                // file was tried.
                EXPECT_EQ(kPlaces[i].shown(editor), shownBefore[i]);
            }
    }
    editor.done();

    // The bytes are compared after editor.done(), so Done itself must not store a damaged picture
    // either.
    for (qsizetype i = 0; i < storedFiles.size(); ++i)
        EXPECT_EQ(storedBytes(storedFiles[i]), before[size_t(i)]) << storedFiles[i].toStdString();
    EXPECT_TRUE(storage.useAwayLogo());
    EXPECT_TRUE(storage.useHomeLogo());
    // The branding editor's Done stores the frame it places the picture in; whether it is shown stays.
    EXPECT_EQ(storage.brandingOne().isShown(), brandingOne.isShown());
    EXPECT_EQ(storage.brandingTwo().isShown(), brandingTwo.isShown());
}
