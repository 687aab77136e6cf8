/*
 * Finds the hidden files that an interrupted merge or highlight cut left in the Documents folder
 * and settles each one. A file that still reads as a movie is renamed to a visible name; one that
 * does not is deleted. Each outcome is counted in the returned Cleaned. A merge leftover gets back
 * the final name it was heading for when that name is free, and a cut part gets a fresh UUID name.
 * Anything the given FilesBeingWritten lists is skipped, and a cut's work folder is deleted only
 * when none of its files were skipped.
 */
#include "capture/RecordingLeftovers.h"

#include "capture/HighlightClipMaker.h"
#include "capture/HighlightNotes.h"
#include "platform/Log.h"
#include "platform/media/MovieMerger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <algorithm>

namespace {
constexpr const char* kLeftoversLog = "vardlo.recording";

// A file counts as readable when MovieMerger can report a duration for it; this single test
// decides between keeping and removing.
bool readable(const QString& path) { return MovieMerger::videoDuration(path).has_value(); }

// `wanted` in `folder`, or a new name there when something already has it.
QString freeName(const QDir& folder, const QString& wanted) {
    // An empty wanted name, as cut parts pass, always falls through to a generated name. Example:
    // wanted "game.mov" while "game.mov" already exists gives "<UUID>.mov" in the same folder.
    if (!wanted.isEmpty() && !QFileInfo::exists(folder.filePath(wanted))) return folder.filePath(wanted);
    // The generated name keeps the wanted suffix, and falls back to mp4 when there is none.
    const QString suffix = QFileInfo(wanted).suffix().isEmpty() ? QStringLiteral("mp4") : QFileInfo(wanted).suffix();
    return folder.filePath(
        QStringLiteral("%1.%2").arg(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(), suffix));
}

// Keeps a readable leftover under a visible name; removes an unreadable one.
void settle(const QString& leftover, const QString& visible, RecordingLeftovers::Cleaned& cleaned) {
    // The rename is tried only after the read succeeds; if the rename fails, the code falls
    // through and deletes the leftover as if it were unreadable.
    if (readable(leftover) && QFile::rename(leftover, visible)) {
        Log::warning(kLeftoversLog, QStringLiteral("kept %1 left by an unfinished save as %2").arg(leftover, visible));
        ++cleaned.kept;
        return;
    }
    // Nothing is counted when the removal fails, so kept plus removed can be lower than the number
    // of leftovers found.
    if (QFile::remove(leftover)) {
        Log::warning(kLeftoversLog, QStringLiteral("removed %1: an unfinished save left it unreadable").arg(leftover));
        ++cleaned.removed;
    }
}
}  // namespace

// Same folder, prefixed name: "/x/Documents/game.mp4" becomes "/x/Documents/.merging-game.mp4",
// which clean() later strips back to "game.mp4".
QString RecordingLeftovers::mergingPath(const QString& finalPath) {
    const QFileInfo info(finalPath);
    return info.dir().filePath(QLatin1String(kMergingPrefix) + info.fileName());
}

QString RecordingLeftovers::shownText(QString text, QStringList hiddenPaths, const QString& folder) {
    // The longest first: a file inside a hidden folder before the folder.
    std::sort(hiddenPaths.begin(), hiddenPaths.end(),
              [](const QString& a, const QString& b) { return a.size() > b.size(); });
    const QString shown = QDir::toNativeSeparators(QDir::cleanPath(folder));
    // Each hidden path is replaced in the form given and again in native separators, since an
    // error text may carry either form; both become the same cleaned, native folder path.
    for (const QString& hidden : hiddenPaths) {
        if (hidden.isEmpty()) continue;
        text.replace(hidden, shown);
        text.replace(QDir::toNativeSeparators(hidden), shown);
    }
    return text;
}

RecordingLeftovers::Cleaned RecordingLeftovers::clean(const QString& documentsDir,
                                                      const FilesBeingWritten& beingWritten) {
    Cleaned cleaned;
    const QDir folder(documentsDir);
    const QString merging = QLatin1String(kMergingPrefix);
    // Only regular files whose names start with the merging prefix are listed. Hidden is needed
    // because the leading dot hides them on Unix-like systems, and symlinks are not listed, so a
    // link is never renamed or deleted.
    for (const QFileInfo& file : folder.entryInfoList({merging + QLatin1Char('*')},
                                                      QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
        // A merge this process is still running owns this file, and it must not be renamed or
        // deleted under it.
        if (beingWritten.contains(file.absoluteFilePath())) continue;
        // The visible name is the final name with the prefix cut off: ".merging-game.mp4" becomes
        // "game.mp4", or a UUID name when "game.mp4" already exists.
        settle(file.absoluteFilePath(), freeName(folder, file.fileName().mid(merging.size())), cleaned);
    }
    const QString cutting = QLatin1String(HighlightClipMaker::kWorkFolderPrefix);
    for (const QFileInfo& work : folder.entryInfoList({cutting + QLatin1Char('*')},
                                                      QDir::Dirs | QDir::Hidden | QDir::NoSymLinks |
                                                          QDir::NoDotAndDotDot)) {
        QDir workDir(work.absoluteFilePath());
        // A cut of a highlight still noted: the note makes the clip again
        // whole, so a part of it would only make the highlight twice.
        const QString clip = HighlightClipMaker::clipBaseName(work.fileName());
        // When clipBaseName finds no clip in the folder name, noted stays false and the parts are
        // settled like any other leftover.
        const bool noted = !clip.isEmpty() && QFileInfo::exists(HighlightNotes::notePath(documentsDir, clip));
        // Set when any file in the folder is still being written, which keeps the folder from
        // being deleted under that writer.
        bool busy = false;
        for (const QFileInfo& file : workDir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
            if (beingWritten.contains(file.absoluteFilePath())) {
                busy = true;
                continue;
            }
            if (noted) {
                QFile::remove(file.absoluteFilePath());
                ++cleaned.removed;
                continue;
            }
            // Parts of an unnoted cut are moved out to Documents itself under a fresh UUID name,
            // out of the work folder that is deleted next.
            settle(file.absoluteFilePath(), freeName(folder, QString()), cleaned);
        }
        // The folder is the cut's own: nothing of the user's is in it.
        if (!busy) workDir.removeRecursively();
    }
    return cleaned;
}
