#pragma once
#include <QString>

// Where Vardlo keeps its files. VARDLO_HOME, when set, roots everything
// (tests point it at a temporary folder); otherwise the desktop's usual places.
class AppPaths {
public:
    static QString home();                // VARDLO_HOME or empty
    static QString userDefaultsFile();    // the persistent user-defaults domain
    static QString documentsDir();        // the application's "Documents" folder
    static QString mediaLibraryDir();     // root of the media library
    static QString snapshotsDir();        // pictures saved for a share
    static QString webProfileDir();       // the live web page's browser profile (its sign-in)
    static QString runtimeDir();          // sockets and other per-session files
    // Makes sure a folder exists; returns false when it cannot be created.
    static bool ensureDir(const QString& path);
    // Whether files can be made in the folder (a file is created and removed
    // again). A full disk does not count against it: the folder is writable,
    // there is only no room at the moment, which the writes themselves report.
    static bool canCreateFilesIn(const QString& dir);
};
