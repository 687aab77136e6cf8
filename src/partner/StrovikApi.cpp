/*
 * Builds every request to the statistics service, sends it through StrovikHttp against the
 * configured base URL, reads the reply through strovik_reply and reports once to the delegate. The
 * log-in reply stores the bearer token that later requests carry, so log-in comes first.
 * createBroadcast fills the broadcast's id, stream URL and embed code that stopBroadcast needs.
 * Stat events gathered through addEvent make up the box score. Two small state fields keep a stop
 * or a box-score post from being sent twice, and the create reply and reset clear them.
 */
#include "partner/StrovikApi.h"

#include "app/TQAlert.h"
#include "partner/StrovikJson.h"
#include "partner/StrovikReplyEnvelope.h"
#include "partner/StrovikRequestBodies.h"
#include "platform/Scheduler.h"

#include <QJsonDocument>
#include <QPointer>

namespace {
using Query = QList<QPair<QString, QString>>;

// Produces the exact bytes of each JSON request body, with no whitespace.
QByteArray compact(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// An identifier a request may carry: empty (not given) or a safe one.
bool acceptable(const QString& identifier) {
    // An empty identifier passes, so a value that was never set is sent as an empty query value
    // instead of being refused.
    return identifier.isEmpty() || StrovikHttp::isSafeIdentifier(identifier);
}

QString refusedIdentifierText() {
    return QStringLiteral("An identifier of the broadcast is not valid (it is \".\", \"..\" or holds \"/\"); nothing "
                          "was sent. Choose the organisation, event and game again.");
}

// The service refused the bearer token: a new sign-in is needed.
bool unauthorized(const Result<StrovikHttpReply>& reply) {
    // Only a reply that was actually received can be a 401. A transport failure is reported as an
    // ordinary failure.
    return reply && reply.value().status == 401;
}

QString refusedText(const Result<StrovikHttpReply>& reply) {
    const Result<QJsonObject> object = strovik_reply::read(reply);
    // When the reply cannot be read as an object, the reading error's text is used instead of the
    // service's refusal.
    return object ? strovik_reply::refusalText(object.value(), reply.value().status) : object.errorText();
}

QString missingStreamText() {
    return QStringLiteral("The event's stream settings or sport are not known yet; nothing was sent. Choose the "
                          "organisation and event again.");
}
}  // namespace

StrovikApi::StrovikApi(Result<StrovikServiceConfig> config, QNetworkAccessManager& network, Scheduler& scheduler,
                       QObject* parent)
    : QObject(parent), m_config(std::move(config)), m_http(network, scheduler), m_scheduler(scheduler) {}

// Returns false without sending only when the configuration failed. Each caller that ignores the
// result has already checked m_config. The QPointer drops a reply that arrives after this object
// is gone, so no callback touches a deleted StrovikApi.
bool StrovikApi::send(StrovikHttpRequest request, Done done) {
    if (!m_config) return false;
    QPointer<StrovikApi> guard(this);
    m_http.send(m_config.value().baseUrl(), request, [guard, done = std::move(done)](Result<StrovikHttpReply> reply) {
        if (guard) done(std::move(reply));
    });
    return true;
}

void StrovikApi::sendForReply(StrovikHttpRequest request,
                              void (StrovikApiDelegate::*report)(const Result<QJsonObject>&)) {
    // Capturing this is covered by the guard inside send.
    const bool sent = send(std::move(request), [this, report](Result<StrovikHttpReply> reply) {
        if (m_delegate) (m_delegate->*report)(strovik_reply::read(reply));
    });
    // An unsent request reports at once, before returning, with the configuration's error text and
    // code, so the delegate still hears once.
    if (!sent && m_delegate) (m_delegate->*report)(Result<QJsonObject>::failure(m_config.errorText(), m_config.errorCode()));
}

void StrovikApi::arvenzaLogin(const QString& userName, const QString& password) {
    auto fail = [this](const QString& text, int code) {
        if (m_delegate) m_delegate->strovikApiLoginResponse(Result<QJsonObject>::failure(text, code));
    };
    if (!m_config) return fail(m_config.errorText(), m_config.errorCode());
    // The password grant needs the client id and secret besides the user's credentials.
    if (!m_config.value().hasClientCredentials())
        return fail(StrovikServiceConfig::missingClientCredentialsText(), StrovikServiceConfig::kNotConfigured);
    StrovikHttpRequest request;
    request.method = "POST";
    request.path = QStringLiteral("/auth/login");
    request.body = compact(strovik_bodies::loginJsonDictionary(m_config.value().clientId(),
                                                               m_config.value().clientSecret(), userName, password));
    send(std::move(request), [this](Result<StrovikHttpReply> reply) {
        const Result<QJsonObject> object = strovik_reply::read(reply);
        // The token is taken only from a reply that could be read. The delegate gets that reply
        // either way, including a refusal, because "status" is not checked here.
        if (object) accessTokenStoredLocally(object.value());
        if (m_delegate) m_delegate->strovikApiLoginResponse(object);
    });
}

void StrovikApi::arvenzaForgotPassword(const QString& userName) {
    StrovikHttpRequest request;
    request.method = "POST";
    request.path = QStringLiteral("/auth/forgot-password");
    request.body = compact(strovik_bodies::forgotPasswordJsonDictionary(userName));
    sendForReply(std::move(request), &StrovikApiDelegate::strovikApiForgotPasswordResponse);
}

void StrovikApi::getOrganizations() {
    StrovikHttpRequest request;
    request.path = QStringLiteral("/api/v1/organizations");
    request.query = Query{{"provider", m_broadcast.provider}};
    // Before a log-in the token is absent and an empty one is passed.
    request.bearerToken = m_accessToken.value_or(QString());
    sendForReply(std::move(request), &StrovikApiDelegate::strovikApiOrganizationResponse);
}

void StrovikApi::getEventsForId(const QString& organizationId) {
    // A refused id is reported at once and nothing is sent.
    if (!acceptable(organizationId)) {
        if (m_delegate) m_delegate->strovikApiEventResponse(Result<QJsonObject>::failure(refusedIdentifierText()));
        return;
    }
    StrovikHttpRequest request;
    request.path = QStringLiteral("/api/v1/events");
    // The sport and provider here are fixed values, unlike the broadcast requests.
    request.query = Query{{"sportId", "basketball"}, {"organizationId", organizationId}, {"provider", "vardlo"}};
    request.bearerToken = m_accessToken.value_or(QString());
    sendForReply(std::move(request), &StrovikApiDelegate::strovikApiEventResponse);
}

void StrovikApi::createBroadcast(bool stopConcurrentStream) {
    auto fail = [this](const QString& text) {
        if (m_delegate) m_delegate->strovikApiBroadcastCouldNotBeCreatedWithError(text);
    };
    if (!m_config) return fail(m_config.errorText());
    const BroadcastObject& b = m_broadcast;
    // The stream, its service and the sport come from the schedule client's replies. Without them
    // the query could not name a provider or sport.
    if (!b.stream || !b.stream->service || !b.sportId) return fail(missingStreamText());
    if (!acceptable(*b.sportId) || !acceptable(b.organizationId) || !acceptable(b.eventId))
        return fail(refusedIdentifierText());
    StrovikHttpRequest request;
    request.method = "POST";
    request.path = QStringLiteral("/api/v1/streaming/broadcasts");
    request.query = Query{{"sportId", *b.sportId},
                          {"organizationId", b.organizationId},
                          {"eventId", b.eventId},
                          {"provider", *b.stream->service},
                          {"stopConcurrentStream", stopConcurrentStream ? "true" : "false"}};
    request.bearerToken = m_accessToken.value_or(QString());
    // The body is built from the whole current broadcast, in addition to the identifiers in the
    // query.
    request.body = compact(strovik_bodies::createBroadcastJsonDictionary(b));
    send(std::move(request), [this, fail](Result<StrovikHttpReply> reply) {
        const Result<QJsonObject> object = strovik_reply::read(reply);
        if (!object) return fail(object.errorText());
        if (strovik_reply::isSuccess(object.value())) {
            // A reply marked success still counts as a failure when data.id is missing or empty.
            const std::optional<QString> id = getBroadcastIdFromDictionay(object.value());
            // Without its id the broadcast could never be stopped: not a success.
            if (!id || id->isEmpty())
                return fail(QStringLiteral("The statistics service did not say which broadcast it created. "
                                           "Try again; if it keeps happening, end the broadcast on the service's site."));
            m_broadcast.broadcastId = id;
            // A new broadcast clears the previous game's stop and box-score states, so an earlier
            // Posted cannot skip this game's post.
            m_broadcastStopState = BroadcastStopState::None;
            m_boxscoreState = BoxscoreState::None;
            // Joins the reply's stream "serverUrl" and "key" with a slash, so "S" and "K" give
            // "S/K". Without a stream object it is absent.
            m_broadcast.rtmpUrlString = rtmpUrlFromBroadcast(object.value());
            m_broadcast.videoEmbedCode = getVideoEmbedFromDictionay(object.value());
            if (m_delegate)
                m_delegate->strovikApiDidCreateBroadcast(
                    QStringLiteral("Broadcast ID: %1").arg(m_broadcast.broadcastId.value_or(QString())));
            return;
        }
        // Only a refusal whose message contains the in-use phrase leads to the question. Every
        // other refusal fails with the service's text.
        if (strovik_reply::messageText(object.value()).contains(QLatin1String(kStreamInUsePhrase)))
            return askToEndConcurrentStream();
        fail(strovik_reply::refusalText(object.value(), reply.value().status));
    });
}

void StrovikApi::askToEndConcurrentStream() {
    QPointer<StrovikApi> guard(this);
    // The question waits 1 s. The guard is checked again after the wait and after the answer,
    // because the client may be destroyed while either is pending.
    m_scheduler.after(1.0, [guard] {
        if (!guard) return;
        TQAlert::displayYesNoAlert(QString::fromLatin1(kStreamInUseQuestion), [guard](bool yes) {
            if (!guard) return;
            // The retry sets stopConcurrentStream, so the service may end the other broadcast. If
            // it still answers "in use", the question comes back.
            if (yes) return guard->createBroadcast(true);
            // A "no" is reported as a creation failure carrying the fixed kept-broadcast text.
            if (guard->m_delegate)
                guard->m_delegate->strovikApiBroadcastCouldNotBeCreatedWithError(
                    QString::fromLatin1(kUserKeptBroadcastText));
        });
    });
}

void StrovikApi::stopBroadcast() {
    auto fail = [this](const QString& text) {
        if (m_delegate) m_delegate->strovikApiBroadcastDidStopWithError(text);
    };
    if (!m_config) return fail(m_config.errorText());
    const BroadcastObject& b = m_broadcast;
    if (!b.stream || !b.stream->service) return fail(missingStreamText());
    // The broadcast id is checked directly, not through acceptable, because it becomes a path
    // segment and gets no pass for being empty.
    if (!StrovikHttp::isSafeIdentifier(b.broadcastId.value_or(QString())) || !acceptable(b.organizationId) ||
        !acceptable(b.eventId))
        return fail(refusedIdentifierText());
    const StreamObject& stream = *b.stream;
    Query query{{"sportId", "basketball"},
                {"organizationId", b.organizationId},
                {"eventId", b.eventId},
                {"provider", *stream.service},
                {"prepareDownload", stream.prepareDownload.value_or(QString(""))}};
    // parseStreamData always sets prepareDownload to "true" or "false", so in practice a bucket
    // alone decides this. With a bucket and prepareDownload "false", download and bucket are still
    // sent.
    const bool toBucket = stream.bucket && stream.prepareDownload;
    if (toBucket) query.append({"download", stream.download});
    if (stream.downloadApiEndpoint) query.append({"downloadApiEndpoint", *stream.downloadApiEndpoint});
    if (toBucket) query.append({"bucket", *stream.bucket});
    StrovikHttpRequest request;
    request.method = "PUT";
    request.path = QStringLiteral("/api/v1/streaming/broadcasts/") + StrovikHttp::pathValue(*b.broadcastId);
    request.query = query;
    request.bearerToken = m_accessToken.value_or(QString());
    request.body = compact(strovik_bodies::stopBroadcastJsonDictionary(b));
    // Marked before sending. The reply handler first resets it to None, so every failure path
    // leaves None and only full success reaches Accepted.
    m_broadcastStopState = BroadcastStopState::Sent;
    send(std::move(request), [this, fail](Result<StrovikHttpReply> reply) {
        m_broadcastStopState = BroadcastStopState::None;
        // A 401 goes to strovikApiSignInExpired, which by default reports it as a stop failure
        // unless the delegate signs in again.
        if (unauthorized(reply)) {
            if (m_delegate)
                m_delegate->strovikApiSignInExpired(StrovikApiDelegate::SignedInRequest::StopBroadcast, refusedText(reply));
            return;
        }
        const Result<QJsonObject> object = strovik_reply::read(reply);
        if (!object) return fail(object.errorText());
        if (!strovik_reply::isSuccess(object.value()))
            return fail(strovik_reply::refusalText(object.value(), reply.value().status));
        // The reply may replace the broadcast id and set the game's film id, and only fields
        // present in data do so.
        updateResponseValues(object.value());
        m_broadcastStopState = BroadcastStopState::Accepted;
        if (m_delegate)
            m_delegate->strovikApiDidStopBroadcast(
                QStringLiteral("Broadcast (ID: %1) stopped and and will be downloaded to the server.")
                    .arg(m_broadcast.broadcastId.value_or(QString())));
    });
}

void StrovikApi::createAndPostBoxscore() {
    // Uses the game and event of the current broadcast.
    createAndPostBoxscore(m_broadcast.gameInfo.gameId, m_broadcast.eventId);
}

void StrovikApi::createAndPostBoxscore(const QString& gameId, const QString& eventId) {
    auto fail = [this](const QString& text) {
        if (m_delegate) m_delegate->strovikApiBoxscoreCouldNotBeCreated(text);
    };
    // A post already on its way sends nothing and reports nothing here. Its own reply reports.
    if (m_boxscoreState == BoxscoreState::Sent) return;
    // A box score the service already took reports success again with an empty message, without
    // sending.
    if (m_boxscoreState == BoxscoreState::Posted) {
        if (m_delegate) m_delegate->strovikApiDidCreateBoxscore(QString(""));
        return;
    }
    // This is checked before the configuration, so with no events the delegate hears about the
    // events even when the service is not configured.
    if (m_events.empty()) return fail(QString::fromLatin1(kNoEventsText));
    if (!m_config) return fail(m_config.errorText());
    if (!acceptable(gameId) || !acceptable(eventId) || !acceptable(m_broadcast.organizationId))
        return fail(refusedIdentifierText());
    StrovikHttpRequest request;
    request.method = "POST";
    request.path = QStringLiteral("/api/v1/boxscores");
    request.query = Query{{"sportId", "basketball"}, {"gameId", gameId},       {"organizationId", m_broadcast.organizationId},
                          {"eventId", eventId},      {"provider", "vardlo"}, {"gender", "male"}};
    request.bearerToken = m_accessToken.value_or(QString());
    request.body = compact(createJsonDictionary());
    // Set just before sending. The reply handler resets it first, so only a success leaves Posted.
    m_boxscoreState = BoxscoreState::Sent;
    send(std::move(request), [this, fail](Result<StrovikHttpReply> reply) {
        m_boxscoreState = BoxscoreState::None;
        if (unauthorized(reply)) {
            if (m_delegate)
                m_delegate->strovikApiSignInExpired(StrovikApiDelegate::SignedInRequest::Boxscore, refusedText(reply));
            return;
        }
        const Result<QJsonObject> object = strovik_reply::read(reply);
        if (!object) return fail(object.errorText());
        if (!strovik_reply::isSuccess(object.value()))
            return fail(strovik_reply::refusalText(object.value(), reply.value().status));
        m_boxscoreState = BoxscoreState::Posted;
        if (m_delegate) m_delegate->strovikApiDidCreateBoxscore(QString(""));
    });
}

// The access token and configuration stay, so a new broadcast needs no new log-in.
void StrovikApi::reset() {
    m_events.clear();
    m_broadcast.resetBroadcast();
    m_broadcastStopState = BroadcastStopState::None;
    m_boxscoreState = BoxscoreState::None;
}

void StrovikApi::cancelRequests() {
    // The given-up requests never call back, so their states are rolled back here instead.
    m_http.cancelAll();
    // A stop or a post given up was not accepted.
    if (m_broadcastStopState == BroadcastStopState::Sent) m_broadcastStopState = BroadcastStopState::None;
    // Accepted and Posted are left as they are, since the service already took those.
    if (m_boxscoreState == BoxscoreState::Sent) m_boxscoreState = BoxscoreState::None;
}

QJsonObject StrovikApi::createJsonDictionary() const {
    return strovik_bodies::createJsonDictionary(m_broadcast, m_events);
}

bool StrovikApi::accessTokenStoredLocally(const QJsonObject& reply) {
    const QJsonValue data = reply.value("data");
    // Without a data member the token keeps its old value. Otherwise it is replaced by
    // data.access_token and true is returned, whatever that field holds.
    if (data.isUndefined() || data.isNull()) return false;
    m_accessToken = strovik_json::text(data.toObject(), "access_token");
    return true;
}

std::optional<QString> StrovikApi::getBroadcastIdFromDictionay(const QJsonObject& reply) {
    return strovik_json::text(strovik_json::object(reply, "data"), "id");
}

std::optional<QString> StrovikApi::rtmpUrlFromBroadcast(const QJsonObject& reply) {
    const QJsonObject data = strovik_json::object(reply, "data");
    // A missing or non-object stream gives no URL rather than a bare "/".
    if (!data.value("stream").isObject()) return std::nullopt;
    const QJsonObject stream = strovik_json::object(data, "stream");
    return QStringLiteral("%1/%2").arg(strovik_json::textOr(stream, "serverUrl"), strovik_json::textOr(stream, "key"));
}

std::optional<QString> StrovikApi::getVideoEmbedFromDictionay(const QJsonObject& reply) {
    return strovik_json::text(strovik_json::object(reply, "data"), "embedCode");
}

void StrovikApi::updateResponseValues(const QJsonObject& reply) {
    const QJsonObject data = strovik_json::object(reply, "data");
    // Each field changes only when the reply carries it, so a stop reply without an id keeps the
    // id from creation.
    if (const auto id = strovik_json::text(data, "id")) m_broadcast.broadcastId = *id;
    if (const auto filmId = strovik_json::text(data, "filmId")) m_broadcast.gameInfo.filmId = *filmId;
}
