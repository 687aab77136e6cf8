/*
 * Reads a broadcast's fields from the stored liveBroadcast JSON on every call, through the checked
 * readers, so a missing field reads as empty. fillFromStream copies the bound stream's ingestion
 * fields into plain members once.
 */
#include "live/youtube/YouTubeLiveEvent.h"

#include "live/youtube/YouTubeJson.h"

#include <QDateTime>
#include <QUrl>

using youtube_json::textAt;

QString YouTubeLiveEvent::getIdentifier() const { return textAt(event, {"id"}); }

QString YouTubeLiveEvent::getTitle() const { return textAt(event, {"snippet", "title"}); }

QString YouTubeLiveEvent::getThumbUrl() const { return textAt(event, {"snippet", "thumbnails", "medium", "url"}); }

QString YouTubeLiveEvent::getWatchUri(const QString& watchLinkFormat) const {
    // The id is percent-encoded before it goes into the link, so a '/' or '?' in it cannot change
    // the link's structure. "%@" wins when present; only otherwise is "%1" replaced, every
    // occurrence in either case.
    const QString id = QString::fromLatin1(QUrl::toPercentEncoding(getIdentifier()));
    QString link = watchLinkFormat;
    if (link.contains(QLatin1String("%@"))) return link.replace(QLatin1String("%@"), id);
    return link.replace(QLatin1String("%1"), id);
}

QString YouTubeLiveEvent::streamId() const { return textAt(event, {"contentDetails", "boundStreamId"}); }

QString YouTubeLiveEvent::liveChatId() const { return textAt(event, {"snippet", "liveChatId"}); }

QString YouTubeLiveEvent::startTime(const QTimeZone& zone) const {
    QString text = textAt(event, {"snippet", "actualStartTime"});
    if (text.isEmpty()) text = textAt(event, {"snippet", "scheduledStartTime"});
    // Empty or unparsable text gives an invalid time and so an empty result.
    const QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!time.isValid()) return {};
    return time.toTimeZone(zone).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

void YouTubeLiveEvent::fillFromStream(const QJsonObject& stream) {
    rtmpServerUrl = textAt(stream, {"cdn", "ingestionInfo", "ingestionAddress"});
    streamName = textAt(stream, {"cdn", "ingestionInfo", "streamName"});
    resolution = textAt(stream, {"cdn", "resolution"});
    // Built even when both parts are empty, in which case it is just "/".
    backupIngestionAddress = QStringLiteral("%1/%2").arg(rtmpServerUrl, streamName);
}
