#pragma once
#include "partner/StrovikHttp.h"
#include "platform/Result.h"

#include <QJsonObject>
#include <QString>

// The statistics service's reply envelope: "status" ("success" when the
// service did what was asked), "data" and "message".
namespace strovik_reply {

// The reply as a JSON object, or why it cannot be read (a transport failure,
// a body that is not JSON; with an HTTP error status that status is named).
Result<QJsonObject> read(const Result<StrovikHttpReply>& reply);
bool isSuccess(const QJsonObject& reply);
// The reply's "status" as text; "HTTP <code>" when it has none.
QString statusText(const QJsonObject& reply, int httpStatus);
QString messageText(const QJsonObject& reply);
// "Status: %1\nMessage: %2" of a refusal.
QString refusalText(const QJsonObject& reply, int httpStatus);

}  // namespace strovik_reply
