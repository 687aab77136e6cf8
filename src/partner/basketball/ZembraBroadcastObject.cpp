/*
 * Turns the statistics broadcast into the value the basketball controls keep. Names are cleaned
 * for display, and a missing colour becomes blue. Scores become non-negative integer text, and the
 * embed code is kept as the public link only when it is a bare https address.
 */
#include "partner/basketball/ZembraBroadcastObject.h"

#include "platform/streaming/ServerText.h"

#include <QUrl>

namespace {
// A team without a usable colour keeps the board's blue.
QColor teamColor(const TeamObject& team) { return team.uicolor().value_or(QColor(0, 0, 255)); }

QString scoreText(const std::optional<QString>& score) {
    bool ok = false;
    const qlonglong value = score.value_or(QString()).trimmed().toLongLong(&ok);
    // Anything that does not parse as an integer, and any negative value, becomes "0": " 12 "
    // gives "12", "-3" and "abc" give "0", and no score gives "0".
    return QString::number(ok && value > 0 ? value : 0);
}
}  // namespace

QString ZembraBroadcastObject::publicLinkFromEmbedCode(const QString& embedCode) {
    const QString text = embedCode.trimmed();
    // Markup or any space means pasted embed code rather than an address, so no link is taken.
    if (text.isEmpty() || text.contains(QLatin1Char('<')) || text.contains(QLatin1Char(' '))) return {};
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()) return {};
    return url.toString();
}

ZembraBroadcastObject ZembraBroadcastObject::fromBroadcast(const BroadcastObject& broadcast) {
    ZembraBroadcastObject out;
    out.eventId = broadcast.eventId;
    const GameDataObject& game = broadcast.gameInfo;
    // The names go onto the board and into the stream: never with characters that turn or hide text.
    out.homeName = ServerText::clean(game.home.name);
    out.visitorName = ServerText::clean(game.visitor.name);
    out.homeColor = teamColor(game.home);
    out.visitorColor = teamColor(game.visitor);
    out.homeScore = scoreText(game.scoreHome);
    out.visitorScore = scoreText(game.scoreVisitor);
    out.channelUri = publicLinkFromEmbedCode(broadcast.videoEmbedCode.value_or(QString()));
    out.rtmpUrlString = broadcast.rtmpUrlString.value_or(QString());
    out.scoreboardIsHidden = false;
    return out;
}
