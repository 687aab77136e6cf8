/*
 * Checks a socket path before a server listens on it. lstat tells whether something is there:
 * nothing means free. A non-socket is refused. For a socket, a connection probe decides whether it
 * is live or left behind. Only a refused probe leads to the file being removed. Each refusal comes
 * back as translated text for the user.
 */
#include "remote/LoopbackSocketClaim.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocalSocket>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

// A listening socket on this machine answers at once; a full backlog counts as an answer.
constexpr int kProbeMs = 2000;

QString claimTr(const char* text) { return QCoreApplication::translate("LoopbackSocketClaim", text); }

}  // namespace

namespace LoopbackSocketClaim {

// A bare name goes into the temporary directory, for example "remote" becomes the temp path
// followed by "/remote"; an absolute path is kept.
QString fullPath(const QString& name) {
    return name.startsWith(QLatin1Char('/')) ? name : QDir::cleanPath(QDir::tempPath()) + QLatin1Char('/') + name;
}

QString claim(const QString& name) {
    const QString path = fullPath(name);
    struct stat status {};
    // lstat does not follow links, so a symbolic link reads as "not a socket" and is refused. A
    // missing file means free; any other error is reported with its system text.
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0) {
        if (errno == ENOENT) return {};
        return claimTr("The remote link's socket %1 cannot be used: %2")
            .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
    }
    if (!S_ISSOCK(status.st_mode))
        return claimTr(
                   "%1 is not a socket, so the remote link leaves it alone. Set VARDLO_REMOTE_SOCKET to a path where "
                   "no file is.")
            .arg(path);
    QLocalSocket probe;
    probe.connectToServer(path);
    const bool answered = probe.waitForConnected(kProbeMs);
    const QLocalSocket::LocalSocketError error = probe.error();
    probe.abort();
    // Only an outright refusal proves nobody listens. A connection, a timeout or any other error
    // is taken as another camera.
    if (answered || error != QLocalSocket::ConnectionRefusedError)
        return claimTr(
                   "Another camera uses the remote link's socket %1. Close it, or set VARDLO_REMOTE_SOCKET to "
                   "another path.")
            .arg(path);
    // Nobody listens: the socket of a camera that did not close it.
    if (!QFile::remove(path)) return claimTr("The remote link's socket %1 cannot be replaced.").arg(path);
    return {};
}

}  // namespace LoopbackSocketClaim
