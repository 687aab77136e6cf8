#include "media_library/ThumbnailCache.h"

#include "media_library/MovieFrames.h"
#include "platform/FilesBeingWritten.h"

#include <QFileInfo>
#include <QMetaObject>
#include <QSaveFile>
#include <QThread>

namespace {
// Movies show the frame at a sixtieth of a second: past a black first frame.
constexpr double kFrameTime = 1.0 / 60;
// About 1,000 thumbnails of 200 pixels.
constexpr qsizetype kMemoryBudget = 160 * 1024 * 1024;

void writePng(const QImage& image, const QString& path) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG")) return;
    file.commit();
}
}  // namespace

QImage ThumbnailCache::readPicture(const Source& source, int side) {
    return source.type == MediaType::Video ? MovieFrames::frameAt(source.path, kFrameTime)
                                           : MovieFrames::photo(source.path, side);
}

ThumbnailCache::ThumbnailCache(int side, QObject* parent)
    : ThumbnailCache(side, &ThumbnailCache::readPicture, FilesBeingWritten::shared(), parent) {}

ThumbnailCache::ThumbnailCache(int side, Reader reader, const FilesBeingWritten& beingWritten, QObject* parent)
    : QObject(parent), m_side(side), m_reader(std::move(reader)), m_beingWritten(beingWritten),
      m_memory(kMemoryBudget) {
    m_pool.setMaxThreadCount(std::max(1, std::min(4, QThread::idealThreadCount() - 1)));
    m_pool.setObjectName("thumbnails");
}

ThumbnailCache::~ThumbnailCache() {
    m_pool.clear();
    m_pool.waitForDone();
}

QImage ThumbnailCache::thumbnail(const Source& source) {
    if (const QImage* image = m_memory.object(source.key)) return *image;
    if (m_pending.contains(source.key) || m_beingWritten.contains(source.path)) return {};
    m_pending.insert(source.key);
    m_pool.start([this, source] {
        QImage image;
        if (!source.diskPath.isEmpty() && QFileInfo::exists(source.diskPath)) image.load(source.diskPath, "PNG");
        if (image.isNull()) {
            image = MovieFrames::squareCover(m_reader(source, m_side), m_side);
            // A movie deleted meanwhile, or one a writer took up meanwhile, leaves no thumbnail beside it.
            if (!image.isNull() && !source.diskPath.isEmpty() && QFileInfo::exists(source.path) &&
                !m_beingWritten.contains(source.path))
                writePng(image, source.diskPath);
        }
        // The cache waits for this task before it goes, so `this` is alive here.
        QMetaObject::invokeMethod(this, [this, key = source.key, image] { delivered(key, image); }, Qt::QueuedConnection);
    });
    return {};
}

void ThumbnailCache::delivered(const QString& key, const QImage& image) {
    m_pending.remove(key);
    // Kept in memory also when read from disk: repeats in one visit stay off the disk.
    if (!image.isNull()) m_memory.insert(key, new QImage(image), image.sizeInBytes());
    emit ready(key, image);
}

void ThumbnailCache::clear() { m_memory.clear(); }
