// The library window copies recovered videos into the settings' album. The
// settings window may rename that album while the library is open: a copy
// made after the rename goes into the album the settings name then, in
// whichever order the rename, the listing and the selection come; a copy
// already under way keeps the album it started for.
#include "LibraryWindowFixture.h"
#include "app/Settings.h"
#include "media_library/MediaLibraryWindow.h"
#include "media_library/RecoveredVideosController.h"
#include "platform/MediaStore.h"
#include "platform/SecretStore.h"
#include "platform/UserDefaults.h"
#include "support/EventLoopWait.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <memory>

namespace {

enum class AlbumStep {
    SettingsRename,            // the settings window stores "Playoffs" as the album and closes
    SettingsRenameToExisting,  // ... stores "Saturday Game", an album the library has
    ShowRecovered,             // the user opens "Recovered Videos"
    SelectFirst,               // select mode, the first movie picked
    Copy,                      // "Copy to Photos Library", then its end
    CopyWithoutWaiting,        // the copy starts; the next step comes while it runs
    WaitForCopy,
};

struct AlbumCase {
    const char* name;
    std::vector<AlbumStep> steps;
    const char* album;       // the album holding the copied movie
    const char* notCreated;  // an album that must not have been made ("" none)
};

void PrintTo(const AlbumCase& c, std::ostream* os) { *os << c.name; }

class LibraryFollowsTheAlbumName : public ::testing::TestWithParam<AlbumCase>, protected library_test::LibraryFolder {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(documents));
        ASSERT_TRUE(library.createAlbum("Saturday Game", &existingAlbum).success);
        ASSERT_TRUE(library_test::writeMovie(QDir(documents).filePath("left behind.mp4"), "purple", 2));
        defaults.setString("SettingsAlbumName", "Vardlo");
        settings.setPreferences();
    }

    // As main.cpp opens it: the album the settings name at the time.
    MediaLibraryWindow::Services services() { return LibraryFolder::services(settings.libraryAlbumName()); }

    void settingsRename(const char* album) {
        defaults.setString("SettingsAlbumName", album);
        settings.setPreferences();
        QApplication::processEvents();
    }

    void perform(MediaLibraryWindow& window, AlbumStep step) {
        RecoveredVideosController& recovered = window.recoveredVideos();
        switch (step) {
        case AlbumStep::SettingsRename: settingsRename("Playoffs"); break;
        case AlbumStep::SettingsRenameToExisting: settingsRename("Saturday Game"); break;
        case AlbumStep::ShowRecovered: window.showRecoveredVideos(); break;
        case AlbumStep::SelectFirst:
            ASSERT_FALSE(recovered.assets().isEmpty());
            recovered.handleSelectButtonItem();
            recovered.tapItem(0);
            break;
        case AlbumStep::Copy:
            recovered.copySelection();
            ASSERT_TRUE(event_loop::runUntil([&] { return !recovered.isCopying(); }));
            break;
        case AlbumStep::CopyWithoutWaiting:
            recovered.copySelection();
            ASSERT_TRUE(recovered.isCopying());
            break;
        case AlbumStep::WaitForCopy: ASSERT_TRUE(event_loop::runUntil([&] { return !recovered.isCopying(); })); break;
        }
    }

    int assetsInAlbumTitled(const QString& title) const {
        int count = 0;
        for (const MediaAlbum& album : library.fetchAlbumsWithTitle(title))
            count += static_cast<int>(album.assetIdentifiers.size());
        return count;
    }

    MemorySecretStore secrets;
    Settings settings{defaults, secrets, Settings::Probes{[] { return false; }, [] { return false; }}};
    QString existingAlbum;
};

TEST_P(LibraryFollowsTheAlbumName, ACopyGoesToTheAlbumTheSettingsNameWhenItStarts) {
    const AlbumCase& c = GetParam();
    MediaLibraryWindow window(services());
    window.show();
    for (AlbumStep step : c.steps) {
        perform(window, step);
        if (HasFatalFailure()) return;
    }
    EXPECT_EQ(assetsInAlbumTitled(c.album), 1) << "the copied movie's album";
    if (*c.notCreated) {
        EXPECT_TRUE(library.fetchAlbumsWithTitle(c.notCreated).empty()) << c.notCreated << " was made";
    }
}

using S = AlbumStep;
INSTANTIATE_TEST_SUITE_P(
    Orders, LibraryFollowsTheAlbumName,
    ::testing::Values(AlbumCase{"NotRenamed", {S::ShowRecovered, S::SelectFirst, S::Copy}, "Vardlo", "Playoffs"},
                      AlbumCase{"RenamedBeforeTheListIsShown",
                                {S::SettingsRename, S::ShowRecovered, S::SelectFirst, S::Copy},
                                "Playoffs",
                                "Vardlo"},
                      AlbumCase{"RenamedWhileTheListIsShown",
                                {S::ShowRecovered, S::SettingsRename, S::SelectFirst, S::Copy},
                                "Playoffs",
                                "Vardlo"},
                      AlbumCase{"RenamedWithAMovieSelected",
                                {S::ShowRecovered, S::SelectFirst, S::SettingsRename, S::Copy},
                                "Playoffs",
                                "Vardlo"},
                      AlbumCase{"RenamedToAnAlbumTheLibraryHas",
                                {S::ShowRecovered, S::SelectFirst, S::SettingsRenameToExisting, S::Copy},
                                "Saturday Game",
                                "Vardlo"},
                      AlbumCase{
                          "RenamedWhileTheCopyRuns",
                          {S::ShowRecovered, S::SelectFirst, S::CopyWithoutWaiting, S::SettingsRename, S::WaitForCopy},
                          "Vardlo",
                          "Playoffs"}),
    [](const ::testing::TestParamInfo<AlbumCase>& info) { return std::string(info.param.name); });

}  // namespace
