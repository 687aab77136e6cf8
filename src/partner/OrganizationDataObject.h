#pragma once
#include <QJsonObject>
#include <QString>

// One organisation of the statistics service's organisations reply.
class OrganizationDataObject {
public:
    QString orgId;  // "id"
    QString name;
    QString gamesRemaining;  // "games_remaining"
    // From the item's "user_settings":
    QString sportId;    // "sport_id"
    QString streamKey;  // "stream_key"
    QString team;

    static OrganizationDataObject fromDictionary(const QJsonObject& item);
};
