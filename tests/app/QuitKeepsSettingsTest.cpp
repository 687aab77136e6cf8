// The program itself, asked to quit as the desktop asks (SIGTERM): what it
// stores on the way out (the camera window's size, saved as the window
// closes) is in the settings file when it has gone, although the program
// puts its settings writes together.
#include "support/HelperProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/types.h>

namespace {

QJsonObject storedSettings(const QString& home) {
    QFile file(QDir(home).filePath("Preferences/defaults.json"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

TEST(QuitKeepsSettings, AValueStoredWhileQuittingIsOnDiskAfterTheQuit) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VARDLO_HOME", home.path());
    env.insert("VARDLO_CAMERA", "test");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess vardlo;
    vardlo.setProcessEnvironment(env);
    helper_process::endsWithThisProcess(vardlo);
    vardlo.start(QDir(QCoreApplication::applicationDirPath()).filePath("vardlo"), {});
    ASSERT_TRUE(vardlo.waitForStarted(30000));
    // Running: the start-up's settings are written.
    ASSERT_TRUE(QTest::qWaitFor([&] { return storedSettings(home.path()).contains("SettingsVersionKey"); }, 60000))
        << vardlo.readAllStandardError().toStdString();
    ASSERT_FALSE(storedSettings(home.path()).contains("WindowSize-Camera")) << "saved only as the window closes";

    ::kill(pid_t(vardlo.processId()), SIGTERM);
    ASSERT_TRUE(vardlo.waitForFinished(60000));
    EXPECT_EQ(vardlo.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(vardlo.exitCode(), 0);
    EXPECT_FALSE(storedSettings(home.path()).value("WindowSize-Camera").toString().isEmpty())
        << vardlo.readAllStandardError().toStdString();
}

}  // namespace
