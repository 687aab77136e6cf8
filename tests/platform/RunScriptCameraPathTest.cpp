// scripts/run changes into the source folder before it starts Vardlo: a
// camera named by a relative path must still mean the file beside the user.
#include "support/HelperProcess.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(RunScript, RelativeCameraPathsAreResolvedWhereTheUserStarted) {
    QTemporaryDir dir;
    QProcess run;
    run.setWorkingDirectory(dir.path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("VARDLO_RUN_PRINT_ARGS", "1");
    environment.insert("VARDLO_CAMERA", "clip.mp4");
    run.setProcessEnvironment(environment);
    helper_process::endsWithThisProcess(run);
    run.start("bash", {QStringLiteral(VARDLO_TESTS_DIR "/../scripts/run"), "--camera", "match.mp4",
                       "--camera=sub/x.mov", "--camera", "/dev/video9", "--camera", "test", "--camera=AUTO",
                       "--fullscreen"});
    ASSERT_TRUE(run.waitForFinished(60000));
    ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    const QString here = QDir(dir.path()).absolutePath();
    const QStringList printed = QString::fromUtf8(run.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(printed, (QStringList{"--camera", here + "/match.mp4", "--camera=" + here + "/sub/x.mov", "--camera",
                                    "/dev/video9", "--camera", "test", "--camera=AUTO", "--fullscreen",
                                    "VARDLO_CAMERA=" + here + "/clip.mp4"}));
}
