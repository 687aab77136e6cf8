// The board editor left open while the remote changes the board: it shows
// what the store holds, and its Done writes only what the user changed in it,
// for the team the user changed it for, also when the teams change sides in
// between (the remote's swap) and whatever the order. The editor is the real
// window, opened through its host; the remote's commands go through the
// camera screen's real handler to the same store.
#include "EditScoreboardTestSupport.h"
#include "RecordingEditorClient.h"
#include "editors/EditScoreboardWidget.h"
#include "editors/EditorsHost.h"
#include "main_screen/RemoteCommandFixture.h"
#include "main_screen/TeamLogoSides.h"

#include <gtest/gtest.h>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {
using recording_editor_client::RecordingClient;

struct FollowCase {
    const char* name;
    // R: the remote swaps the teams; S: the remote sends the scores home 20, away 5;
    // N: the remote names the home team "BEARS"; +: "+" on the editor's home score;
    // F: the editor's "Flip with Colors"; L: a new logo picked for the home team;
    // T: "15" typed in the home score's field, not yet confirmed.
    const char* steps;
    QString home, away;  // stored at Done, names
    int64_t homeScore, awayScore;
    const char* newLogoFor;  // the team whose logo file holds the picked logo, or nullptr
};
void PrintTo(const FollowCase& c, std::ostream* out) { *out << c.name << " (" << c.steps << ")"; }

const QColor kPickedLogo(30, 200, 60);

struct EditorFollowsTheStore : RemoteCommandFixture, ::testing::WithParamInterface<FollowCase> {
    RecordingClient client;
    ImageStore images = boardServices().images;
    EditorsHost host{EditorsHost::Dependencies{sb, settings, center, images, scheduler, {}}};
    // TIGERS have a logo shown, LIONS a logo file but the switch off.
    TeamLogo tigers{QStringLiteral("TIGERS"), QColor(230, 40, 40), true, true};
    TeamLogo lions{QStringLiteral("LIONS"), QColor(40, 40, 230), true, false};

    ~EditorFollowsTheStore() override { delete host.editor(); }

    void setUpGame() {
        sb.setStyle(SBStyle::Logoboard);
        sb.setHomeTeam(tigers.name);
        sb.setAwayTeam(lions.name);
        sb.setHomeScore(12);
        sb.setAwayScore(3);
        sb.setUseHomeLogo(tigers.shown);
        sb.setUseAwayLogo(lions.shown);
        for (const SBStyle style : kLogoStyles) {
            const QSize size = VDUtils::sizeForTeamLogos(style);
            ASSERT_TRUE(images.savePNGImageWithName(solidLogo(size, tigers.colour), VDUtils::teamLogo(style, true)));
            ASSERT_TRUE(images.savePNGImageWithName(solidLogo(size, lions.colour), VDUtils::teamLogo(style, false)));
        }
        launchWithBoard(SBStyle::Logoboard);
    }
};

TEST_P(EditorFollowsTheStore, DoneWritesOnlyWhatTheUserChangedForTheTeamItWasChangedFor) {
    const FollowCase& c = GetParam();
    setUpGame();
    host.openEditor(QRectF(10, 10, 200, 60), false, client);
    EditScoreboardWidget* editor = host.editor();
    ASSERT_NE(editor, nullptr);
    QPushButton* homePlus = editor->findChild<QPushButton*>(
        QStringLiteral("number%1Up").arg(static_cast<int>(BoardNumberField::HomeScore)));
    QPushButton* flipWithColors = nullptr;
    for (QPushButton* button : editor->findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("Flip with Colors")) flipWithColors = button;
    ASSERT_TRUE(homePlus && flipWithColors);

    for (const char step : std::string(c.steps)) {
        SCOPED_TRACE(std::string("step ") + step);
        const bool fromTheRemote = step == 'R' || step == 'S' || step == 'N';
        switch (step) {
        case 'R': command(QStringLiteral("25:0")); break;
        case 'S': command(QStringLiteral("11:20,5")); break;
        case 'N': command(QStringLiteral("6:BEARS")); break;
        case '+': QTest::mouseClick(homePlus, Qt::LeftButton); break;
        case 'F': QTest::mouseClick(flipWithColors, Qt::LeftButton); break;
        case 'T': {
            auto* field = editor->findChild<QLineEdit*>(
                QStringLiteral("number%1").arg(static_cast<int>(BoardNumberField::HomeScore)));
            ASSERT_NE(field, nullptr);
            field->selectAll();
            QTest::keyClicks(field, QStringLiteral("15"));
            break;
        }
        case 'L': {
            // As the crop window's OK hands it over.
            const QImage picture = solidLogo(QSize(300, 300), kPickedLogo);
            editor->controller().chooseCroppedTeamLogo(true, picture, picture.rect());
            editor->refresh();
            break;
        }
        default: FAIL() << "no such step";
        }
        QCoreApplication::processEvents();
        const std::string steps = c.steps;
        if (fromTheRemote && steps.find_first_of("+FLT") > steps.find(step)) {
            // Nothing changed in the editor yet: it shows the store as it is now.
            EXPECT_EQ(editor->controller().homeName(2), sb.homeTeam());
            EXPECT_EQ(editor->controller().awayName(2), sb.awayTeam());
            EXPECT_EQ(editor->controller().number(BoardNumberField::HomeScore), sb.homeScore());
            EXPECT_EQ(editor->controller().number(BoardNumberField::AwayScore), sb.awayScore());
        }
    }
    editor->done();

    EXPECT_EQ(sb.homeTeam(), c.home);
    EXPECT_EQ(sb.awayTeam(), c.away);
    EXPECT_EQ(sb.homeScore(), c.homeScore);
    EXPECT_EQ(sb.awayScore(), c.awayScore);

    // Each logo file and switch beside its own team, on the board and after a restart.
    TeamLogo tigersNow = tigers;
    if (c.newLogoFor && QString::fromLatin1(c.newLogoFor) == tigers.name) {
        tigersNow.colour = kPickedLogo;
        tigersNow.shown = true;
    }
    TeamLogo lionsNow = lions;
    if (c.newLogoFor && QString::fromLatin1(c.newLogoFor) == lions.name) {
        lionsNow.colour = kPickedLogo;
        lionsNow.shown = true;
    }
    if (c.home == tigers.name || c.away == tigers.name) {
        launchWithBoard(SBStyle::Logoboard);
        expectEachLogoBesideItsTeam(*board, tigersNow, lionsNow);
        SBStorage restarted(defaults, settings);
        for (const bool home : {true, false}) {
            const QString team = home ? restarted.homeTeam() : restarted.awayTeam();
            const TeamLogo& own = team == tigers.name ? tigersNow : lionsNow;
            ASSERT_EQ(team, own.name);
            const QImage logo =
                images.imageFromDocumentsDirectoryWithName(restarted.teamLogoFile(SBStyle::Logoboard, home));
            EXPECT_EQ(logo.pixelColor(5, 5), own.colour) << "the logo file beside " << team.toStdString();
            EXPECT_EQ(home ? restarted.useHomeLogo() : restarted.useAwayLogo(), own.shown)
                << "the logo switch beside " << team.toStdString();
        }
    }
}

const FollowCase kFollowCases[] = {
    {"SwapThenPlusOnHome", "R+", "LIONS", "TIGERS", 4, 12, nullptr},
    {"PlusOnHomeThenSwap", "+R", "LIONS", "TIGERS", 3, 13, nullptr},
    {"SwapThenFlipWithColors", "RF", "TIGERS", "LIONS", 12, 3, nullptr},
    {"FlipWithColorsThenSwap", "FR", "TIGERS", "LIONS", 12, 3, nullptr},
    {"SwapThenFlipWithColorsThenPlusOnHome", "RF+", "TIGERS", "LIONS", 13, 3, nullptr},
    {"RemoteScoresThenPlusOnHome", "S+", "TIGERS", "LIONS", 21, 5, nullptr},
    {"SwapThenRemoteScoresThenPlusOnHome", "RS+", "LIONS", "TIGERS", 21, 5, nullptr},
    {"RemoteNameThenPlusOnHome", "N+", "BEARS", "LIONS", 13, 3, nullptr},
    {"LogoPickedForHomeThenSwap", "LR", "LIONS", "TIGERS", 3, 12, "TIGERS"},
    {"SwapThenLogoPickedForHome", "RL", "LIONS", "TIGERS", 3, 12, "LIONS"},
    {"SwapTwiceThenPlusOnHome", "RR+", "TIGERS", "LIONS", 13, 3, nullptr},
    {"TypingOnHomeThenSwap", "TR", "LIONS", "TIGERS", 3, 15, nullptr},
};
INSTANTIATE_TEST_SUITE_P(Orders, EditorFollowsTheStore, ::testing::ValuesIn(kFollowCases),
                         [](const ::testing::TestParamInfo<FollowCase>& info) { return std::string(info.param.name); });

}  // namespace
