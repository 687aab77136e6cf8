// The partner basketball controls over the camera screen: what the screen tells
// them (the board, when to show, the way back from the background) and what it
// does for them (their stream stop, its own controls out of their way).
#include "MainScreenFakes.h"

#include "app/ImageStore.h"
#include "app/LiveStreamAccount.h"
#include "platform/frames/PassThroughFilter.h"
#include "scoreboard/Flipboard.h"
#include "scoreboard/ScoreboardServices.h"
#include "main_screen/MainScreenNotifications.h"

#include <QPushButton>

namespace {

struct BasketballFixture : ScreenFixture {
    std::shared_ptr<PassThroughFilter> filter = std::make_shared<PassThroughFilter>();
    std::vector<std::unique_ptr<ScoreboardBase>> boards;

    ~BasketballFixture() override {
        if (session) session->board = session->nextBoard = nullptr;
        controller.reset();
    }
    // A real board, as the capture would make one.
    ScoreboardBase* makeBoard() {
        boards.push_back(ScoreboardBase::createWithFilter<Flipboard>(
            filter, ScoreboardServices{sb, settings, center, scheduler, ImageStore(QDir(dir.path()).filePath("Documents")),
                                       [] { return 3; }, [] { return QSizeF(800, 600); }, {}}));
        return boards.back().get();
    }
    void selectLocalAccount() {
        LiveStreamAccount account("Club");
        account.type = static_cast<int64_t>(LiveStreamServiceType::Other);
        account.setStreamLink("rtmp://127.0.0.1/live/");
        account.key = "club";
        account.addToLiveStreamAccounts(defaults, secrets);
        defaults.setInteger("SettingsLiveStreamSavingStateKey", 2);  // records as the stream comes up, as the controls set it
    }
    void launchWithBoard() {
        launch();
        session->board = makeBoard();
    }
};

TEST_F(BasketballFixture, TheFirstShowHandsOverTheBoardAndEveryNewBoardFollows) {
    launchWithBoard();
    ScoreboardBase* first = session->board;
    controller->showBasketballControls(true);
    EXPECT_EQ(basketball.calls, (QStringList{"board", "show 1"}));
    EXPECT_EQ(basketball.boards, std::vector<ScoreboardBase*>{first});
    EXPECT_EQ(controller->basketballControls(), &basketball);

    // A new style: the screen's new board reaches the controls.
    ScoreboardBase* second = makeBoard();
    session->nextBoard = second;
    controller->boardEditorStyleDidChange();
    EXPECT_EQ(basketball.boards, (std::vector<ScoreboardBase*>{first, second}));

    // Shown again later: the controls are made once and keep their board.
    basketball.calls.clear();
    controller->showBasketballControls(false);
    controller->showBasketballControls(true);
    EXPECT_EQ(basketball.calls, (QStringList{"show 0", "show 1"}));
}

TEST_F(BasketballFixture, ABoardMadeBeforeTheControlsExistIsNotHandedOver) {
    launchWithBoard();
    session->nextBoard = makeBoard();
    controller->boardEditorStyleDidChange();
    EXPECT_TRUE(basketball.calls.isEmpty());
    EXPECT_EQ(controller->basketballControls(), nullptr);
}

// The controls' first load forces their own board style and streaming switch:
// the screen rebuilds what that changed, and only that.
TEST_F(BasketballFixture, WhatTheControlsLoadChangedIsRebuilt) {
    const struct {
        const char* name;
        bool changesStyle, changesLive;
        bool boardRebuilt;
        int writerResets;
    } cases[] = {
        {"nothing changed", false, false, false, 0},
        {"a new board style", true, false, true, 0},
        {"live streaming switched", false, true, false, 1},
        {"both", true, true, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        basketball = FakeBasketballControlsHost{};
        sb.setStyle(SBStyle::ClockLongboard);
        settings.setLiveStreamEnabled(false);
        launchWithBoard();
        ScoreboardBase* first = session->board;
        ScoreboardBase* rebuilt = makeBoard();
        session->nextBoard = rebuilt;
        session->calls.clear();
        basketball.onFirstUse = [&] {
            if (c.changesStyle) sb.setStyle(SBStyle::Logoboard);
            if (c.changesLive) settings.setLiveStreamEnabled(true);
        };
        controller->showBasketballControls(true);
        EXPECT_EQ(session->calls.contains("board rebuilt"), c.boardRebuilt);
        EXPECT_EQ(session->writerResets, c.writerResets);
        EXPECT_EQ(basketball.calls.value(basketball.calls.size() - 1), "show 1");
        EXPECT_EQ(basketball.boards.empty() ? nullptr : basketball.boards.back(), c.boardRebuilt ? rebuilt : first)
            << "the controls drive the board shown";
        session->board = session->nextBoard = nullptr;
        controller.reset();
    }
}

TEST_F(BasketballFixture, WithoutTheControlsTheCameraControlsStay) {
    MainViewController::Services s = services();
    s.basketballControls = nullptr;
    controller = std::make_unique<MainViewController>(settings, sb, secrets, ui, scheduler, s);
    controller->viewDidLoad();
    scheduler.advance(0);
    controller->showBasketballControls(true);
    EXPECT_FALSE(controller->whiteLabelUserInterfaceIsShown());
    EXPECT_FALSE(controller->topbarControlsHidden());
    EXPECT_FALSE(controller->sidebarControlsHidden());
    EXPECT_EQ(controller->basketballControls(), nullptr);
}

TEST_F(BasketballFixture, TheCameraControlsStayHiddenWhileTheControlsShow) {
    launchWithBoard();
    controller->showBasketballControls(true);
    controller->setControlViewsHidden(false);
    EXPECT_TRUE(controller->topbarControlsHidden());
    EXPECT_TRUE(controller->sidebarControlsHidden());
    EXPECT_TRUE(controller->zoomButtonsHidden());
    EXPECT_TRUE(controller->audioButton().hidden);
    controller->showBasketballControls(false);
    controller->setControlViewsHidden(false);
    EXPECT_FALSE(controller->topbarControlsHidden());
    EXPECT_FALSE(controller->sidebarControlsHidden());
}

TEST_F(BasketballFixture, TheSettingsButtonStaysAsStored) {
    launch();
    EXPECT_FALSE(controller->settingsButtonHidden());
    controller->setSettingsButtonHidden(true);
    EXPECT_TRUE(controller->settingsButtonHidden());
    // Another launch keeps it hidden.
    controller.reset();
    launch();
    EXPECT_TRUE(controller->settingsButtonHidden());
    controller->setSettingsButtonHidden(false);
    EXPECT_FALSE(controller->settingsButtonHidden());
}

// The controls post the start and the stop of their stream; the stop ends the
// stream and the recording with it, whichever buttons the settings give.
TEST_F(BasketballFixture, TheControlsStopNotificationStopsTheStreamAndItsRecording) {
    const struct {
        const char* name;
        bool saving, separate;
    } cases[] = {
        {"stream on the record button", false, false},
        {"stream and recording on the record button", true, false},
        {"stream on its own button", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        selectLocalAccount();
        setLive(true, c.saving, c.separate);
        launch();
        NotificationCenter::defaultCenter().post(kLiveStreamStartSelected);
        ASSERT_EQ(session->starts.size(), 1u);
        liveState(TQLiveStreamState::Streaming);
        scheduler.advance(0.5);
        if (c.separate) startRecordingNow();  // else the stream's start began the recording
        EXPECT_EQ(controller->videoRecordingIsActive(), c.saving);
        NotificationCenter::defaultCenter().post(kLiveStreamStopSelected);
        EXPECT_EQ(session->stops, 1);
        liveState(TQLiveStreamState::Stopped);
        EXPECT_FALSE(controller->liveStreamingIsActive());
        EXPECT_FALSE(controller->videoRecordingIsActive());
        controller.reset();
    }
}

// Every end of a recording stops the game clock where it stands: the
// controls hear of it, so their clock button no longer says it runs.
TEST_F(BasketballFixture, TheEndOfARecordingTellsTheControlsTheGameClockStopped) {
    sb.setShowGameClock(true);
    launchWithBoard();
    controller->showBasketballControls(true);
    sb.setShowGameClock(true);  // as the set-up link leaves it
    const int before = basketball.clockStops;
    controller->stopRecording();
    EXPECT_EQ(basketball.clockStops, before + 1);
}

// The scorekeeper asked for a recording and the stream could not start: the
// recording starts anyway, the toast says it goes on, and the controls learn
// what the camera really does. The camera's own controls keep their rule.
TEST_F(BasketballFixture, AStreamThatCannotStartStillRecordsWhenTheControlsAskedForIt) {
    const struct {
        const char* name;
        bool controls;
        bool recording;
    } cases[] = {
        {"basketball controls", true, true},
        {"camera controls", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        basketball = FakeBasketballControlsHost{};
        alerts.clear();
        selectLocalAccount();
        launchWithBoard();
        if (c.controls) controller->showBasketballControls(true);
        setLive(true, true, false);  // what the controls set after the user's "Yes" to recording
        NotificationCenter::defaultCenter().post(kLiveStreamStartSelected);
        ASSERT_EQ(session->starts.size(), 1u);
        liveState(TQLiveStreamState::Connecting);
        liveState(TQLiveStreamState::Failed);
        EXPECT_EQ(controller->videoRecordingIsActive(), c.recording);
        ASSERT_FALSE(alerts.toasts().empty());
        EXPECT_EQ(alerts.toasts().back().message.contains("Video Recording will continue until stopped."), c.recording)
            << alerts.toasts().back().message.toStdString();
        if (c.controls) {
            ASSERT_FALSE(basketball.cameraStatuses.empty());
            const BasketballCameraStatus last = basketball.cameraStatuses.back();
            EXPECT_FALSE(last.streaming);
            EXPECT_FALSE(last.connecting);
            EXPECT_TRUE(last.recording);
            // Ending the game ends the recording.
            NotificationCenter::defaultCenter().post(kLiveStreamStopSelected);
            EXPECT_FALSE(controller->videoRecordingIsActive());
            EXPECT_FALSE(basketball.cameraStatuses.back().recording);
        }
        session->board = session->nextBoard = nullptr;
        controller.reset();
    }
}

// The controls register their own zoom buttons: a tap on one reaches the
// camera's zoom through the engine's notification, and the button shows the
// camera's selection.
TEST_F(BasketballFixture, AZoomButtonRegisteredByTheControlsZoomsTheCamera) {
    launchWithBoard();
    QPushButton zoom1, zoom2, zoom3, zoom4, mute;
    ui.setZoomButton1(&zoom1);
    ui.setZoomButton2(&zoom2);
    ui.setZoomButton3(&zoom3);
    ui.setZoomButton4(&zoom4);
    ui.setAudioButton(&mute);
    ASSERT_FALSE(controller->zoomControls().zoomButtons()[2].selected);
    NotificationCenter::defaultCenter().post(kEngineToggleCameraZoom, QVariant::fromValue<QObject*>(&zoom3));
    EXPECT_TRUE(controller->zoomControls().zoomButtons()[2].selected);
    // A button the engine does not hold zooms nothing.
    QPushButton stranger;
    NotificationCenter::defaultCenter().post(kEngineToggleCameraZoom, QVariant::fromValue<QObject*>(&stranger));
    EXPECT_TRUE(controller->zoomControls().zoomButtons()[2].selected);
}

}  // namespace
