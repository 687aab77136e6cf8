#pragma once
#include <QByteArray>
#include <QtGlobal>
#include <unistd.h>

// Chromium refuses to start its sandbox as root (CI runs as root): only then
// is it turned off, as scripts/run does. Called before the first web view.
inline void allowWebEngineAsRoot() {
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", QByteArray("1"));
}
