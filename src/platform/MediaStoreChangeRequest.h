#pragma once
#include "platform/MediaStoreTypes.h"

#include <QString>
#include <QStringList>
#include <vector>

// One change to the media library, applied all-or-nothing by
// MediaStore::performChanges. The identifiers handed out here are the ones the
// new assets and albums will carry, so later steps of the same request (and
// the caller, after the commit) can refer to them.
class MediaStoreChangeRequest {
public:
    struct NewAsset {
        QString identifier;
        QString fileName;
        QString sourcePath;
        MediaType mediaType;
        MediaTransferMode mode;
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
    QString createAsset(const QString& sourcePath, MediaType type, MediaTransferMode mode);
    // Any title is accepted, including ones that look like paths.
    QString createAlbum(const QString& title);
    // Assets already in the album stay where they are.
    void addAssets(const QString& albumIdentifier, const QStringList& assetIdentifiers);
    // Removes the assets from the library and from every album.
    void deleteAssets(const QStringList& assetIdentifiers);

    bool isEmpty() const {
        return m_newAssets.empty() && m_newAlbums.empty() && m_additions.empty() && m_deletions.isEmpty();
    }
    const std::vector<NewAsset>& newAssets() const { return m_newAssets; }
    const std::vector<NewAlbum>& newAlbums() const { return m_newAlbums; }
    const std::vector<Addition>& additions() const { return m_additions; }
    const QStringList& deletions() const { return m_deletions; }

    // The library file name for a new asset: its identifier plus the source's
    // extension when that is short and plain (letters and digits only).
    static QString fileNameFor(const QString& identifier, const QString& sourcePath);
    static bool isPlainExtension(const QString& extension);
    static QString newIdentifier();

private:
    std::vector<NewAsset> m_newAssets;
    std::vector<NewAlbum> m_newAlbums;
    std::vector<Addition> m_additions;
    QStringList m_deletions;
};
