/*
 * Rewrites link text by index arithmetic on the string, without a URL parser, so nothing is
 * normalised or re-encoded. withoutCredentials cuts "user:password@" from the authority, and
 * pieces builds on it to split origin, path and query. withLettersUnescaped decodes only runs of
 * escapes that form valid UTF-8 beyond ASCII.
 */
#include "app/UrlText.h"

#include <QByteArray>
#include <QStringDecoder>
#include <algorithm>

QString UrlText::withoutCredentials(const QString& url) {
    const qsizetype scheme = url.indexOf(QStringLiteral("://"));
    // Without "://" there is no authority to strip.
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
    // Without a scheme the search starts at 0, so "host/app" gives origin "host".
    const qsizetype hostStart = scheme < 0 ? 0 : scheme + 3;
    qsizetype fragment = plain.indexOf(QLatin1Char('#'), hostStart);
    if (fragment < 0) fragment = plain.size();
    qsizetype query = plain.indexOf(QLatin1Char('?'), hostStart);
    // A '?' after the '#' belongs to the fragment, so the query is then empty.
    if (query < 0 || query > fragment) query = fragment;
    qsizetype path = plain.indexOf(QLatin1Char('/'), hostStart);
    if (path < 0 || path > query) path = query;
    Pieces pieces;
    pieces.origin = plain.left(path);
    pieces.path = plain.mid(path, query - path);
    if (query < fragment) pieces.query = plain.mid(query + 1, fragment - query - 1);
    return pieces;
}

namespace {
int hexValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    return -1;
}

// The byte of the escape at `at`, or -1.
int escapedByte(const QString& text, qsizetype at) {
    // Two characters must follow the '%', so a '%' in one of the last two positions is not an
    // escape.
    if (at + 2 >= text.size() || text.at(at) != QLatin1Char('%')) return -1;
    const int high = hexValue(text.at(at + 1));
    const int low = hexValue(text.at(at + 2));
    return high < 0 || low < 0 ? -1 : high * 16 + low;
}
}  // namespace

QString UrlText::withLettersUnescaped(const QString& url) {
    QString out;
    qsizetype i = 0;
    while (i < url.size()) {
        // A run of escapes of bytes beyond ASCII.
        QByteArray bytes;
        qsizetype end = i;
        // An escape below 0x80 ends the run, so "%41" and "%2F" stay escaped.
        for (int byte = escapedByte(url, end); byte >= 0x80; byte = escapedByte(url, end)) {
            bytes.append(static_cast<char>(byte));
            end += 3;
        }
        if (bytes.isEmpty()) {
            out += url.at(i++);
            continue;
        }
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString letters = utf8(bytes);
        // A run that is not valid UTF-8, such as a lone "%D9", is copied back exactly as written.
        out += utf8.hasError() ? url.mid(i, end - i) : letters;
        i = end;
    }
    return out;
}
