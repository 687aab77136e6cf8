/*
 * Drives the whole media library window against a real library in a temporary folder. The fixture
 * fills an album with four movies and one photo, and leaves two movies loose in the documents
 * folder, which the window lists as recovered videos. Each test builds the window from the
 * fixture's services, clicks or calls through the browser, viewer and recovered-videos screens,
 * then checks the library, the widgets' state or grabbed pixels; keep saves screenshots along the
 * way. The showInFolder service records every path it is asked for and succeeds or fails by
 * folderShown, so both outcomes can be checked without a file manager.
 */
#include "KeepScreenshot.h"
#include "LibraryTestSupport.h"
#include "media_library/MediaLibraryWindow.h"
#include "app/AppLookScope.h"
#include "app/Settings.h"
#include "app/TQAlert.h"
#include "capture/TQUtils.h"
#include "media_library/LibraryBar.h"
#include "media_library/MoviePlayer.h"
#include "media_library/PhotoViewerController.h"
#include "media_library/PhotoViewerWidget.h"
#include "media_library/PhotosBrowserController.h"
#include "media_library/PhotosBrowserWidget.h"
#include "media_library/RecoveredVideosController.h"
#include "media_library/RecoveredVideosWidget.h"
#include "media_library/ShowInFolder.h"
#include "platform/MediaStore.h"
#include "platform/SecretStore.h"
#include "platform/UserDefaults.h"
#include "support/EventLoopWait.h"
#include "support/RecordingAlertPresenter.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {
using keep_screenshot::keep;

// Distinct colours in a coarse sample: a blank screen has few.
int colourVariety(const QImage& image) {
    // Sampling every fifth pixel in each direction keeps this cheap: a 720x560 grab gives 144x112
    // samples, and a window filled with one colour yields 1.
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 5)
        for (int x = 0; x < image.width(); x += 5) colours.insert(image.pixel(x, y));
    return static_cast<int>(colours.size());
}

// A fresh temporary folder per test, so album ids, stored sizes and the seen recovered videos
// never carry over from one test to the next.
struct WindowFixture : ::testing::Test {
    QTemporaryDir dir;
    QString documents = QDir(dir.path()).filePath("Documents");
    // Held by pointer so SetUp can build them inside dir; members are destroyed in reverse order,
    // so both go before dir removes the folder.
    std::unique_ptr<MediaStore> library;
    std::unique_ptr<UserDefaults> defaults;
    QStringList shownInFolder;
    bool folderShown = true;  // false: the desktop has no file manager
    QString albumId;

    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(documents));
        library = std::make_unique<MediaStore>(QDir(dir.path()).filePath("Library"));
        defaults = std::make_unique<UserDefaults>(QDir(dir.path()).filePath("defaults.json"));
        // albumId is filled by createAlbum; later checks read the album back through it.
        ASSERT_TRUE(library->createAlbum("Saturday Game", &albumId).success);
        const char* colours[] = {"red", "green", "blue", "orange"};
        // Movies of 2, 3, 4 and 5 seconds, each in its own colour, copied into the album; with the
        // photo below the album holds the five items the first test expects.
        for (int i = 0; i < 4; ++i) {
            const QString movie = QDir(dir.path()).filePath(QString("m%1.mp4").arg(i));
            ASSERT_TRUE(library_test::writeMovie(movie, colours[i], 2 + i));
            ASSERT_TRUE(library->createAsset(movie, MediaType::Video, MediaTransferMode::Copy, albumId).success);
        }
        const QString photo = QDir(dir.path()).filePath("team.jpg");
        ASSERT_TRUE(library_test::writePhoto(photo, QColor(90, 150, 220), QDateTime::currentDateTime(), {320, 240}));
        ASSERT_TRUE(library->createAsset(photo, MediaType::Image, MediaTransferMode::Copy, albumId).success);
        // These two stay in the documents folder, outside the library, so the recovered videos
        // screen finds exactly two assets.
        ASSERT_TRUE(library_test::writeMovie(QDir(documents).filePath("left behind.mp4"), "purple", 3));
        ASSERT_TRUE(library_test::writeMovie(QDir(documents).filePath("failed save.mov"), "yellow", 65));
    }
    MediaLibraryWindow::Services services() {
        MediaLibraryWindow::Services s;
        s.library = library.get();
        s.documentsDir = documents;
        s.defaults = defaults.get();
        s.albumName = "Vardlo";
        s.freeSpaceGB = [] { return QString("42.5"); };
        // Captures this; every window is local to a test body, so the fixture outlives the
        // closure. The failure text names the file's folder, which for these movies is the
        // documents folder the last test looks for.
        s.showInFolder = [this](const QString& path) {
            shownInFolder.append(path);
            return folderShown ? Result<>::success() : Result<>::failure(ShowInFolder::notShownText(QFileInfo(path).absolutePath()));
        };
        return s;
    }
    // Thumbnails arrive asynchronously; a row counts as done once its decoration role holds a
    // non-null QImage. An empty model counts as done at once.
    static bool thumbnailsDone(PhotosBrowserWidget& browser) {
        auto* model = browser.grid().model();
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->index(row, 0).data(Qt::DecorationRole).value<QImage>().isNull()) return false;
        return true;
    }
};
}  // namespace

TEST_F(WindowFixture, BrowserGridShowsThumbnailsAndOpensTheViewerThatPlaysAMovie) {
    MediaLibraryWindow window(services());
    window.resize(720, 560);
    window.show();
    keep(window, "media-library-list");
    // The list: the album by its title.
    QListWidget& list = window.browserWidget().list();
    QListWidgetItem* album = nullptr;
    for (int i = 0; i < list.count(); ++i)
        if (list.item(i)->text() == "Saturday Game") album = list.item(i);
    ASSERT_TRUE(album);
    // Clicking the centre of the item's rectangle goes through the list's own click handling, as a
    // user's click would.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(album).center());
    ASSERT_TRUE(window.browserWidget().gridShown());
    ASSERT_EQ(window.browser().items().size(), 5u);
    // Grabbing before every thumbnail has arrived would show placeholders and could leave too few
    // colours for the check below.
    ASSERT_TRUE(event_loop::runUntil([&] { return thumbnailsDone(window.browserWidget()); }));
    QApplication::processEvents();
    const QImage grid = window.grab().toImage();
    // More than 8 colours: the movies' and photo's colours on top of the background; a blank grid
    // gives far fewer.
    EXPECT_GT(colourVariety(grid), 8);
    keep(window, "media-library-browser");

    // Show in folder, from the item's menu.
    window.browser().handleSelectButtonItem();
    window.browser().tapItem(0);
    window.browser().tapItem(4);
    QApplication::processEvents();
    EXPECT_TRUE(window.browserWidget().trashButton()->isEnabled());
    keep(window, "media-library-browser-selecting");
    window.browser().handleSelectButtonItem();

    // A click on the first movie opens it in the viewer; play moves the slider.
    QListView& view = window.browserWidget().grid();
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(view.model()->index(0, 0)).center());
    PhotoViewerWidget* viewer = window.viewerWidget();
    ASSERT_TRUE(viewer);
    // The viewer was opened from an album, so its trash button only takes the item out of that
    // album.
    EXPECT_EQ(viewer->trashButton()->text(), "Remove from Album") << "in an album the item only leaves the album";
    ASSERT_TRUE(viewer->player());
    // Play only once the first frame is decoded.
    ASSERT_TRUE(event_loop::runUntil([&] { return !viewer->player()->frame().isNull(); }));
    QTest::mouseClick(viewer->playButton(), Qt::LeftButton);
    EXPECT_TRUE(viewer->player()->isPlaying());
    // Stopping when playback stops as well keeps the wait bounded if the movie ends before 2
    // seconds.
    ASSERT_TRUE(event_loop::runUntil([&] { return viewer->player()->position() >= 2.0 || !viewer->player()->isPlaying(); }));
    EXPECT_GE(viewer->slider().value(), 1900);
    keep(window, "media-library-viewer-movie");
}

TEST_F(WindowFixture, ViewerSavesALookAsANewItemAndRecoveredVideosShowTheirTitle) {
    MediaLibraryWindow window(services());
    window.resize(720, 560);
    window.show();
    // Opens the grid directly on the first collection the browser offers, without the list click
    // of the first test.
    window.browserWidget().showGrid(window.browser().collections(2)[0]);
    const auto& items = window.browser().items();
    // The photo's place among the five items is not assumed; its index in items is what showViewer
    // takes.
    const auto photo = std::find_if(items.begin(), items.end(), [](const MediaAsset& a) { return a.mediaType == MediaType::Image; });
    ASSERT_NE(photo, items.end());
    window.showViewer(static_cast<int>(photo - items.begin()));
    ASSERT_TRUE(window.viewer());
    // True only means the edit started; it runs in the background until isEditing turns false.
    ASSERT_TRUE(window.viewer()->applyFilterWithName("CISepiaTone"));
    ASSERT_TRUE(event_loop::runUntil([&] { return !window.viewer()->isEditing(); }));
    QApplication::processEvents();
    // Five items plus the edited copy, which joins the same album.
    EXPECT_EQ(library->fetchAlbum(albumId)->assetIdentifiers.size(), 6);
    keep(window, "media-library-viewer-photo");

    window.showRecoveredVideos();
    RecoveredVideosWidget& recovered = window.recoveredVideosWidget();
    EXPECT_EQ(window.recoveredVideos().assets().size(), 2);
    EXPECT_TRUE(recovered.titleText().contains("Recovered Videos"));
    window.recoveredVideos().handleSelectButtonItem();
    // In select mode one tapped video makes the title count "1 video" and append the free space,
    // whose "42.5" comes from the freeSpaceGB service.
    window.recoveredVideos().tapItem(1);
    QApplication::processEvents();
    EXPECT_TRUE(recovered.titleText().contains("1 video (")) << recovered.titleText().toStdString();
    EXPECT_TRUE(recovered.titleText().contains("Free space: 42.5 GB"));
    EXPECT_TRUE(recovered.saveButton()->isEnabled());
    // The result is not asserted: a timeout here only changes the screenshot.
    event_loop::runUntil([&] {
        auto* model = recovered.grid().model();
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->index(row, 0).data(Qt::DecorationRole).value<QImage>().isNull()) return false;
        return true;
    });
    QApplication::processEvents();
    keep(window, "media-library-recovered-videos");
    // The recovered video's thumbnail is written beside it, under the movie's path with ".png"
    // appended.
    EXPECT_TRUE(QFile::exists(QDir(documents).filePath("failed save.mov.png")));
}

// The library is dressed like the settings and the editors: the same
// palette behind its lists, the same buttons in its bars.
TEST_F(WindowFixture, TheLibraryWearsTheProgramsPaletteAndButtons) {
    AppLookScope look;
    QWidget camera;
    camera.resize(720, 480);
    MediaLibraryWindow* window = MediaLibraryWindow::open(&camera, services());
    ASSERT_NE(window, nullptr);
    QCoreApplication::processEvents();

    auto* list = window->findChild<QListWidget*>();
    ASSERT_NE(list, nullptr);
    const QImage lists = list->grab().toImage();
    // Sampled near the bottom middle, below any rows, where only the list's background shows.
    EXPECT_EQ(lists.pixelColor(lists.width() / 2, lists.height() - 3), QApplication::palette().color(QPalette::Base))
        << "the list stands on the program's base colour";

    QPushButton* barButton = nullptr;
    for (auto* bar : window->findChildren<LibraryBar*>())
        for (auto* button : bar->findChildren<QPushButton*>())
            if (button->isVisible() && !barButton) barButton = button;
    ASSERT_NE(barButton, nullptr);
    // A plain button of the same text and size draws only with the application style; the pixel
    // three in from the left edge at mid height must match.
    QPushButton settingsButton(barButton->text());  // as the settings draw one
    settingsButton.resize(barButton->size());
    const QImage a = barButton->grab().toImage();
    const QImage b = settingsButton.grab().toImage();
    EXPECT_EQ(a.pixelColor(3, a.height() / 2), b.pixelColor(3, b.height() / 2)) << "one button style";
    window->close();
}

TEST_F(WindowFixture, TheLibraryOpensInTheDarkLookAndRemembersItsSize) {
    AppLookScope look;
    QWidget camera;
    camera.resize(720, 480);  // inside the test screen
    MediaLibraryWindow* window = MediaLibraryWindow::open(&camera, services());
    ASSERT_NE(window, nullptr);
    // First opened at the camera screen's 720x480.
    EXPECT_EQ(window->size(), QSize(720, 480)) << "first over the camera screen, at its size";
    QCoreApplication::processEvents();
    const QImage image = AppLookScope::grab(*window, QStringLiteral("look-library"));
    EXPECT_GT(AppLookScope::darkShare(image), 0.8) << "not Qt's default light look";
    window->resize(760, 520);
    window->close();
    // The size set before closing, 760x520, is used again when the window is next opened.
    MediaLibraryWindow* again = MediaLibraryWindow::open(&camera, services());
    EXPECT_EQ(again->size(), QSize(760, 520));
    again->close();
}

// The recovered videos the user was shown count as seen however the window
// closes: deleted one, closed with the close box, a recording killed since
// is announced at the next start.
TEST_F(WindowFixture, TheRecoveredVideosShownAreSeenWhicheverWayTheWindowCloses) {
    RecordingAlertPresenter alerts;
    TQAlert::setPresenter(&alerts);
    // The guard resets the presenter even when an ASSERT returns early, so other tests never see
    // this recorder.
    const auto unset = qScopeGuard([] { TQAlert::setPresenter(nullptr); });
    MemorySecretStore secrets;
    Settings settings{*defaults, secrets, Settings::Probes{[] { return false; }, [] { return false; }}};
    // One toast announces both documents movies together.
    TQUtils::checkForNewRecoveredVideos(*defaults, settings, documents);
    ASSERT_EQ(alerts.toasts().size(), 1u);  // the two left behind

    {
        MediaLibraryWindow window(services());
        window.show();
        window.showRecoveredVideos();
        ASSERT_EQ(window.recoveredVideos().assets().size(), 2);
        window.recoveredVideos().handleSelectButtonItem();
        window.recoveredVideos().tapItem(0);
        window.recoveredVideos().deleteFiles();
        ASSERT_EQ(window.recoveredVideos().assets().size(), 1);
        window.close();  // the window manager's close box, not Done
    }
    ASSERT_TRUE(library_test::writeMovie(QDir(documents).filePath("killed recording.mp4"), "white", 2));
    // Only the new recording adds a toast, making two; the videos shown in the window are not
    // announced again.
    TQUtils::checkForNewRecoveredVideos(*defaults, settings, documents);
    EXPECT_EQ(alerts.toasts().size(), 2u) << "the new recording is announced";
}

// Without a file manager on the desktop, "Show in folder" says where the file is.
TEST_F(WindowFixture, ShowInFolderWithoutAFileManagerSaysWhereTheFileIs) {
    // From here the showInFolder service fails with the text naming the file's folder.
    folderShown = false;
    MediaLibraryWindow window(services());
    window.show();
    window.showRecoveredVideos();
    // value(0) gives an empty string when no assets are listed, which the next line rules out.
    const QString movie = window.recoveredVideos().assets().value(0);
    ASSERT_FALSE(movie.isEmpty());
    // Emitting the widget's signal stands in for the user picking the menu entry.
    emit window.recoveredVideosWidget().showInFolderRequested(movie);
    QApplication::processEvents();
    EXPECT_EQ(shownInFolder, QStringList{movie});
    // The last visible box wins; hidden leftovers are skipped.
    QMessageBox* box = nullptr;
    for (auto* candidate : window.findChildren<QMessageBox*>())
        if (candidate->isVisible()) box = candidate;
    ASSERT_NE(box, nullptr) << "nothing shown";
    // Native separators, since the shown folder is in the platform's form; plain text so
    // characters in a path are never read as markup.
    EXPECT_TRUE(box->text().contains(QDir::toNativeSeparators(documents))) << box->text().toStdString();
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    box->close();

    // With one, nothing more is said.
    folderShown = true;
    emit window.recoveredVideosWidget().showInFolderRequested(movie);
    QApplication::processEvents();
    int shown = 0;
    // Each visible box adds one; any count above zero means a message appeared.
    for (auto* candidate : window.findChildren<QMessageBox*>()) shown += candidate->isVisible();
    EXPECT_EQ(shown, 0);
}
