#include "capture/HighlightClipMaker.h"

#include "platform/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

ClipCutter::Result HighlightClipMaker::make(const QString& sourcePath, const QString& targetPath, double start,
                                            double duration, const ClipCutter::Options& options) {
    using Error = ClipCutter::Error;
    ClipCutter::Result result;
    const QString folder = QFileInfo(targetPath).absolutePath();
    if (!AppPaths::ensureDir(folder)) {
        result.error = Error{ClipCutter::ErrorCode::WriteFailed, QStringLiteral("The folder %1 cannot be made.").arg(folder)};
        return result;
    }
    // Same folder, so the final rename stays on one file system.
    QTemporaryDir work(QDir(folder).filePath(QStringLiteral(".highlight-XXXXXX")));
    if (!work.isValid()) {
        result.error = Error{ClipCutter::ErrorCode::WriteFailed,
                             QStringLiteral("No working folder in %1: %2").arg(folder, work.errorString())};
        return result;
    }
    const QString staged = work.filePath(QStringLiteral("clip.mp4"));
    result = ClipCutter::cut(sourcePath, staged, start, duration, options);
    if (!result.ok()) return result;
    if (!QFile::rename(staged, targetPath)) {
        result.error = Error{ClipCutter::ErrorCode::WriteFailed,
                             QStringLiteral("The clip cannot be moved to %1.").arg(targetPath)};
    }
    return result;
}
