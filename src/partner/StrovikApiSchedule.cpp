/*
 * The schedule client of the same service. The caller sets the token and the sport, organisation,
 * event and provider ids, then calls an operation. Each operation goes through request, which
 * checks the configuration and ids, builds the query, sends through StrovikHttp and passes the
 * reply's "data" object to a handler for that operation. Handlers report to the delegate with a
 * response type and a StrovikScheduleList. Every failure goes to the delegate's data-error report
 * with a text.
 */
#include "partner/StrovikApiSchedule.h"

#include "partner/StrovikJson.h"
#include "partner/StrovikReplyEnvelope.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>

namespace {
// Each %1 is filled with the reply's status text.
const QString kScheduleFailure = QStringLiteral("Could not get games schedule. Status response did not return 'success' (%1)");
const QString kGameFailure = QStringLiteral("Could not game in schedule. Status response did not return 'success' (%1)");
const QString kAddFailure = QStringLiteral("Could not add a game. Status response did not return 'success' (%1)");
const QString kUpdateFailure = QStringLiteral("Could update game. Status response did not return 'success' (%1)");
const QString kDeleteFailure = QStringLiteral("Could delete game. Status response did not return 'success' (%1)");

// An absent id is sent as an empty query value.
QString value(const std::optional<QString>& text) {
    return text.value_or(QString(""));
}

// An identifier a request may carry: empty (not given) or a safe one.
bool acceptable(const std::optional<QString>& identifier) {
    // Absent and empty both pass, and only a set, non-empty id is tested.
    return !identifier || identifier->isEmpty() || StrovikHttp::isSafeIdentifier(*identifier);
}

QString refusedIdentifierText(const QString& what) {
    return QStringLiteral("The %1 is not a valid identifier (it is \".\", \"..\" or holds \"/\"); nothing was sent.")
        .arg(what);
}

QByteArray compactSchedule(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}
}  // namespace

StrovikApiSchedule::StrovikApiSchedule(Result<StrovikServiceConfig> config, QNetworkAccessManager& network,
                                       Scheduler& scheduler, QObject* parent)
    : QObject(parent), m_config(std::move(config)), m_http(network, scheduler) {}

void StrovikApiSchedule::reportError(const QString& text) {
    if (m_delegate) m_delegate->strovikApiScheduleDataErrorOccurred(text);
}

void StrovikApiSchedule::report(StrovikScheduleResponseType type, const StrovikScheduleList& list) {
    if (m_delegate) m_delegate->strovikApiScheduleReceivedResponse(type, list);
}

bool StrovikApiSchedule::requiredPropertiesSet() const {
    // The ids must be present but may be empty strings, while the token must not be empty.
    return !accessToken.isEmpty() && sportId && organizationId && eventId && provider;
}

QList<QPair<QString, QString>> StrovikApiSchedule::commonQuery() const {
    return {{"sportId", value(sportId)},
            {"organizationId", value(organizationId)},
            {"eventId", value(eventId)},
            {"provider", value(provider)}};
}

// The schedule form of the query leaves out eventId, which showEventSchedule puts in the path, and
// asks for the schedule and stream. Every other call uses commonQuery.
void StrovikApiSchedule::request(QByteArray method, const QString& path, bool scheduleQuery,
                                 std::optional<QByteArray> body, const QString& failureFormat, Success success) {
    if (!m_config) return reportError(m_config.errorText());
    // Each request checks the ids again, including calls that skip requiredPropertiesSet.
    if (!acceptable(sportId) || !acceptable(organizationId) || !acceptable(eventId))
        return reportError(refusedIdentifierText(QStringLiteral("sport, organisation or event id")));
    StrovikHttpRequest request;
    request.method = std::move(method);
    request.path = path;
    request.query = scheduleQuery ? QList<QPair<QString, QString>>{{"sportId", value(sportId)},
                                                                   {"organizationId", value(organizationId)},
                                                                   {"provider", value(provider)},
                                                                   {"schedule", "true"},
                                                                   {"stream", "true"}}
                                  : commonQuery();
    request.bearerToken = accessToken;
    request.body = std::move(body);
    QPointer<StrovikApiSchedule> guard(this);
    m_http.send(m_config.value().baseUrl(), request,
                [guard, failureFormat, success](Result<StrovikHttpReply> reply) {
                    if (!guard) return;
                    const Result<QJsonObject> object = strovik_reply::read(reply);
                    if (!object) return guard->reportError(object.errorText());
                    if (!strovik_reply::isSuccess(object.value()))
                        return guard->reportError(
                            failureFormat.arg(strovik_reply::statusText(object.value(), reply.value().status)));
                    success(strovik_json::object(object.value(), "data"));
                });
}

// Always reports the schedule, even an empty one, and reports a second Stream response only when
// the data holds a stream object, so the delegate may get one or two reports.
void StrovikApiSchedule::parseScheduleJsonData(const QJsonObject& data) {
    StrovikScheduleList games;
    // An entry that is not an object is read as an empty object, not skipped.
    for (const QJsonValue& entry : strovik_json::array(data, "schedule"))
        games.games.push_back(GameDataObject::getGameFromDict(entry.toObject()));
    report(StrovikScheduleResponseType::Schedule, games);
    if (auto stream = StreamObject::parseStreamData(data.value("stream"))) {
        StrovikScheduleList streams;
        streams.streams.push_back(std::move(*stream));
        report(StrovikScheduleResponseType::Stream, streams);
    }
}

void StrovikApiSchedule::showEventSchedule() {
    if (!requiredPropertiesSet()) return reportError(QString::fromLatin1(kRequiredPropertyText));
    // The dereference relies on requiredPropertiesSet having checked that eventId is present.
    if (!StrovikHttp::isSafeIdentifier(*eventId)) return reportError(refusedIdentifierText(QStringLiteral("event id")));
    request("GET", "/api/v1/events/" + StrovikHttp::pathValue(*eventId), true, std::nullopt, kScheduleFailure,
            [this](const QJsonObject& data) { parseScheduleJsonData(data); });
}

void StrovikApiSchedule::getAllGamesInSchedule() {
    if (!requiredPropertiesSet()) return reportError(QString::fromLatin1(kRequiredPropertyText));
    request("GET", "/api/v1/game-schedules", false, std::nullopt, kScheduleFailure,
            [this](const QJsonObject& data) { parseScheduleJsonData(data); });
}

void StrovikApiSchedule::getGameInSchedule(const QString& gameId) {
    if (!StrovikHttp::isSafeIdentifier(gameId)) return reportError(refusedIdentifierText(QStringLiteral("game id")));
    request("GET", "/api/v1/game-schedules/" + StrovikHttp::pathValue(gameId), false, std::nullopt, kGameFailure,
            [this](const QJsonObject& data) {
                report(StrovikScheduleResponseType::Game,
                       StrovikScheduleList{{GameDataObject::getGameAndTeamFromDict(data)}, {}});
            });
}

void StrovikApiSchedule::addGameToSchedule() {
    request("POST", "/api/v1/game-schedules", false, compactSchedule(jsonDictionaryForNewGame()), kAddFailure,
            [this](const QJsonObject& data) {
                report(StrovikScheduleResponseType::GameAdded,
                       StrovikScheduleList{{GameDataObject::getGameFromDict(data)}, {}});
            });
}

void StrovikApiSchedule::updateGameInSchedule(const GameDataObject& game) {
    // The game number is the path's identifier for an update.
    if (!StrovikHttp::isSafeIdentifier(game.gameNumber))
        return reportError(refusedIdentifierText(QStringLiteral("game number")));
    request("PUT", "/api/v1/game-schedules/" + StrovikHttp::pathValue(game.gameNumber), false,
            compactSchedule(game.jsonDictionaryForGameUpdate()), kUpdateFailure,
            [this](const QJsonObject&) { report(StrovikScheduleResponseType::GameUpdated, {}); });
}

void StrovikApiSchedule::deleteGameInSchedule(const QString& gameId) {
    if (!StrovikHttp::isSafeIdentifier(gameId)) return reportError(refusedIdentifierText(QStringLiteral("game id")));
    request("DELETE", "/api/v1/game-schedules/" + StrovikHttp::pathValue(gameId), false, std::nullopt,
            kDeleteFailure, [this](const QJsonObject&) { report(StrovikScheduleResponseType::GameDeleted, {}); });
}

// Builds a new game stamped with the given moment in the locale's names. With an English locale,
// 14:05 becomes "02:05 PM" because the AP marker makes hh a 12-hour field. The teams start as HOME
// and VISITOR with an empty location.
QJsonObject StrovikApiSchedule::jsonDictionaryForNewGame(const QDateTime& now, const QLocale& locale) {
    return QJsonObject{
        {"day", locale.toString(now.date(), QStringLiteral("dddd"))},
        {"date", locale.toString(now.date(), QStringLiteral("MM/dd/yyyy"))},
        {"time", locale.toString(now.time(), QStringLiteral("hh:mm AP"))},
        {"location", QString("")},
        {"home", QStringLiteral("HOME")},
        {"visitor", QStringLiteral("VISITOR")},
    };
}
