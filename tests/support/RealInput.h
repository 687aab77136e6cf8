#pragma once
// Real keys and clicks for tests that run on an X server (Xvfb, with or
// without a window manager): xdotool sends them through the X server as a
// keyboard and a mouse would, to whichever window has the keyboard or lies
// under the pointer. On any other platform the tests skip.
#include "support/HelperProcess.h"

#include <QGuiApplication>
#include <QPoint>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace RealInput {

inline bool available() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

inline bool xdotool(const QStringList& arguments) {
    QProcess run;
    helper_process::endsWithThisProcess(run);
    run.start(QStringLiteral("xdotool"), arguments);
    // Bounded against a hanging X server only.
    return run.waitForFinished(10000) && run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0;
}

// The X window that has the keyboard now, as the X server says (0: none).
inline unsigned long focusedWindow() {
    QProcess run;
    helper_process::endsWithThisProcess(run);
    run.start(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus"), QStringLiteral("-f")});
    if (!run.waitForFinished(10000) || run.exitCode() != 0) return 0;
    return run.readAllStandardOutput().trimmed().toULong();
}

// A key by its X name ("Return", "Escape", "KP_Enter", "r").
inline bool key(const QString& name) { return xdotool({QStringLiteral("key"), name}); }

// A left click at a point of the screen. The X server takes the move and the
// click in turn (no --sync: it would wait for good when the pointer is there already).
inline bool click(QPoint global) {
    return xdotool({QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y()),
                    QStringLiteral("click"), QStringLiteral("1")});
}

}  // namespace RealInput
