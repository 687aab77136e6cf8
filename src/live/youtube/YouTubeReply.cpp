/*
 * Turns one raw answer into either the reply's JSON object or a failure carrying a YouTubeFailure
 * code and a message for the user. read checks, in a fixed order: the time-out and size flags, a
 * missing status, the statuses the platform gives a meaning, the remaining error ranges, a
 * transport error on a 2xx, and finally the body. reasonOf pulls the platform's own explanation
 * out of an error body so those messages can quote it.
 */
#include "live/youtube/YouTubeReply.h"

#include "live/youtube/YouTubeJson.h"

namespace youtube_reply {

namespace {
using youtube_json::oneLine;

// HTTP statuses the platform gives a meaning.
constexpr int kBadRequest = 400;
constexpr int kUnauthorized = 401;
constexpr int kForbidden = 403;
constexpr int kNotFound = 404;
constexpr int kTooManyRequests = 429;
constexpr int kServerError = 500;

// The failure kind is stored as the Result's integer code.
Result<QJsonObject> fail(YouTubeFailure kind, const QString& text) {
    return Result<QJsonObject>::failure(text, static_cast<int>(kind));
}

// Appends the platform's reason only when the error body holds one; an empty or non-JSON body
// leaves the message unchanged.
QString withReason(const QString& text, const QByteArray& body) {
    const QString reason = reasonOf(body);
    return reason.isEmpty() ? text : text + QStringLiteral(" YouTube says: \"%1\"").arg(reason);
}
}  // namespace

QString reasonOf(const QByteArray& body) {
    const auto object = youtube_json::parseObject(body);
    if (!object) return {};
    // Tries the API's error.message first, then a token endpoint's error_description, then a plain
    // error string. For {"error":{"code":403}}, error is an object, so textAt reads empty and the
    // reason is empty.
    QString reason = youtube_json::textAt(object.value(), {"error", "message"});
    if (reason.isEmpty()) reason = youtube_json::textAt(object.value(), {"error_description"});
    if (reason.isEmpty()) reason = youtube_json::textAt(object.value(), {"error"});
    return oneLine(reason);
}

Result<QJsonObject> read(const YouTubeAnswer& answer, const QString& what) {
    // These flags win over any status or body the answer also carries.
    if (answer.timedOut)
        return fail(YouTubeFailure::TimedOut,
                    QStringLiteral("YouTube did not answer in time (%1). Check the internet connection and try again.")
                        .arg(what));
    if (answer.tooLarge)
        return fail(YouTubeFailure::BadReply,
                    QStringLiteral("YouTube sent an answer to %1 far larger than any of its own, so Vardlo stopped "
                                   "reading it. Try again later.")
                        .arg(what));
    const int status = answer.httpStatus;
    // Status 0 means no HTTP answer arrived, so the transport's own text is the only explanation
    // given.
    if (status == 0)
        return fail(YouTubeFailure::Unreachable,
                    QStringLiteral("Could not reach YouTube (%1): %2. Check the internet connection and try again.")
                        .arg(what, oneLine(answer.transportError)));
    if (status == kUnauthorized)
        return fail(YouTubeFailure::NotSignedIn,
                    withReason(QStringLiteral("YouTube no longer accepts the sign-in (%1). Sign in to YouTube again.")
                                   .arg(what),
                               answer.body));
    if (status == kForbidden)
        return fail(YouTubeFailure::Refused,
                    withReason(QStringLiteral("YouTube refused %1 (HTTP 403). Check that live streaming is enabled "
                                              "for the channel and that the daily quota is not used up.")
                                   .arg(what),
                               answer.body));
    if (status == kTooManyRequests)
        return fail(YouTubeFailure::Refused,
                    withReason(QStringLiteral("YouTube refused %1: too many requests (HTTP 429). Wait a few minutes "
                                              "and try again.")
                                   .arg(what),
                               answer.body));
    // Like 401, 403 and 429, 404 is tested before the general 4xx range below, so each gets its
    // own kind and advice; a 409, for example, falls through to the "invalid" message.
    if (status == kNotFound)
        return fail(YouTubeFailure::NotFound,
                    withReason(QStringLiteral("YouTube does not know what %1 asked for (HTTP 404). It may have been "
                                              "deleted on YouTube.")
                                   .arg(what),
                               answer.body));
    if (status >= kBadRequest && status < kServerError)
        return fail(YouTubeFailure::Refused,
                    withReason(QStringLiteral("YouTube refused %1 as invalid (HTTP %2). Check the title, description "
                                              "and privacy, then try again.")
                                   .arg(what)
                                   .arg(status),
                               answer.body));
    // Server errors are not given the body's reason, unlike the 4xx messages.
    if (status >= kServerError)
        return fail(YouTubeFailure::Refused,
                    QStringLiteral("YouTube had a problem with %1 (HTTP %2). Try again in a few minutes.")
                        .arg(what)
                        .arg(status));
    // What is left are statuses outside 2xx below 400, such as a 304, reported as an unexpected
    // answer.
    if (status < 200 || status >= 300)
        return fail(YouTubeFailure::BadReply,
                    QStringLiteral("YouTube gave an unexpected answer to %1 (HTTP %2). Try again later.")
                        .arg(what)
                        .arg(status));
    // Checked only after the status: a 2xx whose body broke off part-way is still a failure, not a
    // half-read reply.
    if (!answer.transportError.isEmpty())
        return fail(YouTubeFailure::Unreachable,
                    QStringLiteral("The answer from YouTube to %1 broke off: %2. Check the internet connection and "
                                   "try again.")
                        .arg(what, oneLine(answer.transportError)));
    // A 2xx with an empty or whitespace-only body, such as a delete's 204, succeeds with an empty
    // object instead of failing to parse.
    if (answer.body.trimmed().isEmpty()) return QJsonObject();
    auto object = youtube_json::parseObject(answer.body);
    if (!object)
        return fail(YouTubeFailure::BadReply,
                    QStringLiteral("YouTube sent an answer to %1 that Vardlo cannot read. Try again later.").arg(what));
    return object;
}

}  // namespace youtube_reply
