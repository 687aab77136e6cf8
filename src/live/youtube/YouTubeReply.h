#pragma once
#include "platform/Result.h"

#include <QJsonObject>
#include <QString>

// What came back for one request to the video platform, and how it reads for
// the user. A pure function of the answer, so every bad reply is testable
// without a network.
enum class YouTubeFailure : int {
    None = 0,
    NotConfigured = 1,
    NotSignedIn = 2,
    TimedOut = 3,
    Unreachable = 4,
    Refused = 5,      // an HTTP error status
    BadReply = 6,     // not the JSON the call expects
    SignInFailed = 7,
    NotFound = 8,     // the reply names no such broadcast or stream
};

struct YouTubeAnswer {
    bool timedOut = false;
    bool tooLarge = false;  // cut off: larger than any answer of the API
    QString transportError;  // the network's own text when nothing or a broken answer arrived; empty otherwise
    int httpStatus = 0;
    QByteArray body;
};

namespace youtube_reply {

// The reply's JSON object on success (an empty object for an empty 2xx body,
// as a delete gives), or the failure the user sees, naming `what` failed.
Result<QJsonObject> read(const YouTubeAnswer& answer, const QString& what);

// The platform's own short reason in an error body (error.message), one line; empty when none.
QString reasonOf(const QByteArray& body);

}  // namespace youtube_reply
