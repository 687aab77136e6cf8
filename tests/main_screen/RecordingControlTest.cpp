/*
 * Tests the main screen's record button, stop questions, free-space checks, recording-error alerts
 * and the live pause's mute and branding. Each test drives a MainViewController through the
 * fixture's defaults, settings, session, scheduler, alerts and remote members. Input comes as
 * button presses, remote texts, scheduler advances and capture callbacks, and each test checks
 * what the session logged and what the screen shows. RecordingFixture stores one live stream
 * account, and reach() brings the screen to a writer and stream state the way a user would before
 * clearing the logs. Fake time only moves through scheduler.advance, so delayed starts and
 * periodic checks run only when a test advances it.
 */
#include "MainScreenFakes.h"
#include "main_screen/RemoteCommandHandler.h"
#include "WriterState.h"

#include "app/LiveStreamAccount.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

namespace {
using writer_state::Writer;
// The single observable result the first table expects from one record press; each value selects
// one branch of checks in that test's switch.
enum class Outcome { StartsRecording, Pauses, Resumes, StartsLive, TogglesBranding, Nothing };

// Adds to ScreenFixture a stop question that is on by default and one stored live stream account,
// so any case that turns live on has somewhere to stream.
struct RecordingFixture : ScreenFixture {
    RecordingFixture() {
        // On for every test unless the test turns it off before launch; tests that call stopRecord
        // without pressing an alert button set it false so the stop happens at once.
        defaults.setBool("ShowStopConfirmationKey", true);
        // An account named "Club" of type Other, with a local rtmp link and a key, saved through
        // the defaults and the secrets so the launched screen finds a configured stream.
        LiveStreamAccount account("Club");
        account.type = static_cast<int64_t>(LiveStreamServiceType::Other);
        account.setStreamLink("rtmp://127.0.0.1/live/");
        account.key = "club";
        account.addToLiveStreamAccounts(defaults, secrets);
    }

    // The screen in a state reached the way a user gets there.
    void reach(Writer writer, bool streaming) {
        defaults.setInteger("SettingsLiveStreamSavingStateKey", 1);  // no prompt when the stream comes up
        // Loads the defaults written so far into the settings, so the launch below sees the case's
        // live, saving, layout and branding choices made before reach was called.
        settings.setPreferences();
        launch();
        // The stream is up before any recording starts, reported through liveState as the session
        // would report it.
        if (streaming) liveState(TQLiveStreamState::Streaming);
        // Any writer state but None starts a recording first.
        if (writer != Writer::None) startRecordingNow();
        // Paused is reached by pressing the record button once more on the running recording.
        if (writer == Writer::Paused) controller->toggleStartRecordingFromUI();
        // Clearing both logs after setup means each case sees only what its own press caused;
        // otherwise the setup's Recording status would break equalities such as statusLog ==
        // {Recording}.
        session->calls.clear();
        session->statusLog.clear();
    }
};

}  // namespace

// One record press, traced across live off or on, saving to disk or not, combined or separate
// buttons, stream up or not, writer state, and whether branding one shows on pause.
TEST_F(RecordingFixture, TheRecordButtonDecidesBetweenRecordingStreamingAndBranding) {
    struct Case {
        const char* name;
        // liveOn turns live streaming on, saving records to disk as well, separateUX asks for
        // separate record and live buttons, and streaming has the stream up before the press.
        bool liveOn, saving, separateUX, streaming;
        Writer writer;
        bool brandingOnPause;
        Outcome outcome;
    };
    // For example, "combined, not saving, streaming, branding" has no recording to control, so the
    // press hides the branding instead of touching the writer; with branding off the same state
    // does nothing.
    const Case cases[] = {
        {"live off, nothing running", false, true, false, false, Writer::None, false, Outcome::StartsRecording},
        {"live off, recording", false, true, false, false, Writer::Recording, false, Outcome::Pauses},
        {"live off, paused", false, true, false, false, Writer::Paused, false, Outcome::Resumes},
        {"combined, saving, nothing running", true, true, false, false, Writer::None, false, Outcome::StartsLive},
        {"combined, not saving, nothing running", true, false, false, false, Writer::None, false, Outcome::StartsLive},
        {"combined, not saving, streaming, branding", true, false, false, true, Writer::None, true,
         Outcome::TogglesBranding},
        {"combined, not saving, streaming, no branding", true, false, false, true, Writer::None, false, Outcome::Nothing},
        {"combined, saving, streaming", true, true, false, true, Writer::None, false, Outcome::StartsRecording},
        {"combined, saving, streaming, recording", true, true, false, true, Writer::Recording, true, Outcome::Pauses},
        {"combined, saving, streaming, paused", true, true, false, true, Writer::Paused, true, Outcome::Resumes},
        {"separate, nothing running", true, true, true, false, Writer::None, false, Outcome::StartsRecording},
        {"separate, streaming, recording", true, true, true, true, Writer::Recording, true, Outcome::Pauses},
        {"separate, streaming, paused", true, true, true, true, Writer::Paused, true, Outcome::Resumes},
        // Separate buttons need saving to disk: without it the record button is the stream's.
        {"separate asked, not saving", true, false, true, false, Writer::None, false, Outcome::StartsLive},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case sets the live options and branding one's show-on-pause before reach, because
        // reach applies the preferences and launches.
        setLive(c.liveOn, c.saving, c.separateUX);
        BrandSettings one = sb.brandingOne();
        one.setShowOnPause(c.brandingOnPause);
        sb.setBrandingOne(one);
        reach(c.writer, c.streaming);
        // The stream start count before the press, so StartsLive can expect exactly one more and
        // every other outcome none.
        const size_t liveStarts = session->starts.size();

        controller->toggleStartRecordingFromUI();
        // Half a second of fake time covers the delayed start tested further down, so a start the
        // press asked for has happened by the checks.
        scheduler.advance(0.5);

        // Read once after the press for the Pauses and Resumes checks.
        const TQMovieWriterStatus status = session->status;
        switch (c.outcome) {
        case Outcome::StartsRecording:
            // Exactly one status change, to Recording; the button becomes a selected pause button
            // and Stop is enabled.
            EXPECT_EQ(session->statusLog, std::vector{TQMovieWriterStatus::Recording});
            EXPECT_TRUE(controller->startResumeButton().selected);
            EXPECT_EQ(controller->startResumeButton().image, "Sidebar-Pause");
            EXPECT_TRUE(controller->stopButton().enabled);
            break;
        case Outcome::Pauses:
            // The pause is immediate: writer paused, paused graphic up, the record image back, and
            // the light steady instead of blinking.
            EXPECT_EQ(status, TQMovieWriterStatus::Paused);
            EXPECT_TRUE(controller->pausedGraphicShown());
            EXPECT_EQ(controller->startResumeButton().image, "Sidebar-Record");
            EXPECT_EQ(light->light().mode(), BlinkingLight::Mode::Steady);
            // The pause branding shows only on a paused stream.
            EXPECT_EQ(session->calls.contains("branding1 hidden for a while 0"), c.brandingOnPause && c.streaming);
            break;
        case Outcome::Resumes:
            // The resume undoes the pause's screen: graphic gone, light blinking again.
            EXPECT_EQ(status, TQMovieWriterStatus::Recording);
            EXPECT_FALSE(controller->pausedGraphicShown());
            EXPECT_EQ(light->light().mode(), BlinkingLight::Mode::Blinking);
            // The resume ends what the pause showed; it hides nothing of its own.
            EXPECT_EQ(session->calls.contains("branding1 pause's while ends"), c.brandingOnPause && c.streaming);
            // A resume never issues a new timed hide of its own.
            EXPECT_FALSE(session->calls.contains("branding1 hidden for a while 1"));
            break;
        case Outcome::StartsLive:
            // Only the stream starts; the writer's status never changes.
            EXPECT_EQ(session->starts.size(), liveStarts + 1);
            EXPECT_TRUE(session->statusLog.empty());
            break;
        case Outcome::TogglesBranding:
            // The branding press leaves the writer alone and logs a single hide.
            EXPECT_TRUE(session->statusLog.empty());
            EXPECT_EQ(session->calls, QStringList{"branding1 hidden for a while 0"});
            EXPECT_EQ(controller->startResumeButton().image, "Sidebar-BrandingHide");
            // A second press in the same state ends the hide the first one began, with no time
            // advanced between them, and the image changes from BrandingHide to BrandingShow.
            controller->toggleStartRecordingFromUI();
            EXPECT_EQ(session->calls,
                      (QStringList{"branding1 hidden for a while 0", "branding1 pause's while ends"}));
            EXPECT_EQ(controller->startResumeButton().image, "Sidebar-BrandingShow");
            break;
        case Outcome::Nothing:
            // With no branding to show and nothing to record, the press leaves the writer, the
            // session calls and the stream untouched.
            EXPECT_TRUE(session->statusLog.empty());
            EXPECT_TRUE(session->calls.isEmpty());
            EXPECT_EQ(session->starts.size(), liveStarts);
            break;
        }
        // Every outcome other than StartsLive leaves the stream start count unchanged; for Nothing
        // this repeats that branch's own check.
        if (c.outcome != Outcome::StartsLive) {
            EXPECT_EQ(session->starts.size(), liveStarts);
        }
    }
}

// A recording ended without the record button (its writer stopped by
// another path): the next press records anew, never pauses a recording that
// is gone and then "resumes" it with the timer running over nothing.
TEST_F(RecordingFixture, ARecordButtonOutlivingItsRecordingStartsANewOne) {
    const struct {
        const char* name;
        bool liveOn, streaming;
    } cases[] = {
        {"live off", false, false},
        {"combined, saving, streaming (the saving prompt's Start Now)", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setLive(c.liveOn, true, false);
        reach(Writer::Recording, c.streaming);
        // Precondition: the button shows the recording as running, so the press below meets a
        // button that is out of date.
        ASSERT_TRUE(controller->startResumeButton().selected);
        session->setMovieWriterStatus(TQMovieWriterStatus::Stopped);  // saved by another path
        session->statusLog.clear();

        // The plain toggle, not the FromUI variant; the expectation is a single Recording status,
        // with no Paused before it.
        controller->toggleStartRecording();
        scheduler.advance(0.5);
        EXPECT_EQ(session->statusLog, std::vector{TQMovieWriterStatus::Recording});
        EXPECT_TRUE(controller->startResumeButton().selected);
        EXPECT_FALSE(controller->pausedGraphicShown());
        EXPECT_EQ(light->light().mode(), BlinkingLight::Mode::Blinking);
    }
}

// With sound effects on, the press plays a sound and the writer starts 0.5 s later; with them off,
// it has not started at 0.009 s but has by 0.019 s.
TEST_F(RecordingFixture, TheMovieStartsHalfASecondAfterTheTapWithSoundsAndAtOnceWithout) {
    for (const bool soundsOn : {true, false}) {
        SCOPED_TRACE(soundsOn ? "sounds on" : "sounds off");
        defaults.setBool("SettingsSoundEffects2Key", soundsOn);
        launch();
        sounds.played.clear();
        controller->toggleStartRecordingFromUI();
        EXPECT_FALSE(controller->startResumeButton().enabled) << "disabled until the start";
        // Sound ids are compared in the order played; with sounds off none is played.
        EXPECT_EQ(sounds.played, soundsOn ? std::vector<int>{1113} : std::vector<int>{});
        scheduler.advance(soundsOn ? 0.49 : 0.009);
        // 0.49 s after the tap with sounds on, the start is still pending.
        EXPECT_EQ(session->status, TQMovieWriterStatus::None);
        scheduler.advance(0.01);
        EXPECT_EQ(session->status, TQMovieWriterStatus::Recording);
        EXPECT_TRUE(controller->startResumeButton().enabled);
        EXPECT_EQ(light->light().mode(), BlinkingLight::Mode::Blinking);

        // Pause and resume the same way.
        controller->toggleStartRecordingFromUI();
        EXPECT_EQ(session->status, TQMovieWriterStatus::Paused);
        controller->toggleStartRecordingFromUI();
        // The resume waits out the same delay as the first start, so at 0.49 s the writer is still
        // paused.
        scheduler.advance(soundsOn ? 0.49 : 0.009);
        EXPECT_EQ(session->status, TQMovieWriterStatus::Paused);
        scheduler.advance(0.01);
        EXPECT_EQ(session->status, TQMovieWriterStatus::Recording);
        // Three sounds in order, one each for the start, the pause and the resume; the resume
        // plays the same id as the start.
        EXPECT_EQ(sounds.played, soundsOn ? (std::vector<int>{1113, 1114, 1113}) : std::vector<int>{});
    }
}

// The stop lands inside the 0.5 s delay that sounds on gives, and the question is off so the stop
// acts at once.
TEST_F(RecordingFixture, AStopBeforeTheDelayedStartKeepsTheRecordingFromStarting) {
    defaults.setBool("SettingsSoundEffects2Key", true);
    defaults.setBool("ShowStopConfirmationKey", false);
    launch();
    controller->toggleStartRecordingFromUI();
    controller->stopRecord();
    // Two seconds, well past the delay, show that the pending start was dropped rather than only
    // delayed.
    scheduler.advance(2);
    EXPECT_TRUE(session->statusLog.empty());
    EXPECT_FALSE(controller->startResumeButton().selected);
    EXPECT_EQ(light->light().mode(), BlinkingLight::Mode::Hidden);
}

// The stop question's title and message name what a Yes would stop. With the combined layout, a
// stream up and the recording paused, only Live Streaming is named.
TEST_F(RecordingFixture, TheStopConfirmationNamesWhatStops) {
    struct Case {
        const char* name;
        bool liveOn, saving, separateUX, streaming;
        Writer writer;
        const char* title;
        const char* message;
    };
    // Shared messages for the cases that stop only the recording or only the stream.
    const char* rec = "Are you sure you want to stop the video recording?";
    const char* live = "Are you sure you want to stop Live Streaming?";
    const Case cases[] = {
        {"live off", false, true, false, false, Writer::Recording, "Stop Recording?", rec},
        {"not saving", true, false, false, true, Writer::None, "Stop Live Streaming?", live},
        {"saving, separate", true, true, true, true, Writer::Recording, "Stop Recording?", rec},
        {"combined, streaming and recording", true, true, false, true, Writer::Recording,
         "Stop Recording and Live Streaming?", "Are you sure you want to stop the video recording and Live Streaming?"},
        {"combined, streaming, paused", true, true, false, true, Writer::Paused, "Stop Live Streaming?", live},
        {"combined, no stream", true, true, false, false, Writer::None, "Stop Recording?", rec},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setLive(c.liveOn, c.saving, c.separateUX);
        reach(c.writer, c.streaming);
        alerts.clear();
        // The question opens once, with YES and No buttons, and nothing stops until it is
        // answered.
        controller->stopRecord();
        ASSERT_EQ(alerts.alertCount(), 1);
        EXPECT_EQ(alerts.alert(0).title, c.title);
        EXPECT_EQ(alerts.alert(0).message, c.message);
        EXPECT_TRUE(alerts.buttonTitles(0).contains("YES"));
        EXPECT_TRUE(alerts.buttonTitles(0).contains("No"));
        EXPECT_TRUE(session->statusLog.empty()) << "nothing stops before the answer";
        ASSERT_TRUE(alerts.press(0, "YES"));
        // After Yes, Stop is disabled and the light is hidden, whatever was stopped.
        EXPECT_FALSE(controller->stopButton().enabled);
        EXPECT_EQ(light->light().mode(), BlinkingLight::Mode::Hidden);
    }
}

// A recording of 31 s, past the thirty-second line, has the review check run once per answered
// question and never while a question is open.
TEST_F(RecordingFixture, YesStopsAndSavesNoKeepsRecordingAndBothRunTheReviewCheckAfterThirtySeconds) {
    launch();
    startRecordingNow();
    session->duration = 31;
    controller->stopRecord();
    EXPECT_EQ(reviewChecks, 0) << "not while the question is open";
    // No keeps the recording running, but the review check still runs once.
    ASSERT_TRUE(alerts.press(0, "No"));
    EXPECT_EQ(session->status, TQMovieWriterStatus::Recording);
    EXPECT_EQ(reviewChecks, 1);
    controller->stopRecord();
    EXPECT_EQ(reviewChecks, 1) << "not while the question is open";
    // The second question is alert index 1; its Yes stops the writer and runs the check a second
    // time.
    ASSERT_TRUE(alerts.press(1, "YES"));
    EXPECT_EQ(session->status, TQMovieWriterStatus::Stopped);
    EXPECT_EQ(reviewChecks, 2);
    EXPECT_EQ(controller->startResumeButton().image, "Sidebar-Record");
    EXPECT_FALSE(controller->startResumeButton().selected);
    // Over the whole test the remote receives exactly these two statuses, in this order.
    EXPECT_EQ(remote.statuses, (QStringList{"7:0", "8:0"}));
}

// A stop question is about the recording running when it was asked. Once that
// recording has ended another way and a new one has started, its Yes stops
// nothing: the new recording goes on.
TEST_F(RecordingFixture, AnOldStopQuestionLeavesARecordingStartedAfterItAlone) {
    struct Case {
        const char* name;
        bool liveOn, saving, separateUX, streaming;
        // The new recording comes either from the remote text "5:0" or from the record button.
        const char* restart;  // how the new recording starts: "remote" (5:0) or "camera" (its button)
    };
    const Case cases[] = {
        {"the remote stops and starts again", false, true, false, false, "remote"},
        {"the remote stops, the camera's button starts again", false, true, false, false, "camera"},
        {"separate live buttons, the stream goes on", true, true, true, true, "remote"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setLive(c.liveOn, c.saving, c.separateUX);
        reach(Writer::Recording, c.streaming);
        alerts.clear();
        controller->stopRecord();
        ASSERT_EQ(alerts.alertCount(), 1);
        EXPECT_EQ(alerts.alert(0).title, "Stop Recording?");
        // The remote stops the recording while the question is still open; the assert confirms the
        // stop happened.
        controller->remoteCommands().vardloCentralTextFromRemote("5:1");
        ASSERT_EQ(session->status, TQMovieWriterStatus::Stopped);
        if (QString::fromLatin1(c.restart) == "remote")
            controller->remoteCommands().vardloCentralTextFromRemote("5:0");
        else
            controller->toggleStartRecordingFromUI();
        // Lets a delayed start finish before the test checks that the new recording runs.
        scheduler.advance(0.5);
        ASSERT_EQ(session->status, TQMovieWriterStatus::Recording);
        // Stop count taken before the stale Yes, so the check after it can show that no stop was
        // issued at all.
        const int stopsBefore = session->stops;
        ASSERT_TRUE(alerts.press(0, "YES"));
        EXPECT_EQ(session->status, TQMovieWriterStatus::Recording) << "the new recording was stopped";
        EXPECT_EQ(session->stops, stopsBefore);
        EXPECT_TRUE(controller->stopButton().enabled);
        // A question about the new recording stops it.
        controller->stopRecord();
        // The new question is alert index 1; the stale one at index 0 has already been answered.
        ASSERT_TRUE(alerts.press(1, "YES"));
        EXPECT_EQ(session->status, TQMovieWriterStatus::Stopped);
    }
}

// Free space is checked by one timer that ends with the recording. After a stop and a new start,
// 60 s with 30 MB free stop the new recording once, and one alert explains why. At 8 Mbit/s, that
// is 1 MB/s, so 40 MB for two checks means one check every 20 s.
TEST_F(RecordingFixture, OneFreeSpaceTimerStopsTheRecordingOnceWhenTheDiskFillsAndSaysSo) {
    defaults.setBool("ShowStopConfirmationKey", false);
    launch();
    startRecordingNow();
    scheduler.advance(5);
    controller->stopRecord();
    // The user's stop also stops the free-space timer.
    EXPECT_FALSE(controller->freeSpaceTimerIsRunning());
    scheduler.advance(5);
    // The new start comes 10 s after the stop, inside one check interval.
    startRecordingNow();  // a stop and a start within 20 s
    alerts.clear();
    // Less than two checks' worth at 8 Mbit/s (40 MB), far more than the old 1 MiB margin.
    freeBytes = 30'000'000;
    scheduler.advance(60);
    // Stopped is counted in the whole status log, the setup's start included.
    const auto stops = std::count(session->statusLog.begin(), session->statusLog.end(), TQMovieWriterStatus::Stopped);
    EXPECT_EQ(stops, 2) << "the user's stop and one stop for the full disk";
    // The remote switch is set exactly once, to false.
    EXPECT_EQ(remote.remoteSwitches, std::vector<bool>{false});
    EXPECT_FALSE(controller->freeSpaceTimerIsRunning());
    // The user learns why, with what is left, whatever the save then reports.
    ASSERT_EQ(alerts.alertCount(), 1);
    EXPECT_EQ(alerts.alert(0).title, "Not Enough Free Space");
    // 30'000'000 bytes are shown as "30 MB", in decimal megabytes.
    EXPECT_TRUE(alerts.alert(0).message.contains("30 MB free")) << alerts.alert(0).message.toStdString();
    EXPECT_TRUE(alerts.alert(0).message.contains("40 MB")) << alerts.alert(0).message.toStdString();
}

// A paused recording is left alone however little space there is, and a start without room for the
// running check is refused before it begins.
TEST_F(RecordingFixture, APausedRecordingIsNotStoppedForSpaceAndAStartWithoutSpaceIsRefused) {
    launch();
    startRecordingNow();
    controller->toggleStartRecordingFromUI();  // pause
    // With zero bytes free, 60 s of checks still leave the paused writer paused.
    freeBytes = 0;
    scheduler.advance(60);
    EXPECT_EQ(session->status, TQMovieWriterStatus::Paused);

    // A new launch gives a fresh screen for the refused start.
    launch();
    alerts.clear();
    // More than the old 1 MiB start margin, less than the running check wants at 8 Mbit/s:
    // the start is refused rather than stopped by its first check.
    freeBytes = 10 * 1048576;
    controller->toggleStartRecordingFromUI();
    scheduler.advance(1);
    // A refusal logs no status, not even a start followed by a stop, and leaves the button
    // unselected.
    EXPECT_TRUE(session->statusLog.empty());
    EXPECT_FALSE(controller->startResumeButton().selected);
    ASSERT_TRUE(alerts.lastAlert());
    EXPECT_EQ(alerts.lastAlert()->title, "Not Enough Free Space");
    EXPECT_TRUE(alerts.lastAlert()->message.contains("needs 40 MB free")) << alerts.lastAlert()->message.toStdString();
    EXPECT_TRUE(alerts.lastAlert()->message.contains("only 10.5 MB are free")) << alerts.lastAlert()->message.toStdString();
    EXPECT_EQ(remote.remoteSwitches, std::vector<bool>{false});
}

TEST_F(RecordingFixture, RemoteStatusesFollowWhoStartedTheAction) {
    launch();
    // A session that is not ready refuses the start.
    session->ready = false;
    controller->toggleStartRecording();
    EXPECT_EQ(remote.statuses, QStringList{"8:0"}) << "a refused start only tells the remote";
    session->ready = true;
    remote.statuses.clear();

    controller->setUserStartedRecordingActionFromVardlo(false);  // the remote's record command
    // Trace: the remote's start sends "7:0" and the remote's pause sends nothing; then the
    // screen's start sends "7:0" and the screen's pause sends "9:0".
    controller->toggleStartRecording();
    scheduler.advance(0.5);
    controller->toggleStartRecording();
    EXPECT_EQ(remote.statuses, QStringList{"7:0"}) << "a start always goes out, the remote's pause does not";
    controller->toggleStartRecordingFromUI();
    scheduler.advance(0.5);
    controller->toggleStartRecordingFromUI();
    EXPECT_EQ(remote.statuses, (QStringList{"7:0", "7:0", "9:0"}));
}

TEST_F(RecordingFixture, RecordPressedWhileTheLastRecordingIsSavedSaysSoOnScreen) {
    launch();
    // Not ready while the earlier save is still running gives the Still Saving toast instead of
    // the plain refusal.
    session->ready = false;
    session->saving = true;  // the movie stopped a moment ago is still being written out
    controller->toggleStartRecordingFromUI();
    scheduler.advance(1);
    EXPECT_TRUE(session->statusLog.empty()) << "nothing starts over the save";
    EXPECT_FALSE(controller->startResumeButton().selected);
    ASSERT_EQ(alerts.toasts().size(), 1u);
    EXPECT_EQ(alerts.toasts().back().title, "Still Saving");
    EXPECT_EQ(alerts.toasts().back().message,
              "The last recording is still being saved. Press record again when it is done.");

    // Saved: the next press records.
    session->saving = false;
    session->ready = true;
    // Once the save is done and the session is ready, the same press records.
    controller->toggleStartRecordingFromUI();
    scheduler.advance(1);
    EXPECT_TRUE(controller->startResumeButton().selected);
    // The successful start adds no toast; the count stays at the first one.
    EXPECT_EQ(alerts.toasts().size(), 1u);
}

// A write error stops the recording; once its save has ended, one alert
// says what stopped it, what was kept and where. Nothing opens before that,
// so no message lands on top of another.
TEST_F(RecordingFixture, ARecordingErrorIsToldInOneAlertOnceItsSaveHasEnded) {
    using Kept = RecordingCutShort::Kept;
    // Built from the platform's strerror(ENOSPC) text, so the controller reads it as a full disk;
    // the alert then opens with the disk-full sentence.
    const QString diskFull = "cannot write the movie: " + QString::fromLocal8Bit(std::strerror(ENOSPC));
    struct Case {
        const char* name;
        std::optional<RecordingCutShort> report;  // none: the capture did not say
        bool saved;
        QString kept;  // a part of the message
    };
    // Worked values: 6.4 s is shown as "6 seconds", and the detail "no room" is shown as "More
    // detail: No room." with a capital letter and a full stop.
    const Case cases[] = {
        {"saved to the album", RecordingCutShort{diskFull, Kept::Album, 6.4, "Kaldrun", ""}, true,
         "The video recorded before that (6 seconds) was saved to the album \"Kaldrun\""},
        {"no room in the album", RecordingCutShort{diskFull, Kept::RecoveredVideos, 6.4, "Kaldrun", "no room"}, false,
         "The video recorded before that (6 seconds) could not be moved into the album, so it was kept where it was "
         "recorded: tap the 'Library' button, then 'Recovered Videos'. More detail: No room."},
        {"nothing written yet", RecordingCutShort{diskFull, Kept::Nothing, 0, "Kaldrun", ""}, false,
         "Nothing had been recorded yet, so no video was kept."},
        {"saved, the capture said no more", std::nullopt, true, "The video recorded before that was saved to the album"},
        {"not saved, the capture said no more", std::nullopt, false,
         "The video recorded before that could not be moved into the album"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        launch();
        alerts.clear();
        startRecordingNow();
        // The write error stops the writer at once and marks the stop as the error's, but opens
        // nothing.
        controller->movieRecordingFailedWithError(diskFull);
        EXPECT_EQ(session->status, TQMovieWriterStatus::Stopped);
        EXPECT_TRUE(controller->didStopFromMovieRecordingError());
        EXPECT_EQ(alerts.alertCount(), 0) << "the save's outcome is not known yet";
        // A second report of the same failure changes nothing.
        controller->movieRecordingFailedWithError("cannot close the movie");
        // The capture's report, when there is one, comes before the save's outcome and still opens
        // no alert.
        if (c.report) controller->tqVideoCaptureRecordingCutShort(*c.report);
        EXPECT_EQ(alerts.alertCount(), 0);
        // Only the save's outcome opens the one alert, as an alert and not a toast, and the last
        // remote status follows whether the save worked.
        controller->tqVideoCaptureMovieWasSaved(c.saved);
        ASSERT_EQ(alerts.alertCount(), 1);
        EXPECT_TRUE(alerts.toasts().empty());
        EXPECT_EQ(alerts.alert(0).title, "Video Recording Error");
        const QString message = alerts.alert(0).message;
        // The fixture's default free space is 100 GB, shown in decimal units as "100000 MB".
        EXPECT_TRUE(message.startsWith("Recording was stopped because the disk is full: 100000 MB free."))
            << message.toStdString();
        EXPECT_TRUE(message.contains(c.kept)) << message.toStdString();
        // The error alert leaves out the "Video will be saved" text.
        EXPECT_FALSE(message.contains("Video will be saved")) << message.toStdString();
        EXPECT_EQ(remote.statuses.last(), c.saved ? "10:0" : "11:0");
        // The next recording's save tells nothing more.
        startRecordingNow();
        controller->stopRecording();
        controller->tqVideoCaptureMovieWasSaved(true);
        EXPECT_EQ(alerts.alertCount(), 1);
    }
}

// The alert names the album the save went to: the one named as the error
// stopped the recording, though the settings are loaded again with another
// name (the settings window's end) before the save ends.
TEST_F(RecordingFixture, ARecordingErrorNamesTheAlbumNamedAsItStopped) {
    defaults.setString("SettingsAlbumName", "AlbumC");
    launch();
    alerts.clear();
    startRecordingNow();
    controller->movieRecordingFailedWithError("cannot write the movie");
    // The album name changes after the error but before the save ends; the alert still uses the
    // name held when the recording stopped.
    settings.setLibraryAlbumName("AlbumD");
    controller->tqVideoCaptureMovieWasSaved(true);
    ASSERT_EQ(alerts.alertCount(), 1);
    const QString message = alerts.alert(0).message;
    EXPECT_TRUE(message.contains("was saved to the album \"AlbumC\"")) << message.toStdString();
    EXPECT_FALSE(message.contains("AlbumD")) << message.toStdString();
}

// The alert says what stopped the recording and what to do: a full disk
// wants space, not the alternate recording mode.
TEST_F(RecordingFixture, ARecordingErrorAlertNamesItsCause) {
    // Each case gives the error text, the free space reported in GB, the expected opening of the
    // message, and whether the message advises the alternate recording mode.
    struct Case {
        const char* name;
        QString error;
        double freeGB;
        QString expected;
        bool advisesAlternateMode;
    };
    // 0.0025 GB is 2.5 MB and is shown as "2 MB"; "encoder failed" is quoted as the cause with a
    // capital letter and a full stop.
    const Case cases[] = {
        {"disk full", "cannot write the movie: " + QString::fromLocal8Bit(std::strerror(ENOSPC)), 0.0025,
         "Recording was stopped because the disk is full: 2 MB free.", false},
        {"encoder", "encoder failed", 100.0, "Recording was stopped by an error. Cause: Encoder failed.", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A controller built on its own services, so free space reads as the case's value;
        // viewDidLoad and advance(0) run what loading schedules before recording.
        auto s = services();
        s.freeSpaceLeftInGB = [&c] { return c.freeGB; };
        controller = std::make_unique<MainViewController>(settings, sb, secrets, ui, scheduler, s);
        controller->viewDidLoad();
        scheduler.advance(0);
        alerts.clear();
        startRecordingNow();
        controller->movieRecordingFailedWithError(c.error);
        controller->tqVideoCaptureRecordingCutShort({c.error, RecordingCutShort::Kept::Album, 3, "Kaldrun", ""});
        controller->tqVideoCaptureMovieWasSaved(true);
        ASSERT_EQ(alerts.alertCount(), 1);
        EXPECT_EQ(alerts.alert(0).title, "Video Recording Error");
        const QString message = alerts.alert(0).message;
        EXPECT_TRUE(message.startsWith(c.expected)) << message.toStdString();
        EXPECT_TRUE(message.contains("(3 seconds) was saved to the album \"Kaldrun\"")) << message.toStdString();
        // Only the error that is not a full disk advises the alternate recording mode.
        EXPECT_EQ(message.contains("'Alternate Recording Mode'"), c.advisesAlternateMode) << message.toStdString();
    }
}

// The remote hears of the error at once; the screen's one alert still comes
// when the save has ended, for whoever comes back to the computer.
TEST_F(RecordingFixture, WithTheRemoteLinkedARecordingErrorGoesToTheRemoteAtOnce) {
    launch();
    // With the remote linked, the error reaches the remote before any alert.
    remote.connected = true;
    startRecordingNow();
    controller->movieRecordingFailedWithError("disk");
    EXPECT_EQ(alerts.alertCount(), 0);
    // The error status goes out at the moment of the error, long before the save ends.
    EXPECT_TRUE(remote.statuses.contains("21:0"));
    // Save progress is relayed to the remote carrying its value, here 101.
    controller->tqVideoCaptureSaveProgress(101);
    EXPECT_EQ(remote.statuses.last(), "23:101");
    controller->tqVideoCaptureMovieWasSaved(true);
    // The saved status replaces the progress as the remote's last status when the save ends, and
    // only then does the screen's alert open.
    EXPECT_EQ(remote.statuses.last(), "10:0");
    ASSERT_EQ(alerts.alertCount(), 1);
    EXPECT_EQ(alerts.alert(0).title, "Video Recording Error");
}

// A clock panel whose start button says running, counting its presses.
struct RunningClockPanel final : BoardControlsHost {
    // Counts toggleGameClockPanel calls; every other host call is a no-op.
    int toggles = 0;
    void openEditor(const QRectF&, bool, BoardEditorClient&) override {}
    void closeEditor() override {}
    void placePanel(BoardPanel) override {}
    BoardPanel placedPanel() const override { return BoardPanel::GameClock; }
    void removePanel() override {}
    void showGameClockPanelStopped() override {}
    // Always reports the clock running, so whether the clock is toggled depends only on the
    // setting.
    bool gameClockPanelIsRunning() const override { return true; }
    void toggleGameClockPanel() override { ++toggles; }
};

// With pause-on-recording-pause on, one pause and resume toggle the running clock exactly once;
// with it off, never.
TEST_F(RecordingFixture, AGameClockRunningWithPauseOnRecordingPauseIsPausedOnlyThen) {
    for (const bool setting : {true, false}) {
        sb.setPauseGameClockOnRecordingPause(setting);
        RunningClockPanel panel;
        int& toggles = panel.toggles;
        // The panel lives on the stack for this iteration and is passed to launch, which is why
        // the controller must go before the loop ends.
        launch(&panel);
        startRecordingNow();
        controller->toggleStartRecordingFromUI();  // pause
        controller->toggleStartRecordingFromUI();  // resume
        scheduler.advance(0.5);
        EXPECT_EQ(toggles, setting ? 1 : 0);
        controller.reset();  // before the panel it holds
    }
}

TEST_F(RecordingFixture, OneHourWarningWhenTheDiskHoldsLessThanAnHour) {
    launch();
    // The fixture's 100 GB holds more than an hour, so no warning.
    controller->warningCheckForFreeSpace();  // 100 GB free
    EXPECT_EQ(alerts.alertCount(), 0);
    auto s = services();
    // 1.234 GB free, below the 3.6 GB an hour the fake needs; 3.6 GB an hour is 1 MB/s, the same 8
    // Mbit/s as the free-space tests.
    s.freeSpaceLeftInGB = [] { return 1.234; };
    controller = std::make_unique<MainViewController>(settings, sb, secrets, ui, scheduler, s);
    controller->viewDidLoad();
    scheduler.advance(0);
    controller->warningCheckForFreeSpace();  // the fake needs 3.6 GB an hour
    ASSERT_EQ(alerts.alertCount(), 1);
    EXPECT_EQ(alerts.alert(0).title, "Low Disk Space Warning");
    // The free space is shown rounded to two places, 1.234 becoming 1.23.
    EXPECT_TRUE(alerts.alert(0).message.contains("(approx 1.23 GB)"));
}

TEST_F(RecordingFixture, AQuitStopsTheRecordingAndWaitsForItsSave) {
    setLive(true, true, false);  // combined: a normal stop would wait for the stream's end
    launch();
    liveState(TQLiveStreamState::Streaming);
    startRecordingNow();
    // Ending the background task stops the writer at once, with one stop, and does not wait for
    // the stream to end.
    controller->backgroundTaskEnded();
    EXPECT_EQ(session->status, TQMovieWriterStatus::Stopped);
    EXPECT_EQ(session->stops, 1);
    int quits = 0;
    // The callback is held until the recording's save reports, so the quit waits for the movie to
    // be written.
    controller->finishPendingWork([&] { ++quits; });
    EXPECT_EQ(quits, 0);
    controller->tqVideoCaptureMovieWasSaved(true);
    EXPECT_EQ(quits, 1);
    controller->backgroundTaskEnded();  // again: nothing left to wait for
    // With nothing left pending, the second callback runs at once.
    controller->finishPendingWork([&] { ++quits; });
    EXPECT_EQ(quits, 2);
}

// With "mute audio on pause" a live recording's sound is off exactly while
// it is paused, whatever happened to the stream meanwhile.
TEST_F(RecordingFixture, MuteOnPauseSilencesOnlyThePause) {
    enum Step { Pause, Resume, Stop, StreamDrops };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        // Expected mute state after each step, checked on the session, the audio button and the
        // stored user setting.
        std::vector<bool> mutedAfter;  // after each step
    };
    const Case cases[] = {
        {"pause, resume, pause, stop", {Pause, Resume, Pause, Stop}, {true, false, true, false}},
        {"stop while recording", {Stop}, {false}},
        {"the stream drops while paused, then a resume", {Pause, StreamDrops, Resume}, {true, true, false}},
        {"the stream drops while paused, then a stop", {Pause, StreamDrops, Stop}, {true, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        defaults.setBool("SettingsMuteAudioOnPauseKey", true);
        defaults.setBool("ShowStopConfirmationKey", false);
        // The user's own mute is off, so any mute seen comes only from the pause.
        defaults.setBool("SettingsAudioIsMutedKey", false);
        setLive(true, true, false);
        // Reached with the combined layout, saving on and the stream up.
        reach(Writer::Recording, true);
        EXPECT_FALSE(session->muted) << "sound while recording";
        for (size_t i = 0; i < c.steps.size(); ++i) {
            switch (c.steps[i]) {
            case Pause: controller->toggleStartRecordingFromUI(); break;
            case Resume:
                controller->toggleStartRecordingFromUI();
                // The resume needs the start delay to pass before the mute lifts.
                scheduler.advance(0.5);
                break;
            case Stop: controller->stopRecord(); break;
            // Reconnecting stands for a dropped stream; the pause's mute holds through it.
            case StreamDrops: liveState(TQLiveStreamState::Reconnecting); break;
            }
            EXPECT_EQ(session->muted, c.mutedAfter[i]) << "after step " << i;
            EXPECT_EQ(controller->audioButton().selected, c.mutedAfter[i]) << "after step " << i;
            EXPECT_FALSE(settings.audioIsMuted()) << "the user's own mute, after step " << i;
        }
        EXPECT_FALSE(controller->audioButton().hidden) << "the mute shows while it is used";
    }
}

// The pause's mute lies over the user's own "Mute Audio" for the time of the pause:
// the stream and the audio button show it muted, the remote hears so, and the
// stored value (in memory and in the defaults file) stays the user's. However the
// pause ends, the sound, the button and the remote show the user's own mute again.
namespace pause_mute {
// The ways a pause can end: the record button's resume, a stop, the stream reporting its end, or a
// quit.
enum class End { Resume, Stop, StreamEnds, Quit };
struct Case {
    const char* name;
    bool userMuted;
    End end;
};
// Lets gtest print a parameter by its case name.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// Each end is tried with the user's own mute off and on.
const Case kCases[] = {
    {"UserUnmuted_Resume", false, End::Resume},       {"UserMuted_Resume", true, End::Resume},
    {"UserUnmuted_Stop", false, End::Stop},           {"UserMuted_Stop", true, End::Stop},
    {"UserUnmuted_StreamEnds", false, End::StreamEnds}, {"UserMuted_StreamEnds", true, End::StreamEnds},
    {"UserUnmuted_Quit", false, End::Quit},           {"UserMuted_Quit", true, End::Quit},
};

struct PauseMute : RecordingFixture, ::testing::WithParamInterface<Case> {
    // "Mute Audio" as the defaults file holds it; nullopt when it holds none.
    std::optional<bool> mutedInTheFile() const {
        // Reads d.json in the fixture's directory, the defaults file as written to disk.
        QFile file(QDir(dir.path()).filePath("d.json"));
        if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
        const QJsonObject stored = QJsonDocument::fromJson(file.readAll()).object();
        // Missing file or key gives nullopt, which never compares equal to a bool, so such a case
        // fails the checks.
        if (!stored.contains("SettingsAudioIsMutedKey")) return std::nullopt;
        return stored.value("SettingsAudioIsMutedKey").toBool();
    }
    // Scans the remote statuses from the newest back and returns the latest one with the
    // AudioMuted prefix, or an empty string when there is none.
    QString lastMuteStatus() const {
        const QString prefix = QStringLiteral("%1:").arg(int64_t(RemoteStatusCode::AudioMuted));
        for (auto it = remote.statuses.crbegin(); it != remote.statuses.crend(); ++it)
            if (it->startsWith(prefix)) return *it;
        return {};
    }
};

TEST_P(PauseMute, EndsWithThePauseAndLeavesTheUsersOwnMute) {
    const Case& c = GetParam();
    // The AudioMuted status carrying the user's own value, 1 or 0, that the remote should hear
    // once the pause has ended.
    const QString user = QStringLiteral("%1:%2").arg(int64_t(RemoteStatusCode::AudioMuted)).arg(c.userMuted ? 1 : 0);
    defaults.setBool("SettingsMuteAudioOnPauseKey", true);
    defaults.setBool("ShowStopConfirmationKey", false);
    defaults.setBool("SettingsAudioIsMutedKey", c.userMuted);
    setLive(true, true, false);
    reach(Writer::Recording, true);
    // Before the pause, the stream already carries the user's own mute.
    ASSERT_EQ(session->muted, c.userMuted);

    controller->toggleStartRecordingFromUI();
    ASSERT_EQ(session->status, TQMovieWriterStatus::Paused);
    // Another setting stored meanwhile: the screen applies the stored settings again.
    defaults.setBool("SettingsShowZoomIndicatorKey", true);
    // Runs pending events so the screen applies the stored settings again before the checks; the
    // pause's mute has to outlast that.
    QCoreApplication::processEvents();
    EXPECT_TRUE(session->muted) << "the stream is muted while paused";
    EXPECT_TRUE(controller->audioButton().selected) << "the button shows the pause's mute";
    EXPECT_EQ(lastMuteStatus(), QStringLiteral("%1:1").arg(int64_t(RemoteStatusCode::AudioMuted)));
    EXPECT_EQ(settings.audioIsMuted(), c.userMuted) << "the user's own mute is stored";
    EXPECT_EQ(mutedInTheFile(), c.userMuted) << "the file never holds the pause's mute";

    switch (c.end) {
    case End::Resume:
        controller->toggleStartRecordingFromUI();
        scheduler.advance(0.5);
        ASSERT_EQ(session->status, TQMovieWriterStatus::Recording);
        break;
    case End::Stop: controller->stopRecord(); break;
    case End::StreamEnds: liveState(TQLiveStreamState::Stopped); break;
    case End::Quit:
        // The quit runs its steps in order: terminate, end the background task, then report the
        // save.
        controller->applicationWillTerminate();
        controller->backgroundTaskEnded();
        controller->tqVideoCaptureMovieWasSaved(true);
        break;
    }
    // Delivers whatever the pause's end queued before the final checks.
    QCoreApplication::processEvents();
    EXPECT_EQ(session->muted, c.userMuted) << "the stream has the user's own mute";
    EXPECT_EQ(controller->audioButton().selected, c.userMuted) << "the button shows the user's own mute";
    EXPECT_EQ(lastMuteStatus(), user) << "the remote hears the user's own mute";
    EXPECT_EQ(settings.audioIsMuted(), c.userMuted);
    EXPECT_EQ(mutedInTheFile(), c.userMuted);
}

// Names each generated test by its case name.
INSTANTIATE_TEST_SUITE_P(EveryUserMuteAndEnd, PauseMute, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });
}  // namespace pause_mute

// What a live pause hides (its mute, its branding) covers the stream to the
// stream's end, whichever way it ends: the stream is stopped while the pause
// still holds, and the pause lets go only after. A stream that goes on (the
// separate layout's recording stop) is not in the table.
namespace pause_cover {
// Combined has one record button for both; Separate has separate record and live buttons;
// StreamOnly is live without saving, so its record button shows the branding.
enum class Layout { Combined, Separate, StreamOnly };
// Every way the stream can end: stop button, remote stop text, live button, remote live-stop
// request, stream failure, or quit.
enum class End { Stop, RemoteStop, LiveButton, RemoteLiveStop, Failure, Quit };
struct Case {
    const char* name;
    Layout layout;
    End end;
};
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

const Case kCases[] = {
    {"Combined_Stop", Layout::Combined, End::Stop},
    {"Combined_RemoteStop", Layout::Combined, End::RemoteStop},
    {"Combined_RemoteLiveStop", Layout::Combined, End::RemoteLiveStop},
    {"Combined_Failure", Layout::Combined, End::Failure},
    {"Combined_Quit", Layout::Combined, End::Quit},
    {"Separate_LiveButton", Layout::Separate, End::LiveButton},
    {"Separate_RemoteLiveStop", Layout::Separate, End::RemoteLiveStop},
    {"Separate_Failure", Layout::Separate, End::Failure},
    {"Separate_Quit", Layout::Separate, End::Quit},
    {"StreamOnly_Stop", Layout::StreamOnly, End::Stop},
    {"StreamOnly_RemoteStop", Layout::StreamOnly, End::RemoteStop},
    {"StreamOnly_RemoteLiveStop", Layout::StreamOnly, End::RemoteLiveStop},
    {"StreamOnly_Quit", Layout::StreamOnly, End::Quit},
};

struct PauseCoversTheStream : RecordingFixture, ::testing::WithParamInterface<Case> {};

TEST_P(PauseCoversTheStream, UntilTheStreamHasEnded) {
    const Case& c = GetParam();
    // The stream-only record button shows the branding; only a recording's pause mutes.
    const bool mutes = c.layout != Layout::StreamOnly;
    defaults.setBool("SettingsMuteAudioOnPauseKey", true);
    defaults.setBool("ShowStopConfirmationKey", false);
    defaults.setBool("SettingsAudioIsMutedKey", false);
    BrandSettings one = sb.brandingOne();
    one.setShowOnPause(true);
    sb.setBrandingOne(one);
    // Saving is on unless the layout is StreamOnly, and separate buttons are used only for
    // Separate.
    setLive(true, c.layout != Layout::StreamOnly, c.layout == Layout::Separate);
    // StreamOnly has nothing to record, so only the stream comes up.
    reach(mutes ? Writer::Recording : Writer::None, true);

    controller->toggleStartRecordingFromUI();  // the pause, or the stream's branding
    ASSERT_EQ(session->muted, mutes);
    ASSERT_TRUE(session->calls.contains("branding1 hidden for a while 0"));
    // Size of the call log at the pause, so later checks look only at calls made after it.
    const qsizetype pausedAt = session->calls.size();

    switch (c.end) {
    case End::Stop: controller->stopRecord(); break;
    case End::RemoteStop: controller->remoteCommands().vardloCentralTextFromRemote("5:1"); break;
    case End::LiveButton: controller->liveStreamStartStopAction(); break;
    case End::RemoteLiveStop: controller->remoteCommands().vardloCentralRequestFromRemote("1:"); break;
    case End::Failure: liveState(TQLiveStreamState::Failed); break;
    case End::Quit:
        // As the application delegate quits.
        controller->backgroundTaskEnded();
        controller->applicationWillTerminate();
        break;
    }
    ASSERT_GE(session->stops, 1) << "the stream was not stopped";
    // The calls logged from the pause up to the first stream stop; the pause's mute and branding
    // must still hold there.
    const QStringList beforeTheStop = session->calls.mid(pausedAt, session->stopLiveAfter.front() - pausedAt);
    EXPECT_FALSE(beforeTheStop.contains("muted 0")) << beforeTheStop.join(", ").toStdString();
    EXPECT_FALSE(beforeTheStop.contains("branding1 pause's while ends")) << beforeTheStop.join(", ").toStdString();

    // The stream's end reported: nothing of the pause is left.
    if (c.end != End::Failure) liveState(TQLiveStreamState::Stopped);
    // A quit lets the pause go only after the save has also reported.
    if (c.end == End::Quit) controller->tqVideoCaptureMovieWasSaved(true);
    EXPECT_FALSE(session->muted);
    EXPECT_TRUE(session->calls.mid(pausedAt).contains("branding1 pause's while ends"))
        << session->calls.mid(pausedAt).join(", ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryLayoutAndEnd, PauseCoversTheStream, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });
}  // namespace pause_cover

// A stop question closes, unanswered, with the recording or stream it asks
// about, however that ended; a question about one that goes on stays up.
TEST_F(RecordingFixture, AStopQuestionClosesWithWhatItAsksAbout) {
    struct Case {
        const char* name;
        bool separateLive;
        std::function<void()> end;
    };
    const Case cases[] = {
        {"the disk fills and stops the recording", false,
         [this] {
             freeBytes = 0;
             scheduler.advance(RecordingControls::kFreeSpaceCheckSeconds + 1);
             ASSERT_EQ(session->status, TQMovieWriterStatus::Stopped);
         }},
        {"the remote stops the recording", false,
         [this] { controller->remoteCommands().vardloCentralTextFromRemote("5:1"); }},
        {"the server ends the stream of the live button", true,
         [this] { liveState(TQLiveStreamState::Stopped); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 2^40 bytes, about 1.1 TB, so no free-space stop comes before the case's own end.
        freeBytes = int64_t{1} << 40;
        // separateLive turns live on with separate buttons and puts the stream up; otherwise live
        // is off and there is only a recording.
        setLive(c.separateLive, true, c.separateLive);
        reach(Writer::Recording, c.separateLive);
        alerts.clear();
        // The separate case asks about the stream through the live button; the others ask about
        // the recording through the stop button.
        if (c.separateLive) controller->liveStreamStartStopAction();
        else controller->stopRecord();
        ASSERT_EQ(alerts.alertCount(), 1);
        // Five seconds on, with its subject still running, the question must still be open.
        scheduler.advance(5);
        EXPECT_TRUE(alerts.isOpen(0)) << "closed while its subject goes on";
        c.end();
        EXPECT_FALSE(alerts.isOpen(0)) << "the question outlived what it asks about";
    }
}
