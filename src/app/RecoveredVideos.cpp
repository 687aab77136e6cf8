/*
 * Finds movie files in a documents folder and remembers, in user defaults, which ones the user has
 * seen. list returns the absolute paths of m4v, mp4 and mov files, leaving out files being
 * written, sorted by modification time and then by name. storeSeen keeps their file names and
 * count. holdsUnseen checks a fresh list against those names, or against the count alone when no
 * names are stored.
 */
#include "app/RecoveredVideos.h"

#include "platform/AppPaths.h"
#include "platform/UserDefaults.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

bool RecoveredVideos::isMovieFileName(const QString& fileName) {
    // The comparison is case-sensitive, so "a.MP4" does not count as a movie.
    const QString suffix = QFileInfo(fileName).suffix();
    return suffix == QLatin1String("m4v") || suffix == QLatin1String("mp4") || suffix == QLatin1String("mov");
}

QStringList RecoveredVideos::list(Order order, const QString& documentsDir, const FilesBeingWritten& beingWritten) {
    // Without QDir::Hidden, names starting with a dot are left out.
    QFileInfoList entries = QDir(documentsDir).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::NoSort);
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [&](const QFileInfo& f) {
                                     // Files being written are matched by absolute path.
                                     return !isMovieFileName(f.fileName()) || beingWritten.contains(f.absoluteFilePath());
                                 }),
                  entries.end());
    // NoSort leaves the directory order open, so equal times fall back to the file name to give
    // the same order each call.
    std::stable_sort(entries.begin(), entries.end(), [order](const QFileInfo& a, const QFileInfo& b) {
        const QDateTime ma = a.lastModified(), mb = b.lastModified();
        if (ma != mb) return order == Order::Ascending ? ma < mb : ma > mb;
        return a.fileName() < b.fileName();
    });
    QStringList paths;
    paths.reserve(entries.size());
    for (const QFileInfo& f : entries) paths.append(f.absoluteFilePath());
    return paths;
}

QStringList RecoveredVideos::list(Order order) {
    return list(order, AppPaths::documentsDir());
}

int64_t RecoveredVideos::storedCount(const UserDefaults& defaults) {
    return defaults.integerForKey(kCountKey);
}

void RecoveredVideos::storeCount(UserDefaults& defaults, int64_t count) {
    // Negative counts are stored as 0.
    defaults.setInteger(kCountKey, std::max<int64_t>(0, count));
}

std::optional<QStringList> RecoveredVideos::storedNames(const UserDefaults& defaults) {
    // A missing key gives nullopt, unlike a stored empty list, which gives an empty list of names.
    if (!defaults.hasObjectForKey(kNamesKey)) return std::nullopt;
    QStringList names;
    // Stored data: only texts are names.
    for (const QVariant& entry : defaults.arrayForKey(kNamesKey))
        if (entry.typeId() == QMetaType::QString) names.append(entry.toString());
    return names;
}

void RecoveredVideos::storeSeen(UserDefaults& defaults, const QStringList& paths) {
    QVariantList names;
    // Only file names are kept, so the same file is still seen if the folder's path changes.
    for (const QString& path : paths) names.append(QFileInfo(path).fileName());
    defaults.setObject(kNamesKey, names);
    storeCount(defaults, paths.size());
}

bool RecoveredVideos::holdsUnseen(const UserDefaults& defaults, const QStringList& paths) {
    const std::optional<QStringList> seen = storedNames(defaults);
    // Settings from before the names were kept: the count is all there is.
    if (!seen) return storedCount(defaults) != paths.size();
    // A path counts as unseen when its file name is not among the seen names; seen names whose
    // files are gone do not matter.
    return std::any_of(paths.begin(), paths.end(),
                       [&](const QString& path) { return !seen->contains(QFileInfo(path).fileName()); });
}
