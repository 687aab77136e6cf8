// The remote's commands and requests on the camera screen: each command with
// good, boundary and bad values, checked in the board store, on the board and
// in the controllers the on-screen controls use.
#include "RemoteCommandFixture.h"

#include "app/LiveStreamAccount.h"
#include "app/SBColors.h"
#include "scoreboard/ImageView.h"
#include "scoreboard/Label.h"
#include "scoreboard/VDUtils.h"

#include <functional>

namespace {

using Check = std::function<void(RemoteCommandFixture&)>;

// One table row: a name for the trace, the style to launch, the command text, and the check run
// after the command.
struct CommandCase {
    const char* name;
    SBStyle style;
    QString text;
    Check check;
};

// Known values before each row, so a refused command shows as no change.
void storeBaseline(SBStorage& sb) {
    sb.setHomeTeam("HOME");
    sb.setAwayTeam("AWAY");
    sb.setPeriod(1);
    sb.setGameDescription("League Game");
    sb.setColorHomeTeam("Red");
    sb.setColorAwayTeam("Blue");
    sb.setHomeScore(1);
    sb.setAwayScore(1);
    sb.setHomeSetScore(1);
    sb.setAwaySetScore(1);
    sb.setHomeMatchScore(1);
    sb.setAwayMatchScore(1);
    sb.setOtherValue1(1);
    sb.setNineBallBitmask(5);
    sb.setHomeHasPossession(false);
}

// Checks only part of the baseline: description, away set score, match scores, other value and
// possession are not compared. On the board it looks only at the home score, so a refused row must
// leave the launch-time board untouched.
void unchangedBoard(RemoteCommandFixture& f) {
    EXPECT_EQ(f.sb.homeTeam(), "HOME");
    EXPECT_EQ(f.sb.awayTeam(), "AWAY");
    EXPECT_EQ(f.sb.period(), 1);
    EXPECT_EQ(f.sb.colorHomeTeam(), "Red");
    EXPECT_EQ(f.sb.colorAwayTeam(), "Blue");
    EXPECT_EQ(f.sb.homeScore(), 1);
    EXPECT_EQ(f.sb.awayScore(), 1);
    EXPECT_EQ(f.sb.homeSetScore(), 1);
    EXPECT_EQ(f.sb.nineBallBitmask(), 5);
    EXPECT_EQ(f.board->homeScore(), 1);
}

// A string of n copies of c, used to build texts longer than the stored limits.
QString repeated(QChar c, int n) { return QString(n, c); }

// Each row is run by the test below: baseline stored, board launched, one command sent, then the
// row's check.
const CommandCase kCommandCases[] = {
    // Names and texts
    {"home name", SBStyle::Flipboard, "6:Lions",
     [](RemoteCommandFixture& f) {
         EXPECT_EQ(f.sb.homeTeam(), "Lions");
         EXPECT_EQ(f.board->homeLabel().text(), "Lions");
     }},
    {"away name", SBStyle::Flipboard, "7:Tigers",
     [](RemoteCommandFixture& f) {
         EXPECT_EQ(f.sb.awayTeam(), "Tigers");
         EXPECT_EQ(f.board->awayLabel().text(), "Tigers");
     }},
    {"home name loses its control characters", SBStyle::Flipboard, QStringLiteral("6:Li\tons\r\x1b\u202e"),
     [](RemoteCommandFixture& f) { EXPECT_EQ(f.sb.homeTeam(), "Lions"); }},
    {"home name cut to the team-name limit", SBStyle::Flipboard, "6:" + repeated(u'A', 300),
     [](RemoteCommandFixture& f) {
         // 300 characters are cut to exactly kTeamName, and the label shows the cut text, not the
         // original.
         EXPECT_EQ(f.sb.homeTeam(), repeated(u'A', int(StoredText::kTeamName)));
         EXPECT_EQ(f.board->homeLabel().text(), f.sb.homeTeam());
     }},
    {"empty home name", SBStyle::Flipboard, "6:", [](RemoteCommandFixture& f) { EXPECT_EQ(f.sb.homeTeam(), ""); }},
    {"description", SBStyle::Logoboard, "9:Final",
     [](RemoteCommandFixture& f) {
         EXPECT_EQ(f.sb.gameDescription(), "Final");
         EXPECT_EQ(f.board->gameDescriptionLabel().text(), "Final");
     }},
    {"description cut to the description limit", SBStyle::Logoboard, "9:" + repeated(u'd', 1000),
     [](RemoteCommandFixture& f) {
         // Cut to exactly the description limit from 1000 characters, and the label matches the
         // stored text.
         EXPECT_EQ(f.sb.gameDescription().size(), StoredText::kDescription);
         EXPECT_EQ(f.board->gameDescriptionLabel().text(), f.sb.gameDescription());
     }},
    // Period: clamped to 0..99
    {"period", SBStyle::Flipboard, "8:3", [](RemoteCommandFixture& f) { EXPECT_EQ(f.sb.period(), 3); }},
    {"period at the limit", SBStyle::Flipboard, "8:99", [](RemoteCommandFixture& f) { EXPECT_EQ(f.sb.period(), 99); }},
    {"period above the limit is clamped", SBStyle::Flipboard, "8:150",
     [](RemoteCommandFixture& f) { EXPECT_EQ(f.sb.period(), 99); }},
    {"negative period is clamped to 0", SBStyle::Flipboard, "8:-2",
     [](RemoteCommandFixture& f) { EXPECT_EQ(f.sb.period(), 0); }},
    // Colours: SBColor numbers or packed RGB within 0..0xFFFFFF
    {"team colours by number", SBStyle::Flipboard, "10:1,12",
     [](RemoteCommandFixture& f) {
         // The store keeps colour names: number 1 is expected to give "Blue" and number 12
         // "Orange".
         EXPECT_EQ(f.sb.colorHomeTeam(), "Blue");
         EXPECT_EQ(f.sb.colorAwayTeam(), "Orange");
     }},
    {"team colours at 0xFFFFFF", SBStyle::Flipboard, "10:16777215,0",
     [](RemoteCommandFixture& f) {
         // Both ends of the packed range are accepted, and the stored string is whatever
         // sbColorStringFromEnum gives for each.
         EXPECT_EQ(f.sb.colorHomeTeam(), SBColors::sbColorStringFromEnum(0xFFFFFF));
         EXPECT_EQ(f.sb.colorAwayTeam(), SBColors::sbColorStringFromEnum(0));
     }},
    {"team colour beyond 0xFFFFFF is refused", SBStyle::Flipboard, "10:16777216,1", unchangedBoard},
    {"negative team colour is refused", SBStyle::Flipboard, "10:-1,1", unchangedBoard},
    {"one team colour is refused", SBStyle::Flipboard, "10:1", unchangedBoard},
    // Scores
    {"scores", SBStyle::Flipboard, "11:3,4",
     [](RemoteCommandFixture& f) {
         EXPECT_EQ(f.sb.homeScore(), 3);
         EXPECT_EQ(f.sb.awayScore(), 4);
         // The board's own score follows the store without a relaunch.
         EXPECT_EQ(f.board->homeScore(), 3);
     }},
    {"negative score is refused", SBStyle::Flipboard, "11:-1,4", unchangedBoard},
    {"three scores are refused", SBStyle::Flipboard, "11:1,2,3", unchangedBoard},
    {"scores that are no numbers are refused", SBStyle::Flipboard, "11:a,b", unchangedBoard},
    // Counters: clamped to 0..the style's limit
    {"home set score", SBStyle::Longboard, "12:5",
     [](RemoteCommandFixture& f) {
         EXPECT_EQ(f.sb.homeSetScore(), 5);
         // The set score is checked on the board as well, on a style that shows it.
         EXPECT_EQ(f.board->homeSetScore(), 5);
     }},
    {"away set score", SBStyle::Longboard, "13:2", [](RemoteCommandFixture& f) { EXPECT_EQ(f.sb.awaySetScore(), 2); }},
    {"home match score", SBStyle::Tennisboard, "14:1",
     [](RemoteCommandFixture& f) { EXPECT_EQ(f.sb.homeMatchScore(), 1); }},
    {"away match score", SBStyle::Tennisboard, "15:7",
     [](RemoteCommandFixture& f) { EXPECT_EQ(f.sb.awayMatchScore(), 7); }},
    {"set score at the limit", SBStyle::Longboard, "12:9999",
     [](RemoteCommandFixture& f) { EXPECT_EQ(f.sb.homeSetScore(), 9999); }},
    {"set score above the limit is clamped", SBStyle::Longboard, "12:99999",
     [](RemoteCommandFixture& f) {
         // 99999 is clamped to 9999, the Longboard's counter limit, in the store and on the board.
         EXPECT_EQ(f.sb.homeSetScore(), 9999);
         EXPECT_EQ(f.board->homeSetScore(), 9999);
     }},
    {"match score above the limit is clamped", SBStyle::Tennisboard, "15:50000",
     [](RemoteCommandFixture& f) { EXPECT_EQ(f.sb.awayMatchScore(), 9999); }},
    {"other value", SBStyle::Flipboard, "16:3", [](RemoteCommandFixture& f) { EXPECT_EQ(f.sb.otherValue1(), 3); }},
    {"negative other value is clamped to 0", SBStyle::Flipboard, "16:-5",
     [](RemoteCommandFixture& f) {
         // The clamp to 0 also reaches the board's own value.
         EXPECT_EQ(f.sb.otherValue1(), 0);
         EXPECT_EQ(f.board->otherValue1(), 0);
     }},
    {"set score that is no number is refused", SBStyle::Longboard, "12:abc", unchangedBoard},
    // Clocks: finite, within 0..24 h
    {"clock times set the clocks, not the store", SBStyle::Logoboard, "17:125.5,20",
     [](RemoteCommandFixture& f) {
         // The label takes 125.5 while the store keeps 600. The refused clock rows expect 600 on
         // the label too, so 600 is the clock these boards start with.
         EXPECT_DOUBLE_EQ(f.board->gameClockLabel().getCurrentTime(), 125.5);
         EXPECT_DOUBLE_EQ(f.sb.gameClockTime(), 600);
     }},
    {"clock time of 24 h", SBStyle::Logoboard, "17:86400,0",
     [](RemoteCommandFixture& f) { EXPECT_DOUBLE_EQ(f.board->gameClockLabel().getCurrentTime(), 86400); }},
    {"clock time beyond 24 h is refused", SBStyle::Logoboard, "17:86401,0",
     [](RemoteCommandFixture& f) { EXPECT_DOUBLE_EQ(f.board->gameClockLabel().getCurrentTime(), 600); }},
    {"infinite clock time is refused", SBStyle::Logoboard, "17:1e999,0",
     [](RemoteCommandFixture& f) { EXPECT_DOUBLE_EQ(f.board->gameClockLabel().getCurrentTime(), 600); }},
    {"one clock time is refused", SBStyle::Logoboard, "17:30",
     [](RemoteCommandFixture& f) { EXPECT_DOUBLE_EQ(f.board->gameClockLabel().getCurrentTime(), 600); }},
    // Nine-ball rack: 0..511
    {"nine-ball rack", SBStyle::NineBallBoard, "18:7",
     [](RemoteCommandFixture& f) { EXPECT_EQ(f.sb.nineBallBitmask(), 7); }},
    {"nine-ball rack of all balls", SBStyle::NineBallBoard, "18:511",
     [](RemoteCommandFixture& f) { EXPECT_EQ(f.sb.nineBallBitmask(), 511); }},
    {"nine-ball rack of no balls", SBStyle::NineBallBoard, "18:0",
     [](RemoteCommandFixture& f) { EXPECT_EQ(f.sb.nineBallBitmask(), 0); }},
    {"nine-ball rack of 512 is refused", SBStyle::NineBallBoard, "18:512", unchangedBoard},
    {"negative nine-ball rack is refused", SBStyle::NineBallBoard, "18:-1", unchangedBoard},
    // Possession
    {"home possession", SBStyle::Flipboard, "19:1",
     [](RemoteCommandFixture& f) { EXPECT_TRUE(f.sb.homeHasPossession()); }},
    {"away possession", SBStyle::Flipboard, "19:0",
     [](RemoteCommandFixture& f) { EXPECT_FALSE(f.sb.homeHasPossession()); }},
    // Penalties: hockey only, each within 0..24 h
    {"a penalty on the hockey board starts a power play", SBStyle::Hockeyboard, "20:120,0,0,0",
     [](RemoteCommandFixture& f) {
         // ASSERT first, so the dereference below never runs on an empty prefix.
         ASSERT_TRUE(f.board->shotClockLabel().prefixText());
         EXPECT_EQ(*f.board->shotClockLabel().prefixText(), "POWER PLAY");
     }},
    {"a penalty beyond 24 h is refused", SBStyle::Hockeyboard, "20:90000,0,0,0",
     [](RemoteCommandFixture& f) { EXPECT_FALSE(f.board->shotClockLabel().prefixText()); }},
    {"three penalties are refused", SBStyle::Hockeyboard, "20:120,0,0",
     [](RemoteCommandFixture& f) { EXPECT_FALSE(f.board->shotClockLabel().prefixText()); }},
    {"penalties on another board do nothing", SBStyle::Logoboard, "20:120,0,0,0", unchangedBoard},
    // Mute, board, photo, zoom
    {"mute", SBStyle::Flipboard, "21:1",
     [](RemoteCommandFixture& f) {
         // Mute reaches the on-screen button, the stored setting and the capture session, and is
         // reported with status 36:1.
         EXPECT_TRUE(f.controller->audioButton().selected);
         EXPECT_TRUE(f.settings.audioIsMuted());
         EXPECT_TRUE(f.session->muted);
         EXPECT_EQ(f.remote.statuses, QStringList{"36:1"});
     }},
    {"unmute while not muted changes nothing and says so", SBStyle::Flipboard, "21:0",
     [](RemoteCommandFixture& f) {
         // Unmuting when already unmuted sends no mute call to the session, yet still reports
         // 36:0.
         EXPECT_FALSE(f.controller->audioButton().selected);
         EXPECT_FALSE(f.session->calls.contains("muted 1"));
         EXPECT_EQ(f.remote.statuses, QStringList{"36:0"});
     }},
    {"hide the board", SBStyle::Flipboard, "23:0",
     [](RemoteCommandFixture& f) {
         EXPECT_FALSE(f.settings.scoreboardIsVisible());
         // contains, not equality: hiding the board may send other statuses besides 24:0.
         EXPECT_TRUE(f.remote.statuses.contains("24:0"));
     }},
    {"zoom 2.5", SBStyle::Flipboard, "22:2.5",
     [](RemoteCommandFixture& f) {
         ASSERT_FALSE(f.session->zoomRamps.empty());
         EXPECT_DOUBLE_EQ(f.session->zoomRamps.back(), 2.5);
         EXPECT_DOUBLE_EQ(f.controller->zoomControls().currentScale(), 2.5);
         // An accepted zoom sends no status starting with 37.
         EXPECT_FALSE(f.remote.statuses.join(' ').contains("37:"));
     }},
    {"zoom 25 becomes 10", SBStyle::Flipboard, "22:25",
     [](RemoteCommandFixture& f) {
         ASSERT_FALSE(f.session->zoomRamps.empty());
         // Values above 10 are lowered to 10 before the ramp.
         EXPECT_DOUBLE_EQ(f.session->zoomRamps.back(), 10);
     }},
    {"zoom 0.7 without an ultra-wide lens is refused with status 35", SBStyle::Flipboard, "22:0.7",
     [](RemoteCommandFixture& f) {
         // Without an ultra-wide lens anything below 1 is refused: no ramp, and status 35:0 is the
         // only reply.
         EXPECT_TRUE(f.session->zoomRamps.empty());
         EXPECT_EQ(f.remote.statuses, QStringList{"35:0"});
     }},
    {"zoom 0.3 is raised to 0.5, refused without an ultra-wide lens", SBStyle::Flipboard, "22:0.3",
     [](RemoteCommandFixture& f) { EXPECT_EQ(f.remote.statuses, QStringList{"35:0"}); }},
    {"zoom 0 is raised to 0.5, refused without an ultra-wide lens", SBStyle::Flipboard, "22:0",
     [](RemoteCommandFixture& f) {
         // 0 is first raised to 0.5, which is then refused as below 1 on this camera.
         EXPECT_TRUE(f.session->zoomRamps.empty());
         EXPECT_EQ(f.remote.statuses, QStringList{"35:0"});
     }},
    {"a negative zoom is raised to 0.5, refused without an ultra-wide lens", SBStyle::Flipboard, "22:-4",
     [](RemoteCommandFixture& f) { EXPECT_EQ(f.remote.statuses, QStringList{"35:0"}); }},
    {"zoom 150 becomes 10", SBStyle::Flipboard, "22:150",
     [](RemoteCommandFixture& f) {
         // Exactly one ramp, so the clamped value is sent once, not as a clamp and then a retry.
         ASSERT_EQ(f.session->zoomRamps.size(), 1u);
         EXPECT_DOUBLE_EQ(f.session->zoomRamps.back(), 10);
     }},
    {"zoom 1e300 becomes 10", SBStyle::Flipboard, "22:1e300",
     [](RemoteCommandFixture& f) {
         // A huge but finite value clamps to 10 the same way.
         ASSERT_EQ(f.session->zoomRamps.size(), 1u);
         EXPECT_DOUBLE_EQ(f.session->zoomRamps.back(), 10);
     }},
    {"take a photo", SBStyle::Flipboard, "24:0",
     [](RemoteCommandFixture&) { /* the flash and save are the photo controller's, tested there */ }},
    // Link, sync, dimming, camera view
    {"full sync", SBStyle::Flipboard, "2:1",
     [](RemoteCommandFixture& f) { EXPECT_EQ(f.sync.calls, QStringList{"full sync"}); }},
    {"initial sync", SBStyle::Flipboard, "2:0",
     [](RemoteCommandFixture& f) { EXPECT_EQ(f.sync.calls, QStringList{"initial sync"}); }},
    {"dim the screen", SBStyle::Flipboard, "3:0",
     [](RemoteCommandFixture& f) { EXPECT_EQ(f.remoteScreen.calls, QStringList{"dim"}); }},
    {"switch the link off", SBStyle::Flipboard, "4:0",
     [](RemoteCommandFixture& f) { EXPECT_EQ(f.remote.remoteSwitches, std::vector<bool>{false}); }},
    {"large camera view", SBStyle::Flipboard, "26:1",
     [](RemoteCommandFixture& f) { EXPECT_EQ(f.sync.calls, QStringList{"camera view 1"}); }},
    {"camera view of another number", SBStyle::Flipboard, "26:-7",
     [](RemoteCommandFixture& f) { EXPECT_EQ(f.sync.calls, QStringList{"camera view -7"}); }},
    {"go live on the event screen", SBStyle::Flipboard, "27:0",
     [](RemoteCommandFixture& f) { EXPECT_EQ(f.remoteScreen.calls, QStringList{"go live event"}); }},
    // Versions
    {"an older remote gets the update toast and the version", SBStyle::Flipboard, "0:4.1",
     [](RemoteCommandFixture& f) {
         ASSERT_EQ(f.alerts.toasts().size(), 1u);
         EXPECT_EQ(f.alerts.toasts()[0].title, "Remote Update Required");
         EXPECT_DOUBLE_EQ(f.alerts.toasts()[0].duration, 8);
         EXPECT_EQ(f.remote.statuses, QStringList{"14:4.1.0.20"});
     }},
    {"a remote of the same version gets only the version", SBStyle::Flipboard, "0:4.1.0.20",
     [](RemoteCommandFixture& f) {
         // A remote of the same version gets the version reply but no toast.
         EXPECT_TRUE(f.alerts.toasts().empty());
         EXPECT_EQ(f.remote.statuses, QStringList{"14:4.1.0.20"});
     }},
    {"a code that is no number is a version check", SBStyle::Flipboard, "x:4.1.0.9",
     [](RemoteCommandFixture& f) {
         // A code that is not a number still goes down the version path, so a toast and the status
         // 14 reply follow, as for code 0.
         EXPECT_EQ(f.alerts.toasts().size(), 1u);
         EXPECT_EQ(f.remote.statuses, QStringList{"14:4.1.0.20"});
     }},
    // Malformed
    {"no colon is ignored", SBStyle::Flipboard, "6Lions", unchangedBoard},
    {"code 30 does nothing", SBStyle::Flipboard, "30:1", unchangedBoard},
    {"a plain 29 does nothing", SBStyle::Flipboard, "29:6:Lions", unchangedBoard},
    // Batches
    {"a batch is handled item by item", SBStyle::Flipboard, "29=>6:Lions;7:Tigers;11:2,3;x;12:abc;8:4",
     [](RemoteCommandFixture& f) {
         // Items run in order and bad items are skipped without stopping the batch: "x" and
         // "12:abc" change nothing, and the items after them still apply.
         EXPECT_EQ(f.sb.homeTeam(), "Lions");
         EXPECT_EQ(f.sb.awayTeam(), "Tigers");
         EXPECT_EQ(f.sb.homeScore(), 2);
         EXPECT_EQ(f.sb.awayScore(), 3);
         // "12:abc" leaves the set score at its baseline value of 1.
         EXPECT_EQ(f.sb.homeSetScore(), 1);
         EXPECT_EQ(f.sb.period(), 4);
     }},
    {"a batch too long to be real is refused whole", SBStyle::Flipboard,
     "29=>6:Lions" + QStringLiteral(";16:2").repeated(70), unchangedBoard},
};

}  // namespace

// Each row stores the baseline before launching, so the board shown is built from known values.
// The recorders are cleared so the check sees only this row's command.
TEST_F(RemoteCommandFixture, EachCommandWithGoodBoundaryAndBadValues) {
    for (const CommandCase& c : kCommandCases) {
        SCOPED_TRACE(c.name);
        storeBaseline(sb);
        launchWithBoard(c.style);
        remote.statuses.clear();
        sync.calls.clear();
        remoteScreen.calls.clear();
        alerts.clear();
        command(c.text);
        c.check(*this);
    }
}

// ---- Recording

struct RecordingCase {
    // The name labels the row in the trace.
    const char* name;
    bool recording;  // before the command
    QString text;
    // Whether a recording is expected after the command and one second on the scheduler.
    bool recordingAfter;
    // The sync calls expected after the command, compared in full.
    QStringList syncCalls;
};

TEST_F(RemoteCommandFixture, RecordingCommandsUseTheRecordButton) {
    // Code 5 carries the recording action: 0 starts, 1 stops, 2 pauses; a pause sends the recorded
    // time even when nothing is recording.
    const RecordingCase cases[] = {
        {"start while stopped", false, "5:0", true, {}},
        {"start while recording does nothing", true, "5:0", true, {}},
        {"pause while recording pauses and sends the recorded time", true, "5:2", false, {"recorded time"}},
        {"pause while not recording only sends the recorded time", false, "5:2", false, {"recorded time"}},
        {"stop while recording", true, "5:1", false, {}},
    };
    for (const RecordingCase& c : cases) {
        SCOPED_TRACE(c.name);
        launchWithBoard(SBStyle::Flipboard);
        // Starts recording directly, without the remote, for rows that begin while recording.
        if (c.recording) startRecordingNow();
        ASSERT_EQ(controller->videoRecordingIsActive(), c.recording);
        sync.calls.clear();
        remote.statuses.clear();
        command(c.text);
        // One second on the scheduler lets a pending start or stop finish before the state is
        // read.
        scheduler.advance(1);
        EXPECT_EQ(controller->videoRecordingIsActive(), c.recordingAfter);
        EXPECT_EQ(sync.calls, c.syncCalls);
        // A pause or stop the remote asked for is not echoed back (status 8 or 9);
        // a start always reports status 7, for the remote learns when it really began.
        for (const QString& status : remote.statuses)
            EXPECT_FALSE(status.startsWith("8:") || status.startsWith("9:")) << status.toStdString();
        // Stops any recording so it cannot carry into the next row's launch.
        if (controller->videoRecordingIsActive()) controller->stopRecording();
    }
}

// ---- Highlights

TEST_F(RemoteCommandFixture, HighlightSendsStatus13OnlyWhenAClipIsQueued) {
    // queued is the number of highlight clips expected; status13 tells whether 13:0 should reach
    // the remote.
    struct Case {
        const char* name;
        HighlightsMode mode;
        bool recording;
        int queued;
        bool status13;
    };
    const Case cases[] = {
        {"highlights on while recording", HighlightsMode::SaveAfter, true, 1, true},
        {"highlights off", HighlightsMode::Off, true, 0, false},
        {"nothing recorded", HighlightsMode::SaveAfter, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The mode is stored and preferences reread before launch, so the screen starts with this
        // row's mode.
        defaults.setInteger("SettingsHighlightsModeKey", int64_t(c.mode));
        settings.setPreferences();
        highlights.clear();
        launchWithBoard(SBStyle::Flipboard);
        if (c.recording) {
            startRecordingNow();
            // The fake session reports 20 seconds recorded, shorter than the 30 asked.
            session->duration = 20;
        }
        remote.statuses.clear();
        // The length goes to the screen as asked: it fits it to the recording
        // as it does its own button's ("Save After" notes the length asked).
        command("28:30");
        EXPECT_EQ(remote.statuses.contains("13:0"), c.status13) << remote.statuses.join(' ').toStdString();
        // ASSERT so the index below is never read on an empty queue.
        ASSERT_EQ(int(highlights.size()), c.queued);
        if (c.queued) {
            EXPECT_DOUBLE_EQ(highlights[0].first, 0);
            // The clip noted is 0..30 even though only 20 seconds were recorded: the length is
            // kept as asked.
            EXPECT_DOUBLE_EQ(highlights[0].second, 30);
        }
        // Stops any recording so the next row starts from a stopped state.
        if (controller->videoRecordingIsActive()) controller->stopRecording();
    }
}

// ---- Link events

TEST_F(RemoteCommandFixture, LinkUpHidesThePanelsAndLinkDownRestoresThem) {
    // The setting is stored before launch so the connect handler sees it.
    defaults.setBool("HideControlsWhenConnectedToRemoteKey", true);
    settings.setPreferences();
    launchWithBoard(SBStyle::NineBallBoard);
    ASSERT_EQ(panels.shown, BoardPanel::NineBall);
    ASSERT_FALSE(controller->sidebarControlsHidden());
    handler().vardloCentralDidConnectToPeripheral();
    // The remote drives the rack while linked; the controls hide as the setting asks.
    EXPECT_EQ(panels.shown, BoardPanel::None);
    EXPECT_TRUE(controller->sidebarControlsHidden());
    // On connect: a complete sync for 0, and the battery timer switched off and then on again, in
    // that order.
    EXPECT_EQ(sync.calls, (QStringList{"complete 0", "battery timer off", "battery timer on"}));
    EXPECT_EQ(remoteScreen.calls, QStringList{"button 1"});
    sync.calls.clear();
    remoteScreen.calls.clear();
    // Set just before the disconnect to show that the disconnect clears it.
    defaults.setBool("SettingsQuovantRemoteKey", true);

    handler().vardloCentralDidDisconnectFromPeripheral();
    // On disconnect the battery and recorded-time timers stop, and the screen drops the central
    // before the button goes to 0.
    EXPECT_EQ(sync.calls, (QStringList{"complete 0", "battery timer off", "recorded time timer off"}));
    EXPECT_EQ(remoteScreen.calls, (QStringList{"drop central", "button 0"}));
    EXPECT_FALSE(defaults.boolForKey("SettingsQuovantRemoteKey"));
    // The nine-ball panel and sidebar come back as they were before the link.
    EXPECT_EQ(panels.shown, BoardPanel::NineBall);
    EXPECT_FALSE(controller->sidebarControlsHidden());

    handler().vardloCentralUserCanceledScan();
    // Cancelling a scan switches the link off once.
    EXPECT_EQ(remote.remoteSwitches, std::vector<bool>{false});
}

// ---- Requests

struct RequestCase {
    const char* name;
    QString text;
    // Whether the remote is left waiting for a later answer.
    bool expected;  // a response is expected afterwards
    QStringList responses;
    // Calls expected on the capture session; the screen's calls follow.
    QStringList sessionCalls;
    QStringList screenCalls;
};

// Codes 0..4 leave a response expected unless they are answered at once, like dim and a valid
// branding request. Codes outside that range, and text with no colon, expect nothing.
TEST_F(RemoteCommandFixture, RequestsMarkAResponseExpectedOnlyForCodes0To4) {
    const RequestCase cases[] = {
        {"start live while not live waits for the live state", "0:0", true, {}, {}, {}},
        {"stop live while not live does nothing but waits", "1:0", true, {}, {}, {}},
        {"dim is answered at once", "3:0", false, {"9:0"}, {}, {"dim"}},
        {"branding both hidden", "4:3:0", false, {"10:0"}, {"branding1 hidden 1", "branding2 hidden 1"}, {}},
        {"branding two shown", "4:2:1", false, {"10:1"}, {"branding2 hidden 0"}, {}},
        {"branding without its parts waits, unanswered", "4:1", true, {}, {}, {}},
        {"branding of image 4 waits, unanswered", "4:4:1", true, {}, {}, {}},
        {"code 5 expects nothing", "5:0", false, {}, {}, {}},
        {"negative code expects nothing", "-1:0", false, {}, {}, {}},
        {"no colon expects nothing", "3", false, {}, {}, {}},
    };
    for (const RequestCase& c : cases) {
        SCOPED_TRACE(c.name);
        launchWithBoard(SBStyle::Flipboard);
        // Reset before each request so a flag left over from an earlier row cannot pass the check.
        remote.expected = false;
        remote.responses.clear();
        session->calls.clear();
        remoteScreen.calls.clear();
        request(c.text);
        EXPECT_EQ(remote.expected, c.expected);
        EXPECT_EQ(remote.responses, c.responses);
        EXPECT_EQ(session->calls, c.sessionCalls);
        EXPECT_EQ(remoteScreen.calls, c.screenCalls);
    }
}

// ---- Team swap

TEST_F(RemoteCommandFixture, SwapTeamsExchangesNamesScoresColoursAndLogosOnTheBoardShown) {
    // Baseline with uneven values, so a swap visibly exchanges them: home score 5 against 1, away
    // set 2 against 1, away match 3 against 1.
    storeBaseline(sb);
    sb.setUseHomeLogo(true);
    sb.setUseAwayLogo(false);
    sb.setHomeScore(5);
    sb.setAwaySetScore(2);
    sb.setAwayMatchScore(3);
    launchWithBoard(SBStyle::Logoboard);
    ASSERT_TRUE(VDUtils::hasTeamLogos(SBStyle::Logoboard));
    const ImageStore images = board->services().images;
    // Two solid colours, so one pixel tells the two logo files apart after the swap.
    QImage red(8, 8, QImage::Format_ARGB32), blue(8, 8, QImage::Format_ARGB32);
    red.fill(Qt::red);
    blue.fill(Qt::blue);
    const QString homeLogo = VDUtils::teamLogo(SBStyle::Logoboard, true);
    const QString awayLogo = VDUtils::teamLogo(SBStyle::Logoboard, false);
    ASSERT_TRUE(images.savePNGImageWithName(red, homeLogo));
    ASSERT_TRUE(images.savePNGImageWithName(blue, awayLogo));
    session->calls.clear();

    command("25:0");

    EXPECT_EQ(sb.homeTeam(), "AWAY");
    EXPECT_EQ(sb.awayTeam(), "HOME");
    EXPECT_EQ(sb.colorHomeTeam(), "Blue");
    EXPECT_EQ(sb.colorAwayTeam(), "Red");
    EXPECT_EQ(sb.homeScore(), 1);
    EXPECT_EQ(sb.awayScore(), 5);
    EXPECT_EQ(sb.homeSetScore(), 2);
    EXPECT_EQ(sb.awaySetScore(), 1);
    EXPECT_EQ(sb.homeMatchScore(), 3);
    EXPECT_EQ(sb.awayMatchScore(), 1);
    // Each team's logo file goes with it (no file is rewritten: the store names them).
    EXPECT_EQ(sb.teamLogoFile(SBStyle::Logoboard, true), awayLogo);
    EXPECT_EQ(sb.teamLogoFile(SBStyle::Logoboard, false), homeLogo);
    // The file contents stay where they were: the away file still holds blue and the home file
    // red.
    EXPECT_EQ(images.imageFromDocumentsDirectoryWithName(awayLogo).pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(images.imageFromDocumentsDirectoryWithName(homeLogo).pixelColor(0, 0), QColor(Qt::red));
    // The logo switches follow their logos, as the board editor's flip does.
    EXPECT_FALSE(sb.useHomeLogo());
    EXPECT_TRUE(sb.useAwayLogo());
    // The board shown is brought up to date in place: no rebuild.
    EXPECT_FALSE(session->calls.contains("board rebuilt"));
    EXPECT_EQ(board->homeLabel().text(), "AWAY");
    EXPECT_EQ(board->awayLabel().text(), "HOME");
    EXPECT_EQ(board->homeScore(), 1);
    EXPECT_EQ(board->awayScore(), 5);
    EXPECT_EQ(board->colorHome().toQColor(), SBColors::sbColorFromString(sb.colorHomeTeam()).toQColor());
    // The home logo view hides because the home switch is now off; the away view shows red, home's
    // former logo.
    EXPECT_TRUE(board->homeTeamLogoImageView().isHidden());
    EXPECT_FALSE(board->awayTeamLogoImageView().isHidden());
    EXPECT_EQ(board->awayTeamLogoImageView().image().pixelColor(0, 0), QColor(Qt::red));
}

// A burst of swaps, one by one or in one batch, costs what score changes
// cost: the board shown is never rebuilt, and a batch asks for one render.
TEST_F(RemoteCommandFixture, ABurstOfSwapsNeverRebuildsTheBoardAndABatchIsDrawnOnce) {
    struct Case {
        const char* name;
        bool batch;
        // The number of swaps sent, either as single commands or as items of one batch.
        int swaps;
    };
    const Case cases[] = {
        {"200 commands", false, 200},
        {"62 in one batch", true, 62},
        {"63 in one batch", true, 63},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        storeBaseline(sb);
        sb.setHomeScore(5);
        // Colours 1 and 12 give different colours, which the ASSERT below confirms, so the colour
        // check can tell a swap apart.
        sb.setColorHomeTeam(SBColors::sbColorStringFromEnum(1));
        sb.setColorAwayTeam(SBColors::sbColorStringFromEnum(12));
        launchWithBoard(SBStyle::Flipboard);
        // The board is shown and any pending render flushed, so the count before excludes the
        // launch render.
        board->setScoreboardHidden(false);
        board->displayPendingRender();
        const int64_t rendersBefore = board->renderCount();
        const QColor homeColor = SBColors::sbColorFromString(sb.colorHomeTeam()).toQColor();
        const QColor awayColor = SBColors::sbColorFromString(sb.colorAwayTeam()).toQColor();
        ASSERT_NE(homeColor, awayColor);
        session->calls.clear();
        if (c.batch) {
            // Batches of 62 and 63 items are accepted here, while the table's 71-item batch is
            // refused whole, so the batch limit lies between.
            command("29=>" + QStringList(c.swaps, QStringLiteral("25:0")).join(';'));
        } else {
            for (int i = 0; i < c.swaps; ++i) command(QStringLiteral("25:0"));
        }
        EXPECT_EQ(session->calls.count("board rebuilt"), 0);
        // An even number of swaps returns every value to where it started; an odd number leaves
        // them exchanged.
        const bool odd = c.swaps % 2 == 1;
        EXPECT_EQ(sb.homeTeam(), odd ? "AWAY" : "HOME");
        EXPECT_EQ(board->homeLabel().text(), odd ? "AWAY" : "HOME");
        // After an odd number of swaps home shows 1, the away baseline score.
        EXPECT_EQ(board->homeScore(), odd ? 1 : 5);
        EXPECT_EQ(board->colorHome().toQColor(), odd ? awayColor : homeColor);
        board->displayPendingRender();
        // However many swaps came in, only one render is pending when it is flushed.
        EXPECT_EQ(board->renderCount() - rendersBefore, 1);
    }
}

// ---- Zoom with an ultra-wide lens

TEST_F(RemoteCommandFixture, ZoomOnACameraWithAnUltraWideLensDoublesTheShownValue) {
    struct Case {
        const char* name;
        QString text;
        // The expected ramp factor, twice the value asked once it is clamped to 0.5..10: 0.5 gives
        // 1, 1 gives 2, 10 gives 20.
        double factor;
    };
    const Case cases[] = {
        {"0.3 is raised to the ultra-wide lens", "22:0.3", 1.0},
        {"0.5 is the ultra-wide lens", "22:0.5", 1.0},
        {"1 is the wide lens", "22:1", 2.0},
        {"25 is lowered to 10", "22:25", 20.0},
        {"0 is raised to the ultra-wide lens", "22:0", 1.0},
        {"150 is lowered to 10", "22:150", 20.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        launchWithBoard(SBStyle::Flipboard);
        // Set after the launch; the next zoom command still sees it.
        settings.setDeviceSupportsUltraWideCamera(true);
        remote.statuses.clear();
        command(c.text);
        ASSERT_EQ(session->zoomRamps.size(), 1u);
        EXPECT_DOUBLE_EQ(session->zoomRamps.back(), c.factor);
        // Unlike the refusal with status 35 on a camera without this lens, no status is sent.
        EXPECT_TRUE(remote.statuses.isEmpty()) << remote.statuses.join(' ').toStdString();
    }
}

// ---- Live requests

TEST_F(RemoteCommandFixture, StartLiveWhileLiveLeavesTheRequestToTheNextLiveState) {
    LiveStreamAccount account{"Club"};
    account.type = static_cast<int64_t>(LiveStreamServiceType::Other);
    account.setStreamLink("rtmp://127.0.0.1/live/");
    account.key = "club";
    account.addToLiveStreamAccounts(defaults, secrets);
    // The arguments place the live button beside the record button.
    setLive(true, true, true);  // the live button beside the record button
    launchWithBoard(SBStyle::Flipboard);
    // The start request starts one stream and leaves the remote waiting.
    request("0:0");
    EXPECT_TRUE(remote.expected);
    ASSERT_EQ(session->starts.size(), 1u);
    liveState(TQLiveStreamState::Connecting);
    liveState(TQLiveStreamState::Streaming);
    // The answer 0:0 comes only once streaming, after connecting, and the wait is cleared.
    EXPECT_EQ(remote.responses, QStringList{"0:0"});
    EXPECT_FALSE(remote.expected);

    // Already live: nothing starts, and the answer waits for the next live state.
    remote.responses.clear();
    remote.statuses.clear();
    request("2:0");
    EXPECT_EQ(session->starts.size(), 1u);
    EXPECT_TRUE(remote.expected);
    EXPECT_TRUE(remote.responses.isEmpty());
    liveState(TQLiveStreamState::Failed);
    // Failing sends 0:1 to the waiting remote, but no 17:3 status.
    EXPECT_EQ(remote.responses, QStringList{"0:1"});
    EXPECT_FALSE(remote.statuses.contains("17:3"));

    // Not live any more: a stop request does nothing.
    remote.responses.clear();
    const int stops = session->stops;
    request("1:0");
    // The stop count is read first, so the check shows this request added none, while the remote
    // still waits.
    EXPECT_EQ(session->stops, stops);
    EXPECT_TRUE(remote.expected);
}
