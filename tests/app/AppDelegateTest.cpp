/*
 * Drives AppDelegate through application and system life-cycle events over fakes, and checks which
 * MainScreen callbacks it makes, in what order. The LifeCycle fixture builds the delegate over a
 * manual clock, a scheduler, a background-task source and an idle inhibitor. Time moves only when
 * a test calls scheduler.advance, so background polling, save waits and quit bounds run in a fixed
 * order. tasks.deadline sets how much background time is granted, and tasks.begun and tasks.ended
 * count the tasks the delegate opens and closes. FakeMainScreen records every callback and keeps
 * each save's completion until the test calls it.
 */
#include "app/AppDelegate.h"
#include "app/MainScreen.h"
#include "platform/IdleInhibitor.h"
#include "platform/UserDefaults.h"
#include "support/FakeLifeCycle.h"

#include <QDir>
#include <QTemporaryDir>
#include <utility>
#include <gtest/gtest.h>

namespace {
// Each override appends a string to calls, so tests compare the exact sequence of callbacks. The
// link callbacks also record their argument, so a test can tell which path a link took.
struct FakeMainScreen : MainScreen {
    QStringList calls;
    std::function<void()> pendingSave;  // set when a quit must wait for a save
    // A test sets this to act as a running recording. backgroundTaskEnded clears it, which is how
    // the quit test sees that the recording was stopped.
    bool recording = false;
    void enteredBackground() override { calls << "enteredBackground"; }
    void backgroundTaskEnded() override {
        calls << "backgroundTaskEnded";
        recording = false;
    }
    void resume() override { calls << "resume"; }
    void updateTopbarConstraints() override { calls << "updateTopbarConstraints"; }
    void turnOffScreenDimming() override { calls << "turnOffScreenDimming"; }
    void addLiveStreamAccountFromUrl(const QString& link) override { calls << "url:" + link; }
    void configureAppFromUniversalLink(const QList<QPair<QString, QString>>& items) override {
        // Only the first query pair is kept, as "key=value"; an empty list records "universal:"
        // alone. The link test relies on this to expect "universal:home=Lions".
        calls << "universal:" + (items.isEmpty() ? QString() : items.first().first + "=" + items.first().second);
    }
    void finishPendingWork(std::function<void()> done) override {
        calls << "finishPendingWork";
        // The completion is kept instead of called, so the delegate's wait for the save stays open
        // until a test invokes pendingSave. Invoking it while empty would throw
        // std::bad_function_call.
        pendingSave = std::move(done);
    }
};

// Members are built in declaration order, so dir exists before defaults takes a path inside it,
// and clock exists before scheduler and tasks use it. delegate comes last because it holds
// references to defaults, scheduler, tasks and idle.
struct LifeCycle : ::testing::Test {
    QTemporaryDir dir;
    // The settings file lives in this test's own temporary folder, so no settings carry from one
    // test to another.
    UserDefaults defaults{QDir(dir.path()).filePath("d.json")};
    ManualClock clock{0};
    ManualScheduler scheduler{clock};
    FakeBackgroundTasks tasks{clock};
    FakeIdle idle;
    FakeMainScreen screen;
    AppDelegate delegate{defaults, scheduler, tasks, idle};
    void SetUp() override {
        // The screen is attached only after launching. Nothing launching does can appear in
        // screen.calls, so each expected list starts at the test's first event.
        delegate.didFinishLaunching();
        delegate.setMainViewController(&screen);
    }
};
}  // namespace

TEST_F(LifeCycle, BackgroundChecksEveryThreeSecondsUntilLessThanSevenRemain) {
    tasks.deadline = 120;
    delegate.applicationWillResignActive();
    delegate.applicationDidEnterBackground();
    EXPECT_EQ(screen.calls, (QStringList{"turnOffScreenDimming", "enteredBackground"}));
    // With no recording, the idle inhibitor is released once the app is in the background.
    EXPECT_FALSE(idle.disabled);
    EXPECT_TRUE(delegate.appInBackground());
    screen.calls.clear();
    // Checks at 3, 6, ..., 111 see 7 s or more; the check at 114 sees 6 s.
    scheduler.advance(113.9);
    EXPECT_TRUE(screen.calls.isEmpty());
    // This brings the clock to 114.1 s, past the 114 s check. That check sees 120 − 114 = 6 s
    // left, under the 7 s threshold, so it stops the work and starts the save.
    scheduler.advance(0.2);
    EXPECT_EQ(screen.calls, (QStringList{"backgroundTaskEnded", "finishPendingWork"}));
    scheduler.advance(60);
    EXPECT_EQ(screen.calls, (QStringList{"backgroundTaskEnded", "finishPendingWork"}));  // polling stopped
    EXPECT_EQ(scheduler.pendingCount(), 0u);
    EXPECT_EQ(tasks.ended, 0);  // the save has not reported yet
    // This acts as the granted time running out while the save is still open. The delegate tells
    // the screen again and ends the background task itself.
    tasks.expiration();
    EXPECT_EQ(screen.calls, (QStringList{"backgroundTaskEnded", "finishPendingWork", "backgroundTaskEnded"}));
    EXPECT_EQ(tasks.ended, 1);
    screen.pendingSave();  // a save that ends after the expiration ends nothing twice
    EXPECT_EQ(tasks.ended, 1);
}

TEST_F(LifeCycle, ASleepOfAFewSecondsStopsAndSavesAtOnceAndSleepsOnceSaved) {
    delegate.setRecordingOrStreaming(true);
    EXPECT_TRUE(tasks.holdsDelay);
    // With only 5 s granted, fewer than 7 s remain from the start. The stop and save are therefore
    // expected straight after systemWillSleep, with no advance of the clock.
    tasks.deadline = 5;  // logind's usual delay
    delegate.systemWillSleep();
    EXPECT_EQ(screen.calls,
              (QStringList{"turnOffScreenDimming", "enteredBackground", "backgroundTaskEnded", "finishPendingWork"}));
    EXPECT_EQ(tasks.begun, 1);
    EXPECT_EQ(tasks.ended, 0);  // the machine waits for the movie
    // The sleep's background task ends only when the save reports, and that is when the machine
    // may go to sleep.
    screen.pendingSave();
    EXPECT_EQ(tasks.ended, 1);
    screen.calls.clear();
    // Waking resumes the screen but ends no second task, because the save already ended the only
    // one.
    delegate.systemDidWake();
    EXPECT_EQ(screen.calls, (QStringList{"updateTopbarConstraints", "resume"}));
    EXPECT_EQ(tasks.ended, 1);
}

TEST_F(LifeCycle, WakingEndsTheBackgroundTimeOfThatSleep) {
    tasks.deadline = 120;
    delegate.systemWillSleep();
    scheduler.advance(10);
    delegate.systemDidWake();
    // The wake ends the sleep's task after 10 s, even though 110 s of the 120 s were left and no
    // save was asked for.
    EXPECT_EQ(tasks.ended, 1);
    delegate.systemWillSleep();  // the next sleep gets time of its own
    EXPECT_EQ(tasks.begun, 2);
}

TEST_F(LifeCycle, TheScreenStaysAwakeWhileRecordingWhateverHasTheFocus) {
    struct Step {
        const char* name;
        std::function<void(AppDelegate&)> event;
        bool idleDisabled;
        bool sleepDelayHeld;
    };
    // Each row gives the state expected after its event. In these rows the sleep delay is held
    // exactly while recording or streaming. The idle inhibitor is held while the app is active or
    // something records, but not once the app is in the background; waking takes it again.
    const Step steps[] = {
        {"active", [](AppDelegate& d) { d.applicationDidBecomeActive(); }, true, false},
        {"another window takes the focus", [](AppDelegate& d) { d.applicationWillResignActive(); }, false, false},
        {"a recording starts meanwhile", [](AppDelegate& d) { d.setRecordingOrStreaming(true); }, true, true},
        {"back to Vardlo", [](AppDelegate& d) { d.applicationDidBecomeActive(); }, true, true},
        {"away again, still recording", [](AppDelegate& d) { d.applicationWillResignActive(); }, true, true},
        {"the recording ends while away", [](AppDelegate& d) { d.setRecordingOrStreaming(false); }, false, false},
        {"a stream starts while away", [](AppDelegate& d) { d.setRecordingOrStreaming(true); }, true, true},
        {"the machine sleeps", [](AppDelegate& d) { d.applicationDidEnterBackground(); }, false, true},
        {"it wakes", [](AppDelegate& d) { d.systemDidWake(); }, true, true},
    };
    for (const Step& step : steps) {
        // The step's name is attached to any failure inside this loop, so a failing row is named.
        SCOPED_TRACE(step.name);
        step.event(delegate);
        EXPECT_EQ(idle.disabled, step.idleDisabled);
        EXPECT_EQ(tasks.holdsDelay, step.sleepDelayHeld);
    }
}

TEST_F(LifeCycle, ReturningEarlyStopsTheChecksAndResumes) {
    tasks.deadline = 120;
    delegate.applicationDidEnterBackground();
    scheduler.advance(10);
    delegate.applicationWillEnterForeground();
    delegate.applicationDidBecomeActive();
    EXPECT_TRUE(idle.disabled);
    EXPECT_FALSE(delegate.appInBackground());
    scheduler.advance(3);  // the pending check runs once and stops
    EXPECT_EQ(scheduler.pendingCount(), 0u);
    // There is no backgroundTaskEnded: returning at 10 s, with 110 s left, never came near the 7 s
    // threshold.
    EXPECT_EQ(screen.calls, (QStringList{"enteredBackground", "updateTopbarConstraints", "resume"}));
}

TEST_F(LifeCycle, ShortInterruptionOnlyRelaysTheTopBar) {
    delegate.applicationWillResignActive();
    delegate.applicationDidBecomeActive();
    EXPECT_EQ(screen.calls, (QStringList{"turnOffScreenDimming", "updateTopbarConstraints"}));
    EXPECT_FALSE(delegate.wasNotificationCenter());
}

TEST_F(LifeCycle, LifeCycleCallsAreSkippedWithoutAMainScreen) {
    // With no screen, the whole cycle below still runs. This includes the 5 s grant, which would
    // stop and save at once if a screen were attached.
    delegate.setMainViewController(nullptr);
    tasks.deadline = 5;
    delegate.applicationWillResignActive();
    delegate.applicationDidEnterBackground();
    scheduler.advance(10);
    delegate.applicationDidBecomeActive();
    // No callback reached the screen, and the URL was not taken.
    EXPECT_TRUE(screen.calls.isEmpty());
    EXPECT_FALSE(delegate.openURL("vardlo://app/v1?name=x"));
}

TEST_F(LifeCycle, QuittingWhileRecordingStopsAndSavesBeforeExit) {
    screen.recording = true;
    int quits = 0;
    // The second argument is the bound in seconds. After it the quit runs even if the save never
    // reports; the next test checks that.
    delegate.applicationWillTerminate([&] { ++quits; }, 60);
    // Quitting while recording asks for the same stop-then-save sequence as running short of
    // background time.
    EXPECT_EQ(screen.calls, (QStringList{"backgroundTaskEnded", "finishPendingWork"}));
    EXPECT_FALSE(screen.recording);
    EXPECT_EQ(quits, 0);  // still saving
    delegate.applicationWillTerminate([&] { ++quits; }, 60);  // a second close changes nothing
    screen.pendingSave();
    EXPECT_EQ(quits, 1);
    // Advancing past the 60 s bound must not call the quit callback a second time.
    scheduler.advance(120);  // the safety bound does not quit twice
    EXPECT_EQ(quits, 1);
}

TEST_F(LifeCycle, QuitGoesAheadWhenSavingNeverReports) {
    int quits = 0;
    delegate.applicationWillTerminate([&] { ++quits; }, 30);
    // pendingSave is never called here, so only the 30 s bound can end the wait. There is no quit
    // at 29 s, and the quit comes once the clock passes 30 s.
    scheduler.advance(29);
    EXPECT_EQ(quits, 0);
    scheduler.advance(2);
    EXPECT_EQ(quits, 1);
}

// A quit that did not end the program (a window refused to close, the event
// loop was not running) must not make every later quit a no-op.
TEST_F(LifeCycle, AQuitAskedAgainAfterItsWaitEndedGoesAgain) {
    struct Case {
        const char* name;
        bool withScreen;
    };
    const Case cases[] = {
        {"once the saves ended", true},
        {"before the camera screen exists", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh delegate over the fixture's fakes, without didFinishLaunching.
        // The second case passes no screen, so no save is waited for.
        AppDelegate quitter(defaults, scheduler, tasks, idle);
        quitter.setMainViewController(c.withScreen ? &screen : nullptr);
        int quits = 0;
        quitter.applicationWillTerminate([&] { ++quits; }, 60);
        // std::exchange empties pendingSave before the completion runs. The next case then starts
        // with no leftover completion.
        if (c.withScreen) std::exchange(screen.pendingSave, nullptr)();
        ASSERT_EQ(quits, 1);
        quitter.applicationWillTerminate([&] { ++quits; }, 60);  // the program is still here
        // Once the first wait has ended, a later quit is expected to call its callback at once.
        EXPECT_EQ(quits, 2);
        quitter.applicationWillTerminate([&] { ++quits; }, 60);
        EXPECT_EQ(quits, 3);
        // The first call's 60 s bound has passed here, and it must not add a fourth quit.
        scheduler.advance(120);  // the first wait's bound quits no more
        EXPECT_EQ(quits, 3);
    }
}

TEST_F(LifeCycle, UrlsAndUniversalLinks) {
    // openURL returns false for both links, yet the calls below show that each URL was still
    // handed to addLiveStreamAccountFromUrl.
    EXPECT_FALSE(delegate.openURL("vardlo://app/v1?service=3"));
    EXPECT_FALSE(delegate.openURL("vardlo://other/path"));
    const QString domain = AppDelegate::linkDomain();
    struct Case { QString url; bool web; bool accepted; };
    // Only web activities whose host is exactly linkDomain, or that give a relative path, are
    // accepted. A foreign host, the domain used as a prefix or with a subdomain, and a non-web
    // activity on the right domain are all refused.
    const Case cases[] = {
        {"https://" + domain + "/links/bb?home=Lions", true, true},
        {"/links/bb?home=Lions", true, true},  // relative: resolved against our own domain
        {"https://evil.example/links?x=1", true, false},
        {"https://" + domain + ".evil.example/x", true, false},
        {"https://sub." + domain + "/x", true, false},
        {"https://" + domain + "/x", false, false},
    };
    // The URL is streamed into the failure message so the failing case can be told apart.
    for (const auto& c : cases) EXPECT_EQ(delegate.continueUserActivity(QUrl(c.url), c.web), c.accepted) << c.url.toStdString();
    EXPECT_EQ(screen.calls, (QStringList{"url:vardlo://app/v1?service=3", "url:vardlo://other/path", "universal:home=Lions",
                                         "universal:home=Lions"}));
}
