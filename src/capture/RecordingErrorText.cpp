#include "capture/RecordingErrorText.h"

#include "capture/TQUtils.h"

#include <QCoreApplication>
#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {
QString tr(const char* text) { return QCoreApplication::translate("RecordingErrorText", text); }

// The writer's text for a failed write carries the system's reason, as
// strerror words it.
QString systemText(int code) {
    char buffer[256] = {};
    return QString::fromLocal8Bit(::strerror_r(code, buffer, sizeof buffer));
}

// "cannot write the movie: Disk quota exceeded" → "Cannot write the movie: Disk quota exceeded."
QString sentence(QString text) {
    text = text.trimmed();
    if (text.isEmpty()) return tr("The movie writer gave no reason.");
    text[0] = text[0].toUpper();
    if (!text.endsWith('.')) text += '.';
    return text;
}
}  // namespace

bool RecordingErrorText::saysDiskIsFull(const QString& error) {
    for (const int code : {ENOSPC, EDQUOT, EFBIG})
        if (error.contains(systemText(code), Qt::CaseInsensitive)) return true;
    return false;
}

bool RecordingErrorText::isDiskFull(const QString& error, int64_t freeBytes) {
    return saysDiskIsFull(error) || !TQUtils::freeSpaceIsAvailableOnDisk(freeBytes);
}

QString RecordingErrorText::message(const QString& error, int64_t freeBytes) {
    QString text = tr("Recording had to be stopped due to an error. Video will be saved to the Photos Library.");
    if (isDiskFull(error, freeBytes)) {
        const int64_t freeMB = std::max<int64_t>(freeBytes, 0) / 1000000;
        text += tr("\n\nThe disk is full: %1 MB free. Free up space on it (delete or move videos you no longer "
                   "need) before recording again.")
                    .arg(freeMB);
        return text;
    }
    text += tr("\n\nCause: %1").arg(sentence(error));
    text += tr("\n\nIf this error occurs frequently try using the 'Alternate Recording Mode' located in settings "
               "under 'Camera & Video Options'.");
    return text;
}
