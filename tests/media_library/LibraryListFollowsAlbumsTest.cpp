// The library's list of albums follows the library while the window is open:
// a recording saved meanwhile into an album the library did not have yet, or
// another library window copying recovered videos into one, lists that album,
// and a click on it opens its grid. Through the library window as the camera
// screen opens it, with the save the camera makes.
#include "LibraryWindowFixture.h"
#include "capture/TQPhotosManager.h"
#include "media_library/MediaLibraryWindow.h"
#include "media_library/PhotosBrowserController.h"
#include "media_library/PhotosBrowserWidget.h"
#include "media_library/RecoveredVideosController.h"
#include "platform/MediaStore.h"
#include "platform/UserDefaults.h"
#include "support/EventLoopWait.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <memory>

namespace {

enum class AlbumWriter {
    RecordingSaved,           // the camera saves a recording into the settings' new album
    OtherWindowCopiesVideos,  // another library window copies a recovered video into it
};

struct ListCase {
    const char* name;
    AlbumWriter writer;
    bool gridShownMeanwhile;  // the user is in a grid when the album is made, then goes back
};

void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

class LibraryListFollowsAlbums : public ::testing::TestWithParam<ListCase>, protected library_test::LibraryFolder {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(documents));
        ASSERT_TRUE(library.createAlbum("Saturday Game", &existingAlbum).success);
        ASSERT_TRUE(library_test::writeMovie(QDir(documents).filePath("left behind.mp4"), "purple", 2));
    }

    void makeAlbum(AlbumWriter writer) {
        if (writer == AlbumWriter::RecordingSaved) {
            const QString movie = QDir(dir.path()).filePath("game.mp4");
            ASSERT_TRUE(library_test::writeMovie(movie, "green", 2));
            std::atomic<bool> saved{false};
            auto transfer = std::make_shared<TQPhotosManager>(nullptr, "Playoffs", QStringList{movie},
                                                              TQPhotosManager::Services{&library, nullptr});
            transfer->setDisplayBeginHud(false);
            transfer->setDisplayEndHud(false);
            transfer->saveVideos([&saved](const Result<>&) { saved = true; });
            ASSERT_TRUE(event_loop::runUntil([&] { return saved.load(); }));
        } else {
            MediaLibraryWindow other(services("Playoffs"));
            other.showRecoveredVideos();
            RecoveredVideosController& recovered = other.recoveredVideos();
            ASSERT_FALSE(recovered.assets().isEmpty());
            recovered.handleSelectButtonItem();
            recovered.tapItem(0);
            recovered.copySelection();
            ASSERT_TRUE(event_loop::runUntil([&] { return !recovered.isCopying(); }));
        }
        ASSERT_FALSE(library.fetchAlbumsWithTitle("Playoffs").empty());
        QApplication::processEvents();
    }

    static QListWidgetItem* listed(QListWidget& list, const QString& title) {
        for (int i = 0; i < list.count(); ++i)
            if (list.item(i)->text() == title) return list.item(i);
        return nullptr;
    }

    QString existingAlbum;
};

TEST_P(LibraryListFollowsAlbums, AnAlbumMadeWhileTheWindowIsOpenIsListedAndOpens) {
    const ListCase& c = GetParam();
    MediaLibraryWindow window(services("Playoffs"));
    window.resize(720, 560);
    window.show();
    PhotosBrowserWidget& browser = window.browserWidget();
    ASSERT_TRUE(listed(browser.list(), "Saturday Game"));
    ASSERT_FALSE(listed(browser.list(), "Playoffs"));
    if (c.gridShownMeanwhile) browser.showGrid(window.browser().collections(0)[0]);

    makeAlbum(c.writer);
    if (HasFatalFailure()) return;
    if (c.gridShownMeanwhile) window.showBrowser();

    QListWidget& list = browser.list();
    QListWidgetItem* album = listed(list, "Playoffs");
    ASSERT_TRUE(album) << "the new album is listed";
    EXPECT_TRUE(listed(list, "Saturday Game"));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(album).center());
    ASSERT_TRUE(browser.gridShown());
    EXPECT_EQ(window.browser().collection().title, "Playoffs");
    EXPECT_EQ(window.browser().items().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, LibraryListFollowsAlbums,
    ::testing::Values(ListCase{"RecordingSavedWhileTheListShows", AlbumWriter::RecordingSaved, false},
                      ListCase{"OtherWindowCopiesWhileTheListShows", AlbumWriter::OtherWindowCopiesVideos, false},
                      ListCase{"RecordingSavedWhileAGridShows", AlbumWriter::RecordingSaved, true}),
    [](const ::testing::TestParamInfo<ListCase>& info) { return std::string(info.param.name); });

}  // namespace
