/*
 * Runs the remote tool from the test binary's directory as a child process, feeds it lines on
 * standard input and collects each complete line it prints. start must come first. The output
 * handler splits on newlines and holds an unfinished tail until its newline arrives, so lines,
 * lineStartingWith and waitForLine see only whole lines. The destructor kills a process that is
 * still running.
 */
#pragma once
// tools/remote in a second process, its printed lines collected as they come.
#include "support/EventLoopWait.h"
#include "support/HelperProcess.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <csignal>
#include <memory>

class RemoteToolProcess {
public:
    static QString program() { return QCoreApplication::applicationDirPath() + QStringLiteral("/remote"); }

    bool start(const QStringList& arguments) {
        // A missing binary gives false before anything is connected or started.
        if (!QFile::exists(program())) return false;
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] {
            m_partial += m_process.readAllStandardOutput();
            qsizetype end;
            while ((end = m_partial.indexOf('\n')) >= 0) {
                m_lines.append(QString::fromUtf8(m_partial.left(end)));
                m_partial.remove(0, end + 1);
            }
        });
        // Registered before start(); waitForStarted then gives the launch up to 30000 ms.
        helper_process::endsWithThisProcess(m_process);
        m_process.start(program(), arguments);
        return m_process.waitForStarted(30000);
    }

    ~RemoteToolProcess() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }

    // Input is encoded as UTF-8 with a newline appended, one line per call.
    void type(const QString& line) { m_process.write(line.toUtf8() + '\n'); }

    const QStringList& lines() const { return m_lines; }
    // The first line printed from `from` on that starts with `prefix`; empty when none.
    QString lineStartingWith(const QString& prefix, int from = 0) const {
        for (int i = from; i < m_lines.size(); ++i)
            if (m_lines[i].startsWith(prefix)) return m_lines[i];
        return {};
    }
    // Waits (events running) until such a line is printed; generous bound for a stuck test.
    QString waitForLine(const QString& prefix, int from = 0) {
        // The first wait also ends when the process stops. The second wait gives output still in
        // flight after an exit one more short chance to be read.
        event_loop::runUntil([&] { return !lineStartingWith(prefix, from).isEmpty() || !running(); }, 60.0);
        event_loop::runUntil([&] { return !lineStartingWith(prefix, from).isEmpty(); }, 1.0);
        return lineStartingWith(prefix, from);
    }
    int lineCount() const { return int(m_lines.size()); }
    bool running() const { return m_process.state() == QProcess::Running; }
    QString errors() { return QString::fromUtf8(m_process.readAllStandardError()); }

    void killHard() {
        ::kill(pid_t(m_process.processId()), SIGKILL);
        m_process.waitForFinished(10000);
    }

private:
    QProcess m_process;
    QByteArray m_partial;
    QStringList m_lines;
};
