/*
 * Tests the camera screen's live streaming: the texts for rate and traffic, the health check, how
 * a start depends on the account type, the hooks of the video platform screen and the web page,
 * what each live state does to the controls, the remote and the recording, and the free-space
 * rule. LiveFixture registers a link-and-key account and turns the stop question off. The other
 * fixtures build the MainViewController themselves from services() with some hooks replaced by
 * lambdas that count calls in fixture fields. A test calls setLive and useAccount before
 * launching, because the launch reads those settings. scheduler.advance runs the work the
 * controller has queued for later turns, and many checks are placed before and after it to show
 * that something waits for the next turn.
 */
#include "MainScreenFakes.h"

#include "app/LiveStreamAccount.h"
#include "main_screen/RemoteCommandHandler.h"
#include "live/LiveStreamNotifications.h"
#include "live/TQLiveStreamInfo.h"
#include "main_screen/RemoteToggleController.h"

#include <algorithm>

namespace {
// Fixture whose constructor registers a link-and-key account. Derived fixtures and tests switch
// accounts with useAccount, and the tests read the selection back through
// settings.liveStreamAccount() afterwards.
struct LiveFixture : ScreenFixture {
    // Used later in the file as the account "of another type" whenever a web page or video
    // platform account has been selected.
    LiveStreamAccount account{"Club"};

    // Turns the stop question off, so a stop acts at once unless a test sets
    // ShowStopConfirmationKey again. Sets saving state 1, which the Case comment further down
    // reads as "wait", so going live starts no recording and asks nothing.
    LiveFixture() {
        account.type = static_cast<int64_t>(LiveStreamServiceType::Other);
        account.setStreamLink("rtmp://127.0.0.1/live/");
        account.key = "club";
        account.addToLiveStreamAccounts(defaults, secrets);
        defaults.setBool("ShowStopConfirmationKey", false);
        defaults.setInteger("SettingsLiveStreamSavingStateKey", 1);
    }
    // Adds the account under its name. The tests treat the account added last as the selected one
    // (the name checks at 726 and 772 rely on this).
    void useAccount(const LiveStreamAccount& a) { a.addToLiveStreamAccounts(defaults, secrets); }
    // One row of a table: a fresh launch with live streaming on, nothing
    // shown or sent yet, and a 10-second recording running when asked.
    void launchRow(bool saving, bool separate, bool recording) {
        // Runs before launch, so the new screen starts with these live settings.
        setLive(true, saving, separate);
        launch();
        // Clears the alerts and remote messages left by the launch, so a row counts only what its
        // own state produces.
        alerts.clear();
        remote = FakeRemote{};
        // Puts the fake session straight into Recording with 10 seconds recorded, past the first
        // second. The stop test near the end treats a 0.5 s recording differently.
        if (recording) {
            session->status = TQMovieWriterStatus::Recording;
            session->duration = 10;
        }
    }
};
}  // namespace

// Bandwidth uses steps of 1000 and traffic steps of 1024, with one decimal above the first unit
// and a right-aligned integer below it. 999999 bits reads "1000.0 Kbps" and 1048575 bytes reads
// "1024.0 KB", so the unit is chosen before the value is rounded.
TEST(LiveStreamTexts, BandwidthAndTrafficUseTheirUnitSteps) {
    const struct { uint64_t bits; const char* text; } bandwidth[] = {
        {0, "   0 bps"},        {999, " 999 bps"},          {1000, "1.0 Kbps"},
        {999999, "1000.0 Kbps"}, {2500000, "2.5 Mbps"},      {1000000000, "1.0 Gbps"},
    };
    // Streaming the value labels the failing row in the test output.
    for (const auto& c : bandwidth) EXPECT_EQ(MainViewController::bandwidthToString(c.bits), c.text) << c.bits;
    const struct { uint64_t bytes; const char* text; } traffic[] = {
        {0, "   0 B"},          {1023, "1023 B"},          {1024, "1.0 KB"},
        {1048575, "1024.0 KB"}, {1048576, "1.0 MB"},       {3 * 1048576, "3.0 MB"},
        {1073741824, "1.0 GB"},
    };
    for (const auto& c : traffic) EXPECT_EQ(MainViewController::trafficToString(c.bytes), c.text) << c.bytes;
}

// Only the user info before the host is dropped. An "@" inside the path stays, and a URL without
// credentials comes back unchanged.
TEST(LiveStreamTexts, CredentialsLeaveThePublishUrl) {
    EXPECT_EQ(TQLiveStreamInfo::urlWithoutCredentials("rtmp://user:pw@host:1935/app/key"), "rtmp://host:1935/app/key");
    EXPECT_EQ(TQLiveStreamInfo::urlWithoutCredentials("rtmps://host/app/k@y"), "rtmps://host/app/k@y");
    EXPECT_EQ(TQLiveStreamInfo::urlWithoutCredentials("rtmp://host/app/key"), "rtmp://host/app/key");
}

// The latency limits fall on the better side: 1.0 is still Good and 1.01 is Ok, 5.0 is still Ok
// and 5.01 is Bad. The health values 3, 2 and 1 follow the image.
TEST_F(LiveFixture, StatisticsShowRateTrafficAndHealth) {
    setLive(true, false, false);
    launch();
    liveState(TQLiveStreamState::Streaming);
    const struct { double latency; const char* image; int64_t health; } cases[] = {
        {0.5, "LiveStatus-Good", 3}, {1.0, "LiveStatus-Good", 3}, {1.01, "LiveStatus-Ok", 2},
        {5.0, "LiveStatus-Ok", 2},   {5.01, "LiveStatus-Bad", 1},
    };
    for (const auto& c : cases) {
        // Each call sends the same rate and traffic with a different latency. The stats text after
        // the loop therefore comes from 2500000 bits (2.5 Mbps) and 3 × 1048576 bytes (3.0 MB).
        controller->connectionStatistics(statistics(2500000, 3 * 1048576, c.latency));
        EXPECT_EQ(controller->liveStreamHealthImage(), c.image) << c.latency;
        EXPECT_EQ(controller->healthStatus(), c.health);
    }
    EXPECT_EQ(controller->liveStreamStatsText(), "2.5 Mbps, 3.0 MB");
}

// The remote hears the health on ticks 1, 2 and 3, and after that on every fourth tick: ticks 4 to
// 6 are skipped, 7 is sent, 8 to 10 are skipped, 11 is sent.
TEST_F(LiveFixture, TheRemoteHearsTheHealthOnTheFirstThreeTicksThenEveryFourth) {
    setLive(true, false, false);
    launch();
    liveState(TQLiveStreamState::Streaming);
    remote.statuses.clear();
    // This tick comes before remote.synced is set, sends nothing and does not count as a tick. If
    // it counted, every expected tick would move by one.
    controller->connectionStatistics(statistics(1000, 10, 0));  // before the first sync: not counted
    remote.synced = true;
    QList<int> sentAt;
    // Records a tick number only when that tick added a status to the remote's list.
    for (int tick = 1; tick <= 12; ++tick) {
        const qsizetype before = remote.statuses.size();
        controller->connectionStatistics(statistics(1000, 10, 0));
        if (remote.statuses.size() > before) sentAt << tick;
    }
    EXPECT_EQ(sentAt, (QList<int>{1, 2, 3, 7, 11}));
    // The status text is compared exactly as the remote received it.
    EXPECT_EQ(remote.statuses.first(), "16:3");
}

// Three accounts in turn, each followed by a fresh launch and a start from the camera's own
// button.
TEST_F(LiveFixture, AStartGoesByTheAccountType) {
    setLive(true, false, false);
    LiveStreamAccount withCredentials("Creds");
    withCredentials.type = static_cast<int64_t>(LiveStreamServiceType::Other);
    // The link has credentials of its own while the username and password fields hold different
    // ones. The start gets the link without its credentials, joined with the key, and takes the
    // username, password and auth type from the fields.
    withCredentials.setStreamLink("rtmp://ann:pw@127.0.0.1:1935/live/");
    withCredentials.key = "club";
    withCredentials.username = "bob";
    withCredentials.password = "secret";
    withCredentials.authType = 3;
    useAccount(withCredentials);
    launch();
    controller->startLiveStreamRecording();
    ASSERT_EQ(session->starts.size(), 1u);
    // The link ending in "live/" plus the key "club" gives this URL, with no "ann:pw@" left.
    EXPECT_EQ(session->starts[0].url, "rtmp://127.0.0.1:1935/live/club");
    EXPECT_EQ(session->starts[0].username, "bob");
    EXPECT_EQ(session->starts[0].password, "secret");
    EXPECT_EQ(session->starts[0].authMode, 3);

    // A type with neither link nor key: nothing reaches the session and a Configuration Error
    // toast opens. Its message is checked only for how it starts.
    LiveStreamAccount noKey("No Key");
    noKey.type = static_cast<int64_t>(LiveStreamServiceType::Twitch);
    useAccount(noKey);
    launch();
    controller->startLiveStreamRecording();
    EXPECT_TRUE(session->starts.empty());
    ASSERT_TRUE(alerts.visibleToast());
    EXPECT_EQ(alerts.visibleToast()->title, "Configuration Error");
    EXPECT_TRUE(alerts.visibleToast()->message.startsWith(
        "Make sure your Live Stream settings (Stream Link and Stream Key) are set correctly."));

    // A video platform account in a build without its live screen: nothing starts, and a toast says so.
    LiveStreamAccount page("Page");
    // With the default services from launch() this type has no screen to open. The toast comes
    // only after advance(0), because the platform's screen is handled on the next turn.
    page.type = static_cast<int64_t>(LiveStreamServiceType::YouTubeAPI);
    page.key = "k";
    useAccount(page);
    launch();
    controller->startLiveStreamRecording();
    scheduler.advance(0);
    EXPECT_TRUE(session->starts.empty());
    EXPECT_EQ(alerts.visibleToast()->title, "Not Available in This Build");
    EXPECT_TRUE(alerts.visibleToast()->message.contains("no YouTube live screen"));
}

namespace {
// A type-0 account and the video platform screen's hooks, recorded.
struct VideoPlatformFixture : LiveFixture {
    // Returned by the configuration hook. A failure here stops the start with a toast, as the test
    // further down shows.
    Result<> configured = Result<>();
    // Counts calls to the open hook.
    int opens = 0;
    // The exists hook's answer: open sets it and drop clears it, so the controller sees the screen
    // as present between the two.
    bool exists = false;
    // Counts drop calls. Tests check whether a drop happened at once or on the next turn.
    int drops = 0;
    int goLiveCommands = 0;
    // Each live state the controller passed to the platform's screen, as an int.
    QList<int> states;
    // The delegate the controller passed to open. Tests call its methods in place of the
    // platform's screen, so a test must not use it before open has run.
    YouTubeViewControllerDelegate* delegate = nullptr;

    // Selects a video platform account with neither link nor key. Its ingestion address arrives
    // later through broadcastCreated.
    VideoPlatformFixture() {
        LiveStreamAccount channel("Channel");
        channel.type = static_cast<int64_t>(LiveStreamServiceType::YouTubeAPI);
        useAccount(channel);
        setLive(true, false, false);
    }
    void launchWithScreen() {
        // The lambda is called on the spot (note the trailing parentheses). The controller gets
        // services() with the videoPlatform hooks replaced by ones that write into this fixture.
        controller = std::make_unique<MainViewController>(settings, sb, secrets, ui, scheduler, [this] {
            MainViewController::Services s = services();
            s.videoPlatform.configuration = [this] { return configured; };
            s.videoPlatform.open = [this](YouTubeViewControllerDelegate& d) {
                ++opens;
                exists = true;
                delegate = &d;
            };
            s.videoPlatform.exists = [this] { return exists; };
            s.videoPlatform.liveStateDidChange = [this](int state) { states << state; };
            s.videoPlatform.receivedGoLiveCommandFromRemote = [this] { ++goLiveCommands; };
            s.videoPlatform.drop = [this] {
                ++drops;
                exists = false;
            };
            return s;
        }());
        // viewDidLoad and then advance(0), so work the load queued for the next turn runs before
        // the alerts and the remote are cleared.
        controller->viewDidLoad();
        scheduler.advance(0);
        alerts.clear();
        remote = FakeRemote{};
    }
    // What the screen does once its broadcast exists: the account gets its ingestion address and key.
    void broadcastCreated() {
        // Stores the ingestion address and key on the selected account before calling the
        // delegate, because the publish URL is built from the stored account (live2 plus key-st-2
        // at 318). The delegate's result is ignored.
        LiveStreamAccount withStream = settings.liveStreamAccount();
        withStream.setStreamLink("rtmp://127.0.0.1:1935/live2");
        withStream.key = "key-st-2";
        settings.setLiveStreamAccount(withStream);
        (void)delegate->youTubeViewControllerDidCreateEvent();
    }
};
}  // namespace

TEST_F(VideoPlatformFixture, AVideoPlatformAccountOpensItsScreenWhichGetsTheStatesAndStartsThePublishing) {
    launchWithScreen();
    controller->startLiveStreamRecording();
    // The start only queues the screen's opening, so open runs after advance(0) and not inside the
    // start call.
    EXPECT_EQ(opens, 0) << "not inside the tap";
    scheduler.advance(0);
    ASSERT_EQ(opens, 1);
    ASSERT_TRUE(delegate);
    EXPECT_FALSE(alerts.visibleToast());
    // The remote hears "3:0" as soon as the screen opens, before any broadcast exists.
    EXPECT_EQ(remote.responses, QStringList{"3:0"}) << "event screen opened";
    // The session may still be null at this point, so the check passes both when it is null and
    // when it has no starts.
    EXPECT_FALSE(session && !session->starts.empty()) << "nothing is published before the broadcast exists";

    broadcastCreated();
    ASSERT_TRUE(session);
    ASSERT_EQ(session->starts.size(), 1u);
    EXPECT_EQ(session->starts[0].url, "rtmp://127.0.0.1:1935/live2/key-st-2");

    // While the screen exists the states go to it, not to the camera screen's handler.
    liveState(TQLiveStreamState::Connecting);
    liveState(TQLiveStreamState::Streaming);
    // Connecting and Streaming arrive as 1 and 2. The overlay never says "Connected" and the
    // remote hears no status, which shows that the camera screen's own handler was skipped.
    EXPECT_EQ(states, (QList<int>{1, 2}));
    EXPECT_NE(controller->liveStreamOverlay().text(), "Connected");
    EXPECT_TRUE(remote.statuses.isEmpty());

    // Closing it while the stream runs: the stream stops, the remote hears it, the screen goes on the next turn.
    delegate->youTubeViewControllerDoneSelected();
    // The stop and the remote's "4:0" happen inside the Done call, but the screen is dropped only
    // on the next turn, after the screen's own call has returned.
    EXPECT_EQ(session->stops, 1);
    EXPECT_EQ(remote.responses, (QStringList{"3:0", "4:0"}));
    EXPECT_EQ(drops, 0) << "never inside the screen's own call";
    scheduler.advance(0);
    EXPECT_EQ(drops, 1);
    // Once the screen is dropped, exists is false again and a later state updates the overlay
    // instead of the states list.
    liveState(TQLiveStreamState::Stopped);
    EXPECT_EQ(states, (QList<int>{1, 2})) << "the camera screen handles the states again";
    EXPECT_EQ(controller->liveStreamOverlay().text(), "Stopped");
}

TEST_F(VideoPlatformFixture, TheScreensEndAndFailuresReachTheCameraScreenAndTheRemote) {
    launchWithScreen();
    controller->startLiveStreamRecording();
    scheduler.advance(0);
    ASSERT_TRUE(delegate);
    remote.responses.clear();
    // A failure code: as the live state while no request waits, else as the answer to the request.
    delegate->youTubeViewControllerSendResponseToRemote(2);
    EXPECT_EQ(remote.statuses, QStringList{"17:2"});
    remote.expected = true;
    delegate->youTubeViewControllerSendResponseToRemote(3);
    EXPECT_EQ(remote.responses, QStringList{"0:1"});

    broadcastCreated();
    ASSERT_TRUE(session);
    // The state is set directly so that "End" finds a stream running and stops it.
    session->state = TQLiveStreamState::Streaming;
    delegate->youTubeViewControllerEndSelected();
    EXPECT_EQ(session->stops, 1) << "ending the broadcast stops its stream";
    // After DidFinish the drop happens on the next turn, the same as after Done.
    delegate->youTubeViewControllerDidFinish();
    scheduler.advance(0);
    EXPECT_EQ(drops, 1);
}

// The broadcast going live and ending, in each layout: the camera screen
// follows it as it follows any stream.
TEST_F(VideoPlatformFixture, TheBroadcastGoingLiveAndEndingDrivesTheCameraScreen) {
    struct Case {
        const char* name;
        bool saving, separate;
        // This value is written to SettingsLiveStreamSavingStateKey before each launch.
        int savingState;          // 0 prompt, 1 wait, 2 record at once
        bool recordEnabled;       // when live
        const char* recordImage;  // when live (a recording running shows its pause)
        bool prompt, recording, timer;
        // A single comma-joined string: statuses come first with an "s" prefix, then responses
        // with an "r" prefix. An empty string means nothing was sent.
        const char* remoteLive;   // statuses "s" or responses "r" when live
        const char* remoteEnd;    // when the broadcast ended
    };
    const Case cases[] = {
        {"combined, not saving", false, false, 1, false, "Sidebar-Setup", false, false, true, "s17:6", ""},
        {"combined, saving, prompt", true, false, 0, true, "Sidebar-Record", true, false, false, "s17:6", ""},
        {"combined, saving, record at once", true, false, 2, true, "Sidebar-Pause", false, true, true, "s17:6,s7:0", ""},
        {"separate", true, true, 1, true, "Sidebar-StartRecord", false, false, false, "r0:0", "r1:0"},
    };
    // Each row relaunches with its own layout and saving state, so open runs again and delegate
    // points at the new controller's delegate.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setLive(true, c.saving, c.separate);
        defaults.setInteger("SettingsLiveStreamSavingStateKey", c.savingState);
        launchWithScreen();
        // The start from the camera's own button.
        if (c.separate) controller->liveStreamStartStopAction();
        else controller->toggleStartRecordingFromUI();
        scheduler.advance(0);
        ASSERT_TRUE(delegate);
        broadcastCreated();
        liveState(TQLiveStreamState::Connecting);
        liveState(TQLiveStreamState::Streaming);
        // Figures at latency 2.0 (Ok) are in place before going live. The remote and alerts are
        // reset after them, so the row's checks see only what going live and the end produce.
        controller->connectionStatistics(statistics(2500000, 3 * 1048576, 2.0));
        remote = FakeRemote{};
        alerts.clear();

        delegate->youTubeViewControllerDidGoLive();
        // Half a second lets the "record at once" row start its recording, which is checked at
        // 407.
        scheduler.advance(0.5);
        EXPECT_TRUE(controller->liveStreamIconButton().selected) << "the live indicator is on";
        EXPECT_EQ(controller->startResumeButton().enabled, c.recordEnabled);
        if (!c.separate) {
            EXPECT_TRUE(controller->stopButton().enabled);
        }
        EXPECT_EQ(controller->startResumeButton().image, c.recordImage);
        // The prompt counts only when it is the single alert shown. Only the saving row with state
        // 0 expects it.
        EXPECT_EQ(alerts.alertCount() == 1 && alerts.alert(0).title == "Live Streaming Has Started", c.prompt);
        EXPECT_EQ(session->status == TQMovieWriterStatus::Recording, c.recording);
        // The timer light blinks while a recording runs, and also when nothing is saved, because
        // the timer then counts the stream.
        EXPECT_EQ(light->light().mode() == BlinkingLight::Mode::Blinking, c.timer) << "the timer and its light";
        // A new figure at latency 0.5 turns the health Good, which shows the check still runs
        // after going live.
        controller->connectionStatistics(statistics(2500000, 3 * 1048576, 0.5));
        EXPECT_EQ(controller->liveStreamHealthImage(), "LiveStatus-Good") << "the health check runs";
        QStringList sent;
        for (const QString& s : remote.statuses) sent << "s" + s;
        for (const QString& r : remote.responses) sent << "r" + r;
        EXPECT_EQ(sent.join(","), c.remoteLive);

        // The broadcast ended: the stream's figures go, the recording of the combined layout is saved.
        session->duration = 10;
        remote = FakeRemote{};
        const int reviewsBefore = reviewChecks;
        const int dropsBefore = drops;
        // The Stopped state goes to the platform's screen while it exists. The camera screen
        // learns of the end only through DidFinish.
        liveState(TQLiveStreamState::Stopped);  // to the platform's screen, which then reports its end
        delegate->youTubeViewControllerDidFinish();
        scheduler.advance(0);
        EXPECT_FALSE(controller->liveStreamIconButton().selected);
        // The end clears the stream's figures: no health image, "Not Streaming" and the plain
        // "Stream" label.
        EXPECT_EQ(controller->liveStreamHealthImage(), "LiveStatus-NoData");
        EXPECT_EQ(controller->liveStreamStatsText(), "Not Streaming");
        EXPECT_EQ(controller->liveStreamLabelText(), "Stream");
        EXPECT_EQ(drops, dropsBefore + 1);
        EXPECT_EQ(reviewChecks, reviewsBefore + 1);
        if (!c.separate) {
            EXPECT_TRUE(controller->startResumeButton().enabled);
            EXPECT_FALSE(controller->stopButton().enabled);
        }
        // A recording counts as saved when the last status the writer logged is Stopped. That must
        // hold exactly for the rows whose recording ran.
        const bool saved = !session->statusLog.empty() && session->statusLog.back() == TQMovieWriterStatus::Stopped;
        EXPECT_EQ(saved, c.recording) << "a recording that went with the broadcast is stopped and saved";
        if (!c.recording) {
            EXPECT_NE(light->light().mode(), BlinkingLight::Mode::Blinking) << "the timer stopped";
        }
        sent.clear();
        for (const QString& r : remote.responses) sent << "r" + r;
        EXPECT_EQ(sent.join(","), c.remoteEnd);
    }
}

namespace {
// How a broadcast of the video platform ends, as the camera screen hears it.
enum class BroadcastEnd { EndEvent, Done, Failure };
}  // namespace

// Every way a broadcast ends leaves the record button, the timer and the
// writer agreeing that nothing records, so the next broadcast's "Start Now"
// starts a recording of its own: after a game, and when the broadcast ends
// within its first second (the recording is as short as the broadcast).
TEST_F(VideoPlatformFixture, AfterEveryEndOfABroadcastTheNextBroadcastRecords) {
    const struct {
        const char* name;
        BroadcastEnd end;
        double recorded;  // seconds in the movie when the broadcast ends
    } cases[] = {
        {"End Event", BroadcastEnd::EndEvent, 10},
        {"Done", BroadcastEnd::Done, 10},
        {"the stream failed", BroadcastEnd::Failure, 10},
        {"End Event at once", BroadcastEnd::EndEvent, 0.3},
        {"Done at once", BroadcastEnd::Done, 0.4},
        {"the stream failed at once", BroadcastEnd::Failure, 0.2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setLive(true, true, false);
        // Saving state 0, so each broadcast asks before recording and "Start Now" is the only
        // thing that starts the recording.
        defaults.setInteger("SettingsLiveStreamSavingStateKey", 0);  // ask once live
        // Cleared before relaunching, so the new controller finds no platform screen and opens
        // one.
        exists = false;
        launchWithScreen();
        // One broadcast: live, "Start Now", recording.
        const auto broadcastWithRecording = [&] {
            alerts.clear();
            controller->toggleStartRecordingFromUI();
            scheduler.advance(0);
            ASSERT_TRUE(delegate);
            broadcastCreated();
            liveState(TQLiveStreamState::Connecting);
            liveState(TQLiveStreamState::Streaming);
            delegate->youTubeViewControllerDidGoLive();
            ASSERT_EQ(alerts.alertCount(), 1);
            ASSERT_EQ(alerts.alert(0).title, "Live Streaming Has Started");
            // Cleared just before "Start Now", so the log holds only this broadcast's recording
            // and its stop.
            session->statusLog.clear();
            ASSERT_TRUE(alerts.press(0, "Start Now"));
            scheduler.advance(0.5);
            ASSERT_EQ(session->statusLog, std::vector{TQMovieWriterStatus::Recording});
            // Rows under one second end the broadcast within the recording's first second.
            session->duration = c.recorded;
        };
        broadcastWithRecording();
        if (HasFatalFailure()) return;

        switch (c.end) {
        case BroadcastEnd::EndEvent:
            delegate->youTubeViewControllerEndSelected();
            // After "End Event" the stopped state goes to the platform's screen, which reports its
            // end through DidFinish.
            liveState(TQLiveStreamState::Stopped);  // to the platform's screen, which completes the broadcast
            delegate->youTubeViewControllerDidFinish();
            break;
        case BroadcastEnd::Done:
            delegate->youTubeViewControllerDoneSelected();
            liveState(TQLiveStreamState::Stopped);  // the stream the camera stopped, while the screen goes
            break;
        case BroadcastEnd::Failure:
            // A failure passes through Reconnecting first, as a stream that gives up would.
            liveState(TQLiveStreamState::Reconnecting);
            liveState(TQLiveStreamState::Failed);
            break;
        }
        scheduler.advance(0);
        // For "Done" the screen is gone once the turn has run. A second Stopped after that must
        // not stop or log anything.
        if (c.end == BroadcastEnd::Done) liveState(TQLiveStreamState::Stopped);  // a late report changes nothing
        // Exactly one Stopped after the Recording, whichever way the broadcast ended.
        EXPECT_EQ(session->statusLog, (std::vector{TQMovieWriterStatus::Recording, TQMovieWriterStatus::Stopped}))
            << "the recording is saved with its broadcast";
        EXPECT_FALSE(controller->startResumeButton().selected) << "the record button no longer shows a recording";
        EXPECT_TRUE(controller->startResumeButton().enabled);
        EXPECT_FALSE(controller->stopButton().enabled);
        EXPECT_NE(light->light().mode(), BlinkingLight::Mode::Blinking) << "the timer stopped";

        // The next broadcast in the same run: "Start Now" records.
        session->duration = 0;
        broadcastWithRecording();
        if (HasFatalFailure()) return;
        // The record button, the missing pause graphic and the blinking timer all show that the
        // second "Start Now" started a recording of its own.
        EXPECT_TRUE(controller->startResumeButton().selected);
        EXPECT_FALSE(controller->pausedGraphicShown());
        EXPECT_EQ(light->light().mode(), BlinkingLight::Mode::Blinking);
    }
}

// A stream that fails while its broadcast is live: the platform's screen
// says so and deletes the broadcast; the camera screen ends its part as it
// does for "End Event", with no live indicator and no figures of the lost stream.
TEST_F(VideoPlatformFixture, AFailedBroadcastEndsOnTheCameraScreenAsAFinishedOneDoes) {
    setLive(true, true, false);
    // Saving state 2: the recording starts on its own half a second after going live.
    defaults.setInteger("SettingsLiveStreamSavingStateKey", 2);  // record at once
    launchWithScreen();
    controller->toggleStartRecordingFromUI();
    scheduler.advance(0);
    ASSERT_TRUE(delegate);
    broadcastCreated();
    liveState(TQLiveStreamState::Connecting);
    liveState(TQLiveStreamState::Streaming);
    delegate->youTubeViewControllerDidGoLive();
    scheduler.advance(0.5);
    ASSERT_EQ(session->status, TQMovieWriterStatus::Recording);
    session->duration = 10;
    // 592300 bits per second gives "592.3 Kbps", which is checked again after the failure to read
    // "Not Streaming".
    controller->connectionStatistics(statistics(592300, 3 * 1048576, 0.5));
    ASSERT_EQ(controller->liveStreamStatsText(), "592.3 Kbps, 3.0 MB");
    ASSERT_TRUE(controller->liveStreamIconButton().selected);

    liveState(TQLiveStreamState::Reconnecting);
    liveState(TQLiveStreamState::Failed);
    scheduler.advance(0);
    // The failure reaches the platform's screen, because that screen still exists when the state
    // arrives.
    EXPECT_EQ(states.back(), int(TQLiveStreamState::Failed)) << "the platform's screen hears the failure";
    EXPECT_FALSE(controller->liveStreamIconButton().selected) << "no red LIVE indicator";
    EXPECT_EQ(controller->liveStreamStatsText(), "Not Streaming");
    EXPECT_EQ(controller->liveStreamHealthImage(), "LiveStatus-NoData");
    EXPECT_EQ(controller->liveStreamLabelText(), "Stream");
    EXPECT_EQ(session->status, TQMovieWriterStatus::Stopped) << "the recording is saved with its broadcast";
    EXPECT_FALSE(controller->startResumeButton().selected);
    EXPECT_TRUE(controller->startResumeButton().enabled);
    EXPECT_FALSE(controller->stopButton().enabled);
    // The camera screen does not drop the platform's screen on a failure. It drops it after
    // DidFinish, as the earlier tests show.
    EXPECT_EQ(drops, 0) << "the platform's screen stays to say what failed";
}

TEST_F(VideoPlatformFixture, WithoutConfigurationAToastSaysHowToConfigureAndNothingOpens) {
    // Only the pointer to the README section in this message is checked below, in the toast's
    // text.
    configured = Result<>::failure(
        "The video platform is not configured (api_key missing). Put them into youtube.ini (see README, \"Video "
        "platform\"), then start Vardlo again.");
    launchWithScreen();
    controller->startLiveStreamRecording();
    scheduler.advance(0);
    // A configuration failure keeps the screen closed and sends no response to the remote.
    EXPECT_EQ(opens, 0);
    ASSERT_TRUE(alerts.visibleToast());
    EXPECT_EQ(alerts.visibleToast()->title, "YouTube Not Configured");
    EXPECT_TRUE(alerts.visibleToast()->message.contains("README, \"Video platform\""));
    EXPECT_TRUE(remote.responses.isEmpty());
}

TEST_F(VideoPlatformFixture, TheRemotesGoLiveCommandReachesTheScreenMadeOnFirstUse) {
    launchWithScreen();
    // The first command only queues the making of the screen. The command reaches the screen after
    // advance(0), once open has run.
    controller->remoteToggle().receivedGoLiveCommandFromRemote();
    EXPECT_EQ(goLiveCommands, 0);
    scheduler.advance(0);
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(goLiveCommands, 1) << "after the screen was made";
    // With the screen present the command goes straight to it, and open is not called again.
    controller->remoteToggle().receivedGoLiveCommandFromRemote();
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(goLiveCommands, 2);

    // Another account type has no event screen to take live.
    exists = false;
    // An account of type Other. After relaunching, the command opens nothing and reaches nothing,
    // so both counts stay as they were.
    useAccount(account);
    launchWithScreen();
    controller->remoteToggle().receivedGoLiveCommandFromRemote();
    scheduler.advance(0);
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(goLiveCommands, 2);
}

namespace {
// A type-4 account and the web page screen's hooks, counted.
struct WebPageFixture : LiveFixture {
    int opens = 0;
    int startRequests = 0;
    bool shown = false;
    // Each status text the controller told the page, in order.
    QStringList statuses;
    QStringList refusals;  // the reasons the page was given for a refused start
    // When false the webPage hooks stay as services() provides them, which the last test of this
    // fixture treats as a build without the page.
    bool wired = true;

    WebPageFixture() {
        LiveStreamAccount page("Page");
        page.type = static_cast<int64_t>(LiveStreamServiceType::Facebook);
        page.setStreamLink("rtmp://127.0.0.1/live/");
        page.key = "k";
        useAccount(page);
        setLive(true, false, false);
    }
    // Builds the controller in the same way as launchWithScreen, but replaces the webPage hooks
    // only while wired is true.
    void launchWithPage() {
        controller = std::make_unique<MainViewController>(settings, sb, secrets, ui, scheduler, [this] {
            MainViewController::Services s = services();
            if (wired) {
                s.webPage.open = [this] { ++opens; };
                s.webPage.isShown = [this] { return shown; };
                s.webPage.streamStatus = [this](const QString& text) { statuses << text; };
                s.webPage.askForStart = [this] { ++startRequests; };
                s.webPage.startRefused = [this](const QString& reason) { refusals << reason; };
            }
            return s;
        }());
        controller->viewDidLoad();
        scheduler.advance(0);
        alerts.clear();
    }
};
}  // namespace

TEST_F(WebPageFixture, AWebPageAccountOpensItsPageOnTheNextTurnAndStartsFromIt) {
    launchWithPage();
    controller->startLiveStreamRecording();
    // The page opens on the next turn, and nothing is published until the page's own start.
    EXPECT_EQ(opens, 0) << "not inside the tap";
    EXPECT_FALSE(session && !session->starts.empty());
    scheduler.advance(0);
    EXPECT_EQ(opens, 1);
    EXPECT_FALSE(alerts.visibleToast());
    EXPECT_FALSE(session && !session->starts.empty());

    // While it is shown (still loading, or not yet started), the camera's own
    // start asks the page for its "Start Preview" and starts nothing.
    shown = true;
    controller->startLiveStreamRecording();
    scheduler.advance(0);
    EXPECT_EQ(startRequests, 1);
    EXPECT_EQ(opens, 1) << "the page is not loaded again";
    EXPECT_FALSE(session && !session->starts.empty());

    // Its start button posts the start while it is shown: the stream starts.
    NotificationCenter::defaultCenter().post(kLiveStreamStartSelected);
    ASSERT_TRUE(session);
    ASSERT_EQ(session->starts.size(), 1u);
    EXPECT_EQ(session->starts[0].url, "rtmp://127.0.0.1/live/k");
    scheduler.advance(0);
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(startRequests, 1);
}

// Connecting and reconnecting tell the page nothing. An authentication error reads "Stopped", and
// Failed and Error both read "Error".
TEST_F(WebPageFixture, LiveStatesReachThePageOnlyForAWebPageAccount) {
    const struct {
        const char* name;
        TQLiveStreamState state;
        QStringList told;
    } cases[] = {
        {"connecting", TQLiveStreamState::Connecting, {}},
        {"streaming", TQLiveStreamState::Streaming, {"Streaming..."}},
        {"stopped", TQLiveStreamState::Stopped, {"Stopped"}},
        {"authentication refused", TQLiveStreamState::AuthenticationError, {"Stopped"}},
        {"reconnecting", TQLiveStreamState::Reconnecting, {}},
        {"failed", TQLiveStreamState::Failed, {"Error"}},
        {"error", TQLiveStreamState::Error, {"Error"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        statuses.clear();
        shown = true;
        launchWithPage();
        // Each row starts from the page, so the stream belongs to a page account before its state
        // arrives.
        NotificationCenter::defaultCenter().post(kLiveStreamStartSelected);
        liveState(c.state);
        EXPECT_EQ(statuses, c.told);
    }
    // Another account type: the page is told nothing.
    useAccount(account);
    statuses.clear();
    launchWithPage();
    controller->startLiveStreamRecording();
    liveState(TQLiveStreamState::Streaming);
    EXPECT_TRUE(statuses.isEmpty());
}

// The page hears the states of the stream it started to that stream's end,
// another account selected meanwhile or not; a stream of another account
// type tells it nothing, whatever account is selected meanwhile.
TEST_F(WebPageFixture, ThePageHearsTheStreamOfTheAccountItStartedWith) {
    LiveStreamAccount page("Page");
    page.type = static_cast<int64_t>(LiveStreamServiceType::Facebook);
    page.setStreamLink("rtmp://127.0.0.1/live/");
    page.key = "k";
    const struct {
        const char* name;
        bool fromThePage;  // started from the page of a page account; otherwise from a link-and-key account
        TQLiveStreamState end;
        QStringList told;  // from the selection of the other account on
    } cases[] = {
        {"the page's stream stops", true, TQLiveStreamState::Stopped, {"Stopped"}},
        {"the page's stream fails", true, TQLiveStreamState::Failed, {"Error"}},
        {"a link-and-key stream stops", false, TQLiveStreamState::Stopped, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts with the page account or the link-and-key account, then switches to the
        // other one while its stream runs.
        useAccount(c.fromThePage ? page : account);
        shown = c.fromThePage;
        launchWithPage();
        if (c.fromThePage) NotificationCenter::defaultCenter().post(kLiveStreamStartSelected);
        else controller->startLiveStreamRecording();
        liveState(TQLiveStreamState::Streaming);
        // The other account selected, as the Settings window stores it.
        useAccount(c.fromThePage ? account : page);
        // Lets the stored selection reach settings before the ASSERT reads it back.
        QCoreApplication::processEvents();
        ASSERT_EQ(settings.liveStreamAccount().name, c.fromThePage ? account.name : page.name);
        statuses.clear();
        // Reconnecting tells the page nothing, so a page-started stream tells "Streaming..." and
        // then the end's text. A link-and-key stream tells nothing at all.
        liveState(TQLiveStreamState::Reconnecting);
        liveState(TQLiveStreamState::Streaming);
        liveState(c.end);
        EXPECT_EQ(statuses, c.fromThePage ? QStringList{"Streaming..."} + c.told : c.told);
        // Destroys this row's controller before the next row builds its own.
        controller.reset();
    }
}

// The page's start pressed again after its stream ended goes to the account
// the page was opened for, whatever is selected since, and the page hears
// that stream; with that account removed nothing starts and the page says why.
TEST_F(WebPageFixture, ThePagesNextStartGoesToTheAccountItWasOpenedFor) {
    enum class Change { Nothing, AnotherAccountSelected, PageAccountRemoved };
    const struct {
        const char* name;
        Change change;  // during the page's first stream
    } cases[] = {
        {"the page's account still selected", Change::Nothing},
        {"another account selected", Change::AnotherAccountSelected},
        {"the page's account removed", Change::PageAccountRemoved},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LiveStreamAccount page("Page");
        page.type = static_cast<int64_t>(LiveStreamServiceType::Facebook);
        page.setStreamLink("rtmp://127.0.0.1/live/");
        page.key = "k";
        useAccount(page);
        shown = false;
        refusals.clear();
        // shown starts false, so the camera's start opens the page and does not ask it to start.
        launchWithPage();
        // The camera's start opens the page for its account; its "Start Preview" starts.
        controller->startLiveStreamRecording();
        scheduler.advance(0);
        ASSERT_EQ(opens, 1);
        // Reset so a later reopen of the page would show up as a count above zero.
        opens = 0;
        shown = true;
        NotificationCenter::defaultCenter().post(kLiveStreamStartSelected);
        liveState(TQLiveStreamState::Streaming);
        if (c.change == Change::AnotherAccountSelected) useAccount(account);
        if (c.change == Change::PageAccountRemoved) {
            // Removing the page's account selects the link-and-key account, which the ASSERT at
            // 772 expects.
            ASSERT_TRUE(LiveStreamAccount::removeLiveStreamAccount("Page", defaults, secrets));
        }
        QCoreApplication::processEvents();
        ASSERT_EQ(settings.liveStreamAccount().name, c.change == Change::Nothing ? page.name : account.name);
        liveState(TQLiveStreamState::Stopped);

        statuses.clear();
        // The page's start pressed again after its first stream stopped.
        NotificationCenter::defaultCenter().post(kLiveStreamStartSelected);
        if (c.change == Change::PageAccountRemoved) {
            // Still one start, the first stream's. The refused start goes back to the page with a
            // reason that names the account.
            EXPECT_EQ(session->starts.size(), 1u) << "nothing starts";
            ASSERT_EQ(refusals.size(), 1);
            EXPECT_TRUE(refusals[0].startsWith("The live stream account \"Page\" that this page was opened for is no "
                                               "longer in your accounts"))
                << refusals[0].toStdString();
        } else {
            ASSERT_EQ(session->starts.size(), 2u);
            // The second start uses the page account's link and key even while another account is
            // selected.
            EXPECT_EQ(session->starts[1].url, "rtmp://127.0.0.1/live/k");
            liveState(TQLiveStreamState::Streaming);
            liveState(TQLiveStreamState::Stopped);
            EXPECT_EQ(statuses, (QStringList{"Streaming...", "Stopped"}));
            EXPECT_TRUE(refusals.isEmpty());
        }
        controller.reset();
    }
}

// A start from the page that the camera screen refuses is told back to the
// page with its reason, so the page offers "Start Preview" again.
TEST_F(WebPageFixture, ARefusedStartFromThePageTellsThePageWhy) {
    const struct {
        const char* name;
        const char* link;
        const char* key;
        bool saving;
        int64_t freeBytes;
        const char* toastOrAlert;  // the title the user sees at once
        const char* reason;        // the page's text starts so
    } cases[] = {
        {"no stream key", "rtmp://127.0.0.1/live/", "", false, int64_t{1} << 40, "Configuration Error",
         "Make sure your Live Stream"},
        {"no free space to record beside it", "rtmp://127.0.0.1/live/", "k", true, 10 * 1048576,
         "Not Enough Free Space", "Not enough free space"},
    };
    // Registers a page account with the given link and key, which becomes the selection.
    const auto usePage = [&](const QString& link, const QString& key) {
        LiveStreamAccount page("Page");
        page.type = static_cast<int64_t>(LiveStreamServiceType::Facebook);
        page.setStreamLink(link);
        page.key = key;
        useAccount(page);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        usePage(c.link, c.key);
        setLive(true, c.saving, false);
        // The free space the fixture reports for this row.
        freeBytes = c.freeBytes;
        refusals.clear();
        shown = true;
        launchWithPage();
        NotificationCenter::defaultCenter().post(kLiveStreamStartSelected);
        EXPECT_FALSE(session && !session->starts.empty());
        // A toast or a single alert with the row's title counts, because the two refusals use
        // different kinds.
        const bool told = (alerts.visibleToast() && alerts.visibleToast()->title == c.toastOrAlert) ||
                          (alerts.alertCount() == 1 && alerts.alert(0).title == c.toastOrAlert);
        EXPECT_TRUE(told);
        ASSERT_EQ(refusals.size(), 1);
        EXPECT_TRUE(refusals[0].startsWith(c.reason)) << refusals[0].toStdString();
    }
    // A start that goes ahead tells the page nothing of a refusal.
    freeBytes = int64_t{1} << 40;
    refusals.clear();
    usePage("rtmp://127.0.0.1/live/", "k");
    launchWithPage();
    NotificationCenter::defaultCenter().post(kLiveStreamStartSelected);
    ASSERT_TRUE(session);
    EXPECT_EQ(session->starts.size(), 1u);
    EXPECT_TRUE(refusals.isEmpty());
}

TEST_F(WebPageFixture, ABuildWithoutTheWebPageScreenSaysSo) {
    // The page hooks are left as services() gives them, so a page account has no page to open and
    // the start ends in a toast.
    wired = false;
    launchWithPage();
    controller->startLiveStreamRecording();
    scheduler.advance(0);
    EXPECT_FALSE(session && !session->starts.empty());
    ASSERT_TRUE(alerts.visibleToast());
    EXPECT_EQ(alerts.visibleToast()->title, "Not Available in This Build");
    EXPECT_TRUE(alerts.visibleToast()->message.contains("no web page screen"));
}

TEST_F(LiveFixture, EveryLiveStateSetsTheControlsTextsAndRemoteAnswers) {
    enum Layout { Combined, Separate };
    struct Case {
        const char* name;
        TQLiveStreamState state;
        Layout layout;
        bool saving;
        bool recording;  // a recording runs (10 s recorded) when the state arrives
        bool recordEnabled, stopEnabled, liveSelected;
        // The overlay text after the state arrives.
        const char* overlay;
        const char* toastTitle;   // "" none
        const char* toastEnd;     // how the toast's own message ends
        bool recordingStopped;    // the movie is finished and saved
        const char* remote;       // statuses "s" or responses "r" sent
    };
    // One row per state, layout and saving combination, with the expected controls, overlay,
    // toast, saved recording and remote messages.
    const Case cases[] = {
        {"connecting", TQLiveStreamState::Connecting, Combined, true, false, false, false, false, "Connecting...", "", "", false, ""},
        {"streaming, combined, saving", TQLiveStreamState::Streaming, Combined, true, false, true, true, true, "Connected", "", "",
         false, "s17:0"},
        {"streaming, combined, not saving", TQLiveStreamState::Streaming, Combined, false, false, false, true, true, "Connected", "",
         "", false, "s17:0"},
        {"streaming, separate", TQLiveStreamState::Streaming, Separate, true, false, true, false, true, "Connected", "", "", false,
         "r5:0"},
        {"stopped, combined, recording", TQLiveStreamState::Stopped, Combined, true, true, true, false, false, "Stopped", "", "",
         true, ""},
        {"stopped, separate, recording", TQLiveStreamState::Stopped, Separate, true, true, true, false, false, "Stopped", "", "",
         false, "r6:0"},
        {"reconnecting while recording", TQLiveStreamState::Reconnecting, Combined, true, true, false, true, false,
         "Reconnecting but still\nRecording to Disk...", "", "", false, ""},
        {"reconnecting, not saving", TQLiveStreamState::Reconnecting, Combined, false, false, false, true, false, "Reconnecting...",
         "", "", false, ""},
        {"failed while recording", TQLiveStreamState::Failed, Combined, true, true, true, false, false, "Problem Connecting",
         "Live Stream Connection Issue", "NOTE: Video Recording will continue until stopped.", false, "s17:3"},
        {"failed, combined, saving, nothing recorded", TQLiveStreamState::Failed, Combined, true, false, true, false, false,
         "Problem Connecting", "Live Stream Connection Issue",
         "Consider turning off Live Streaming or using the 'Separate Start/Stop Buttons' setting.", false, "s17:3"},
        {"failed, separate", TQLiveStreamState::Failed, Separate, true, false, true, false, false, "Problem Connecting",
         "Live Stream Connection Issue", "your settings are correct.", false, "s17:3"},
        {"failed, combined, not saving", TQLiveStreamState::Failed, Combined, false, false, true, false, false,
         "Problem Connecting", "Live Stream Connection Issue",
         "Check Live Stream Settings and verify you have a data connection sufficient for Streaming.", false, "s17:3"},
        {"error is handled as failed", TQLiveStreamState::Error, Combined, false, false, true, false, false,
         "Problem Connecting", "Live Stream Connection Issue", "sufficient for Streaming.", false, "s17:3"},
        {"authentication error", TQLiveStreamState::AuthenticationError, Combined, true, true, true, false, false, "Stopped",
         "Authentication Error", "Verify your Live Stream settings are correct.", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh launch per row, so no earlier row's state or messages carry over.
        launchRow(c.saving, c.layout == Separate, c.recording);
        const int stopsBefore = session->stops;
        // Figures at latency 2.0 give an Ok health and "2.5 Mbps, 3.0 MB". A state that does not
        // end the stream leaves them as they are (937).
        controller->connectionStatistics(statistics(2500000, 3 * 1048576, 2.0));  // the stream's last figures
        liveState(c.state);
        // The overlay begins to fade on the next turn, so isHidden is read after advance(0).
        scheduler.advance(0);  // the overlay's fade starts on the next turn

        EXPECT_EQ(controller->startResumeButton().enabled, c.recordEnabled);
        EXPECT_EQ(controller->stopButton().enabled, c.stopEnabled);
        EXPECT_EQ(controller->liveStreamIconButton().selected, c.liveSelected);
        EXPECT_EQ(controller->liveStreamOverlay().text(), c.overlay);
        // The overlay stays while the stream is still trying (connecting or reconnecting) and is
        // hidden for every other state.
        const bool fades = c.state != TQLiveStreamState::Connecting && c.state != TQLiveStreamState::Reconnecting;
        EXPECT_EQ(controller->liveStreamOverlay().isHidden(), fades);
        // An empty title means no toast is expected. Reading the first character tells an empty
        // title from one with text.
        if (*c.toastTitle) {
            ASSERT_FALSE(alerts.toasts().empty());
            const ToastRequest toast = alerts.toasts().front();
            EXPECT_EQ(toast.title, c.toastTitle);
            // The row's text must come right before the dismiss hint that closes each toast
            // message.
            EXPECT_TRUE(toast.message.contains(QString::fromUtf8(c.toastEnd) + "\n\n(Tap to Dismiss)")) << toast.message.toStdString();
        } else {
            EXPECT_TRUE(alerts.toasts().empty());
        }
        const bool stopped = !session->statusLog.empty() && session->statusLog.back() == TQMovieWriterStatus::Stopped;
        EXPECT_EQ(stopped, c.recordingStopped);
        QStringList sent;
        for (const QString& s : remote.statuses) sent << "s" + s;
        for (const QString& r : remote.responses) sent << "r" + r;
        EXPECT_EQ(sent.join(","), c.remote);
        // A failed stream is stopped when saving is on or the layout is separate. The combined row
        // that does not save is not checked here.
        if (c.state == TQLiveStreamState::Failed && (c.saving || c.layout == Separate)) {
            EXPECT_EQ(session->stops, stopsBefore + 1) << "the failed stream is stopped";
        }
        // A stream that ended, by a stop or for good, leaves no figures behind.
        const bool ended = c.state == TQLiveStreamState::Stopped || c.state == TQLiveStreamState::AuthenticationError ||
                           c.state == TQLiveStreamState::Failed || c.state == TQLiveStreamState::Error;
        EXPECT_EQ(controller->liveStreamHealthImage(), ended ? "LiveStatus-NoData" : "LiveStatus-Ok");
        EXPECT_EQ(controller->liveStreamStatsText(), ended ? "Not Streaming" : "2.5 Mbps, 3.0 MB");
    }
}

// When the session has already said why the stream failed (a refused server
// certificate), the screen's own toast blaming the data connection would
// contradict it; everything else of the failure still happens.
TEST_F(LiveFixture, AFailureTheSessionExplainedGetsNoGenericToast) {
    // Same failure rows as above, but the session has already explained the failure.
    const struct {
        const char* name;
        bool separate, saving, recording;
        bool recordEnabled, stopEnabled, streamStopped;
    } cases[] = {
        {"combined, saving, recording", false, true, true, true, false, true},
        {"combined, saving, nothing recorded", false, true, false, true, false, true},
        {"separate", true, true, false, true, false, true},
        {"combined, not saving", false, false, false, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        launchRow(c.saving, c.separate, c.recording);
        session->failureExplained = true;
        const int stopsBefore = session->stops;
        liveState(TQLiveStreamState::Failed);
        scheduler.advance(0);

        // The streamed message runs only when the check fails, so front() is called only on a list
        // that is not empty.
        EXPECT_TRUE(alerts.toasts().empty()) << alerts.toasts().front().message.toStdString();
        EXPECT_EQ(controller->liveStreamOverlay().text(), "Problem Connecting");
        EXPECT_TRUE(controller->liveStreamErrorOccurred());
        EXPECT_EQ(controller->startResumeButton().enabled, c.recordEnabled);
        EXPECT_EQ(controller->stopButton().enabled, c.stopEnabled);
        // The stream is stopped in the same rows as in the table above. Only the toast is left
        // out.
        EXPECT_EQ(session->stops, stopsBefore + (c.streamStopped ? 1 : 0));
        // The remote still hears the failure, with the same text as a failure without an
        // explanation.
        EXPECT_EQ(remote.statuses.join(","), "17:3");
    }
}

TEST_F(LiveFixture, AfterAFailedStreamTheRecordingGoesOnAndTheNextStopEndsIt) {
    setLive(true, true, false);
    launch();
    liveState(TQLiveStreamState::Streaming);
    startRecordingNow();
    session->duration = 10;
    // After the failure, the Stopped state of the lost stream must not end the recording it leaves
    // behind.
    liveState(TQLiveStreamState::Failed);
    liveState(TQLiveStreamState::Stopped);
    EXPECT_EQ(session->status, TQMovieWriterStatus::Recording) << "the stopped state leaves the recording running";
    EXPECT_TRUE(controller->liveStreamErrorOccurred());
    controller->stopRecord();
    EXPECT_EQ(session->status, TQMovieWriterStatus::Stopped) << "stopped directly, no stream to wait for";
}

TEST_F(LiveFixture, TheCombinedStopEndsTheStreamAndTheRecordingEndsWithIt) {
    setLive(true, true, false);
    launch();
    controller->toggleStartRecordingFromUI();
    ASSERT_EQ(session->starts.size(), 1u);
    liveState(TQLiveStreamState::Connecting);
    liveState(TQLiveStreamState::Streaming);
    startRecordingNow();
    session->duration = 5;
    // In the combined layout, stop ends the stream first. The recording keeps running until the
    // stream reports Stopped.
    controller->stopRecord();
    EXPECT_EQ(session->stops, 1);
    EXPECT_EQ(session->status, TQMovieWriterStatus::Recording) << "the stream's stopped state ends the recording";
    liveState(TQLiveStreamState::Stopped);
    EXPECT_EQ(session->status, TQMovieWriterStatus::Stopped);
}

TEST_F(LiveFixture, StopWhileOnlyConnectingHidesTheOverlayAndStopsTheAttempt) {
    setLive(true, false, false);
    launch();
    controller->toggleStartRecordingFromUI();
    liveState(TQLiveStreamState::Connecting);
    // A stop during Connecting ends the attempt and hides the overlay at once, without waiting for
    // a turn.
    controller->stopRecord();
    EXPECT_EQ(session->stops, 1);
    EXPECT_TRUE(controller->liveStreamOverlay().isHidden());
}

TEST_F(LiveFixture, TheSavingPromptStartsTheRecordingOrWaitsForGood) {
    setLive(true, true, false);
    defaults.setInteger("SettingsLiveStreamSavingStateKey", 0);
    launch();
    liveState(TQLiveStreamState::Streaming);
    ASSERT_EQ(alerts.alertCount(), 1);
    EXPECT_EQ(alerts.alert(0).title, "Live Streaming Has Started");
    // The prompt offers exactly these three choices, in this order.
    EXPECT_EQ(alerts.buttonTitles(0),
              (QStringList{"Start Now", "Wait (I'll start later)", "Always Wait (Don't show again)"}));
    ASSERT_TRUE(alerts.press(0, "Start Now"));
    scheduler.advance(0.5);
    EXPECT_EQ(session->status, TQMovieWriterStatus::Recording);

    // Alerts are not cleared between launches here, so each new prompt takes the next index. The
    // second launch's prompt is alert 1.
    launch();
    liveState(TQLiveStreamState::Streaming);
    ASSERT_TRUE(alerts.press(1, "Always Wait (Don't show again)"));
    // "Always Wait" stores saving state 1, so the next launch going live asks nothing.
    EXPECT_EQ(defaults.integerForKey("SettingsLiveStreamSavingStateKey"), 1);
    launch();
    liveState(TQLiveStreamState::Streaming);
    scheduler.advance(1);
    // Still two alerts after a second has passed: the third launch opened no prompt.
    EXPECT_EQ(alerts.alertCount(), 2) << "no prompt";
    EXPECT_TRUE(session->statusLog.empty()) << "and no recording";

    // State 2 starts the recording half a second after going live, with no prompt.
    defaults.setInteger("SettingsLiveStreamSavingStateKey", 2);
    launch();
    liveState(TQLiveStreamState::Streaming);
    scheduler.advance(0.5);
    EXPECT_EQ(session->status, TQMovieWriterStatus::Recording) << "saving state Recording starts at once";
}

TEST_F(LiveFixture, TheSeparateLiveButtonStartsAndAsksBeforeStopping) {
    setLive(true, true, true);
    defaults.setBool("ShowStopConfirmationKey", true);
    launch();
    // The separate layout shows its own live button next to a record button that only records.
    EXPECT_EQ(controller->liveStreamIconButton().image, "Sidebar-LiveStart");
    EXPECT_EQ(controller->startResumeButton().image, "Sidebar-StartRecord");
    controller->liveStreamStartStopAction();
    ASSERT_EQ(session->starts.size(), 1u);
    liveState(TQLiveStreamState::Streaming);
    // The second press on the live button asks before stopping, because the stop question was
    // turned back on at 1046.
    controller->liveStreamStartStopAction();
    ASSERT_EQ(alerts.alertCount(), 1);
    EXPECT_EQ(alerts.alert(0).title, "Stop Live Streaming?");
    ASSERT_TRUE(alerts.press(0, "Yes"));
    EXPECT_EQ(session->stops, 1);
}

TEST_F(LiveFixture, WithoutSavingTheTimerCountsTheStreamAndTheBrandingButtonAppears) {
    setLive(true, false, false);
    BrandSettings one = sb.brandingOne();
    // Branding one is set to show on pause. Without saving, the record button becomes the branding
    // button once the stream is up.
    one.setShowOnPause(true);
    sb.setBrandingOne(one);
    launch();
    liveState(TQLiveStreamState::Streaming);
    EXPECT_EQ(light->light().mode(), BlinkingLight::Mode::Blinking);
    EXPECT_EQ(controller->startResumeButton().image, "Sidebar-BrandingShow");
    EXPECT_TRUE(controller->startResumeButton().enabled);
    // The session logs this call text when the branding is hidden for a while.
    EXPECT_TRUE(session->calls.contains("branding1 hidden for a while 1"));
}

// The user's stop ends the recording in every state of the stream; only a
// stream that is up is left to end it through its stopped state.
TEST_F(LiveFixture, TheUsersStopEndsTheRecordingWhateverTheStreamIsDoing) {
    struct Case {
        const char* name;
        std::vector<TQLiveStreamState> states;  // after the recording started
        double recordedSeconds;
        bool waitsForStoppedState;
    };
    const Case cases[] = {
        {"streaming", {}, 30, true},
        {"streaming, stopped within its first second", {}, 0.5, false},
        {"waiting for the retry", {TQLiveStreamState::Reconnecting}, 30, false},
        {"connecting again after a retry", {TQLiveStreamState::Reconnecting, TQLiveStreamState::Connecting}, 30, false},
        {"failed for good", {TQLiveStreamState::Reconnecting, TQLiveStreamState::Failed}, 30, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setLive(true, true, false);
        launch();
        liveState(TQLiveStreamState::Streaming);
        startRecordingNow();
        session->duration = c.recordedSeconds;
        // States that follow the recording's start, applied in order before the user's stop.
        for (const TQLiveStreamState s : c.states) liveState(s);
        controller->stopRecord();
        // The buttons show the stop at once, even in the row where the writer still records until
        // the stream reports Stopped.
        EXPECT_FALSE(controller->stopButton().enabled);
        EXPECT_FALSE(controller->startResumeButton().selected);
        if (c.waitsForStoppedState) {
            EXPECT_EQ(session->status, TQMovieWriterStatus::Recording);
            EXPECT_TRUE(controller->freeSpaceTimerIsRunning()) << "the recording still runs";
            liveState(TQLiveStreamState::Stopped);
        }
        EXPECT_EQ(session->status, TQMovieWriterStatus::Stopped);
        // Exactly one Stopped in the writer's log, so the stream's Stopped state does not stop the
        // recording a second time.
        EXPECT_EQ(std::count(session->statusLog.begin(), session->statusLog.end(), TQMovieWriterStatus::Stopped), 1);
        // Twenty seconds later the free-space timer is still off, so the stop also ended it.
        scheduler.advance(20);
        EXPECT_FALSE(controller->freeSpaceTimerIsRunning());
    }
}

// A question about a stream is about the stream running when it was asked:
// once that stream has ended another way (the remote stopped it, the server
// ended it), its answer stops or starts nothing that came after.
TEST_F(LiveFixture, AnOldStopLiveQuestionLeavesAStreamStartedAfterItAlone) {
    defaults.setBool("ShowStopConfirmationKey", true);
    // Separate layout: the live button has its own stop question.
    setLive(true, true, true);  // the live button of its own
    launch();
    controller->liveStreamStartStopAction();
    liveState(TQLiveStreamState::Streaming);
    alerts.clear();
    controller->liveStreamStartStopAction();
    ASSERT_EQ(alerts.alertCount(), 1);
    ASSERT_EQ(alerts.alert(0).title, "Stop Live Streaming?");
    // The remote's request stops the stream while the question is still open.
    controller->remoteCommands().vardloCentralRequestFromRemote("1:0");  // the remote stops it
    ASSERT_EQ(session->stops, 1);
    liveState(TQLiveStreamState::Stopped);
    // A second remote request starts another stream, which is the second entry in starts.
    controller->remoteCommands().vardloCentralRequestFromRemote("0:0");  // and starts another
    ASSERT_EQ(session->starts.size(), 2u);
    liveState(TQLiveStreamState::Streaming);
    // The answer to the old question must leave the new stream running and the live indicator on.
    ASSERT_TRUE(alerts.press(0, "Yes"));
    EXPECT_EQ(session->stops, 1) << "the new stream was stopped";
    EXPECT_TRUE(controller->liveStreamIconButton().selected);
}

TEST_F(LiveFixture, AnOldSavingPromptStartsNothingAfterItsStreamOrARecordingMoved) {
    struct Case {
        const char* name;
        bool remoteRecords;  // the remote starts the recording while the prompt is open
        bool streamEnds;     // the stream ends while the prompt is open
        TQMovieWriterStatus after;
        size_t streamStarts;
    };
    const Case cases[] = {
        {"the remote started the recording: it is not paused", true, false, TQMovieWriterStatus::Recording, 1},
        {"the stream ended: no new stream starts", false, true, TQMovieWriterStatus::None, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setLive(true, true, false);
        defaults.setInteger("SettingsLiveStreamSavingStateKey", 0);
        launch();
        controller->toggleStartRecordingFromUI();  // the combined button starts the stream
        alerts.clear();
        liveState(TQLiveStreamState::Streaming);
        ASSERT_EQ(alerts.alertCount(), 1);
        ASSERT_EQ(alerts.alert(0).title, "Live Streaming Has Started");
        if (c.remoteRecords) {
            // A remote text starts the recording while the prompt is open. "Start Now" must then
            // neither pause it nor start it again.
            controller->remoteCommands().vardloCentralTextFromRemote("5:0");
            scheduler.advance(0.5);
            ASSERT_EQ(session->status, TQMovieWriterStatus::Recording);
        }
        // The stream ends while the prompt is open. "Start Now" must then record nothing and start
        // no new stream.
        if (c.streamEnds) liveState(TQLiveStreamState::Stopped);
        ASSERT_TRUE(alerts.press(0, "Start Now"));
        scheduler.advance(0.5);
        EXPECT_EQ(session->status, c.after);
        // Still the one start from the combined button.
        EXPECT_EQ(session->starts.size(), c.streamStarts);
    }
}

// The recording-space rule applies to what a start will write. With one
// button for both, a stream saved to disk starts its recording, so its start
// needs the space; with separate live controls the stream writes nothing
// (the record button starts the recording, and checks then), so every way of
// starting it goes ahead on a nearly full disk. Each start as the user makes it.
namespace {
// The four ways the user can start something, one for each control or screen.
enum class SpaceStart { RecordButton, GoLive, PageStartPreview, VideoPlatformBroadcast };

struct SpaceRuleRow {
    const char* name;
    SpaceStart start;
    bool liveOn, saving, separate;
    // True when the row expects the free-space alert and nothing started.
    bool refused;  // the free-space alert, nothing started
};

struct SpaceRuleFixture : LiveFixture {
    // The delegate the platform's open hook received, or null while no screen exists.
    YouTubeViewControllerDelegate* platform = nullptr;
    bool pageShown = false;

    // Selects an account of the type the row's start needs, applies the row's live settings, and
    // builds the controller with page and platform hooks that do nothing except track the screen.
    void launchRow(const SpaceRuleRow& row) {
        LiveStreamAccount used("Row");
        used.type = static_cast<int64_t>(row.start == SpaceStart::PageStartPreview     ? LiveStreamServiceType::Facebook
                                         : row.start == SpaceStart::VideoPlatformBroadcast ? LiveStreamServiceType::YouTubeAPI
                                                                                           : LiveStreamServiceType::Other);
        used.setStreamLink("rtmp://127.0.0.1/live/");
        used.key = "k";
        useAccount(used);
        setLive(row.liveOn, row.saving, row.separate);
        pageShown = row.start == SpaceStart::PageStartPreview;
        // Both pointers are cleared before each row, so start() reads only this row's screen and
        // session.
        platform = nullptr;
        session = nullptr;
        controller = std::make_unique<MainViewController>(settings, sb, secrets, ui, scheduler, [this] {
            MainViewController::Services s = services();
            s.webPage.open = [] {};
            s.webPage.isShown = [this] { return pageShown; };
            s.webPage.askForStart = [] {};
            s.webPage.startRefused = [](const QString&) {};
            s.videoPlatform.open = [this](YouTubeViewControllerDelegate& d) { platform = &d; };
            s.videoPlatform.exists = [this] { return platform != nullptr; };
            s.videoPlatform.drop = [this] { platform = nullptr; };
            return s;
        }());
        controller->viewDidLoad();
        scheduler.advance(0);
        alerts.clear();
    }
    // True when something started (a stream, a recording, or the broadcast may be made).
    bool start(const SpaceRuleRow& row) {
        switch (row.start) {
        case SpaceStart::RecordButton:
            controller->toggleStartRecordingFromUI();
            scheduler.advance(1);
            // The record button counts as started when it shows a recording or a stream reached
            // the session. One second gives a delayed recording start time to run.
            return controller->startResumeButton().selected || (session && !session->starts.empty());
        case SpaceStart::GoLive:
            if (row.separate) controller->liveStreamStartStopAction();
            else controller->toggleStartRecordingFromUI();
            return session && !session->starts.empty();
        case SpaceStart::PageStartPreview:
            NotificationCenter::defaultCenter().post(kLiveStreamStartSelected);
            return session && !session->starts.empty();
        case SpaceStart::VideoPlatformBroadcast:
            if (row.separate) controller->liveStreamStartStopAction();
            else controller->toggleStartRecordingFromUI();
            scheduler.advance(0);
            // For the video platform, nothing publishes until a broadcast exists. A start counts
            // as going ahead when the screen opened and the delegate's may-create check is ok.
            return platform && platform->youTubeViewControllerMayCreateEvent().ok();
        }
        return false;
    }
    // True when any alert so far has the free-space title.
    bool spaceAlertShown() const {
        for (int i = 0; i < alerts.alertCount(); ++i)
            if (alerts.alert(i).title == "Not Enough Free Space") return true;
        return false;
    }
};
}  // namespace

TEST_F(SpaceRuleFixture, AStartNeedsRecordingSpaceOnlyWhenItRecords) {
    // Rows that save to disk with one button, and rows that use the record button, need space.
    // Separate live controls and rows that do not save do not.
    const std::vector<SpaceRuleRow> rows{
        {"Go Live, separate controls", SpaceStart::GoLive, true, true, true, false},
        {"the page's Start Preview, separate controls", SpaceStart::PageStartPreview, true, true, true, false},
        {"the video platform's broadcast, separate controls", SpaceStart::VideoPlatformBroadcast, true, true, true,
         false},
        {"record, separate controls", SpaceStart::RecordButton, true, true, true, true},
        {"Go Live saved to disk, one button", SpaceStart::GoLive, true, true, false, true},
        {"the page's Start Preview saved to disk, one button", SpaceStart::PageStartPreview, true, true, false, true},
        {"the video platform's broadcast saved to disk, one button", SpaceStart::VideoPlatformBroadcast, true, true,
         false, true},
        {"Go Live not saved, one button", SpaceStart::GoLive, true, false, false, false},
        {"the video platform's broadcast not saved", SpaceStart::VideoPlatformBroadcast, true, false, false, false},
        {"record without live streaming", SpaceStart::RecordButton, false, true, false, true},
    };
    // Just too little for a recording at the chosen bit rate.
    freeBytes = TQUtils::recordingSpace(0, settings).neededBytes - 1;
    // One byte below the need at the chosen bit rate, checked here before any row runs.
    ASSERT_FALSE(TQUtils::recordingSpace(freeBytes, settings).enough());
    for (const SpaceRuleRow& row : rows) {
        SCOPED_TRACE(row.name);
        launchRow(row);
        const bool started = start(row);
        // A refusal shows the free-space alert, and only a refused start shows it.
        EXPECT_EQ(spaceAlertShown(), row.refused);
        EXPECT_EQ(started, !row.refused);
    }
}
