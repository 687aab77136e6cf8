#pragma once
#include "partner/GameDataObject.h"
#include "partner/StreamObject.h"

#include <QString>
#include <QStringList>
#include <optional>

// The broadcast of the current game: the identifiers the broadcast and
// box-score requests send, and what the create and stop replies hand back.
// Held by the statistics client until resetBroadcast. A plain value.
class BroadcastObject {
public:
    std::optional<QString> sportId;
    QString organizationId = QString("");
    QString eventId = QString("");
    QString provider = QStringLiteral("vardlo");
    std::optional<QString> broadcastId;
    std::optional<QString> rtmpUrlString;  // the RTMP publish link
    std::optional<QString> videoEmbedCode;
    QString name = QString("");
    QString startsAt = QStringLiteral("now");
    std::optional<QString> stopsAt;
    QString broadcastDescription = QString("");
    QStringList channels;
    QStringList subscriptions;
    std::optional<QString> staticRtmpId;
    std::optional<QString> staticRtmpStreamKey;
    std::optional<QString> staticRtmpName;
    GameDataObject gameInfo;
    std::optional<StreamObject> stream;

    // Empties the broadcast id, the RTMP link and the embed code and starts
    // a new game record; the other fields stay.
    void resetBroadcast();
};
