/*
 * Turns the partner platform's JSON replies into plain records, and records into request bodies.
 * Each reply reader first requires "status" to be "success" and "data" to be present and not null.
 * When that check fails, the log-in reader yields nothing, while the event and channel readers
 * return a record whose errorMessage holds a text chosen by failureText. Every field goes through
 * zembra_json::text, so a number or boolean arrives as text and any other type as a null string.
 * parsedReply and replyObject turn a raw body into the object these readers take.
 */
#include "partner/ZembraRecords.h"

#include <QJsonDocument>
#include <QJsonValue>
#include <cmath>

namespace {
const QString kInvalidResponse = QStringLiteral("Invalid Response from Server");
const QString kUnknownError = QStringLiteral("Unknown Error");

QString status(const QJsonObject& reply) {
    return zembra_json::text(reply, QStringLiteral("status"));
}

bool isSuccess(const QJsonObject& reply) {
    return status(reply) == QLatin1String("success");
}

bool isFail(const QJsonObject& reply) {
    return status(reply) == QLatin1String("fail");
}

// A "data" key holding JSON null counts as missing, the same as no key. So
// {"status":"success","data":null} takes the failure path and reads as "Invalid Response from
// Server".
bool hasData(const QJsonObject& reply) {
    const QJsonValue data = reply.value(QLatin1String("data"));
    return !data.isUndefined() && !data.isNull();
}

QJsonObject dataObject(const QJsonObject& reply) {
    return reply.value(QLatin1String("data")).toObject();
}

// Called only after the success-and-data check has failed, so a "success" here means the data was
// missing. Traced: {"status":"fail"} has an empty message and gives "Unknown Error";
// {"status":"fail","message":"Bad password"} gives "Bad password"; {"status":"success"} gives
// "Invalid Response from Server"; a reply with no status gives "Unknown Error".
QString failureText(const QJsonObject& reply) {
    if (isFail(reply)) {
        const QString message = zembra_json::text(reply, QStringLiteral("message"));
        return message.isEmpty() ? kUnknownError : message;
    }
    return isSuccess(reply) ? kInvalidResponse : kUnknownError;
}

// Holds the fields that list entries and single events share; description, timezone and bandwidth
// are read only for a single event. Keys that are missing stay null.
EventResponseObject eventListEntry(const QJsonObject& data) {
    using zembra_json::text;
    EventResponseObject event;
    event.eventId = text(data, QStringLiteral("id"));
    event.title = text(data, QStringLiteral("title"));
    event.mediaSlug = text(data, QStringLiteral("mediaSlug"));
    event.isArchived = text(data, QStringLiteral("isArchived"));
    event.createdAt = text(data, QStringLiteral("createdAt"));
    event.eventUri = text(data, QStringLiteral("eventUri"));
    return event;
}

// Apart from errorMessage, every field of the returned record stays a null string.
EventResponseObject withError(const QString& message) {
    EventResponseObject event;
    event.errorMessage = message;
    return event;
}
}  // namespace

namespace zembra_json {

// A parse error, or a top-level array or scalar, gives nullopt; an empty body does not parse and
// so gives nullopt too.
std::optional<QJsonObject> parsedReply(const QByteArray& body) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    return document.object();
}

// The empty object has no "status", so the readers treat it as a failure, and failureText gives
// "Unknown Error".
QJsonObject replyObject(const QByteArray& body) {
    return parsedReply(body).value_or(QJsonObject());
}

// The result is a null QString for an absent key or for null, an object or an array, so a caller
// can tell it apart from a sent "" with isNull.
QString text(const QJsonObject& object, const QString& key) {
    const QJsonValue value = object.value(key);
    switch (value.type()) {
    case QJsonValue::String: return value.toString();
    // emailVerified or isArchived sent as booleans arrive as "true" or "false".
    case QJsonValue::Bool: return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        const double number = value.toDouble();
        // Identifiers sent as numbers read as their digits, not "1e+06".
        if (std::isfinite(number) && std::trunc(number) == number && std::fabs(number) < 9.0e15)
            return QString::number(static_cast<qint64>(number));
        // Fractions and huge values keep 17 significant digits so the double reads back unchanged;
        // 0.1 gives "0.10000000000000001".
        return QString::number(number, 'g', 17);
    }
    default: return QString();
    }
}

}  // namespace zembra_json

LoginChannelObject LoginChannelObject::channelObjectFromData(const QJsonObject& data) {
    using zembra_json::text;
    LoginChannelObject channel;
    channel.address2 = text(data, QStringLiteral("address2"));
    channel.email = text(data, QStringLiteral("email"));
    channel.emailVerified = text(data, QStringLiteral("emailVerified"));
    channel.channelId = text(data, QStringLiteral("id"));
    channel.name = text(data, QStringLiteral("name"));
    return channel;
}

// A "livesource" that is not an object reads as an empty object. streamUri and streamKey then stay
// null and no error is flagged, unlike ChannelObject.
std::optional<LoginDataObject> LoginDataObject::dataObjectFromResponse(const QJsonObject& reply) {
    using zembra_json::text;
    if (!isSuccess(reply) || !hasData(reply)) return std::nullopt;
    const QJsonObject data = dataObject(reply);
    LoginDataObject login;
    login.token = text(data, QStringLiteral("token"));
    login.fullName = text(data, QStringLiteral("fullName"));
    login.channelUri = text(data, QStringLiteral("channelUri"));
    const QJsonObject live = data.value(QLatin1String("livesource")).toObject();
    login.streamUri = text(live, QStringLiteral("streamUri"));
    login.streamKey = text(live, QStringLiteral("streamKey"));
    // Entries that are not objects are skipped. A missing or non-array "channels" leaves the list
    // empty.
    for (const QJsonValue entry : data.value(QLatin1String("channels")).toArray())
        if (entry.isObject()) login.channels.append(LoginChannelObject::channelObjectFromData(entry.toObject()));
    return login;
}

QJsonObject SignupDataObject::jsonDictionary() const {
    // Every field is sent; an empty field as the empty text.
    const auto orEmpty = [](const QString& value) { return value.isNull() ? QString("") : value; };
    return {
        {QStringLiteral("firstName"), orEmpty(firstName)},
        {QStringLiteral("lastName"), orEmpty(lastName)},
        {QStringLiteral("email"), orEmpty(email)},
        {QStringLiteral("password"), orEmpty(password)},
        {QStringLiteral("channelName"), orEmpty(channelName)},
        {QStringLiteral("hostName"), orEmpty(hostName)},
    };
}

// The title and text fields default to "", so each key goes out as a string even when unset;
// categories goes out as it is, possibly empty.
QJsonObject EventObject::jsonDictionary() const {
    return {
        {QStringLiteral("title"), title},
        {QStringLiteral("description"), eventDescription},
        {QStringLiteral("externalId"), externalId},
        {QStringLiteral("categories"), categories},
    };
}

EventResponseObject EventResponseObject::dataObjectFromResponse(const QJsonObject& reply) {
    using zembra_json::text;
    if (!isSuccess(reply) || !hasData(reply)) return withError(failureText(reply));
    const QJsonObject data = dataObject(reply);
    EventResponseObject event = eventListEntry(data);
    event.eventDescription = text(data, QStringLiteral("description"));
    event.timezone = text(data, QStringLiteral("timezone"));
    event.bandwidth = text(data, QStringLiteral("bandwidth"));
    return event;
}

// On failure the result is a one-element list holding the error record, so the list is never empty
// then; callers check errorMessage on the first entry. A successful reply whose "data" is not an
// array gives an empty list.
QList<EventResponseObject> EventResponseObject::arrayWithEventsFromResponse(const QJsonObject& reply) {
    if (!isSuccess(reply) || !hasData(reply)) return {withError(failureText(reply))};
    QList<EventResponseObject> events;
    // An entry that is no object still counts as an event, with no fields.
    for (const QJsonValue entry : reply.value(QLatin1String("data")).toArray())
        events.append(eventListEntry(entry.toObject()));
    return events;
}

// Reads the whole reply, status included, not just its data.
ChannelObject ChannelObject::channelObjectFromData(const QJsonObject& reply) {
    using zembra_json::text;
    ChannelObject channel;
    if (!isSuccess(reply) || !hasData(reply)) {
        channel.errorMessage = failureText(reply);
        return channel;
    }
    const QJsonObject data = dataObject(reply);
    channel.token = text(data, QStringLiteral("token"));
    channel.fullName = text(data, QStringLiteral("fullName"));
    channel.channelUri = text(data, QStringLiteral("channelUri"));
    const QJsonValue live = data.value(QLatin1String("livesource"));
    // Without an object under "livesource", token, fullName and channelUri are still filled, yet
    // errorMessage is also set, so the caller receives both.
    if (live.isObject()) {
        channel.streamUri = text(live.toObject(), QStringLiteral("streamUri"));
        channel.streamKey = text(live.toObject(), QStringLiteral("streamKey"));
    } else {
        channel.errorMessage = kInvalidResponse;
    }
    return channel;
}

// The status is not checked: a "fail" reply, or one without a "data" array, gives an empty list.
QStringList CategoryObject::categoryNamesFromData(const QJsonObject& reply) {
    QStringList names;
    for (const QJsonValue entry : reply.value(QLatin1String("data")).toArray()) {
        const QString name = zembra_json::text(entry.toObject(), QStringLiteral("categoryName"));
        // Entries whose categoryName is absent or of another type are dropped, while an empty ""
        // name is kept.
        if (!name.isNull()) names.append(name);
    }
    return names;
}
