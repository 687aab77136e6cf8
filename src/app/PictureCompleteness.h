#pragma once
#include <QByteArray>

class QImageReader;

// Whether a picture file holds the whole picture. Qt's decoders of some
// formats draw what a cut file holds and fill the rest (JPEG: libjpeg only
// warns at a premature end and Qt's reader feeds it an end-of-image marker;
// GIF: a frame cut short is returned; BMP: missing rows are left blank),
// reporting success. The structure of these formats says where the picture
// ends, so a file that stops before that end is damaged. Formats whose
// decoders fail on a cut file themselves are taken as they are. Any thread.
class PictureCompleteness {
public:
    PictureCompleteness() = delete;

    // The bytes of a picture file from its start.
    static bool isComplete(const QByteArray& bytes);
    // The file or buffer the reader reads, from its start; the reader's
    // device is left where it was. A device read as a stream cannot be looked
    // at twice and is left to the decoder.
    static bool isComplete(QImageReader& reader);
};
