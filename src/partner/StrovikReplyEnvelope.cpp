/*
 * Turns a transport outcome into the service's reply object and reads the envelope's status and
 * message, including the combined text shown for a refusal.
 */
#include "partner/StrovikReplyEnvelope.h"

#include "partner/StrovikJson.h"

namespace strovik_reply {

Result<QJsonObject> read(const Result<StrovikHttpReply>& reply) {
    // A transport failure passes through with its own message.
    if (!reply) return reply.error();
    Result<QJsonObject> object = strovik_json::parseObject(reply.value().body);
    // Only a body that is not JSON gets the HTTP status message, for example a 502 error page. A
    // JSON error body is still returned, so its status and message can be shown.
    if (!object && reply.value().status >= 400)
        return Result<QJsonObject>::failure(
            QStringLiteral("The statistics service refused the request (HTTP %1). Try again later.")
                .arg(reply.value().status));
    return object;
}

bool isSuccess(const QJsonObject& reply) {
    // Only the exact text "success" counts; a missing status is not a success.
    return strovik_json::text(reply, "status") == QStringLiteral("success");
}

QString statusText(const QJsonObject& reply, int httpStatus) {
    const QString status = strovik_json::shownText(reply, "status");
    return !status.isEmpty() ? status : QStringLiteral("HTTP %1").arg(httpStatus);
}

QString messageText(const QJsonObject& reply) {
    return strovik_json::shownText(reply, "message");
}

QString refusalText(const QJsonObject& reply, int httpStatus) {
    return QStringLiteral("Status: %1\nMessage: %2").arg(statusText(reply, httpStatus), messageText(reply));
}

}  // namespace strovik_reply
