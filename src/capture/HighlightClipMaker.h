#pragma once
#include "platform/media/ClipCutter.h"
#include "platform/media/MovieMerger.h"

#include <QString>
#include <vector>

// Cuts one clip and puts it at its final name in one step: the cutter writes
// into a fresh owner-only folder beside the target (a hidden one, so lists of
// the folder never see a half-written clip), and only a finished clip is
// renamed into place. Whatever happens, the private folder is removed.
class HighlightClipMaker {
public:
    HighlightClipMaker() = delete;

    // The private folders' names start with this, then the clip's name
    // without its extension and a dash (RecordingLeftovers looks for them).
    static constexpr const char* kWorkFolderPrefix = ".highlight-";
    // The clip's name (without its extension) that a private folder was made for.
    static QString clipBaseName(const QString& workFolderName);

    static ClipCutter::Result make(const QString& sourcePath, const QString& targetPath, double start,
                                   double duration, const ClipCutter::Options& options);
    // A clip made of pieces (a highlight reaching back over pauses), joined in
    // order; one piece is cut as above. `sourceBitRate` as MovieMerger takes it.
    static ClipCutter::Result make(const std::vector<MovieMerger::Range>& pieces, const QString& targetPath,
                                   const ClipCutter::Options& options, int sourceBitRate);
};
