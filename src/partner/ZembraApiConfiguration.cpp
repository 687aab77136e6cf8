/*
 * Resolves the partner streaming platform's base address, taken from an environment variable first
 * and from a key in partner.ini otherwise. The address is checked with
 * service_address::isServiceBase and its trailing slashes are removed, so request paths can be
 * appended. Each failure text names both places where the address can be set.
 */
#include "partner/ZembraApiConfiguration.h"

#include "platform/AppPaths.h"
#include "platform/ServiceAddress.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

QString ZembraApiConfiguration::iniFilePath() {
    // In the same folder as the user defaults file; the path is built whether or not the file
    // exists.
    return QDir(QFileInfo(AppPaths::userDefaultsFile()).absolutePath()).filePath(QStringLiteral("partner.ini"));
}

bool ZembraApiConfiguration::isAllowedBaseUrl(const QUrl& url) {
    return service_address::isServiceBase(url);
}

Result<ZembraApiConfiguration> ZembraApiConfiguration::fromBaseUrl(const QString& text) {
    // The text is trimmed and parsed strictly before the check.
    QUrl url(text.trimmed(), QUrl::StrictMode);
    // The address is shown without user info or query, so credentials given in it stay out of the
    // message.
    if (!isAllowedBaseUrl(url))
        return Result<ZembraApiConfiguration>::failure(
            QStringLiteral("The partner streaming platform's address \"%1\" is not usable: it must be an https "
                           "address (for example https://api.example.com/v1). Correct %2 or the key %3 in %4.")
                .arg(url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery), kEnvironmentVariable,
                     QStringLiteral("[%1] %2").arg(kIniGroup, kIniKey), iniFilePath()));
    // Paths are appended to it: no slash at its end.
    QString path = url.path();
    while (path.endsWith('/')) path.chop(1);
    url.setPath(path);
    return ZembraApiConfiguration{url};
}

Result<ZembraApiConfiguration> ZembraApiConfiguration::load(const QString& environmentValue, const QString& iniPath) {
    // A set environment variable decides alone: when its address is unusable, the ini file is not
    // consulted; a value of only whitespace counts as unset.
    if (!environmentValue.trimmed().isEmpty()) return fromBaseUrl(environmentValue);
    // A missing file and an empty key both fall through to the not-configured failure.
    if (QFileInfo::exists(iniPath)) {
        QSettings ini(iniPath, QSettings::IniFormat);
        const QString value = ini.value(QStringLiteral("%1/%2").arg(kIniGroup, kIniKey)).toString();
        if (!value.trimmed().isEmpty()) return fromBaseUrl(value);
    }
    return Result<ZembraApiConfiguration>::failure(
        QStringLiteral("The partner streaming platform is not configured. Set its https address in the "
                       "environment variable %1, or under [%2] as %3=... in %4, and start Vardlo again.")
            .arg(kEnvironmentVariable, kIniGroup, kIniKey, iniPath));
}

Result<ZembraApiConfiguration> ZembraApiConfiguration::load() {
    // Passes the real environment value and ini path to the two-argument form, which takes both as
    // parameters.
    return load(qEnvironmentVariable(kEnvironmentVariable), iniFilePath());
}
