#pragma once
#include "platform/Result.h"

#include <QJsonObject>
#include <QString>
#include <optional>

class SecretStore;

// The sign-in that lets Vardlo act for the user on the video platform. Kept
// only in the SecretStore, under the item "google_auth"; never logged.
struct YouTubeTokens {
    QString accessToken;
    QString refreshToken;

    static constexpr const char* kSecretItem = "google_auth";

    bool canAuthorize() const { return !accessToken.isEmpty() || !refreshToken.isEmpty(); }

    // A token endpoint's reply; `previousRefresh` stays when a refresh reply names no new one.
    static Result<YouTubeTokens> fromTokenReply(const QJsonObject& reply, const QString& previousRefresh = {});

    static std::optional<YouTubeTokens> load(SecretStore& store);
    Result<> save(SecretStore& store) const;
};
