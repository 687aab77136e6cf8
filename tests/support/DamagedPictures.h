#pragma once
#include "support/ImageFixtures.h"

#include <QByteArray>
#include <vector>

// Picture files cut short in the ways a copy or a download stops (in the
// picture data, near the end, right after the headers) for every format whose
// decoder draws a cut file without failing, and whole ones of the same kinds.
// Each is small: a speckled 64 x 48 picture.
namespace DamagedPictures {

struct File {
    const char* name;
    const char* fileName;
    QByteArray bytes;
};

inline QByteArray cutAt(const QByteArray& whole, double fraction) {
    return whole.left(static_cast<qsizetype>(whole.size() * fraction));
}

inline QImage picture() { return ImageFixtures::speckled(64, 48); }

inline std::vector<File> damaged() {
    const QByteArray jpeg = ImageFixtures::encoded(picture(), "jpeg");
    const QByteArray progressive = ImageFixtures::progressiveJpeg(picture());
    const QByteArray png = ImageFixtures::encoded(picture(), "png");
    const QByteArray gif = ImageFixtures::gif(picture());
    const QByteArray bmp = ImageFixtures::encoded(picture(), "bmp");
    const qsizetype firstScan = jpeg.indexOf("\xff\xda");
    return {
        {"JPEG cut in half", "cut.jpg", cutAt(jpeg, 0.5)},
        {"JPEG cut near its end", "cut.jpg", jpeg.left(jpeg.size() - 40)},
        {"JPEG cut right after its headers", "cut.jpg", jpeg.left(firstScan + 40)},
        {"progressive JPEG cut in half", "cut.jpg", cutAt(progressive, 0.5)},
        {"progressive JPEG cut near its end", "cut.jpg", progressive.left(progressive.size() - 40)},
        {"PNG cut in half", "cut.png", cutAt(png, 0.5)},
        {"PNG cut near its end", "cut.png", png.left(png.size() - 20)},
        {"GIF cut in half", "cut.gif", cutAt(gif, 0.5)},
        {"GIF cut near its end", "cut.gif", gif.left(gif.size() - 40)},
        {"BMP cut in half", "cut.bmp", cutAt(bmp, 0.5)},
    };
}

inline std::vector<File> whole() {
    const QByteArray jpeg = ImageFixtures::encoded(picture(), "jpeg");
    const QByteArray gif = ImageFixtures::gif(picture());
    return {
        {"JPEG", "whole.jpg", jpeg},
        // Some cameras pad a file after the picture's end.
        {"JPEG with bytes after its end", "whole.jpg", jpeg + QByteArray(64, '\0')},
        {"progressive JPEG", "whole.jpg", ImageFixtures::progressiveJpeg(picture())},
        {"PNG", "whole.png", ImageFixtures::encoded(picture(), "png")},
        {"GIF", "whole.gif", gif},
        {"GIF without its trailer", "whole.gif", gif.chopped(1)},
        {"BMP", "whole.bmp", ImageFixtures::encoded(picture(), "bmp")},
    };
}

}  // namespace DamagedPictures
