/*
 * Measures the volume that holds the Documents folder with statvfs and formats byte counts as
 * locale-independent decimal strings. volumePath climbs to the nearest existing folder,
 * spaceOfVolume turns block counts into clamped byte counts, and every public byte or figure
 * function takes a fresh measurement.
 */
#include "app/TQDisk.h"

#include "platform/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <limits>
#include <sys/statvfs.h>

namespace {

int64_t clampedProduct(uint64_t blocks, uint64_t blockSize) {
    constexpr uint64_t kMax = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    // blocks * blockSize exceeds INT64_MAX exactly when blocks > max / blockSize, so such a volume
    // reports INT64_MAX; a block size of 0 gives 0.
    if (blockSize != 0 && blocks > kMax / blockSize) return std::numeric_limits<int64_t>::max();
    return static_cast<int64_t>(blocks * blockSize);
}

// bytes / unit rounded half away from zero to `digits` decimals, without
// trailing zeros. Integer arithmetic keeps the figure exact and locale-free.
QString decimalFigure(int64_t bytes, uint64_t unit, int digits) {
    uint64_t scale = 1;
    for (int i = 0; i < digits; ++i) scale *= 10;
    // For gigabytes with two digits, scale is 100 and step is 10^7, so each unit of `rounded` is
    // 0.01 GB.
    const uint64_t step = unit / scale;
    // A negative count, such as a used() below zero, is negated in unsigned arithmetic, which also
    // works for INT64_MIN.
    const uint64_t magnitude = bytes < 0 ? 0 - static_cast<uint64_t>(bytes) : static_cast<uint64_t>(bytes);
    // For example, 1,234,999,999 bytes in MB use step 100,000: the quotient is 12349 and the
    // remainder 99,999 is at least 50,000, so the result rounds to 12350 and prints "1235".
    const uint64_t rounded = magnitude / step + (magnitude % step >= (step + 1) / 2 ? 1 : 0);

    QString text = QString::number(rounded / scale);
    // Padding keeps leading zeros in the fraction: 6305 with scale 100 gives "63" and "05", which
    // prints "63.05".
    QString fraction = QString::number(rounded % scale).rightJustified(digits, QLatin1Char('0'));
    while (fraction.endsWith(QLatin1Char('0'))) fraction.chop(1);
    if (!fraction.isEmpty()) text += QLatin1Char('.') + fraction;
    // The sign is added only when something nonzero remains, so a tiny negative count prints "0"
    // and not "-0".
    if (bytes < 0 && rounded != 0) text.prepend(QLatin1Char('-'));
    return text;
}

}  // namespace

TQDisk::Space TQDisk::spaceOfVolume(const QString& path) {
    struct statvfs info {};
    // An empty path or a failing statvfs gives a default Space with every field zero.
    if (path.isEmpty() || ::statvfs(QFile::encodeName(path).constData(), &info) != 0) return {};
    Space space;
    space.total = clampedProduct(info.f_blocks, info.f_frsize);
    // f_bavail leaves out the blocks reserved for root, so used() counts that reserve as used.
    space.free = clampedProduct(info.f_bavail, info.f_frsize);
    return space;
}

QString TQDisk::volumePath() {
    // The Documents folder may not exist yet; the volume it will live on does.
    QFileInfo dir(QDir::cleanPath(QDir(AppPaths::documentsDir()).absolutePath()));
    while (!dir.exists() && !dir.isRoot()) dir = QFileInfo(dir.absolutePath());
    return dir.absoluteFilePath();
}

int64_t TQDisk::totalDiskSpaceInBytes() {
    return spaceOfVolume(volumePath()).total;
}

int64_t TQDisk::freeDiskSpaceInBytes() {
    return spaceOfVolume(volumePath()).free;
}

int64_t TQDisk::usedDiskSpaceInBytes() {
    // Total and free come from a single statvfs call here, so the two always belong to the same
    // moment.
    return spaceOfVolume(volumePath()).used();
}

QString TQDisk::GBFormatter(int64_t bytes) {
    return decimalFigure(bytes, 1'000'000'000, 2);
}

QString TQDisk::MBFormatter(int64_t bytes) {
    return decimalFigure(bytes, 1'000'000, 1);
}
