#pragma once
#include "platform/Result.h"

#include <QString>
#include <QUrl>

// Where the statistics service is and how the application signs in to it.
// Nothing of it is built in: the environment (VARDLO_PARTNER_STATS_URL,
// VARDLO_PARTNER_STATS_CLIENT_ID, VARDLO_PARTNER_STATS_CLIENT_SECRET) or the
// [stats] group (url, client_id, client_secret) of partner.ini in the
// application's configuration folder give it; the environment wins per value.
// The base must be https (plain http only to 127.0.0.1, for tests).
class StrovikServiceConfig {
public:
    static constexpr int kNotConfigured = 1;
    static constexpr const char* kUrlVariable = "VARDLO_PARTNER_STATS_URL";
    static constexpr const char* kClientIdVariable = "VARDLO_PARTNER_STATS_CLIENT_ID";
    static constexpr const char* kClientSecretVariable = "VARDLO_PARTNER_STATS_CLIENT_SECRET";
    static constexpr const char* kIniGroup = "stats";

    // partner.ini beside the user defaults (under VARDLO_HOME when set).
    static QString iniFile();
    static Result<StrovikServiceConfig> load();
    // A failure (code kNotConfigured) says what is missing and how to set it.
    static Result<StrovikServiceConfig> make(const QString& baseUrl, const QString& clientId,
                                            const QString& clientSecret);
    static bool baseUrlIsAllowed(const QUrl& url);

    const QUrl& baseUrl() const { return m_baseUrl; }
    const QString& clientId() const { return m_clientId; }
    const QString& clientSecret() const { return m_clientSecret; }
    bool hasClientCredentials() const { return !m_clientId.isEmpty() && !m_clientSecret.isEmpty(); }
    // Why a log-in cannot be sent without the client id and secret.
    static QString missingClientCredentialsText();

private:
    QUrl m_baseUrl;
    QString m_clientId;
    QString m_clientSecret;
};
