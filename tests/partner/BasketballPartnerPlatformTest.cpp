// The partner streaming platform's set-up as the basketball controls own it:
// opened from the button beside the wizard, signed in against a local fake
// of the platform, and the platform's event stopped when the game ends.
#include "BasketballControlsTestSupport.h"
#include "FakeBasketballWizard.h"
#include "partner/PartnerStreamingFakePlatform.h"
#include "partner/ZembraApi.h"
#include "partner/ZembraSetupViewController.h"
#include "partner/ZembraSetupWidget.h"
#include "partner/ZembraUserDefaults.h"
#include "partner/basketball/BasketballControlsPresenter.h"
#include "partner/basketball/BasketballWizardOverlayView.h"
#include "partner/basketball/ZembraSetupPresenter.h"
#include "support/EventLoopWait.h"
#include "support/FakeKeyring.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {
// The fake platform's sign-in reply; the test expects its token to become the client's access
// token and to be sent as the bearer of the stop.
const QByteArray kAccountReply = R"({"status":"success","data":{"token":"tok-z","fullName":"Ada",
  "channelUri":"https://watch.example/ada","livesource":{"streamUri":"rtmps://live.example/app","streamKey":"sk"}}})";

// The program's configuration of the platform's address, for one test.
struct PlatformAddress {
    // Sets the variable the platform configuration is read from, so clients built while this
    // object lives target the fake; the destructor unsets it and does not restore an earlier
    // value.
    explicit PlatformAddress(const QString& url) {
        qputenv(ZembraApiConfiguration::kEnvironmentVariable, url.toUtf8());
    }
    ~PlatformAddress() { qunsetenv(ZembraApiConfiguration::kEnvironmentVariable); }
};
}  // namespace

TEST(BasketballPartnerPlatform, TheSetUpBesideTheWizardSignsInAndTheGamesEndStopsThePlatformsEvent) {
    zembra_test::FakePlatform platform;
    // Only these two routes get an answer: the sign-in, and the stop of event ev7, the id the
    // broadcast below carries.
    platform.reply("POST", "/api/signin", {200, kAccountReply, {}});
    platform.reply("PATCH", "/api/stop-event/ev7", {204, {}, {}});
    // Declared before the presenter, so the address is already set whenever the presenter reads it
    // and is removed only after the presenter has been destroyed.
    PlatformAddress address(platform.baseUrl());

    BoardWorld world;
    CaptureChain chain;
    FakeStrovikService statistics;
    QNetworkAccessManager network;
    StrovikApi strovik(StrovikServiceConfig::make(statistics.baseUrl().toString(), "0f8fad5b-d9cb-469f-a165-70867728950e",
                                                  "abcdefghij0123456789ABCDEFGHIJ0123456789"),
                       network, world.scheduler);
    RecordingAlertPresenter alerts;
    // Alerts are recorded so the test can press them by index; the presenter is detached at the
    // end, after the controls presenter is gone.
    TQAlert::setPresenter(&alerts);
    UserDefaults loginDefaults(world.dir.filePath("logins.json"));
    FakeKeyring keyring(world.dir.filePath("keyring.json"));
    ZembraUserDefaults logins(loginDefaults, keyring);
    BasketballWizardFactory wizards;
    wizards.makeWizard = [] { return std::make_unique<FakeBasketballWizard>(); };
    auto presenter = std::make_unique<BasketballControlsPresenter>(BasketballControlsPresenter::Dependencies{
        nullptr, world.settings, world.storage, strovik, std::move(wizards), {}, &world.center, &world.scheduler,
        &world.secrets, [](const QString&) {}, &logins});
    std::unique_ptr<ScoreboardBase> board =
        ScoreboardFactory::createBoard(SBStyle::Logoboard, chain.passThrough, world.services());
    presenter->setScoreboard(board.get());
    presenter->showControls(true);
    ASSERT_NE(presenter->overlay(), nullptr);

    // Opened from the button beside the wizard.
    auto* open = presenter->overlay()->findChild<QPushButton*>(QStringLiteral("zembraSetupButton"));
    ASSERT_NE(open, nullptr);
    // The click creates or shows the set-up, which the presenter then exposes through
    // zembraSetup().
    open->click();
    ZembraSetupPresenter* setup = presenter->zembraSetup();
    ASSERT_NE(setup, nullptr);
    ASSERT_TRUE(setup->isShown());
    ZembraSetupWidget* form = setup->widget();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->parentWidget(), presenter->overlay()) << "over the wizard";
    EXPECT_FALSE(form->isHidden());
    // To be looked at: the set-up over the dimmed picture, its button in the corner.
    presenter->overlay()->resize(1280, 720);
    QDir().mkpath(QStringLiteral("partner_wizard_pages"));
    presenter->overlay()->grab().save(QStringLiteral("partner_wizard_pages/streaming-platform-sign-in.png"));

    // Signed in against the fake platform: the screen closes, the client keeps the token.
    form->field(ZembraSetupViewController::LoginPage, ZembraSetupViewController::UsernameField)->setText("ada@example.com");
    form->field(ZembraSetupViewController::LoginPage, ZembraSetupViewController::PasswordField)->setText("pa55");
    form->button(ZembraSetupViewController::LoginPage, ZembraSetupViewController::LoginButton)->click();
    // Polls the event loop until the set-up holds a login, bounded by the helper's limit.
    ASSERT_TRUE(event_loop::runUntil([&] { return setup->login().has_value(); }, 30));
    EXPECT_FALSE(setup->isShown());
    EXPECT_TRUE(form->isHidden());
    EXPECT_EQ(presenter->zembraApi()->accessToken(), "tok-z");
    EXPECT_EQ(logins.username(), "ada@example.com");

    // A game runs and ends: the platform's event is stopped with that token.
    BroadcastObject game;
    // Handed over as if the wizard had closed with this broadcast; its eventId matches the stop
    // route the fake answers.
    game.eventId = "ev7";
    game.rtmpUrlString = "rtmp://127.0.0.1/live/k";
    presenter->controller()->azWizardDidCloseWithBroadcast(game);
    ASSERT_EQ(alerts.alertCount(), 1);
    // The first alert is answered No, after which the live stream must still be selected for the
    // toggle below to end the game.
    ASSERT_TRUE(alerts.press(0, "No"));
    ASSERT_TRUE(presenter->controller()->state().liveStreamSelected);
    // Toggling a running game asks kStopQuestion as the second alert; answering Yes ends the game.
    presenter->controller()->toggleStartStop();
    ASSERT_EQ(alerts.alertCount(), 2);
    EXPECT_EQ(alerts.alert(1).message, BasketballViewController::kStopQuestion);
    ASSERT_TRUE(alerts.press(1, "Yes"));
    // Two requests in total, the sign-in and the stop; the last one is checked for method, path
    // and the token from the sign-in.
    ASSERT_TRUE(event_loop::runUntil([&] { return platform.requests().size() == 2; }, 30));
    const zembra_test::SeenRequest stop = platform.requests().back();
    EXPECT_EQ(stop.method, "PATCH");
    EXPECT_EQ(stop.path, "/api/stop-event/ev7");
    EXPECT_EQ(stop.headers.value("authorization"), "Bearer tok-z");

    // Destroyed before the recording presenter is detached, so no alert raised while the presenter
    // shuts down is left without a presenter.
    presenter.reset();
    TQAlert::setPresenter(nullptr);
}

// Close on the set-up's log-in page closes it without a sign-in.
TEST(BasketballPartnerPlatform, CloseOnTheSetUpClosesIt) {
    zembra_test::FakePlatform platform;
    PlatformAddress address(platform.baseUrl());
    QNetworkAccessManager network;
    // With a manual clock nothing time-driven runs unless the test advances it, and this test
    // never does.
    ManualClock clock;
    ManualScheduler scheduler(clock);
    // load() reads the address set by PlatformAddress just above.
    ZembraApi api(ZembraApiConfiguration::load(), network, scheduler);
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath("logins.json"));
    FakeKeyring keyring(dir.filePath("keyring.json"));
    ZembraUserDefaults logins(defaults, keyring);
    QWidget host;
    // The callback parents the widget to host, which stands in for the overlay.
    ZembraSetupPresenter setup(api, logins, [&host](QWidget* widget) { widget->setParent(&host); });
    setup.show();
    ASSERT_NE(setup.widget(), nullptr);
    EXPECT_EQ(setup.widget()->parentWidget(), &host);
    EXPECT_EQ(api.delegate(), setup.controller()) << "the screen hears the platform";
    // On the log-in page the next button acts as Close: the set-up hides and no login is stored.
    setup.widget()->nextButton()->click();
    EXPECT_FALSE(setup.isShown());
    EXPECT_FALSE(setup.login().has_value());
    // Closing does not destroy the set-up; show() brings it up again.
    setup.show();
    EXPECT_TRUE(setup.isShown()) << "opened again";
}
