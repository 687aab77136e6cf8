#include "platform/AtomicFile.h"

#include <QSaveFile>
#include <cerrno>
#include <unistd.h>

namespace {
// Qt's own text for a failed flush is often "Unknown error": the system's
// reason is taken right after the call that failed.
QString reason(const QSaveFile& file, int error) {
    if (error != 0) return qt_error_string(error);
    return file.errorString();
}
}  // namespace

Result<> AtomicFile::write(const QString& path, const QByteArray& bytes, Access access) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return Result<>::failure(file.errorString());
    if (access == Access::OwnerOnly && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        const QString why = file.errorString();
        file.cancelWriting();
        return Result<>::failure(why);
    }
    errno = 0;
    if (file.write(bytes) != bytes.size() || !file.flush() || file.error() != QFileDevice::NoError) {
        const QString why = reason(file, errno);
        file.cancelWriting();
        return Result<>::failure(why);
    }
    // Some file systems only find out at the sync that the blocks do not fit.
    errno = 0;
    if (::fsync(file.handle()) != 0 && errno != EINVAL && errno != EROFS) {
        const QString why = reason(file, errno);
        file.cancelWriting();
        return Result<>::failure(why);
    }
    if (!file.commit()) return Result<>::failure(file.errorString());
    return Result<>::success();
}
