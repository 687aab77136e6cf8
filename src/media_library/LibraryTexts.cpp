/*
 * Formats durations and file sizes with printf-style patterns and builds the translatable
 * free-space line.
 */
#include "media_library/LibraryTexts.h"

#include <QCoreApplication>
#include <cmath>

QString LibraryTexts::durationText(double seconds) {
    // NaN, infinities and negative values all read as 0, which gives " 0:00".
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    const auto hours = static_cast<int64_t>(seconds / 3600);
    const auto minutes = static_cast<int64_t>((seconds - static_cast<double>(hours) * 3600) / 60);
    // Example: 3725.9 s gives 1 hour, then 2 minutes from 125.9 s, then 5 seconds with the
    // fraction dropped, so " 1:02:05".
    const auto secs = static_cast<int64_t>(seconds - static_cast<double>(hours) * 3600 - static_cast<double>(minutes) * 60);
    if (hours == 0) return QString::asprintf("%2d:%02d", static_cast<int>(minutes), static_cast<int>(secs));
    return QString::asprintf("%2d:%02d:%02d", static_cast<int>(hours), static_cast<int>(minutes), static_cast<int>(secs));
}

QString LibraryTexts::fileSizeText(double kilobytes) {
    // Each unit steps by 1024; for example, 1536 KB gives "1.50 MB".
    if (kilobytes < 1024) return QString::asprintf("%.02f KB", kilobytes);
    const double megabytes = kilobytes / 1024;
    if (megabytes < 1024) return QString::asprintf("%.02f MB", megabytes);
    return QString::asprintf("%.02f GB", megabytes / 1024);
}

QString LibraryTexts::freeSpaceText(const QString& gigabytes) {
    return QCoreApplication::translate("LibraryTexts", "Free space: %1 GB").arg(gigabytes);
}
