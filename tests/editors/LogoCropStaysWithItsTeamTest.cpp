// The logo crop window opened for a team while the remote swaps the teams: its
// OK gives the logo to the team it was opened for, wherever that team stands,
// and the logo's file is that team's after Done.
#include "EditorBesideTheRemote.h"
#include "editors/LogoCropWidget.h"
#include "scoreboard/VDUtils.h"

namespace {

struct CropCase {
    const char* name;
    bool forHome;      // the crop is opened for the home team (TIGERS) or the away team (LIONS)
    // C: the camera's picture taken for the team, which opens the crop; F: a photo file
    // chosen for the team, the remote swapping the teams while the file is chosen;
    // R: the remote swaps the teams; O: the crop's OK; D: Done.
    const char* steps;
    const char* logoOf;  // the team whose logo file holds the cropped picture
};
void PrintTo(const CropCase& c, std::ostream* out) { *out << c.name << " (" << c.steps << ")"; }

const CropCase kCropCases[] = {
    {"HomeCropAcrossASwap", true, "CROD", "TIGERS"},
    {"AwayCropAcrossASwap", false, "CROD", "LIONS"},
    {"HomeCropAcrossTwoSwaps", true, "CRROD", "TIGERS"},
    {"HomeCropThenASwap", true, "CORD", "TIGERS"},
    {"HomePhotoFileChosenAcrossASwap", true, "FOD", "TIGERS"},
    {"AwayPhotoFileChosenAcrossASwapThenASwap", false, "FROD", "LIONS"},
};

const QColor kCropped(30, 200, 60);

struct LogoCropStaysWithItsTeam : EditorBesideTheRemote, ::testing::WithParamInterface<CropCase> {};

TEST_P(LogoCropStaysWithItsTeam, TheCroppedLogoGoesToTheTeamItWasCroppedFor) {
    const CropCase& c = GetParam();
    const QSize size = VDUtils::sizeForTeamLogos(SBStyle::Logoboard);
    for (const bool home : {true, false}) {
        QImage logo(size, QImage::Format_RGB32);
        logo.fill(home ? QColor(230, 40, 40) : QColor(40, 40, 230));
        ASSERT_TRUE(images.savePNGImageWithName(logo, VDUtils::teamLogo(SBStyle::Logoboard, home)));
    }
    sb.setUseHomeLogo(true);
    sb.setUseAwayLogo(true);
    EditScoreboardWidget& editor = openEditor(SBStyle::Logoboard);
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(kCropped);
    editor.setCameraPicture([picture] { return picture; });
    const QString file = QDir(dir.path()).filePath(QStringLiteral("logo.png"));
    ASSERT_TRUE(picture.save(file));
    editor.setImageFileChooser([this, file](QWidget*, const QString&) {
        remoteSwaps();  // while the file dialog is open
        return file;
    });
    LogoCropWidget* crop = nullptr;

    for (const char step : std::string(c.steps)) {
        SCOPED_TRACE(std::string("step ") + step);
        switch (step) {
        case 'C':
        case 'F':
            if (step == 'C') editor.takePhotoForTeamLogo(c.forHome);
            else editor.chooseTeamLogo(c.forHome, true);
            crop = editor.findChild<LogoCropWidget*>(QStringLiteral("logoCrop"));
            ASSERT_NE(crop, nullptr);
            break;
        case 'R': remoteSwaps(); break;
        case 'O':
            ASSERT_NE(crop, nullptr);
            QTest::mouseClick(crop->findChild<QPushButton*>(QStringLiteral("cropOk")), Qt::LeftButton); break;
        case 'D': editor.done(); break;
        default: FAIL() << "no such step";
        }
        QCoreApplication::processEvents();
    }

    SBStorage restarted(defaults, settings);
    for (const bool home : {true, false}) {
        const QString team = home ? restarted.homeTeam() : restarted.awayTeam();
        const QImage logo = images.imageFromDocumentsDirectoryWithName(restarted.teamLogoFile(SBStyle::Logoboard, home));
        ASSERT_FALSE(logo.isNull());
        EXPECT_EQ(logo.pixelColor(5, 5) == kCropped, team == QString::fromLatin1(c.logoOf))
            << "the logo file beside " << team.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Orders, LogoCropStaysWithItsTeam, ::testing::ValuesIn(kCropCases),
                         [](const ::testing::TestParamInfo<CropCase>& info) { return std::string(info.param.name); });

}  // namespace
