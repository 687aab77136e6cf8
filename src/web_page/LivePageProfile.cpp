#include "web_page/LivePageProfile.h"

#include "platform/AppPaths.h"

#include <QDir>
#include <QFile>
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
