// vardlo --help and --version, run as the program itself without a display.
#include "support/HelperProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// This holds the result of one run. The defaults of -1 and CrashExit stay when the program did not
// finish in time, so a hung run fails both checks.
struct ProcessRun {
    int exitCode = -1;
    QProcess::ExitStatus status = QProcess::CrashExit;
    QString out;
    QString err;
};

// The built program beside the test programs, with no display of any kind.
ProcessRun runVardlo(const QStringList& arguments, const QString& home) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With no display variables, --help and --version must answer without starting any display.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(QString::fromLatin1(name));
    // The home points at the test's temporary folder. The paths in the help text can then be
    // checked, and anything written would show up there.
    env.insert("VARDLO_HOME", home);
    QProcess process;
    process.setProcessEnvironment(env);
    helper_process::endsWithThisProcess(process);
    // The program is expected to be built in the same folder as this test program.
    process.start(QDir(QCoreApplication::applicationDirPath()).filePath("vardlo"), arguments);
    ProcessRun run;
    // If the run does not finish within 60 s, it is killed and reaped. The run then comes back
    // with its defaults, so the test fails instead of leaving a process behind.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitCode();
    run.status = process.exitStatus();
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

TEST(CommandLineInfo, HelpAndVersionPrintAndExitWithoutADisplay) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    struct Case {
        const char* name;
        QStringList arguments;
        QStringList expected;  // pieces of standard output
    };
    // This is the cleaned form of the home path, which the help text is expected to print before
    // each folder under it.
    const QString root = QDir(home.path()).path();
    const Case cases[] = {
        {"--help",
         {"--help"},
         {"Usage: vardlo", "--camera", "--version", "VARDLO_HOME", "VARDLO_CAMERA",
          root + "/Preferences/defaults.json", root + "/Documents", root + "/Library",
          root + "/Snapshots", root + "/WebProfile"}},
        {"-h after another option", {"--camera", "test", "-h"}, {"Usage: vardlo"}},
        {"--version", {"--version"}, {QStringLiteral("vardlo %1\n").arg(VARDLO_VERSION)}},
        {"-v", {"-v"}, {QStringLiteral("vardlo %1\n").arg(VARDLO_VERSION)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProcessRun run = runVardlo(c.arguments, home.path());
        EXPECT_EQ(run.status, QProcess::NormalExit) << run.err.toStdString();
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        // Each piece is checked as a substring, so the wording around it may change without
        // failing the test.
        for (const QString& piece : c.expected) EXPECT_TRUE(run.out.contains(piece)) << piece.toStdString();
    }
    // Nothing was written: the answer comes before anything starts.
    EXPECT_TRUE(QDir(home.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

}  // namespace
