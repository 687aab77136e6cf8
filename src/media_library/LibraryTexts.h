#pragma once
#include <QString>
#include <cstdint>

// The texts the library screens show for lengths and sizes.
class LibraryTexts {
public:
    LibraryTexts() = delete;

    // " 1:05" or " 1:02:05": whole hours, minutes and seconds, the first field two wide.
    static QString durationText(double seconds);
    // "%.02f KB" below 1024 KB, then MB below 1024 MB, then GB.
    static QString fileSizeText(double kilobytes);
    // "Free space: %@ GB".
    static QString freeSpaceText(const QString& gigabytes);
};
