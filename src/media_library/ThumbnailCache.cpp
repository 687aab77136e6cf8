#include "media_library/ThumbnailCache.h"

#include "app/ImageDecoding.h"
#include "media_library/MovieFrames.h"
#include "platform/FilesBeingWritten.h"
#include "platform/Log.h"

#include <QFileInfo>
#include <QImageReader>
#include <QMetaObject>
#include <QSaveFile>
#include <QThread>

namespace {
constexpr const char* kLog = "vardlo.library";
// Movies show the frame at a sixtieth of a second: past a black first frame.
constexpr double kFrameTime = 1.0 / 60;
// About 1,000 thumbnails of 200 pixels.
constexpr qsizetype kMemoryBudget = 160 * 1024 * 1024;

void writePng(const QImage& image, const QString& path) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG")) return;
    file.commit();
}

QImage blank(int side) {
    QImage image(std::max(1, side), std::max(1, side), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}
}  // namespace

QImage ThumbnailCache::readPicture(const Source& source, int side) {
    return source.type == MediaType::Video ? MovieFrames::frameAt(source.path, kFrameTime)
                                           : MovieFrames::photo(source.path, side);
}

ThumbnailCache::ThumbnailCache(int side, QObject* parent)
    : ThumbnailCache(side, &ThumbnailCache::readPicture, FilesBeingWritten::shared(), parent) {}

ThumbnailCache::ThumbnailCache(int side, Reader reader, const FilesBeingWritten& beingWritten, QObject* parent)
    : QObject(parent), m_side(side), m_reader(std::move(reader)), m_beingWritten(beingWritten), m_empty(blank(side)),
      m_memory(kMemoryBudget) {
    m_pool.setMaxThreadCount(std::max(1, std::min(4, QThread::idealThreadCount() - 1)));
    m_pool.setObjectName("thumbnails");
}

ThumbnailCache::~ThumbnailCache() {
    m_pool.clear();
    m_pool.waitForDone();
}

ThumbnailCache::FileStamp ThumbnailCache::stampOf(const QString& path) {
    const QFileInfo file(path);
    if (!file.exists()) return {};
    return {file.size(), file.lastModified()};
}

QImage ThumbnailCache::thumbnail(const Source& source) {
    if (const QImage* image = m_memory.object(source.key)) return *image;
    if (const auto failed = m_unreadable.constFind(source.key); failed != m_unreadable.cend()) {
        if (*failed == stampOf(source.path)) return m_empty;
        m_unreadable.erase(failed);  // changed since: read it again
    }
    if (m_pending.contains(source.key) || m_beingWritten.contains(source.path)) return {};
    m_pending.insert(source.key);
    m_pool.start([this, source] {
        // Taken first: a file that changes while it is read is read again next time.
        const FileStamp stamp = stampOf(source.path);
        QImage image;
        if (!source.diskPath.isEmpty() && QFileInfo::exists(source.diskPath)) {
            QImageReader kept(source.diskPath, "PNG");
            image = ImageDecoding::read(kept);
        }
        if (image.isNull()) {
            image = MovieFrames::squareCover(m_reader(source, m_side), m_side);
            // A movie deleted meanwhile, or one a writer took up meanwhile, leaves no thumbnail beside it.
            if (!image.isNull() && !source.diskPath.isEmpty() && QFileInfo::exists(source.path) &&
                !m_beingWritten.contains(source.path))
                writePng(image, source.diskPath);
        }
        // The cache waits for this task before it goes, so `this` is alive here.
        QMetaObject::invokeMethod(
            this, [this, source, image, stamp] { delivered(source, image, stamp); }, Qt::QueuedConnection);
    });
    return {};
}

void ThumbnailCache::delivered(const Source& source, const QImage& image, const FileStamp& stamp) {
    m_pending.remove(source.key);
    if (!image.isNull()) {
        // Kept in memory also when read from disk: repeats in one visit stay off the disk.
        m_memory.insert(source.key, new QImage(image), image.sizeInBytes());
    } else if (!m_beingWritten.contains(source.path)) {
        m_unreadable.insert(source.key, stamp);
        Log::warning(kLog, QStringLiteral("No thumbnail for %1: the file cannot be read; it is not read again "
                                          "until it changes")
                               .arg(QFileInfo(source.path).fileName()));
    }
    emit ready(source.key, image);
}

void ThumbnailCache::clear() {
    m_memory.clear();
    m_unreadable.clear();
}

void ThumbnailCache::forget(const QString& key) {
    m_memory.remove(key);
    m_unreadable.remove(key);
}
