/*
 * Carries out the file steps of a library change with POSIX calls beneath Qt's file classes.
 * stage() either hard-links a moved file or copies its bytes to a staging path, and fsyncs the
 * result so its contents reach disk before rename() exposes it; syncDirectory() then makes the
 * rename itself durable. Failures become a ResultError whose code is a MediaErrorCode, with a
 * translated text naming the file. moveToTrash() wraps Qt's trash move, prepares the user's trash
 * first, and moves the file back when it lands outside a trash folder.
 */
#include "platform/MediaStoreFiles.h"

#include "platform/MediaStoreText.h"

#include <QCoreApplication>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {
using MediaStoreText::tr;

// Only the last part of the path appears in the message: /a/b/x.jpg gives x.jpg.
ResultError unreadable(const QString& source, const QString& reason) {
    return mediaError(MediaErrorCode::SourceUnreadable,
                      tr("The file %1 could not be read: %2").arg(QFileInfo(source).fileName(), reason));
}

ResultError writeFailed(const QString& source, const QString& reason) {
    return mediaError(MediaErrorCode::WriteFailed, tr("The file %1 could not be added to the media library: %2")
                                                       .arg(QFileInfo(source).fileName(), reason));
}

// Turns an errno value into strerror's text, decoded from the local 8-bit encoding; callers
// capture errno before any later call can change it.
QString systemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Opens the file read-only only to get a descriptor for fsync; false when either the open or the
// fsync fails.
bool syncFile(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

Result<> copyBytes(const QString& source, const QString& staged) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) return unreadable(source, in.errorString());
    QFile out(staged);
    // NewOnly makes the open fail if the staging path already exists, so a leftover file is never
    // overwritten or appended to.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return writeFailed(source, out.errorString());
    // A 1 MiB buffer, left uninitialised because each read fills it; only the first `got` bytes
    // are written.
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 got = in.read(buffer.data(), buffer.size());
        // From here on, each failure removes the output, so nothing is left at `staged`.
        if (got < 0) {
            out.remove();
            return unreadable(source, in.errorString());
        }
        if (got == 0) break;
        if (out.write(buffer.constData(), got) != got) {
            // The reason is taken before remove(), which may reset the file's error string.
            const QString reason = out.errorString();
            out.remove();
            return writeFailed(source, reason);
        }
    }
    // flush() hands Qt's buffered bytes to the descriptor and fsync forces them to disk; only
    // after both does the staged copy count as complete.
    if (!out.flush() || ::fsync(out.handle()) != 0) {
        // Falls back to errno's text when Qt's error string is empty.
        const QString reason = out.errorString().isEmpty() ? systemError(errno) : out.errorString();
        out.remove();
        return writeFailed(source, reason);
    }
    out.close();
    return {};
}
}  // namespace

Result<> MediaStoreFiles::stage(const QString& source, const QString& staged, MediaTransferMode mode) {
    const QFileInfo info(source);
    if (!info.exists()) return unreadable(source, tr("it does not exist"));
    if (!info.isFile()) return unreadable(source, tr("it is not a file"));
    // AT_SYMLINK_FOLLOW links the file a symbolic link points to rather than the link itself; the
    // source name stays until the change is committed.
    if (mode == MediaTransferMode::Move) {
        if (::linkat(AT_FDCWD, QFile::encodeName(source).constData(), AT_FDCWD, QFile::encodeName(staged).constData(),
                     AT_SYMLINK_FOLLOW) == 0) {
            if (syncFile(staged)) return {};
            // errno is saved first because removeFile() calls unlink, which can change it.
            const int error = errno;
            removeFile(staged);
            return writeFailed(source, systemError(error));
        }
        // Another file system, or links not allowed there: copy instead.
    }
    // Reached for Copy and for any failed link, whatever its errno.
    return copyBytes(source, staged);
}

Result<> MediaStoreFiles::rename(const QString& from, const QString& to) {
    // POSIX rename replaces an existing `to` in one step; a failure is reported under `from`'s
    // file name.
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0) return {};
    return writeFailed(from, systemError(errno));
}

bool MediaStoreFiles::syncDirectory(const QString& path) {
    // O_DIRECTORY makes the open fail for anything but a folder; an fsync on the folder's
    // descriptor makes the renames inside it durable.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool MediaStoreFiles::removeFile(const QString& path) {
    // A file that is already gone counts as removed, so a second removal, or the removal of a file
    // that was never staged, still returns true.
    return ::unlink(QFile::encodeName(path).constData()) == 0 || errno == ENOENT;
}

Result<QString> MediaStoreFiles::moveToTrash(const QString& path) {
    const auto failed = [&path](const QString& reason) {
        return Result<QString>(mediaError(MediaErrorCode::TrashFailed, tr("%1 could not be moved to the trash: %2")
                                                                           .arg(QFileInfo(path).fileName(), reason)));
    };
    // Qt makes a trash in the current folder when the user's one is missing
    // and cannot be made, so the user's trash is made here first.
    const QString home = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).filePath("Trash");
    // mkpath also succeeds when the folders already exist, so this costs nothing after the first
    // call.
    if (!QDir().mkpath(QDir(home).filePath("files")) || !QDir().mkpath(QDir(home).filePath("info")))
        return failed(tr("the trash folder %1 cannot be made").arg(QDir::toNativeSeparators(home)));
    QFile file(path);
    if (!file.moveToTrash()) return failed(file.errorString());
    // After a successful moveToTrash, QFile's fileName() is the file's new path.
    const QString trashedAt = QFileInfo(file.fileName()).absoluteFilePath();
    // Anywhere but a trash's files folder (the user's, or a .Trash of the
    // file's own disk) is not the trash: put the file back.
    const QDir filesDir = QFileInfo(trashedAt).absoluteDir();
    QDir trashDir = filesDir;
    // Example: <home>/files/x.jpg passes because the parent of files equals `home`;
    // /mnt/d/.Trash-1000/files/x.jpg passes by its .Trash prefix; any other place fails.
    const bool inTrash = filesDir.dirName() == "files" && trashDir.cdUp() &&
                         (trashDir.absolutePath() == QDir(home).absolutePath() || trashDir.dirName().startsWith(".Trash"));
    if (inTrash) return trashedAt;
    static_cast<void>(rename(trashedAt, path));  // best effort: the failure below is what the user hears
    return failed(tr("no trash folder could be found for it"));
}
