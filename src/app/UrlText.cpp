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

UrlText::Pieces UrlText::pieces(const QString& url) {
    const QString plain = withoutCredentials(url);
    const qsizetype scheme = plain.indexOf(QStringLiteral("://"));
    const qsizetype hostStart = scheme < 0 ? 0 : scheme + 3;
    qsizetype fragment = plain.indexOf(QLatin1Char('#'), hostStart);
    if (fragment < 0) fragment = plain.size();
    qsizetype query = plain.indexOf(QLatin1Char('?'), hostStart);
    if (query < 0 || query > fragment) query = fragment;
    qsizetype path = plain.indexOf(QLatin1Char('/'), hostStart);
    if (path < 0 || path > query) path = query;
    Pieces pieces;
    pieces.origin = plain.left(path);
    pieces.path = plain.mid(path, query - path);
    if (query < fragment) pieces.query = plain.mid(query + 1, fragment - query - 1);
    return pieces;
}
