// The window's dimming while a remote drives the camera, as timelines on the
// manual clock: each step acts, then the brightness and whether a dimming
// timer exists are checked.
#include "RemoteToggleFixture.h"

#include <gtest/gtest.h>
#include <functional>
#include <vector>

namespace {

// Each act is one user or system event the timeline can fire. Only Wait moves the manual clock;
// the others act at the current instant.
enum class Act { Dim, Wait, Tap, OpenSettings, OpenBoardEditor, ResignActive, LinkDrops, SwitchOff, DimSettingOn };

// One timeline step: the act, then the brightness and timer state expected right after it.
struct Step {
    Act act;
    // Ignored by every act but Wait, so other steps pass 0.
    double seconds;  // for Wait
    // Expected window brightness after the act. Only 0 or 1 appear, so the exact EXPECT_EQ
    // comparison holds.
    double brightness;
    // Expected screenDimmingIsOn() after the act. True while a dim is pending and also once the
    // window is dark, until something restores it.
    bool dimmingOn;
};

// One scenario's starting conditions plus its ordered steps, run against a freshly launched
// controller.
struct Timeline {
    const char* name;
    bool dimSetting;
    // Whether linkRemote() runs after launch. Without a link, a dim must leave both brightness and
    // timer untouched.
    bool linked;
    std::vector<Step> steps;
};

// Turns an act into a readable name for the per-step SCOPED_TRACE, so a failure names the act as
// well as the step index.
const char* actName(Act act) {
    switch (act) {
    case Act::Dim: return "dim";
    case Act::Wait: return "wait";
    case Act::Tap: return "tap";
    case Act::OpenSettings: return "open settings";
    case Act::OpenBoardEditor: return "open board editor";
    case Act::ResignActive: return "resign active";
    case Act::LinkDrops: return "link drops";
    case Act::SwitchOff: return "switch off";
    case Act::DimSettingOn: return "dim setting on";
    }
    // Reached only for a value outside the enumerators.
    return "";
}

struct DimmingFixture : RemoteToggleFixture {
    // Counts showSettings service calls. Only the settings test reads it.
    int settingsOpened = 0;

    // Same as the base services, except showSettings now only counts. launch() uses this version.
    MainViewController::Services services() {
        MainViewController::Services s = RemoteToggleFixture::services();
        s.showSettings = [this] { ++settingsOpened; };
        return s;
    }
    // Builds a new controller on each call. That lets one test run several timelines or cases in a
    // row.
    MainViewController& launch() {
        controller = std::make_unique<MainViewController>(settings, sb, secrets, ui, scheduler, services());
        controller->viewDidLoad();
        // Runs whatever the load put on the manual clock for time zero, before any step's time
        // starts counting.
        scheduler.advance(0);
        // The toggle belongs to the new controller, so the device list and port are rewired on
        // every launch.
        toggle().setDeviceListPresenter(&deviceList);
        port.toggle = &toggle();
        return *controller;
    }

    // Sends one step to the controller or fixture. Wait is the only act that uses step.seconds.
    void act(const Step& step) {
        switch (step.act) {
        case Act::Dim: controller->scheduleScreenDimming(); return;
        case Act::Wait: scheduler.advance(step.seconds); return;
        case Act::Tap: controller->handleSingleTap(QPointF(10, 10)); return;
        case Act::OpenSettings: controller->showSettings(); return;
        case Act::OpenBoardEditor: controller->showEditScoreboardSettings(); return;
        case Act::ResignActive: controller->turnOffScreenDimming(); return;  // what the application delegate calls
        case Act::LinkDrops: loseRemote(); return;
        case Act::SwitchOff: controller->toggleRemote(); return;
        case Act::DimSettingOn: enableDimming(true); return;
        }
    }
};

TEST_F(DimmingFixture, TheDimmingTimeline) {
    const Timeline timelines[] = {
        {"a dim darkens the window 3 s later", true, true,
         {{Act::Dim, 0, 1, true}, {Act::Wait, 2.9, 1, true}, {Act::Wait, 0.1, 0, true}, {Act::Wait, 60, 0, true}}},
        {"a second dim within the 3 s is ignored", true, true,
         {{Act::Dim, 0, 1, true}, {Act::Wait, 2, 1, true}, {Act::Dim, 0, 1, true}, {Act::Wait, 1, 0, true},
          {Act::Wait, 2, 0, true}}},
        {"once dark, dims do nothing until a tap restores; then a dim works again", true, true,
         {{Act::Dim, 0, 1, true}, {Act::Wait, 3, 0, true}, {Act::Dim, 0, 0, true}, {Act::Wait, 3, 0, true},
          {Act::Tap, 0, 1, false}, {Act::Dim, 0, 1, true}, {Act::Wait, 3, 0, true}}},
        {"a tap while the dim is pending cancels it", true, true,
         {{Act::Dim, 0, 1, true}, {Act::Wait, 1, 1, true}, {Act::Tap, 0, 1, false}, {Act::Wait, 5, 1, false}}},
        {"opening the settings restores", true, true,
         {{Act::Dim, 0, 1, true}, {Act::Wait, 3, 0, true}, {Act::OpenSettings, 0, 1, false}}},
        {"opening the board editor restores", true, true,
         {{Act::Dim, 0, 1, true}, {Act::Wait, 3, 0, true}, {Act::OpenBoardEditor, 0, 1, false}}},
        {"the application resigning active restores", true, true,
         {{Act::Dim, 0, 1, true}, {Act::Wait, 3, 0, true}, {Act::ResignActive, 0, 1, false}}},
        {"the link dropping restores", true, true,
         {{Act::Dim, 0, 1, true}, {Act::Wait, 3, 0, true}, {Act::LinkDrops, 0, 1, false}}},
        {"the link dropping while the dim is pending cancels it", true, true,
         {{Act::Dim, 0, 1, true}, {Act::Wait, 1, 1, true}, {Act::LinkDrops, 0, 1, false}, {Act::Wait, 5, 1, false}}},
        {"the link switched off restores", true, true,
         {{Act::Dim, 0, 1, true}, {Act::Wait, 3, 0, true}, {Act::SwitchOff, 0, 0, true},
          {Act::LinkDrops, 0, 1, false}}},
        {"with the dim setting off: no timer, and a later dim is still taken", false, true,
         {{Act::Dim, 0, 1, false}, {Act::Wait, 5, 1, false}, {Act::DimSettingOn, 0, 1, false},
          {Act::Dim, 0, 1, true}, {Act::Wait, 3, 0, true}}},
        {"without a link: no dimming", true, false, {{Act::Dim, 0, 1, false}, {Act::Wait, 5, 1, false}}},
    };
    // Settings and clock live in the fixture across timelines; only the controller is rebuilt.
    for (const Timeline& t : timelines) {
        SCOPED_TRACE(t.name);
        // Set before launch so each controller starts with this timeline's setting, not the
        // previous one's.
        enableDimming(t.dimSetting);
        launch();
        if (t.linked) linkRemote();
        // Every timeline must start at full brightness before its first step.
        ASSERT_EQ(controller->screenDimmer().brightness(), 1.0);
        int index = 0;
        for (const Step& step : t.steps) {
            SCOPED_TRACE(testing::Message() << "step " << index++ << ": " << actName(step.act));
            act(step);
            EXPECT_EQ(controller->screenDimmer().brightness(), step.brightness);
            EXPECT_EQ(controller->screenDimmingIsOn(), step.dimmingOn);
        }
        // Drops the controller, and with it any pending dim, before the next timeline.
        controller.reset();
    }
}

// The brightness put back is the one saved at load; a broken saved value
// never leaves the window dark.
TEST_F(DimmingFixture, RestoringPutsBackTheSavedBrightnessNeverDarkness) {
    // Each case pairs a stored brightness value with what the restore must produce. For example,
    // 0.6 comes back as 0.6, while 0.0, -2, 7 or a string all come back as 1.0.
    const struct {
        const char* name;
        QVariant saved;
        double restored;
    } cases[] = {
        {"as saved", 0.6, 0.6}, {"full", 1.0, 1.0}, {"zero", 0.0, 1.0}, {"negative", -2.0, 1.0},
        {"above full", 7.0, 1.0}, {"not a number", QStringLiteral("dark"), 1.0},
    };
    enableDimming(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        launch();
        linkRemote();
        // Written after launch and link, just before the dim is scheduled.
        defaults.setObject(ScreenDimmer::kBrightnessKey, c.saved);
        controller->scheduleScreenDimming();
        // 3 s is exactly the dim delay the first timeline shows (2.9 + 0.1), so the window must be
        // dark here.
        scheduler.advance(3);
        ASSERT_EQ(controller->screenDimmer().brightness(), 0.0);
        controller->turnOffScreenDimming();
        // A double-tolerant comparison, since restored values such as 0.6 are not 0 or 1.
        EXPECT_DOUBLE_EQ(controller->screenDimmer().brightness(), c.restored);
        controller.reset();
    }
}

// Opening the settings both restores the window and opens them.
TEST_F(DimmingFixture, OpeningTheSettingsStillOpensThem) {
    // Like the OpenSettings timeline, but this one also checks that the settings request still
    // reaches the service.
    enableDimming(true);
    launch();
    linkRemote();
    controller->scheduleScreenDimming();
    scheduler.advance(3);
    controller->showSettings();
    EXPECT_EQ(settingsOpened, 1);
    EXPECT_EQ(controller->screenDimmer().brightness(), 1.0);
}

}  // namespace
