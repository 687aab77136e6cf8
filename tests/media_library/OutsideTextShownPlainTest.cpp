// Names, paths and error texts with markup in them are shown as written in
// the library's messages, never drawn as bold text or pictures.
#include "LibraryTestSupport.h"
#include "media_library/MediaLibraryWindow.h"
#include "media_library/PhotoViewerController.h"
#include "media_library/PhotosBrowserController.h"
#include "media_library/PhotosBrowserWidget.h"
#include "media_library/RecoveredVideosController.h"
#include "media_library/ShareSheetDialog.h"
#include "platform/MediaStore.h"
#include "platform/UserDefaults.h"
#include "support/ShownText.h"

#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {
// The smallest library for these message tests: one album holding one photo, so the viewer can
// open item 0.
struct LibraryWithAPhoto : ::testing::Test {
    QTemporaryDir dir;
    std::unique_ptr<MediaStore> library;
    std::unique_ptr<UserDefaults> defaults;

    void SetUp() override {
        library = std::make_unique<MediaStore>(QDir(dir.path()).filePath("Library"));
        defaults = std::make_unique<UserDefaults>(QDir(dir.path()).filePath("defaults.json"));
        QString album;
        ASSERT_TRUE(library->createAlbum("Saturday Game", &album).success);
        const QString photo = QDir(dir.path()).filePath("team.jpg");
        ASSERT_TRUE(library_test::writePhoto(photo, QColor(90, 150, 220), QDateTime::currentDateTime()));
        ASSERT_TRUE(library->createAsset(photo, MediaType::Image, MediaTransferMode::Copy, album).success);
    }
    MediaLibraryWindow::Services services() {
        MediaLibraryWindow::Services s;
        s.library = library.get();
        s.documentsDir = QDir(dir.path()).filePath("Documents");
        s.defaults = defaults.get();
        s.albumName = "Vardlo";
        s.freeSpaceGB = [] { return QString("42.5"); };
        // Always succeeds, so no message box other than the one under test can appear.
        s.showInFolder = [](const QString&) { return Result<>::success(); };
        return s;
    }
};
}  // namespace

// Each screen's failure message, fed a text full of markup.
TEST_F(LibraryWithAPhoto, FailureMessagesShowMarkupAsWritten) {
    const QString markup = shown_text::hostileMarkup();
    // Each case brings one screen forward and makes its controller emit failed with a title and
    // the markup as its text.
    struct Case {
        const char* name;
        std::function<void(MediaLibraryWindow&)> fail;
    };
    const Case cases[] = {
        {"the browser",
         [&](MediaLibraryWindow& w) {
             w.showBrowser();
             emit w.browser().failed("Not Deleted", markup);
         }},
        {"the documents' videos",
         [&](MediaLibraryWindow& w) {
             w.showRecoveredVideos();
             emit w.recoveredVideos().failed("Not Copied", markup);
         }},
        {"the viewer",
         [&](MediaLibraryWindow& w) {
             // Item 0 of the first collection's grid, the one photo in the library.
             w.browserWidget().showGrid(w.browser().collections(2)[0]);
             w.showViewer(0);
             ASSERT_TRUE(w.viewer());
             emit w.viewer()->failed("Could Not Edit", markup);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new window per case, so findChild can only find that case's box.
        MediaLibraryWindow window(services());
        window.show();
        c.fail(window);
        QMessageBox* box = window.findChild<QMessageBox*>();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        // On failure the message lists every text the box shows, joined by bars.
        EXPECT_TRUE(shown_text::showsAsWritten(*box, markup)) << shown_text::inWindow(*box).join(" | ").toStdString();
    }
}

TEST(ShareSheetShownPlainTest, ASaveFailureNamesThePathAsWritten) {
    // A hostile file name under /proc, so the save fails and the error has to name the path.
    const QString path = "/proc/" + shown_text::hostileFileName() + ".png";
    QImage snapshot(64, 36, QImage::Format_RGB32);
    snapshot.fill(Qt::darkGreen);
    // The only service filled in returns path, the destination the save button writes to.
    ShareSheetDialog dialog(ShareSheetController("text", snapshot, {{}, {}, [&] { return path; }, {}}));
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->text() == "Save Snapshot…") button->click();
    QMessageBox* box = dialog.findChild<QMessageBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(shown_text::showsAsWritten(*box, path)) << shown_text::inWindow(*box).join(" | ").toStdString();
}
