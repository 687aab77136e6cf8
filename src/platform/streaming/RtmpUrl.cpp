/*
 * Splits a publish URL into scheme, host, port, application and stream name, and rebuilds from
 * them the tcUrl that goes into the connect command. parse() returns nothing for any text it
 * cannot split this way.
 */
#include "platform/streaming/RtmpUrl.h"

#include <charconv>

QString RtmpUrl::tcUrl() const {
    const QString h = host.contains(':') ? '[' + host + ']' : host;
    const int defaultPort = tls ? 443 : 1935;
    return QString("%1://%2%3/%4")
        .arg(tls ? "rtmps" : "rtmp", h, port == defaultPort ? QString() : ':' + QString::number(port), app);
}

std::optional<RtmpUrl> RtmpUrl::parse(const QString& text) {
    const QString url = text.trimmed();
    const int schemeEnd = url.indexOf("://");
    if (schemeEnd <= 0) return std::nullopt;
    const QString scheme = url.left(schemeEnd).toLower();
    RtmpUrl out;
    if (scheme == "rtmp") {
        out.tls = false;
        out.port = 1935;
    } else if (scheme == "rtmps") {
        out.tls = true;
        out.port = 443;
    } else {
        return std::nullopt;
    }
    const QString rest = url.mid(schemeEnd + 3);
    const int slash = rest.indexOf('/');
    // A slash at 0 means an empty authority; none means there is no path at all.
    if (slash <= 0) return std::nullopt;
    QString authority = rest.left(slash);
    const QString path = rest.mid(slash + 1);
    const int at = authority.lastIndexOf('@');
    // Everything up to the last '@' is user information and is dropped.
    if (at >= 0) authority = authority.mid(at + 1);

    QString portText;
    if (authority.startsWith('[')) {
        const int close = authority.indexOf(']');
        if (close < 0) return std::nullopt;
        out.host = authority.mid(1, close - 1);
        const QString after = authority.mid(close + 1);
        if (!after.isEmpty()) {
            if (!after.startsWith(':')) return std::nullopt;
            portText = after.mid(1);
        }
    } else {
        const int colon = authority.lastIndexOf(':');
        if (colon >= 0) {
            out.host = authority.left(colon);
            portText = authority.mid(colon + 1);
        } else {
            out.host = authority;
        }
    }
    if (out.host.isEmpty()) return std::nullopt;
    for (QChar c : out.host)
        if (c.isSpace() || c == '/' || c == '?' || c == '#') return std::nullopt;
    if (!portText.isEmpty()) {
        const QByteArray digits = portText.toLatin1();
        int port = 0;
        // The whole port text must parse as one number within 1..65535; trailing characters, an
        // empty number or a sign that gives a value below 1 all fail.
        const auto [end, ec] = std::from_chars(digits.constData(), digits.constData() + digits.size(), port);
        if (ec != std::errc() || end != digits.constData() + digits.size() || port < 1 || port > 65535)
            return std::nullopt;
        out.port = port;
    }
    // Stream name: everything after the last '/' that precedes the query.
    const int query = path.indexOf('?');
    // Searching back from the '?' keeps slashes inside the query out of the split: live/key?a=b/c
    // gives app live and stream key?a=b/c.
    const int last = path.lastIndexOf('/', query < 0 ? -1 : query);
    // Fails when no slash comes before the stream name, or the only one is the path's first
    // character.
    if (last <= 0) return std::nullopt;
    out.app = path.left(last);
    out.streamName = path.mid(last + 1);
    while (out.app.endsWith('/')) out.app.chop(1);
    if (out.app.isEmpty() || out.streamName.isEmpty() || out.streamName.startsWith('?')) return std::nullopt;
    return out;
}
