#include "live/TQLiveStreamInfo.h"

#include "app/LiveStreamAccount.h"

TQLiveStreamInfo TQLiveStreamInfo::fromAccount(const LiveStreamAccount& account) {
    TQLiveStreamInfo info;
    info.url = urlWithoutCredentials(account.streamUrlString());
    info.username = account.username;
    info.password = account.password;
    info.authMode = account.authType;
    return info;
}

QString TQLiveStreamInfo::urlWithoutCredentials(const QString& url) {
    const qsizetype scheme = url.indexOf(QStringLiteral("://"));
    if (scheme < 0) return url;
    const qsizetype hostStart = scheme + 3;
    qsizetype authorityEnd = url.indexOf(QLatin1Char('/'), hostStart);
    if (authorityEnd < 0) authorityEnd = url.size();
    const qsizetype at = url.lastIndexOf(QLatin1Char('@'), authorityEnd - 1);
    if (at < hostStart) return url;
    return url.left(hostStart) + url.mid(at + 1);
}
