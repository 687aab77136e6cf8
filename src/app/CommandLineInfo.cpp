/*
 * Answers --help and --version before the application starts. answer() scans the arguments; on the
 * first request for either, it prints usage() or version() to stdout and returns exit code 0.
 * Otherwise it returns nothing and start-up goes on. usage() ends with the file locations, which
 * dataLocations() reads from AppPaths.
 */
#include "app/CommandLineInfo.h"

#include "platform/AppPaths.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstring>

namespace {
QString dataLocations() {
    // The same names the program sets once it runs, so the paths are the real ones.
    QCoreApplication::setOrganizationName(QStringLiteral("Vardlo"));
    QCoreApplication::setApplicationName(QStringLiteral("vardlo"));
    QString text;
    // The VARDLO_HOME line appears only when AppPaths reports a home folder.
    if (!AppPaths::home().isEmpty()) text += QStringLiteral("  (VARDLO_HOME is %1)\n").arg(AppPaths::home());
    text += QStringLiteral("  settings        %1\n").arg(AppPaths::userDefaultsFile());
    text += QStringLiteral("  documents       %1 (recordings being written, recovered videos)\n")
                .arg(AppPaths::documentsDir());
    text += QStringLiteral("  media library   %1\n").arg(AppPaths::mediaLibraryDir());
    text += QStringLiteral("  snapshots       %1 (pictures saved for a shared score)\n").arg(AppPaths::snapshotsDir());
    text += QStringLiteral("  live web page   %1 (the page's sign-in: cookies and site storage)\n")
                .arg(AppPaths::webProfileDir());
    text += QStringLiteral("  stream keys and passwords: the desktop keyring (Secret Service); without one,\n"
                           "  stream keys stay in the settings file, readable only by you.\n");
    return text;
}
}  // namespace

QString CommandLineInfo::version() {
    return QStringLiteral("vardlo %1").arg(QStringLiteral(VARDLO_VERSION));
}

QString CommandLineInfo::usage() {
    return QStringLiteral(
               "Usage: vardlo [--camera SOURCE] [LINK]\n"
               "Films sports: the camera picture with a live scoreboard over it, recorded to movie\n"
               "files in albums and streamed live over RTMP or RTMPS.\n"
               "\n"
               "Options:\n"
               "  --camera SOURCE   the picture to film: auto (the first V4L2 camera, else the\n"
               "                    test pattern; the default), test (the built-in test pattern),\n"
               "                    a device such as /dev/video2, or a movie file (looped)\n"
               "  LINK              a vardlo:// account link or a set-up link to open; handed to\n"
               "                    Vardlo when it already runs\n"
               "  -h, --help        show this text and exit\n"
               "  -v, --version     show the version and exit\n"
               "\n"
               "Environment:\n"
               "  VARDLO_HOME       keep every file of Vardlo under this folder\n"
               "  VARDLO_CAMERA     the camera source when no --camera is given\n"
               "\n"
               "Files:\n") +
           dataLocations();
}

std::optional<int> CommandLineInfo::answer(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        // A null entry is skipped rather than passed to strcmp.
        if (!arg) continue;
        // Arguments after "--" are never read as options, so a link that begins with a dash can
        // still be passed after it.
        if (std::strcmp(arg, "--") == 0) break;
        const bool wantsHelp = std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0;
        const bool wantsVersion = std::strcmp(arg, "--version") == 0 || std::strcmp(arg, "-v") == 0;
        // Any other argument, such as --camera or a link, is skipped. Only the first help or
        // version request is answered, so "-v -h" prints the version.
        if (!wantsHelp && !wantsVersion) continue;
        const QByteArray text = (wantsHelp ? usage() : QString(version() + QLatin1Char('\n'))).toLocal8Bit();
        std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stdout);
        // The output is flushed before returning, so the text reaches a pipe even if the caller
        // exits at once.
        std::fflush(stdout);
        return 0;
    }
    return std::nullopt;
}
