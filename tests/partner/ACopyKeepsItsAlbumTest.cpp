// The media library copies recovered videos into the album the settings
// name as the user asks for the copy (its Copy button, before the question
// "Copy to Photos Library"). The settings window, open before the copy is
// asked for or opened while it runs, may store another album name before
// the copy's first movie is in or after its last: the whole copy keeps the
// album it was asked for, and the next copy goes into the new one. The
// movies are found through the library itself.
#include "main_screen/MainScreenFakes.h"
#include "media_library/LibraryTestSupport.h"
#include "media_library/MediaLibraryWindow.h"
#include "media_library/RecoveredVideosController.h"
#include "media_library/RecoveredVideosWidget.h"
#include "platform/MediaStore.h"
#include "settings_screen/SettingsDialog.h"
#include "settings_screen/SettingsHost.h"
#include "support/EventLoopWait.h"
#include "support/HangingLatch.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

#include <memory>

namespace {

enum class SettingsOpen {
    BeforeTheCopy,    // open as the copy is asked for
    WhileTheCopyRuns  // opened once the question is answered
};
enum class RenameAt {
    WhileAsked,          // the question is up
    BeforeTheFirstItem,  // answered, while the library still finishes earlier work
    AfterTheLastItem,    // the copy is over
};

struct CopyCase {
    const char* name;
    SettingsOpen open;
    RenameAt at;
};

void PrintTo(const CopyCase& c, std::ostream* os) { *os << c.name; }

class ACopyKeepsItsAlbum : public ScreenFixture, public ::testing::WithParamInterface<CopyCase> {
protected:
    void SetUp() override {
        defaults.setString("SettingsAlbumName", "AlbumC");
        settings.setPreferences();
        MainViewController::Services s = services();
        s.showSettings = [this] { host->show(nullptr); };
        controller = std::make_unique<MainViewController>(settings, sb, secrets, ui, scheduler, s);
        controller->viewDidLoad();
        scheduler.advance(0);
        host = std::make_unique<SettingsHost>(*controller, settings, secrets, sb, CameraSettingsDelegate::Screen{});
        ASSERT_TRUE(QDir().mkpath(documents));
        for (const char* name : {"first.mp4", "second.mp4", "third.mp4", "later.mp4"})
            ASSERT_TRUE(library_test::writeMovie(QDir(documents).filePath(name), "purple", 1));
    }
    void TearDown() override {
        window.reset();
        host.reset();
    }

    // As the camera screen's library button opens it.
    void openLibrary() {
        MediaLibraryWindow::Services s;
        s.library = &library;
        s.documentsDir = documents;
        s.defaults = &defaults;
        s.albumName = settings.libraryAlbumName();
        s.freeSpaceGB = [] { return QString("42"); };
        window = std::make_unique<MediaLibraryWindow>(s);
        window->show();
        window->showRecoveredVideos();
    }

    void select(const QStringList& names) {
        RecoveredVideosController& recovered = window->recoveredVideos();
        if (!recovered.selectModeIsOn()) recovered.handleSelectButtonItem();
        for (int i = 0; i < recovered.assets().size(); ++i)
            if (names.contains(QFileInfo(recovered.assets().at(i)).fileName())) recovered.tapItem(i);
        ASSERT_EQ(recovered.selectedVideos().size(), names.size());
    }

    // The Copy button; the question it asks.
    QMessageBox* askToCopy() {
        RecoveredVideosWidget& widget = window->recoveredVideosWidget();
        EXPECT_TRUE(widget.saveButton()->isEnabled());
        QTest::mouseClick(widget.saveButton(), Qt::LeftButton);
        QApplication::processEvents();
        for (QMessageBox* box : widget.findChildren<QMessageBox*>())
            if (box->isVisible()) return box;
        return nullptr;
    }
    void answerCopy(QMessageBox* box) {
        for (QAbstractButton* button : box->buttons())
            if (button->text() == "Copy to Photos Library") {
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        ADD_FAILURE() << "no \"Copy to Photos Library\"";
    }
    void waitForCopy() {
        ASSERT_TRUE(event_loop::runUntil([&] { return !window->recoveredVideos().isCopying(); }));
    }

    // The user types the new name into the settings window's album field and presses Return.
    void renameInSettings(const QString& name) {
        ASSERT_TRUE(host->dialog() && host->dialog()->isVisible());
        auto* field = host->dialog()->findChild<QLineEdit*>("SettingsAlbumName");
        ASSERT_TRUE(field);
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, name);
        QTest::keyClick(field, Qt::Key_Return);
        QApplication::processEvents();
        ASSERT_EQ(defaults.stringForKey("SettingsAlbumName"), name);
    }

    int moviesInAlbum(const QString& title) const {
        int count = 0;
        for (const MediaAlbum& album : library.fetchAlbumsWithTitle(title))
            count += static_cast<int>(album.assetIdentifiers.size());
        return count;
    }

    std::unique_ptr<SettingsHost> host;
    QString documents = QDir(dir.path()).filePath("Documents");
    MediaStore library{QDir(dir.path()).filePath("Library")};
    std::unique_ptr<MediaLibraryWindow> window;
};

TEST_P(ACopyKeepsItsAlbum, AndTheNextCopyTakesTheNewName) {
    const CopyCase& c = GetParam();
    if (c.open == SettingsOpen::BeforeTheCopy) host->show(nullptr);
    openLibrary();
    select({"first.mp4", "second.mp4", "third.mp4"});
    if (HasFatalFailure()) return;

    QMessageBox* question = askToCopy();
    ASSERT_TRUE(question) << "Copy asks first";
    if (c.at == RenameAt::WhileAsked) renameInSettings("AlbumD");
    if (HasFatalFailure()) return;
    // The library finishes earlier work first: nothing of the copy is done yet.
    auto busy = std::make_shared<HangingLatch>();
    library.async([busy] { busy->wait(); });
    const auto release = qScopeGuard([busy] { busy->release(); });
    ASSERT_TRUE(busy->waitEntered());
    answerCopy(question);
    ASSERT_TRUE(window->recoveredVideos().isCopying());
    if (c.open == SettingsOpen::WhileTheCopyRuns) host->show(nullptr);
    if (c.at == RenameAt::BeforeTheFirstItem) renameInSettings("AlbumD");
    if (HasFatalFailure()) return;
    busy->release();
    waitForCopy();
    if (c.at == RenameAt::AfterTheLastItem) renameInSettings("AlbumD");
    if (HasFatalFailure()) return;

    EXPECT_EQ(moviesInAlbum("AlbumC"), 3) << "the copy's album";
    EXPECT_EQ(moviesInAlbum("AlbumD"), 0) << "a movie of the copy went to the album named after it was asked for";

    // The next copy asks for the album the settings name now.
    select({"later.mp4"});
    if (HasFatalFailure()) return;
    QMessageBox* next = askToCopy();
    ASSERT_TRUE(next);
    answerCopy(next);
    waitForCopy();
    EXPECT_EQ(moviesInAlbum("AlbumC"), 3);
    EXPECT_EQ(moviesInAlbum("AlbumD"), 1) << "the next copy's album";
    EXPECT_FALSE(busy->forced());
}

INSTANTIATE_TEST_SUITE_P(Orders, ACopyKeepsItsAlbum,
                         ::testing::Values(CopyCase{"SettingsOpenBeforeRenamedWhileAsked", SettingsOpen::BeforeTheCopy,
                                                    RenameAt::WhileAsked},
                                           CopyCase{"SettingsOpenBeforeRenamedBeforeTheFirstMovie",
                                                    SettingsOpen::BeforeTheCopy, RenameAt::BeforeTheFirstItem},
                                           CopyCase{"SettingsOpenBeforeRenamedAfterTheLastMovie",
                                                    SettingsOpen::BeforeTheCopy, RenameAt::AfterTheLastItem},
                                           CopyCase{"SettingsOpenedDuringRenamedBeforeTheFirstMovie",
                                                    SettingsOpen::WhileTheCopyRuns, RenameAt::BeforeTheFirstItem},
                                           CopyCase{"SettingsOpenedDuringRenamedAfterTheLastMovie",
                                                    SettingsOpen::WhileTheCopyRuns, RenameAt::AfterTheLastItem}),
                         [](const ::testing::TestParamInfo<CopyCase>& info) { return std::string(info.param.name); });

}  // namespace
