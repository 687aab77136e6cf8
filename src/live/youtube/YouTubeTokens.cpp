/*
 * Converts tokens between three forms: a token endpoint's JSON reply, the compact JSON text kept
 * under one SecretStore item, and this struct. A reply must carry an access token; a stored item
 * needs at least one of the two tokens.
 */
#include "live/youtube/YouTubeTokens.h"

#include "live/youtube/YouTubeJson.h"
#include "live/youtube/YouTubeReply.h"
#include "platform/SecretStore.h"

#include <QJsonDocument>

Result<YouTubeTokens> YouTubeTokens::fromTokenReply(const QJsonObject& reply, const QString& previousRefresh) {
    YouTubeTokens tokens;
    tokens.accessToken = youtube_json::textAt(reply, {"access_token"});
    tokens.refreshToken = youtube_json::textAt(reply, {"refresh_token"});
    // A reply without refresh_token keeps the earlier one: fromTokenReply({"access_token":"a"},
    // "r") gives refresh token "r".
    if (tokens.refreshToken.isEmpty()) tokens.refreshToken = previousRefresh;
    if (tokens.accessToken.isEmpty())
        return Result<YouTubeTokens>::failure(
            QStringLiteral("YouTube's sign-in answer held no access. Sign in to YouTube again."),
            static_cast<int>(YouTubeFailure::SignInFailed));
    return tokens;
}

std::optional<YouTubeTokens> YouTubeTokens::load(SecretStore& store) {
    const auto text = store.value(QString::fromLatin1(kSecretItem));
    if (!text) return std::nullopt;
    const auto object = youtube_json::parseObject(text->toUtf8());
    if (!object) return std::nullopt;
    YouTubeTokens tokens;
    tokens.accessToken = youtube_json::textAt(object.value(), {"access_token"});
    tokens.refreshToken = youtube_json::textAt(object.value(), {"refresh_token"});
    // An item holding neither token reads as no sign-in, the same as a missing or unreadable item.
    if (!tokens.canAuthorize()) return std::nullopt;
    return tokens;
}

Result<> YouTubeTokens::save(SecretStore& store) const {
    // Writes the same two keys that load reads back; nothing else is stored.
    const QJsonObject object{{"access_token", accessToken}, {"refresh_token", refreshToken}};
    return store.setValue(QString::fromLatin1(kSecretItem),
                          QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
}
