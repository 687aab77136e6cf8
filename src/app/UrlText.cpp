#include "app/UrlText.h"

#include <algorithm>

QString UrlText::withoutCredentials(const QString& url) {
    const qsizetype scheme = url.indexOf(QStringLiteral("://"));
    if (scheme < 0) return url;
    const qsizetype hostStart = scheme + 3;
    // The authority ends at the path, the query or the fragment.
    qsizetype authorityEnd = url.size();
    for (const QChar end : {QLatin1Char('/'), QLatin1Char('?'), QLatin1Char('#')}) {
        const qsizetype at = url.indexOf(end, hostStart);
        if (at >= 0) authorityEnd = std::min(authorityEnd, at);
    }
    if (authorityEnd == hostStart) return url;
    const qsizetype at = url.lastIndexOf(QLatin1Char('@'), authorityEnd - 1);
    if (at < hostStart) return url;
    return url.left(hostStart) + url.mid(at + 1);
}
