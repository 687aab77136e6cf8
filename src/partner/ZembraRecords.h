#pragma once
#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The records the partner streaming platform's client reads and writes. Their
// JSON keys are the platform's wire format. A text field is null when the
// reply did not carry it; a number or a boolean sent where text is expected is
// read as its text, anything else (an object, a list, null) as absent.
//
// Replies are one JSON object: "status" ("success" or "fail"), "data" on
// success, "message" on failure. A body that is no JSON object reads like a
// reply without "status". Plain values; any thread.

// The outcome of a status check.
struct ResponseObject {
    bool isValid = false;
    QString message;
    QString title;
};

struct LoginChannelObject {
    QString address2;
    QString email;
    QString emailVerified;
    QString channelId;  // "id"
    QString name;

    static LoginChannelObject channelObjectFromData(const QJsonObject& data);
};

struct LoginDataObject {
    QString fullName;
    QString channelUri;
    QString streamUri;
    QString streamKey;
    QString token;
    QList<LoginChannelObject> channels;  // empty when the reply lists none

    // A record only for a "success" reply with "data".
    static std::optional<LoginDataObject> dataObjectFromResponse(const QJsonObject& reply);
};

struct SignupDataObject {
    QString firstName;
    QString lastName;
    QString email;
    QString password;
    QString channelName;
    QString hostName;

    QJsonObject jsonDictionary() const;
};

struct EventObject {
    QString title = QString("");
    QString eventDescription = QString("");
    QString externalId = QString("");
    QJsonArray categories;  // sent as the caller filled it

    QJsonObject jsonDictionary() const;
};

struct EventResponseObject {
    QString eventId;  // "id"
    QString title;
    QString eventDescription;  // "description"
    QString externalId;
    QString mediaSlug;
    QString isArchived;
    QString createdAt;
    QString eventUri;
    QString timezone;
    QString bandwidth;
    QString errorMessage;  // set when the reply was no success

    static EventResponseObject dataObjectFromResponse(const QJsonObject& reply);
    static QList<EventResponseObject> arrayWithEventsFromResponse(const QJsonObject& reply);
};

struct ChannelObject {
    QString fullName;
    QString channelUri;
    QString streamUri;
    QString streamKey;
    QString token;
    QString errorMessage;

    static ChannelObject channelObjectFromData(const QJsonObject& reply);
};

struct CategoryObject {
    QString categoryId;
    QString categoryName;

    // The "categoryName" of each entry of "data", in reply order.
    static QStringList categoryNamesFromData(const QJsonObject& reply);
};

namespace zembra_json {
// The reply as an object; an empty object when the body is no JSON object.
QJsonObject replyObject(const QByteArray& body);
// The reply as an object; nothing when the body is no JSON object.
std::optional<QJsonObject> parsedReply(const QByteArray& body);
// A field read as text (see above); null when absent or of another type.
QString text(const QJsonObject& object, const QString& key);
}  // namespace zembra_json
