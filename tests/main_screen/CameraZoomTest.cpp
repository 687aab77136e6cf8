// Zoom presets, the slider that holds the zoom and the pinch.
#include "MainScreenFakes.h"

namespace {

struct ZoomFixture : ScreenFixture {
    // The four presets are stored only after the launch, and the remote's status log is emptied,
    // so each case sees just the statuses its own steps send.
    MainViewController& launchWithPresets(double p1, double p2, double p3, double p4) {
        launch();
        settings.setZoomFactor1(p1);
        settings.setZoomFactor2(p2);
        settings.setZoomFactor3(p3);
        settings.setZoomFactor4(p4);
        remote.statuses.clear();
        return *controller;
    }
    // Each button's title, with the selected one in brackets, so a whole row compares as one list,
    // e.g. {"1", "[1.5x]", "2", "3"}.
    QStringList buttons() const {
        QStringList shown;
        for (const auto& b : controller->zoomControls().zoomButtons()) shown << (b.selected ? "[" + b.title + "]" : b.title);
        return shown;
    }
};

// One pressed button index, the zoom ramps the camera should receive, the button row it should
// then show and the single status the remote should get.
struct PresetCase {
    const char* name;
    int button;
    std::vector<double> ramps;
    QStringList buttons;
    QString status;
};

// Index 9 is past the four buttons; the last row expects it to act as the first button: a ramp to
// 1.0 with the first button selected.
TEST_F(ZoomFixture, PresetButtonsRampToTheirStoredValue) {
    const PresetCase cases[] = {
        {"first button", 0, {1.0}, {"[1 x]", "1.5", "2", "3"}, "37:1.0"},
        {"second button", 1, {1.5}, {"1", "[1.5x]", "2", "3"}, "37:1.5"},
        {"fourth button", 3, {3.0}, {"1", "1.5", "2", "[3 x]"}, "37:3.0"},
        {"an unknown button is the first", 9, {1.0}, {"[1 x]", "1.5", "2", "3"}, "37:1.0"},
    };
    for (const PresetCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case launches afresh, so a selection or ramp left by the previous case cannot leak
        // into the next.
        launchWithPresets(1.0, 1.5, 2.0, 3.0);
        controller->toggleCameraZoom(c.button);
        EXPECT_EQ(session->zoomRamps, c.ramps);
        EXPECT_EQ(buttons(), c.buttons);
        EXPECT_EQ(remote.statuses, QStringList{c.status});
        // The controls' current scale equals the target of the only ramp.
        EXPECT_DOUBLE_EQ(controller->zoomControls().currentScale(), c.ramps.front());
    }
}

struct ShownCase {
    double shown;
    int button;
};

TEST_F(ZoomFixture, TheButtonNearestBelowTheNextPresetShowsAnOddValue) {
    const std::array<double, 4> presets{1.0, 1.5, 2.0, 3.0};
    // The expected buttons are 1-based: a value falls to the button whose preset span holds it,
    // e.g. 1.7 lies in [1.5, 2.0) so button 2 updates, and 5.5, above the last preset, stays on
    // button 4.
    const ShownCase cases[] = {{1.0, 1}, {1.04, 1}, {1.2, 1}, {1.5, 2}, {1.7, 2}, {2.0, 3}, {2.9, 3}, {3.0, 4}, {5.5, 4}};
    for (const ShownCase& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(CameraZoomControls::zoomButtonToUpdate(c.shown, presets), c.button);
    }
    launchWithPresets(1.0, 1.5, 2.0, 3.0);
    session->zoom = 1.7;
    // A pinch ending between presets retitles the chosen button with the odd value and selects it,
    // giving "[1.7x]" on the second button.
    controller->pinchEnded(1.7);
    EXPECT_EQ(buttons(), (QStringList{"1", "[1.7x]", "2", "3"}));
}

TEST_F(ZoomFixture, APinchIsLimitedAndTheCameraStaysWithinTheSlidersRange) {
    launchWithPresets(1.0, 1.5, 2.0, 3.0);
    // pinchBegan returns the scale the pinch starts from, here the launch's 1.0.
    EXPECT_DOUBLE_EQ(controller->pinchBegan(), 1.0);
    controller->pinchChanged(4.0);
    controller->pinchChanged(12.0);
    controller->pinchEnded(12.0);
    // The pinch's scale is capped at 10.0, which is what the remote is told and what currentScale
    // holds.
    EXPECT_EQ(remote.statuses, QStringList{"37:10.0"});
    EXPECT_DOUBLE_EQ(controller->zoomControls().currentScale(), 10.0);
    ASSERT_FALSE(session->zoomSets.empty());
    // The camera itself is held within the slider's range: every value actually set stays at or
    // below kSliderMaximum, and the last one is 6.0 even though the scale is 10.0.
    for (double set : session->zoomSets) EXPECT_LE(set, CameraZoomControls::kSliderMaximum);
    EXPECT_DOUBLE_EQ(session->zoomSets.back(), 6.0);
    EXPECT_DOUBLE_EQ(controller->zoomControls().sliderValue(), 6.0);

    // The next pinch goes on from where the last one ended.
    EXPECT_DOUBLE_EQ(controller->pinchBegan(), 10.0);
}

TEST_F(ZoomFixture, ThePinchFollowsOneStepBehindAndCatchesUpAtItsEnd) {
    launchWithPresets(1.0, 1.5, 2.0, 3.0);
    controller->pinchBegan();
    controller->pinchChanged(2.0);
    // Each pinchChanged applies the scale of the event before it, so the first change to 2.0
    // leaves the camera at 1.0.
    EXPECT_DOUBLE_EQ(session->zoom, 1.0) << "the camera is one event behind";
    controller->pinchChanged(2.5);
    EXPECT_DOUBLE_EQ(session->zoom, 2.0);
    // pinchEnded applies its own scale, so the camera catches up to 2.5.
    controller->pinchEnded(2.5);
    EXPECT_DOUBLE_EQ(session->zoom, 2.5);
}

TEST_F(ZoomFixture, WhileRecordingTheCameraZoomsAtMostOncePerTenthOfASecond) {
    launchWithPresets(1.0, 1.5, 2.0, 3.0);
    startRecordingNow();
    session->status = TQMovieWriterStatus::Recording;
    controller->pinchBegan();
    // While recording, no change reaches the camera until the scheduler runs; after 0.1 s the
    // single set is 1.6, the value one step behind the last change 1.8.
    for (double scale : {1.2, 1.4, 1.6, 1.8}) controller->pinchChanged(scale);
    EXPECT_TRUE(session->zoomSets.empty());
    scheduler.advance(0.1);
    EXPECT_EQ(session->zoomSets, std::vector<double>{1.6});
    for (double scale : {2.0, 2.2}) controller->pinchChanged(scale);
    // Half of the tenth gives no new set; the full tenth applies 2.0, again one step behind 2.2.
    scheduler.advance(0.05);
    EXPECT_EQ(session->zoomSets.size(), 1u);
    scheduler.advance(0.05);
    EXPECT_EQ(session->zoomSets, (std::vector<double>{1.6, 2.0}));
}

TEST_F(ZoomFixture, TheSliderZoomsAtOnceWhenIdleAndHoldsItsRange) {
    launchWithPresets(1.0, 1.5, 2.0, 3.0);
    controller->updateZoomSliderValue(2.5);
    EXPECT_EQ(session->zoomSets, std::vector<double>{2.5});
    // With no recording the slider sets the camera at once; 40 is clamped to 6.0 and 0.2 to 1.0.
    controller->updateZoomSliderValue(40);
    controller->updateZoomSliderValue(0.2);
    EXPECT_EQ(session->zoomSets, (std::vector<double>{2.5, 6.0, 1.0}));
    // A slider value of 1.0 equals the first preset, so the first button is selected.
    EXPECT_EQ(buttons(), (QStringList{"[1 x]", "1.5", "2", "3"}));
}

TEST_F(ZoomFixture, ACameraWithoutZoomIgnoresThePinch) {
    launchWithPresets(1.0, 1.5, 2.0, 3.0);
    // With zoom disabled on the session, the pinch produces neither camera sets nor remote
    // statuses.
    session->zoomEnabled = false;
    controller->pinchBegan();
    controller->pinchChanged(3.0);
    controller->pinchEnded(3.0);
    EXPECT_TRUE(session->zoomSets.empty());
    EXPECT_TRUE(remote.statuses.isEmpty());
}

TEST_F(ZoomFixture, TheZoomRowShowsOnlyWhenTheSettingAsksForIt) {
    // Each launch reads the setting anew, so one test covers both states by launching twice.
    defaults.setBool("SettingsShowZoomIndicatorKey", false);
    launch();
    EXPECT_TRUE(controller->zoomButtonsHidden());
    defaults.setBool("SettingsShowZoomIndicatorKey", true);
    launch();
    EXPECT_FALSE(controller->zoomButtonsHidden());
}
}  // namespace
