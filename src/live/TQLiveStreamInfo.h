#pragma once
#include <QString>
#include <cstdint>

class LiveStreamAccount;

// What one start of a stream needs.
struct TQLiveStreamInfo {
    QString url;  // rtmp[s]://host[:port]/app/.../key, without user information
    QString username;
    QString password;
    int32_t authMode = 0;  // a LiveStreamAuthType number

    // The account's publish URL (link followed by key) with any user name and
    // password of the URL removed, and the account's credentials and type.
    static TQLiveStreamInfo fromAccount(const LiveStreamAccount& account);
    // The URL without "user:password@"; the rest is kept as written, so a key
    // with characters a URL would encode reaches the server unchanged.
    static QString urlWithoutCredentials(const QString& url);
};
