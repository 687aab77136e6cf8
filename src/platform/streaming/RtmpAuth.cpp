/*
 * Builds the query strings for RTMP publishing authentication and reads server refusals. A connect
 * with userQuery names the scheme and user. parseRefusal takes the reason and challenge values
 * from the refusal's description. adobeResponseQuery or llnwResponseQuery then derives the answer
 * from those values and the password, and randomToken supplies the per-attempt client challenge or
 * cnonce.
 */
#include "platform/streaming/RtmpAuth.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUrl>
#include <QHash>

namespace {

QByteArray md5(const QByteArray& data) { return QCryptographicHash::hash(data, QCryptographicHash::Md5); }

// Servers read these queries without decoding them, as other publishers
// send them: base64 and hex travel as they are. A user name is sent as it
// is too, except for the characters that would end its value early.
QString queryValue(const QString& v) {
    // Letters, digits and the listed characters stay as they are. Everything else, such as '&',
    // '?', '#', '%' and space, is percent-encoded.
    return QString::fromUtf8(QUrl::toPercentEncoding(v, QByteArray("-._~!$'()*+,;:@/=")));
}

// The raw values of a query ("a=1&b=2"), as the server wrote them.
QHash<QString, QString> rawQuery(const QString& query) {
    QHash<QString, QString> items;
    for (const QString& part : query.split('&', Qt::SkipEmptyParts)) {
        const int eq = part.indexOf('=');
        // A part without '=' or with an empty name is skipped, and a repeated name keeps its last
        // value.
        if (eq > 0) items.insert(part.left(eq), part.mid(eq + 1));
    }
    return items;
}

}  // namespace

QString RtmpAuth::schemeName(Scheme scheme) {
    switch (scheme) {
    case Scheme::Adobe: return "adobe";
    case Scheme::Llnw: return "llnw";
    case Scheme::None: break;
    }
    return QString();
}

QString RtmpAuth::userQuery(Scheme scheme, const QString& user) {
    return QString("?authmod=%1&user=%2").arg(schemeName(scheme), queryValue(user));
}

bool RtmpAuth::isAuthenticationRefusal(const QString& description) {
    // Each marker is matched case-insensitively anywhere in the description.
    return description.contains("authmod=", Qt::CaseInsensitive) ||
           description.contains("AccessManager.Reject", Qt::CaseInsensitive) ||
           description.contains("reason=authfailed", Qt::CaseInsensitive) ||
           description.contains("reason=nosuchuser", Qt::CaseInsensitive);
}

RtmpAuth::Refusal RtmpAuth::parseRefusal(const QString& description) {
    Refusal r;
    if (description.contains("authmod=adobe", Qt::CaseInsensitive))
        r.scheme = Scheme::Adobe;
    else if (description.contains("authmod=llnw", Qt::CaseInsensitive))
        r.scheme = Scheme::Llnw;
    // This search is case-sensitive, unlike the scheme tests above. Without the query only
    // needsUser can be set.
    const int q = description.indexOf("?reason=");
    if (q < 0) {
        r.needsUser = r.scheme != Scheme::None && description.contains("need auth", Qt::CaseInsensitive);
        return r;
    }
    // "?reason=needauth&user=u&salt=s&challenge=c&opaque=o" up to the end or a blank.
    QString query = description.mid(q + 1);
    // The query ends at the first whitespace, so text after it is not read as values.
    const int blank = query.indexOf(QRegularExpression("\\s"));
    if (blank >= 0) query.truncate(blank);
    const QHash<QString, QString> items = rawQuery(query);
    const QString reason = items.value("reason");
    // Any reason other than these three and needauth leaves both failed and challenged false.
    r.failed = reason == "authfailed" || reason == "nosuchuser" || reason == "authfail";
    r.challenged = reason == "needauth";
    r.salt = items.value("salt");
    r.challenge = items.value("challenge");
    r.opaque = items.value("opaque");
    r.nonce = items.value("nonce");
    return r;
}

QString RtmpAuth::adobeResponseQuery(const QString& user, const QString& password, const Refusal& refusal,
                                     const QString& clientChallenge) {
    // The Adobe answer is base64(md5(first + opaque or challenge + clientChallenge)), where first
    // is base64(md5(user + salt + password)). Opaque takes precedence when the server sent one.
    const QByteArray first = md5(user.toUtf8() + refusal.salt.toUtf8() + password.toUtf8()).toBase64();
    QByteArray second = first;
    if (!refusal.opaque.isEmpty())
        second += refusal.opaque.toUtf8();
    else
        second += refusal.challenge.toUtf8();
    second += clientChallenge.toUtf8();
    const QString response = QString::fromLatin1(md5(second).toBase64());
    QString query = QString("?authmod=adobe&user=%1&challenge=%2&response=%3")
                        .arg(queryValue(user), clientChallenge, response);
    // Opaque is echoed back unencoded when the server gave one.
    if (!refusal.opaque.isEmpty()) query += "&opaque=" + refusal.opaque;
    return query;
}

QString RtmpAuth::llnwResponseQuery(const QString& user, const QString& password, const Refusal& refusal,
                                    const QString& app, const QString& cnonce) {
    // The LLNW answer follows the HTTP digest scheme with fixed values. HA1 is the hex md5 of
    // "user:live:password".
    const QByteArray realm = "live", method = "publish", qop = "auth", nc = "00000001";
    const QByteArray ha1 = md5(user.toUtf8() + ':' + realm + ':' + password.toUtf8()).toHex();
    QByteArray appPath = app.toUtf8();
    const int cut = appPath.indexOf('?');
    if (cut >= 0) appPath.truncate(cut);
    // The URI is "publish:/" plus the app without its query, with "/_definst_" added when the app
    // has no slash. App "live?x=1" gives "publish:/live/_definst_", and "live/inst" stays
    // "publish:/live/inst".
    QByteArray uri = method + ":/" + appPath;
    if (!appPath.contains('/')) uri += "/_definst_";
    const QByteArray ha2 = md5(uri).toHex();
    // The response is the hex md5 of HA1:nonce:00000001:cnonce:auth:HA2. The nonce count is always
    // 1.
    const QByteArray response = md5(ha1 + ':' + refusal.nonce.toUtf8() + ':' + nc + ':' + cnonce.toUtf8() + ':' +
                                    qop + ':' + ha2)
                                    .toHex();
    return QString("?authmod=llnw&user=%1&nonce=%2&cnonce=%3&nc=%4&response=%5")
        .arg(queryValue(user), refusal.nonce, cnonce, QString::fromLatin1(nc),
             QString::fromLatin1(response));
}

QString RtmpAuth::randomToken() {
    // A 32-bit value from the system generator, zero-padded to eight hex digits.
    return QString("%1").arg(QRandomGenerator::system()->generate(), 8, 16, QChar('0'));
}
