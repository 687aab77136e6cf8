#pragma once
#include "platform/MediaStoreTypes.h"

#include <QString>
#include <QStringList>
#include <utility>
#include <optional>
#include <vector>

// One change to the media library, applied all-or-nothing by
// MediaStore::performChanges. The identifiers handed out here are the ones the
// new assets and albums will carry, so later steps of the same request (and
// the caller, after the commit) can refer to them.
class MediaStoreChangeRequest {
public:
    struct NewAsset {
        QString identifier;
        QString sourcePath;
        MediaType mediaType;
        MediaTransferMode mode;
        std::optional<MediaAdjustment> adjustment;
    };
    struct NewAlbum {
        QString identifier;
        QString title;
    };
    struct Addition {
        QString albumIdentifier;
        QStringList assetIdentifiers;
    };

    // Imports the file at `sourcePath`; returns the new asset's identifier.
    QString createAsset(const QString& sourcePath, MediaType type, MediaTransferMode mode,
                        std::optional<MediaAdjustment> adjustment = std::nullopt);
    // Any title is accepted, including ones that look like paths.
    QString createAlbum(const QString& title);
    // Assets already in the album stay where they are.
    void addAssets(const QString& albumIdentifier, const QStringList& assetIdentifiers);
    // Takes the assets out of the album; they stay in the library.
    void removeAssets(const QString& albumIdentifier, const QStringList& assetIdentifiers);
    // Removes the assets from the library and from every album.
    void deleteAssets(const QStringList& assetIdentifiers);
    // The same, but their files go to the desktop's trash instead of away.
    void trashAssets(const QStringList& assetIdentifiers);
    // Marks or unmarks the asset as a favourite.
    void setFavorite(const QString& assetIdentifier, bool favorite);

    bool isEmpty() const {
        return m_newAssets.empty() && m_newAlbums.empty() && m_additions.empty() && m_removals.empty() &&
               m_deletions.isEmpty() && m_favorites.empty();
    }
    const std::vector<NewAsset>& newAssets() const { return m_newAssets; }
    const std::vector<NewAlbum>& newAlbums() const { return m_newAlbums; }
    const std::vector<Addition>& additions() const { return m_additions; }
    const std::vector<Addition>& removals() const { return m_removals; }
    const QStringList& deletions() const { return m_deletions; }
    bool deletesToTrash() const { return m_toTrash; }
    const std::vector<std::pair<QString, bool>>& favorites() const { return m_favorites; }

    static bool isPlainExtension(const QString& extension);
    static QString newIdentifier();

private:
    std::vector<NewAsset> m_newAssets;
    std::vector<NewAlbum> m_newAlbums;
    std::vector<Addition> m_additions;
    std::vector<Addition> m_removals;
    QStringList m_deletions;
    bool m_toTrash = false;
    std::vector<std::pair<QString, bool>> m_favorites;
};
