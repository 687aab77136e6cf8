// The two syncs the remote asks for: their batches for every board style,
// the clock mode, the answer that follows a batch, and the zoom ahead of a
// full sync.
#include "NullFrameTarget.h"
#include "RemoteLinkFixture.h"

#include "app/ImageStore.h"
#include "main_screen/RemoteSyncReport.h"
#include "platform/frames/PassThroughFilter.h"
#include "remote/RemoteSyncBatch.h"
#include "scoreboard/ScoreboardBase.h"
#include "scoreboard/ScoreboardFactory.h"
#include "scoreboard/ScoreboardServices.h"

#include <optional>

namespace {

using null_frame_target::NullTarget;

// A game the board store holds, and a real board of a style drawn from it.
struct BoardSyncFixture : RemoteLinkFixture {
    // The boards are built on a pass-through filter that feeds two null targets, so drawn frames
    // go nowhere.
    std::shared_ptr<PassThroughFilter> filter = [] {
        auto made = std::make_shared<PassThroughFilter>();
        made->addTarget(std::make_shared<NullTarget>(), 0);
        made->addTarget(std::make_shared<NullTarget>(), 0);
        return made;
    }();
    std::unique_ptr<ScoreboardBase> board;

    // A stored game: EAGLES 3 against HAWKS 2, period 2, sets 1-0, both clocks shown with the game
    // clock counting down, and home possession. The battery at 0.8 and charging is expected as
    // 6:80;20:2.
    BoardSyncFixture() {
        sb.setHomeTeam("EAGLES");
        sb.setAwayTeam("HAWKS");
        sb.setHomeScore(3);
        sb.setAwayScore(2);
        sb.setPeriod(2);
        sb.setHomeSetScore(1);
        sb.setAwaySetScore(0);
        sb.setShowGameClock(true);
        sb.setShowShotClock(true);
        sb.setGameClockCountsUp(false);
        sb.setHomeHasPossession(true);
        setBattery(0.8, BatteryState::Charging);
    }
    // The destructor body runs before the members are destroyed, so the screen stops pointing at
    // the board before the board is freed.
    ~BoardSyncFixture() override { screen.board = nullptr; }

    // The screen's pointer is cleared before the old board is reset, so it never points at a
    // destroyed board.
    void buildBoard(SBStyle style) {
        screen.board = nullptr;
        board.reset();
        sb.setStyle(style);
        // The style's own colours are set by the editor; the remote reads the stored ones.
        sb.setColorAwayTeam("Blue");
        sb.setColorHomeTeam("Orange");
        board = ScoreboardFactory::createBoard(
            style, filter,
            ScoreboardServices{sb, settings, center, scheduler, ImageStore(QDir(dir.path()).filePath("Documents")),
                               [] { return 3; }, [] { return QSizeF(1280, 720); }, {}});
        // A style's first board may clear the description (its first-run set-up);
        // the game's is typed again, as in the editor, whose Done redraws the board.
        sb.setGameDescription("CUP FINAL");
        // Redraws with the description typed again, as the editor's Done would.
        board->updateDisplay(false);
        screen.board = board.get();
    }
};

// One row per board style: its number and the clock mode it reports with
// the game and shot clocks switched on.
struct StyleSyncCase {
    const char* name;
    SBStyle style;
    // The expected value of status 30, written as game clock then shot clock.
    const char* clockMode;
};

// One row per SBStyle. The test checks that the row count equals SBStyle::Count.
const StyleSyncCase kStyleSyncCases[] = {
    {"Flipboard: no clocks", SBStyle::Flipboard, "0,0"},
    {"Longboard: no clocks", SBStyle::Longboard, "0,0"},
    {"Digiboard: no clocks", SBStyle::Digiboard, "0,0"},
    {"Baseboard: no clocks", SBStyle::Baseboard, "0,0"},
    {"Futboard: no clocks", SBStyle::Futboard, "0,0"},
    {"Soccerboard: game clock counting down, no shot clock", SBStyle::Soccerboard, "1,0"},
    {"Flipboard II: no clocks", SBStyle::FlipboardII, "0,0"},
    {"Volleyboard: no clocks", SBStyle::Volleyboard, "0,0"},
    {"Longboard II: no clocks", SBStyle::LongboardII, "0,0"},
    {"Tennisboard: no clocks", SBStyle::Tennisboard, "0,0"},
    {"Longboard (Clock): game clock, no shot clock", SBStyle::ClockLongboard, "1,0"},
    {"Baseboard II: no clocks", SBStyle::BaseboardII, "0,0"},
    {"Logoboard: game and shot clocks", SBStyle::Logoboard, "1,1"},
    {"Hockeyboard: game and shot clocks", SBStyle::Hockeyboard, "1,1"},
    {"NineBallBoard: no clocks", SBStyle::NineBallBoard, "0,0"},
};

// The items of the initial sync. They also form the tail of the full batch, with the style's
// number in 29 and its clock mode in 30.
QString initialItems(const StyleSyncCase& c) {
    return QStringLiteral("6:80;20:2;15:9;24:1;29:%1;30:%2;33:511;34:1").arg(int(c.style)).arg(c.clockMode);
}

// The initial sync is these eight items followed by 38:0, since nothing runs. The full sync adds
// the zoom ahead of a batch of 13 more items plus the same 8, 21 items in all, then 38:0.
TEST_F(BoardSyncFixture, EveryBoardStyleSyncsItsBoardAndItsClocks) {
    ASSERT_EQ(std::size(kStyleSyncCases), size_t(SBStyle::Count));
    for (const StyleSyncCase& c : kStyleSyncCases) {
        SCOPED_TRACE(c.name);
        buildBoard(c.style);
        ASSERT_TRUE(board);
        connectRemote();

        link.initialSyncOfDataToRemote();
        EXPECT_EQ(heard(), joined({"status " + initialItems(c), "status 38:0"}));

        radio->clear();
        link.syncDataToRemoteScoreboard();
        const QString full = QStringLiteral("5:0;0:3;1:2;2:EAGLES;3:HAWKS;4:2;32:CUP FINAL;19:1;18:12;25:1;26:0;36:0;"
                                            "31:0,600.0,600.0,30.0,30.0,20.0;") +
                             initialItems(c);
        EXPECT_EQ(heard(), joined({"status 37:1.0", "status " + full, "status 38:0"}));
        // What the remote reads back is what the board shows.
        const Result<RemoteSyncBatch> parsed = RemoteSyncBatch::parse(radio->statuses().at(1));
        ASSERT_TRUE(parsed) << parsed.errorText().toStdString();
        EXPECT_EQ(parsed.value().items.size(), 21u);
        disconnectRemote();
    }
}

// With no battery and a fresh store, the battery reads 6:0;20:0, the style is 29:0 and the clock
// mode is 30:0,0.
TEST_F(RemoteLinkFixture, AFreshStoreWithoutABatterySyncsTheDefaults) {
    battery.set(BatteryStatus{});  // a desktop: no battery
    connectRemote();
    link.initialSyncOfDataToRemote();
    EXPECT_EQ(heard(), "status 6:0;20:0;15:9;24:1;29:0;30:0,0;33:511;34:0 | status 38:0");
}

struct ClockModeCase {
    const char* name;
    SBStyle style;
    bool showGameClock;
    bool countsUp;
    bool showShotClock;
    RemoteClockModeValue expected;
};

// Hiding the game clock also hides the shot clock. A style without a shot clock keeps only the
// game clock's direction. A style without clocks ignores all three switches.
TEST_F(RemoteLinkFixture, TheClockModeFollowsTheStyleAndTheClockSwitches) {
    using M = RemoteClockMode;
    const ClockModeCase cases[] = {
        {"game clock counting down with the shot clock", SBStyle::Logoboard, true, false, true, {M::CountsDown, true}},
        {"game clock counting up with the shot clock", SBStyle::Logoboard, true, true, true, {M::CountsUp, true}},
        {"game clock without the shot clock", SBStyle::Hockeyboard, true, false, false, {M::CountsDown, false}},
        {"game clock hidden hides the shot clock", SBStyle::Logoboard, false, false, true, {M::NoGameClock, false}},
        {"a style without a shot clock", SBStyle::Soccerboard, true, true, true, {M::CountsUp, false}},
        {"a style without clocks ignores the switches", SBStyle::Flipboard, true, true, true, {M::NoGameClock, false}},
    };
    for (const ClockModeCase& c : cases) {
        SCOPED_TRACE(c.name);
        sb.setStyle(c.style);
        sb.setShowGameClock(c.showGameClock);
        sb.setGameClockCountsUp(c.countsUp);
        sb.setShowShotClock(c.showShotClock);
        EXPECT_EQ(RemoteSyncReport::clockMode(sb), c.expected);
    }
}

// What follows the batch, by the live settings and what runs.
struct SyncAnswerCase {
    const char* name;
    bool liveOn;
    bool saveToDisk;
    bool live;
    bool recording;
    const char* response;  // null: status 38 at once
};

// With a response to send, the batch goes at once and the response and 38:0 go 0.25 s later. With
// no response, 38:0 follows the batch straight away and a waiting request stays waiting.
TEST_F(RemoteLinkFixture, ABatchIsAnsweredWithWhatRunsAQuarterSecondLater) {
    const SyncAnswerCase cases[] = {
        {"nothing runs: 38 at once", false, true, false, false, nullptr},
        {"recording, live off", false, true, false, true, "7:0"},
        {"live off ignores a stream", false, true, true, false, nullptr},
        {"live and saving: both run", true, true, true, true, "8:0"},
        {"live and saving: streaming only", true, true, true, false, "5:0"},
        {"live and saving: recording only", true, true, false, true, "7:0"},
        {"live and saving: nothing runs", true, true, false, false, nullptr},
        {"live without saving: streaming", true, false, true, true, "5:0"},
        {"live without saving: a recording alone is not told", true, false, false, true, nullptr},
    };
    for (const SyncAnswerCase& c : cases) {
        SCOPED_TRACE(c.name);
        defaults.setBool("SettingsLiveStreamIsOnKey", c.liveOn);
        defaults.setBool("SettingsLiveStreamSaveToDiskKey", c.saveToDisk);
        // Reloads the preferences from the defaults just stored.
        settings.setPreferences();
        screen.live = c.live;
        screen.recording = c.recording;
        connectRemote();
        EXPECT_FALSE(link.remoteConnectionComplete());
        // Setting the expectation first shows whether a written response clears it.
        link.setRemoteResponseExpected(true);

        link.initialSyncOfDataToRemote();
        const QString batch = radio->received().value(0);
        EXPECT_TRUE(batch.startsWith("status 6:")) << batch.toStdString();
        if (!c.response) {
            EXPECT_EQ(heard(), joined({batch, "status 38:0"}));
            EXPECT_TRUE(link.remoteConnectionComplete());
            EXPECT_TRUE(link.remoteResponseExpected());  // no response was written
        } else {
            EXPECT_EQ(heard(), joined({batch}));
            EXPECT_FALSE(link.remoteConnectionComplete());
            // At 0.2 s nothing more has been written. At 0.25 s the response and the closing
            // status both arrive.
            scheduler.advance(0.2);
            EXPECT_EQ(heard(), joined({batch}));
            scheduler.advance(0.05);
            EXPECT_EQ(heard(), joined({batch, QStringLiteral("response ") + c.response, "status 38:0"}));
            EXPECT_TRUE(link.remoteConnectionComplete());
            EXPECT_FALSE(link.remoteResponseExpected());
        }
        disconnectRemote();
        EXPECT_FALSE(link.remoteConnectionComplete());
    }
}

// The zoom is sent first, as the user sees it. With an ultra-wide lens it is halved, so a scale of
// 3.0 is sent as 1.5.
TEST_F(RemoteLinkFixture, AFullSyncSendsTheZoomFirstAsTheUserSeesIt) {
    struct ZoomCase {
        const char* name;
        double scale;
        bool ultraWide;
        const char* status;
    };
    const ZoomCase cases[] = {
        {"unzoomed", 1.0, false, "37:1.0"},
        {"zoomed in", 2.5, false, "37:2.5"},
        {"halved with an ultra-wide lens", 3.0, true, "37:1.5"},
    };
    for (const ZoomCase& c : cases) {
        SCOPED_TRACE(c.name);
        settings.setDeviceSupportsUltraWideCamera(c.ultraWide);
        screen.scale = c.scale;
        screen.recording = true;
        connectRemote();
        link.syncDataToRemoteScoreboard();
        // Before the delay, only the zoom and the batch have been written. The recording's answer,
        // 7:0, and 38:0 come after kSyncAnswerDelay.
        ASSERT_EQ(radio->received().size(), 2);
        EXPECT_EQ(radio->received().at(0).toStdString(), std::string("status ") + c.status);
        EXPECT_TRUE(radio->received().at(1).startsWith("status 5:0;0:0;1:0;")) << radio->received().at(1).toStdString();
        scheduler.advance(MainScreenRemoteLink::kSyncAnswerDelay);
        EXPECT_EQ(joined(radio->received().mid(2)), "response 7:0 | status 38:0");
        disconnectRemote();
    }
}

// The answer pending for the recording is dropped when the link goes down, so the connection never
// completes.
TEST_F(RemoteLinkFixture, ALinkLostBeforeTheAnswerSendsNothingMore) {
    screen.recording = true;
    connectRemote();
    link.initialSyncOfDataToRemote();
    disconnectRemote();
    scheduler.advance(1);  // the pending answer was dropped with the link
    EXPECT_FALSE(link.remoteConnectionComplete());
}

// Without a central nothing is written, so the response cannot clear the expectation. The camera
// view does not even ask the screen for a picture.
TEST_F(RemoteLinkFixture, WithoutALinkObjectNothingIsWrittenAndTheExpectationStays) {
    link.setRemoteResponseExpected(true);
    link.sendResponse(int64_t(RemoteResponseCode::LiveStarted), 0);
    EXPECT_TRUE(link.remoteResponseExpected());
    link.initialSyncOfDataToRemote();  // silent, and nothing breaks
    link.syncDataToRemoteScoreboard();
    link.sendCameraViewToRemote(1);
    EXPECT_EQ(screen.pictureRequests, 0);
}

}  // namespace
