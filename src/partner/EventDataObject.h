#pragma once
#include <QJsonObject>
#include <QString>

// One event of the statistics service's events reply.
class EventDataObject {
public:
    QString eventId;  // "id"
    QString name;

    static EventDataObject fromDictionary(const QJsonObject& item);
};
