#pragma once
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <optional>

// The stream settings of an event, from the schedule reply. `service` is the
// provider value of the broadcast requests. A plain value; any thread.
class StreamObject {
public:
    std::optional<QString> bucket;
    QStringList channel;
    QString download = QStringLiteral("false");
    std::optional<QString> prepareDownload = QStringLiteral("true");
    std::optional<QString> downloadApiEndpoint;
    std::optional<QString> service;
    QStringList subscription;
    std::optional<QString> url;

    // Absent unless `value` is an object.
    static std::optional<StreamObject> parseStreamData(const QJsonValue& value);
};
