// The video platform's live screen against the local fake API: sign-in (the
// test plays the browser), a broadcast with its stream, the live session's
// states, going live with its three tries 3 seconds apart on the manual
// clock, completion, the share sheet, closing at every step, and the texts
// the user sees when something fails.
#include "YouTubeApiFixture.h"

#include "app/LiveStreamAccount.h"
#include "app/Settings.h"
#include "app/TQAlert.h"
#include "live/TQLiveStreamState.h"
#include "live/YouTubeViewController.h"
#include "platform/Clock.h"
#include "platform/Scheduler.h"
#include "platform/UserDefaults.h"
#include "support/RecordingAlertPresenter.h"

#include <QScopeGuard>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <future>
#include <httplib.h>

namespace {

// Counts each callback the screen makes to its delegate, so tests can wait on the counts. The
// create-event callback returns a failure carrying `refusal` whenever `refusal` is non-empty,
// which is how a test plays a camera screen that refuses to publish.
struct RecordingDelegate final : YouTubeViewControllerDelegate {
    // The counters start at zero and only go up. A table test resets them by assigning a fresh
    // RecordingDelegate for each row.
    int done = 0, finished = 0, created = 0, live = 0, ended = 0;
    // Codes sent to the remote, in the order sent. An empty vector means nothing was reported, and
    // several tests check exactly that.
    std::vector<int64_t> codes;
    QString refusal;  // the camera screen's refusal to publish, when set
    void youTubeViewControllerDoneSelected() override { ++done; }
    void youTubeViewControllerDidFinish() override { ++finished; }
    // The counter goes up before the refusal is checked, so `created` reaches 1 even for a refused
    // broadcast; the refusal test relies on this to wait for the attempt.
    Result<> youTubeViewControllerDidCreateEvent() override {
        ++created;
        return refusal.isEmpty() ? Result<>::success() : Result<>::failure(refusal);
    }
    void youTubeViewControllerDidGoLive() override { ++live; }
    void youTubeViewControllerSendResponseToRemote(int64_t code) override { codes.push_back(code); }
    void youTubeViewControllerEndSelected() override { ++ended; }
};

// %1 takes the number of the try. The retry test compares against arg(1) and arg(2), while the
// third refusal shows kNotLive instead.
const QString kNotReady = "Event not ready. Trying again (%1) ... ";
// Shown once all three go-live tries were refused, together with code 3 to the remote.
const QString kNotLive = "Could not go live. Verify Live Streaming is set up on YouTube and your settings are correct.";
// A 403 body with reason invalidTransition. It is canned once per refused try, so the number of
// cannedOnce calls sets how many transitions fail before the fake answers normally.
const std::string kRefusedTransition =
    R"({"error":{"code":403,"message":"Invalid transition","errors":[{"reason":"invalidTransition"}]}})";

// Before each test, sets up one channel on the fake server and one stored account of the API type.
// Time runs on a ManualClock starting at 0, driven by a ManualScheduler, so timed steps such as
// the 3-second go-live run only when a test advances the scheduler.
class YouTubeScreen : public YouTubeApiFixture {
protected:
    YouTubeScreen() {
        // The channel title is what the status line shows after sign-in, as "Logged into account:
        // Riverside Hoops".
        server.setChannel(QJsonObject{{"id", "UC1"}, {"snippet", QJsonObject{{"title", "Riverside Hoops"}}}});
        // The stored account named Channel keeps an empty key. The first test checks that the key
        // the broadcast returns reaches the settings account but not this stored one.
        LiveStreamAccount account("Channel");
        account.type = static_cast<int64_t>(LiveStreamServiceType::YouTubeAPI);
        account.addToLiveStreamAccounts(defaults, secrets);
        settings.setPreferences();
    }

    // The screen over a client that is signed in (or not), loaded.
    void open(bool signedIn = true) {
        // A new client is made on each open, so tests that call open repeatedly, such as the
        // sign-out question table, start every row from a fresh sign-in.
        api = signedIn ? signedInApi() : makeApi();
        screen = std::make_unique<YouTubeViewController>(settings, *api, scheduler);
        screen->setDelegate(&delegate);
        // Copied text goes to `copied`, and each opened URL goes to `shared` with success
        // returned. The share test reads these lists to see exactly what the screen handed out.
        screen->setShareServices({[this](const QString& text) { copied << text; },
                                  [this](const QUrl& url) {
                                      shared << url;
                                      return true;
                                  }});
        screen->viewDidLoad();
        // A default title is set only when the screen loaded none. Later tests rely on "Vardlo
        // Live Event" appearing in the sign-out question and the close toast.
        if (screen->eventTitle().isEmpty()) screen->setEventTitle("Vardlo Live Event");
    }
    // Runs the event loop until the condition holds. A false result is what the surrounding
    // ASSERT_TRUE reports as a timeout.
    bool until(const std::function<bool()>& condition) { return event_loop::runUntil(condition); }
    // A live state, as the camera screen passes it: handled on the next turn of the main queue.
    void state(TQLiveStreamState s) {
        // advance(0) runs only what was queued for now without moving the clock, so a go-live
        // scheduled 3 seconds later stays pending.
        screen->liveStateDidChange(static_cast<int>(s));
        scheduler.advance(0);
    }
    // Creates the broadcast with the given tag and waits for it.
    void create(int tag = YouTubeViewController::kGoLiveTag) {
        // Calls createStream and then waits.
        screen->createStream(tag);
        // The wait also ends on any remote code, so a failed create ends it too. The next
        // assertion then prints the status line instead of hanging.
        ASSERT_TRUE(until([&] { return delegate.created > 0 || !delegate.codes.empty(); }));
        ASSERT_EQ(screen->eventStatus(), YouTubeViewController::EventStatus::Created) << screen->statusText().toStdString();
    }
    // The session publishes: the platform sees the data, and the screen hears "streaming".
    void streaming() {
        // The fake's stream is made active first. The first test shows that Streaming alone,
        // without an active stream, leaves the broadcast at Created.
        server.setStreamsStatus("active");
        state(TQLiveStreamState::Connecting);
        state(TQLiveStreamState::Streaming);
        // Ready is the status from which going live is scheduled 3 seconds later on the manual
        // clock.
        ASSERT_TRUE(until([&] { return screen->eventStatus() == YouTubeViewController::EventStatus::Ready; }));
    }
    // Returns an empty string when no live event exists, as when the screen is closed before
    // anything was made.
    std::string broadcastId() const { return screen->liveEvent() ? screen->liveEvent()->getIdentifier().toStdString() : ""; }
    // Counts every POST to the transition endpoint, refused or accepted, so it equals the number
    // of tries sent.
    size_t transitions() const { return server.requestsTo("/liveBroadcasts/transition", "POST").size(); }

    // Members are initialised in declaration order, so the temporary directory exists before the
    // defaults file path is built from it.
    QTemporaryDir dir;
    UserDefaults defaults{QDir(dir.path()).filePath("d.json")};
    // Both probes answer false in every test.
    Settings settings{defaults, secrets, Settings::Probes{[] { return false; }, [] { return false; }}};
    // The clock starts at 0 and moves only through scheduler.advance. The tests count its steps in
    // seconds (2.9, 0.1, 3, 60).
    ManualClock clock{0};
    ManualScheduler scheduler{clock};
    RecordingDelegate delegate;
    // `api` is declared before `screen`, so at teardown the screen is destroyed first, while the
    // client it refers to still exists.
    std::unique_ptr<YouTubeApi> api;
    std::unique_ptr<YouTubeViewController> screen;
    QStringList copied;
    QList<QUrl> shared;
};

// Covers the path with no failures: the sign-in is shown, privacy is chosen, the broadcast is
// inserted with the typed title, description and privacy, and it is published to. It then goes
// live at exactly 3.0 seconds after Ready and is completed on Stopped.
TEST_F(YouTubeScreen, TheBroadcastIsCreatedPublishedToGoesLiveAfterThreeSecondsAndIsCompletedWhenTheStreamStops) {
    open();
    EXPECT_TRUE(screen->loginSelected());
    EXPECT_TRUE(screen->goLiveEnabled());
    // Index 1 in this list is Public, which privacySelected(1) below stores as "public".
    EXPECT_EQ(screen->privacyTitles(), (QStringList{"Unlisted", "Public", "Private"}));
    EXPECT_EQ(settings.liveStreamPrivacyStatus(), "unlisted") << "stored when none was";
    ASSERT_TRUE(until([&] { return screen->statusText() == "Logged into account: Riverside Hoops"; }))
        << screen->statusText().toStdString();
    screen->privacySelected(1);
    EXPECT_EQ(settings.liveStreamPrivacyStatus(), "public");
    screen->setEventTitle("Final: Hawks v Owls");
    screen->setEventDescription("Court 2");

    // Called directly rather than through create(), so the test can see the passing "Creating
    // Event..." status and the spinner before the reply arrives.
    screen->createStream(YouTubeViewController::kGoLiveTag);
    EXPECT_EQ(screen->statusText(), "Creating Event...");
    EXPECT_TRUE(screen->activitySpinning());
    ASSERT_TRUE(until([&] { return delegate.created == 1; })) << screen->statusText().toStdString();
    EXPECT_EQ(screen->statusText(), "Event successfully created!");
    const std::string id = broadcastId();
    ASSERT_FALSE(id.empty());
    // front() is the only insert, since this test makes one broadcast.
    const auto inserted = server.requestsTo("/liveBroadcasts", "POST").front().json();
    EXPECT_EQ(inserted["snippet"].toObject()["title"].toString(), "Final: Hawks v Owls");
    EXPECT_EQ(inserted["snippet"].toObject()["description"].toString(), "Court 2");
    EXPECT_EQ(inserted["status"].toObject()["privacyStatus"].toString(), "public");
    // The camera screen publishes to the stream the broadcast returned.
    EXPECT_EQ(settings.liveStreamAccount().key, screen->liveEvent()->streamName);
    EXPECT_EQ(settings.liveStreamAccount().streamLink(), "rtmp://127.0.0.1:1935/live2/");
    EXPECT_TRUE(screen->liveEvent()->streamName.startsWith("key-"));
    EXPECT_TRUE(LiveStreamAccount::selectedAccount(defaults, secrets).key.isEmpty()) << "the stored account is unchanged";

    state(TQLiveStreamState::Connecting);
    EXPECT_EQ(screen->statusText(), "Connecting...");
    // "Streaming" before the platform sees the data: the screen waits.
    state(TQLiveStreamState::Streaming);
    // One GET to liveStreams shows the screen checked the stream. The 50 ms run then gives any
    // premature transition time to happen before the status is checked.
    ASSERT_TRUE(until([&] { return server.requestsTo("/liveStreams", "GET").size() == 1; }));
    event_loop::runFor(std::chrono::milliseconds(50));
    EXPECT_EQ(screen->eventStatus(), YouTubeViewController::EventStatus::Created);
    EXPECT_EQ(delegate.codes, std::vector<int64_t>{}) << "nothing is reported while it waits";

    streaming();
    EXPECT_EQ(screen->statusText(), "Stream Started... going live");
    // Advancing 2.9 and then 0.1 puts the clock at exactly 3.0 after Ready: no transition exists
    // at 2.9, and one is sent at 3.0.
    scheduler.advance(2.9);
    EXPECT_EQ(transitions(), 0u) << "3 seconds after the stream is ready, not before";
    scheduler.advance(0.1);
    ASSERT_TRUE(until([&] { return delegate.live == 1; })) << screen->statusText().toStdString();
    EXPECT_EQ(server.broadcastStatus(id), "live");
    EXPECT_FALSE(screen->activitySpinning());

    // Stopped while live leads to a completed broadcast and didFinish, with no code to the remote.
    state(TQLiveStreamState::Stopped);
    ASSERT_TRUE(until([&] { return delegate.finished == 1; }));
    EXPECT_EQ(server.broadcastStatus(id), "complete");
    EXPECT_EQ(delegate.codes, std::vector<int64_t>{});
}

// Plays the browser. It reads redirect_uri, code_challenge and state from the authorization URL
// the screen opened, and primes the fake to expect that code and challenge. It then returns to the
// redirect as a browser would.
TEST_F(YouTubeScreen, SigningInHappensInTheBrowserAndSigningOutForgetsItForGoodAndClosesTheScreen) {
    open(false);
    EXPECT_EQ(screen->statusText(), "Not Logged In");
    EXPECT_FALSE(screen->loginSelected());
    EXPECT_FALSE(screen->goLiveEnabled());

    screen->login();
    ASSERT_TRUE(until([&] { return !opened.empty(); }));
    // `opened` holds the URLs handed to the browser; the last one is the authorization URL.
    const QUrlQuery asked(opened.back());
    const QUrl redirect(asked.queryItemValue("redirect_uri", QUrl::FullyDecoded));
    server.expectAuthorization("4/the-code", asked.queryItemValue("code_challenge").toStdString());
    // The browser's HTTP status is read only after the screen shows signed in, and 200 is
    // expected.
    auto browser = browserReturns(redirect, "4/the-code", asked.queryItemValue("state", QUrl::FullyDecoded));
    ASSERT_TRUE(until([&] { return screen->loginSelected(); })) << screen->statusText().toStdString();
    EXPECT_EQ(browser.get(), 200);
    EXPECT_TRUE(screen->goLiveEnabled());
    ASSERT_TRUE(until([&] { return screen->statusText() == "Logged into account: Riverside Hoops"; }))
        << screen->statusText().toStdString();
    // google_auth is the secret under which the sign-in is stored. Signing out must remove it.
    EXPECT_TRUE(secrets.value("google_auth").has_value());

    // login() toggles. On a signed-in screen it signs out, and with nothing live no question is
    // asked first.
    screen->login();  // signed in: signs out
    EXPECT_FALSE(secrets.value("google_auth").has_value()) << "gone for the next start too";
    EXPECT_FALSE(api->isAuthorized());
    EXPECT_EQ(delegate.done, 1) << "signing out closes the screen";
    EXPECT_FALSE(screen->loginSelected());
    EXPECT_FALSE(screen->goLiveEnabled());
}

// Signing out while live asks first. Agreed, the broadcast is completed while
// the sign-in still holds, and only then is the sign-in forgotten: nothing is
// left live on the platform, and no toast sends the user there to end it.
TEST_F(YouTubeScreen, SigningOutWhileLiveAsksThenCompletesTheBroadcastBeforeForgettingTheSignIn) {
    // The recording presenter replaces the real one for this test. The scope guard sets it back to
    // null even when an ASSERT returns early.
    RecordingAlertPresenter alerts;
    TQAlert::setPresenter(&alerts);
    const auto unset = qScopeGuard([] { TQAlert::setPresenter(nullptr); });
    open();
    create();
    streaming();
    // Three seconds after Ready, the scheduled try runs and the broadcast goes live.
    scheduler.advance(3);
    ASSERT_TRUE(until([&] { return delegate.live == 1; })) << screen->statusText().toStdString();
    const std::string id = broadcastId();

    screen->login();
    ASSERT_EQ(alerts.alertCount(), 1);
    EXPECT_EQ(alerts.alert(0).title, YouTubeViewController::kSignOutWhileLiveTitle);
    EXPECT_TRUE(alerts.alert(0).message.contains("Vardlo Live Event")) << alerts.alert(0).message.toStdString();
    // Cancel keeps everything as it was: the client is still authorised, the screen is open and
    // the broadcast is live.
    ASSERT_TRUE(alerts.press(0, "Cancel"));
    event_loop::runFor(std::chrono::milliseconds(50));
    EXPECT_TRUE(api->isAuthorized());
    EXPECT_EQ(delegate.done, 0);
    EXPECT_EQ(server.broadcastStatus(id), "live");

    screen->login();
    ASSERT_EQ(alerts.alertCount(), 2);
    // Sign Out closes the screen at once. Completing the broadcast and forgetting the sign-in come
    // after, so both are waited for below.
    ASSERT_TRUE(alerts.press(1, "Sign Out"));
    EXPECT_EQ(delegate.done, 1) << "the screen closes, and the camera screen stops the stream";
    EXPECT_FALSE(screen->loginSelected());
    ASSERT_TRUE(until([&] { return server.broadcastStatus(id) == std::optional<std::string>("complete"); }))
        << server.broadcastStatus(id).value_or("(none)");
    // The wait also requires isSigningOut to be false, so it ends only when the whole sign-out has
    // finished.
    ASSERT_TRUE(until([&] { return !api->isAuthorized() && !api->isSigningOut(); }));
    EXPECT_FALSE(secrets.value("google_auth").has_value()) << "gone for the next start too";
    // The streamed message is evaluated only when the check fails, which is exactly when a toast
    // exists to read.
    EXPECT_FALSE(alerts.visibleToast()) << alerts.visibleToast()->message.toStdString();

    // A late answer to the question does nothing more.
    alerts.press(0, "Sign Out");
    event_loop::runFor(std::chrono::milliseconds(50));
    EXPECT_EQ(delegate.done, 1);
}

// From Sign Out on, the account is signing out. While the platform has not
// yet answered the end of the broadcast, a screen opened again (the record
// button, Go Live) shows the account signed out and makes no broadcast with
// it, however one is asked for; once the answer came the sign-in is gone and
// the broadcast that was made is complete.
namespace {
// One way to ask a freshly opened screen for a broadcast, with a name for SCOPED_TRACE.
struct NextBroadcastAsk {
    const char* name;
    std::function<void(YouTubeViewController&)> ask;
};
}  // namespace

// The completing transition is held back by the fake, so the sign-out stays half done while three
// new screens each ask for a broadcast.
TEST_F(YouTubeScreen, ASignOutWaitingForTheBroadcastsEndLetsNoScreenMakeABroadcast) {
    RecordingAlertPresenter alerts;
    TQAlert::setPresenter(&alerts);
    const auto unset = qScopeGuard([] { TQAlert::setPresenter(nullptr); });
    open();
    create();
    streaming();
    scheduler.advance(3);
    ASSERT_TRUE(until([&] { return delegate.live == 1; })) << screen->statusText().toStdString();
    const std::string id = broadcastId();
    // The fields are status, body, hang and held, as the designated form later in the file names
    // them. With held set, the reply waits until releaseHeld.
    server.cannedOnce("/liveBroadcasts/transition", {200, {}, false, true}, "POST");  // "complete", answered late
    screen->login();
    ASSERT_TRUE(alerts.press(0, "Sign Out"));
    // Two transitions: the one that went live, and the held one that completes the broadcast.
    ASSERT_TRUE(until([&] { return transitions() == 2; }));
    const size_t insertsBefore = server.requestsTo("/liveBroadcasts", "POST").size();

    const std::vector<NextBroadcastAsk> asks{
        {"Go Live", [](YouTubeViewController& s) { s.createStream(YouTubeViewController::kGoLiveTag); }},
        {"Share", [](YouTubeViewController& s) { s.createStream(YouTubeViewController::kShareTag); }},
        {"the remote's go-live command", [](YouTubeViewController& s) { s.receivedGoLiveCommandFromRemote(); }},
    };
    // The screens are kept in a vector past their loop turn, so their status can be checked after
    // the held reply is released.
    std::vector<std::unique_ptr<YouTubeViewController>> screens;
    for (const NextBroadcastAsk& a : asks) {
        SCOPED_TRACE(a.name);
        // `next` lives for one turn of the loop only, so the screen's delegate is set back to null
        // before `next` goes out of scope; the screen itself outlives it.
        RecordingDelegate next;
        screens.push_back(std::make_unique<YouTubeViewController>(settings, *api, scheduler));
        YouTubeViewController& again = *screens.back();
        again.setDelegate(&next);
        again.viewDidLoad();
        again.setEventTitle("The next game");
        EXPECT_FALSE(again.loginSelected());
        EXPECT_FALSE(again.goLiveEnabled());
        // A screen opened during the sign-out shows that state and offers neither a sign-in nor Go
        // Live.
        EXPECT_EQ(again.statusText(), "Signing out of YouTube...");
        a.ask(again);
        ASSERT_TRUE(until([&] { return !next.codes.empty() || next.created > 0; }));
        EXPECT_EQ(next.created, 0) << "a broadcast was made with an account that is signing out";
        // Each refused ask sends the remote code 1 and adds no insert to the fake.
        EXPECT_EQ(next.codes, std::vector<int64_t>{1});
        EXPECT_EQ(server.requestsTo("/liveBroadcasts", "POST").size(), insertsBefore);
        again.setDelegate(nullptr);
    }
    EXPECT_EQ(server.broadcastStatus(id), "live") << "the end is still on its way";

    server.releaseHeld();
    // Released, the completion answers, and only then is the stored sign-in gone.
    ASSERT_TRUE(until([&] { return !secrets.value("google_auth").has_value(); }));
    EXPECT_EQ(server.broadcastStatus(id), std::optional<std::string>("complete"));
    EXPECT_FALSE(api->isAuthorized());
    EXPECT_FALSE(api->isSigningOut());
    // Every screen opened during the sign-out now shows the plain signed-out status.
    for (const auto& again : screens) EXPECT_EQ(again->statusText(), "Not Logged In");
    EXPECT_FALSE(alerts.visibleToast()) << alerts.visibleToast()->message.toStdString();
}

// The question to sign out of a live broadcast asks about that broadcast:
// however the broadcast ends while it is open, it closes unanswered, and a
// late "Sign Out" on it does nothing.
namespace {
// One way the broadcast can end while the sign-out question is open. The state helper is passed in
// because the table's lambdas cannot reach the fixture.
struct BroadcastEnd {
    const char* name;
    std::function<void(YouTubeViewController&, const std::function<void(TQLiveStreamState)>&)> end;
};
}  // namespace

// Each row reopens the screen, makes a new broadcast and takes it live, asks to sign out, then
// ends the broadcast in its own way. The question must close unanswered.
TEST_F(YouTubeScreen, TheSignOutQuestionClosesWhenItsBroadcastEnds) {
    RecordingAlertPresenter alerts;
    TQAlert::setPresenter(&alerts);
    const auto unset = qScopeGuard([] { TQAlert::setPresenter(nullptr); });
    const std::vector<BroadcastEnd> ends{
        {"the stream fails", [](YouTubeViewController&, const auto& state) { state(TQLiveStreamState::Failed); }},
        {"the connection breaks", [](YouTubeViewController&, const auto& state) { state(TQLiveStreamState::Error); }},
        {"the stream stops", [](YouTubeViewController&, const auto& state) { state(TQLiveStreamState::Stopped); }},
        {"the stream's sign-in is refused",
         [](YouTubeViewController&, const auto& state) { state(TQLiveStreamState::AuthenticationError); }},
        {"End Event", [](YouTubeViewController& s, const auto&) { s.endEvent(); }},
        {"the screen is closed", [](YouTubeViewController& s, const auto&) { s.dismissMe(); }},
    };
    for (const BroadcastEnd& e : ends) {
        SCOPED_TRACE(e.name);
        // The alerts and delegate are reset for each row, so counts start at zero and alert index
        // 0 is this row's question.
        alerts.clear();
        delegate = RecordingDelegate();
        open();
        create();
        streaming();
        scheduler.advance(3);
        ASSERT_TRUE(until([&] { return screen->isLive(); })) << screen->statusText().toStdString();
        screen->login();
        ASSERT_EQ(alerts.alertCount(), 1);
        ASSERT_EQ(alerts.alert(0).title, YouTubeViewController::kSignOutWhileLiveTitle);
        ASSERT_TRUE(alerts.isOpen(0));

        e.end(*screen, [this](TQLiveStreamState s) { state(s); });
        EXPECT_FALSE(alerts.isOpen(0)) << "the question outlives its broadcast";
        // A press on a closed alert. Its result is ignored; what counts is that the client stays
        // authorised and is not signing out.
        alerts.press(0, "Sign Out");
        event_loop::runFor(std::chrono::milliseconds(50));
        EXPECT_TRUE(api->isAuthorized()) << "a late answer signed out";
        EXPECT_FALSE(api->isSigningOut());
    }
}

// Three refusals make three tries 3 seconds apart, then a failure message and code 3. A second Go
// Live starts a fresh series of three on the same broadcast.
TEST_F(YouTubeScreen, GoingLiveIsTriedThreeTimesThreeSecondsApartThenTheUserIsToldAndALaterRequestTriesThreeTimesAgain) {
    open();
    create();
    // One refusal is queued per try. A fourth request would reach the fake's normal transition.
    for (int i = 0; i < 3; ++i) server.cannedOnce("/liveBroadcasts/transition", {403, kRefusedTransition}, "POST");
    streaming();
    // The first try runs at 3 seconds and is refused, giving a try count of 1 and kNotReady with
    // 1.
    scheduler.advance(3);
    ASSERT_TRUE(until([&] { return screen->goLiveTries() == 1; }));
    EXPECT_EQ(screen->statusText(), kNotReady.arg(1));
    // At 2.9 seconds after the first try only that try exists; the second is sent at 3.0.
    scheduler.advance(2.9);
    EXPECT_EQ(transitions(), 1u);
    scheduler.advance(0.1);
    ASSERT_TRUE(until([&] { return screen->goLiveTries() == 2; }));
    EXPECT_EQ(screen->statusText(), kNotReady.arg(2));
    // The third refusal ends the series: kNotLive is shown, code 3 goes to the remote, and the try
    // count is back to 0.
    scheduler.advance(3);
    ASSERT_TRUE(until([&] { return !delegate.codes.empty(); }));
    EXPECT_EQ(screen->statusText(), kNotLive);
    EXPECT_EQ(delegate.codes, std::vector<int64_t>{3});
    EXPECT_EQ(transitions(), 3u);
    // Sixty more seconds show that nothing else was left scheduled.
    scheduler.advance(60);
    event_loop::runFor(std::chrono::milliseconds(50));
    EXPECT_EQ(transitions(), 3u) << "no fourth try";
    EXPECT_EQ(screen->goLiveTries(), 0);

    // Another go-live request: three tries again, and this time the platform takes it.
    for (int i = 0; i < 2; ++i) server.cannedOnce("/liveBroadcasts/transition", {403, kRefusedTransition}, "POST");
    // The broadcast is still created and its stream ready, so this press starts trying without a
    // new insert and without waiting for the clock.
    screen->createStream(YouTubeViewController::kGoLiveTag);
    ASSERT_TRUE(until([&] { return screen->goLiveTries() == 1; }));
    scheduler.advance(3);
    ASSERT_TRUE(until([&] { return screen->goLiveTries() == 2; }));
    scheduler.advance(3);
    ASSERT_TRUE(until([&] { return delegate.live == 1; })) << screen->statusText().toStdString();
    // The codes still hold only the 3 from the first series; a success adds none.
    EXPECT_EQ(delegate.codes, std::vector<int64_t>{3});
    EXPECT_EQ(server.broadcastStatus(broadcastId()), "live");
    EXPECT_EQ(server.broadcastCount(), 1u) << "one broadcast for both requests";
}

// Once the broadcast is on its way live, or live, "Go Live" (the button or
// the remote's command) asks nothing more of the platform: no second
// transition, no "Could not go live" and no failure code for a live broadcast.
TEST_F(YouTubeScreen, GoLiveIsOffWhileTheBroadcastGoesLiveAndOnceItIsLive) {
    open();
    create();
    streaming();
    // Between Ready and the scheduled try, Go Live is off.
    EXPECT_FALSE(screen->goLiveEnabled()) << "going live in 3 seconds";
    screen->createStream(YouTubeViewController::kGoLiveTag);
    event_loop::runFor(std::chrono::milliseconds(50));
    EXPECT_EQ(transitions(), 0u) << "a press while waiting sends nothing";
    scheduler.advance(3);
    ASSERT_TRUE(until([&] { return delegate.live == 1; })) << screen->statusText().toStdString();
    EXPECT_EQ(transitions(), 1u);
    EXPECT_FALSE(screen->goLiveEnabled());
    EXPECT_TRUE(screen->shareEnabled()) << "the watch link can still be shared";

    // The platform refuses a transition of a live broadcast.
    for (int i = 0; i < 3; ++i) server.cannedOnce("/liveBroadcasts/transition", {403, kRefusedTransition}, "POST");
    screen->createStream(YouTubeViewController::kGoLiveTag);
    screen->receivedGoLiveCommandFromRemote();
    // Ten seconds would cover three tries 3 seconds apart, had any series started.
    scheduler.advance(10);
    event_loop::runFor(std::chrono::milliseconds(50));
    EXPECT_EQ(transitions(), 1u);
    EXPECT_EQ(delegate.codes, std::vector<int64_t>{});
    EXPECT_EQ(screen->statusText(), "Live on YouTube");
    EXPECT_EQ(delegate.live, 1);
    // Share still works on a live broadcast and shows the sheet.
    screen->createStream(YouTubeViewController::kShareTag);
    EXPECT_TRUE(screen->shareSheetShown());

    // The stream fails and the broadcast is deleted: a new one can be made and taken live.
    state(TQLiveStreamState::Failed);
    ASSERT_TRUE(until([&] { return screen->eventStatus() == YouTubeViewController::EventStatus::None; }));
    EXPECT_TRUE(screen->goLiveEnabled());
}

TEST_F(YouTubeScreen, TheShareButtonCreatesTheBroadcastAndOffersItsWatchLinkOnceTheStreamIsReady) {
    open();
    // A title with & lets the mail link below check its encoding.
    screen->setEventTitle("Hawks & Owls");
    create(YouTubeViewController::kShareTag);
    EXPECT_FALSE(screen->shareSheetShown());
    streaming();
    EXPECT_EQ(screen->statusText(), "Stream Started and ready to go live");
    EXPECT_FALSE(screen->activitySpinning());
    ASSERT_TRUE(screen->shareSheetShown()) << "opened by itself";
    // Nothing is scheduled: Share readies the broadcast but never takes it live.
    EXPECT_EQ(scheduler.pendingCount(), 0u) << "not taken live";
    // The watch link is the youtube.com watch URL with the broadcast id as v.
    const QString link = "https://www.youtube.com/watch?v=" + QString::fromStdString(broadcastId());
    EXPECT_EQ(screen->watchLink(), link);
    EXPECT_EQ(screen->shareText(), "YouTube Live Stream Video Link: " + link);

    screen->copyWatchLink();
    EXPECT_EQ(copied, QStringList{"YouTube Live Stream Video Link: " + link});
    screen->openWatchLink();
    screen->mailWatchLink();
    ASSERT_EQ(shared.size(), 2);
    EXPECT_EQ(shared[0], QUrl(link));
    EXPECT_EQ(shared[1].scheme(), "mailto");
    const QUrlQuery mail(shared[1]);
    // FullyDecoded returns the whole title only if the & was percent-encoded in the mailto query.
    EXPECT_EQ(mail.queryItemValue("subject", QUrl::FullyDecoded), "Hawks & Owls") << "encoded, not cut at the &";
    EXPECT_EQ(mail.queryItemValue("body", QUrl::FullyDecoded), "YouTube Live Stream Video Link: " + link);

    // With the stream ready the share button offers the link again; go live takes it live.
    screen->closeShareSheet();
    screen->createStream(YouTubeViewController::kShareTag);
    EXPECT_TRUE(screen->shareSheetShown());
    // Go Live with the stream already ready reuses the broadcast made for Share, so one broadcast
    // exists in all.
    screen->createStream(YouTubeViewController::kGoLiveTag);
    ASSERT_TRUE(until([&] { return delegate.live == 1; }));
    EXPECT_EQ(server.broadcastCount(), 1u);
}

// Closing the screen at any step leaves no broadcast half made on the channel.
struct CloseCase {
    const char* name;
    int steps;  // 0 nothing made, 1 creating, 2 created, 3 stream ready, 4 live
    const char* left;  // what remains of the broadcast: "" none, or its status
};

// Runs the same body for each CloseCase row, reusing YouTubeScreen's setup.
class ClosingTheScreen : public YouTubeScreen, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(ClosingTheScreen, LeavesNoBroadcastHalfMade) {
    const CloseCase& row = GetParam();
    open();
    // Step 1 starts creation without waiting, so the close falls while the insert is still in
    // flight.
    if (row.steps == 1) screen->createStream(YouTubeViewController::kShareTag);
    if (row.steps >= 2) create(YouTubeViewController::kShareTag);
    if (row.steps >= 3) streaming();
    if (row.steps >= 4) {
        screen->createStream(YouTubeViewController::kGoLiveTag);
        ASSERT_TRUE(until([&] { return delegate.live == 1; }));
    }
    const std::string id = broadcastId();

    screen->dismissMe();
    EXPECT_EQ(delegate.done, 1);
    // After the close no scheduled try remains, even from step 3, where one was set for 3 seconds
    // later.
    EXPECT_EQ(scheduler.pendingCount(), 0u) << "no try left to run";
    // The screen is destroyed before waiting, so the deletion or completion checked below must
    // happen after it is gone.
    screen.reset();  // the camera screen drops it
    if (row.steps == 1) {
        ASSERT_TRUE(until([&] { return server.requestsTo("/liveBroadcasts", "DELETE").size() == 1; }))
            << "the broadcast that arrived after the close is deleted";
    } else if (row.steps >= 2) {
        // For step 2 and up, waits until the broadcast's status is anything but "ready", including
        // no status at all.
        ASSERT_TRUE(until([&] { return server.broadcastStatus(id) != std::optional<std::string>("ready"); }));
    }
    event_loop::runFor(std::chrono::milliseconds(50));
    // An empty `left` means no broadcast may remain; otherwise its status must match, which is
    // "complete" for the live row.
    if (std::string(row.left).empty()) {
        EXPECT_EQ(server.broadcastCount(), 0u);
    } else {
        EXPECT_EQ(server.broadcastStatus(id), std::optional<std::string>(row.left));
    }
    EXPECT_EQ(delegate.codes, std::vector<int64_t>{});
}

// Each row's name becomes its test name through the last argument.
INSTANTIATE_TEST_SUITE_P(AtEachStep, ClosingTheScreen,
                         ::testing::Values(CloseCase{"BeforeAnythingIsMade", 0, ""},
                                           CloseCase{"WhileTheBroadcastIsCreated", 1, ""},
                                           CloseCase{"AfterItWasCreated", 2, ""},
                                           CloseCase{"WhenItsStreamIsReady", 3, ""},
                                           CloseCase{"WhileItIsLive", 4, "complete"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The DELETE on close fails once with a 500. A toast titled kStillThereTitle must then name the
// event and YouTube Studio as the place to end it.
TEST_F(YouTubeScreen, ABroadcastThatCannotBeDeletedOnCloseIsNamedWithWhereToEndIt) {
    RecordingAlertPresenter alerts;
    TQAlert::setPresenter(&alerts);
    open();
    create();
    server.cannedOnce("/liveBroadcasts", {500, R"({"error":{"code":500,"message":"Backend Error"}})"}, "DELETE");
    screen->dismissMe();
    ASSERT_TRUE(until([&] { return alerts.visibleToast().has_value(); }));
    EXPECT_EQ(alerts.visibleToast()->title, YouTubeViewController::kStillThereTitle);
    EXPECT_TRUE(alerts.visibleToast()->message.contains("Vardlo Live Event")) << alerts.visibleToast()->message.toStdString();
    EXPECT_TRUE(alerts.visibleToast()->message.contains("YouTube Studio"));
    TQAlert::setPresenter(nullptr);
}

// The account line is asked for when the screen opens; when its answer comes
// after a step has failed, the failure stays on the screen.
TEST_F(YouTubeScreen, TheAccountLineArrivingLateNeverHidesAFailure) {
    // The channel request is held, so the account line is still unanswered when the create fails.
    server.cannedOnce("/channels", {.status = 200, .body = {}, .hang = false, .held = true}, "GET");
    open();
    server.cannedOnce("/liveBroadcasts", {403, R"({"error":{"code":403,"message":"The user is not enabled for live streaming."}})"},
                      "POST");
    screen->createStream(YouTubeViewController::kGoLiveTag);
    ASSERT_TRUE(until([&] { return !delegate.codes.empty(); }));
    const QString failure = screen->statusText();
    ASSERT_TRUE(failure.startsWith("Error Creating Event.")) << failure.toStdString();

    server.releaseHeld();
    // heldAnswered counts held replies the fake has sent; 1 means the channel title has gone out
    // to the client.
    ASSERT_TRUE(until([&] { return server.heldAnswered() == 1; }));
    // A later request to the same service answers after the held one was handled.
    bool asked = false;
    // A second channel-title request serves as a marker. By the time it answers, the held one has
    // been handled, so checking the status afterwards is not too early.
    api->getChannelTitle([&](Result<QString>) { asked = true; });
    ASSERT_TRUE(until([&] { return asked; }));
    event_loop::runFor(std::chrono::milliseconds(50));
    // Compared as std::string so both texts are printed if they differ.
    EXPECT_EQ(screen->statusText().toStdString(), failure.toStdString());
}

// What the user sees, and the code the remote gets, when a step fails.
struct FailureCase {
    const char* name;
    std::function<void(YouTubeScreen&)> act;
    const char* statusStartsWith;
    const char* statusContains;
    std::vector<int64_t> codes;
};

// The parameter is an index into cases(). The row lambdas receive a YouTubeScreen& and cast it to
// this class to reach the fixture through these public wrappers.
class YouTubeScreenFailures : public YouTubeScreen, public ::testing::WithParamInterface<size_t> {
public:
    static std::vector<FailureCase> cases();
    void act(const std::function<void(YouTubeScreen&)>& f) { f(*this); }
    FakeYouTubeServer& fake() { return server; }
    YouTubeViewController& controller() { return *screen; }
    std::map<QString, QString>& configuration() { return config; }
    void openScreen() { open(); }
    void makeIt() { create(); }
    void streamingNow() { streaming(); }
    void live(TQLiveStreamState s) { state(s); }
    bool waitFor(const std::function<bool()>& c) { return until(c); }
    RecordingDelegate& told() { return delegate; }
};

std::vector<FailureCase> YouTubeScreenFailures::cases() {
    using F = YouTubeScreenFailures;
    // The cast holds because every test of this suite runs on a YouTubeScreenFailures object.
    auto self = [](YouTubeScreen& s) -> F& { return static_cast<F&>(s); };
    return {
        {"AnEmptyTitleCreatesNothing",
         [self](YouTubeScreen& s) {
             self(s).openScreen();
             // A title of only spaces counts as empty.
             self(s).controller().setEventTitle("  ");
             self(s).controller().createStream(YouTubeViewController::kGoLiveTag);
         },
         "Event Field can not be empty", "", {1}},
        {"TheRemotesGoLiveWithAnEmptyTitleCreatesNothing",
         [self](YouTubeScreen& s) {
             self(s).openScreen();
             self(s).controller().setEventTitle("");
             self(s).controller().receivedGoLiveCommandFromRemote();
         },
         "Event Field can not be empty", "", {1}},
        {"ThePlatformRefusesTheBroadcast",
         [self](YouTubeScreen& s) {
             self(s).openScreen();
             self(s).fake().cannedOnce(
                 "/liveBroadcasts",
                 {403, R"({"error":{"code":403,"message":"The user is not enabled for live streaming.",)"
                       R"("errors":[{"reason":"liveStreamingNotEnabled"}]}})"},
                 "POST");
             self(s).controller().createStream(YouTubeViewController::kGoLiveTag);
             ASSERT_TRUE(self(s).waitFor([&] { return !self(s).told().codes.empty(); }));
         },
         "Error Creating Event. Verify Live Streaming is set up on YouTube or YouTube's rate limit has not been "
         "exceeded.\n(",
         "not enabled for live streaming", {1}},
        {"TheLiveConnectionFails",
         [self](YouTubeScreen& s) {
             self(s).openScreen();
             self(s).makeIt();
             self(s).live(TQLiveStreamState::Connecting);
             // Failed comes right after Connecting, before any streaming. The broadcast is then
             // deleted, code 2 goes to the remote, and the status returns to None.
             self(s).live(TQLiveStreamState::Failed);
             ASSERT_TRUE(self(s).waitFor([&] { return self(s).fake().broadcastCount() == 0; }))
                 << "the broadcast is deleted";
             ASSERT_TRUE(self(s).waitFor(
                 [&] { return self(s).controller().eventStatus() == YouTubeViewController::EventStatus::None; }));
         },
         "Could not connect. Check internet connection.", "", {2}},
        {"TheVideoPlatformIsNotConfigured",
         [self](YouTubeScreen& s) {
             // Without api_base the screen offers neither sign-in nor Go Live, and its status
             // names the "Video platform" setting.
             self(s).configuration().erase("api_base");
             self(s).openScreen();
             EXPECT_FALSE(self(s).controller().goLiveEnabled());
             EXPECT_FALSE(self(s).controller().loginEnabled());
         },
         "", "\"Video platform\"", {}},
    };
}

TEST_P(YouTubeScreenFailures, TellTheUserWhatHappened) {
    // The row is copied out of a freshly built table, so nothing carries over between rows.
    const FailureCase row = cases()[GetParam()];
    act(row.act);
    const QString status = controller().statusText();
    EXPECT_TRUE(status.startsWith(row.statusStartsWith)) << status.toStdString();
    EXPECT_TRUE(status.contains(row.statusContains)) << status.toStdString();
    EXPECT_EQ(told().codes, row.codes);
    EXPECT_FALSE(controller().activitySpinning());
    // Only the empty-title rows also check that the fake received no insert.
    if (std::string(row.statusStartsWith).starts_with("Event Field")) {
        EXPECT_TRUE(fake().requestsTo("/liveBroadcasts", "POST").empty()) << "nothing is created";
    }
}

// The range 0 to 5 covers the five rows of cases().
INSTANTIATE_TEST_SUITE_P(Table, YouTubeScreenFailures, ::testing::Range<size_t>(0, 5),
                         [](const auto& info) { return std::string(YouTubeScreenFailures::cases()[info.param].name); });

}  // namespace

TEST_F(YouTubeScreen, ACameraThatRefusesToPublishEndsTheBroadcastsSetUpAndTheScreenOffersToGoLiveAgain) {
    open();
    // Waits for the account line first, so it has arrived before the refusal text is checked.
    ASSERT_TRUE(until([&] { return screen->statusText().startsWith("Logged into account"); }));
    const QString reason = "Not enough free space to record the stream. <b>Delete</b> files you no longer need.";
    // A non-empty refusal makes the create callback fail with this text, markup included.
    delegate.refusal = reason;
    screen->createStream(YouTubeViewController::kGoLiveTag);
    ASSERT_TRUE(until([&] { return delegate.created == 1; }));
    const std::string refusedId = broadcastId();
    EXPECT_EQ(screen->statusText(), reason) << "the refusal's own text, as it stands";
    EXPECT_EQ(screen->eventStatus(), YouTubeViewController::EventStatus::None);
    EXPECT_FALSE(screen->activitySpinning());
    EXPECT_FALSE(screen->endEnabled());
    EXPECT_TRUE(screen->goLiveEnabled()) << "offered again once the cause is mended";
    EXPECT_EQ(delegate.codes, std::vector<int64_t>{2});
    // The refused broadcast is deleted, since nothing publishes to it.
    ASSERT_TRUE(until([&] { return server.requestsTo("/liveBroadcasts", "DELETE").size() == 1; }));
    event_loop::runFor(std::chrono::milliseconds(50));
    EXPECT_EQ(server.broadcastCount(), 0u) << "nothing publishes to it, so it is not left on the platform";

    // The user frees space and presses Go Live again: a new broadcast, published to.
    delegate.refusal.clear();
    screen->createStream(YouTubeViewController::kGoLiveTag);
    ASSERT_TRUE(until([&] { return delegate.created == 2; })) << screen->statusText().toStdString();
    EXPECT_EQ(screen->eventStatus(), YouTubeViewController::EventStatus::Created);
    // The second broadcast is new, not the deleted one.
    EXPECT_NE(broadcastId(), refusedId);
    EXPECT_EQ(screen->statusText(), "Event successfully created!");
    EXPECT_EQ(server.broadcastCount(), 1u);
}
