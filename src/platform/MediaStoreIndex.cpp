/*
 * Reads and writes the library catalogue as JSON and checks every entry on the way in. toJson()
 * writes each asset and album field by field. fromJson() rejects the whole file for a parse error,
 * a wrong version or missing arrays; it then keeps the first asset for each identifier and each
 * file name, and only those album members that name a kept asset. salvageAlbums() recovers albums
 * from text that no longer parses, by finding brace-balanced fragments and parsing each one alone.
 * The lookups are linear scans whose pointers stay valid only until the vectors change.
 */
#include "platform/MediaStoreIndex.h"

#include "platform/MediaStoreChangeRequest.h"
#include "platform/MediaStoreNames.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QUuid>
#include <cmath>
#include <functional>

namespace {
// The limit, in UTF-16 units, on each adjustment string; one longer string drops the whole
// adjustment.
constexpr qsizetype kMaxAdjustmentText = 1024;

QString dateText(const QDateTime& date) {
    // Stored as UTC with milliseconds; an invalid date gives an empty string.
    return date.isValid() ? date.toUTC().toString(Qt::ISODateWithMs) : QString();
}

MediaType mediaTypeFrom(const QJsonValue& value) {
    // Only the JSON numbers 1, 2 and 3 map to a type; a string, 1.5 or 7 gives Unknown instead of
    // rejecting the asset.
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
    // Only the identifier and the file name can reject an asset; other bad fields fall back to
    // their defaults.
    if (!MediaStoreIndex::isIdentifier(asset.identifier) || !MediaStoreNames::isLibraryFileName(asset.fileName))
        return std::nullopt;
    asset.mediaType = mediaTypeFrom(o.value("mediaType"));
    const QDateTime created = QDateTime::fromString(o.value("creationDate").toString(), Qt::ISODateWithMs);
    // An unparsable date leaves creationDate invalid; a valid one is converted to UTC.
    if (created.isValid()) asset.creationDate = created.toUTC();
    const QJsonValue duration = o.value("duration");
    // A negative, NaN or infinite duration is dropped, so the asset has no duration.
    if (duration.isDouble() && std::isfinite(duration.toDouble()) && duration.toDouble() >= 0)
        asset.duration = duration.toDouble();
    // Anything but a JSON boolean reads as false.
    asset.favorite = o.value("favorite").toBool(false);
    // An edit's record: short texts only, and a sound identifier for the original; otherwise left out.
    const QJsonObject adjustment = o.value("adjustment").toObject();
    const auto text = [&adjustment](const char* key) {
        const QJsonValue v = adjustment.value(key);
        return v.isString() && v.toString().size() <= kMaxAdjustmentText ? std::optional(v.toString()) : std::nullopt;
    };
    const auto format = text("format"), version = text("version"), data = text("data"), original = text("original");
    // All four parts must be present and within the limit, and the original must be an identifier;
    // if one part fails, the whole record is discarded.
    if (format && version && data && original && MediaStoreIndex::isIdentifier(*original))
        asset.adjustment = MediaAdjustment{*format, *version, *data, *original};
    return asset;
}

// An album entry; members that are not identifiers, or repeated, are left out.
std::optional<MediaAlbum> albumFrom(const QJsonObject& o, const std::function<bool(const QString&)>& isMember) {
    MediaAlbum album;
    album.identifier = o.value("id").toString();
    // A non-string title rejects the album; it is not given a default.
    if (!MediaStoreIndex::isIdentifier(album.identifier) || !o.value("title").isString()) return std::nullopt;
    album.title = o.value("title").toString();
    QSet<QString> members;
    for (const QJsonValue& member : o.value("assets").toArray()) {
        const QString id = member.toString();
        // Keeps first occurrences in array order, so [A, B, A] gives [A, B]; a non-string member
        // reads as empty text, which no check accepts.
        if (!isMember(id) || members.contains(id)) continue;
        members.insert(id);
        album.assetIdentifiers.append(id);
    }
    return album;
}

// Every complete {...} in the text, innermost first, found by matching braces
// outside strings. Each is handed over as it closes.
void forEachObjectText(const QByteArray& text, const std::function<void(QByteArrayView)>& visit) {
    // Offsets of the '{' characters not yet closed; a '}' closes the most recent one.
    std::vector<qsizetype> open;
    bool inString = false;
    bool escaped = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        if (inString) {
            // Inside a string only escapes and the closing quote matter, so a brace in a title
            // such as "a}b" is not counted.
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '{') open.push_back(i);
        else if (c == '}' && !open.empty()) {
            const qsizetype start = open.back();
            open.pop_back();
            // For {"a":{"b":1}} the inner {"b":1} is visited first, then the whole object.
            visit(QByteArrayView(text).sliced(start, i - start + 1));
        }
    }
}
}  // namespace

bool MediaStoreIndex::isIdentifier(const QString& text) {
    // The length check allows only the bare 36-character form; text that QUuid cannot parse gives
    // a null UUID and is rejected.
    return text.size() == 36 && !QUuid::fromString(text).isNull();
}

bool MediaStoreIndex::isAssetFileName(const QString& fileName, QString* identifier) {
    const QString base = fileName.left(36);
    if (!isIdentifier(base)) return false;
    // A bare identifier passes. A longer name needs '.' as its 37th character and a plain
    // extension after it, so identifier.jpg passes and identifierx fails.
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
        // Optional fields are written only when present, so fromJson reads them back as absent.
        if (a.creationDate.isValid()) o.insert("creationDate", dateText(a.creationDate));
        if (a.duration) o.insert("duration", *a.duration);
        if (a.adjustment)
            o.insert("adjustment", QJsonObject{{"format", a.adjustment->formatIdentifier},
                                               {"version", a.adjustment->formatVersion},
                                               {"data", a.adjustment->data},
                                               {"original", a.adjustment->originalIdentifier}});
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
    // Any parse error rejects the whole file; salvageAlbums handles damaged text.
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
    const QJsonObject root = doc.object();
    // The version must be a JSON number equal to kVersion; a string "1" or a missing version
    // rejects the file.
    if (!root.value("version").isDouble() || root.value("version").toDouble() != kVersion) return std::nullopt;
    if (!root.value("assets").isArray() || !root.value("albums").isArray()) return std::nullopt;

    MediaStoreIndex index;
    QSet<QString> assetIds, fileNames;
    for (const QJsonValue& value : root.value("assets").toArray()) {
        std::optional<MediaAsset> asset = assetFrom(value);
        // Two entries for one file would let a delete of one take the other's file.
        if (!asset || assetIds.contains(asset->identifier) || fileNames.contains(asset->fileName)) continue;
        // The first entry wins: a later entry that repeats either its identifier or its file name
        // is dropped.
        assetIds.insert(asset->identifier);
        fileNames.insert(asset->fileName);
        index.assets.push_back(std::move(*asset));
    }
    QSet<QString> albumIds;
    // Members are checked against the assets kept above, so the assets must be read before the
    // albums.
    const auto isAsset = [&assetIds](const QString& id) { return assetIds.contains(id); };
    for (const QJsonValue& value : root.value("albums").toArray()) {
        if (!value.isObject()) continue;
        const QJsonObject o = value.toObject();
        std::optional<MediaAlbum> album = albumFrom(o, isAsset);
        // When album identifiers repeat, only the first album is kept.
        if (!album || albumIds.contains(album->identifier)) continue;
        albumIds.insert(album->identifier);
        index.albums.push_back(std::move(*album));
    }
    return index;
}

std::vector<MediaAlbum> MediaStoreIndex::salvageAlbums(const QByteArray& damaged) {
    std::vector<MediaAlbum> albums;
    QSet<QString> albumIds;
    forEachObjectText(damaged, [&](QByteArrayView text) {
        // Each fragment is parsed alone; asset objects parse too, but albumFrom rejects them
        // because they have no string title.
        const QJsonDocument doc = QJsonDocument::fromJson(text.toByteArray());
        if (!doc.isObject()) return;
        // Here members need only be identifiers; checking them against assets is left to the
        // caller.
        std::optional<MediaAlbum> album = albumFrom(doc.object(), isIdentifier);
        // Fragments arrive as they close, so when identifiers repeat, the album whose entry ends
        // first in the text is kept.
        if (!album || albumIds.contains(album->identifier)) return;
        albumIds.insert(album->identifier);
        albums.push_back(std::move(*album));
    });
    return albums;
}

// Linear search in insertion order; the pointer is valid only until `assets` changes.
const MediaAsset* MediaStoreIndex::asset(const QString& identifier) const {
    for (const MediaAsset& a : assets)
        if (a.identifier == identifier) return &a;
    return nullptr;
}

const MediaAsset* MediaStoreIndex::assetWithFileName(const QString& fileName) const {
    for (const MediaAsset& a : assets)
        if (a.fileName == fileName) return &a;
    return nullptr;
}

MediaAsset* MediaStoreIndex::asset(const QString& identifier) {
    for (MediaAsset& a : assets)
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
