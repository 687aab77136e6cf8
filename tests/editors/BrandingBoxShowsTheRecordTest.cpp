// Branding image 1's "Show Branding" and "Show on Pause" boxes in the branding
// editor say what its record says, as the board editor's row does: at the
// opening, whatever the two switches, and while the editor is open and the record
// changes beside it (the remote, the board's branding gesture, the settings'
// "branding on pause"). A box the user switched keeps the user's choice; a pause
// shows the branding for a while and changes no box. The camera screen records a
// live stream; the pause and the board's gesture go through its real controls.
#include "PausedBrandingScreen.h"
#include "app/SettingsSnapshot.h"

#include <QCheckBox>

namespace {

struct BrandingBoxCase {
    const char* name;
    bool storedShown;    // "Show Branding" as stored before the editors open
    bool storedOnPause;  // "Show on Pause" as stored
    // O: the board editor and "Branding Image 1" opened; p: the record button (a
    // pause, then a resume); H, S: the remote hides or shows branding image 1; G: the
    // board's branding gesture; P: the settings turn image 1's "branding on pause"
    // over; s: the user clicks "Show Branding"; then the end: d: the branding
    // editor's Done (the board editor's too), X: the board editor's Cancel with the
    // branding editor open, bD: the branding editor closed, then the board editor's Done.
    const char* steps;
    bool box;         // "Show Branding" ticked just before the end
    bool onPauseBox;  // "Show on Pause" ticked just before the end
    bool row;         // the board editor's row says "Shown" just before the end
    bool shownAfter;  // "Show Branding" as the store holds it after the end
    bool onPauseAfter;
};
void PrintTo(const BrandingBoxCase& c, std::ostream* out) { *out << c.name << " (" << c.steps << ")"; }

const BrandingBoxCase kCases[] = {
    // At the opening, every pair of switches.
    {"HiddenOpened", false, false, "Od", false, false, false, false, false},
    {"ShownOpened", true, false, "Od", true, false, true, true, false},
    {"HiddenOnPauseOpened", false, true, "Od", false, true, false, false, true},
    {"ShownOnPauseOpened", true, true, "Od", true, true, true, true, true},
    {"ShownOnPauseOpenedThenCancel", true, true, "OX", true, true, true, true, true},
    {"ShownOnPauseOpenedDuringThePause", true, true, "pOd", true, true, true, true, true},
    // The remote and the board's gesture while the editors are open.
    {"RemoteHidesUntouched", true, true, "OHd", false, true, false, false, true},
    {"RemoteHidesUntouchedThenCancel", true, false, "OHX", false, false, false, false, false},
    {"RemoteShowsUntouched", false, true, "OSbD", true, true, true, true, true},
    {"RemoteShowsWhatTheUserUnticked", true, false, "OsSd", false, false, true, false, false},
    {"RemoteShowsWhatTheUserUntickedThenCancel", true, false, "OsSX", false, false, true, true, false},
    {"RemoteHidesWhatTheUserTicked", false, true, "OsHd", true, true, false, true, true},
    {"GestureHidesUntouched", true, false, "OGd", false, false, false, false, false},
    // The settings' "branding on pause" while the editors are open.
    {"SettingsOnPauseOffUntouched", false, true, "OPd", false, false, false, false, false},
    {"SettingsOnPauseOnUntouched", true, false, "OPbD", true, true, true, true, true},
    {"SettingsOnPauseOffAfterTheUserTicked", false, true, "OsPd", true, false, false, true, false},
    {"SettingsOnPauseOffThenCancel", false, true, "OsPX", true, false, false, false, false},
    {"SettingsOnPauseOffDuringThePause", false, true, "OpPpd", false, false, false, false, false},
    // A pause shows the branding for a while; the boxes and the row keep the record.
    {"PauseUntouched", false, true, "Opd", false, true, false, false, true},
    {"PauseAndResumeUntouched", false, true, "Oppd", false, true, false, false, true},
    {"PauseAndResumeShownUntouched", true, true, "OppX", true, true, true, true, true},
    {"PauseThenTheUserTicked", false, true, "Opsd", true, true, false, true, true},
    {"PauseThenTheUserTickedThenResumeAndCancel", false, true, "OpspX", true, true, false, false, true},
    {"PauseThenRemoteShows", false, true, "OpSd", true, true, true, true, true},
    {"PauseThenRemoteHides", false, true, "OpHbD", false, true, false, false, true},
    {"PauseThenGesture", false, true, "OpGd", false, true, false, false, true},
};

struct BrandingBoxShowsTheRecord : PausedBrandingScreen, ::testing::WithParamInterface<BrandingBoxCase> {};

TEST_P(BrandingBoxShowsTheRecord, BoxRowAndRecordAgree) {
    const BrandingBoxCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(launchStreaming(c.storedShown, true, false, c.storedOnPause));
    startRecordingNow();
    ASSERT_EQ(session->status, TQMovieWriterStatus::Recording);
    QPointer<BrandingWidget> branding;
    QPointer<EditScoreboardWidget> editor;
    bool ended = false;
    const auto box = [&](const char* name) { return branding->findChild<QCheckBox*>(QString::fromLatin1(name)); };
    const auto beforeTheEnd = [&] {
        if (ended) return;
        ended = true;
        ASSERT_TRUE(branding);
        ASSERT_TRUE(editor);
        EXPECT_EQ(box("shown")->isChecked(), c.box) << "Show Branding";
        EXPECT_EQ(box("onPause")->isChecked(), c.onPauseBox) << "Show on Pause";
        EXPECT_EQ(rowSays(*editor), c.row ? "Shown" : "Hidden") << "the board editor's row";
    };
    const auto boardHides = [&](const QString& call, bool hidden) {
        ASSERT_TRUE(session->calls.contains(call));
        board->setBrandingOneHidden(hidden);  // as the camera's session hands it to its board
    };

    for (const char step : std::string(c.steps)) {
        SCOPED_TRACE(std::string("step ") + step);
        switch (step) {
        case 'O':
            branding = openEditors();
            editor = host.editor();
            ASSERT_TRUE(branding);
            break;
        case 'p': pressRecord(); break;
        case 'H':
        case 'S':
            session->calls.clear();
            request(step == 'H' ? QStringLiteral("4:1:0") : QStringLiteral("4:1:1"));
            boardHides(QStringLiteral("branding1 hidden %1").arg(step == 'H' ? 1 : 0), step == 'H');
            break;
        case 'G': {
            session->calls.clear();
            const bool drawn = sb.brandingIsDrawn(1);
            controller->handleGestureOption(int(GestureOption::GestureOptionBrandingAdOne));
            boardHides(QStringLiteral("branding1 hidden %1").arg(drawn ? 1 : 0), drawn);
            break;
        }
        case 'P': {
            const SettingsSnapshot before = SettingsSnapshot::of(settings);
            settings.setShowBrandingOnPause(settings.showBrandingOnPause() ^ 1);
            controller->applyClosedSettings(before, false);
            break;
        }
        case 's': ASSERT_TRUE(branding); QTest::mouseClick(box("shown"), Qt::LeftButton); break;
        case 'd':
            beforeTheEnd();
            QTest::mouseClick(branding->findChild<QPushButton*>(QStringLiteral("done")), Qt::LeftButton);
            break;
        case 'X':
            beforeTheEnd();
            QTest::mouseClick(button(*editor, QStringLiteral("Cancel")), Qt::LeftButton);
            break;
        case 'b':
            beforeTheEnd();
            branding->close();
            break;
        case 'D': ASSERT_TRUE(editor); QTest::mouseClick(button(*editor, QStringLiteral("Done")), Qt::LeftButton); break;
        default: FAIL() << "no such step";
        }
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(ended);
    EXPECT_EQ(host.editor(), nullptr) << "the editors have closed";
    EXPECT_FALSE(branding);
    EXPECT_EQ(sb.brandingOne().isShown(), c.shownAfter) << "Show Branding as stored";
    EXPECT_EQ(sb.brandingOne().showOnPause(), c.onPauseAfter) << "Show on Pause as stored";
}

INSTANTIATE_TEST_SUITE_P(Orders, BrandingBoxShowsTheRecord, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<BrandingBoxCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
