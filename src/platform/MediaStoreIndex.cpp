#include "platform/MediaStoreIndex.h"

#include "platform/MediaStoreChangeRequest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QUuid>
#include <cmath>

namespace {
QString dateText(const QDateTime& date) {
    return date.isValid() ? date.toUTC().toString(Qt::ISODateWithMs) : QString();
}

MediaType mediaTypeFrom(const QJsonValue& value) {
    if (!value.isDouble()) return MediaType::Unknown;
    const double n = value.toDouble();
    if (n == 1) return MediaType::Image;
    if (n == 2) return MediaType::Video;
    if (n == 3) return MediaType::Audio;
    return MediaType::Unknown;
}

std::optional<MediaAsset> assetFrom(const QJsonValue& value) {
    if (!value.isObject()) return std::nullopt;
    const QJsonObject o = value.toObject();
    MediaAsset asset;
    asset.identifier = o.value("id").toString();
    asset.fileName = o.value("fileName").toString();
    QString named;
    if (!MediaStoreIndex::isIdentifier(asset.identifier) || !MediaStoreIndex::isAssetFileName(asset.fileName, &named) ||
        named != asset.identifier)
        return std::nullopt;
    asset.mediaType = mediaTypeFrom(o.value("mediaType"));
    const QDateTime created = QDateTime::fromString(o.value("creationDate").toString(), Qt::ISODateWithMs);
    if (created.isValid()) asset.creationDate = created.toUTC();
    const QJsonValue duration = o.value("duration");
    if (duration.isDouble() && std::isfinite(duration.toDouble()) && duration.toDouble() >= 0)
        asset.duration = duration.toDouble();
    asset.favorite = o.value("favorite").toBool(false);
    return asset;
}
}  // namespace

bool MediaStoreIndex::isIdentifier(const QString& text) {
    return text.size() == 36 && !QUuid::fromString(text).isNull();
}

bool MediaStoreIndex::isAssetFileName(const QString& fileName, QString* identifier) {
    const QString base = fileName.left(36);
    if (!isIdentifier(base)) return false;
    if (fileName.size() > 36) {
        if (fileName.at(36) != '.' || !MediaStoreChangeRequest::isPlainExtension(fileName.mid(37))) return false;
    }
    if (identifier) *identifier = base;
    return true;
}

QByteArray MediaStoreIndex::toJson() const {
    QJsonArray assetArray;
    for (const MediaAsset& a : assets) {
        QJsonObject o{{"id", a.identifier},
                      {"fileName", a.fileName},
                      {"mediaType", static_cast<int>(a.mediaType)},
                      {"favorite", a.favorite}};
        if (a.creationDate.isValid()) o.insert("creationDate", dateText(a.creationDate));
        if (a.duration) o.insert("duration", *a.duration);
        assetArray.append(o);
    }
    QJsonArray albumArray;
    for (const MediaAlbum& album : albums) {
        albumArray.append(QJsonObject{{"id", album.identifier},
                                      {"title", album.title},
                                      {"assets", QJsonArray::fromStringList(album.assetIdentifiers)}});
    }
    const QJsonObject root{{"version", kVersion}, {"assets", assetArray}, {"albums", albumArray}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

std::optional<MediaStoreIndex> MediaStoreIndex::fromJson(const QByteArray& bytes) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
    const QJsonObject root = doc.object();
    if (!root.value("version").isDouble() || root.value("version").toDouble() != kVersion) return std::nullopt;
    if (!root.value("assets").isArray() || !root.value("albums").isArray()) return std::nullopt;

    MediaStoreIndex index;
    QSet<QString> assetIds;
    for (const QJsonValue& value : root.value("assets").toArray()) {
        std::optional<MediaAsset> asset = assetFrom(value);
        if (!asset || assetIds.contains(asset->identifier)) continue;
        assetIds.insert(asset->identifier);
        index.assets.push_back(std::move(*asset));
    }
    QSet<QString> albumIds;
    for (const QJsonValue& value : root.value("albums").toArray()) {
        if (!value.isObject()) continue;
        const QJsonObject o = value.toObject();
        MediaAlbum album;
        album.identifier = o.value("id").toString();
        if (!isIdentifier(album.identifier) || albumIds.contains(album.identifier) || !o.value("title").isString())
            continue;
        album.title = o.value("title").toString();
        QSet<QString> members;
        for (const QJsonValue& member : o.value("assets").toArray()) {
            const QString id = member.toString();
            if (!assetIds.contains(id) || members.contains(id)) continue;
            members.insert(id);
            album.assetIdentifiers.append(id);
        }
        albumIds.insert(album.identifier);
        index.albums.push_back(std::move(album));
    }
    return index;
}

const MediaAsset* MediaStoreIndex::asset(const QString& identifier) const {
    for (const MediaAsset& a : assets)
        if (a.identifier == identifier) return &a;
    return nullptr;
}

const MediaAlbum* MediaStoreIndex::album(const QString& identifier) const {
    for (const MediaAlbum& a : albums)
        if (a.identifier == identifier) return &a;
    return nullptr;
}

MediaAlbum* MediaStoreIndex::album(const QString& identifier) {
    for (MediaAlbum& a : albums)
        if (a.identifier == identifier) return &a;
    return nullptr;
}
