#pragma once
#include "platform/LifetimeGuard.h"
#include "platform/MediaStoreChangeRequest.h"
#include "platform/MediaStoreIndex.h"
#include "platform/MediaStoreTypes.h"
#include "platform/SerialQueue.h"

#include <QDir>
#include <QSet>
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

// The media library: movies and photos kept under one folder, each file named
// by the date and time it was made (older files by their asset's identifier), and an index (index.json, replaced atomically)
// of the assets and of the albums that group them. Album titles are only
// data; nothing about an album ever becomes a path.
//
// Access is granted when the folder can be created and written.
//
// Safe to use from any thread. Fetches return copies and never wait for file
// work; a change copies its files before it takes the lock, so only the final
// renames and the index write hold it. Changes are all-or-nothing: on any
// failure the files it staged are removed and the index stays as it was.
//
// An index that cannot be read is kept aside (index.json.damaged-…) and the
// catalogue rebuilt from the files present, with the albums that can still
// be read from the damaged copy; files the index does not know
// (a crash between a rename and the index write) are taken back in at open.
class MediaStore {
public:
    explicit MediaStore(QString rootDir);
    MediaStore(const MediaStore&) = delete;
    MediaStore& operator=(const MediaStore&) = delete;
    ~MediaStore();

    // The application's library under AppPaths::mediaLibraryDir().
    static MediaStore& sharedLibrary();

    QString rootDir() const { return m_root; }
    QString originalsDir() const;
    QString indexPath() const;
    // Where the library keeps the asset's file.
    QString filePath(const MediaAsset& asset) const;

    // --- Authorisation
    MediaAuthorizationStatus authorizationStatus() const { return m_status.load(); }
    // Creates the folder when needed and checks that it can be written.
    MediaAuthorizationStatus requestAuthorization();
    // The same on the library's queue; `handler` runs there.
    void requestAuthorization(std::function<void(MediaAuthorizationStatus)> handler);

    // --- Fetches (copies, in the order things were added)
    std::vector<MediaAsset> fetchAssets() const;
    std::vector<MediaAsset> fetchAssets(const QStringList& identifiers) const;  // unknown ones are left out
    std::optional<MediaAsset> fetchAsset(const QString& identifier) const;
    std::vector<MediaAlbum> fetchAlbums() const;
    // Exact match: letter case and spaces count.
    std::vector<MediaAlbum> fetchAlbumsWithTitle(const QString& title) const;
    // Whether an album title names an album: an empty one, or one of white
    // space only (an emptied album setting), names none, and what is saved
    // under it goes into the library without an album (a row without a
    // name would show in the list of albums).
    static bool namesAnAlbum(const QString& title) { return !title.trimmed().isEmpty(); }
    std::optional<MediaAlbum> fetchAlbum(const QString& identifier) const;
    std::vector<MediaAsset> fetchAssetsInAlbum(const QString& albumIdentifier) const;

    // --- Changes
    // Applies the request on the calling thread, all-or-nothing. Moved sources
    // are removed only after the index holding their assets is on disk.
    MediaChangeResult performChanges(const MediaStoreChangeRequest& request);
    // The same on the library's queue, one change after another; `completion`
    // runs there.
    void performChanges(MediaStoreChangeRequest request, std::function<void(const MediaChangeResult&)> completion);
    // Runs `task` on the library's queue (after the work queued before it).
    void async(std::function<void()> task) { m_queue.async(std::move(task)); }

    MediaChangeResult createAlbum(const QString& title, QString* albumIdentifier = nullptr);
    MediaChangeResult createAsset(const QString& sourcePath, MediaType type, MediaTransferMode mode,
                                  const QString& albumIdentifier = {}, QString* assetIdentifier = nullptr);
    MediaChangeResult addAssets(const QString& albumIdentifier, const QStringList& assetIdentifiers);
    MediaChangeResult deleteAssets(const QStringList& assetIdentifiers);
    // Deletes, moving the files to the desktop's trash; a file that cannot go
    // there fails the whole change, naming the file and the reason.
    MediaChangeResult trashAssets(const QStringList& assetIdentifiers);
    MediaChangeResult setFavorite(const QString& assetIdentifier, bool favorite);

    // --- Change notifications: delivered on the thread that made the change,
    // after it is on disk and no lock is held. Observers may remove themselves.
    using ChangeObserver = std::function<void(const MediaStoreChange&)>;
    using ObserverToken = uint64_t;
    ObserverToken addChangeObserver(ChangeObserver observer);
    void removeChangeObserver(ObserverToken token);

    // What opening found: where a damaged index was kept (empty when none),
    // and how many files were taken back in from the folder.
    QString damagedIndexMovedTo() const;
    int recoveredFileCount() const;
    // Albums of a damaged index that were read back from it (with those of
    // their members whose files are still there).
    int restoredAlbumCount() const;

    // What to tell the user about a repair done at opening; none when the
    // index was sound.
    struct Notice {
        QString title;
        QString message;
    };
    std::optional<Notice> repairNotice() const;

private:
    struct Observer {
        ObserverToken token;
        std::shared_ptr<ChangeObserver> handler;
        LifetimeGuard alive;  // a call under way skips an observer removed meanwhile
    };
    struct Staged {
        const MediaStoreChangeRequest::NewAsset* request;
        QString stagedPath;
        QString finalPath;
        MediaAsset asset;
    };

    void open();
    // Takes in the files the index does not know and drops entries whose file is gone.
    void adoptFiles(const QDir& originals, bool& rewrite);
    void restoreAlbums(std::vector<MediaAlbum> albums);
    // These fail with a MediaErrorCode as the code (see mediaError()).
    Result<> checkAccess();
    Result<> validate(const MediaStoreChangeRequest& request, const MediaStoreIndex& index) const;
    static MediaStoreChange apply(const MediaStoreChangeRequest& request, const std::vector<Staged>& staged,
                                  MediaStoreIndex& index, QStringList& removedFiles);
    Result<> writeIndex(const MediaStoreIndex& index) const;
    void notify(const MediaStoreChange& change);

    const QString m_root;
    std::atomic<MediaAuthorizationStatus> m_status{MediaAuthorizationStatus::NotDetermined};

    mutable std::mutex m_mutex;  // guards the index and the open facts
    MediaStoreIndex m_index;
    QSet<QString> m_reservedNames;  // names given to files of changes under way
    QString m_damagedIndexMovedTo;
    int m_recoveredFiles = 0;
    int m_restoredAlbums = 0;

    std::mutex m_observerMutex;
    std::vector<Observer> m_observers;
    ObserverToken m_nextToken = 1;

    // Last: destroyed first, so queued work finishes while the rest still exists.
    SerialQueue m_queue;
};
