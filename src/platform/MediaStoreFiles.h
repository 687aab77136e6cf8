#pragma once
#include "platform/MediaStoreTypes.h"

#include <QString>

// The file-system steps of a library change. A new file is first staged under
// a hidden temporary name next to its final place and flushed to disk; only a
// rename makes it visible, so a failure or a crash never leaves half a file
// under a library name.
class MediaStoreFiles {
public:
    // The hidden name a file is staged under before it is renamed into place.
    static QString stagingName(const QString& fileName) { return '.' + fileName; }

    // Puts the contents of `source` at `staged` (which must not exist) and
    // flushes them. Move links the file when both are on one file system (the
    // source stays until the change is committed); otherwise, and for Copy,
    // the bytes are copied. On failure nothing is left at `staged`.
    // A failure's code is a MediaErrorCode (see mediaError()).
    static Result<> stage(const QString& source, const QString& staged, MediaTransferMode mode);
    static Result<> rename(const QString& from, const QString& to);
    // Flushes a folder's entries (the renames in it) to disk.
    static bool syncDirectory(const QString& path);
    static bool removeFile(const QString& path);
    // Moves the file to the desktop's trash; the value is where it went.
    static Result<QString> moveToTrash(const QString& path);
};
