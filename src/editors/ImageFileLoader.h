#pragma once
#include "app/ImagePixelLimit.h"
#include "platform/Result.h"

#include <QImage>
#include <QString>
#include <cstdint>

// Reads a picture the user chose: decoded by its content (not its file name), turned
// upright by its EXIF orientation, and refused with a message the user can act on when
// it is no picture or too large to decode.
class ImageFileLoader {
public:
    static constexpr int64_t kDefaultPixelLimit = ImagePixelLimit::kDefaultPixelLimit;

    // The upright picture, or a failure with the message.
    static Result<QImage> load(const QString& path, int64_t pixelLimit = kDefaultPixelLimit);
};
