// The viewer asks before a photo of the whole library goes to the trash. While
// the question is open, an edit or revert started before it may end and show
// another item, or another library window may delete the item: "Delete" then
// trashes the item the question named, by its identity, and no other; an
// item already gone is left alone without an error. Through the library
// window as the camera screen opens it.
#include "LibraryWindowFixture.h"
#include "media_library/MediaLibraryWindow.h"
#include "media_library/PhotoFilters.h"
#include "media_library/PhotoViewerController.h"
#include "media_library/PhotoViewerWidget.h"
#include "media_library/PhotosBrowserController.h"
#include "media_library/PhotosBrowserWidget.h"
#include "platform/MainQueue.h"
#include "platform/MediaStore.h"
#include "platform/UserDefaults.h"
#include "support/EventLoopWait.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <memory>

namespace {

// What happens while the question is open.
enum class Meanwhile {
    Nothing,
    LookEnds,              // a Sepia look started before the question ends: the viewer shows the new copy
    RevertEnds,            // a revert of an edited copy started before the question ends: the original shows
    OtherWindowDeletesIt,  // another library window trashes the item asked about
};

struct QuestionCase {
    const char* name;
    Meanwhile meanwhile;
};

void PrintTo(const QuestionCase& c, std::ostream* os) { *os << c.name; }

class ViewerDeleteQuestion : public ::testing::TestWithParam<QuestionCase>, protected library_test::LibraryFolder {
protected:
    void SetUp() override {
        qputenv("XDG_DATA_HOME", QDir(dir.path()).filePath("data").toUtf8());
        addTeamPhoto(photoId);
    }
    void TearDown() override { qunsetenv("XDG_DATA_HOME"); }

    // The viewer on the item, browsing the whole library (where a delete is asked about).
    void openViewerOn(MediaLibraryWindow& window, const QString& identifier) {
        window.browserWidget().showGrid(window.browser().collections(0)[0]);
        const auto& items = window.browser().items();
        const auto item =
            std::find_if(items.begin(), items.end(), [&](const MediaAsset& a) { return a.identifier == identifier; });
        ASSERT_NE(item, items.end());
        window.showViewer(static_cast<int>(item - items.begin()));
        ASSERT_TRUE(window.viewer() && window.viewerWidget());
    }

    QString photoId;
};

TEST_P(ViewerDeleteQuestion, DeleteTrashesTheItemTheQuestionNamed) {
    const QuestionCase& c = GetParam();
    MediaLibraryWindow window(services());
    window.show();
    ASSERT_NO_FATAL_FAILURE(openViewerOn(window, photoId));
    PhotoViewerController& viewer = *window.viewer();

    // The item the question will be about.
    if (c.meanwhile == Meanwhile::RevertEnds) {
        ASSERT_TRUE(viewer.applyFilterWithName(PhotoFilters::kSepia));
        ASSERT_TRUE(event_loop::runUntil([&] { return !viewer.isEditing(); }));
        QApplication::processEvents();
    }
    const QString asked = viewer.asset().identifier;
    ASSERT_FALSE(asked.isEmpty());
    const QString askedName = QFileInfo(viewer.filePath()).fileName();
    if (c.meanwhile == Meanwhile::LookEnds) {
        ASSERT_TRUE(viewer.applyFilterWithName(PhotoFilters::kSepia));
    }
    if (c.meanwhile == Meanwhile::RevertEnds) {
        ASSERT_TRUE(viewer.revertToOriginal());
    }

    QSignalSpy failed(&viewer, &PhotoViewerController::failed);
    window.viewerWidget()->trashButton()->click();
    auto* question = window.viewerWidget()->findChild<QMessageBox*>();
    ASSERT_TRUE(question);
    EXPECT_TRUE(question->text().contains(askedName)) << question->text().toStdString();

    if (c.meanwhile == Meanwhile::LookEnds || c.meanwhile == Meanwhile::RevertEnds) {
        ASSERT_TRUE(event_loop::runUntil([&] { return !viewer.isEditing(); }));
    }
    if (c.meanwhile == Meanwhile::OtherWindowDeletesIt) {
        ASSERT_TRUE(library.trashAssets({asked}).success);
    }
    settle();
    const QString shownWhenAnswered = viewer.asset().identifier;

    QAbstractButton* remove = nullptr;
    for (QAbstractButton* button : question->buttons())
        if (button->text() == "Delete") remove = button;
    ASSERT_TRUE(remove);
    remove->click();
    settle();

    EXPECT_FALSE(library.fetchAsset(asked)) << "the item asked about is gone";
    if (shownWhenAnswered != asked) {
        EXPECT_TRUE(library.fetchAsset(shownWhenAnswered)) << "the item shown since stays";
        if (c.meanwhile != Meanwhile::OtherWindowDeletesIt) {
            EXPECT_EQ(viewer.asset().identifier, shownWhenAnswered) << "and the viewer stays on it";
        }
    }
    if (c.meanwhile == Meanwhile::LookEnds || c.meanwhile == Meanwhile::RevertEnds) {
        EXPECT_NE(shownWhenAnswered, asked) << "the case must show another item when the answer comes";
    }
    EXPECT_EQ(failed.count(), 0) << "nothing went wrong that the user must hear of";
    EXPECT_EQ(library.fetchAssets().size(),
              c.meanwhile == Meanwhile::Nothing || c.meanwhile == Meanwhile::OtherWindowDeletesIt ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, ViewerDeleteQuestion,
    ::testing::Values(QuestionCase{"NothingMeanwhile", Meanwhile::Nothing},
                      QuestionCase{"ALookEndsWhileAsked", Meanwhile::LookEnds},
                      QuestionCase{"ARevertEndsWhileAsked", Meanwhile::RevertEnds},
                      QuestionCase{"AnotherWindowDeletesTheItemWhileAsked", Meanwhile::OtherWindowDeletesIt}),
    [](const ::testing::TestParamInfo<QuestionCase>& info) { return std::string(info.param.name); });

}  // namespace
