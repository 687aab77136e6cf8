/*
 * Scrubs log text before handing it to Qt's category logging, in three passes in order. First,
 * exact known secrets are masked. Next, each URL is rebuilt without user info, fragment and query
 * values, and without the last path component for rtmp schemes. Last, bearer or basic credentials
 * and sensitive key/value pairs are masked. write() and the four level helpers all go through
 * redact().
 */
#include "platform/Log.h"

#include <QDebug>
#include <QLoggingCategory>
#include <QRegularExpression>

#include <algorithm>

namespace {

// Keys whose values are secrets or identify an account. authmod and reason stay
// readable: they say which scheme a server wants and why it refused.
const QString kSensitiveKeys =
    "password|passwd|pwd|pass|secret|token|access_token|refresh_token|id_token|api_key|apikey|key|"
    "stream_key|streamkey|streamname|auth|authorization|response|challenge|salt|opaque|nonce|cnonce|"
    "sig|signature|user|username|login|code_verifier|client_secret";

const QRegularExpression& urlPattern() {
    // Group 1 is the scheme; group 2 runs to whitespace, a quote or an angle bracket, and
    // redactUrl splits it.
    static const QRegularExpression re(QStringLiteral(R"(\b([a-zA-Z][a-zA-Z0-9+.-]*)://([^\s"'<>]+))"));
    return re;
}

// The lookbehind stops a key inside a longer word from matching, and group 2 keeps the separator.
// The value runs to the next &, quote, comma, semicolon or closing bracket. Example:
// stream_key=abc&x=1 becomes stream_key=****&x=1.
const QRegularExpression& pairPattern() {
    // key=value (queries, descriptions) and "key": "value" / key: value (JSON, headers).
    static const QRegularExpression re(
        QStringLiteral(R"((?<![A-Za-z0-9_])(%1)(\s*=\s*|"?\s*:\s*"?)([^&\s"',;)\]}]+))").arg(kSensitiveKeys),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

const QRegularExpression& bearerPattern() {
    static const QRegularExpression re(QStringLiteral(R"(\b(Bearer|Basic)\s+[A-Za-z0-9._~+/=-]+)"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

bool isRtmpScheme(const QString& scheme) {
    const QString s = scheme.toLower();
    // Any scheme that begins with rtmp counts, so rtmps and similar schemes are masked the same
    // way.
    return s.startsWith("rtmp");
}

QString redactQuery(const QString& query) {
    QStringList parts = query.split('&');
    for (QString& part : parts) {
        const int eq = part.indexOf('=');
        const QString key = eq < 0 ? part : part.left(eq);
        const QString lower = key.toLower();
        // authmod and reason values pass unmasked.
        if (lower == "authmod" || lower == "reason") continue;
        if (eq < 0) {
            // A bare part with no '=' is masked whole, while empty parts from "&&" keep their
            // place.
            if (!part.isEmpty()) part = Log::kMask;
        } else {
            part = key + '=' + Log::kMask;
        }
    }
    return parts.join('&');
}

QString redactUrl(const QString& scheme, QString rest) {
    // rest = authority + path + query + fragment
    const int fragment = rest.indexOf('#');
    // The fragment is dropped entirely, not masked.
    if (fragment >= 0) rest.truncate(fragment);
    QString query;
    const int q = rest.indexOf('?');
    if (q >= 0) {
        query = rest.mid(q + 1);
        rest.truncate(q);
    }
    const int slash = rest.indexOf('/');
    QString authority = slash < 0 ? rest : rest.left(slash);
    QString path = slash < 0 ? QString() : rest.mid(slash);
    const int at = authority.lastIndexOf('@');
    // Only the text after the last '@' is kept, so "user:password@" goes even when the password
    // itself holds an '@'.
    if (at >= 0) authority = authority.mid(at + 1);
    if (isRtmpScheme(scheme)) {
        const int last = path.lastIndexOf('/');
        if (last >= 0 && last + 1 < path.size()) path = path.left(last + 1) + Log::kMask;
    }
    QString out = scheme + "://" + authority + path;
    if (q >= 0) out += '?' + redactQuery(query);
    return out;
}

}  // namespace

QString Log::redact(const QString& text, const QStringList& secrets) {
    QString out = text;
    // Known secrets first, longest first, so a secret inside another is not left half-shown.
    QStringList known;
    for (const QString& s : secrets)
        if (s.size() >= 3) known << s;
    std::sort(known.begin(), known.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& s : known) out.replace(s, kMask);

    QString result;
    qsizetype pos = 0;
    auto it = urlPattern().globalMatch(out);
    while (it.hasNext()) {
        const auto m = it.next();
        // The URL pass runs on text whose known secrets are already masked, and text between
        // matches is copied unchanged.
        result += out.mid(pos, m.capturedStart() - pos);
        result += redactUrl(m.captured(1), m.captured(2));
        pos = m.capturedEnd();
    }
    result += out.mid(pos);

    // The bearer and pair passes run on the rebuilt text. \1 keeps the scheme word or key, so the
    // line still shows which kind of credential was there.
    result.replace(bearerPattern(), QStringLiteral("\\1 ") + kMask);
    result.replace(pairPattern(), QStringLiteral("\\1\\2") + kMask);
    return result;
}

void Log::write(Level level, const char* category, const QString& message, const QStringList& secrets) {
    const QString line = redact(message, secrets);
    // The category object is built on each call from the given name, so any category string works
    // without being declared.
    const QLoggingCategory cat(category);
    switch (level) {
    case Level::Debug: qCDebug(cat).noquote() << line; break;
    case Level::Info: qCInfo(cat).noquote() << line; break;
    case Level::Warning: qCWarning(cat).noquote() << line; break;
    case Level::Error: qCCritical(cat).noquote() << line; break;
    }
}

void Log::debug(const char* category, const QString& message, const QStringList& secrets) {
    write(Level::Debug, category, message, secrets);
}
void Log::info(const char* category, const QString& message, const QStringList& secrets) {
    write(Level::Info, category, message, secrets);
}
void Log::warning(const char* category, const QString& message, const QStringList& secrets) {
    write(Level::Warning, category, message, secrets);
}
void Log::error(const char* category, const QString& message, const QStringList& secrets) {
    write(Level::Error, category, message, secrets);
}
