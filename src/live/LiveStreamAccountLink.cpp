#include "live/LiveStreamAccountLink.h"

#include "app/AccountText.h"
#include "app/UrlText.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QStringDecoder>
#include <charconv>
#include <optional>

namespace {
using Reading = LiveStreamAccountLink::Reading;
using Items = QList<QPair<QString, QString>>;

QString encode(const QString& value) {
    // The UTF-8 bytes are percent-encoded into ASCII, so reading them as Latin-1 is exact.
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

Reading refuse(const QString& title, const QString& message) {
    Reading reading;
    reading.outcome = Reading::Outcome::Refused;
    reading.title = title;
    reading.message = message;
    return reading;
}

Reading invalid() {
    return refuse(LiveStreamAccountLink::kInvalidTitle, LiveStreamAccountLink::kInvalidMessage);
}

Reading cannotAdd(const QString& message) {
    return refuse(LiveStreamAccount::kRtmpLinkErrorTitle, message);
}

bool isHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Decodes one percent-encoded query part once; none when an escape is broken
// or the bytes are not UTF-8.
std::optional<QString> decode(const QByteArray& encoded) {
    // Every '%' must be followed by two hexadecimal digits, so "a%2" and "%zz" are refused here.
    for (qsizetype i = 0; i < encoded.size(); ++i)
        if (encoded[i] == '%' && (i + 2 >= encoded.size() || !isHex(encoded[i + 1]) || !isHex(encoded[i + 2])))
            return std::nullopt;
    // A leading byte order mark is kept, to be refused like any format character.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    // The decoder is stateless, so hasError reports invalid UTF-8 in this part alone.
    QString text = utf8(QByteArray::fromPercentEncoding(encoded));
    if (utf8.hasError()) return std::nullopt;
    return text;
}

std::optional<Items> splitQuery(const QByteArray& query) {
    Items items;
    // Empty parts, as from "a=1&&b=2" or a trailing '&', are skipped; a part without '=' is a name
    // with an empty value.
    for (const QByteArray& part : query.split('&')) {
        if (part.isEmpty()) continue;
        const qsizetype eq = part.indexOf('=');
        // Only percent escapes are decoded, so a '+' stays a '+' and is not read as a space.
        const auto name = decode(eq < 0 ? part : part.left(eq));
        const auto value = decode(eq < 0 ? QByteArray() : part.mid(eq + 1));
        if (!name || !value) return std::nullopt;
        items.append({*name, *value});
    }
    return items;
}

// The value of the first item with this name.
std::optional<QString> find(const Items& items, const QString& name) {
    for (const auto& item : items)
        if (item.first == name) return item.second;
    return std::nullopt;
}

// "12" gives 12 and "-1" gives -1, while "", "+1", " 1" and "1x" give none.
std::optional<int64_t> integer(const QString& text) {
    const QByteArray bytes = text.toLatin1();
    int64_t value = 0;
    const auto [end, error] = std::from_chars(bytes.constData(), bytes.constData() + bytes.size(), value);
    if (error != std::errc() || end != bytes.constData() + bytes.size() || bytes.isEmpty()) return std::nullopt;
    return value;
}

}  // namespace

bool LiveStreamAccountLink::showsAsWritten(const QString& text) {
    return AccountText::accepts(text);
}

bool LiveStreamAccountLink::isAccountLink(const QString& link) {
    // Tolerant here: a broken escape elsewhere still makes it an account
    // link, one that read() then refuses as invalid.
    const QUrl url(link);
    // The scheme is not compared: any link with host "app" and path "/v1" counts.
    return url.host() == QLatin1String("app") && url.path() == QLatin1String("/v1");
}

// With includeKey false the key is written empty, which read takes as carrying no key, so
// appliedTo keeps the stored one.
QString LiveStreamAccountLink::linkForAccount(const LiveStreamAccount& account, bool includeKey) {
    // Joined, not formatted: encoded values hold "%" followed by digits.
    return QStringLiteral("vardlo://app/v1?service=") + QString::number(account.type) + QStringLiteral("&name=") +
           encode(account.name) + QStringLiteral("&link=") + encode(account.streamLink()) + QStringLiteral("&key=") +
           encode(includeKey ? account.key : QString()) + QStringLiteral("&video=") +
           QString::number(account.videoQuality) + QStringLiteral("&audio=") + QString::number(account.audioQuality);
}

LiveStreamAccountLink::Reading LiveStreamAccountLink::read(const QString& link) {
    // A link of another kind gets a default Reading, not a refusal.
    if (!isAccountLink(link)) return {};
    // The length bound applies to the raw text, before any parsing.
    if (link.size() > kMaxLinkLength) return invalid();
    const QUrl url(link, QUrl::StrictMode);
    if (!url.isValid()) return invalid();
    // The query is taken fully encoded, so each escape reaches splitQuery undecoded and is decoded
    // exactly once there.
    const auto items = splitQuery(url.query(QUrl::FullyEncoded).toLatin1());
    if (!items) return invalid();
    for (const auto& item : *items) {
        // Every item is bounded and screened, including names read nowhere below; only "link" has
        // the longer server-link limit.
        const qsizetype limit = item.first == QLatin1String("link") ? kMaxServerLinkLength : kMaxValueLength;
        if (item.second.size() > limit || !showsAsWritten(item.second)) return invalid();
    }
    // "pass", "user", "auth", "video" and "audio" are optional.
    for (const char* required : {"service", "name", "link", "key"})
        if (!find(*items, QString::fromLatin1(required))) return invalid();

    // The server link is kept as it was shared, character for character: only
    // its scheme, host and path are looked at here.
    const QString linkText = find(*items, "link").value_or(QString());
    // The scheme is checked before validity, so a link of another scheme always gets the scheme
    // message.
    const QUrl streamUrl(linkText, QUrl::TolerantMode);
    const QString scheme = streamUrl.scheme().toLower();
    if (scheme != QLatin1String("rtmp") && scheme != QLatin1String("rtmps"))
        return cannotAdd(LiveStreamAccount::kRtmpSchemeMessage);
    if (!streamUrl.isValid() || streamUrl.host().isEmpty() || streamUrl.path().isEmpty())
        return cannotAdd(LiveStreamAccount::kRtmpHostOrPathMessage);

    const auto service = integer(find(*items, "service").value_or("0"));
    // The service number must be 0 to 5 inclusive.
    if (!service || *service < 0 || *service > 5) return invalid();
    const auto video = integer(find(*items, "video").value_or("-1"));
    const auto audio = integer(find(*items, "audio").value_or("-1"));
    // There is no lower bound here: any negative value, like the -1 used when the item is absent,
    // becomes 9 for video or 3 for audio below.
    if (!video || *video > 16 || !audio || *audio > 3) return invalid();

    Reading reading;
    reading.outcome = Reading::Outcome::Accepted;
    LiveStreamAccount& account = reading.account;
    account.type = *service;
    account.name = find(*items, "name").value_or(QStringLiteral("No Name"));
    // A name of only spaces becomes "No Name".
    if (account.name.trimmed().isEmpty()) account.name = QStringLiteral("No Name");
    account.key = find(*items, "key").value_or(QStringLiteral("NoKey"));
    // An empty key, as linkForAccount writes without includeKey, means the link carries no key.
    reading.carriesKey = !account.key.isEmpty();
    QString password = find(*items, "pass").value_or(QString());
    // The "pass" and "user" items take precedence over credentials written inside the server link.
    if (password.isEmpty()) password = streamUrl.password(QUrl::FullyDecoded);
    QString user = find(*items, "user").value_or(QString());
    if (user.isEmpty()) user = streamUrl.userName(QUrl::FullyDecoded);
    // Credentials are taken only as a pair; a user or password alone is dropped. An auth value
    // outside 1 to 4, or one that does not parse, becomes 0.
    if (!user.isEmpty() && !password.isEmpty()) {
        reading.carriesCredentials = true;
        account.username = user;
        account.password = password;
        const auto auth = integer(find(*items, "auth").value_or("0"));
        account.authType = auth && *auth >= 1 && *auth <= 4 ? static_cast<int32_t>(*auth) : 0;
    }
    account.videoQuality = *video < 0 ? 9 : *video;
    account.audioQuality = *audio < 0 ? 3 : *audio;
    account.setStreamLink(UrlText::withoutCredentials(linkText));
    // Bounded as kept (with its final "/"), so the account's own link carries it again.
    if (account.streamLink().size() > kMaxServerLinkLength) return invalid();
    return reading;
}

// Starts from the link's account and takes the key and credentials from existing unless the link
// carried them. The share link and keyframe interval always come from existing.
LiveStreamAccount LiveStreamAccountLink::Reading::appliedTo(const LiveStreamAccount& existing) const {
    LiveStreamAccount result = account;
    if (!carriesKey) result.key = existing.key;
    if (!carriesCredentials) {
        result.username = existing.username;
        result.password = existing.password;
        result.authType = existing.authType;
    }
    result.shareLink = existing.shareLink;
    result.keyframeInterval = existing.keyframeInterval;
    return result;
}
