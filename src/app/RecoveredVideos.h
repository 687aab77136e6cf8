#pragma once
#include "platform/FilesBeingWritten.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

class UserDefaults;

// Movies left in the Documents folder: recordings and clips that never
// reached the media library (a failed save, or a stop while recording). A
// movie still being written (the recording under way, its clips, a merge or a
// cut) is not one of them.
class RecoveredVideos {
public:
    RecoveredVideos() = delete;

    static constexpr const char* kCountKey = "RecoveredVideosCountKey";

    enum class Order { Ascending, Descending };  // by modification date

    // A movie name: extension exactly "m4v", "mp4" or "mov".
    static bool isMovieFileName(const QString& fileName);
    // Paths of the movie files directly in the folder (hidden files and
    // files being written skipped), by modification date; files of the same
    // date by name. Empty when the folder cannot be read.
    static QStringList list(Order order, const QString& documentsDir,
                            const FilesBeingWritten& beingWritten = FilesBeingWritten::shared());
    static QStringList list(Order order = Order::Ascending);

    // The count the user last saw, for the launch check to compare with.
    static int64_t storedCount(const UserDefaults& defaults);
    static void storeCount(UserDefaults& defaults, int64_t count);

    // The file names of the movies the user was last shown or told of; none
    // when never stored (older settings hold only the count).
    static constexpr const char* kNamesKey = "RecoveredVideosNamesKey";
    static std::optional<QStringList> storedNames(const UserDefaults& defaults);
    // Stores the movies of `paths` (their names, and their count) as seen.
    static void storeSeen(UserDefaults& defaults, const QStringList& paths);
    // Whether `paths` holds a movie the user has not been shown or told of.
    static bool holdsUnseen(const UserDefaults& defaults, const QStringList& paths);
};
