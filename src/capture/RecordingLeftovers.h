#pragma once
#include "platform/FilesBeingWritten.h"

#include <QString>
#include <QStringList>

// What a merge or a highlight cut leaves behind when the program is killed
// in the middle of it. Both work under hidden names in the Documents folder
// (a merge in ".merging-<final name>", a cut in a ".highlight-…" folder) and
// only a finished movie gets a visible name, so the media library never lists
// half a movie. At the next start, clean() deals with what such work left:
// a leftover that can be read is kept under a visible name, where the library
// lists it among the recovered videos; one that cannot be read is removed,
// and so is a part of a highlight's clip whose note is still there (the note
// makes the clip again, whole).
// Files with other names (recordings, the user's own) are never touched.
//
// Any thread; touches only the folder it is given.
class RecordingLeftovers {
public:
    RecordingLeftovers() = delete;

    static constexpr const char* kMergingPrefix = ".merging-";

    // Where a merge into `finalPath` writes until it is finished.
    static QString mergingPath(const QString& finalPath);

    // An error of such work as the user reads it: each hidden path in `text`
    // (a file or folder the user cannot see) becomes `folder`, which holds it
    // and which the user can find.
    static QString shownText(QString text, QStringList hiddenPaths, const QString& folder);

    struct Cleaned {
        int kept = 0;     // readable movies given a visible name
        int removed = 0;  // unreadable leftovers removed
    };
    // Files being written now (by this process) are left alone.
    static Cleaned clean(const QString& documentsDir,
                         const FilesBeingWritten& beingWritten = FilesBeingWritten::shared());
};
