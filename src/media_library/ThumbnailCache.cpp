#include "media_library/ThumbnailCache.h"

#include "media_library/MovieFrames.h"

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

ThumbnailCache::ThumbnailCache(int side, QObject* parent) : QObject(parent), m_side(side), m_memory(kMemoryBudget) {
    m_pool.setMaxThreadCount(std::max(1, std::min(4, QThread::idealThreadCount() - 1)));
    m_pool.setObjectName("thumbnails");
}

ThumbnailCache::~ThumbnailCache() {
    m_pool.clear();
    m_pool.waitForDone();
}

QImage ThumbnailCache::thumbnail(const Source& source) {
    if (const QImage* image = m_memory.object(source.key)) return *image;
    if (m_pending.contains(source.key)) return {};
    m_pending.insert(source.key);
    const int side = m_side;
    m_pool.start([this, source, side] {
        QImage image;
        if (!source.diskPath.isEmpty() && QFileInfo::exists(source.diskPath)) image.load(source.diskPath, "PNG");
        if (image.isNull()) {
            const QImage picture = source.type == MediaType::Video ? MovieFrames::frameAt(source.path, kFrameTime)
                                                                     : MovieFrames::photo(source.path, side);
            image = MovieFrames::squareCover(picture, side);
            // A movie deleted meanwhile leaves no thumbnail behind.
            if (!image.isNull() && !source.diskPath.isEmpty() && QFileInfo::exists(source.path))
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
