#include "web_page/LivePageProfile.h"

#include "platform/AppPaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QWebEngineProfile>

std::unique_ptr<QWebEngineProfile> makeLivePageProfile(const QString& folder) {
    // A sign-in is as good as a password: only the user may read it.
    if (AppPaths::ensureDir(folder))
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // A named profile is kept on disk; the paths keep all of it in our folder.
    auto profile = std::make_unique<QWebEngineProfile>(QStringLiteral("LivePage"));
    profile->setPersistentStoragePath(folder);
    profile->setCachePath(QDir(folder).filePath(QStringLiteral("Cache")));
    // A page's sign-in often rests on a cookie without an end date.
    profile->setPersistentCookiesPolicy(QWebEngineProfile::ForcePersistentCookies);
    return profile;
}

bool livePageStorageInUse(const QString& folder) {
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    if (canonical.isEmpty()) return false;  // no folder, nothing open
    const QString inside = canonical + QLatin1Char('/');
    QDirIterator open(QStringLiteral("/proc/self/fd"), QDir::Files | QDir::System | QDir::NoDotAndDotDot);
    while (open.hasNext())
        if (QFile::symLinkTarget(open.next()).startsWith(inside)) return true;
    return false;
}
