/*
 * Starts this same test program again as a child, with Qt's offscreen platform given the screens
 * through a JSON file in a temporary directory. It then gathers the child's merged output and exit
 * code.
 */
#include "support/OffscreenScreens.h"

#include "support/HelperProcess.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

OffscreenScreens::Run OffscreenScreens::runTests(const std::vector<Screen>& screens, const QString& filter) {
    Run run;
    QTemporaryDir dir;
    QJsonArray list;
    // Every screen gets 96 dpi and device pixel ratio 1, so its geometry is in device pixels.
    for (const Screen& s : screens)
        list.append(QJsonObject{{"name", s.name},
                                {"x", s.geometry.x()},
                                {"y", s.geometry.y()},
                                {"width", s.geometry.width()},
                                {"height", s.geometry.height()},
                                {"logicalDpi", 96},
                                {"logicalBaseDpi", 96},
                                {"dpr", 1}});
    QFile config(dir.filePath("screens.json"));
    if (!config.open(QIODevice::WriteOnly)) {
        run.output = QStringLiteral("cannot write %1").arg(config.fileName());
        return run;
    }
    config.write(QJsonDocument(QJsonObject{{"screens", list}}).toJson());
    config.close();

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform reads its screens from the file named after configfile=.
    env.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName());
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    helper_process::endsWithThisProcess(child);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=" + filter, "--gtest_color=no"});
    // Waits at most two minutes; a child still running then is killed.
    run.finished = child.waitForFinished(120000);
    if (!run.finished) child.kill();
    run.exitCode = child.exitCode();
    run.output = QString::fromUtf8(child.readAll());
    return run;
}
