/*
 * Builds the JSON bodies the statistics service receives: log-in, password reset, creating and
 * stopping a broadcast, and a game's full statistics. createJsonDictionary joins the game info,
 * the visitor and home teams, and the play-by-play events into one object. Absent optional texts
 * become "" through notNil, or JSON null through checkNull where a field takes null.
 */
#include "partner/StrovikRequestBodies.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QUrl>

namespace strovik_bodies {
namespace {
QString notNil(const std::optional<QString>& value) {
    return value.value_or(QString(""));
}

// The colour as "r,g,b" 0 to 255, also when the stored text was not.
QString colorText(const TeamObject& team) {
    // Without a parsed colour, the stored colour text is sent unchanged.
    if (!team.uicolor()) return team.color();
    const QColor& color = *team.uicolor();
    // QColor gives channels from 0 to 255, so pure red becomes "255,0,0".
    return QStringLiteral("%1,%2,%3").arg(color.red()).arg(color.green()).arg(color.blue());
}

// Unlike notNil, an absent value is sent as JSON null instead of an empty string.
QJsonValue checkNull(const std::optional<QString>& value) {
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}
}  // namespace

QJsonObject loginJsonDictionary(const QString& clientId, const QString& clientSecret, const QString& userName,
                                const QString& password) {
    return QJsonObject{
        {"grant_type", QStringLiteral("password")},
        {"client_id", clientId},
        {"client_secret", clientSecret},
        {"email", userName},
        {"password", password},
    };
}

QJsonObject forgotPasswordJsonDictionary(const QString& userName) {
    return QJsonObject{{"email", userName}};
}

QJsonObject createBroadcastJsonDictionary(const BroadcastObject& broadcast) {
    return QJsonObject{
        {"name", broadcast.name},
        {"description", broadcast.broadcastDescription},
        {"startsAt", broadcast.startsAt},
        {"stopsAt", checkNull(broadcast.stopsAt)},
        {"channels", QJsonArray::fromStringList(broadcast.channels)},
        {"subscriptions", QJsonArray::fromStringList(broadcast.subscriptions)},
        {"stream", QJsonObject{{"id", checkNull(broadcast.staticRtmpId)},
                               {"key", checkNull(broadcast.staticRtmpStreamKey)},
                               {"name", checkNull(broadcast.staticRtmpName)}}},
        {"gameInfo", broadcast.gameInfo.jsonDictionaryForBroadcast()},
    };
}

QJsonObject stopBroadcastJsonDictionary(const BroadcastObject& broadcast) {
    return QJsonObject{
        {"stopsAt", QStringLiteral("now")},
        {"name", broadcast.name},
        {"gameInfo", broadcast.gameInfo.jsonDictionaryForBroadcast()},
    };
}

QString hostEncoded(const QString& text) {
    // Percent-encodes everything except unreserved characters and the listed sub-delimiters, ':'
    // and brackets. '/' is encoded, so "a b/c" becomes "a%20b%2Fc".
    return QString::fromLatin1(QUrl::toPercentEncoding(text, "!$&'()*+,;=:[]"));
}

QJsonObject jsonDictionaryForGameInfo(const BroadcastObject& broadcast) {
    const GameDataObject& game = broadcast.gameInfo;
    const QString empty("");
    // Fields the app does not fill are sent as empty strings. Only the date, time, venue, video,
    // broadcast id and film id carry values.
    return QJsonObject{
        {"version", QStringLiteral("3.2")},
        {"softVer", empty},
        {"serial", empty},
        {"date", game.gameDate},
        {"time", game.gameTime},
        {"clock", empty},
        {"timer", empty},
        {"period", empty},
        {"prds", empty},
        {"location", notNil(game.venue)},
        {"video", hostEncoded(notNil(broadcast.videoEmbedCode))},
        {"type", empty},
        {"videoStart", game.gameTime},
        {"scoreStart", empty},
        {"cameraStart", empty},
        {"broadcastId", notNil(broadcast.broadcastId)},
        {"gameId", empty},
        {"filmId", hostEncoded(notNil(game.filmId))},
        {"scorekeeper", empty},
    };
}

QJsonObject jsonDictionaryForTeam(const TeamObject& team, const std::optional<QString>& score) {
    const QString empty("");
    // Per-period scores and players are always sent as empty arrays. A missing score is sent as
    // "".
    return QJsonObject{
        {"id", team.teamId},   {"name", team.name},   {"link", empty},      {"fouls", empty},
        {"TOL", empty},        {"bonus", empty},      {"abrv", empty},      {"color", colorText(team)},
        {"score", notNil(score)}, {"prd", QJsonArray()}, {"players", QJsonArray()},
    };
}

QJsonObject jsonDictionaryForEvent(const StrovikStatEvent& event) {
    return event.jsonDictionary();
}

QJsonObject createJsonDictionary(const BroadcastObject& broadcast, const std::vector<StrovikStatEvent>& events) {
    QJsonArray playByPlay;
    // Events are sent in the order of the given vector, one JSON object each.
    for (const StrovikStatEvent& event : events) playByPlay.append(jsonDictionaryForEvent(event));
    return QJsonObject{
        {"gameInfo", jsonDictionaryForGameInfo(broadcast)},
        {"visitor", jsonDictionaryForTeam(broadcast.gameInfo.visitor, broadcast.gameInfo.scoreVisitor)},
        {"home", jsonDictionaryForTeam(broadcast.gameInfo.home, broadcast.gameInfo.scoreHome)},
        {"playByPlay", playByPlay},
    };
}

}  // namespace strovik_bodies
