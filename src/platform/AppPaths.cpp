/*
 * Builds each folder path either under VARDLO_HOME with a fixed subpath, or under a Qt standard
 * writable location with its own subfolder; runtimeDir takes the runtime location as it is.
 * canCreateFilesIn probes a folder by creating a uniquely named file and removing it again.
 */
#include "platform/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QUuid>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

QString AppPaths::home() {
    return qEnvironmentVariable("VARDLO_HOME");
}

static QString rooted(const QString& sub, QStandardPaths::StandardLocation fallback, const QString& fallbackSub) {
    const QString root = AppPaths::home();
    if (!root.isEmpty()) return QDir(root).filePath(sub);
    QString base = QStandardPaths::writableLocation(fallback);
    return fallbackSub.isEmpty() ? base : QDir(base).filePath(fallbackSub);
}

QString AppPaths::userDefaultsFile() {
    return rooted("Preferences/defaults.json", QStandardPaths::AppConfigLocation, "defaults.json");
}

QString AppPaths::documentsDir() {
    return rooted("Documents", QStandardPaths::AppDataLocation, "Documents");
}

QString AppPaths::mediaLibraryDir() {
    return rooted("Library", QStandardPaths::MoviesLocation, "Vardlo");
}

QString AppPaths::snapshotsDir() {
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // With no VARDLO_HOME and no pictures location, snapshots go to a Vardlo folder in the user's
    // home instead.
    if (home().isEmpty() && pictures.isEmpty()) return QDir(QDir::homePath()).filePath("Vardlo");
    return rooted("Snapshots", QStandardPaths::PicturesLocation, "Vardlo");
}

QString AppPaths::webProfileDir() {
    return rooted("WebProfile", QStandardPaths::AppDataLocation, "WebProfile");
}

QString AppPaths::runtimeDir() {
    return rooted("Runtime", QStandardPaths::RuntimeLocation, "");
}

bool AppPaths::ensureDir(const QString& path) {
    // mkpath also returns true when the folder already exists.
    return QDir().mkpath(path);
}

bool AppPaths::canCreateFilesIn(const QString& dir) {
    if (dir.isEmpty()) return false;
    const QByteArray probe =
        QFile::encodeName(QDir(dir).filePath(".write-check-" + QUuid::createUuid().toString(QUuid::WithoutBraces)));
    // O_EXCL with a fresh UUID in the name means no existing file is opened or replaced; the probe
    // is created owner-only.
    const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    // Any other failure, such as a denied permission or a read-only file system, counts as not
    // writable.
    if (fd < 0) return errno == ENOSPC || errno == EDQUOT;
    ::close(fd);
    ::unlink(probe.constData());
    return true;
}
