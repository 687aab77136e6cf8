// Escape in each screen of the library does what its way out does: Done
// closes the library, ‹ Photos and ‹ Back go back, and while choosing,
// Cancel leaves the choosing.
#include "LibraryWindowFixture.h"

#include "media_library/PhotoViewerWidget.h"
#include "media_library/PhotosBrowserWidget.h"
#include "media_library/RecoveredVideosWidget.h"
#include "media_library/ShareSheetDialog.h"
#include "support/EscapeIsCancel.h"

#include <QListWidget>
#include <QPushButton>

namespace {
// A library with one photo in an album and one recovered movie, its window
// opened as the camera screen's library button opens it.
struct OpenLibrary {
    library_test::LibraryFolder folder;
    QPointer<MediaLibraryWindow> window;
    ~OpenLibrary() { delete window.data(); }

    bool open() {
        if (!QDir().mkpath(folder.documents)) return false;
        QString album;
        const QString photo = QDir(folder.dir.path()).filePath("team.jpg");
        if (!library_test::writePhoto(photo, QColor(90, 150, 220), QDateTime::currentDateTime(), {320, 240})) return false;
        if (!folder.library.createAlbum("Saturday Game", &album).success) return false;
        if (!folder.library.createAsset(photo, MediaType::Image, MediaTransferMode::Copy, album).success) return false;
        if (!library_test::writeMovie(QDir(folder.documents).filePath("left behind.mp4"), "purple", 3)) return false;
        MediaLibraryWindow::Services s = folder.services();
        s.showInFolder = [](const QString&) { return Result<>::success(); };
        window = MediaLibraryWindow::open(nullptr, std::move(s));
        return window;
    }
    // The album's grid.
    void showGrid() {
        for (int section = 0; section < PhotosBrowserController::kSectionCount; ++section)
            for (const auto& collection : window->browser().collections(section))
                if (collection.title == "Saturday Game") window->browserWidget().showGrid(collection);
    }
    // What the user sees: whether the library is open, which screen it shows, whether they are choosing.
    QString shown() const {
        if (!window || !window->isVisible()) return QStringLiteral("closed");
        QString page = QStringLiteral("collections");
        if (window->viewerWidget() && window->viewerWidget()->isVisible()) page = QStringLiteral("viewer");
        else if (window->recoveredVideosWidget().isVisible()) page = QStringLiteral("recovered videos");
        else if (window->browserWidget().gridShown()) page = QStringLiteral("grid");
        return QStringLiteral("%1, choosing photos %2, choosing videos %3")
            .arg(page)
            .arg(window->browser().selectModeIsOn())
            .arg(window->recoveredVideos().selectModeIsOn());
    }
};

// The library at the screen `go` leads to; the cancel button titled `cancel`.
EscapeSubject library(const std::function<QWidget*(OpenLibrary&)>& go, const QString& cancel) {
    auto opened = std::make_shared<OpenLibrary>();
    if (!opened->open()) return {};
    QWidget* keyboard = go(*opened);
    EscapeSubject s{opened->window.data(), buttonTitled(*opened->window, cancel), keyboard, {}, opened};
    s.outcome = [opened] { return opened->shown(); };
    return s;
}

// The score's share sheet, opened as the sharing opens it.
EscapeSubject shareSheet() {
    auto* dialog = new ShareSheetDialog(ShareSheetController(" Hawks 3 - Owls 2", QImage(), {}));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return closingWindow(dialog, "Done");
}

const std::vector<EscapeCase> kScreens = {
    {"TheShareSheet", shareSheet},
    {"TheCollections",
     [] { return library([](OpenLibrary& l) -> QWidget* { return &l.window->browserWidget().list(); }, "Done"); }},
    {"AnAlbumsGrid", [] {
         return library(
             [](OpenLibrary& l) -> QWidget* {
                 l.showGrid();
                 return &l.window->browserWidget().grid();
             },
             "‹ Photos");
     }},
    {"ChoosingPhotosInTheGrid", [] {
         return library(
             [](OpenLibrary& l) -> QWidget* {
                 l.showGrid();
                 l.window->browser().handleSelectButtonItem();
                 return &l.window->browserWidget().grid();
             },
             "Cancel");
     }},
    {"ThePhotoViewer", [] {
         return library(
             [](OpenLibrary& l) -> QWidget* {
                 l.showGrid();
                 l.window->showViewer(0);
                 return l.window->viewerWidget()->editButton();
             },
             "‹ Back");
     }},
    {"TheRecoveredVideos", [] {
         return library(
             [](OpenLibrary& l) -> QWidget* {
                 l.window->showRecoveredVideos();
                 return &l.window->recoveredVideosWidget().grid();
             },
             "Done");
     }},
    {"ChoosingRecoveredVideos", [] {
         return library(
             [](OpenLibrary& l) -> QWidget* {
                 l.window->showRecoveredVideos();
                 l.window->recoveredVideos().handleSelectButtonItem();
                 return &l.window->recoveredVideosWidget().grid();
             },
             "Cancel");
     }},
};

struct EscapeIsCancel : ::testing::TestWithParam<EscapeCase> {};
}  // namespace

TEST_P(EscapeIsCancel, AsItsCancelButton) { expectEscapeIsCancel(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Library, EscapeIsCancel, ::testing::ValuesIn(kScreens), escapeCaseName);
