// Team names and the score type, typed or sent by a remote or a link, are
// shown as written in the editors and panels: markup in them is never drawn.
#include "EditScoreboardTestSupport.h"
#include "GameClockPanelTestSupport.h"
#include "PanelTestSupport.h"
#include "editors/EditScoreboardWidget.h"
#include "editors/GameClockPanel.h"
#include "editors/HockeyPanelWidget.h"
#include "support/ShownText.h"

#include <functional>
#include <gtest/gtest.h>

TEST(OutsideTextShownPlain, NamesAndTheScoreTypeShowMarkupAsWritten) {
    const QString markup = shown_text::hostileMarkup();
    struct Case {
        const char* name;
        // What the labels of the window show, with every outside text set to markup.
        std::function<QStringList()> shown;
    };
    const Case cases[] = {
        {"the board editor",
         [&] {
             EditScoreboardWorld world;
             world.storage.setHomeTeam(markup);
             world.storage.setAwayTeam(markup);
             EditScoreboardWidget widget(std::make_unique<EditScoreboardController>(
                 world.storage, world.settings, world.center, world.images, world.delegate));
             return shown_text::inWindow(widget);
         }},
        {"the game clock panel",
         [&] {
             ClockPanelWorld world;
             world.sb().setHomeTeam(markup);
             world.sb().setScoreType(markup);
             GameClockPanel panel(world.makeController());
             return shown_text::inWindow(panel);
         }},
        {"the hockey panel",
         [&] {
             BoardWorld world;
             world.storage.setStyle(static_cast<SBStyle>(13));
             world.storage.setShowScoreTypeControls(true);
             world.storage.setHomeTeam(markup);
             world.storage.setScoreType(markup);
             RecordingBoard board(world.services());
             HockeyPanelController controller(world.storage, world.center, world.scheduler);
             controller.setupScoreboard(&board);
             HockeyPanelWidget widget(controller);
             return shown_text::inWindow(widget);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList shown = c.shown();
        EXPECT_TRUE(shown.filter(markup).size() > 0) << shown.join(" | ").toStdString();
    }
}
