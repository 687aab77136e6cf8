#pragma once
#include "platform/MediaStoreTypes.h"

#include <QCache>
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>
#include <QThreadPool>
#include <functional>

class FilesBeingWritten;

// Square thumbnails of photos and movies, made on worker threads when first
// asked for and kept in memory (the oldest go first beyond a budget), so a
// grid asks only for the cells it paints and scrolling never waits on a file.
//
// A file that cannot be read is read once: the failure is remembered until
// the file changes (size or modification time), logged once, and its cell
// gets the empty image instead of the placeholder. A file still being written
// (FilesBeingWritten) is not read at all, and no thumbnail is kept beside it.
//
// Lives on the GUI thread; `ready` comes there. Destroying the cache waits for
// the thumbnails being made and drops their results.
class ThumbnailCache : public QObject {
    Q_OBJECT
public:
    struct Source {
        QString key;        // what the thumbnail is remembered by: the full file path
        QString path;
        MediaType type = MediaType::Unknown;
        // Where the thumbnail is kept on disk between visits (read first,
        // written after making one while the file still exists); empty: memory only.
        QString diskPath;
    };
    // Reads the picture a thumbnail is cut from (a movie's frame, a photo at
    // about `side` pixels); null when the file cannot be read. Worker threads.
    using Reader = std::function<QImage(const Source& source, int side)>;
    static QImage readPicture(const Source& source, int side);

    // Reads with readPicture and skips FilesBeingWritten::shared().
    explicit ThumbnailCache(int side, QObject* parent = nullptr);
    ThumbnailCache(int side, Reader reader, const FilesBeingWritten& beingWritten, QObject* parent = nullptr);
    ~ThumbnailCache() override;

    int side() const { return m_side; }
    // The thumbnail when it is at hand, the empty image for a file that
    // cannot be read; otherwise a null image, and one is made unless it is
    // already being made or the file is being written (`ready` follows).
    QImage thumbnail(const Source& source);
    // What a cell shows for a file that cannot be read: nothing, the size of a thumbnail.
    const QImage& emptyImage() const { return m_empty; }
    // Forgets every thumbnail in memory and every failure, or those of one file.
    void clear();
    void forget(const QString& key);
    // How many are being made now.
    int pending() const { return static_cast<int>(m_pending.size()); }

signals:
    // `image` is null when none could be made.
    void ready(const QString& key, const QImage& image);

private:
    // What a failure is remembered against: the file as it was when read.
    struct FileStamp {
        qint64 size = -1;
        QDateTime modified;
        bool operator==(const FileStamp&) const = default;
    };
    static FileStamp stampOf(const QString& path);
    void delivered(const Source& source, const QImage& image, const FileStamp& stamp);

    const int m_side;
    const Reader m_reader;
    const FilesBeingWritten& m_beingWritten;
    const QImage m_empty;
    QCache<QString, QImage> m_memory;
    QHash<QString, FileStamp> m_unreadable;
    QSet<QString> m_pending;
    QThreadPool m_pool;
};
