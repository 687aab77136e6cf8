#pragma once
#include "platform/Result.h"

#include <QByteArray>
#include <QString>

// Replaces a file in one step. The bytes go to a temporary file beside it,
// which is flushed, synced and checked before it is renamed over the old
// one: a full disk or any short write leaves the old file exactly as it was.
// (QSaveFile alone buffers the writes and commits even when flushing them
// failed, which replaces the file with a truncated or empty one.)
class AtomicFile {
public:
    AtomicFile() = delete;

    enum class Access {
        Default,    // as the umask makes new files (or as the old file was)
        OwnerOnly,  // read and write for the owner only (0600)
    };

    // A failure says why the file could not be written, in words for the
    // user ("No space left on device").
    static Result<> write(const QString& path, const QByteArray& bytes, Access access = Access::Default);
};
