/*
 * Records the steps of one library change in call order, giving each new asset and album a fresh
 * upper-case UUID at once, so later steps of the same request can name it. Deletions from
 * deleteAssets and trashAssets share one list, so a single trashAssets call sends every deletion
 * in the request to the trash.
 */
#include "platform/MediaStoreChangeRequest.h"

#include <QUuid>

QString MediaStoreChangeRequest::newIdentifier() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

bool MediaStoreChangeRequest::isPlainExtension(const QString& extension) {
    // Accepts 1 to 16 ASCII letters or digits: "jpg" passes, while "tar.gz", an empty string or a
    // non-ASCII letter fails.
    if (extension.isEmpty() || extension.size() > 16) return false;
    for (const QChar c : extension) {
        const char16_t u = c.unicode();
        const bool plain = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9');
        if (!plain) return false;
    }
    return true;
}

QString MediaStoreChangeRequest::createAsset(const QString& sourcePath, MediaType type, MediaTransferMode mode,
                                             std::optional<MediaAdjustment> adjustment) {
    const QString id = newIdentifier();
    // Only the path is recorded; the file is neither read nor checked here.
    m_newAssets.push_back({id, sourcePath, type, mode, std::move(adjustment)});
    return id;
}

QString MediaStoreChangeRequest::createAlbum(const QString& title) {
    const QString id = newIdentifier();
    m_newAlbums.push_back({id, title});
    return id;
}

void MediaStoreChangeRequest::addAssets(const QString& albumIdentifier, const QStringList& assetIdentifiers) {
    m_additions.push_back({albumIdentifier, assetIdentifiers});
}

void MediaStoreChangeRequest::deleteAssets(const QStringList& assetIdentifiers) {
    m_deletions += assetIdentifiers;
}

void MediaStoreChangeRequest::trashAssets(const QStringList& assetIdentifiers) {
    m_deletions += assetIdentifiers;
    m_toTrash = true;
}

void MediaStoreChangeRequest::setFavorite(const QString& assetIdentifier, bool favorite) {
    // Each call stays its own entry in call order; repeats for one asset are not merged.
    m_favorites.emplace_back(assetIdentifier, favorite);
}

void MediaStoreChangeRequest::removeAssets(const QString& albumIdentifier, const QStringList& assetIdentifiers) {
    m_removals.push_back({albumIdentifier, assetIdentifiers});
}
