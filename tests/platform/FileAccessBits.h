#pragma once
// The permission bits of a file, for tests of private files.
#include <QFile>
#include <QString>
#include <sys/stat.h>

namespace file_access {
// The file's rwx bits for owner, group and others; 0 when it cannot be read.
inline mode_t accessBits(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & 0777) : 0;
}
}  // namespace file_access
