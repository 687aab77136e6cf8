#pragma once
#include "platform/Result.h"

#include <QString>
#include <QUrl>
#include <functional>

// Where the video platform's client finds its API key, OAuth client and
// endpoints: nothing of it is built into the program. Read at run time from
// the environment (VARDLO_YOUTUBE_*), else from the ini file youtube.ini in
// the program's configuration folder (section [youtube]); see README.
struct YouTubeConfig {
    QString apiKey;
    QString clientId;
    QString clientSecret;  // only for OAuth clients that have one; empty otherwise
    QString scope;
    QUrl authorizationUrl;
    QUrl tokenUrl;
    QUrl apiBase;          // e.g. https://www.googleapis.com/youtube/v3
    QUrl uploadBase;       // for uploads, e.g. https://www.googleapis.com/upload/youtube/v3; optional
    QString watchLinkFormat;  // "%1" (or "%@") stands for the broadcast id

    // Reads one named value ("api_key", "client_id" ...) from wherever the
    // caller keeps them; empty when absent.
    using Source = std::function<QString(const QString& name)>;

    // The configuration, or a failure telling the user that the video platform
    // is not configured and how to configure it.
    static Result<YouTubeConfig> load(const Source& source);
    // The environment first, then the ini file at `iniPath` (may not exist).
    static Source environmentThenFile(const QString& iniPath);
    // youtube.ini in the program's configuration folder (under VARDLO_HOME when set).
    static QString defaultIniPath();

    // Requests go over https only; plain http is accepted for 127.0.0.1 (tests).
    static bool isAllowedBase(const QUrl& url);
};
