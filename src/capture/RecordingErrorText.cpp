/*
 * Builds the alert text for a recording cut short. It has three parts: the cause (disk full, with
 * the free megabytes, or the writer's error turned into a sentence), what was kept and where, and
 * advice that fits the cause. Disk full is decided either from the error's wording, matched
 * against the system's texts for the no-space, quota and file-too-large codes, or from the free
 * byte count. All user text is translated under one context, "RecordingErrorText".
 */
#include "capture/RecordingErrorText.h"

#include "capture/TQUtils.h"

#include <QCoreApplication>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace {
QString trErrorText(const char* text) { return QCoreApplication::translate("RecordingErrorText", text); }

// The writer's text for a failed write carries the system's reason, as
// strerror words it.
QString systemText(int code) {
    char buffer[256] = {};
    return QString::fromLocal8Bit(::strerror_r(code, buffer, sizeof buffer));
}

// "cannot write the movie: Disk quota exceeded" → "Cannot write the movie: Disk quota exceeded."
QString sentence(QString text) {
    text = text.trimmed();
    // An empty or blank error still yields a sentence, so the line after "Cause:" is never empty.
    if (text.isEmpty()) return trErrorText("The movie writer gave no reason.");
    // Only the first letter is raised; the rest keeps the writer's case.
    text[0] = text[0].toUpper();
    if (!text.endsWith('.')) text += '.';
    return text;
}
}  // namespace

bool RecordingErrorText::saysDiskIsFull(const QString& error) {
    // Case-insensitive substring match against the system's text for each of the three codes.
    for (const int code : {ENOSPC, EDQUOT, EFBIG})
        if (error.contains(systemText(code), Qt::CaseInsensitive)) return true;
    return false;
}

bool RecordingErrorText::isDiskFull(const QString& error, int64_t freeBytes) {
    // Either test is enough: wording about lack of space counts even when space is reported free,
    // and too little free space counts whatever the error says.
    return saysDiskIsFull(error) || !TQUtils::freeSpaceIsAvailableOnDisk(freeBytes);
}

QString RecordingErrorText::title() { return trErrorText("Video Recording Error"); }

QString RecordingErrorText::length(double seconds) {
    // Negative values and NaN both fail seconds >= 0, so an unknown length returns an empty
    // string, which message leaves out.
    if (!(seconds >= 0)) return {};
    // Rounded to the nearest second: 0.4 gives "less than a second", 1.4 gives "1 second", 59.6
    // rounds to 60 and gives "1 min 0 s", and 125 gives "2 min 5 s".
    const auto whole = static_cast<int64_t>(std::llround(seconds));
    if (whole < 1) return trErrorText("less than a second");
    if (whole == 1) return trErrorText("1 second");
    if (whole < 60) return trErrorText("%1 seconds").arg(whole);
    return trErrorText("%1 min %2 s").arg(whole / 60).arg(whole % 60);
}

QString RecordingErrorText::message(const RecordingCutShort& report, int64_t freeBytes) {
    const bool diskFull = isDiskFull(report.error, freeBytes);
    // Free space is shown in decimal megabytes, with a negative count shown as 0: 2,500,000 bytes
    // gives 2 MB.
    QString text = diskFull ? trErrorText("Recording was stopped because the disk is full: %1 MB free.")
                                  .arg(std::max<int64_t>(freeBytes, 0) / 1000000)
                            : trErrorText("Recording was stopped by an error. Cause: %1").arg(sentence(report.error));

    const QString kept = length(report.seconds);
    // The length is added in parentheses only when it is known.
    const QString video = kept.isEmpty() ? trErrorText("The video recorded before that")
                                         : trErrorText("The video recorded before that (%1)").arg(kept);
    switch (report.kept) {
    case RecordingCutShort::Kept::Album:
        text += trErrorText("\n\n%1 was saved to the album \"%2\" in the Photos Library.").arg(video, report.album);
        break;
    case RecordingCutShort::Kept::RecoveredVideos:
        text += trErrorText(
                    "\n\n%1 could not be moved into the album, so it was kept where it was recorded: tap the "
                    "'Library' button, then 'Recovered Videos'.")
                    .arg(video);
        // albumError is added only when it has text that is not blank, and it is worded as a
        // sentence.
        if (!report.albumError.trimmed().isEmpty())
            text += trErrorText(" More detail: %1").arg(sentence(report.albumError));
        break;
    case RecordingCutShort::Kept::Nothing:
        text += trErrorText("\n\nNothing had been recorded yet, so no video was kept.");
        break;
    }

    // Uses the same disk-full result as the opening line, so the advice and the cause always
    // agree.
    if (diskFull)
        text += trErrorText(
            "\n\nFree up space on the disk (delete or move videos you no longer need) before recording again.");
    else
        text += trErrorText(
            "\n\nIf this error occurs frequently try using the 'Alternate Recording Mode' located in settings "
            "under 'Camera & Video Options'.");
    return text;
}
