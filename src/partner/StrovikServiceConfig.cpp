/*
 * Builds the statistics service's configuration from environment variables and the [stats] group
 * of partner.ini. The URL, the client id and the secret are each taken from the environment when
 * set there, or from the ini file otherwise. load reads the three values and hands them to make.
 * make rejects an empty or disallowed base address with a kNotConfigured failure whose text ends
 * with the shared how-to-configure hint. Client credentials are not checked here;
 * missingClientCredentialsText gives the message for when a sign-in needs them.
 */
#include "partner/StrovikServiceConfig.h"

#include "platform/AppPaths.h"
#include "platform/ServiceAddress.h"

#include <QFileInfo>
#include <QSettings>

namespace {
// Names the URL variable, the ini group and the ini path, so each failure message points at both
// ways to set the address.
QString howToConfigure() {
    return QStringLiteral("Set %1 to the service's https address, or put url= under [%2] in %3.")
        .arg(QLatin1String(StrovikServiceConfig::kUrlVariable), QLatin1String(StrovikServiceConfig::kIniGroup),
             StrovikServiceConfig::iniFile());
}

// An environment value that is empty after trimming counts as unset, so "  " falls through to the
// ini key "stats/<key>"; a missing ini key yields an empty string.
QString value(const char* variable, const QSettings& ini, const char* key) {
    const QString fromEnvironment = qEnvironmentVariable(variable).trimmed();
    if (!fromEnvironment.isEmpty()) return fromEnvironment;
    return ini.value(QStringLiteral("%1/%2").arg(QLatin1String(StrovikServiceConfig::kIniGroup), QLatin1String(key)))
        .toString()
        .trimmed();
}
}  // namespace

QString StrovikServiceConfig::iniFile() {
    return QFileInfo(AppPaths::userDefaultsFile()).absolutePath() + QStringLiteral("/partner.ini");
}

Result<StrovikServiceConfig> StrovikServiceConfig::load() {
    // QSettings reads a missing file as empty, so an absent partner.ini ends in make's
    // not-configured failure rather than an error here.
    const QSettings ini(iniFile(), QSettings::IniFormat);
    return make(value(kUrlVariable, ini, "url"), value(kClientIdVariable, ini, "client_id"),
                value(kClientSecretVariable, ini, "client_secret"));
}

Result<StrovikServiceConfig> StrovikServiceConfig::make(const QString& baseUrl, const QString& clientId,
                                                        const QString& clientSecret) {
    if (baseUrl.isEmpty())
        return Result<StrovikServiceConfig>::failure(
            QStringLiteral("The statistics service is not configured. ") + howToConfigure(), kNotConfigured);
    // The address is parsed strictly; whether it is accepted is left to
    // service_address::isServiceBase.
    const QUrl url(baseUrl, QUrl::StrictMode);
    if (!baseUrlIsAllowed(url))
        return Result<StrovikServiceConfig>::failure(
            QStringLiteral("The statistics service's address is not usable: it must be an https address without "
                           "user name, query or fragment. ") +
                howToConfigure(),
            kNotConfigured);
    // The id and secret are stored as given, even when empty; hasClientCredentials tells callers
    // whether a sign-in can be sent.
    StrovikServiceConfig config;
    config.m_baseUrl = url;
    config.m_clientId = clientId;
    config.m_clientSecret = clientSecret;
    return config;
}

bool StrovikServiceConfig::baseUrlIsAllowed(const QUrl& url) {
    return service_address::isServiceBase(url);
}

QString StrovikServiceConfig::missingClientCredentialsText() {
    return QStringLiteral("Signing in to the statistics service is not configured. Set %1 and %2, or put client_id= "
                          "and client_secret= under [%3] in %4.")
        .arg(QLatin1String(kClientIdVariable), QLatin1String(kClientSecretVariable), QLatin1String(kIniGroup),
             iniFile());
}
