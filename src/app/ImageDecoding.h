#pragma once
#include <QImage>
#include <QSize>

class QImageReader;

// The one way a picture file or picture bytes become an image: every reader of
// pictures (the image store, the picture choosers, the library's viewer, looks
// and thumbnails) decodes through here, so whatever the file holds reaches the
// drawing code in the one format all of it handles: 32-bit RGB, with alpha when
// the picture has transparency.
//
// Qt decodes into the picture's nearest format (1-bit, indexed colour,
// greyscale, 16 bits a channel). Its smooth scaling keeps a 1-bit picture
// 1-bit, dithering every colour to black and white, and code that reads
// pixels as 32-bit words misreads the other formats; a 32-bit image has
// neither problem. Any thread.
class ImageDecoding {
public:
    ImageDecoding() = delete;

    // The reader's next picture (turned if the reader is told to), or a null
    // image when it cannot be decoded or its file is damaged (cut short: see
    // PictureCompleteness), never the part a decoder drew before it stopped.
    static QImage read(QImageReader& reader);
    // The same, scaled smoothly to `stored` (the stored picture's size, as
    // QImageReader::setScaledSize takes it). A decoder is asked to scale only
    // when it decodes into 32-bit colour or 8-bit grey (JPEG, colour PNG);
    // other pictures are decoded whole, up to the pixel limit, and scaled here.
    static QImage readScaled(QImageReader& reader, const QSize& stored);
    // A decoded picture in the drawable format: itself when it is in it
    // already, else converted colour for colour (never dithered).
    static QImage drawable(QImage image);
};
