// A branding image shown or hidden for a while (a paused recording's "Show on
// Pause") over what its record stores: the board draws it, the record and the
// user defaults keep what the user stored, and the while ends with the pause or
// with the user's own word on when the image shows (the editors' shown and
// show-on-pause switches, the remote's and the photo button's show or hide).
#include "scoreboard/Flipboard.h"
#include "scoreboard/ImageView.h"

#include "ScoreboardTestSupport.h"

#include <gtest/gtest.h>

namespace {

struct WhileCase {
    const char* name;
    bool storedShown;  // the record's "Show Branding" before
    // Steps: P the pause shows it, R the resume hides it, O the user stores a new
    // opacity, N the user turns "Show on Pause" off, S the user turns "Show Branding"
    // on, H the remote hides it, W the remote shows it.
    const char* steps;
    bool drawn;         // the board draws the image at the end
    bool stillPassing;  // a passing state is left
    bool storedAfter;   // the record's "Show Branding" at the end, in memory and after a restart
};
void PrintTo(const WhileCase& c, std::ostream* out) { *out << c.name; }

const WhileCase kWhileCases[] = {
    {"PauseShowsWhatIsNotStored", false, "P", true, true, false},
    {"ResumeEndsTheWhile", false, "PR", false, false, false},
    {"AnOpacityStoredInThePauseKeepsItShown", false, "PO", true, true, false},
    {"ShowOnPauseTurnedOffEndsTheWhile", false, "PN", false, false, false},
    {"ShowBrandingTurnedOnIsDrawnAndStored", false, "PS", true, false, true},
    {"ShowBrandingTurnedOnThenResumeHidesForAWhile", false, "PSR", false, true, true},
    {"TheRemotesHideEndsTheWhile", false, "PH", false, false, false},
    {"PauseOfAStoredImageChangesNothing", true, "P", true, false, true},
    {"ResumeHidesAStoredImageForAWhile", true, "R", false, true, true},
    {"TheRemotesShowEndsTheHidingWhile", true, "RW", true, false, true},
};

struct BrandingShownForAWhile : ::testing::TestWithParam<WhileCase> {};

TEST_P(BrandingShownForAWhile, TheBoardDrawsItAndTheRecordKeepsWhatTheUserStored) {
    const WhileCase& c = GetParam();
    BoardWorld world;
    CaptureChain chain;
    BrandSettings record;
    record.setIsShown(c.storedShown);
    record.setShowOnPause(true);
    world.storage.setBrandingOne(record);
    auto board = ScoreboardBase::createWithFilter<Flipboard>(chain.passThrough, world.services());
    world.settle(*board);
    const auto storeEdit = [&](auto edit) {
        BrandSettings edited = world.storage.brandingOne();
        edit(edited);
        world.storage.setBrandingOne(edited);
        board->updateBrandingViews();  // the editor's Done redraws the board
    };

    for (const char step : std::string(c.steps)) {
        switch (step) {
        case 'P': board->setBrandingOneHiddenForAWhile(false); break;
        case 'R': board->setBrandingOneHiddenForAWhile(true); break;
        case 'O': storeEdit([](BrandSettings& b) { b.setOpacity(0.5); }); break;
        case 'N': storeEdit([](BrandSettings& b) { b.setShowOnPause(false); }); break;
        case 'S': storeEdit([](BrandSettings& b) { b.setIsShown(true); }); break;
        case 'H': board->setBrandingOneHidden(true); break;
        case 'W': board->setBrandingOneHidden(false); break;
        default: FAIL() << "no such step";
        }
        world.settle(*board);
    }

    EXPECT_EQ(world.storage.brandingIsDrawn(1), c.drawn);
    EXPECT_EQ(!board->brandOneImageView().isHidden(), c.drawn);
    EXPECT_EQ(world.storage.brandingShownForAWhile(1).has_value(), c.stillPassing);
    EXPECT_EQ(world.storage.brandingOne().isShown(), c.storedAfter);
    SBStorage restarted(world.boardDefaults, world.settings);
    EXPECT_EQ(restarted.brandingOne().isShown(), c.storedAfter) << "a restart reads no passing state";
    EXPECT_EQ(restarted.brandingIsDrawn(1), restarted.brandingOne().isShown());
    EXPECT_FALSE(world.storage.brandingIsDrawn(2)) << "the other image is left alone";
}

INSTANTIATE_TEST_SUITE_P(Steps, BrandingShownForAWhile, ::testing::ValuesIn(kWhileCases),
                         [](const ::testing::TestParamInfo<WhileCase>& info) { return std::string(info.param.name); });

}  // namespace
