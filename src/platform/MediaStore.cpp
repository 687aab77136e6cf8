/*
 * Keeps a catalogue of photo and movie files in an Originals folder, listed in index.json, and
 * changes it in all-or-nothing steps. Opening reads the index, or sets a damaged one aside and
 * rebuilds the catalogue from the folder. Fetches copy from the in-memory index under m_mutex.
 * performChanges validates, reserves names and stages copies outside the lock, then validates
 * again, renames, trashes and writes the index. Only after that does it swap in the new index and
 * notify observers. The asynchronous calls run on the store's own serial queue.
 */
#include "platform/MediaStore.h"

#include "platform/AppPaths.h"
#include "platform/AtomicFile.h"
#include "platform/MediaStoreFiles.h"
#include "platform/MediaStoreNames.h"
#include "platform/MediaStoreProbe.h"
#include "platform/MediaStoreText.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSet>
#include <QtDebug>
#include <algorithm>

namespace {
using MediaStoreText::tr;

// Wraps an error as a failed result; the other fields keep their default values.
MediaChangeResult failed(const ResultError& error) {
    MediaChangeResult result;
    result.error = MediaError::from(error);
    return result;
}

ResultError notFound(const QString& what) {
    return mediaError(MediaErrorCode::NotFound, tr("The media library has no %1.").arg(what));
}
}  // namespace

// The index is opened, and repaired if needed, as soon as the store is made.
MediaStore::MediaStore(QString rootDir) : m_root(std::move(rootDir)), m_queue("media-store") {
    open();
}

MediaStore::~MediaStore() = default;

MediaStore& MediaStore::sharedLibrary() {
    // Made on first call, with the application's library folder.
    static MediaStore library(AppPaths::mediaLibraryDir());
    return library;
}

QString MediaStore::originalsDir() const { return QDir(m_root).filePath("Originals"); }
QString MediaStore::indexPath() const { return QDir(m_root).filePath("index.json"); }
QString MediaStore::filePath(const MediaAsset& asset) const { return QDir(originalsDir()).filePath(asset.fileName); }

// --- Opening and recovery

void MediaStore::open() {
    std::lock_guard lock(m_mutex);
    // rewrite says whether the index on disk must be replaced at the end. It is set when a damaged
    // file was moved aside, or when adoption changed the catalogue.
    bool rewrite = false;
    QFile file(indexPath());
    QByteArray damaged;
    if (file.exists()) {
        std::optional<MediaStoreIndex> read;
        if (file.open(QIODevice::ReadOnly)) {
            damaged = file.readAll();
            // A file that cannot be opened and one that opens but does not parse both take the
            // damaged path.
            read = MediaStoreIndex::fromJson(damaged);
            file.close();
        }
        if (read) {
            m_index = std::move(*read);
            damaged.clear();
        } else {
            // Keep the damaged file for whoever wants to look at it; the
            // catalogue is rebuilt from the files below.
            const QString stamp = QDateTime::currentDateTimeUtc().toString("yyyyMMdd-HHmmss");
            QString aside = indexPath() + ".damaged-" + stamp;
            // When the stamped name is taken, -2, -3 and so on are appended until a name is free.
            for (int n = 2; QFileInfo::exists(aside); ++n) aside = indexPath() + ".damaged-" + stamp + '-' + QString::number(n);
            if (QFile::rename(indexPath(), aside)) {
                m_damagedIndexMovedTo = aside;
                rewrite = true;
            } else {
                qWarning("Media library index %s is damaged and could not be moved aside", qPrintable(indexPath()));
                // The damaged file stays where it is, and the notice reports it by its own path;
                // adoptFiles can still set rewrite.
                m_damagedIndexMovedTo = indexPath();
            }
        }
    }

    const QDir originals(originalsDir());
    if (!originals.exists()) {
        // Without an Originals folder there is nothing to adopt or salvage. The index is written
        // only after a damaged one was moved aside, holding whatever m_index has, which the failed
        // read never filled.
        if (!rewrite) return;
        if (const Result<> written = writeIndex(m_index); !written)
            qWarning("Media library index not rewritten: %s", qPrintable(written.errorText()));
        return;
    }
    adoptFiles(originals, rewrite);
    // Files the damaged index listed are in again; so are its albums, as far as they can be read.
    if (!m_damagedIndexMovedTo.isEmpty()) restoreAlbums(MediaStoreIndex::salvageAlbums(damaged));
    if (rewrite) {
        if (const Result<> written = writeIndex(m_index); !written)
            qWarning("Media library index not rewritten: %s", qPrintable(written.errorText()));
    }
}

void MediaStore::restoreAlbums(std::vector<MediaAlbum> albums) {
    // Counts every salvaged album, including one whose members are all dropped.
    m_restoredAlbums = static_cast<int>(albums.size());
    for (MediaAlbum& album : albums) {
        // A member is kept only if the rebuilt catalogue has that asset, so the adoption that ran
        // before decides what survives.
        album.assetIdentifiers.removeIf([this](const QString& id) { return !m_index.asset(id); });
        m_index.albums.push_back(std::move(album));
    }
}

void MediaStore::adoptFiles(const QDir& originals, bool& rewrite) {
    QSet<QString> onDisk;
    std::vector<MediaAsset> adopted;
    // Hidden files are listed too, because staged copies carry a leading dot.
    const QFileInfoList entries = originals.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        const QString name = entry.fileName();
        if (name.startsWith('.') && MediaStoreNames::isLibraryFileName(name.mid(1))) {
            MediaStoreFiles::removeFile(entry.filePath());  // staged by a change that never finished
            continue;
        }
        // A name outside the library's naming scheme is neither recorded nor removed, so an index
        // entry with such a name counts as gone below.
        if (!MediaStoreNames::isLibraryFileName(name)) continue;
        onDisk.insert(name);
        const MediaType type = MediaStoreProbe::mediaTypeForExtension(entry.suffix());
        // Only photos and movies are ours to take in; anything else in the folder is left alone.
        if (!MediaStoreIndex::isAssetFileName(name) && type == MediaType::Unknown) continue;
        // Files already catalogued keep their entries; only new ones are probed.
        if (m_index.assetWithFileName(name)) continue;
        QString identifier = MediaStoreNames::identifierFor(name);
        // An identifier derived from the name that is already in use is replaced by a fresh one,
        // so identifiers stay unique.
        if (m_index.asset(identifier)) identifier = MediaStoreChangeRequest::newIdentifier();
        MediaAsset asset;
        asset.identifier = identifier;
        asset.fileName = name;
        asset.mediaType = type;
        const MediaStoreProbe::Facts facts = MediaStoreProbe::probe(entry.filePath(), asset.mediaType);
        asset.creationDate = facts.creationDate;
        asset.duration = facts.duration;
        adopted.push_back(std::move(asset));
    }

    // Entries whose file is gone cannot be shown or played.
    const auto gone = std::remove_if(m_index.assets.begin(), m_index.assets.end(),
                                     [&](const MediaAsset& a) { return !onDisk.contains(a.fileName); });
    if (gone != m_index.assets.end()) {
        QSet<QString> removed;
        for (auto it = gone; it != m_index.assets.end(); ++it) removed.insert(it->identifier);
        m_index.assets.erase(gone, m_index.assets.end());
        for (MediaAlbum& album : m_index.albums)
            album.assetIdentifiers.removeIf([&](const QString& id) { return removed.contains(id); });
        // Dropping any stale entry forces the index to be rewritten.
        rewrite = true;
    }

    // Adopted files are appended oldest first, with ties broken by identifier, so their order does
    // not depend on the folder listing's order.
    std::stable_sort(adopted.begin(), adopted.end(), [](const MediaAsset& a, const MediaAsset& b) {
        return a.creationDate != b.creationDate ? a.creationDate < b.creationDate : a.identifier < b.identifier;
    });
    // Counts only the files this open took in; repairNotice reports the number.
    m_recoveredFiles = static_cast<int>(adopted.size());
    for (MediaAsset& asset : adopted) m_index.assets.push_back(std::move(asset));
    if (m_recoveredFiles > 0) rewrite = true;
}

QString MediaStore::damagedIndexMovedTo() const {
    std::lock_guard lock(m_mutex);
    return m_damagedIndexMovedTo;
}

int MediaStore::recoveredFileCount() const {
    std::lock_guard lock(m_mutex);
    return m_recoveredFiles;
}

int MediaStore::restoredAlbumCount() const {
    std::lock_guard lock(m_mutex);
    return m_restoredAlbums;
}

std::optional<MediaStore::Notice> MediaStore::repairNotice() const {
    std::lock_guard lock(m_mutex);
    // There is no notice unless the index was found damaged, even when files were adopted or stale
    // entries dropped.
    if (m_damagedIndexMovedTo.isEmpty()) return std::nullopt;
    Notice notice;
    notice.title = tr("Media Library Was Repaired");
    QString message = tr("The media library's index could not be read and was kept as %1. The videos and photos "
                         "found in the library folder (%2) were taken back in")
                          .arg(QDir::toNativeSeparators(m_damagedIndexMovedTo), QString::number(m_recoveredFiles));
    if (m_restoredAlbums > 0)
        message += tr("; %1 albums were read back from the damaged copy. Albums it no longer held are missing: "
                      "add their videos to them again.")
                       .arg(m_restoredAlbums);
    else
        message += tr(", but their albums could not be read from the damaged copy: add the videos to their albums "
                      "again.");
    notice.message = message;
    return notice;
}

// --- Authorisation

Result<> MediaStore::checkAccess() {
    // Creates Originals if needed and tests whether the root takes new files. The status is stored
    // in m_status, which the other overload reads with load().
    const bool writable = AppPaths::ensureDir(originalsDir()) && AppPaths::canCreateFilesIn(m_root);
    m_status = writable ? MediaAuthorizationStatus::Authorized : MediaAuthorizationStatus::Denied;
    if (writable) return {};
    return mediaError(MediaErrorCode::AccessDenied, tr("The media library folder %1 cannot be written.").arg(m_root));
}

MediaAuthorizationStatus MediaStore::requestAuthorization() {
    static_cast<void>(checkAccess());  // the status it leaves is the answer
    return m_status.load();
}

void MediaStore::requestAuthorization(std::function<void(MediaAuthorizationStatus)> handler) {
    // Runs on the store's queue, and the handler is called there, not on the caller's thread.
    m_queue.async([this, handler = std::move(handler)] { handler(requestAuthorization()); });
}

// --- Fetches

std::vector<MediaAsset> MediaStore::fetchAssets() const {
    std::lock_guard lock(m_mutex);
    // Returns a copy, so later changes to the index do not reach what the caller holds.
    return m_index.assets;
}

std::vector<MediaAsset> MediaStore::fetchAssets(const QStringList& identifiers) const {
    std::lock_guard lock(m_mutex);
    std::vector<MediaAsset> found;
    // Unknown identifiers are skipped, and the result follows the order of the identifiers asked
    // for.
    for (const QString& id : identifiers)
        if (const MediaAsset* asset = m_index.asset(id)) found.push_back(*asset);
    return found;
}

std::optional<MediaAsset> MediaStore::fetchAsset(const QString& identifier) const {
    std::lock_guard lock(m_mutex);
    if (const MediaAsset* asset = m_index.asset(identifier)) return *asset;
    return std::nullopt;
}

std::vector<MediaAlbum> MediaStore::fetchAlbums() const {
    std::lock_guard lock(m_mutex);
    return m_index.albums;
}

std::vector<MediaAlbum> MediaStore::fetchAlbumsWithTitle(const QString& title) const {
    std::lock_guard lock(m_mutex);
    std::vector<MediaAlbum> found;
    for (const MediaAlbum& album : m_index.albums)
        if (album.title == title) found.push_back(album);
    return found;
}

std::optional<MediaAlbum> MediaStore::fetchAlbum(const QString& identifier) const {
    std::lock_guard lock(m_mutex);
    if (const MediaAlbum* album = m_index.album(identifier)) return *album;
    return std::nullopt;
}

std::vector<MediaAsset> MediaStore::fetchAssetsInAlbum(const QString& albumIdentifier) const {
    std::lock_guard lock(m_mutex);
    std::vector<MediaAsset> found;
    // A missing album gives an empty list, as does one whose members are all gone.
    if (const MediaAlbum* album = m_index.album(albumIdentifier))
        for (const QString& id : album->assetIdentifiers)
            if (const MediaAsset* asset = m_index.asset(id)) found.push_back(*asset);
    return found;
}

// --- Changes

Result<> MediaStore::validate(const MediaStoreChangeRequest& request, const MediaStoreIndex& index) const {
    // New assets and albums of the same request count as existing only for additions. Removals,
    // deletions and favourites must name what the index already holds.
    QSet<QString> newAssets, newAlbums;
    for (const auto& asset : request.newAssets()) newAssets.insert(asset.identifier);
    for (const auto& album : request.newAlbums()) newAlbums.insert(album.identifier);
    for (const auto& addition : request.additions()) {
        if (!newAlbums.contains(addition.albumIdentifier) && !index.album(addition.albumIdentifier))
            return notFound(tr("album %1").arg(addition.albumIdentifier));
        for (const QString& id : addition.assetIdentifiers)
            if (!newAssets.contains(id) && !index.asset(id)) return notFound(tr("asset %1").arg(id));
    }
    for (const auto& removal : request.removals()) {
        if (!index.album(removal.albumIdentifier)) return notFound(tr("album %1").arg(removal.albumIdentifier));
        for (const QString& id : removal.assetIdentifiers)
            if (!index.asset(id)) return notFound(tr("asset %1").arg(id));
    }
    for (const QString& id : request.deletions())
        if (!index.asset(id)) return notFound(tr("asset %1").arg(id));
    for (const auto& [id, favorite] : request.favorites())
        if (!index.asset(id)) return notFound(tr("asset %1").arg(id));
    return {};
}

MediaStoreChange MediaStore::apply(const MediaStoreChangeRequest& request, const std::vector<Staged>& staged,
                                   MediaStoreIndex& index, QStringList& removedFiles) {
    MediaStoreChange change;
    // A new asset's identifier follows from the name its file got.
    const auto finalId = [&staged](const QString& id) {
        for (const Staged& s : staged)
            if (s.request->identifier == id) return s.asset.identifier;
        return id;
    };
    for (const auto& album : request.newAlbums()) {
        // New albums start empty; their members come from the additions below.
        index.albums.push_back({album.identifier, album.title, {}});
        change.insertedAlbums.append(album.identifier);
    }
    for (const Staged& s : staged) {
        index.assets.push_back(s.asset);
        change.insertedAssets.append(s.asset.identifier);
    }
    for (const auto& addition : request.additions()) {
        // validate checked that the album is in the index or among the new albums just pushed, so
        // the pointer is set.
        MediaAlbum* album = index.album(addition.albumIdentifier);
        bool changed = false;
        for (const QString& requested : addition.assetIdentifiers) {
            const QString id = finalId(requested);
            // A member already present is skipped, so adding it twice changes nothing.
            if (album->assetIdentifiers.contains(id)) continue;
            album->assetIdentifiers.append(id);
            changed = true;
        }
        // Each album is listed once: as inserted if this request created it, otherwise as changed.
        if (changed && !change.insertedAlbums.contains(album->identifier) &&
            !change.changedAlbums.contains(album->identifier))
            change.changedAlbums.append(album->identifier);
    }
    for (const auto& removal : request.removals()) {
        MediaAlbum* album = index.album(removal.albumIdentifier);
        const QSet<QString> out(removal.assetIdentifiers.cbegin(), removal.assetIdentifiers.cend());
        // removeIf returns how many members it took out, and the album counts as changed only when
        // that is more than zero.
        if (album->assetIdentifiers.removeIf([&](const QString& id) { return out.contains(id); }) > 0 &&
            !change.insertedAlbums.contains(album->identifier) && !change.changedAlbums.contains(album->identifier))
            change.changedAlbums.append(album->identifier);
    }
    for (const auto& [requested, favorite] : request.favorites()) {
        const QString id = finalId(requested);
        MediaAsset* asset = index.asset(id);
        // Setting a favourite to the value it already has is not reported as a change.
        if (asset->favorite == favorite) continue;
        asset->favorite = favorite;
        if (!change.changedAssets.contains(id)) change.changedAssets.append(id);
    }
    const QSet<QString> deleted(request.deletions().cbegin(), request.deletions().cend());
    // An asset deleted in the same request is reported only as removed, not also as changed.
    change.changedAssets.removeIf([&](const QString& id) { return deleted.contains(id); });
    // Deleted assets leave every album, not only those the request names.
    for (MediaAlbum& album : index.albums) {
        if (album.assetIdentifiers.removeIf([&](const QString& id) { return deleted.contains(id); }) > 0 &&
            !change.insertedAlbums.contains(album.identifier) && !change.changedAlbums.contains(album.identifier))
            change.changedAlbums.append(album.identifier);
    }
    for (auto it = index.assets.begin(); it != index.assets.end();) {
        if (deleted.contains(it->identifier)) {
            // The file names are handed back so the caller can trash or remove the files around
            // the index commit.
            removedFiles.append(it->fileName);
            change.removedAssets.append(it->identifier);
            it = index.assets.erase(it);
        } else {
            ++it;
        }
    }
    return change;
}

Result<> MediaStore::writeIndex(const MediaStoreIndex& index) const {
    // The index is written with owner-only access, and a failure is wrapped as IndexWriteFailed
    // with AtomicFile's text.
    const Result<> written = AtomicFile::write(indexPath(), index.toJson(), AtomicFile::Access::OwnerOnly);
    if (written) return {};
    return mediaError(MediaErrorCode::IndexWriteFailed,
                      tr("The media library's index could not be written: %1").arg(written.errorText()));
}

MediaChangeResult MediaStore::performChanges(const MediaStoreChangeRequest& request) {
    // Access is checked on every call, so the authorisation status is refreshed here too.
    if (const Result<> access = checkAccess(); !access) return failed(access.error());
    // An empty request succeeds without touching the disk or notifying anyone.
    if (request.isEmpty()) return MediaChangeResult{true, std::nullopt, {}, {}, {}};
    {
        // Fail before copying anything when the request names what is not there.
        std::lock_guard lock(m_mutex);
        if (const Result<> valid = validate(request, m_index); !valid) return failed(valid.error());
    }

    // Name every new file after its date, keeping the names until the change
    // is over so that a change running beside this one picks others.
    std::vector<Staged> staged;
    const QDir originals(originalsDir());
    std::vector<MediaStoreProbe::Facts> facts;
    // Probing reads the source files outside the lock; facts[i] lines up with newAssets()[i].
    for (const auto& newAsset : request.newAssets()) facts.push_back(MediaStoreProbe::probe(newAsset.sourcePath, newAsset.mediaType));
    QStringList names;
    {
        std::lock_guard lock(m_mutex);
        for (size_t i = 0; i < request.newAssets().size(); ++i) {
            const auto& newAsset = request.newAssets()[i];
            // The callback rejects a candidate that another running change has reserved, that the
            // index holds, or that exists on disk under its own name or its staging name.
            const QString name = MediaStoreNames::dateName(
                facts[i].creationDate, QFileInfo(newAsset.sourcePath).suffix(), [&](const QString& candidate) {
                    return m_reservedNames.contains(candidate) || m_index.assetWithFileName(candidate) ||
                           QFileInfo::exists(originals.filePath(candidate)) ||
                           QFileInfo::exists(originals.filePath(MediaStoreFiles::stagingName(candidate)));
                });
            m_reservedNames.insert(name);
            names.append(name);
        }
    }
    // Runs when the function returns, on success or on failure, so no reservation outlives its
    // change.
    const auto release = qScopeGuard([&] {
        std::lock_guard lock(m_mutex);
        for (const QString& name : names) m_reservedNames.remove(name);
    });

    // Stage every new file under its hidden name, outside the lock: copies can be long.
    const auto removeStaged = [&staged] {
        for (const Staged& s : staged) MediaStoreFiles::removeFile(s.stagedPath);
    };
    for (size_t i = 0; i < request.newAssets().size(); ++i) {
        const auto& newAsset = request.newAssets()[i];
        // The staged and final paths both lie in the Originals folder, so the later rename stays
        // within one directory.
        Staged s{&newAsset, originals.filePath(MediaStoreFiles::stagingName(names[static_cast<int>(i)])),
                 originals.filePath(names[static_cast<int>(i)]), {}};
        if (const Result<> staging = MediaStoreFiles::stage(newAsset.sourcePath, s.stagedPath, newAsset.mode); !staging) {
            // A failed copy removes every copy staged before it, and the index is left untouched.
            removeStaged();
            return failed(staging.error());
        }
        // The asset's identifier comes from its final name, not from the identifier the request
        // made up; result.assetIdentifiers maps one to the other.
        s.asset = {MediaStoreNames::identifierFor(names[static_cast<int>(i)]), names[static_cast<int>(i)],
                   newAsset.mediaType, facts[i].creationDate, facts[i].duration, false, newAsset.adjustment};
        staged.push_back(std::move(s));
    }

    MediaChangeResult result;
    QStringList removedFiles;
    {
        std::lock_guard lock(m_mutex);
        // The library may have changed while the files were copied.
        if (const Result<> valid = validate(request, m_index); !valid) {
            removeStaged();
            return failed(valid.error());
        }
        // The changes go into a copy. m_index is replaced only after every file step and the index
        // write succeed, so a failure leaves it as it was.
        MediaStoreIndex next = m_index;
        result.change = apply(request, staged, next, removedFiles);
        for (const Staged& s : staged) result.assetIdentifiers.insert(s.request->identifier, s.asset.identifier);

        size_t renamed = 0;
        Result<> step;
        // renamed ends as the number of staged files already at their final names, and the
        // rollback uses it to pick which path to remove.
        for (; renamed < staged.size(); ++renamed) {
            if (!(step = MediaStoreFiles::rename(staged[renamed].stagedPath, staged[renamed].finalPath))) break;
        }
        // Files bound for the trash go before the index is written, so that a
        // file that will not go fails the change with the index as it was.
        std::vector<std::pair<QString, QString>> trashed;  // library path, place in the trash
        const auto untrash = [&trashed] {
            // Rollback moves trashed files back to their library paths, and its own failures are
            // ignored.
            for (const auto& [path, inTrash] : trashed) static_cast<void>(MediaStoreFiles::rename(inTrash, path));
        };
        // With trashing, removedFiles is cleared so the step after the commit removes nothing.
        // Without it, the files are removed only after the index is written.
        if (step && request.deletesToTrash()) {
            for (const QString& name : removedFiles) {
                const QString path = originals.filePath(name);
                // A file already missing from disk is not an error.
                if (!QFileInfo::exists(path)) continue;
                Result<QString> trashedAt = MediaStoreFiles::moveToTrash(path);
                if (!trashedAt) {
                    step = trashedAt.error();
                    break;
                }
                trashed.emplace_back(path, std::move(trashedAt).value());
            }
            removedFiles.clear();
        }
        if (step) {
            // The folder is synced after the renames and before the index that names the new files
            // is written.
            MediaStoreFiles::syncDirectory(originals.path());
            step = writeIndex(next);
        }
        if (!step) {
            untrash();
            for (size_t i = 0; i < staged.size(); ++i)
                MediaStoreFiles::removeFile(i < renamed ? staged[i].finalPath : staged[i].stagedPath);
            MediaStoreFiles::syncDirectory(originals.path());
            return failed(step.error());
        }
        m_index = std::move(next);
    }

    // Committed: now the old places can go.
    for (const QString& name : removedFiles) MediaStoreFiles::removeFile(originals.filePath(name));
    for (const Staged& s : staged) {
        if (s.request->mode != MediaTransferMode::Move) continue;
        // A source that cannot be removed does not fail the committed change; it is reported in
        // leftoverSources instead.
        if (!MediaStoreFiles::removeFile(s.request->sourcePath)) {
            qWarning("Moved into the media library but not removed: %s", qPrintable(s.request->sourcePath));
            result.leftoverSources.append(s.request->sourcePath);
        }
    }
    result.success = true;
    // Observers are called on the thread that ran the change, after the index lock is released.
    notify(result.change);
    return result;
}

void MediaStore::performChanges(MediaStoreChangeRequest request,
                                std::function<void(const MediaChangeResult&)> completion) {
    // The request is moved into the task and run on the store's queue; the completion, if given,
    // is called there.
    m_queue.async([this, request = std::move(request), completion = std::move(completion)] {
        const MediaChangeResult result = performChanges(request);
        if (completion) completion(result);
    });
}

MediaChangeResult MediaStore::createAlbum(const QString& title, QString* albumIdentifier) {
    MediaStoreChangeRequest request;
    const QString id = request.createAlbum(title);
    MediaChangeResult result = performChanges(request);
    // On failure the out-parameter is set to an empty string, not left as it was.
    if (albumIdentifier) *albumIdentifier = result.success ? id : QString();
    return result;
}

MediaChangeResult MediaStore::createAsset(const QString& sourcePath, MediaType type, MediaTransferMode mode,
                                          const QString& albumIdentifier, QString* assetIdentifier) {
    MediaStoreChangeRequest request;
    const QString id = request.createAsset(sourcePath, type, mode);
    // The new asset joins the album in the same change, so both happen or neither does.
    if (!albumIdentifier.isEmpty()) request.addAssets(albumIdentifier, {id});
    MediaChangeResult result = performChanges(request);
    // This is empty when the change failed, because a failed result carries no identifier mapping.
    if (assetIdentifier) *assetIdentifier = result.assetIdentifiers.value(id);
    return result;
}

MediaChangeResult MediaStore::addAssets(const QString& albumIdentifier, const QStringList& assetIdentifiers) {
    MediaStoreChangeRequest request;
    request.addAssets(albumIdentifier, assetIdentifiers);
    return performChanges(request);
}

MediaChangeResult MediaStore::deleteAssets(const QStringList& assetIdentifiers) {
    MediaStoreChangeRequest request;
    request.deleteAssets(assetIdentifiers);
    return performChanges(request);
}

MediaChangeResult MediaStore::trashAssets(const QStringList& assetIdentifiers) {
    MediaStoreChangeRequest request;
    request.trashAssets(assetIdentifiers);
    return performChanges(request);
}

MediaChangeResult MediaStore::setFavorite(const QString& assetIdentifier, bool favorite) {
    MediaStoreChangeRequest request;
    request.setFavorite(assetIdentifier, favorite);
    return performChanges(request);
}

// --- Observers

MediaStore::ObserverToken MediaStore::addChangeObserver(ChangeObserver observer) {
    std::lock_guard lock(m_observerMutex);
    // Tokens come from a counter that only increases.
    const ObserverToken token = m_nextToken++;
    // Each observer gets its own guard, which removal revokes.
    m_observers.push_back({token, std::make_shared<ChangeObserver>(std::move(observer)), LifetimeGuard()});
    return token;
}

void MediaStore::removeChangeObserver(ObserverToken token) {
    std::lock_guard lock(m_observerMutex);
    for (auto it = m_observers.begin(); it != m_observers.end(); ++it) {
        if (it->token != token) continue;
        // The guard is revoked before erasing. A notify that copied this observer's token then
        // sees it expired and skips the call, but a call already past its check still runs.
        it->alive.revoke();
        m_observers.erase(it);
        // Only the first matching entry is removed, and an unknown token does nothing.
        return;
    }
}

void MediaStore::notify(const MediaStoreChange& change) {
    // An empty change notifies nobody.
    if (change.isEmpty()) return;
    std::vector<std::pair<std::shared_ptr<ChangeObserver>, LifetimeGuard::Token>> observers;
    {
        std::lock_guard lock(m_observerMutex);
        // Handlers and tokens are copied out so observers run without m_observerMutex held. An
        // observer can therefore add or remove observers from inside its call.
        for (const Observer& o : m_observers) observers.emplace_back(o.handler, o.alive.token());
    }
    // The shared_ptr keeps each handler alive through its call even if the observer is erased
    // meanwhile, and a revoked one is skipped.
    for (const auto& [handler, alive] : observers)
        if (!alive.expired()) (*handler)(change);
}
