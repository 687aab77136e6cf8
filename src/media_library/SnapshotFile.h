#pragma once
#include "platform/Result.h"

#include <QDateTime>
#include <QImage>
#include <QString>

// Writes a share's snapshot as a PNG. A new snapshot never takes the place of
// a file already there: it gets a name of its own in the folder.
class SnapshotFile {
public:
    SnapshotFile() = delete;

    // Where snapshots go unless the user picks a place (AppPaths::snapshotsDir()).
    static QString defaultFolder();
    // The name of the n-th snapshot of `stem`: the stem itself, then
    // "stem 2", "stem 3", … (the stem taken as it is, whatever it holds).
    static QString numberedName(const QString& stem, int n);
    // "Vardlo Score <date time>.png" in `folder` (made when missing), with
    // " 2", " 3", … added when that name is taken. The path written, or why
    // not, naming the place.
    static Result<QString> saveNew(const QImage& image, const QString& folder, const QDateTime& now);
    // Writes the PNG at a path the user chose (whose save dialog asked about
    // replacing a file there); a failure leaves a file there as it was.
    static Result<> saveAs(const QImage& image, const QString& path);

private:
    static Result<QByteArray> png(const QImage& image);
};
