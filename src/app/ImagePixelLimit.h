#pragma once
#include <QImage>
#include <QSize>
#include <cstdint>

class QImageReader;

// The largest picture Vardlo decodes at full size: about 48 megapixels, any
// camera photo, never a decompression bomb. The editors' picture choosers and
// the library's photo looks share it.
//
// Qt's own allocation limit (128 MB, about 33 megapixels) is one setting for
// the whole process, so it is left alone: a picture whose header is within
// this limit is decoded into an image allocated here instead.
class ImagePixelLimit {
public:
    ImagePixelLimit() = delete;

    static constexpr int64_t kDefaultPixelLimit = 8000LL * 6000LL;

    // Whether a picture of this size has more pixels than the limit; an
    // unknown size is not (the decoded picture is checked instead).
    static bool exceeds(const QSize& size, int64_t pixelLimit = kDefaultPixelLimit);
    // The limit in whole megapixels, as the messages name it.
    static int64_t megapixels(int64_t pixels) { return pixels / 1000000; }

    // The reader's next picture at full size (and turned if the reader is
    // told to), drawable as ImageDecoding makes it, or a null image when it cannot be decoded, its file is
    // damaged or its header says it is over the limit. Any thread.
    static QImage readFullSize(QImageReader& reader, int64_t pixelLimit = kDefaultPixelLimit);
};
