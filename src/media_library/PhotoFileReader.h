#pragma once
#include "platform/Result.h"

#include <QImage>
#include <QSize>
#include <QString>

// Reads a library photo upright, by its EXIF orientation. For viewing it is
// fitted into the pixels of a screen, so a photo of any size shows: JPEG and
// PNG decode straight at that size. For a look it is read at full size, up
// to the pixel limit the editors use; a larger photo is refused with a
// message saying so. Any thread.
class PhotoFileReader {
public:
    PhotoFileReader() = delete;

    // The photo fitted into bounds, keeping its aspect; one that fits
    // already comes at its own size.
    static Result<QImage> readFitting(const QString& path, const QSize& bounds);
    // The photo at full size.
    static Result<QImage> readFullSize(const QString& path);
};
