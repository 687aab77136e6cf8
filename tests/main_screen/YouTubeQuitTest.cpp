// Quitting with the video platform's screen open: the broadcast is completed
// (or deleted when it never went live) before the quit goes on, and a
// platform that does not answer holds the quit only for its bound, which
// the log then names. Time is the manual clock's; the platform is the local
// fake.
#include "live/YouTubeApiFixture.h"

#include "app/Settings.h"
#include "live/TQLiveStreamState.h"
#include "live/YouTubeViewController.h"
#include "main_screen/YouTubePresenter.h"
#include "platform/Clock.h"
#include "platform/Scheduler.h"
#include "platform/UserDefaults.h"
#include "support/LogLines.h"

#include <QDir>
#include <QTemporaryDir>

namespace {

// Counts only the three callbacks the test checks (Done, event created, gone live); the rest do
// nothing, and the create callback always reports success.
struct CountingDelegate final : YouTubeViewControllerDelegate {
    int done = 0, created = 0, live = 0;
    void youTubeViewControllerDoneSelected() override { ++done; }
    void youTubeViewControllerDidFinish() override {}
    Result<> youTubeViewControllerDidCreateEvent() override {
        ++created;
        return Result<>::success();
    }
    void youTubeViewControllerDidGoLive() override { ++live; }
    void youTubeViewControllerSendResponseToRemote(int64_t) override {}
};

struct QuitCase {
    const char* name;
    bool goLive;        // the broadcast went live before the quit; otherwise it was only made
    bool answers;       // the platform answers the quit's request
    // Checked by its first character, so the empty string means the broadcast must be gone from
    // the fake.
    const char* after;  // the broadcast's status at the platform after the quit; "" deleted
};

// Each row names its test through the name printer at the instantiation below.
const QuitCase kQuits[] = {
    {"ALiveBroadcastIsCompleted", true, true, "complete"},
    {"ABroadcastNotYetLiveIsDeleted", false, true, ""},
    {"APlatformThatDoesNotAnswerHoldsTheQuitOnlyForItsBound", true, false, "live"},
};

class YouTubeQuit : public YouTubeApiFixture, public ::testing::WithParamInterface<QuitCase> {
protected:
    QTemporaryDir dir;
    UserDefaults defaults{QDir(dir.path()).filePath("d.json")};
    Settings settings{defaults, secrets, Settings::Probes{[] { return false; }, [] { return false; }}};
    ManualClock clock{0};
    ManualScheduler scheduler{clock};
    CountingDelegate delegate;
    std::unique_ptr<YouTubeApi> api = signedInApi();
    // The presenter reaches the client only through this getter, which hands back the fixture's
    // signed-in API on each call.
    YouTubePresenter presenter{settings, [this]() -> YouTubeApi& { return *api; }, scheduler, {}, {}};
};

TEST_P(YouTubeQuit, EndsTheBroadcastFirstWithinItsBound) {
    const QuitCase& c = GetParam();
    // Counts log lines with this text from here on, so zero or one can be asserted after the quit.
    const LogLines unanswered("YouTube did not answer within 5 s while Vardlo quit");
    presenter.open(delegate);
    YouTubeViewController& screen = *presenter.controller();
    screen.setEventTitle("Final");
    screen.createStream(YouTubeViewController::kGoLiveTag);
    // Creation finishes asynchronously on the event loop; on a timeout the screen's status text is
    // printed to show where it stopped.
    ASSERT_TRUE(event_loop::runUntil([&] { return delegate.created == 1; })) << screen.statusText().toStdString();
    const std::string id = screen.liveEvent()->getIdentifier().toStdString();
    if (c.goLive) {
        server.setStreamsStatus("active");
        // Reporting the Streaming state while the fake's streams are active is what lets the event
        // reach Ready.
        presenter.hooks().liveStateDidChange(static_cast<int>(TQLiveStreamState::Streaming));
        // Advancing by zero runs tasks already due without moving the clock.
        scheduler.advance(0);
        ASSERT_TRUE(event_loop::runUntil([&] { return screen.eventStatus() == YouTubeViewController::EventStatus::Ready; }));
        // Going live is scheduled this many seconds after Ready, so only this advance triggers it.
        scheduler.advance(YouTubeViewController::kGoLiveDelaySeconds);
        ASSERT_TRUE(event_loop::runUntil([&] { return delegate.live == 1; })) << screen.statusText().toStdString();
    }
    if (!c.answers) {
        FakeYouTubeServer::Canned silent;
        silent.hang = true;
        // The hang applies to the next transition POST only, so the earlier go-live transition is
        // answered normally.
        server.cannedOnce("/liveBroadcasts/transition", silent, "POST");
    }

    int quits = 0;
    presenter.hooks().finishBeforeQuit([&] { ++quits; });
    // Quitting closes the open screen the same way as choosing Done.
    EXPECT_EQ(delegate.done, 1) << "closed as \"Done\" is";
    if (c.answers) {
        ASSERT_TRUE(event_loop::runUntil([&] { return quits > 0; }));
        EXPECT_EQ(unanswered.count(), 0);
    } else {
        // Waits for two transition POSTs: the one from going live and the quit's, which now hangs,
        // so the bound starts before time moves.
        ASSERT_TRUE(event_loop::runUntil([&] { return server.requestsTo("/liveBroadcasts/transition", "POST").size() == 2; }));
        // Stops 0.1 s short of the bound and then steps 0.2 s past it; with a 5 s bound that is
        // 4.9 s, then 5.1 s.
        scheduler.advance(YouTubePresenter::kQuitWaitSeconds - 0.1);
        EXPECT_EQ(quits, 0) << "the quit waits for the platform";
        scheduler.advance(0.2);
        EXPECT_EQ(unanswered.count(), 1) << "the log says the broadcast may still be on the platform";
    }
    EXPECT_EQ(quits, 1);
    const auto status = server.broadcastStatus(id);
    if (*c.after) {
        EXPECT_EQ(status, std::optional<std::string>(c.after));
    } else {
        EXPECT_FALSE(status.has_value()) << "deleted";
    }
    // Another full bound after the quit must not fire the continuation a second time, even in the
    // answered cases.
    scheduler.advance(YouTubePresenter::kQuitWaitSeconds);
    EXPECT_EQ(quits, 1) << "once";
}

INSTANTIATE_TEST_SUITE_P(Table, YouTubeQuit, ::testing::ValuesIn(kQuits),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(YouTubeQuitWithoutScreen, QuitsAtOnceWithoutTouchingTheClient) {
    QTemporaryDir dir;
    UserDefaults defaults{QDir(dir.path()).filePath("d.json")};
    MemorySecretStore secrets{true};
    Settings settings{defaults, secrets, Settings::Probes{[] { return false; }, [] { return false; }}};
    ManualClock clock{0};
    ManualScheduler scheduler{clock};
    int clients = 0;
    // Counts each time the client is asked for; zero means none was made.
    YouTubePresenter presenter{settings, [&]() -> YouTubeApi& {
                                   ++clients;
                                   return YouTubeApi::instance();
                               },
                               scheduler, {}, {}};
    int quits = 0;
    // With no screen opened the continuation runs before this call returns, with no clock advance
    // or event loop.
    presenter.finishBeforeQuit([&] { ++quits; });
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(clients, 0) << "a client never made is not made for the quit (it would read the keyring)";
}

}  // namespace
