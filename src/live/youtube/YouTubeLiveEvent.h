#pragma once
#include <QJsonObject>
#include <QString>
#include <QTimeZone>

// One broadcast as Vardlo sees it: the platform's liveBroadcast resource and
// the ingestion details of its bound stream. A plain value; any thread.
class YouTubeLiveEvent {
public:
    QJsonObject event;               // the liveBroadcast resource as the API returned it
    QString streamName;              // the stream key
    QString rtmpServerUrl;           // the ingestion address
    QString backupIngestionAddress;  // "<ingestion address>/<stream name>"
    QString resolution;

    QString getIdentifier() const;
    QString getTitle() const;
    QString getThumbUrl() const;  // the medium thumbnail
    // The watch-page link: `watchLinkFormat` ("%1" or "%@" for the id) filled with the id.
    QString getWatchUri(const QString& watchLinkFormat) const;
    QString streamId() const;     // contentDetails.boundStreamId
    QString liveChatId() const;
    // The actual start, else the scheduled start, as "yyyy-MM-dd HH:mm:ss"
    // in `zone` (the device's by default); empty when neither is readable.
    QString startTime(const QTimeZone& zone = QTimeZone::systemTimeZone()) const;

    // Takes the stream fields from a liveStream resource (cdn.ingestionInfo, cdn.resolution).
    void fillFromStream(const QJsonObject& stream);
};
