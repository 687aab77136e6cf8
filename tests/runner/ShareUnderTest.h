#pragma once
// A share of the probe program (tests/runner/probe) started as CTest starts
// one, with a folder of its own for its scratch (TMPDIR) and a mark in its
// environment that every process it starts inherits, so that what the share
// leaves behind can be found however it ended.
#include "support/HelperProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <csignal>

namespace share_under_test {

class ProbeShare {
    QTemporaryDir m_dir;  // first made, last removed

public:
    ProbeShare() { QDir().mkpath(scratch()); }
    ProbeShare(const ProbeShare&) = delete;
    ProbeShare& operator=(const ProbeShare&) = delete;
    // Whatever a failed check left running goes with the test.
    ~ProbeShare() {
        for (const QString& process : leftRunning()) ::kill(process.section(' ', 0, 0).toInt(), SIGKILL);
    }

    bool isValid() const { return m_dir.isValid(); }
    // The file the probe's tests write process numbers to.
    QString pids() const { return m_dir.filePath("pids"); }
    // The share's temporary folder (TMPDIR): what its batches made there.
    QString scratch() const { return m_dir.filePath("scratch"); }

    void start(const QString& filter, const QString& timeout, const QString& expectedSkips) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("VARDLO_FORK_EACH_SUITE", "1");
        environment.insert("GTEST_TOTAL_SHARDS", "1");
        environment.insert("GTEST_SHARD_INDEX", "0");
        environment.insert("VARDLO_TEST_TIMEOUT", timeout);
        environment.insert("VARDLO_EXPECTED_SKIPS", expectedSkips);
        environment.insert("VARDLO_RUNNER_PROBE", "1");
        environment.insert("VARDLO_RUNNER_PROBE_PIDS", pids());
        environment.insert("TMPDIR", scratch());
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::MergedChannels);
        helper_process::endsWithThisProcess(process);
        process.start(QDir(QCoreApplication::applicationDirPath()).filePath("runner_probe"),
                      {QString("--gtest_filter=%1").arg(filter)});
    }

    // The numbers the probe's tests wrote.
    QStringList writtenPids() const {
        QFile file(pids());
        if (!file.open(QIODevice::ReadOnly)) return {};
        return QString::fromLatin1(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }

    // The share's processes still running, the share included ("number command line"):
    // those whose environment holds the share's mark. A zombie runs nothing.
    QStringList leftRunning() const {
        const QByteArray mark = "VARDLO_RUNNER_PROBE_PIDS=" + QFile::encodeName(pids());
        QStringList found;
        for (const QString& number : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            if (number.toInt() <= 0) continue;
            QFile environ("/proc/" + number + "/environ");
            if (!environ.open(QIODevice::ReadOnly) || !environ.readAll().split('\0').contains(mark)) continue;
            QFile stat("/proc/" + number + "/stat");
            if (!stat.open(QIODevice::ReadOnly)) continue;
            const QByteArray state = stat.readAll();
            const qsizetype close = state.lastIndexOf(')');
            if (close < 0 || state.mid(close + 2, 1) == "Z" || state.mid(close + 2, 1) == "X") continue;
            QFile cmdline("/proc/" + number + "/cmdline");
            const QByteArray command = cmdline.open(QIODevice::ReadOnly) ? cmdline.readAll() : QByteArray();
            found.append(number + ' ' + QString::fromLocal8Bit(command).replace(QChar('\0'), QChar(' ')).trimmed());
        }
        return found;
    }

    // What the batches left in the share's temporary folder.
    QStringList scratchLeft() const {
        return QDir(scratch()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    QProcess process;
};

}  // namespace share_under_test
