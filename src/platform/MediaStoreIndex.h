#pragma once
#include "platform/MediaStoreTypes.h"

#include <QByteArray>
#include <optional>
#include <vector>

// The library's catalogue: every asset and album, in the order they were
// added. Serialised as JSON; reading checks every field, skips entries that
// are not sound (an asset whose file name is not one plain name in the
// library's folder, members that name no asset, duplicates) and reports a file that
// is not an index at all as damaged.
class MediaStoreIndex {
public:
    static constexpr int kVersion = 1;

    std::vector<MediaAsset> assets;
    std::vector<MediaAlbum> albums;

    QByteArray toJson() const;
    // nullopt: not a readable index of this version.
    static std::optional<MediaStoreIndex> fromJson(const QByteArray& bytes);

    // The albums still legible in an index that no longer reads as a whole
    // (cut short by a crash or a full disk, or partly overwritten): every
    // complete album entry found in the text, checked like a sound index's
    // albums except that members are not checked against assets, which the
    // caller knows better.
    static std::vector<MediaAlbum> salvageAlbums(const QByteArray& damaged);

    const MediaAsset* asset(const QString& identifier) const;
    MediaAsset* asset(const QString& identifier);
    const MediaAsset* assetWithFileName(const QString& fileName) const;
    const MediaAlbum* album(const QString& identifier) const;
    MediaAlbum* album(const QString& identifier);

    // A UUID in its 36-character text form, as the library names things.
    static bool isIdentifier(const QString& text);
    // `identifier` or `identifier.ext` with a plain extension: how files were
    // named before they were named by their date.
    static bool isAssetFileName(const QString& fileName, QString* identifier = nullptr);
};
