/*
 * Tests the alert text shown when a recording stops early, built from a RecordingCutShort report
 * and the free bytes on the disk. Each table row gives the writer's error, the free space, what
 * was kept and how long it runs, and then the opening the message must have and a piece it must
 * contain. ENOSPC, EFBIG and EDQUOT, and an EIO with only 300,000 bytes free, are all told as a
 * full disk with the advice to free space. Any other error quotes its cause and advises the
 * alternate mode. Free space appears in whole megabytes, rounded down: 3,700,000 bytes give "3 MB"
 * and 300,000 give "0 MB".
 */
#include "capture/RecordingErrorText.h"

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

namespace {
// Builds expected texts from the platform's own strerror, so they match its wording for the same
// errno.
QString systemText(int code) {
    return QString::fromLocal8Bit(std::strerror(code));
}
}  // namespace

// One alert says what stopped the recording, what was kept of it and where,
// and what to do.
TEST(RecordingErrorText, NamesTheCauseWhatWasKeptAndTheRemedy) {
    using Kept = RecordingCutShort::Kept;
    // Exactly one of these two remedies is expected in each message; the checks at the end of the
    // loop compare both against advisesAlternateMode.
    const QString alternateMode = "If this error occurs frequently try using the 'Alternate Recording Mode'";
    const QString freeSpace = "Free up space on the disk (delete or move videos you no longer need)";
    struct Case {
        const char* name;
        QString error;
        int64_t freeBytes;
        Kept kept;
        double seconds;
        QString albumError;
        QString cause;     // the message starts with it
        QString keptText;  // a part of the message
        bool advisesAlternateMode;
    };
    // Lengths read as worked: 6.2 s becomes "6 seconds", 125 s "2 min 5 s", 1 s "1 second", 0.2 s
    // "less than a second", and -1 gives no length at all.
    const Case cases[] = {
        {"the writer found no space", "cannot write the movie: " + systemText(ENOSPC), 3'700'000, Kept::Album, 6.2, "",
         "Recording was stopped because the disk is full: 3 MB free.",
         "The video recorded before that (6 seconds) was saved to the album \"Kaldrun\" in the Photos Library.", false},
        {"the file may not grow", "cannot write the movie: " + systemText(EFBIG), 5'000'000'000, Kept::RecoveredVideos,
         125, "The media library's index could not be written: " + systemText(ENOSPC),
         "Recording was stopped because the disk is full: 5000 MB free.",
         "The video recorded before that (2 min 5 s) could not be moved into the album, so it was kept where it was "
         "recorded: tap the 'Library' button, then 'Recovered Videos'. More detail: The media library's index could "
         "not be written: " + systemText(ENOSPC) + ".",
         false},
        {"over the quota", "cannot finish the movie: " + systemText(EDQUOT), 2'000'000'000, Kept::Nothing, 0, "",
         "Recording was stopped because the disk is full: 2000 MB free.",
         "Nothing had been recorded yet, so no video was kept.", false},
        {"space ran out whatever the writer said", "cannot write the movie: " + systemText(EIO), 300'000, Kept::Album,
         1, "", "Recording was stopped because the disk is full: 0 MB free.", "(1 second) was saved", false},
        {"another failure", "cannot write the movie: " + systemText(EIO), 50'000'000'000, Kept::Album, 0.2, "",
         "Recording was stopped by an error. Cause: Cannot write the movie: " + systemText(EIO) + ".",
         "(less than a second) was saved", true},
        {"no reason given, length not known", "", 50'000'000'000, Kept::RecoveredVideos, -1, "",
         "Recording was stopped by an error. Cause: The movie writer gave no reason.",
         "\n\nThe video recorded before that could not be moved into the album", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingCutShort report;
        // The writer's lower-case error comes back in the message capitalised and ending with a
        // full stop.
        report.error = c.error;
        report.kept = c.kept;
        report.seconds = c.seconds;
        // The album name is the same in every case; the first case expects it quoted in the kept
        // text.
        report.album = "Kaldrun";
        report.albumError = c.albumError;
        const QString message = RecordingErrorText::message(report, c.freeBytes);
        // Each failed check prints the whole message.
        EXPECT_TRUE(message.startsWith(c.cause)) << message.toStdString();
        EXPECT_TRUE(message.contains(c.keptText)) << message.toStdString();
        EXPECT_EQ(message.contains(alternateMode), c.advisesAlternateMode) << message.toStdString();
        EXPECT_EQ(message.contains(freeSpace), !c.advisesAlternateMode) << message.toStdString();
        // The save is over when the alert is built, so nothing may speak of it as still to come.
        EXPECT_FALSE(message.contains("will be saved")) << "the save has ended: its outcome is told";
    }
    EXPECT_EQ(RecordingErrorText::title(), "Video Recording Error");
}
