/*
 * Sends the partner streaming platform's requests and turns each reply into a delegate call. Every
 * operation goes through send. send refuses the request unsent when the configuration failed or an
 * id segment is unsafe. Otherwise it builds the request, starts a total deadline on the scheduler
 * and keeps it in m_deadlines. finish then cancels that deadline, folds the reply into a Reply and
 * calls the operation's completion, which uses statusCheck and reportError or a delegate method.
 * The access token stored by sign-in, sign-up or channel information is sent as the bearer of
 * later requests.
 */
#include "partner/ZembraApi.h"

#include "partner/ZembraApiDelegate.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <utility>

namespace {
// Told by stopEvent when the reply does not parse or its "status" is "success".
const QString kEnded = QStringLiteral("Game has ended successfully");

// A path segment that could step out of its place in the URL.
bool isUnsafeSegment(const QString& segment) {
    // Refused segments include "..", "." and any text with a slash or backslash, so an id such as
    // "../admin" cannot change which path the request reaches.
    return segment.isEmpty() || segment == QLatin1String(".") || segment == QLatin1String("..") ||
           segment.contains('/') || segment.contains('\\');
}

QString refusedSegmentText(const QString& segment) {
    // The shown id is cut to 80 characters so a long one does not swamp the message.
    return QStringLiteral("The identifier \"%1\" cannot be sent to the partner streaming platform. "
                          "Choose the channel or event again.")
        .arg(segment.left(80));
}
}  // namespace

// The configuration is kept even when it failed; send then reports its error text for every
// request.
ZembraApi::ZembraApi(Result<ZembraApiConfiguration> configuration, QNetworkAccessManager& network,
                     Scheduler& scheduler, QObject* parent)
    : QObject(parent), m_configuration(std::move(configuration)), m_network(network), m_scheduler(scheduler) {}

// Running replies are children: deleting them cancels them. Their deadlines go first.
ZembraApi::~ZembraApi() {
    // The deadline callbacks capture this, so cancelling them keeps any from running after
    // destruction.
    for (const auto& [reply, deadline] : m_deadlines) m_scheduler.cancel(deadline);
}

void ZembraApi::cancelRequests() {
    // The map is emptied before the replies are aborted, so no entry stays behind for them.
    for (const auto& [reply, deadline] : std::exchange(m_deadlines, {})) m_scheduler.cancel(deadline);
    for (QNetworkReply* reply : findChildren<QNetworkReply*>(Qt::FindDirectChildrenOnly)) {
        // Disconnecting from this first means the finished signal that abort emits never reaches
        // finish, so no completion or delegate call follows.
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

QJsonObject ZembraApi::loginJsonDictionary(const QString& username, const QString& password) {
    // The user name is sent under the key "email".
    return {
        {QStringLiteral("email"), username},
        {QStringLiteral("password"), password},
        {QStringLiteral("deviceId"), QStringLiteral("myDeviceId")},
        {QStringLiteral("deviceName"), QStringLiteral("myDeviceName")},
    };
}

void ZembraApi::send(Method method, const QString& path, const std::optional<QString>& pathSegment,
                     const std::optional<QJsonObject>& body, bool bearer, Completion done) {
    // A Reply holding only a refusal has status 0 and an empty body.
    Reply refused;
    if (!m_configuration.ok()) refused.refusal = m_configuration.errorText();
    else if (pathSegment && isUnsafeSegment(*pathSegment)) refused.refusal = refusedSegmentText(*pathSegment);
    if (!refused.refusal.isEmpty()) {
        // Told after the caller returns, as a reply would be.
        QPointer<ZembraApi> guard(this);
        // Queued, so the caller never hears the outcome inside its own call; the QPointer guard
        // drops it when this object was deleted first.
        QMetaObject::invokeMethod(this, [guard, refused, done = std::move(done)] {
            if (guard) done(refused);
        }, Qt::QueuedConnection);
        return;
    }

    QByteArray encoded = m_configuration.value().baseUrl.toEncoded() + path.toUtf8();
    // Percent-encoding keeps characters such as '?', '#' or spaces inside the segment instead of
    // starting a query or fragment.
    if (pathSegment) encoded += '/' + QUrl::toPercentEncoding(*pathSegment);
    QNetworkRequest request(QUrl::fromEncoded(encoded, QUrl::StrictMode));
    // Redirects are not followed: finish sees the 3xx and refuses one that leads to another host
    // or scheme, so the bearer header is not sent there.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // The transfer timeout covers the 10 s of silence; the scheduler deadline below bounds the
    // whole request.
    request.setTransferTimeout(kTimeoutMilliseconds);
    request.setRawHeader("Accept", "application/json");
    request.setRawHeader("Content-Type", "application/json");
    // Only bearer requests carry the token; sign-in, sign-up and password recovery are sent
    // without it.
    if (bearer) request.setRawHeader("Authorization", "Bearer " + m_accessToken.toUtf8());
    // A GET sends no body; POST and PATCH send an empty payload when none is given.
    const QByteArray payload = body ? QJsonDocument(*body).toJson(QJsonDocument::Compact) : QByteArray();

    QNetworkReply* reply = nullptr;
    switch (method) {
    case Method::Get: reply = m_network.get(request); break;
    case Method::Post: reply = m_network.post(request, payload); break;
    case Method::Patch: reply = m_network.sendCustomRequest(request, "PATCH", payload); break;
    }
    // As a child it is found by cancelRequests and ended by the destructor.
    reply->setParent(this);
    QPointer<QNetworkReply> running(reply);
    // The entry is erased before abort because abort makes finish run, and finish would otherwise
    // try to cancel this very timer; the timedOut mark lets finish name the cause.
    m_deadlines[reply] = m_scheduler.after(kDeadlineSeconds, [this, running] {
        if (!running) return;
        m_deadlines.erase(running.data());
        running->setProperty("timedOut", true);
        running->abort();  // finishes it, as a failure
    });
    // A reply larger than any the platform sends is cut off, not read whole.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        // The limit is 1 << 20 = 1048576 bytes; a reply that passes it is marked and aborted, and
        // finish reports it as too large.
        if (received <= kMaxReplyBytes) return;
        reply->setProperty("tooLarge", true);
        reply->abort();
    });
    // The completion lives only in this connection, so a request's outcome is told once, when the
    // reply finishes.
    connect(reply, &QNetworkReply::finished, this, [this, reply, done = std::move(done)] { finish(reply, done); });
}

void ZembraApi::finish(QNetworkReply* reply, const Completion& done) {
    // deleteLater, because finish runs from the reply's own finished signal.
    reply->deleteLater();
    if (const auto deadline = m_deadlines.find(reply); deadline != m_deadlines.end()) {
        m_scheduler.cancel(deadline->second);
        m_deadlines.erase(deadline);
    }
    Reply outcome;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // 0 when no HTTP status arrived, for example after a connection failure.
    outcome.statusCode = status.isValid() ? status.toInt() : 0;
    // Reading one byte past the limit lets a body of exactly 1048576 bytes pass while a larger one
    // is caught below.
    outcome.body = reply->read(kMaxReplyBytes + 1);
    // These aborts also leave an error string, so they are checked first to name the real cause;
    // status and body are cleared so no partial reply is used.
    if (reply->property("timedOut").toBool()) {
        outcome.statusCode = 0;
        outcome.body.clear();
        outcome.transportError = QStringLiteral("The partner streaming platform did not finish its answer within %1 "
                                                "seconds.")
                                     .arg(kDeadlineSeconds);
    } else if (outcome.body.size() > kMaxReplyBytes || reply->property("tooLarge").toBool()) {
        outcome.statusCode = 0;
        outcome.body.clear();
        outcome.transportError = QStringLiteral("The partner streaming platform's reply was too large.");
    } else if (outcome.statusCode == 0) {
        outcome.transportError = reply->error() == QNetworkReply::OperationCanceledError
                                     ? QStringLiteral("The partner streaming platform did not answer in time.")
                                     : reply->errorString();
    }
    // A redirect is handed on as an ordinary reply with its 3xx status; only one to another host
    // or scheme gets a refusal, which statusCheck then reports.
    if (outcome.statusCode >= 300 && outcome.statusCode < 400) {
        const QUrl target = reply->url().resolved(reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl());
        if (target.host() != reply->url().host() || target.scheme() != reply->url().scheme())
            outcome.refusal = QStringLiteral("The partner streaming platform sent the request on to another "
                                             "address (%1). It was not followed; check the platform's address.")
                                  .arg(target.host());
    }
    done(outcome);
}

ResponseObject ZembraApi::statusCheck(const Reply& reply, ZembraRequestType type) {
    // A refusal skips the status rules and becomes the message under the operation's title;
    // otherwise zembra_status::isValidResponse decides. Each result is also kept in
    // m_errorResponse.
    ResponseObject response;
    if (!reply.refusal.isEmpty()) {
        response.title = getTitleForType(int(type));
        response.message = reply.refusal;
    } else {
        response = zembra_status::isValidResponse(reply.statusCode, type, reply.transportError);
    }
    m_errorResponse = response;
    return response;
}

void ZembraApi::reportError(const QString& message, ZembraRequestType type) {
    if (m_delegate) m_delegate->zembraApiErrorOccurred(message, getTitleForType(int(type)), int(type));
}

// Shared by sign-in and sign-up. A failed status is reported under the caller's type, but parse
// and token failures are reported as Login even for a sign-up.
void ZembraApi::loginCompleted(const Reply& reply, ZembraRequestType type) {
    const ResponseObject check = statusCheck(reply, type);
    if (!check.isValid) {
        reportError(check.message, type);
        return;
    }
    const auto login = LoginDataObject::dataObjectFromResponse(zembra_json::replyObject(reply.body));
    if (!login) {
        reportError(QStringLiteral("Unknown error or invalid response from server."), ZembraRequestType::Login);
        return;
    }
    if (login->token.isEmpty()) {
        reportError(QStringLiteral("Access token was not assigned. Try logging in again."), ZembraRequestType::Login);
        return;
    }
    // The token is stored before the delegate hears, so a request the delegate sends at once
    // carries it.
    m_accessToken = login->token;
    if (m_delegate) m_delegate->zembraApiLoginResponse(*login);
}

void ZembraApi::zembraApiLogin(const QString& username, const QString& password) {
    send(Method::Post, QStringLiteral("/signin"), std::nullopt, loginJsonDictionary(username, password), false,
         [this](const Reply& reply) { loginCompleted(reply, ZembraRequestType::Login); });
}

void ZembraApi::zembraApiSignup(const SignupDataObject& signup) {
    send(Method::Post, QStringLiteral("/signup"), std::nullopt, signup.jsonDictionary(), false,
         [this](const Reply& reply) { loginCompleted(reply, ZembraRequestType::Signup); });
}

void ZembraApi::zembraApiForgotPassword(const QString& username) {
    send(Method::Post, QStringLiteral("/auth/forgot-password"), std::nullopt,
         QJsonObject{{QStringLiteral("email"), username}}, false, [this](const Reply& reply) {
             // A request that never went out says why, rather than "response unknown".
             if (!reply.refusal.isEmpty()) {
                 reportError(reply.refusal, ZembraRequestType::ForgotPassword);
                 return;
             }
             if (!m_delegate) return;
             // Status 0 means no answer arrived and is told as absent; any HTTP status passes its
             // parsed body, which may itself be absent.
             if (reply.statusCode == 0) m_delegate->zembraApiForgotPasswordResponse(std::nullopt);
             else m_delegate->zembraApiForgotPasswordResponse(zembra_json::parsedReply(reply.body));
         });
}

void ZembraApi::getChannelInformation(const QString& channelId) {
    send(Method::Get, QStringLiteral("/channel"), channelId, std::nullopt, true, [this](const Reply& reply) {
        const ResponseObject check = statusCheck(reply, ZembraRequestType::ChannelInformation);
        if (!check.isValid) {
            reportError(check.message, ZembraRequestType::ChannelInformation);
            return;
        }
        const ChannelObject channel = ChannelObject::channelObjectFromData(zembra_json::replyObject(reply.body));
        // The access token is replaced by the parsed channel's token.
        m_accessToken = channel.token;
        if (m_delegate) m_delegate->zembraApiChannelInfoResponse(channel);
    });
}

void ZembraApi::getChannels() {
    // The channel list has no reader here; the request only reaches the platform.
    send(Method::Get, QStringLiteral("/channels"), std::nullopt, std::nullopt, true, [](const Reply&) {});
}

void ZembraApi::getCategories() {
    send(Method::Get, QStringLiteral("/categories/by-parent-id"), std::nullopt, std::nullopt, true,
         [this](const Reply& reply) {
             // A refusal or a missing answer is recorded by statusCheck and reported as an error,
             // with the refusal's text taking precedence; the delegate then gets no category call.
             if (!reply.refusal.isEmpty() || reply.statusCode == 0) {
                 statusCheck(reply, ZembraRequestType::Categories);
                 reportError(reply.refusal.isEmpty() ? reply.transportError : reply.refusal,
                             ZembraRequestType::Categories);
                 return;
             }
             const ResponseObject check = statusCheck(reply, ZembraRequestType::Categories);
             if (!m_delegate) return;
             // An HTTP reply that fails the check is told as absent names rather than as an error.
             if (check.isValid)
                 m_delegate->zembraApiCategoryStringNamesResponse(
                     CategoryObject::categoryNamesFromData(zembra_json::replyObject(reply.body)));
             else m_delegate->zembraApiCategoryStringNamesResponse(std::nullopt);
         });
}

void ZembraApi::createEvent(const EventObject& event) {
    send(Method::Post, QStringLiteral("/events"), std::nullopt, event.jsonDictionary(), true,
         [this](const Reply& reply) {
             const ResponseObject check = statusCheck(reply, ZembraRequestType::CreateEvent);
             if (!check.isValid) {
                 reportError(check.message, ZembraRequestType::CreateEvent);
                 return;
             }
             if (m_delegate)
                 m_delegate->zembraApiCreateEventResponse(
                     EventResponseObject::dataObjectFromResponse(zembra_json::replyObject(reply.body)));
         });
}

void ZembraApi::listAllEvents() {
    send(Method::Get, QStringLiteral("/events"), std::nullopt, std::nullopt, true, [this](const Reply& reply) {
        if (!m_delegate) return;
        // Failures reach the delegate as a one-entry list whose entry carries the message, not
        // through reportError.
        const QString failure = !reply.refusal.isEmpty() ? reply.refusal : reply.transportError;
        if (!failure.isEmpty()) {
            EventResponseObject event;
            event.errorMessage = failure;
            m_delegate->zembraApiListEventsResponse({event});
            return;
        }
        const QJsonObject object = zembra_json::replyObject(reply.body);
        // For example, a 404 page without a "status" key gets the status's own message.
        if (reply.statusCode >= 400 && !object.contains(QLatin1String("status"))) {
            // An error page without the envelope: the status says more than "Unknown Error".
            EventResponseObject event;
            event.errorMessage =
                zembra_status::isValidResponse(reply.statusCode, ZembraRequestType::ChannelInformation).message;
            m_delegate->zembraApiListEventsResponse({event});
            return;
        }
        m_delegate->zembraApiListEventsResponse(EventResponseObject::arrayWithEventsFromResponse(object));
    });
}

void ZembraApi::stopEvent(const QString& eventId) {
    send(Method::Patch, QStringLiteral("/stop-event"), eventId, std::nullopt, true, [this](const Reply& reply) {
        const ResponseObject check = statusCheck(reply, ZembraRequestType::StopEvent);
        if (!check.isValid) {
            reportError(check.message, ZembraRequestType::StopEvent);
            return;
        }
        // A reply whose "status" is anything but "success" is told as "ERROR: " plus its
        // "message".
        QString text = kEnded;
        if (const auto parsed = zembra_json::parsedReply(reply.body)) {
            if (zembra_json::text(*parsed, QStringLiteral("status")) != QLatin1String("success"))
                text = QStringLiteral("ERROR: %1").arg(zembra_json::text(*parsed, QStringLiteral("message")));
        }
        if (m_delegate) m_delegate->zembraApiStopEventResponse(text);
    });
}
