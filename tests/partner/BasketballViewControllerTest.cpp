/*
 * Drives BasketballViewController through BasketballControlsWorld, which gives each test a loaded
 * controller with its board, scoreboard store (sb()), statistics client (api) that records stat
 * events, alert and toast recorder, wizard stub, list of posted notification names, scripted HTTP
 * replies (fake) and hand-advanced clocks. A test calls the methods the buttons and the wizard
 * would call, answers questions with w.answer and the question constant, then checks the board,
 * the store, the settings, the notifications, the events and the requests. The clock,
 * record-to-disk and stop questions guard the step after them, so several tests check the state
 * both before and after the answer.
 */
#include "BasketballControlsTestSupport.h"
#include "app/LiveStreamAccount.h"

#include "support/EventLoopWait.h"

#include <QJsonObject>
#include <gtest/gtest.h>

namespace {
using Action = void (BasketballViewController::*)(int);

// One button press: the member function and the tag it gets (points or fouls; -1 takes one back),
// which side, and whether the fouls (set score) change instead of the score. An empty code means
// the controller must record no stat event.
struct ScoringCase {
    const char* name;
    Action action;
    int tag;
    bool home;
    bool foul;                      // the set score (fouls) changes, not the score
    std::optional<int64_t> code;    // the stat event, none when no event is made
};

// Single fouls and presses of 1 to 3 points make exactly one event: free throws expect code 4, two
// and three points 1, fouls 3. Four points, two fouls at once and every take-back make none.
const ScoringCase kScoringCases[] = {
    {"home free throw", &BasketballViewController::homeScoreChange, 1, true, false, 4},
    {"home two points", &BasketballViewController::homeScoreChange, 2, true, false, 1},
    {"away three points", &BasketballViewController::awayScoreChange, 3, false, false, 1},
    {"away free throw", &BasketballViewController::awayScoreChange, 1, false, false, 4},
    {"home four points (no such shot)", &BasketballViewController::homeScoreChange, 4, true, false, std::nullopt},
    {"home foul", &BasketballViewController::homeFoulsChange, 1, true, true, 3},
    {"away foul", &BasketballViewController::awayFoulsChange, 1, false, true, 3},
    {"away two fouls (no event)", &BasketballViewController::awayFoulsChange, 2, false, true, std::nullopt},
    {"home point taken back (no event)", &BasketballViewController::homeScoreChange, -1, true, false, std::nullopt},
    {"away point taken back (no event)", &BasketballViewController::awayScoreChange, -1, false, false, std::nullopt},
    {"home foul taken back (no event)", &BasketballViewController::homeFoulsChange, -1, true, true, std::nullopt},
    {"away foul taken back (no event)", &BasketballViewController::awayFoulsChange, -1, false, true, std::nullopt},
};

// The game as the wizard hands it back: event ev7, the given RTMP link (empty for no stream),
// teams with "R,G,B" colours, and scores 12 to 9 as strings. Later tests expect these to arrive on
// the board as hex colours and whole numbers.
BroadcastObject wizardBroadcast(const QString& rtmp) {
    BroadcastObject b;
    b.eventId = "ev7";
    b.rtmpUrlString = rtmp;
    b.gameInfo.home.name = "Hawks";
    b.gameInfo.home.setColor("200,10,20");
    b.gameInfo.visitor.name = "Owls";
    b.gameInfo.visitor.setColor("10,20,200");
    b.gameInfo.scoreHome = "12";
    b.gameInfo.scoreVisitor = "9";
    return b;
}
}  // namespace

TEST(BasketballViewController, ScoringAndFoulButtonsChangeTheBoardAndRecordStatEvents) {
    // Each case builds its own world, so the single-event check never sees events left by an
    // earlier case.
    for (const ScoringCase& c : kScoringCases) {
        BasketballControlsWorld w;
        w.sb().setHomeTeam("Hawks");
        w.sb().setAwayTeam("Owls");
        // Home gets 5 and away 7, the bases the expected values add to; the period label "3" is
        // what the event's period() must report.
        w.board->setHomeScore(5, 7);
        w.board->setHomeSetScore(1);
        w.board->setAwaySetScore(2);
        w.board->setPeriodLabelText("3");
        (w.controller.get()->*c.action)(c.tag);

        // Worked cases: "home two points" gives 5 + 2 = 7 at home and 7 away; "away foul" leaves 5
        // and 7 and raises the away set score from 2 to 3; "home point taken back" gives 5 - 1 =
        // 4.
        const int64_t homeScore = 5 + (c.home && !c.foul ? c.tag : 0);
        const int64_t awayScore = 7 + (!c.home && !c.foul ? c.tag : 0);
        EXPECT_EQ(w.board->homeScore(), homeScore) << c.name;
        EXPECT_EQ(w.board->awayScore(), awayScore) << c.name;
        EXPECT_EQ(w.sb().homeScore(), homeScore) << c.name;
        EXPECT_EQ(w.sb().awayScore(), awayScore) << c.name;
        EXPECT_EQ(w.sb().homeSetScore(), 1 + (c.home && c.foul ? c.tag : 0)) << c.name;
        EXPECT_EQ(w.sb().awaySetScore(), 2 + (!c.home && c.foul ? c.tag : 0)) << c.name;
        // When no event is expected the list must stay empty, and the event checks are skipped.
        if (!c.code) {
            EXPECT_TRUE(w.api.strovikStatEvents().empty()) << c.name;
            continue;
        }
        ASSERT_EQ(w.api.strovikStatEvents().size(), 1u) << c.name;
        const StrovikStatEvent& e = *w.lastEvent();
        EXPECT_EQ(e.event(), *c.code) << c.name;
        EXPECT_EQ(e.team, c.home ? "Hawks" : "Owls") << c.name;
        // The event holds the scores after the press, e.g. "away three points" records scoreH 5
        // and scoreV 10.
        EXPECT_EQ(e.scoreH(), homeScore) << c.name << ": the scores after the change";
        EXPECT_EQ(e.scoreV(), awayScore) << c.name;
        EXPECT_EQ(e.period(), 3) << c.name;
        EXPECT_FALSE(e.highlight) << c.name;
    }
}

// No method is called: building the world loads the controller, and that load alone sets the
// style, clock, logo, game type, streaming flags and video defaults checked here.
TEST(BasketballViewController, TheLoadForcesTheLogoboardAndTheStreamingSettings) {
    BasketballControlsWorld w;
    EXPECT_EQ(w.sb().style(), SBStyle::Logoboard);
    EXPECT_FALSE(w.sb().showGameClock());
    EXPECT_FALSE(w.sb().useHomeLogo());
    EXPECT_EQ(w.sb().gameType(), "Period");
    EXPECT_TRUE(w.world.settings.liveStreamEnabled());
    EXPECT_FALSE(w.world.settings.liveStreamSaveToDisk());
    EXPECT_EQ(w.world.settings.liveStreamSavingState(), LiveStreamSavingState::Recording);
    EXPECT_EQ(w.controller->arvenzaVideoQuality(), 8);
    // No resolution stored: 720p with the custom bit rate, 8 Mbit/s without HEVC, written back.
    EXPECT_TRUE(w.world.settings.customizeVideoOutputSettings());
    EXPECT_EQ(w.world.settings.videoResolutionType(), VideoResolutionType::HD720);
    // The bit rate is checked twice, as the double stored under kBitRateKey and as the float the
    // settings return, so both the key and the typed accessor must read 8.
    EXPECT_DOUBLE_EQ(w.world.settingsDefaults.doubleForKey(BasketballViewController::kBitRateKey), 8.0);
    EXPECT_FLOAT_EQ(w.world.settings.videoBitRate(), 8.0f);
}

TEST(BasketballViewController, MissedShotsAndHighlightsRecordTheirEvents) {
    BasketballControlsWorld w;
    w.api.broadcast().gameInfo.home.name = "Hawks";
    w.api.broadcast().gameInfo.visitor.name = "Owls";
    // The clock moves 75 s past the load, which the event's timer must show as 00:01:15 (1 minute
    // 15 seconds).
    w.world.clock.advance(75);
    w.controller->shotMissed();
    ASSERT_NE(w.lastEvent(), nullptr);
    EXPECT_EQ(w.lastEvent()->event(), 2);
    // A missed shot names no team; the highlight tag names the side, 2 giving the home team Hawks
    // and 1 the visitor Owls, from the client's broadcast record.
    EXPECT_EQ(w.lastEvent()->team, "");
    EXPECT_EQ(w.lastEvent()->timer, "00:01:15") << "time since the load";
    EXPECT_EQ(w.alerts.toasts().back().message, "Captured Missed Shot");
    EXPECT_EQ(w.alerts.toasts().back().position, ToastPosition::Top);
    w.controller->highlight(2);
    EXPECT_EQ(w.lastEvent()->event(), 6);
    EXPECT_TRUE(w.lastEvent()->highlight);
    EXPECT_EQ(w.lastEvent()->team, "Hawks");
    w.controller->highlight(1);
    EXPECT_EQ(w.lastEvent()->team, "Owls");
    EXPECT_EQ(w.alerts.toasts().back().message, "Highlight Captured");
}

// On a fresh world the first clock press asks kClockQuestion and waits for the answer.
TEST(BasketballViewController, TheFirstClockPressAsksAndNoLeavesTheClockStopped) {
    BasketballControlsWorld w;
    w.controller->toggleClock();
    ASSERT_EQ(w.alerts.alertCount(), 1);
    EXPECT_EQ(w.alerts.alert(0).message, BasketballViewController::kClockQuestion);
    ASSERT_TRUE(w.answer(BasketballViewController::kClockQuestion, "No"));
    EXPECT_FALSE(w.board->gameClockLabel().counting());
    EXPECT_FALSE(w.controller->state().clockSelected);
    w.world.scheduler.advance(5);
    // Five seconds pass with the clock stopped and the remaining time still equals the reset time,
    // so no timer ticked after "No".
    EXPECT_DOUBLE_EQ(w.board->gameClockLabel().getTimeRemaining(), w.sb().gameClockResetTime());
}

TEST(BasketballViewController, APressWhileTheClockRunsPausesItAndStoresTheTime) {
    BasketballControlsWorld w;
    w.controller->toggleClock();
    ASSERT_TRUE(w.answer(BasketballViewController::kClockQuestion, "Yes"));
    EXPECT_TRUE(w.board->gameClockLabel().counting());
    EXPECT_TRUE(w.controller->state().clockSelected);
    // Twelve seconds of scheduler time tick the running clock, so the pause stores reset time
    // minus 12 in the store.
    w.world.scheduler.advance(12);
    w.controller->toggleClock();
    EXPECT_FALSE(w.board->gameClockLabel().counting());
    EXPECT_FALSE(w.controller->state().clockSelected);
    EXPECT_NEAR(w.sb().gameClockTime(), w.sb().gameClockResetTime() - 12, 1e-6);
    EXPECT_EQ(w.alerts.alertCount(), 1) << "no second question";
    // With a score on the board the first press starts at once.
    w.controller->changeClock(5);
    // changeClock(5) adds to the remaining time: reset - 12 + 5 = reset - 7.
    EXPECT_NEAR(w.sb().gameClockTime(), w.sb().gameClockResetTime() - 7, 1e-6);
}

TEST(BasketballViewController, AWizardBroadcastStartsTheStreamAfterTheRecordToDiskQuestion) {
    BasketballControlsWorld w;
    // The overlay is shown first so the test can see the wizard's close hide it only after the
    // answer.
    w.controller->showControls(true);
    EXPECT_TRUE(w.controller->state().overlayShown);
    w.controller->azWizardDidCloseWithBroadcast(wizardBroadcast("rtmp://live.example.com/app/key-77"));
    EXPECT_FALSE(w.controller->state().scoringRowsHidden) << "the statistics broadcast never hides the board";
    EXPECT_FALSE(w.board->scoreboardHidden());
    EXPECT_FALSE(w.wizard.shown);
    // Between the close and the answer no notification is posted, so the stream waits on the
    // record-to-disk question.
    EXPECT_TRUE(w.posted.empty()) << "nothing starts before the answer";
    ASSERT_TRUE(w.answer(BasketballViewController::kRecordToDiskQuestion, "Yes"));
    EXPECT_TRUE(w.world.settings.liveStreamSaveToDisk());
    EXPECT_FALSE(w.controller->state().overlayShown);
    EXPECT_EQ(w.posted, std::vector<std::string>{kLiveStreamStartSelected});
    EXPECT_TRUE(w.controller->state().liveStreamSelected);
    EXPECT_TRUE(w.controller->state().liveStreamLabelHidden);
    // The selected account is read back from the settings defaults and secrets, showing that the
    // wizard's link and quality 8 were saved under the name Arvenza.
    const LiveStreamAccount account = LiveStreamAccount::selectedAccount(w.world.settingsDefaults, w.world.secrets);
    EXPECT_EQ(account.name, "Arvenza");
    EXPECT_EQ(account.streamUrlString(), "rtmp://live.example.com/app/key-77");
    EXPECT_EQ(account.videoQuality, 8);
    // Names, colours and scores of the wizard's game reach the board and its store.
    EXPECT_EQ(w.board->homeScore(), 12);
    EXPECT_EQ(w.board->awayScore(), 9);
    EXPECT_EQ(w.sb().homeTeam(), "Hawks");
    EXPECT_EQ(w.sb().awayTeam(), "Owls");
    // The colour "200,10,20" becomes hex c8 0a 14, and "10,20,200" becomes 0a 14 c8.
    EXPECT_EQ(w.sb().colorHomeTeam().toLower(), "#c80a14");
    EXPECT_EQ(w.sb().colorAwayTeam().toLower(), "#0a14c8");
    EXPECT_EQ(w.controller->state().homeTeamLabel, "Hawks");
    EXPECT_EQ(w.sb().period(), 1);
}

// Closing with no game asks nothing and posts nothing; the wizard's last call is "hide".
TEST(BasketballViewController, AWizardClosedWithoutABroadcastOnlyHidesIt) {
    BasketballControlsWorld w;
    w.controller->showControls(true);
    w.controller->azWizardDidCloseWithBroadcast(std::nullopt);
    EXPECT_FALSE(w.controller->state().overlayShown);
    EXPECT_FALSE(w.wizard.shown);
    EXPECT_EQ(w.alerts.alertCount(), 0);
    EXPECT_TRUE(w.posted.empty());
    EXPECT_EQ(w.wizard.calls.back(), "hide");
}

// An empty link still gets the record-to-disk question, but "No" leaves saving off and no start
// notification is posted.
TEST(BasketballViewController, ABroadcastWithoutALinkStartsNoStream) {
    BasketballControlsWorld w;
    w.controller->azWizardDidCloseWithBroadcast(wizardBroadcast(""));
    ASSERT_TRUE(w.answer(BasketballViewController::kRecordToDiskQuestion, "No"));
    EXPECT_FALSE(w.world.settings.liveStreamSaveToDisk());
    EXPECT_TRUE(w.posted.empty());
    EXPECT_FALSE(w.controller->state().liveStreamSelected);
}

TEST(BasketballViewController, AStoppedBroadcastStopsTheStreamAndShowsTheWizard) {
    BasketballControlsWorld w;
    // A stream is started first so the stop has one to end, and the list is cleared so only the
    // stop's notification is left.
    w.controller->startLiveStreaming();
    w.posted.clear();
    w.controller->azWizardBroadcastWasStopped("Broadcast stopped.");
    EXPECT_EQ(w.posted, std::vector<std::string>{kLiveStreamStopSelected});
    EXPECT_FALSE(w.controller->state().liveStreamSelected);
    EXPECT_FALSE(w.controller->state().liveStreamLabelHidden);
    EXPECT_TRUE(w.controller->state().overlayShown);
    EXPECT_TRUE(w.wizard.shown);
    EXPECT_EQ(w.wizard.calls.back(), "show");
    ASSERT_FALSE(w.alerts.toasts().empty());
    EXPECT_EQ(w.alerts.toasts().back().message, "Broadcast stopped.");
}

// A game that ended leaves nothing to the next one: its events, its broadcast
// id and the kept broadcast go, so the next START makes a new broadcast and
// the next box score holds only the next game's events.
TEST(BasketballViewController, AnEndedGameLeavesNothingToTheNext) {
    // The id b77 is on both the client's record and the wizard's game, so the test can see the
    // ending remove it.
    BasketballControlsWorld w;
    BroadcastObject started = wizardBroadcast("");
    started.broadcastId = QStringLiteral("b77");
    w.api.broadcast() = started;
    w.controller->azWizardDidCloseWithBroadcast(started);
    ASSERT_TRUE(w.answer(BasketballViewController::kRecordToDiskQuestion, "No"));
    w.controller->homeScoreChange(2);
    // The one recorded event is what the ending has to clear.
    ASSERT_EQ(w.api.strovikStatEvents().size(), 1u);

    w.controller->azWizardBroadcastWasStopped(QString());
    EXPECT_TRUE(w.api.strovikStatEvents().empty());
    // value_or lets a removed id and an empty id both pass.
    EXPECT_TRUE(w.api.broadcast().broadcastId.value_or(QString()).isEmpty());
    const size_t toastsBefore = w.alerts.toasts().size();
    w.controller->editGame();
    // Exactly one new toast shows that editGame refused instead of opening the wizard.
    ASSERT_EQ(w.alerts.toasts().size(), toastsBefore + 1) << "no game runs any more";
    EXPECT_EQ(w.alerts.toasts().back().title, "Game Not Started");
}

TEST(BasketballViewController, EditingAndSharingWithoutABroadcastAreRefused) {
    BasketballControlsWorld w;
    // With no broadcast, editing shows a 10-second toast and never calls the wizard, and sharing
    // sends no message.
    w.controller->editGame();
    ASSERT_FALSE(w.alerts.toasts().empty());
    EXPECT_EQ(w.alerts.toasts().back().title, "Game Not Started");
    EXPECT_DOUBLE_EQ(w.alerts.toasts().back().duration, 10.0);
    EXPECT_TRUE(w.wizard.calls.empty());
    w.controller->shareBroadcast();
    EXPECT_EQ(w.alerts.toasts().back().title, "Share Broadcast Error");
    EXPECT_TRUE(w.sentMessages.empty());
    // A broadcast without a public link still cannot be shared; it can be edited.
    w.controller->azWizardDidCloseWithBroadcast(wizardBroadcast(""));
    w.controller->shareBroadcast();
    EXPECT_EQ(w.alerts.toasts().back().title, "Share Broadcast Error");
    // The board reads 20 to 18 before the edit, and the edited broadcast must carry those values
    // as strings instead of the wizard's 12 to 9.
    w.board->setHomeScore(20, 18);
    w.controller->editGame();
    EXPECT_EQ(w.wizard.calls.back(), "edit");
    EXPECT_EQ(w.controller->zembraBroadcast()->homeScore, "20");
    EXPECT_EQ(w.controller->zembraBroadcast()->visitorScore, "18");
}

TEST(BasketballViewController, EndingTheGameStopsTheStreamAndTheStatisticsBroadcastWithTheFinalScores) {
    BasketballControlsWorld w;
    // The scripted login reply gives an access token, and runUntil waits up to 30 s for the reply,
    // which arrives through the event loop.
    w.fake.reply("POST /auth/login", {200, R"({"status":"success","data":{"access_token":"tok-9"}})", {}});
    w.api.arvenzaLogin("ann@example.com", "pw");
    ASSERT_TRUE(event_loop::runUntil([&] { return w.api.accessToken().has_value(); }, 30.0));
    BroadcastObject& b = w.api.broadcast();
    b.organizationId = "org1";
    b.eventId = "ev7";
    b.broadcastId = "b55";
    StreamObject stream;
    stream.service = "zembra";
    b.stream = stream;
    // The PUT reply is scripted before the ending so the stop request of broadcast b55 gets a
    // success answer.
    w.fake.reply("PUT /api/v1/streaming/broadcasts/b55", {200, R"({"status":"success","data":{}})", {}});

    w.controller->startLiveStreaming();
    // The final scores 61 to 58 must be written into the broadcast's game record as strings.
    w.board->setHomeScore(61, 58);
    w.posted.clear();
    w.controller->toggleStartStop();
    ASSERT_TRUE(w.answer(BasketballViewController::kStopQuestion, "Yes"));
    EXPECT_EQ(w.posted, std::vector<std::string>{kLiveStreamStopSelected}) << "the local stream stops";
    EXPECT_EQ(b.gameInfo.scoreHome, std::optional<QString>("61"));
    EXPECT_EQ(b.gameInfo.scoreVisitor, std::optional<QString>("58"));
    ASSERT_TRUE(event_loop::runUntil([&] { return w.fake.requestCount() >= 2; }, 30.0));
    // Request 0 is the login POST, so the stop of the statistics broadcast is request 1.
    const RecordedRequest stop = w.fake.requests().at(1);
    EXPECT_EQ(stop.method, "PUT");
    EXPECT_EQ(stop.path, "/api/v1/streaming/broadcasts/b55");
}

// Answering "No" leaves the stream running and sends no request at all.
TEST(BasketballViewController, NoToTheStopQuestionKeepsTheStream) {
    BasketballControlsWorld w;
    w.controller->startLiveStreaming();
    w.posted.clear();
    w.controller->toggleStartStop();
    ASSERT_TRUE(w.answer(BasketballViewController::kStopQuestion, "No"));
    EXPECT_TRUE(w.posted.empty());
    EXPECT_TRUE(w.controller->state().liveStreamSelected);
    EXPECT_EQ(w.fake.requestCount(), 0u);
}

// Coming back from the background asks whether to restart, and "Yes" posts the start notification.
TEST(BasketballViewController, ResumingFromTheBackgroundOffersToRestartTheStream) {
    BasketballControlsWorld w;
    w.controller->resumeFromBackground();
    ASSERT_EQ(w.alerts.alertCount(), 1);
    EXPECT_EQ(w.alerts.alert(0).title, "Restart Live Stream?");
    ASSERT_TRUE(w.alerts.press(0, "Yes"));
    EXPECT_EQ(w.posted, std::vector<std::string>{kLiveStreamStartSelected});
}

TEST(BasketballViewController, TheHornAndThePeriodButtons) {
    BasketballControlsWorld w;
    // The horn only posts its notification; periodChange writes the period to both the store and
    // the view state.
    w.controller->playHorn();
    EXPECT_EQ(w.posted, std::vector<std::string>{"VDPlaySoundHornNotification"});
    w.controller->periodChange(3);
    EXPECT_EQ(w.sb().period(), 3);
    EXPECT_EQ(w.controller->state().selectedPeriod, 3);
}

TEST(BasketballViewController, TheWizardGetsTheControlsAndTheStatisticsClient) {
    BasketballControlsWorld w;
    // The load gives the wizard this controller as its delegate and this world's statistics
    // client, and a wizard message becomes a toast with a fixed title.
    EXPECT_EQ(w.wizard.delegate, w.controller.get());
    EXPECT_EQ(w.wizard.api, &w.api);
    w.controller->azWizardMessageReceived("Game saved.");
    EXPECT_EQ(w.alerts.toasts().back().title, "Broadcast Status Message");
}

// Editing a running game: the wizard opens on the scores of the board, and
// what the user corrected there (names, colours, scores) reaches the board
// once the wizard closes after the update.
TEST(BasketballViewController, AnEditedGameShowsTheBoardsScoresAndItsCorrectionsReachTheBoard) {
    // The wizard's game is the client's own record, so the corrections written into
    // api.broadcast() below are what the close reads. The home press makes 12 + 2 = 14.
    BasketballControlsWorld w;
    BroadcastObject started = wizardBroadcast("");
    w.api.broadcast() = started;  // the wizard's game is the statistics client's record
    w.controller->azWizardDidCloseWithBroadcast(started);
    ASSERT_TRUE(w.answer(BasketballViewController::kRecordToDiskQuestion, "No"));
    w.controller->homeScoreChange(2);  // 14 - 9

    w.controller->editGame();
    EXPECT_EQ(w.wizard.calls.back(), "edit");
    // editGame copies the board's 14 to 9 into the record before opening the wizard.
    EXPECT_EQ(w.api.broadcast().gameInfo.scoreHome, std::optional<QString>("14")) << "the wizard shows the board's scores";
    EXPECT_EQ(w.api.broadcast().gameInfo.scoreVisitor, std::optional<QString>("9"));

    // The wizard's Update wrote the corrections into the game record, then closed without a broadcast.
    GameDataObject& game = w.api.broadcast().gameInfo;
    game.home.name = "Eagles";
    game.visitor.setColor("0,128,0");
    game.scoreHome = "15";
    game.scoreVisitor = "11";
    // Closing without a broadcast after the edit applies the corrected record: the name Eagles,
    // the colour 0,128,0 as #008000, and 15 to 11.
    w.controller->azWizardDidCloseWithBroadcast(std::nullopt);
    EXPECT_EQ(w.sb().homeTeam(), "Eagles");
    EXPECT_EQ(w.sb().colorAwayTeam().toLower(), "#008000");
    EXPECT_EQ(w.board->homeScore(), 15);
    EXPECT_EQ(w.board->awayScore(), 11);
}

// Taking back at zero: the board keeps scores and fouls at 0 or above, and no event is made.
TEST(BasketballViewController, TakingBackAtZeroLeavesZero) {
    BasketballControlsWorld w;
    w.board->setHomeScore(0, 0);
    w.board->setHomeSetScore(0);
    // Both presses are take-backs at zero, and the store must read 0, not -1.
    w.controller->homeScoreChange(-1);
    w.controller->homeFoulsChange(-1);
    EXPECT_EQ(w.sb().homeScore(), 0);
    EXPECT_EQ(w.sb().homeSetScore(), 0);
    EXPECT_TRUE(w.api.strovikStatEvents().empty());
}

// The camera stopped the game clock (every end of a recording does, setting
// it back): the clock button follows, and the next game's clock runs from its
// own press, so its events carry its own time.
TEST(BasketballViewController, AClockTheScreenStoppedIsStartedAgainByTheNextPress) {
    BasketballControlsWorld w;
    w.sb().setHomeTeam("Hawks");
    w.controller->toggleClock();
    ASSERT_TRUE(w.answer(BasketballViewController::kClockQuestion, "Yes"));
    w.world.scheduler.advance(30);
    // The label is stopped directly and the controller is only told afterwards through
    // gameClockStopped.
    w.board->gameClockLabel().stop();  // the camera screen's stop at the end of the game
    w.controller->gameClockStopped();
    EXPECT_FALSE(w.controller->state().clockSelected) << "the button no longer says the clock runs";
    // The store must take the time the stopped label shows, so the next game's clock does not
    // start from an older stored value.
    EXPECT_DOUBLE_EQ(w.sb().gameClockTime(), w.board->gameClockLabel().getTimeRemaining());

    // The next game: the first press (scores 0, no stream) asks, then the clock runs.
    w.controller->toggleClock();
    ASSERT_TRUE(w.answer(BasketballViewController::kClockQuestion, "Yes"));
    EXPECT_TRUE(w.board->gameClockLabel().counting());
    // The running clock's text is taken right after the start; 45 seconds later the event's clock
    // must differ, so the event reads the running label.
    const QString atStart = w.board->gameClockLabel().timeLabel()->text();
    w.world.scheduler.advance(45);
    w.controller->homeScoreChange(2);
    ASSERT_NE(w.lastEvent(), nullptr);
    EXPECT_NE(w.lastEvent()->clock, atStart) << "the event carries the running clock";
}

// The live button says what the camera really does while a game runs.
TEST(BasketballViewController, TheLiveButtonSaysWhatTheCameraDoes) {
    // Without a running game the title is "Go Live" whatever the camera reports; once a game runs,
    // the camera status picks the word before "End Game".
    const struct {
        const char* name;
        bool gameRuns;
        BasketballCameraStatus camera;
        const char* title;
    } cases[] = {
        {"no game", false, {}, "Go Live"},
        {"no game, camera recording", false, {false, false, true}, "Go Live"},
        {"stream up", true, {true, false, true}, "LIVE - End Game"},
        {"stream connecting", true, {false, true, false}, "CONNECTING - End Game"},
        {"stream failed, recording", true, {false, false, true}, "RECORDING - End Game"},
        {"stream failed, nothing recorded", true, {false, false, false}, "NOT LIVE - End Game"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BasketballControlsWorld w;
        // Starting the live stream is what makes a game run here.
        if (c.gameRuns) w.controller->startLiveStreaming();
        w.controller->setCameraStatus(c.camera);
        EXPECT_EQ(w.controller->liveStreamTitle(), c.title);
    }
}

// Names the statistics service sends go onto the board and into the stream
// without characters that would turn them (and what follows them) around.
TEST(BasketballViewController, TeamNamesWithHiddenCharactersReachTheBoardCleaned) {
    BasketballControlsWorld w;
    BroadcastObject b = wizardBroadcast("");
    // Each name carries an invisible or control character; the expected names are the same
    // letters, in the same order, with those characters gone, in both the store and the view
    // state.
    b.gameInfo.home.name = QString::fromUtf8("\u202EskwaH");
    b.gameInfo.visitor.name = QString::fromUtf8("Ow\u200Bls\n");
    w.controller->azWizardDidCloseWithBroadcast(b);
    ASSERT_TRUE(w.answer(BasketballViewController::kRecordToDiskQuestion, "No"));
    EXPECT_EQ(w.sb().homeTeam(), "skwaH");
    EXPECT_EQ(w.sb().awayTeam(), "Owls");
    EXPECT_EQ(w.controller->state().homeTeamLabel, "skwaH");
}
