// Team logos follow their teams through swaps from the remote: whatever logo
// files exist and whichever switches are on, every logo the board draws (the
// picture the preview, the recording and the stream all carry) sits beside
// its own team's name, in the style swapped on and in every other logo style;
// and a process killed in the middle of swaps comes back with the same.
#include "RemoteCommandFixture.h"
#include "TeamLogoSides.h"
#include "scoreboard/ScoreboardFactory.h"
#include "scoreboard/VDUtils.h"
#include "support/HelperProcess.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <random>

namespace {

// ---- Swaps with any set of logo files and switches

struct SwapCase {
    LogoSetUp setUp;
    SBStyle style;
};

void PrintTo(const SwapCase& c, std::ostream* os) { *os << c.setUp.name << " on " << VDUtils::styleName(c.style).toStdString(); }

std::string caseName(const ::testing::TestParamInfo<SwapCase>& info) {
    QString style = VDUtils::styleName(info.param.style);
    style.remove(QRegularExpression(QStringLiteral("[^A-Za-z]")));
    return info.param.setUp.name + std::string("_") + style.toStdString();
}

struct TeamLogoSwapFromRemote : RemoteCommandFixture, ::testing::WithParamInterface<SwapCase> {};

TEST_P(TeamLogoSwapFromRemote, EveryLogoStaysBesideItsTeamInEveryLogoStyle) {
    const LogoSetUp& setUp = GetParam().setUp;
    const SBStyle style = GetParam().style;
    const TeamLogo falcons = falconsOf(setUp), otters = ottersOf(setUp);
    sb.setHomeTeam(falcons.name);
    sb.setAwayTeam(otters.name);
    sb.setUseHomeLogo(falcons.shown);
    sb.setUseAwayLogo(otters.shown);
    saveSetUpLogos(boardServices().images, setUp);
    // A style without logos shows none; the logo styles picked later must still agree.
    const bool shownHere = VDUtils::hasTeamLogos(style);
    launchWithBoard(style);
    if (shownHere) expectEachLogoBesideItsTeam(*board, falcons, otters);

    for (int swaps = 1; swaps <= 3; ++swaps) {
        SCOPED_TRACE(QStringLiteral("after %1 swaps").arg(swaps).toStdString());
        command(QStringLiteral("25:0"));
        ASSERT_EQ(sb.homeTeam(), swaps % 2 ? otters.name : falcons.name);
        if (shownHere) expectEachLogoBesideItsTeam(*board, falcons, otters);
        for (const SBStyle other : kLogoStyles) {
            SCOPED_TRACE(VDUtils::styleName(other).toStdString());
            launchWithBoard(other);
            expectEachLogoBesideItsTeam(*board, falcons, otters);
        }
        launchWithBoard(style);
    }
}

std::vector<SwapCase> swapCases() {
    std::vector<SwapCase> cases;
    for (const LogoSetUp& setUp : kLogoSetUps)
        for (const SBStyle style : {SBStyle::LongboardII, SBStyle::ClockLongboard, SBStyle::Logoboard,
                                    SBStyle::Hockeyboard, SBStyle::NineBallBoard, SBStyle::Flipboard})
            cases.push_back({setUp, style});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(SetUpsAndStyles, TeamLogoSwapFromRemote, ::testing::ValuesIn(swapCases()), caseName);

// ---- A process killed during swaps

// The child swaps the teams from the remote until it is killed, with the
// program's coalesced settings writes paced by a manual clock, and reports
// its folder and each swap. Runs only when the kill test starts it.
const char* const kSwapChildEnv = "VARDLO_LOGO_SWAP_CHILD";
// Both teams with their logo files and switches.
const LogoSetUp kBothLogos{"BothLogos", true, true, true, true};

struct TeamLogoSwapKillChild : RemoteCommandFixture {};

TEST_F(TeamLogoSwapKillChild, SwapsUntilKilled) {
    // "<seed>" (killed from outside) or "<seed>:<swap>" (kills itself right
    // after that swap, its values not yet written but every earlier one).
    const QStringList plan = qEnvironmentVariable(kSwapChildEnv).split(QLatin1Char(':'));
    if (plan.value(0).isEmpty()) GTEST_SKIP() << "started by the kill test only";
    const int killAfter = plan.value(1).toInt();
    std::mt19937 random(plan.value(0).toUInt());
    sb.setHomeTeam(falconsOf(kBothLogos).name);
    sb.setAwayTeam(ottersOf(kBothLogos).name);
    sb.setUseHomeLogo(true);
    sb.setUseAwayLogo(true);
    saveSetUpLogos(boardServices().images, kBothLogos);
    launchWithBoard(SBStyle::Logoboard);
    defaults.coalesceWrites(scheduler);
    ASSERT_TRUE(defaults.flush());
    std::printf("folder %s\n", qPrintable(dir.path()));
    std::fflush(stdout);
    // Steps of a hurried remote, some long enough for the write to happen.
    const double steps[] = {0, 0.05, 0.2, UserDefaults::kWriteDelay};
    for (int swap = 1;; ++swap) {
        if (swap == killAfter) {
            scheduler.advance(UserDefaults::kWriteDelay);
            defaults.flush();
        }
        command(QStringLiteral("25:0"));
        std::printf("swapped %d\n", swap);
        std::fflush(stdout);
        if (swap == killAfter) std::raise(SIGKILL);
        const double step = steps[random() % std::size(steps)];
        scheduler.advance(step);
        if (step >= UserDefaults::kWriteDelay) defaults.flush();
    }
}

struct TeamLogoSwapKill : RemoteCommandFixture {
    // The child's folder after its death, read as the next start reads it.
    void expectLogosBesideTheirTeams(const QString& folder) {
        UserDefaults stored(QDir(folder).filePath("d.json"));
        MemorySecretStore noSecrets;
        Settings restartedSettings{stored, noSecrets, Settings::Probes{[] { return false; }, [] { return false; }}};
        SBStorage restarted(stored, restartedSettings);
        ASSERT_EQ(restarted.style(), SBStyle::Logoboard);
        const ScoreboardServices services{restarted,
                                          restartedSettings,
                                          center,
                                          scheduler,
                                          ImageStore(QDir(folder).filePath("Documents")),
                                          [] { return 3; },
                                          [] { return QSizeF(800, 600); },
                                          {}};
        const std::unique_ptr<ScoreboardBase> shown =
            ScoreboardFactory::createBoard(SBStyle::Logoboard, filter ? filter : std::make_shared<PassThroughFilter>(),
                                           services);
        ASSERT_TRUE(shown);
        expectEachLogoBesideItsTeam(*shown, falconsOf(kBothLogos), ottersOf(kBothLogos));
    }
};

TEST_F(TeamLogoSwapKill, ARestartAfterAKillDuringSwapsShowsEveryLogoBesideItsTeam) {
    std::mt19937 random(std::random_device{}());
    for (int run = 0; run < 8; ++run) {
        // Even runs die right after a swap at a chosen point, odd ones from
        // outside after a random number of swaps, wherever the child then is.
        const bool chosenPoint = run % 2 == 0;
        const int swaps = chosenPoint ? 1 + int(random() % 40) : 5 + int(random() % 200);
        const unsigned seed = random();
        SCOPED_TRACE(QStringLiteral("run %1: %2 after swap %3, seed %4")
                         .arg(QString::number(run), chosenPoint ? QStringLiteral("killed itself") : QStringLiteral("killed"),
                              QString::number(swaps), QString::number(seed))
                         .toStdString());
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        const QString seedText = QString::number(seed);
        env.insert(kSwapChildEnv,
                   chosenPoint ? QStringLiteral("%1:%2").arg(seedText, QString::number(swaps)) : seedText);
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::SeparateChannels);
        helper_process::endsWithThisProcess(child);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=TeamLogoSwapKillChild.SwapsUntilKilled")});
        ASSERT_TRUE(child.waitForStarted(30000));
        QByteArray out;
        while (int(out.count("swapped ")) < swaps && child.state() == QProcess::Running) {
            child.waitForReadyRead(30000);
            out += child.readAllStandardOutput();
        }
        if (!chosenPoint) ::kill(pid_t(child.processId()), SIGKILL);
        ASSERT_TRUE(child.waitForFinished(30000));
        out += child.readAllStandardOutput();
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
        const qsizetype at = out.indexOf("folder ");
        ASSERT_GE(at, 0) << out.toStdString();
        const QString folder = QString::fromLocal8Bit(out.mid(at + 7).split('\n').value(0));
        ASSERT_GE(int(out.count("swapped ")), swaps) << out.toStdString();
        expectLogosBesideTheirTeams(folder);
        QDir(folder).removeRecursively();
    }
}

}  // namespace
