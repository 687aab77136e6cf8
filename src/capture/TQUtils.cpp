#include "capture/TQUtils.h"

#include "app/RecoveredVideos.h"
#include "app/Settings.h"
#include "app/TQAlert.h"
#include "app/TQDevice.h"
#include "app/TQDisk.h"
#include "capture/RecordingLeftovers.h"
#include "capture/SaveUtils.h"
#include "platform/AppPaths.h"
#include "platform/UserDefaults.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();

// Sizes and free space below zero mean nothing; treating them as zero keeps
// the differences below free of overflow.
int64_t nonNegative(int64_t bytes) {
    return std::max<int64_t>(0, bytes);
}

int64_t fileSize(const QUrl& fileURL) {
    if (!fileURL.isLocalFile()) return 0;
    const QFileInfo info(fileURL.toLocalFile());
    return info.isFile() ? nonNegative(info.size()) : 0;
}

}  // namespace

bool TQUtils::freeSpaceIsAvailableOnDisk() {
    return freeSpaceIsAvailableOnDisk(TQDisk::freeDiskSpaceInBytes());
}

bool TQUtils::freeSpaceIsAvailableOnDisk(int64_t freeBytes) {
    return freeBytes >= kFreeSpaceMargin;
}

int64_t TQUtils::freeSpaceNeededWhileRecording(double megabitsPerSecond, double checkInterval) {
    if (!(megabitsPerSecond > 0.0) || !(checkInterval > 0.0)) return kFreeSpaceMargin;
    const double bytes = std::ceil(2.0 * checkInterval * megabitsPerSecond * 1e6 / 8.0);
    // 2^63 as a double; anything at or above it does not fit.
    if (!(bytes < 9223372036854775808.0)) return kMax;
    return std::max(kFreeSpaceMargin, static_cast<int64_t>(bytes));
}

RecordingSpace TQUtils::recordingSpace(const Settings& settings) {
    return recordingSpace(TQDisk::freeDiskSpaceInBytes(), settings);
}

RecordingSpace TQUtils::recordingSpace(int64_t freeBytes, const Settings& settings) {
    return {freeBytes, freeSpaceNeededWhileRecording(settings.videoBitRate(), kFreeSpaceCheckInterval)};
}

bool TQUtils::fileCanBeSavedToPhotoLibrary(const QUrl& fileURL) {
    return fileCanBeSavedToPhotoLibrary(fileSize(fileURL), TQDisk::freeDiskSpaceInBytes());
}

bool TQUtils::fileCanBeSavedToPhotoLibrary(int64_t fileSize, int64_t freeBytes) {
    return nonNegative(freeBytes) - nonNegative(fileSize) >= kFreeSpaceMargin;
}

double TQUtils::freeSpaceNeededToSavedToPhotoLibrary(const QUrl& fileURL) {
    return freeSpaceNeededToSavedToPhotoLibrary(fileSize(fileURL), TQDisk::freeDiskSpaceInBytes());
}

double TQUtils::freeSpaceNeededToSavedToPhotoLibrary(int64_t fileSize, int64_t freeBytes) {
    const int64_t size = nonNegative(fileSize);
    const int64_t free = nonNegative(freeBytes);
    if (free - size >= kFreeSpaceMargin) return 0.0;
    // Missing bytes: size + margin - free, at least 1 here. Rounded up, so
    // that freeing the figure really makes the file fit.
    const int64_t over = size - free;  // > -margin
    const uint64_t missing = over >= 0 ? static_cast<uint64_t>(over) + kFreeSpaceMargin
                                       : static_cast<uint64_t>(over + kFreeSpaceMargin);
    return static_cast<double>((missing + kFreeSpaceMargin - 1) / kFreeSpaceMargin);
}

double TQUtils::freeSpaceLeftInGB() {
    return freeSpaceLeftInGB(TQDisk::freeDiskSpaceInBytes());
}

double TQUtils::freeSpaceLeftInGB(int64_t freeBytes) {
    return static_cast<double>(freeBytes) / 1e9;
}

QSizeF TQUtils::canvasSize(int64_t resolutionType) {
    switch (resolutionType) {
    case 0:  // 1080p
    case 2:  // 4K records on a 1080p canvas
    case 3:  // 1080p at 60 fps
        return {1080.0, 1920.0};
    case 1:  // 720p
    case 4:  // 720p at 60 fps
        return {720.0, 1280.0};
    default:
        return {0.0, 0.0};
    }
}

QSizeF TQUtils::cameraPreviewSize() {
    return cameraPreviewSize(UserDefaults::standardUserDefaults(), TQDevice::interfaceOrientation());
}

QSizeF TQUtils::cameraPreviewSize(const UserDefaults& defaults, int64_t deviceOrientation) {
    QSizeF size = canvasSize(defaults.integerForKey(QStringLiteral("SettingsVideoResolutionKey")));
    const bool landscape = deviceOrientation == 3 || deviceOrientation == 4;
    if (landscape && size.height() > size.width()) size.transpose();
    return size;
}

QString TQUtils::documentsPathForFileName(const QString& fileName) {
    return documentsPathForFileName(fileName, AppPaths::documentsDir());
}

QString TQUtils::documentsPathForFileName(const QString& fileName, const QString& documentsDir) {
    // Appended, never put in the folder's place: a leading "/" does not make
    // the name an absolute path.
    QString name = fileName;
    while (name.startsWith(QLatin1Char('/'))) name.remove(0, 1);
    QString dir = documentsDir;
    while (dir.size() > 1 && dir.endsWith(QLatin1Char('/'))) dir.chop(1);
    if (name.isEmpty()) return dir;
    return dir.endsWith(QLatin1Char('/')) ? dir + name : dir + QLatin1Char('/') + name;
}

int64_t TQUtils::recoveredVideoFilesCount() {
    return recoveredVideoFilesCount(AppPaths::documentsDir());
}

int64_t TQUtils::recoveredVideoFilesCount(const QString& documentsDir) {
    return RecoveredVideos::list(RecoveredVideos::Order::Ascending, documentsDir).size();
}

void TQUtils::checkForNewRecoveredVideos() {
    Settings& settings = Settings::getInstance();
    checkForNewRecoveredVideos(settings.defaults(), settings, AppPaths::documentsDir());
    // Highlights of a recording that never reached its save are cut now.
    SaveUtils::getInstance().cutNotedHighlights();
}

void TQUtils::checkForNewRecoveredVideos(UserDefaults& defaults, Settings& settings, const QString& documentsDir) {
    // What a save killed half-way left: an unreadable one is no video to announce.
    RecordingLeftovers::clean(documentsDir);
    const QStringList videos = RecoveredVideos::list(RecoveredVideos::Order::Ascending, documentsDir);
    // By name: a new video is announced even when another one went meanwhile.
    if (RecoveredVideos::holdsUnseen(defaults, videos)) {
        TQAlert::makeOkToast(recoveredVideosMessage(), recoveredVideosTitle(), kRecoveredVideosToastDuration);
        settings.setAppWentToBackgroundWhileRecording(false);
    }
    RecoveredVideos::storeSeen(defaults, videos);
}

const QString& TQUtils::recoveredVideosTitle() {
    static const QString title = QStringLiteral("Recovered Videos");
    return title;
}

const QString& TQUtils::recoveredVideosMessage() {
    static const QString message = QStringLiteral(
        "Something may have went wrong since last launch as there are new recovered videos.\n\n"
        "To recover, tap the Library icon and then tap 'Recovered Videos' at bottom. If this problem persists, "
        "please file a bug report (Settings > Send Feedback/Bug Report).");
    return message;
}
