#pragma once
#include <QString>

// Link texts as the user typed them, made safe to show or send on.
struct UrlText {
    // The link without "user:password@" in its authority; everything else is
    // kept as written, so a key with characters a URL would encode reaches the
    // server unchanged. Text that is not a link comes back as it is.
    static QString withoutCredentials(const QString& url);

    // A link's pieces as written (nothing decoded): "rtmp://host:port" without
    // credentials, the path from its first "/", and the query without its "?".
    struct Pieces {
        QString origin;
        QString path;
        QString query;
    };
    static Pieces pieces(const QString& url);

    // The link with each run of percent escapes that spells characters beyond
    // ASCII in UTF-8 ("%D9%85" for "م") written as those characters; every
    // other escape and character stays as it is.
    static QString withLettersUnescaped(const QString& url);
};
