// The board editor's Flip with Colors and the remote's swap are one swap of
// the team logos: mixed in any order, with any set of logo files and
// switches, every logo stays beside its own team's name, on the board and
// in the editor's logo views; a logo picked after a flip goes with the team
// it was picked for.
#include "EditScoreboardTestSupport.h"
#include "main_screen/RemoteCommandFixture.h"
#include "main_screen/TeamLogoSides.h"

#include <gtest/gtest.h>

namespace {

struct TeamLogoFlip : RemoteCommandFixture {
    RecordingEditScoreboardDelegate delegate;
    ImageStore images = boardServices().images;

    std::unique_ptr<EditScoreboardController> openEditor() {
        return std::make_unique<EditScoreboardController>(sb, settings, center, images, delegate);
    }
    void flipInTheEditor() {
        const std::unique_ptr<EditScoreboardController> e = openEditor();
        e->flipTeamsScoresAndColors();
        e->done();
    }
    // The editor opened now shows each team's own logo file beside its name.
    void expectEditorLogosBesideTheirTeams(const TeamLogo& first, const TeamLogo& second) {
        const std::unique_ptr<EditScoreboardController> e = openEditor();
        for (const bool home : {true, false}) {
            const QString name = home ? e->homeName(2) : e->awayName(2);
            const TeamLogo& team = name == first.name ? first : second;
            ASSERT_EQ(name, team.name);
            const QImage& logo = e->teamLogo(home);
            const QString shown = logo.isNull() ? QStringLiteral("no logo") : logo.pixelColor(0, 0).name();
            EXPECT_EQ(shown, team.hasFile ? team.colour.name() : QStringLiteral("no logo"))
                << "editor, beside " << name.toStdString();
        }
    }
    void setUpTeams(const LogoSetUp& setUp) {
        sb.setHomeTeam(falconsOf(setUp).name);
        sb.setAwayTeam(ottersOf(setUp).name);
        sb.setUseHomeLogo(setUp.homeOn);
        sb.setUseAwayLogo(setUp.awayOn);
        saveSetUpLogos(images, setUp);
    }
};

// E: Flip with Colors and Done in the editor; R: a swap from the remote.
struct FlipCase {
    LogoSetUp setUp;
    const char* moves;
};

void PrintTo(const FlipCase& c, std::ostream* os) { *os << c.setUp.name << ", moves " << c.moves; }

struct TeamLogoFlipAndSwap : TeamLogoFlip, ::testing::WithParamInterface<FlipCase> {};

TEST_P(TeamLogoFlipAndSwap, EveryLogoStaysBesideItsTeamOnTheBoardAndInTheEditor) {
    const LogoSetUp& setUp = GetParam().setUp;
    const std::string moves = GetParam().moves;
    setUpTeams(setUp);
    const TeamLogo falcons = falconsOf(setUp), otters = ottersOf(setUp);
    launchWithBoard(SBStyle::Logoboard);
    for (size_t done = 1; done <= moves.size(); ++done) {
        SCOPED_TRACE("after " + moves.substr(0, done));
        if (moves[done - 1] == 'E') flipInTheEditor();
        else command(QStringLiteral("25:0"));
        for (const SBStyle style : kLogoStyles) {
            SCOPED_TRACE(VDUtils::styleName(style).toStdString());
            launchWithBoard(style);
            expectEachLogoBesideItsTeam(*board, falcons, otters);
            expectEditorLogosBesideTheirTeams(falcons, otters);
        }
        launchWithBoard(SBStyle::Logoboard);
    }
}

std::vector<FlipCase> flipCases() {
    std::vector<FlipCase> cases;
    for (const LogoSetUp& setUp : kLogoSetUps)
        for (const char* moves : {"EEE", "RERE", "ERRE"}) cases.push_back({setUp, moves});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(SetUpsAndMoves, TeamLogoFlipAndSwap, ::testing::ValuesIn(flipCases()),
                         [](const ::testing::TestParamInfo<FlipCase>& info) {
                             return info.param.setUp.name + std::string("_") + info.param.moves;
                         });

// A logo picked after a flip is the logo of the team now on that side, and the
// other team keeps its own.
TEST_F(TeamLogoFlip, ALogoPickedAfterAFlipGoesWithTheTeamItWasPickedFor) {
    const LogoSetUp both{"BothFiles", true, true, true, true};
    setUpTeams(both);
    const TeamLogo falcons = falconsOf(both);
    TeamLogo otters = ottersOf(both);
    otters.colour = QColor(20, 160, 60);
    sb.setStyle(SBStyle::Logoboard);
    {
        const std::unique_ptr<EditScoreboardController> e = openEditor();
        e->flipTeamsScoresAndColors();
        ASSERT_EQ(e->homeName(2), otters.name);
        e->setTeamLogo(true, solidLogo(VDUtils::sizeForTeamLogos(SBStyle::Logoboard), otters.colour));
        e->done();
    }
    launchWithBoard(SBStyle::Logoboard);
    ASSERT_EQ(board->homeLabel().text(), otters.name);
    expectEachLogoBesideItsTeam(*board, falcons, otters);
    // Back again from the remote: still each its own.
    command(QStringLiteral("25:0"));
    expectEachLogoBesideItsTeam(*board, falcons, otters);
    launchWithBoard(SBStyle::Hockeyboard);
    expectEachLogoBesideItsTeam(*board, falcons, otters);
}

}  // namespace
