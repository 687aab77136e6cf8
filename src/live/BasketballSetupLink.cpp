/*
 * Checks the query items of a basketball set-up link into a Reading, filling defaults for absent
 * items and stopping at the first value that fails. Team names come first, then the reset time,
 * then the two truth values, and last the optional RTMP link, which is split into a server link
 * and a key for a new account. A refusal returns a fresh Reading that carries only a title and
 * message, with accepted false and every other field at its default.
 */
#include "live/BasketballSetupLink.h"

#include "app/StoredText.h"
#include "app/UrlText.h"
#include "live/LiveStreamAccountLink.h"

#include <QUrl>
#include <charconv>

namespace {
using SetupReading = BasketballSetupLink::Reading;
using Items = QList<QPair<QString, QString>>;

// The first item with the name wins; later duplicates are ignored.
std::optional<QString> findSetupItem(const Items& items, const char* name) {
    for (const auto& item : items)
        if (item.first == QLatin1String(name)) return item.second;
    return std::nullopt;
}

SetupReading refuseSetup(const QString& title, const QString& message) {
    SetupReading reading;
    reading.title = title;
    reading.message = message;
    return reading;
}

SetupReading invalidSetup() {
    return refuseSetup(LiveStreamAccountLink::kInvalidTitle, LiveStreamAccountLink::kInvalidMessage);
}

// Trimmed and case-blind, so "Yes", " TRUE " and "1" are true; anything else, empty included,
// gives none.
std::optional<bool> truth(const QString& text) {
    const QString t = text.trimmed().toLower();
    if (t == "yes" || t == "true" || t == "1") return true;
    if (t == "no" || t == "false" || t == "0") return false;
    return std::nullopt;
}

}  // namespace

BasketballSetupLink::Reading BasketballSetupLink::read(const Items& items) {
    Reading reading;
    for (const char* name : {"home", "away"}) {
        const QString value = findSetupItem(items, name).value_or(QLatin1String(name) == "home" ? "HOME" : "AWAY");
        if (value.size() > StoredText::kTeamName || !LiveStreamAccountLink::showsAsWritten(value))
            return invalidSetup();
        (QLatin1String(name) == "home" ? reading.home : reading.away) = value;
    }
    // Trimmed, then it must be all digits up to 5999. "90" is 90 seconds, while "1:30", "-5", "+5"
    // and "6000" are refused.
    const QByteArray time = findSetupItem(items, "resetTime").value_or("600").trimmed().toLatin1();
    int64_t seconds = -1;
    const auto [end, error] = std::from_chars(time.constData(), time.constData() + time.size(), seconds);
    if (error != std::errc() || end != time.constData() + time.size() || seconds < 0 || seconds > kMaxResetTime)
        return invalidSetup();
    reading.resetTime = seconds;
    // An absent item means YES, that is, true.
    const auto showClock = truth(findSetupItem(items, "showClock").value_or("YES"));
    const auto showSettings = truth(findSetupItem(items, "showSettings").value_or("YES"));
    if (!showClock || !showSettings) return invalidSetup();
    reading.showClock = *showClock;
    reading.showSettings = *showSettings;

    const QString rtmpLink = findSetupItem(items, "rtmpLink").value_or(QString()).trimmed();
    // An absent or blank RTMP link means the Reading has no account.
    if (!rtmpLink.isEmpty()) {
        if (rtmpLink.size() > kMaxRtmpLinkLength) return invalidSetup();
        // Strict parsing only validates the link; the split below works on the raw text, so server
        // and key keep their exact characters.
        const QUrl url(rtmpLink, QUrl::StrictMode);
        const QString scheme = url.scheme().toLower();
        if (!url.isValid() || (scheme != "rtmp" && scheme != "rtmps"))
            return refuseSetup(LiveStreamAccount::kRtmpLinkErrorTitle, LiveStreamAccount::kRtmpSchemeMessage);
        if (url.host().isEmpty() || url.path().isEmpty())
            return refuseSetup(LiveStreamAccount::kRtmpLinkErrorTitle, LiveStreamAccount::kRtmpHostOrPathMessage);
        // The root, the application name and the stream key, as written: the
        // server and the key go to the account exactly as the page gave them.
        const UrlText::Pieces pieces = UrlText::pieces(rtmpLink);
        // A path such as "/live/abc" splits into three parts with an empty first one. Exactly
        // three parts means one application name and one key, with no further slashes.
        const QStringList parts = pieces.path.split('/');
        if (parts.size() != 3 || parts[1].isEmpty() || parts[2].isEmpty())
            return refuseSetup(LiveStreamAccount::kRtmpLinkErrorTitle, LiveStreamAccount::kRtmpComponentsMessage);
        LiveStreamAccount account(QStringLiteral("Boxcast"));
        account.type = static_cast<int64_t>(LiveStreamServiceType::Other);
        account.videoQuality = 9;
        account.audioQuality = 3;
        account.setStreamLink(pieces.origin + '/' + parts[1] + '/');
        account.key = parts[2];
        reading.account = account;
    }
    // accepted is set only here, once every check has passed.
    reading.accepted = true;
    return reading;
}
