/*
 * Loads the video platform's settings through a Source that returns named values, and checks them
 * before use: every required value must be present, each endpoint must pass isAllowedBase, and the
 * watch-link format must hold a placeholder. Each failed check returns a message telling the user
 * how to configure the program. environmentThenFile builds the usual Source, and defaultIniPath
 * says where its ini file lives.
 */
#include "live/youtube/YouTubeConfig.h"

#include "platform/AppPaths.h"
#include "platform/ServiceAddress.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <memory>

namespace {
QString notConfigured(const QString& what) {
    return QStringLiteral(
               "The video platform is not configured: %1. Set the VARDLO_YOUTUBE_* environment variables or write "
               "them into %2 (see README, \"Video platform\"), then start Vardlo again.")
        .arg(what, YouTubeConfig::defaultIniPath());
}
}  // namespace

bool YouTubeConfig::isAllowedBase(const QUrl& url) {
    return service_address::isHttpsOrLoopback(url);
}

Result<YouTubeConfig> YouTubeConfig::load(const Source& source) {
    YouTubeConfig config;
    QStringList missing;
    // Records every required name that is empty after trimming, so all gaps are reported at once,
    // e.g. "api_key, scope missing"; client_secret and upload_base skip it because they are
    // optional.
    const auto text = [&](const char* name) {
        const QString value = source(QString::fromLatin1(name)).trimmed();
        if (value.isEmpty()) missing << QString::fromLatin1(name);
        return value;
    };
    config.apiKey = text("api_key");
    config.clientId = text("client_id");
    config.clientSecret = source(QStringLiteral("client_secret")).trimmed();
    config.scope = text("scope");
    config.authorizationUrl = QUrl(text("auth_url"));
    config.tokenUrl = QUrl(text("token_url"));
    config.apiBase = QUrl(text("api_base"));
    config.watchLinkFormat = text("watch_link");
    config.uploadBase = QUrl(source(QStringLiteral("upload_base")).trimmed());
    // Missing values are reported before the https check, so an empty URL is never reported as
    // refused.
    if (!missing.isEmpty()) return Result<YouTubeConfig>::failure(notConfigured(missing.join(", ") + " missing"));
    QStringList refused;
    if (!isAllowedBase(config.authorizationUrl)) refused << "auth_url";
    if (!isAllowedBase(config.tokenUrl)) refused << "token_url";
    if (!isAllowedBase(config.apiBase)) refused << "api_base";
    if (!config.uploadBase.isEmpty() && !isAllowedBase(config.uploadBase)) refused << "upload_base";
    if (!refused.isEmpty())
        return Result<YouTubeConfig>::failure(notConfigured(refused.join(", ") + " must be https links"));
    if (!config.watchLinkFormat.contains(QLatin1String("%1")) && !config.watchLinkFormat.contains(QLatin1String("%@")))
        return Result<YouTubeConfig>::failure(notConfigured("watch_link needs %1 where the broadcast id goes"));
    return config;
}

YouTubeConfig::Source YouTubeConfig::environmentThenFile(const QString& iniPath) {
    // Held by shared_ptr so that each copy of the returned lambda keeps the settings alive; a
    // missing file just yields empty values.
    auto file = std::make_shared<QSettings>(iniPath, QSettings::IniFormat);
    return [file](const QString& name) {
        // "api_key" becomes VARDLO_YOUTUBE_API_KEY; an empty variable falls back to the ini key
        // "youtube/api_key".
        const QByteArray variable = "VARDLO_YOUTUBE_" + name.toUpper().toLatin1();
        const QString fromEnvironment = qEnvironmentVariable(variable.constData());
        if (!fromEnvironment.isEmpty()) return fromEnvironment;
        return file->value(QStringLiteral("youtube/") + name).toString();
    };
}

QString YouTubeConfig::defaultIniPath() {
    const QString home = AppPaths::home();
    const QString dir = home.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) : home;
    return QDir(dir).filePath(QStringLiteral("youtube.ini"));
}
