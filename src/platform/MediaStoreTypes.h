#pragma once
#include "platform/Result.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

// The value types of the media library: what fetches hand out and what
// changes report. Plain copies; holding one never locks the library.

// Numbers as stored in the index; read values are range-checked.
enum class MediaType : int { Unknown = 0, Image = 1, Video = 2, Audio = 3 };

enum class MediaAuthorizationStatus : int {
    NotDetermined = 0,  // not asked yet
    Restricted = 1,
    Denied = 2,         // the library folder cannot be created or written
    Authorized = 3,
    Limited = 4,
};

// Copy leaves the source file in place; Move hands it to the library, and the
// source goes away only once the change has been committed.
enum class MediaTransferMode : int { Copy = 0, Move = 1 };

// What an edit stored with an edited copy: whose format it is, the edit itself
// (for that format to read) and the asset it was made from. Read back from
// the index, it is outside input to whoever reads the data.
struct MediaAdjustment {
    QString formatIdentifier;
    QString formatVersion;
    QString data;
    QString originalIdentifier;  // the unedited asset
    bool operator==(const MediaAdjustment&) const = default;
};

struct MediaAsset {
    QString identifier;   // UUID text
    QString fileName;     // the file in the library's folder: its date and time, or (older files) the identifier
    MediaType mediaType = MediaType::Unknown;
    QDateTime creationDate;       // UTC
    std::optional<double> duration;  // seconds; only when it could be read
    bool favorite = false;
    std::optional<MediaAdjustment> adjustment;  // only on edited copies
};

struct MediaAlbum {
    QString identifier;  // UUID text
    QString title;       // any text; never used to build a path
    QStringList assetIdentifiers;  // members, in the order they were added
};

enum class MediaErrorCode : int {
    AccessDenied = 1,     // the library folder cannot be created or written
    SourceUnreadable = 2, // a file to import is missing, not a file, or cannot be read
    WriteFailed = 3,      // copying into the library, flushing or renaming failed
    IndexWriteFailed = 4, // the index could not be replaced
    NotFound = 5,         // a change names an asset or album that does not exist
    TrashFailed = 6,      // a file could not be moved to the trash
};

struct MediaError {
    MediaErrorCode code = MediaErrorCode::WriteFailed;
    QString description;  // for the user
    // The failure a Result carries: its code is a MediaErrorCode's number.
    static MediaError from(const ResultError& error) {
        return {static_cast<MediaErrorCode>(error.code), error.text};
    }
};

// A library failure in the one failure shape: the code as its number, the description as the text.
inline ResultError mediaError(MediaErrorCode code, QString description) {
    return {static_cast<int>(code), std::move(description)};
}

// What one committed change did. Observers get it after the change is on disk.
struct MediaStoreChange {
    QStringList insertedAssets;
    QStringList removedAssets;
    QStringList insertedAlbums;
    QStringList changedAlbums;  // membership changed
    QStringList changedAssets;  // properties (favourite) changed
    bool isEmpty() const {
        return insertedAssets.isEmpty() && removedAssets.isEmpty() && insertedAlbums.isEmpty() &&
               changedAlbums.isEmpty() && changedAssets.isEmpty();
    }
};

struct MediaChangeResult {
    bool success = false;
    std::optional<MediaError> error;  // set exactly when success is false
    MediaStoreChange change;
    // The identifiers of the new assets by those their request handed out: a
    // new asset's identifier follows from its file's name.
    QHash<QString, QString> assetIdentifiers;
    // Moved files that the library took over but that could not be removed
    // from their old place afterwards (the library's copy is complete).
    QStringList leftoverSources;

    // Whether the change was made, in the one failure shape (see mediaError()).
    Result<> outcome() const {
        if (success) return {};
        const MediaError failure = error.value_or(MediaError{});
        return mediaError(failure.code, failure.description);
    }
};
