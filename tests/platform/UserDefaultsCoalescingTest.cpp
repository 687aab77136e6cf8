// The program's own store puts its writes together: a burst of changes costs
// one file write on the writer thread, a quit's flush leaves nothing behind, a
// killed process loses at most the last interval and never a whole file, and
// a full disk keeps the last good file and is told once.
#include "platform/Scheduler.h"
#include "platform/UserDefaults.h"
#include "support/FileSizeLimit.h"
#include "support/HelperProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <sys/types.h>

namespace {

struct CoalescingFixture : ::testing::Test {
    QTemporaryDir dir;
    ManualClock clock;
    ManualScheduler scheduler{clock};
    QString path() const { return QDir(dir.path()).filePath("prefs/defaults.json"); }

    QByteArray contents() const {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(CoalescingFixture, ABurstOfChangesIsOneWriteOfTheWholeFileAfterTheDelay) {
    UserDefaults d(path());
    d.coalesceWrites(scheduler);
    for (int i = 1; i <= 200; ++i) {
        d.setInteger("kPrefsHomeScoreKey", i);
        d.setString("kPrefsHomeTeamKey", QStringLiteral("Team %1").arg(i));
    }
    EXPECT_EQ(d.fileWrites(), 0) << "nothing is written while the burst goes on";
    EXPECT_FALSE(QFile::exists(path()));
    EXPECT_TRUE(d.hasUnwrittenChanges());
    scheduler.advance(UserDefaults::kWriteDelay);
    ASSERT_TRUE(d.flush());  // waits for the writer thread
    EXPECT_EQ(d.fileWrites(), 1);
    EXPECT_FALSE(d.hasUnwrittenChanges());
    UserDefaults again(path());
    EXPECT_EQ(again.integerForKey("kPrefsHomeScoreKey"), 200);
    EXPECT_EQ(again.stringForKey("kPrefsHomeTeamKey"), "Team 200");

    // Changes spread over time: one write per interval at most.
    for (int i = 0; i < 100; ++i) {
        d.setInteger("kPrefsAwayScoreKey", i + 1);
        scheduler.advance(0.05);  // 5 s in all
    }
    ASSERT_TRUE(d.flush());
    EXPECT_LE(d.fileWrites(), 1 + 5 / UserDefaults::kWriteDelay + 1);
    EXPECT_EQ(UserDefaults(path()).integerForKey("kPrefsAwayScoreKey"), 100);
}

TEST_F(CoalescingFixture, AValueSetJustBeforeTheQuitIsOnDiskAfterItsFlush) {
    {
        UserDefaults d(path());
        d.coalesceWrites(scheduler);
        d.setBool("SettingsAppWentToBackgroundWhileRecordingKey", true);
        ASSERT_TRUE(d.stopCoalescing());
        EXPECT_EQ(UserDefaults(path()).boolForKey("SettingsAppWentToBackgroundWhileRecordingKey"), true);
        // After the quit's flush a change writes at once: no event loop is left to time it.
        d.setInteger("SettingsCountForReviewCheck", 4);
        EXPECT_EQ(UserDefaults(path()).integerForKey("SettingsCountForReviewCheck"), 4);
        scheduler.advance(1);  // the timer armed before finds nothing left
    }
    // A store that goes (the program's end) takes its changes with it.
    {
        UserDefaults d(path());
        d.coalesceWrites(scheduler);
        d.setString("SettingsLiveStreamEventName", "Final");
    }
    scheduler.advance(1);  // the gone store's timer does nothing
    EXPECT_EQ(UserDefaults(path()).stringForKey("SettingsLiveStreamEventName"), "Final");
}

TEST_F(CoalescingFixture, AFullDiskKeepsTheLastGoodFileAndIsToldOnce) {
    UserDefaults d(path());
    d.coalesceWrites(scheduler);
    d.setString("SettingsLiveStreamEventName", "first");
    ASSERT_TRUE(d.flush());
    const QByteArray before = contents();
    ASSERT_FALSE(before.isEmpty());
    QStringList reported;
    d.setWriteFailureHandler([&](const QString& reason) { reported << reason; });
    {
        FileSizeLimit full(40);
        ASSERT_TRUE(full.active());
        for (int round = 0; round < 3; ++round) {
            d.setString("SettingsLiveStreamEventName", QString(4000, QChar('a' + round)));
            scheduler.advance(UserDefaults::kWriteDelay);
            EXPECT_FALSE(d.flush());
        }
    }
    EXPECT_EQ(contents(), before);
    EXPECT_EQ(reported.size(), 1);
    EXPECT_EQ(QDir(QFileInfo(path()).absolutePath()).entryList(QDir::Files), QStringList{"defaults.json"});
    // Room again: the next change stores what memory holds.
    d.setBool("SettingsShowScoreboardKey", true);
    scheduler.advance(UserDefaults::kWriteDelay);
    EXPECT_TRUE(d.flush());
    EXPECT_EQ(UserDefaults(path()).stringForKey("SettingsLiveStreamEventName"), QString(4000, 'c'));
    EXPECT_EQ(reported.size(), 1);
}

// The child of the kill test: changes a counter and a padding that carries
// the same number, lets a write happen every kBatch changes, and says which
// count is on disk. Runs only when the kill test starts it.
constexpr int kBatch = 25;
const char* const kChildEnv = "VARDLO_DEFAULTS_KILL_CHILD";

TEST(UserDefaultsKillChild, WritesUntilKilled) {
    const QString file = qEnvironmentVariable(kChildEnv);
    if (file.isEmpty()) GTEST_SKIP() << "started by the kill test only";
    ManualClock clock;
    ManualScheduler scheduler(clock);
    UserDefaults d(file);
    d.coalesceWrites(scheduler);
    for (int i = 1;; ++i) {
        d.setInteger("Counter", i);
        d.setString("Padding", QString(20000, 'p') + QString::number(i));
        if (i % kBatch) continue;
        scheduler.advance(UserDefaults::kWriteDelay);
        d.flush();
        std::printf("saved %d\n", i);
        std::fflush(stdout);
    }
}

TEST_F(CoalescingFixture, AKilledProcessLeavesAWholeFileWithAllButTheLastInterval) {
    for (int run = 0; run < 6; ++run) {
        SCOPED_TRACE(run);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kChildEnv, path());
        child.setProcessEnvironment(env);
        helper_process::endsWithThisProcess(child);
        child.start(QCoreApplication::applicationFilePath(),
                    {"--gtest_filter=UserDefaultsKillChild.WritesUntilKilled"});
        ASSERT_TRUE(child.waitForStarted(30000));
        // Killed after a different number of writes each run, often mid-write.
        const int wanted = 2 + run * 5;
        int saved = 0;
        QByteArray out;
        while (saved < wanted && child.state() == QProcess::Running) {
            child.waitForReadyRead(30000);
            out += child.readAllStandardOutput();
            saved = int(out.count("saved "));
        }
        ::kill(pid_t(child.processId()), SIGKILL);
        ASSERT_TRUE(child.waitForFinished(30000));
        out += child.readAllStandardOutput();
        const qsizetype last = out.lastIndexOf("saved ");
        ASSERT_GE(last, 0) << out.toStdString();
        const int lastSaved = out.mid(last + 6).split('\n').value(0).toInt();
        ASSERT_GT(lastSaved, 0);

        // Always a whole file: one of the writes, whole.
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QJsonParseError error{};
        const QJsonObject stored = QJsonDocument::fromJson(f.readAll(), &error).object();
        ASSERT_EQ(error.error, QJsonParseError::NoError);
        const int counter = stored.value("Counter").toInt();
        EXPECT_GE(counter, lastSaved) << "a write that was done is never lost";
        EXPECT_EQ(counter % kBatch, 0) << "the file is one write's snapshot";
        EXPECT_EQ(stored.value("Padding").toString(), QString(20000, 'p') + QString::number(counter));
        UserDefaults reread(path());
        EXPECT_TRUE(reread.corruptFileMovedTo().isEmpty());
    }
}

}  // namespace
