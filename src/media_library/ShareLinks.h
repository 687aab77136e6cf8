#pragma once
#include <QString>
#include <QStringList>
#include <QUrl>

// The links the desktop shares through: the public web share pages of the
// social services and mailto: (RFC 6068). Every value is percent-encoded in
// full, so nothing in a team name ("&", "#", "+", line breaks, any script)
// can end a field early or change its meaning.
class ShareLinks {
public:
    ShareLinks() = delete;

    static QUrl tweet(const QString& text, const QString& link);
    static QUrl facebookPost(const QString& text, const QString& link);
    // Recipients go in the address part, the subject and body in fields;
    // line breaks in the body are sent as CRLF, as RFC 6068 asks.
    static QUrl mail(const QStringList& recipients, const QString& subject, const QString& body);

    // A query of name=value pairs, each value encoded except RFC 3986's unreserved characters.
    static QByteArray encodedQuery(const QList<std::pair<QString, QString>>& items);
};
