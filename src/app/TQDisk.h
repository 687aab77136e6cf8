#pragma once
#include <QString>
#include <cstdint>

// Space on the volume that holds the application's Documents folder, as byte
// counts and as bare decimal figures (1 GB = 10^9 bytes, 1 MB = 10^6 bytes).
// The figures always use "." as the decimal point and no grouping, whatever
// the locale, so that other code can read them back as numbers.
class TQDisk {
public:
    TQDisk() = delete;

    struct Space {
        int64_t total = 0;
        int64_t free = 0;  // what an ordinary user may still write
        int64_t used() const { return total - free; }
    };

    // The volume's space; all zero when it cannot be read.
    static Space spaceOfVolume(const QString& path);
    // The path whose volume is measured: the Documents folder, or the
    // nearest folder above it that exists.
    static QString volumePath();

    static int64_t totalDiskSpaceInBytes();
    static int64_t freeDiskSpaceInBytes();
    static int64_t usedDiskSpaceInBytes();

    static QString totalDiskSpaceInGB() { return GBFormatter(totalDiskSpaceInBytes()); }
    static QString freeDiskSpaceInGB() { return GBFormatter(freeDiskSpaceInBytes()); }
    static QString usedDiskSpaceInGB() { return GBFormatter(usedDiskSpaceInBytes()); }
    static QString totalDiskSpaceInMB() { return MBFormatter(totalDiskSpaceInBytes()); }
    static QString freeDiskSpaceInMB() { return MBFormatter(freeDiskSpaceInBytes()); }
    static QString usedDiskSpaceInMB() { return MBFormatter(usedDiskSpaceInBytes()); }

    // The gigabyte figures under their short names.
    static QString totalDiskSpace() { return totalDiskSpaceInGB(); }
    static QString freeDiskSpace() { return freeDiskSpaceInGB(); }
    static QString usedDiskSpace() { return usedDiskSpaceInGB(); }

    // Gigabytes with up to two decimals ("63.97"), megabytes with up to one
    // ("524.3"); trailing zeros are dropped ("1.5", "2").
    static QString GBFormatter(int64_t bytes);
    static QString MBFormatter(int64_t bytes);
};
