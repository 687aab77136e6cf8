#pragma once
#include "partner/BroadcastObject.h"

#include <QColor>
#include <QString>

// The running game's broadcast as the basketball controls keep it: both
// sides' names, colours and scores, the event, the public link and the RTMP
// publish link. Made from the statistics broadcast the set-up wizard ends
// with. A plain value; any thread.
class ZembraBroadcastObject {
public:
    QString eventId;
    QString homeName;
    QString visitorName;
    QColor homeColor;
    QColor visitorColor;
    QString homeScore = QStringLiteral("0");  // texts holding integers
    QString visitorScore = QStringLiteral("0");
    QString channelUri;  // the public link of the broadcast; empty when there is none
    QString rtmpUrlString;
    bool scoreboardIsHidden = false;

    // The statistics broadcast has no channel link; its embed code counts as
    // one only when it is a plain https address (not HTML to paste into a page).
    static ZembraBroadcastObject fromBroadcast(const BroadcastObject& broadcast);
    static QString publicLinkFromEmbedCode(const QString& embedCode);
};
