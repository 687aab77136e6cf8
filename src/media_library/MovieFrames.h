#pragma once
#include <QImage>
#include <QString>

struct AVFrame;

// Pictures taken from media files for the library's thumbnails. Any thread.
class MovieFrames {
public:
    MovieFrames() = delete;

    // The movie's first frame at or after `seconds`, upright as stored; null
    // when the file has no readable video.
    static QImage frameAt(const QString& path, double seconds);
    // A decoded video frame as a picture of its own size; null when it cannot be converted.
    static QImage toImage(const AVFrame* frame);
    // A photo read scaled down to about `side` pixels on its short edge
    // (decoding no more than needed), turned upright; null when unreadable.
    static QImage photo(const QString& path, int side);
    // The image scaled to cover a square of `side` pixels, centred, the
    // overflow cut off.
    static QImage squareCover(const QImage& image, int side);
};
