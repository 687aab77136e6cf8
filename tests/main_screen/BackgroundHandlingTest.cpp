// The camera screen and the application delegate when the machine sleeps,
// wakes and quits: the delegate plays the system's events, the screen runs
// over fakes and the manual clock.
#include "MainScreenFakes.h"
#include "WriterState.h"

#include "app/AppDelegate.h"
#include "app/LiveStreamAccount.h"
#include "support/FakeLifeCycle.h"

#include <algorithm>

namespace {
using writer_state::Writer;

// Adds to the screen fixture a background-task fake on the same clock, an idle fake, and an
// AppDelegate over the shared defaults and scheduler. `freeGB` is what the screen reads as free
// disk space.
struct SleepFixture : ScreenFixture {
    FakeBackgroundTasks tasks{clock};
    FakeIdle idle;
    AppDelegate delegate{defaults, scheduler, tasks, idle};
    double freeGB = 100;

    // Stores a local RTMP account so streaming has a destination in every case.
    SleepFixture() {
        LiveStreamAccount account("Club");
        account.type = static_cast<int64_t>(LiveStreamServiceType::Other);
        account.setStreamLink("rtmp://127.0.0.1/live/");
        account.key = "club";
        account.addToLiveStreamAccounts(defaults, secrets);
        defaults.setInteger("SettingsLiveStreamSavingStateKey", 1);  // no prompt when the stream comes up
    }

    // The screen as main.cpp wires it to the delegate.
    void launchWired() {
        // Free space is read from `freeGB` so cases can lower it. The connection makes the
        // delegate's screen and sleep holds follow the controller's running state. `advance(0)`
        // runs what viewDidLoad scheduled before the delegate gets the controller and becomes
        // active.
        auto s = services();
        s.freeSpaceLeftInGB = [this] { return freeGB; };
        controller = std::make_unique<MainViewController>(settings, sb, secrets, ui, scheduler, s);
        QObject::connect(controller.get(), &MainViewController::recordingOrStreamingChanged,
                         [this](bool running) { delegate.setRecordingOrStreaming(running); });
        controller->viewDidLoad();
        scheduler.advance(0);
        delegate.setMainViewController(controller.get());
        delegate.applicationDidBecomeActive();
    }

    // Brings the screen to a state: optionally streaming, recording, or recording then paused by
    // one toggle. It then clears every log, so checks see only what sleep and wake do.
    void reach(Writer writer, bool streaming) {
        settings.setPreferences();
        launchWired();
        if (streaming) liveState(TQLiveStreamState::Streaming);
        if (writer != Writer::None) startRecordingNow();
        if (writer == Writer::Paused) controller->toggleStartRecordingFromUI();
        session->calls.clear();
        session->statusLog.clear();
        remote.statuses.clear();
        remote.remoteSwitches.clear();
    }

    // True if any remote switch entry turned the remote off.
    bool remoteSwitchedOff() const {
        return std::find(remote.remoteSwitches.begin(), remote.remoteSwitches.end(), false) != remote.remoteSwitches.end();
    }
};

using Log = std::vector<TQMovieWriterStatus>;
// Short names for the expected writer status logs.
constexpr auto Paused = TQMovieWriterStatus::Paused;
constexpr auto Stopped = TQMovieWriterStatus::Stopped;
}  // namespace

// Each case launches afresh and sets the system's sleep deadline.
TEST_F(SleepFixture, SleepStopsTheStreamSavesTheRecordingAndWakingSaysWhat) {
    struct Case {
        const char* name;
        bool liveOn, saving, separate, streaming;
        Writer writer;
        double sleepDelay;  // seconds the system waits for us
        Log writerLog;      // what the recording went through
        bool streamStopped;
        const char* toastTitle;  // null: no toast
    };
    const Case cases[] = {
        {"recording, the usual short delay", false, true, false, false, Writer::Recording, 5, {Paused, Stopped}, false,
         "WARNING: Recording Was Stopped"},
        {"recording, awake again before the time ran out", false, true, false, false, Writer::Recording, 120, {Paused},
         false, nullptr},
        {"paused only, short delay: stopped and saved", false, true, false, false, Writer::Paused, 5, {Stopped}, false,
         "WARNING: Recording Was Stopped"},
        {"streaming without saving", true, false, false, true, Writer::None, 5, {}, true,
         "WARNING: Live Streaming had to be stopped"},
        {"streaming and recording together", true, true, false, true, Writer::Recording, 5, {Paused, Stopped}, true,
         "WARNING: Live Streaming and/or Recording had to be stopped"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        alerts.clear();
        // The arguments are live streaming on, saving while streaming, and separate stream and
        // record buttons.
        setLive(c.liveOn, c.saving, c.separate);
        reach(c.writer, c.streaming);
        // A delay under 7 s counts as short. For example, delay 5 gives the log Paused then
        // Stopped, switches the remote off and ends the task after the save. Delay 120 gives only
        // Paused, no switch-off and no toast on wake.
        tasks.begun = tasks.ended = 0;
        tasks.deadline = clock.now() + c.sleepDelay;
        const int stopsBefore = session->stops;

        delegate.systemWillSleep();
        EXPECT_EQ(session->statusLog, c.writerLog);
        EXPECT_EQ(session->stops > stopsBefore, c.streamStopped);
        EXPECT_TRUE(settings.appWentToBackgroundWhileRecording());
        EXPECT_TRUE(remote.statuses.contains("22:0"));
        EXPECT_TRUE(session->calls.contains("video 0"));  // the camera rests while asleep
        EXPECT_TRUE(session->calls.contains("audio 0"));
        // When the recording ends in Stopped, the background task must stay open until the movie's
        // save is reported.
        const bool saves = !c.writerLog.empty() && c.writerLog.back() == Stopped;
        EXPECT_EQ(remoteSwitchedOff(), c.sleepDelay < 7);
        if (saves) {
            EXPECT_EQ(tasks.ended, 0);  // the machine waits for the movie
            controller->tqVideoCaptureMovieWasSaved(true);
        }
        // A long delay is let run past instead, with 10 s of scheduled time.
        if (c.sleepDelay < 7) EXPECT_EQ(tasks.ended, 1);
        else scheduler.advance(10);

        // Waking restores video and audio, clears the background flag and sends the remote the
        // matching "22:1" status.
        delegate.systemDidWake();
        EXPECT_TRUE(session->calls.contains("video 1"));
        EXPECT_TRUE(session->calls.contains("audio 1"));
        EXPECT_FALSE(settings.appWentToBackgroundWhileRecording());
        EXPECT_TRUE(remote.statuses.contains("22:1"));
        // A null title means no toast. Otherwise title, 20 s duration and the background message
        // are checked.
        const auto toast = alerts.visibleToast();
        if (!c.toastTitle) {
            EXPECT_FALSE(toast.has_value());
            continue;
        }
        ASSERT_TRUE(toast.has_value());
        EXPECT_EQ(toast->title, c.toastTitle);
        EXPECT_EQ(toast->duration, 20);
        EXPECT_TRUE(toast->message.contains("can not operate in the background")) << toast->message.toStdString();
    }
}

// With the partner basketball controls shown, a stream stopped by the sleep
// is offered again by the controls' own question, in place of the warning
// that only said it had stopped; a recording saved meanwhile is still told.
TEST_F(SleepFixture, WakingWithTheBasketballControlsOffersTheirRestartOnce) {
    const struct {
        const char* name;
        bool controlsShown, liveOn, saving, streaming;
        Writer writer;
        bool restartOffered;
        const char* toastTitle;  // null: no toast
    } cases[] = {
        {"controls shown, streaming", true, true, false, true, Writer::None, true, nullptr},
        {"controls shown, streaming and recording", true, true, true, true, Writer::Recording, true,
         "WARNING: Live Streaming and/or Recording had to be stopped"},
        {"controls shown, recording only", true, false, true, false, Writer::Recording, false,
         "WARNING: Recording Was Stopped"},
        {"controls shown, nothing running", true, true, false, false, Writer::None, false, nullptr},
        {"controls not shown, streaming", false, true, false, true, Writer::None, false,
         "WARNING: Live Streaming had to be stopped"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        alerts.clear();
        // A fresh fake host per case keeps call counts apart.
        basketball = FakeBasketballControlsHost{};
        setLive(c.liveOn, c.saving, false);
        reach(c.writer, c.streaming);
        if (c.controlsShown) controller->showBasketballControls(true);
        tasks.deadline = clock.now() + 5;
        delegate.systemWillSleep();
        // The stream is reported stopped and the movie saved after the sleep, as the engine would
        // report them.
        if (c.streaming) liveState(TQLiveStreamState::Stopped);
        if (c.writer != Writer::None) controller->tqVideoCaptureMovieWasSaved(true);
        delegate.systemDidWake();
        // A restart is offered only when the controls are shown and a stream was running. A second
        // sleep and wake must not offer it again.
        EXPECT_EQ(basketball.calls.count("resume from background"), c.restartOffered ? 1 : 0);
        const auto toast = alerts.visibleToast();
        EXPECT_EQ(toast.has_value(), c.toastTitle != nullptr);
        if (toast && c.toastTitle) {
            EXPECT_EQ(toast->title, c.toastTitle);
        }
        // A second wake has nothing stopped to offer again.
        delegate.systemWillSleep();
        delegate.systemDidWake();
        EXPECT_EQ(basketball.calls.count("resume from background"), c.restartOffered ? 1 : 0);
        // Dropped so the next case's launch builds a new controller.
        controller.reset();
    }
}

// With nothing running, sleep sets no background flag. Waking shows a low-disk alert rather than a
// toast.
TEST_F(SleepFixture, WakingWithNothingStoppedWarnsOfLowDiskSpace) {
    freeGB = 0.5;  // the fake needs 3.6 GB an hour
    reach(Writer::None, false);
    tasks.deadline = clock.now() + 5;
    delegate.systemWillSleep();
    EXPECT_FALSE(settings.appWentToBackgroundWhileRecording());
    delegate.systemDidWake();
    EXPECT_FALSE(alerts.visibleToast().has_value());
    ASSERT_EQ(alerts.alertCount(), 1);
    EXPECT_EQ(alerts.alert(0).title, "Low Disk Space Warning");
    EXPECT_TRUE(remote.statuses.contains("22:1"));
}

// The idle and sleep-delay holds follow recording-or-streaming. They are off with nothing running,
// on while recording, still on while only the stream runs, and off when it stops.
TEST_F(SleepFixture, TheScreenAndTheSleepDelayAreHeldWhileRecordingOrStreaming) {
    setLive(true, true, true);  // separate stream and record buttons
    reach(Writer::None, false);
    delegate.applicationWillResignActive();  // another window has the focus
    EXPECT_FALSE(idle.disabled);
    EXPECT_FALSE(tasks.holdsDelay);
    startRecordingNow();
    EXPECT_TRUE(idle.disabled);
    EXPECT_TRUE(tasks.holdsDelay);
    liveState(TQLiveStreamState::Streaming);
    controller->stopRecording();  // the stream still runs
    EXPECT_TRUE(idle.disabled);
    liveState(TQLiveStreamState::Stopped);
    EXPECT_FALSE(idle.disabled);
    EXPECT_FALSE(tasks.holdsDelay);
}

// Each pass uses a fresh delegate with a 60 s bound. At 59 s nothing has quit. A reported save
// quits at once, and otherwise the bound quits at 61 s. Quit is called exactly once in both
// passes.
TEST_F(SleepFixture, QuitWaitsForAMergeUnderWayWithinItsBound) {
    for (const bool reports : {true, false}) {
        SCOPED_TRACE(reports ? "the save reports" : "the save never reports");
        reach(Writer::None, false);
        session->saving = true;  // a recording stopped earlier is still being merged
        AppDelegate quitter{defaults, scheduler, tasks, idle};
        quitter.setMainViewController(controller.get());
        int quits = 0;
        quitter.applicationWillTerminate([&] { ++quits; }, 60);
        scheduler.advance(59);
        EXPECT_EQ(quits, 0);
        if (reports) {
            session->saving = false;
            controller->tqVideoCaptureMovieWasSaved(true);
            EXPECT_EQ(quits, 1);
        }
        scheduler.advance(2);
        EXPECT_EQ(quits, 1);
    }
}
