// The camera screen driving its real remote side: what a connected remote
// hears of a recording's pause, of the board editor's Done and of the live
// stream's states and health.
#include "MainScreenFakes.h"
#include "FakeBatterySource.h"
#include "ScriptedRemoteRadio.h"

#include "app/LiveStreamAccount.h"
#include "main_screen/MainScreenRemoteLink.h"
#include "main_screen/RemoteCommandHandler.h"
#include "main_screen/MainViewControllerReportSource.h"

#include <QRegularExpression>
#include <string>

namespace {

// Drives a real MainViewController and a real MainScreenRemoteLink, with a ScriptedRemoteRadio
// standing in for the remote. What the radio received is what the remote would read.
struct RemoteScreenFixture : ScreenFixture {
    FakeBatterySource battery;
    NoDeviceList deviceList;
    MainScreenRemoteLink link{settings, sb, ui, scheduler, &battery};
    std::unique_ptr<MainViewControllerReportSource> source;
    std::unique_ptr<VardloCentral> central;  // the link object, while switched on
    ScriptedRemoteRadio* radio = nullptr;    // owned by the central
    LiveStreamAccount account{"Club"};

    // Stores a stream account of the "Other" type at a loopback address in defaults and secrets,
    // and turns off the stop confirmation before any test builds a controller.
    RemoteScreenFixture() {
        account.type = static_cast<int64_t>(LiveStreamServiceType::Other);
        account.setStreamLink("rtmp://127.0.0.1/live/");
        account.key = "club";
        account.addToLiveStreamAccounts(defaults, secrets);
        defaults.setBool("ShowStopConfirmationKey", false);
        defaults.setInteger("SettingsLiveStreamSavingStateKey", 1);
    }
    // The link forgets its report source, which wraps the controller, before the controller is
    // destroyed. The controller then goes before the link, because this struct's own members, the
    // link among them, are destroyed before the base's members.
    ~RemoteScreenFixture() override {
        link.setReportSource(nullptr);
        controller.reset();  // before the link it talks to
    }

    // A loaded screen over the real remote side, a remote linked and nothing heard yet.
    void launchLinked() {
        // The link serves both as the screen's remote and as its remote sync.
        MainViewController::Services s = services();
        s.remote = &link;
        s.remoteSync = &link;
        controller = std::make_unique<MainViewController>(settings, sb, secrets, ui, scheduler, s);
        controller->viewDidLoad();
        // Runs the tasks the load scheduled for time zero.
        scheduler.advance(0);
        source = std::make_unique<MainViewControllerReportSource>(*controller);
        link.setReportSource(source.get());
        ScriptedLink made(deviceList, alerts, scheduler);
        radio = made.radio;
        central = std::move(made.central);
        // The link reads the central through this callback on every use, so resetting the central
        // makes the link see no link object.
        link.setCentralManagerSource([this] { return central.get(); });
        link.remoteDidConnect();
        // Clears whatever the connect wrote, so each test hears only its own actions.
        radio->clear();
    }
    std::string heard() const { return radio->received().join(" | ").toStdString(); }
};

// A pause sends 9:0 and then the recorded whole seconds, 12.7 truncated to 12. It also starts the
// recording re-alignment timer.
TEST_F(RemoteScreenFixture, APauseOnTheCameraTellsTheRemoteTheRecordedSeconds) {
    launchLinked();
    startRecordingNow();
    radio->clear();
    session->duration = 12.7;
    controller->toggleStartRecordingFromUI();  // pauses
    EXPECT_EQ(heard(), "status 9:0 | status 5:12");
    EXPECT_TRUE(link.recordingSyncTimerIsRunning());
}

// Every mute change reaches the remote as it happens, whoever made it: the
// audio button, the remote's own command, a pause that mutes the stream.
TEST_F(RemoteScreenFixture, EveryMuteChangeIsToldToTheRemoteAsItHappens) {
    // The audio button flips 36 between 1 and 0. The remote's command "21:1" also ends up as 36:1
    // and leaves the settings muted.
    launchLinked();
    controller->toggleAudio();
    EXPECT_EQ(heard(), "status 36:1");
    radio->clear();
    controller->toggleAudio();
    EXPECT_EQ(heard(), "status 36:0");
    radio->clear();
    controller->remoteCommands().vardloCentralTextFromRemote(QStringLiteral("21:1"));
    EXPECT_EQ(heard(), "status 36:1");
    EXPECT_TRUE(settings.audioIsMuted());
}

// Done writes three statuses: the zoom, a full batch whose first items are the recorded seconds
// (5:0) and the home score just set (0:4), and the closing 38:0. It also marks the connection
// complete.
TEST_F(RemoteScreenFixture, TheBoardEditorsDoneSendsTheFullSync) {
    launchLinked();
    sb.setHomeScore(4);
    controller->boardEditorDidSelectDone(false, true);
    const QStringList heardNow = radio->received();
    ASSERT_EQ(heardNow.size(), 3) << heard();
    EXPECT_EQ(heardNow.at(0), "status 37:1.0");
    EXPECT_TRUE(heardNow.at(1).startsWith("status 5:0;0:4;1:0;")) << heard();
    EXPECT_EQ(heardNow.at(2), "status 38:0");
    EXPECT_TRUE(link.remoteConnectionComplete());
}

enum Layout { Combined, Separate };

// One live layout and run of stream states, the texts the remote should hear, and whether a
// request is still waiting afterwards.
struct LiveAnswerCase {
    const char* name;
    Layout layout;
    bool asked;  // a request waits for its answer
    std::vector<TQLiveStreamState> states;
    const char* heard;
    bool stillAsked;
};

// Whether a request is waiting picks between a response and a status. A reconnect is told only
// while a request waits and leaves it waiting. In the combined layout a stop says nothing and does
// not clear the request.
TEST_F(RemoteScreenFixture, LiveStatesReachTheRemoteAsResponsesOrStatuses) {
    using S = TQLiveStreamState;
    const LiveAnswerCase cases[] = {
        {"separate, asked: the start answers the request", Separate, true, {S::Streaming}, "response 0:0", false},
        {"separate, not asked: live is on", Separate, false, {S::Streaming}, "response 5:0", false},
        {"combined, started from the remote", Combined, false, {S::Streaming}, "status 17:0", false},
        {"asked: a reconnect keeps the request waiting for the outcome", Separate, true,
         {S::Reconnecting, S::Streaming}, "response 2:0 | response 0:0", false},
        {"not asked: a reconnect says nothing", Separate, false, {S::Reconnecting}, "", false},
        {"asked: a failure answers the request", Combined, true, {S::Failed}, "response 0:1", false},
        {"not asked: a failure is a status", Combined, false, {S::Failed}, "status 17:3", false},
        {"separate, asked: the stop answers the request", Separate, true, {S::Stopped}, "response 1:0", false},
        {"separate, not asked: stopped without a request", Separate, false, {S::Stopped}, "response 6:0", false},
        {"combined: a stop says nothing, the request still waits", Combined, true, {S::Stopped}, "", true},
    };
    for (const LiveAnswerCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds a fresh screen and central, and tears them down again at the end of the
        // loop.
        setLive(true, true, c.layout == Separate);
        launchLinked();
        link.setRemoteResponseExpected(c.asked);
        for (const S state : c.states) liveState(state);
        EXPECT_EQ(heard(), c.heard);
        EXPECT_EQ(link.remoteResponseExpected(), c.stillAsked);
        link.remoteDidDisconnect();
        central.reset();
    }
}

// Health reports before the sync completes are not counted. After it, reports go on ticks 1, 2, 3
// and then every fourth tick: 7, 11, 15.
TEST_F(RemoteScreenFixture, StreamHealthGoesOnlyOnceTheRemoteIsSyncedOnTicks123ThenEveryFourth) {
    setLive(true, false, false);
    launchLinked();
    liveState(TQLiveStreamState::Streaming);
    controller->connectionStatistics(statistics(1000, 10, 0));  // not synced yet: not counted
    link.initialSyncOfDataToRemote();
    scheduler.advance(MainScreenRemoteLink::kSyncAnswerDelay);  // live is on: answered after a quarter second
    ASSERT_TRUE(link.remoteConnectionComplete());
    radio->clear();
    QList<int> sentAt;
    for (int tick = 1; tick <= 15; ++tick) {
        const qsizetype before = radio->statuses().size();
        // The third statistic switches from 0 to 6 at tick 10, which is why the first and last
        // health statuses differ, 16:3 and 16:1.
        controller->connectionStatistics(statistics(1000, 10, tick < 10 ? 0 : 6));
        // A tick counts as sent only if the radio's status list grew during it.
        if (radio->statuses().size() > before) sentAt << tick;
    }
    EXPECT_EQ(sentAt, (QList<int>{1, 2, 3, 7, 11, 15}));
    EXPECT_EQ(radio->statuses().first(), "16:3");
    EXPECT_EQ(radio->statuses().last(), "16:1");
}

// A remote that syncs while a stream runs hears the live layout that stream
// (and its recording) started with, not a live setting stored meanwhile: its
// flags and the answer saying what runs. Once nothing runs it hears the new ones.
struct SyncCase {
    const char* name;
    Layout layout;
    bool saveToDisk;  // with the combined layout: false streams only
    // Settings keys stored while the run is going, each with its new value.
    std::vector<std::pair<const char*, bool>> change;
    RemoteResponseCode answer;
    // When true, a video-platform account is added during the run.
    bool selectsAVideoPlatformAccount = false;
};

// Each case starts a run, changes settings, and syncs twice: once while the run is going and once
// after it has fully stopped.
TEST_F(RemoteScreenFixture, ASyncDuringARunTellsTheLayoutItStartedWith) {
    const SyncCase cases[] = {
        {"combined, save to disk switched off", Combined, true, {{"SettingsLiveStreamSaveToDiskKey", false}},
         RemoteResponseCode::LiveAndRecordingAreOn},
        {"combined, separate controls switched on", Combined, true, {{"SettingsLiveStreamUseSeparateUX", true}},
         RemoteResponseCode::LiveAndRecordingAreOn},
        {"streaming only, save to disk switched on",
         Combined,
         false,
         {{"SettingsLiveStreamSaveToDiskKey", true}, {"SettingsLiveStreamUseSeparateUX", true}},
         RemoteResponseCode::LiveIsOn},
        {"separate, live streaming switched off", Separate, true, {{"SettingsLiveStreamIsOnKey", false}},
         RemoteResponseCode::LiveAndRecordingAreOn},
        {"streaming only, a video platform account selected", Combined, false, {}, RemoteResponseCode::LiveIsOn, true},
    };
    LiveStreamAccount videoPlatform("Channel");
    videoPlatform.type = static_cast<int64_t>(LiveStreamServiceType::YouTubeAPI);
    // Captures the value of status 15 whether it comes first in a text (after a space) or later in
    // a batch (after ';'). Anything else gives "none".
    const QRegularExpression flags(QStringLiteral("[ ;]15:(\\d+)"));
    const auto heardFlags = [&] {
        const QRegularExpressionMatch match = flags.match(radio->received().join(" | "));
        return match.hasMatch() ? match.captured(1).toStdString() : std::string("none");
    };
    for (const SyncCase& c : cases) {
        SCOPED_TRACE(c.name);
        setLive(true, c.saveToDisk, c.layout == Separate);
        launchLinked();
        // The mask before anything starts is what a sync during the run must still report.
        const std::string atTheStart = std::to_string(controller->liveStreamStatusMask());
        // In the separate layout the stream is started by its own action. In the combined layout
        // toggling the recording starts the stream, and a recording is added only when saving to
        // disk.
        if (c.layout == Separate) {
            controller->liveStreamStartStopAction();
            liveState(TQLiveStreamState::Streaming);
            startRecordingNow();
        } else {
            controller->toggleStartRecordingFromUI();
            liveState(TQLiveStreamState::Streaming);
            if (c.saveToDisk) startRecordingNow();  // the recording the stream's start asks for
        }
        ASSERT_TRUE(controller->liveStreamingIsActive());
        ASSERT_EQ(controller->videoRecordingIsActive(), c.saveToDisk);

        for (const auto& [key, value] : c.change) defaults.setBool(key, value);
        if (c.selectsAVideoPlatformAccount) videoPlatform.addToLiveStreamAccounts(defaults, secrets);
        // Delivers the notifications of the stored changes before the sync reads the layout.
        QCoreApplication::processEvents();
        radio->clear();
        link.initialSyncOfDataToRemote();
        scheduler.advance(MainScreenRemoteLink::kSyncAnswerDelay);
        EXPECT_EQ(heardFlags(), atTheStart) << heard();
        EXPECT_TRUE(radio->received().contains(QStringLiteral("response %1:0").arg(int(c.answer)))) << heard();

        // Nothing runs: the new layout.
        controller->stopRecord();
        liveState(TQLiveStreamState::Stopped);
        controller->tqVideoCaptureMovieWasSaved(true);
        QCoreApplication::processEvents();
        ASSERT_FALSE(controller->isRecordingOrStreaming());
        radio->clear();
        link.initialSyncOfDataToRemote();
        scheduler.advance(MainScreenRemoteLink::kSyncAnswerDelay);
        EXPECT_EQ(heardFlags(), std::to_string(controller->liveStreamStatusMask())) << heard();
        EXPECT_NE(heardFlags(), atTheStart) << heard();

        // Tears the case down, then adds the first account again so it is selected for the next
        // case.
        link.remoteDidDisconnect();
        central.reset();
        controller.reset();
        link.setReportSource(nullptr);
        account.addToLiveStreamAccounts(defaults, secrets);  // selected again for the next case
    }
}

}  // namespace
