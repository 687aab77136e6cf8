#pragma once
#include <QImage>
#include <QString>

// Pictures taken from media files for the library's thumbnails. Any thread.
class MovieFrames {
public:
    MovieFrames() = delete;

    // The movie's first frame at or after `seconds`, upright as stored; null
    // when the file has no readable video.
    static QImage frameAt(const QString& path, double seconds);
    // A photo read scaled down to about `side` pixels on its short edge
    // (decoding no more than needed), turned upright; null when unreadable.
    static QImage photo(const QString& path, int side);
    // The image scaled to cover a square of `side` pixels, centred, the
    // overflow cut off.
    static QImage squareCover(const QImage& image, int side);
};
