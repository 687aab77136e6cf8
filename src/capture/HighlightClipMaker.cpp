#include "capture/HighlightClipMaker.h"

#include "platform/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

ClipCutter::Result HighlightClipMaker::make(const QString& sourcePath, const QString& targetPath, double start,
                                            double duration, const ClipCutter::Options& options) {
    const auto writeFailed = [](const QString& text) {
        return ClipCutter::Result::failure(text, static_cast<int>(ClipCutter::ErrorCode::WriteFailed));
    };
    const QString folder = QFileInfo(targetPath).absolutePath();
    if (!AppPaths::ensureDir(folder)) return writeFailed(QStringLiteral("The folder %1 cannot be made.").arg(folder));
    // Same folder, so the final rename stays on one file system.
    QTemporaryDir work(QDir(folder).filePath(QLatin1String(kWorkFolderPrefix) + QStringLiteral("XXXXXX")));
    if (!work.isValid())
        return writeFailed(QStringLiteral("No working folder in %1: %2").arg(folder, work.errorString()));
    const QString staged = work.filePath(QStringLiteral("clip.mp4"));
    ClipCutter::Result result = ClipCutter::cut(sourcePath, staged, start, duration, options);
    if (!result.ok()) return result;
    if (!QFile::rename(staged, targetPath))
        return writeFailed(QStringLiteral("The clip cannot be moved to %1.").arg(targetPath));
    return result;
}
