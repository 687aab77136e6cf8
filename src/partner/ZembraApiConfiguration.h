#pragma once
#include "platform/Result.h"

#include <QString>
#include <QUrl>

// Where the partner streaming platform's web API is. Nothing of it is built
// in: the environment variable VARDLO_PARTNER_STREAMING_URL, or else the key
// "baseUrl" of the group [streaming] in partner.ini next to the user defaults.
// Only https is accepted, and plain http to 127.0.0.1 (a local test server).
struct ZembraApiConfiguration {
    static constexpr const char* kEnvironmentVariable = "VARDLO_PARTNER_STREAMING_URL";
    static constexpr const char* kIniGroup = "streaming";
    static constexpr const char* kIniKey = "baseUrl";

    QUrl baseUrl;

    // From the environment, else from the ini file; a failure tells the user
    // what to set.
    static Result<ZembraApiConfiguration> load();
    static Result<ZembraApiConfiguration> load(const QString& environmentValue, const QString& iniPath);
    // The configuration for one base URL, refused unless https (or http to 127.0.0.1).
    static Result<ZembraApiConfiguration> fromBaseUrl(const QString& text);
    static QString iniFilePath();
    static bool isAllowedBaseUrl(const QUrl& url);
};
