// Opening the library's grid over 1,000 movies: the time from making the
// window to a first paint with every visible thumbnail in it, and the
// process's memory then. Prints the figures and, last,
// `ratio <first paint ÷ 1 s>` (goal: at most 1).
#include "media_library/MediaLibraryWindow.h"
#include "media_library/PhotosBrowserController.h"
#include "media_library/PhotosBrowserWidget.h"
#include "platform/MediaStore.h"
#include "platform/UserDefaults.h"
#include "support/HelperProcess.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

namespace {
constexpr int kMovies = 1000;

// Reads the VmRSS line of /proc/self/status, given in kB, and divides by 1024; "VmRSS: 204800 kB"
// gives 200.0 MB. It returns -1 if the file can't be opened or has no such line.
double residentMegabytes() {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    return -1;
}

// Only rows whose visual rectangle meets the viewport are checked, and the first one without a
// decoration image returns false at once. Requiring seen > 0 keeps an empty or not yet laid out
// grid from counting as ready.
bool visibleThumbnailsReady(QListView& grid) {
    const QRect visible = grid.viewport()->rect();
    int seen = 0;
    for (int row = 0; row < grid.model()->rowCount(); ++row) {
        const QModelIndex index = grid.model()->index(row, 0);
        if (!grid.visualRect(index).intersects(visible)) continue;
        ++seen;
        if (index.data(Qt::DecorationRole).value<QImage>().isNull()) return false;
    }
    return seen > 0;
}
}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString movie = QDir(dir.path()).filePath("source.mp4");
    QProcess ffmpeg;
    helper_process::endsWithThisProcess(ffmpeg);
    // The lavfi test source makes a two-second 1280×720, 30 fps H.264 clip, so no movie file needs
    // to exist beforehand.
    ffmpeg.start("ffmpeg", {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                            "testsrc=size=1280x720:rate=30:duration=2", "-c:v", "libx264", "-pix_fmt", "yuv420p", movie});
    // A run that lasts longer than 120 s or exits with a nonzero code ends the bench with status
    // 1.
    if (!ffmpeg.waitForFinished(120000) || ffmpeg.exitCode() != 0) {
        std::fprintf(stderr, "ffmpeg could not make the test movie\n");
        return 1;
    }
    MediaStore library(QDir(dir.path()).filePath("Library"));
    MediaStoreChangeRequest request;
    // A single request copies the same movie 1000 times, and one performChanges call applies all
    // of the copies.
    for (int i = 0; i < kMovies; ++i) request.createAsset(movie, MediaType::Video, MediaTransferMode::Copy);
    if (!library.performChanges(request).success) {
        std::fprintf(stderr, "the library could not be filled\n");
        return 1;
    }
    UserDefaults defaults(QDir(dir.path()).filePath("defaults.json"));
    // Memory is read before the window is built, so the difference printed later is the window's
    // share.
    const double before = residentMegabytes();

    QElapsedTimer timer;
    // The timer starts before the services and the window are built, so the first paint includes
    // building them.
    timer.start();
    MediaLibraryWindow::Services services;
    services.library = &library;
    services.documentsDir = dir.path();
    services.defaults = &defaults;
    services.freeSpaceGB = [] { return QString("1"); };
    MediaLibraryWindow window(services);
    window.resize(1024, 700);
    window.show();
    window.browserWidget().showGrid(window.browser().collections(0)[0]);
    QListView& grid = window.browserWidget().grid();
    while (!visibleThumbnailsReady(grid) && timer.elapsed() < 120000) app.processEvents(QEventLoop::AllEvents, 5);
    // grab renders the window, so the measured time includes one full paint.
    window.grab();
    const double firstPaint = timer.elapsed() / 1000.0;
    const double after = residentMegabytes();

    std::printf("items %d\n", kMovies);
    std::printf("first paint %.3f s\n", firstPaint);
    std::printf("memory %.1f MB (%.1f MB more than before the window)\n", after, after - before);
    // Dividing by the one-second goal gives a figure where 1 or less meets the goal.
    std::printf("ratio %.3f\n", firstPaint / 1.0);
    return 0;
}
