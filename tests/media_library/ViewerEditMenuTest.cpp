// The viewer's edit menu names what a choice does for the item shown. While
// it is open another library window may favourite or unfavourite that item,
// or an edit started before it may end and show another item: "Favorite"
// then stores favourite and "Unfavorite" not, whatever was stored meanwhile,
// and a menu whose item is no longer shown goes without acting on the one
// that is. Through the library window as the camera screen opens it.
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
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <memory>

namespace {

// What happens while the menu is open.
enum class MenuMeanwhile {
    OtherWindowFavourites,
    OtherWindowUnfavourites,
    ALookEnds,  // a Sepia look started before the menu ends: the viewer shows the new copy
};

struct MenuCase {
    const char* name;
    bool favouriteAtOpen;  // the item's state when the menu is opened
    MenuMeanwhile meanwhile;
    const char* choice;   // the menu entry the user picks, if the menu is still open
    bool favouriteAfter;  // the item the menu was opened for, at the end
};

void PrintTo(const MenuCase& c, std::ostream* os) { *os << c.name; }

class ViewerEditMenu : public ::testing::TestWithParam<MenuCase>, protected library_test::LibraryFolder {
protected:
    void SetUp() override {
        addTeamPhoto(photoId);
    }

    // Another window's change of the item's favourite state.
    void storeFavourite(bool favourite) {
        MediaStoreChangeRequest request;
        request.setFavorite(photoId, favourite);
        ASSERT_TRUE(library.performChanges(request).success);
    }

    QString photoId;
};

TEST_P(ViewerEditMenu, AChoiceActsAsItSaysOnTheItemItWasShownFor) {
    const MenuCase& c = GetParam();
    if (c.favouriteAtOpen) {
        ASSERT_NO_FATAL_FAILURE(storeFavourite(true));
    }
    MediaLibraryWindow window(services());
    window.show();
    window.browserWidget().showGrid(window.browser().collections(0)[0]);
    ASSERT_EQ(window.browser().items().size(), 1u);
    window.showViewer(0);
    ASSERT_TRUE(window.viewer() && window.viewerWidget());
    PhotoViewerController& viewer = *window.viewer();
    ASSERT_EQ(viewer.asset().favorite, c.favouriteAtOpen);

    if (c.meanwhile == MenuMeanwhile::ALookEnds) {
        ASSERT_TRUE(viewer.applyFilterWithName(PhotoFilters::kSepia));
    }
    window.viewerWidget()->editButton()->click();
    QPointer<QMenu> menu = window.viewerWidget()->findChild<QMenu*>();
    ASSERT_TRUE(menu && menu->isVisible());

    switch (c.meanwhile) {
    case MenuMeanwhile::OtherWindowFavourites: ASSERT_NO_FATAL_FAILURE(storeFavourite(true)); break;
    case MenuMeanwhile::OtherWindowUnfavourites: ASSERT_NO_FATAL_FAILURE(storeFavourite(false)); break;
    case MenuMeanwhile::ALookEnds: ASSERT_TRUE(event_loop::runUntil([&] { return !viewer.isEditing(); })); break;
    }
    settle();

    if (c.meanwhile != MenuMeanwhile::ALookEnds) {
        ASSERT_TRUE(menu && menu->isVisible()) << "a change of the item's state leaves its menu open";
    }
    if (menu && menu->isVisible()) {
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions())
            if (action->text() == c.choice) chosen = action;
        ASSERT_TRUE(chosen) << c.choice << " is offered";
        chosen->trigger();
        settle();
    }

    EXPECT_EQ(library.fetchAsset(photoId)->favorite, c.favouriteAfter) << "the item the menu was opened for";
    for (const MediaAsset& other : library.fetchAssets()) {
        if (other.identifier != photoId) {
            EXPECT_FALSE(other.favorite) << "an item the menu was not opened for";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Orders, ViewerEditMenu,
                         ::testing::Values(MenuCase{"FavoriteAfterAnotherWindowFavourited", false,
                                                    MenuMeanwhile::OtherWindowFavourites, "Favorite", true},
                                           MenuCase{"UnfavoriteAfterAnotherWindowUnfavourited", true,
                                                    MenuMeanwhile::OtherWindowUnfavourites, "Unfavorite", false},
                                           MenuCase{"FavoriteAfterALookEnded", false, MenuMeanwhile::ALookEnds,
                                                    "Favorite", false}),
                         [](const ::testing::TestParamInfo<MenuCase>& info) { return std::string(info.param.name); });

}  // namespace
