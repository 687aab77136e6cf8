// The video platform live screen's window: it draws the controller's state
// (the not-configured text, the share sheet with the watch link) and its
// buttons and its close box reach the controller. Renders to
// VARDLO_RENDER_DIR when set, to look at.
#include "YouTubeApiFixture.h"

#include "app/Settings.h"
#include "live/TQLiveStreamState.h"
#include "live/YouTubeViewController.h"
#include "live/YouTubeWindow.h"
#include "platform/Clock.h"
#include "platform/Scheduler.h"
#include "platform/UserDefaults.h"
#include "support/ShownText.h"

#include <QComboBox>
#include <QDir>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Counts "Done" presses and created events. Event creation always succeeds, so the controller goes
// on to the stream stage, and `created` is what the asynchronous waits poll. The other callbacks
// do nothing.
struct CountingDelegate final : YouTubeViewControllerDelegate {
    int done = 0, created = 0;
    void youTubeViewControllerDoneSelected() override { ++done; }
    void youTubeViewControllerDidFinish() override {}
    Result<> youTubeViewControllerDidCreateEvent() override {
        ++created;
        return Result<>::success();
    }
    void youTubeViewControllerDidGoLive() override {}
    void youTubeViewControllerSendResponseToRemote(int64_t) override {}
};

// Writes a PNG only when VARDLO_RENDER_DIR is set and non-empty, so renders never change an
// outcome.
void saveRendering(QWidget& widget, const QString& name) {
    if (const QString dir = qEnvironmentVariable("VARDLO_RENDER_DIR"); !dir.isEmpty())
        widget.grab().save(QDir(dir).filePath(name));
}

class YouTubeWindowTest : public YouTubeApiFixture {
protected:
    // The API is stored before the controller is built because the controller is given `*api`. The
    // delegate and share services are set before the window is made and presented. The copy
    // service appends to `copied`, and the URL opener always reports success.
    void make(std::unique_ptr<YouTubeApi> client) {
        api = std::move(client);
        controller = std::make_unique<YouTubeViewController>(settings, *api, scheduler);
        controller->setDelegate(&delegate);
        controller->setShareServices({[this](const QString& text) { copied << text; }, [](const QUrl&) { return true; }});
        window = std::make_unique<YouTubeWindow>(*controller);
        window->present();
    }

    // Fields are built in declaration order. `dir` must come before `defaults`, whose d.json lives
    // inside it, and `clock` before `scheduler`. They are destroyed in reverse, so `window` goes
    // before `controller` and `controller` before `api`, keeping each reference valid.
    QTemporaryDir dir;
    UserDefaults defaults{QDir(dir.path()).filePath("d.json")};
    Settings settings{defaults, secrets, Settings::Probes{[] { return false; }, [] { return false; }}};
    // The clock starts at 0. Time only moves when the tests call `scheduler.advance`, and
    // `advance(0)` runs what is due now.
    ManualClock clock{0};
    ManualScheduler scheduler{clock};
    CountingDelegate delegate;
    std::unique_ptr<YouTubeApi> api;
    std::unique_ptr<YouTubeViewController> controller;
    std::unique_ptr<YouTubeWindow> window;
    // Collects each text passed to the copy service, in order.
    QStringList copied;
};

// Erasing client_id leaves the controller unconfigured. The status points to the README section,
// all four action buttons are off, the share sheet is hidden, and Done still reaches the delegate
// exactly once.
TEST_F(YouTubeWindowTest, WithoutConfigurationItSaysHowToConfigureAndOffersNothingToStart) {
    config.erase("client_id");
    make(makeApi());
    // The streamed text puts the actual status into the failure message.
    EXPECT_TRUE(window->status().text().contains("README, \"Video platform\"")) << window->status().text().toStdString();
    EXPECT_FALSE(window->loginButton().isEnabled());
    EXPECT_FALSE(window->goLiveButton().isEnabled());
    EXPECT_FALSE(window->shareButton().isEnabled());
    EXPECT_FALSE(window->endButton().isEnabled());
    EXPECT_FALSE(window->shareSheet().isVisible());
    saveRendering(*window, "youtube-not-configured.png");
    window->doneButton().click();
    EXPECT_EQ(delegate.done, 1);
}

TEST_F(YouTubeWindowTest, TheShareSheetShowsTheWatchLinkAndItsButtonsReachTheController) {
    make(signedInApi());
    EXPECT_EQ(window->loginButton().text(), "Sign Out");
    EXPECT_EQ(window->privacyPicker().count(), 3);
    // Cleared first so the typed text replaces any title already in the field.
    window->eventTextField().clear();
    QTest::keyClicks(&window->eventTextField(), "Semi-final");
    // `setCurrentIndex` does not emit `activated`, which Qt sends only for user picks, so the
    // signal is emitted by hand. Index 2 is stored as "private".
    window->privacyPicker().setCurrentIndex(2);
    emit window->privacyPicker().activated(2);
    EXPECT_EQ(settings.liveStreamPrivacyStatus(), "private");

    // Share creates the broadcast asynchronously. The wait ends when the delegate has seen one
    // creation.
    window->shareButton().click();
    ASSERT_TRUE(event_loop::runUntil([&] { return delegate.created == 1; })) << window->status().text().toStdString();
    // The POSTed broadcast's snippet title is the typed text.
    EXPECT_EQ(server.requestsTo("/liveBroadcasts", "POST").front().json()["snippet"].toObject()["title"].toString(),
              "Semi-final");
    // The server's stream is marked active before Streaming is reported, and `advance(0)` runs the
    // work the controller scheduled for now. The sheet then appears asynchronously.
    server.setStreamsStatus("active");
    controller->liveStateDidChange(static_cast<int>(TQLiveStreamState::Streaming));
    scheduler.advance(0);
    ASSERT_TRUE(event_loop::runUntil([&] { return controller->shareSheetShown(); }));
    EXPECT_TRUE(window->shareSheet().isVisible());
    EXPECT_EQ(window->status().text(), "Stream Started and ready to go live");
    // The sheet's first QLabel is the watch-link label.
    const QLabel* link = window->shareSheet().findChild<QLabel*>();
    ASSERT_TRUE(link);
    EXPECT_EQ(link->text(), controller->shareText());
    saveRendering(*window, "youtube-share-sheet.png");
    // The button is found by its text, so the copy service must receive `shareText()` exactly
    // once.
    for (QPushButton* button : window->shareSheet().findChildren<QPushButton*>())
        if (button->text() == "Copy Link") button->click();
    EXPECT_EQ(copied, QStringList{controller->shareText()});

    // The close box is "Done": the broadcast that never went live is deleted.
    window->close();
    // Closing counts as one "Done". The unused broadcast is then removed on the server, while
    // settings keep the title.
    EXPECT_EQ(delegate.done, 1);
    ASSERT_TRUE(event_loop::runUntil([&] { return server.broadcastCount() == 0; }));
    EXPECT_EQ(settings.liveStreamEventName(), "Semi-final") << "the title is kept when the screen goes";
}

// "Go Live" is drawn off whenever a press would do nothing: while its
// broadcast is made, while the stream connects, during the delay before the
// broadcast goes live, and once it is live.
TEST_F(YouTubeWindowTest, GoLiveIsDrawnOffWhileItsBroadcastIsMadeConnectsAndWaitsToGoLive) {
    make(signedInApi());
    window->eventTextField().clear();
    QTest::keyClicks(&window->eventTextField(), "Semi-final");
    ASSERT_TRUE(window->goLiveButton().isEnabled());
    // The status and the disabled button change at once on the click, before any server reply.
    window->goLiveButton().click();
    EXPECT_EQ(window->status().text(), "Creating Event...");
    EXPECT_FALSE(window->goLiveButton().isEnabled());
    ASSERT_TRUE(event_loop::runUntil([&] { return delegate.created == 1; })) << window->status().text().toStdString();
    EXPECT_FALSE(window->goLiveButton().isEnabled()) << window->status().text().toStdString();

    // Each reported state is followed by `advance(0)` so the controller's scheduled update reaches
    // the window.
    controller->liveStateDidChange(static_cast<int>(TQLiveStreamState::Connecting));
    scheduler.advance(0);
    EXPECT_EQ(window->status().text(), "Connecting...");
    EXPECT_FALSE(window->goLiveButton().isEnabled());

    server.setStreamsStatus("active");
    controller->liveStateDidChange(static_cast<int>(TQLiveStreamState::Streaming));
    scheduler.advance(0);
    ASSERT_TRUE(event_loop::runUntil([&] { return window->status().text() == "Stream Started... going live"; }))
        << window->status().text().toStdString();
    EXPECT_FALSE(window->goLiveButton().isEnabled());
    saveRendering(*window, "youtube-going-live.png");

    // Advancing by the go-live delay runs the transition. The button stays off once live.
    scheduler.advance(YouTubeViewController::kGoLiveDelaySeconds);
    ASSERT_TRUE(event_loop::runUntil([&] { return controller->isLive(); })) << window->status().text().toStdString();
    EXPECT_FALSE(window->goLiveButton().isEnabled());
    // Exactly one POST shows that going live reused the broadcast made at the click.
    EXPECT_EQ(server.requestsTo("/liveBroadcasts", "POST").size(), 1u) << "one broadcast";
}

// The channel's title from the platform is shown as written: markup in it is never drawn.
TEST_F(YouTubeWindowTest, TheChannelsTitleShowsMarkupAsWritten) {
    // The channel title is set to the shared hostile-markup text. The status must show it
    // literally once the account line appears.
    const QString markup = shown_text::hostileMarkup();
    server.setChannel(QJsonObject{{"id", "UC1"}, {"snippet", QJsonObject{{"title", markup}}}});
    make(signedInApi());
    ASSERT_TRUE(event_loop::runUntil([&] { return window->status().text().contains("Logged into account"); }))
        << window->status().text().toStdString();
    EXPECT_TRUE(shown_text::showsAsWritten(window->status(), markup)) << window->status().text().toStdString();
}

// The client starts with an expired access token and a refresh token different from the one the
// server is given, so the first renewal is refused.
TEST_F(YouTubeWindowTest, ARefusedRenewalSignsOutForGoodAndOffersSignInAgain) {
    server.setTokens("access-fresh", "refresh-current", "access-renewed");
    make(signedInApi("access-expired", "refresh-revoked"));
    // Before any reply the stored tokens still count as signed in.
    EXPECT_EQ(window->loginButton().text(), "Sign Out") << "signed in, as far as Vardlo knows";
    ASSERT_TRUE(event_loop::runUntil([&] { return window->status().text().contains("no longer accepts"); }))
        << window->status().text().toStdString();
    EXPECT_EQ(window->loginButton().text(), "Sign In");
    EXPECT_TRUE(window->loginButton().isEnabled());
    EXPECT_FALSE(window->goLiveButton().isEnabled());
    EXPECT_FALSE(window->shareButton().isEnabled());
    // The refusal clears the API's authorization and the stored "google_auth" secret. The single
    // /token request shows no retry.
    EXPECT_FALSE(api->isAuthorized());
    EXPECT_FALSE(secrets.value("google_auth").has_value()) << "the dead tokens are not kept for the next start";
    EXPECT_EQ(server.requestsTo("/token").size(), 1u);
}

// The first /channels reply is a 403 whose message holds HTML tags. It must reach the status as
// literal text.
TEST_F(YouTubeWindowTest, ThePlatformsTextsAreShownAsTheyAreNeverAsMarkup) {
    const std::string quota =
        R"({"error":{"code":403,"message":"<b>Quota</b> exceeded, see <a href=\"https://example.invalid/\">here</a>"}})";
    server.cannedOnce("/channels", {403, quota});
    make(signedInApi());
    ASSERT_TRUE(event_loop::runUntil([&] { return window->status().text().contains("Quota"); }))
        << window->status().text().toStdString();
    EXPECT_TRUE(window->status().text().contains("<b>Quota</b> exceeded")) << window->status().text().toStdString();
    // `Qt::PlainText` stops QLabel from detecting and rendering rich text, which `Qt::AutoText`
    // would do. The link label keeps the same format.
    EXPECT_EQ(window->status().textFormat(), Qt::PlainText);
    const QLabel* link = window->shareSheet().findChild<QLabel*>();
    ASSERT_TRUE(link);
    EXPECT_EQ(link->textFormat(), Qt::PlainText);
    saveRendering(*window, "youtube-markup-as-text.png");
}

}  // namespace

// Escape is the window's way out: it hides the watch link first, as
// "Hide Link" does, then it is "Done".
TEST_F(YouTubeWindowTest, EscapeHidesTheLinkFirstThenIsDone) {
    // The share sheet is brought up the same way as in the share-sheet case, then Escape is sent
    // through the focused title field.
    make(signedInApi());
    window->eventTextField().clear();
    QTest::keyClicks(&window->eventTextField(), "Semi-final");
    window->shareButton().click();
    ASSERT_TRUE(event_loop::runUntil([&] { return delegate.created == 1; })) << window->status().text().toStdString();
    server.setStreamsStatus("active");
    controller->liveStateDidChange(static_cast<int>(TQLiveStreamState::Streaming));
    scheduler.advance(0);
    ASSERT_TRUE(event_loop::runUntil([&] { return controller->shareSheetShown(); }));

    window->eventTextField().setFocus(Qt::OtherFocusReason);
    QTest::keyClick(&window->eventTextField(), Qt::Key_Escape);
    // The first Escape only hides the link, leaving `done` at 0. The second counts as Done.
    EXPECT_FALSE(controller->shareSheetShown()) << "as Hide Link";
    EXPECT_EQ(delegate.done, 0);
    QTest::keyClick(&window->eventTextField(), Qt::Key_Escape);
    EXPECT_EQ(delegate.done, 1) << "as Done";
}
