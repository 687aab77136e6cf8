/*
 * Builds share links by percent-encoding every name and value itself, then handing the encoded
 * bytes to QUrl::fromEncoded in strict mode. The tweet link sends text and then url; the post link
 * sends u and then quote; the mail link puts the recipients in the address part and the subject
 * and body in the query. An empty link is left out of both web links.
 */
#include "media_library/ShareLinks.h"

namespace {
QUrl fromEncoded(const QByteArray& encoded) {
    // In strict mode, bad input gives an invalid QUrl rather than one that has been quietly
    // repaired.
    return QUrl::fromEncoded(encoded, QUrl::StrictMode);
}
}  // namespace

QByteArray ShareLinks::encodedQuery(const QList<std::pair<QString, QString>>& items) {
    QByteArrayList pairs;
    for (const auto& [name, value] : items)
        pairs << QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    return pairs.join('&');
}

QUrl ShareLinks::tweet(const QString& text, const QString& link) {
    QList<std::pair<QString, QString>> items{{QStringLiteral("text"), text}};
    if (!link.isEmpty()) items.append({QStringLiteral("url"), link});
    return fromEncoded("https://twitter.com/intent/tweet?" + encodedQuery(items));
}

QUrl ShareLinks::facebookPost(const QString& text, const QString& link) {
    QList<std::pair<QString, QString>> items;
    if (!link.isEmpty()) items.append({QStringLiteral("u"), link});
    items.append({QStringLiteral("quote"), text});
    return fromEncoded("https://www.facebook.com/sharer/sharer.php?" + encodedQuery(items));
}

QUrl ShareLinks::mail(const QStringList& recipients, const QString& subject, const QString& body) {
    // RFC 6068 addresses: unreserved characters and the "some-delims" but ","
    // and ";" stay; everything else, "%", "?", "#", "," and ";" included, is
    // encoded (mail programs split a list at ";" as well as at ",").
    QByteArrayList to;
    // With this exception list, "x,y@z" becomes "x%2Cy@z", so a comma inside one address cannot
    // split it into two.
    for (const QString& address : recipients) to << QUrl::toPercentEncoding(address, "!$'()*+:@");
    QString crlfBody = body;
    // Line breaks are first made LF, then each LF becomes CRLF; "a\r\nb\rc" becomes "a\r\nb\r\nc",
    // with no doubled CR.
    crlfBody.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    crlfBody.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return fromEncoded("mailto:" + to.join(',') + '?' +
                       encodedQuery({{QStringLiteral("subject"), subject}, {QStringLiteral("body"), crlfBody}}));
}
