/*
 * Writes a highlight clip, cut from one movie or joined from several pieces, inside a temporary
 * folder beside its target, and renames the finished file into place. Only a complete clip ever
 * carries the target name. Both make overloads go through staged, whose QTemporaryDir removes the
 * working folder when staged returns, on success or failure. clipBaseName reads the clip's name
 * back out of such a folder's name.
 */
#include "capture/HighlightClipMaker.h"

#include "capture/RecordingLeftovers.h"
#include "platform/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>

namespace {
// Failures carry the cutter's error code as an int beside their text.
ClipCutter::Result clipFailure(ClipCutter::ErrorCode code, const QString& text) {
    return ClipCutter::Result::failure(text, static_cast<int>(code));
}

// Runs `write` on a private path beside the target and renames what it wrote into place.
ClipCutter::Result staged(const QString& targetPath, const std::function<ClipCutter::Result(const QString&)>& write) {
    const QString folder = QFileInfo(targetPath).absolutePath();
    // The target's folder is created first. If that fails, nothing else is made.
    if (!AppPaths::ensureDir(folder))
        return clipFailure(ClipCutter::ErrorCode::WriteFailed, QStringLiteral("The folder %1 cannot be made.").arg(folder));
    // Same folder, so the final rename stays on one file system; named after
    // the clip, so what a killed cut leaves is known as this clip's.
    QTemporaryDir work(QDir(folder).filePath(QLatin1String(HighlightClipMaker::kWorkFolderPrefix) +
                                             QFileInfo(targetPath).completeBaseName() + QStringLiteral("-XXXXXX")));
    if (!work.isValid())
        return clipFailure(ClipCutter::ErrorCode::WriteFailed,
                           QStringLiteral("No working folder in %1: %2").arg(folder, work.errorString()));
    // The rename below moves this file out, and the folder itself goes when work leaves scope.
    const QString path = work.filePath(QStringLiteral("clip.mp4"));
    ClipCutter::Result result = write(path);
    // The user may read the error: it names the folder, not the hidden work.
    if (!result.ok())
        return ClipCutter::Result::failure(RecordingLeftovers::shownText(result.errorText(), {path, work.path()}, folder),
                                           result.errorCode());
    // QFile::rename does not replace an existing file, so a clip already at targetPath makes this
    // fail, and the new clip is removed with the folder.
    if (!QFile::rename(path, targetPath))
        return clipFailure(ClipCutter::ErrorCode::WriteFailed,
                           QStringLiteral("The clip cannot be moved to %1.").arg(targetPath));
    return result;
}
}  // namespace

// Example: ".highlight-a-b-Xy12Zq" gives "a-b". The last dash is taken, so dashes inside the
// clip's name survive. ".highlight--Xy12Zq" has its dash right at the prefix's end and gives
// empty, as does any name without the prefix.
QString HighlightClipMaker::clipBaseName(const QString& workFolderName) {
    const QString prefix = QLatin1String(kWorkFolderPrefix);
    const qsizetype dash = workFolderName.lastIndexOf(QLatin1Char('-'));
    if (!workFolderName.startsWith(prefix) || dash <= prefix.size()) return {};
    return workFolderName.mid(prefix.size(), dash - prefix.size());
}

ClipCutter::Result HighlightClipMaker::make(const QString& sourcePath, const QString& targetPath, double start,
                                            double duration, const ClipCutter::Options& options) {
    return staged(targetPath, [&](const QString& path) {
        return ClipCutter::cut(sourcePath, path, start, duration, options);
    });
}

ClipCutter::Result HighlightClipMaker::make(const std::vector<MovieMerger::Range>& pieces, const QString& targetPath,
                                            const ClipCutter::Options& options, int sourceBitRate) {
    // An empty list is refused before any folder is made.
    if (pieces.empty()) return clipFailure(ClipCutter::ErrorCode::EmptyRange, QStringLiteral("The clip has no picture."));
    // A single piece needs no join and is cut straight from its movie.
    if (pieces.size() == 1) return make(pieces[0].path, targetPath, pieces[0].start, pieces[0].duration, options);
    return staged(targetPath, [&](const QString& path) -> ClipCutter::Result {
        // Audio follows the cut options, and the bit rate passes through to the merger unchanged.
        MovieMerger merger(pieces, path, MovieMerger::Options{options.includeAudio, sourceBitRate});
        if (merger.run() != MovieMerger::Status::Completed)
            return clipFailure(ClipCutter::ErrorCode::SourceUnreadable,
                               QStringLiteral("The pieces of the clip cannot be joined: %1").arg(merger.errorString()));
        // The joined clip reports the first piece's start and the merger's measured duration, with
        // its last two fields zero.
        return ClipCutter::Clip{pieces.front().start, merger.duration(), 0, 0};
    });
}
