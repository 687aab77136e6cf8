#pragma once
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <cstdint>

class Settings;
class UserDefaults;

// The free space of the recordings' disk against what a recording needs to
// go on: one rule for a start and for the running recording's check, so a
// recording that may start is not stopped by its first check.
struct RecordingSpace {
    int64_t freeBytes = 0;
    int64_t neededBytes = 0;
    bool enough() const { return freeBytes >= neededBytes; }
};

// Storage questions around recording: is there room to go on, would a file
// fit, how much is free, the canvas of the chosen resolution, and have
// movies been left behind in the Documents folder. Class operations only.
//
// Every figure is computed from byte counts, never read back from a text,
// so the answers do not depend on the locale. The overloads that take byte
// counts, a folder or user defaults answer for that input instead of this
// machine's disk and settings.
class TQUtils {
public:
    TQUtils() = delete;

    // Recording may go on while at least this much is free.
    static constexpr int64_t kFreeSpaceMargin = 0x100000;  // 1 MiB
    // How often a running recording looks at the free space, in seconds.
    static constexpr double kFreeSpaceCheckInterval = 20.0;

    static bool freeSpaceIsAvailableOnDisk();
    static bool freeSpaceIsAvailableOnDisk(int64_t freeBytes);

    // What a running recording needs free to be sure to reach the next check
    // and the one after it: twice the check interval at the bit rate
    // (Mbit/s, 10^6 bits), and never less than the margin. A bit rate or
    // interval that is not a positive number leaves only the margin.
    static int64_t freeSpaceNeededWhileRecording(double megabitsPerSecond, double checkInterval);
    // This machine's disk (or the free bytes given) against a recording at the chosen bit rate.
    static RecordingSpace recordingSpace(const Settings& settings);
    static RecordingSpace recordingSpace(int64_t freeBytes, const Settings& settings);

    // A file fits when it leaves the margin free. A file whose size cannot
    // be read counts as empty.
    static bool fileCanBeSavedToPhotoLibrary(const QUrl& fileURL);
    static bool fileCanBeSavedToPhotoLibrary(int64_t fileSize, int64_t freeBytes);
    // Whole MiB to free before the file fits with the margin; 0 when it fits.
    static double freeSpaceNeededToSavedToPhotoLibrary(const QUrl& fileURL);
    static double freeSpaceNeededToSavedToPhotoLibrary(int64_t fileSize, int64_t freeBytes);

    // Free space in gigabytes (10^9 bytes), the unit of TQDisk's figures.
    static double freeSpaceLeftInGB();
    static double freeSpaceLeftInGB(int64_t freeBytes);

    // The canvas of a recording resolution, portrait form (1080 x 1920 for
    // 1080p and 4K alike); 0 x 0 for a number outside the table.
    static QSizeF canvasSize(int64_t resolutionType);
    // The canvas of the stored resolution ("SettingsVideoResolutionKey",
    // read as stored), turned for a landscape orientation (3 or 4). Without
    // an orientation sensor the window's shape stands for the device's.
    static QSizeF cameraPreviewSize();
    static QSizeF cameraPreviewSize(const UserDefaults& defaults, int64_t deviceOrientation);

    // The name appended to the Documents folder as one more path component.
    static QString documentsPathForFileName(const QString& fileName);
    static QString documentsPathForFileName(const QString& fileName, const QString& documentsDir);

    // The movies the media library lists as recovered videos.
    static int64_t recoveredVideoFilesCount();
    static int64_t recoveredVideoFilesCount(const QString& documentsDir);

    // At launch: removes what a save killed half-way left unreadable, then
    // compares the recovered videos with those the user last saw or was told
    // of; when one is new, says so in a toast and clears the "went to
    // background while recording" flag. Stores what it counted in every
    // case. The launch's own overload then cuts the highlights a killed
    // recording kept on disk.
    static void checkForNewRecoveredVideos();
    static void checkForNewRecoveredVideos(UserDefaults& defaults, Settings& settings, const QString& documentsDir);

    static const QString& recoveredVideosTitle();
    static const QString& recoveredVideosMessage();
    static constexpr double kRecoveredVideosToastDuration = 30.0;
};
