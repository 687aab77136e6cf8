#pragma once
#include <QDateTime>
#include <QString>
#include <functional>

// How the library names the files it keeps: by the date and time the photo or
// movie was made ("2026-12-14 14-05-33.mp4", local time), so that someone
// browsing the folder with a file manager finds them; a second file of the
// same second gets a suffix ("2026-12-14 14-05-33 2.mp4").
class MediaStoreNames {
public:
    MediaStoreNames() = delete;

    // The first free name for something made at `date` with the given
    // extension (none when it is not plain); `taken` answers for each candidate.
    static QString dateName(const QDateTime& date, const QString& extension,
                            const std::function<bool(const QString&)>& taken);

    // The identifier of the asset kept in a file of this name: the older
    // names are identifiers; a date name gives one derived from it, so that
    // the catalogue can be rebuilt from the folder alone.
    static QString identifierFor(const QString& fileName);

    // A name the library may hold: one plain file name (no folders, not
    // hidden, no control characters), with a plain extension or none.
    static bool isLibraryFileName(const QString& fileName);
};
