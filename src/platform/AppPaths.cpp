#include "platform/AppPaths.h"

#include <QDir>
#include <QStandardPaths>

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

QString AppPaths::runtimeDir() {
    return rooted("Runtime", QStandardPaths::RuntimeLocation, "");
}

bool AppPaths::ensureDir(const QString& path) {
    return QDir().mkpath(path);
}
