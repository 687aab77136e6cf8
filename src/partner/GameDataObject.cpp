/*
 * Reads the statistics service's game objects into GameDataObject in two shapes that share the
 * number, day, date, time, location and id fields. It writes a game back as the JSON of the
 * game-update and broadcast requests. Dates without a year get the year of the day passed in.
 */
#include "partner/GameDataObject.h"

#include "partner/StrovikJson.h"

#include <QJsonValue>
#include <algorithm>

namespace {
void readCommonFields(GameDataObject& game, const QJsonObject& dictionary, const QDate& today) {
    using strovik_json::textOr;
    game.gameNumber = textOr(dictionary, "#");
    game.day = textOr(dictionary, "day");
    game.gameDate = GameDataObject::validGameDate(textOr(dictionary, "date"), today);
    game.gameTime = textOr(dictionary, "time");
    game.location = textOr(dictionary, "location");
    game.gameId = textOr(dictionary, "id");
}

// A missing score goes out as JSON null, not as an empty text.
QJsonValue orNull(const std::optional<QString>& value) {
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

int64_t scoreValue(const std::optional<QString>& score) {
    // A negative reading counts as 0.
    return std::max<int64_t>(0, strovik_json::leadingInteger(score.value_or(QString())));
}
}  // namespace

GameDataObject GameDataObject::getGameFromDict(const QJsonObject& dictionary, const QDate& today) {
    GameDataObject game;
    readCommonFields(game, dictionary, today);
    game.home.name = strovik_json::shownText(dictionary, "home");
    game.visitor.name = strovik_json::shownText(dictionary, "visitor");
    game.scoreHome = strovik_json::text(dictionary, "scoreH");
    game.scoreVisitor = strovik_json::text(dictionary, "scoreV");
    return game;
}

GameDataObject GameDataObject::getGameAndTeamFromDict(const QJsonObject& dictionary, const QDate& today) {
    GameDataObject game;
    readCommonFields(game, dictionary, today);
    game.home = TeamObject::getTeamObjectFromDictionary(strovik_json::object(dictionary, "home"));
    game.visitor = TeamObject::getTeamObjectFromDictionary(strovik_json::object(dictionary, "visitor"));
    return game;
}

QString GameDataObject::validGameDate(const QString& date, const QDate& today) {
    // Only text that splits into exactly two parts on a slash, such as month/day, is extended; an
    // empty text, one without a slash or one with two slashes is kept.
    if (date.split('/').size() != 2) return date;
    return date + QLatin1Char('/') + today.toString(QStringLiteral("yy"));
}

QString GameDataObject::gameName() const {
    return QStringLiteral("%1 vs. %2").arg(visitor.name, home.name);
}

QString GameDataObject::gameScore() const {
    const int64_t homeScore = scoreValue(scoreHome);
    const int64_t visitorScore = scoreValue(scoreVisitor);
    // With a home score reading 12 and no visitor score, the text is 0-12; with both at 0 it is
    // empty.
    if (homeScore <= 0 && visitorScore <= 0) return QString("");
    return QStringLiteral("%1-%2").arg(visitorScore).arg(homeScore);
}

QJsonObject GameDataObject::jsonDictionaryForGameUpdate() const {
    return QJsonObject{
        {"day", day},           {"date", gameDate},           {"time", gameTime},
        {"location", location}, {"home", home.name},          {"visitor", visitor.name},
        {"scoreH", orNull(scoreHome)}, {"scoreV", orNull(scoreVisitor)},
    };
}

// The broadcast request names the same values with other keys, such as gameNo and scheduleDate,
// and sends no scores.
QJsonObject GameDataObject::jsonDictionaryForBroadcast() const {
    return QJsonObject{
        {"gameNo", gameNumber},       {"gameId", gameId},     {"scheduleDate", gameDate},
        {"scheduleTime", gameTime},   {"home", home.name},    {"visitor", visitor.name},
    };
}
