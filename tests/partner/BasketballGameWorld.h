/*
 * A gtest fixture that builds the basketball controls presenter, the camera screen controller and
 * its view in SetUp, over an RTMP server started per test and a fake statistics service loaded
 * with canned replies. The presenter is built first and handed to the screen through its services;
 * the view is built from the screen and then given to the presenter, so objects made later can
 * reach all three. The step helpers are meant to be chained: signInAndPressStart runs the wizard
 * up to START, signInAndStartTheGame also declines recording and waits for published data, and
 * endTheGame stops it. Each wait is bounded by kWaitMs.
 */
#pragma once
// The partner basketball edition for real, over the real camera screen on the
// test pattern, wired as the program wires it: the statistics client and the
// wizard over a local fake of the statistics service, the controls in the
// camera screen, and the camera publishing to a local nginx-rtmp at the link
// the broadcast returns. Steps play a game through the widgets as a
// scorekeeper would.
#include "FakeStrovikService.h"
#include "main_screen/MainScreenFakes.h"

#include "app/HLButton.h"
#include "main_screen/CameraScreenView.h"
#include "main_screen/MainScreenLiveSession.h"
#include "partner/ArvenzaUserDefaults.h"
#include "partner/StrovikApi.h"
#include "partner/basketball/ArvenzaWizardViewController.h"
#include "partner/basketball/ArvenzaWizardWidget.h"
#include "partner/basketball/BasketballControlsPresenter.h"
#include "partner/basketball/BasketballControlsWidget.h"
#include "partner/basketball/BasketballViewController.h"
#include "partner/basketball/BasketballWizardOverlayView.h"
#include "support/FakeKeyring.h"
#include "support/NginxRtmpServer.h"

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class BasketballGameWorld : public ::testing::Test {
protected:
    static constexpr int kWaitMs = 30000;  // generous: a slow machine must not fail, only take longer
    // Appended after the server address in the event's stream url and returned as the broadcast's
    // key, so the camera publishes under this name.
    static constexpr const char* kStreamKey = "bb-game-6";

    void SetUp() override {
        qputenv("VARDLO_CAMERA", "test");
        useMemorySecretStore();
        QString error;
        // A fatal failure in SetUp skips the test body; the server's own error text is printed
        // with it.
        ASSERT_TRUE(nginx.start(&error)) << error.toStdString();
        // The default replies point the broadcast at this server: the url is built for an empty
        // stream name and its last character is dropped, because the replies' format adds '/' and
        // the key itself.
        answerAsTheStatisticsService(nginx.rtmpUrl("live", QString()).chopped(1));
        settings().defaults().setBool("SettingsSoundEffects2Key", false);
        settings().setPreferences();
        // Alerts and toasts go to the recording presenter, which answer() and toastSays() poll;
        // TearDown detaches it again.
        TQAlert::setPresenter(&alerts);

        BasketballWizardFactory wizardFactory;
        wizardFactory.makeWizard = [this]() -> std::unique_ptr<BasketballWizard> {
            return std::make_unique<ArvenzaWizardViewController>(partnerStore, Scheduler::main());
        };
        // The static_cast is valid only because makeWizard above always builds an
        // ArvenzaWizardViewController.
        wizardFactory.makeWidget = [](BasketballWizard& made) -> QWidget* {
            return new ArvenzaWizardWidget(static_cast<ArvenzaWizardViewController&>(made));
        };
        // Takes the same settings, store and statistics client as the screen; any message text it
        // reports is appended to messages for tests to inspect.
        presenter = std::make_unique<BasketballControlsPresenter>(BasketballControlsPresenter::Dependencies{
            nullptr, settings(), sb(), strovikApi, std::move(wizardFactory), {}, nullptr, nullptr, nullptr,
            [this](const QString& text) { messages << text; }});
        MainViewController::Services services;
        services.remote = &remote;
        services.freeSpaceLeftInGB = [] { return 100.0; };
        // Runs only when a session starts, after SetUp has finished, so screen is already set;
        // view is checked for null because it is held through a QPointer.
        services.makeSession = [this](const LiveStreamAccount& a) -> std::unique_ptr<MainScreenSession> {
            return MainScreenLiveSession::make(a, settings(), *screen, view ? view->pictureHost() : nullptr);
        };
        services.basketballControls = presenter.get();
        services.iTunesUserReviewCheck = [this] { ++reviewChecks; };
        // services is taken at construction, so every callback above has to be filled in before
        // this line.
        screen = std::make_unique<MainViewController>(settings(), sb(), SecretStore::shared(), ui, Scheduler::main(),
                                                      services);
        // The view has no parent and is held through a QPointer, which is why TearDown deletes it
        // explicitly.
        view = new CameraScreenView(*screen, ui, Scheduler::main());
        // This can only happen here, once the view exists, since the view needs the screen and the
        // screen needs the presenter.
        presenter->setCameraScreen(view);
        view->resize(1280, 720);
        view->show();
        screen->viewDidLoad();
        screen->viewDidAppear();
        // Each test starts only after the launch is complete; a timeout fails SetUp.
        ASSERT_TRUE(QTest::qWaitFor([&] { return screen->launchIsComplete(); }, kWaitMs));
    }

    // Teardown runs roughly in reverse order of dependency: the presenter, which was given the
    // view, goes first, then the view, which refers to the screen, then the screen. The alert
    // presenter is detached last.
    void TearDown() override {
        presenter.reset();
        delete view.data();
        screen.reset();
        TQAlert::setPresenter(nullptr);
    }

    static Settings& settings() { return Settings::getInstance(); }
    static SBStorage& sb() { return SBStorage::getInstance(); }
    // Valid only after the presenter has made its wizard, which happens once the controls are
    // shown.
    ArvenzaWizardViewController& wizard() { return static_cast<ArvenzaWizardViewController&>(*presenter->wizard()); }
    QWidget* wizardWidget() { return presenter->overlay()->findChild<ArvenzaWizardWidget*>(); }
    BasketballControlsWidget* controls() { return presenter->widget(); }

    // A missing widget records a non-fatal failure that names it and returns null, so the test
    // continues and fails at the caller's next step.
    template <typename T>
    static T* child(QWidget* parent, const char* name) {
        T* found = parent ? parent->findChild<T*>(QString::fromLatin1(name)) : nullptr;
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // Keeps every request the fake recorded whose method and path match exactly, in arrival order;
    // an empty result means no such request was sent.
    std::vector<RecordedRequest> requestsTo(const std::string& method, const std::string& path) const {
        std::vector<RecordedRequest> found;
        for (const RecordedRequest& r : fake.requests())
            if (r.method == method && r.path == path) found.push_back(r);
        return found;
    }

    // Presses the button titled `title` on the last alert once it asks `question`.
    bool answer(const QString& question, const QString& title) {
        // Only the newest alert is compared, so an earlier alert with the same text is never
        // pressed; false if the question does not appear within kWaitMs.
        if (!QTest::qWaitFor([&] { return alerts.lastAlert() && alerts.lastAlert()->message == question; }, kWaitMs))
            return false;
        return alerts.press(alerts.alertCount() - 1, title);
    }
    // Only the newest toast counts; true once its message contains the text.
    bool toastSays(const QString& text) {
        return QTest::qWaitFor([&] { return !alerts.toasts().empty() && alerts.toasts().back().message.contains(text); },
                               kWaitMs);
    }

    static void clickRow(QListWidget* list, int row) {
        ASSERT_NE(list, nullptr);
        ASSERT_LT(row, list->count());
        // Clicks the centre of the row's rectangle inside the viewport, as a user would, so the
        // list's own selection handling runs.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    }

    // The controls shown: the wizard signs in, picks the game and STARTs it; the
    // camera publishes to the broadcast's link.
    void signInAndStartTheGame() {
        signInAndPressStart();
        // An ASSERT inside the helper only leaves the helper, so the failure is checked here
        // before going further.
        if (::testing::Test::HasFatalFailure()) return;
        // Declines recording to the device. The later waits require the stream to be active and
        // the server to have received more than 20000 bytes, so the camera is really publishing.
        ASSERT_TRUE(answer(BasketballViewController::kRecordToDiskQuestion, "No"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return screen->liveStreamingIsActive(); }, kWaitMs));
        ASSERT_TRUE(QTest::qWaitFor([&] { return nginx.bytesIn().value_or(0) > 20000; }, kWaitMs));
        // The store outlives a test run (gtest_repeat) and keeps its fouls: this game starts with none.
        sb().setHomeSetScore(0);
        sb().setAwaySetScore(0);
    }

    // Up to START: the broadcast is made and the question to record to the device follows.
    void signInAndPressStart() {
        // Any ASSERT below leaves only this helper; callers check HasFatalFailure afterwards.
        screen->showBasketballControls(true);
        ASSERT_NE(presenter->controller(), nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return presenter->overlay()->isVisible(); }, kWaitMs));
        QWidget* w = wizardWidget();
        ASSERT_NE(w, nullptr);
        // To be looked at: the wizard over the camera screen, the platform's sign-in beside it.
        QDir().mkpath(QStringLiteral("partner_wizard_pages"));
        view->grab().save(QStringLiteral("partner_wizard_pages/basketball-wizard-over-the-camera.png"));
        QTest::keyClicks(child<QLineEdit>(w, "username"), "ann@example.com");
        QTest::keyClicks(child<QLineEdit>(w, "password"), "pw");
        QTest::mouseClick(child<QPushButton>(w, "loginButton"), Qt::LeftButton);
        // Sign-in counts as done when the wizard is idle on the organisation page and lists the
        // one event the fake returns.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return wizard().currentPage() == ArvenzaWizardViewController::OrganizationState && !wizard().isWorking() &&
                       child<QListWidget>(w, "eventTableView")->count() == 1;
            },
            kWaitMs));
        clickRow(child<QListWidget>(w, "eventTableView"), 0);
        QTest::mouseClick(child<QPushButton>(w, "nextButton"), Qt::LeftButton);
        QTreeWidget* schedule = child<QTreeWidget>(w, "scheduleTableView");
        // Next loads the event's schedule; the wait ends when the wizard is idle and shows the
        // fake's single game.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !wizard().isWorking() && schedule->topLevelItemCount() == 1; }, kWaitMs));
        QTest::mouseClick(schedule->viewport(), Qt::LeftButton, {},
                          schedule->visualItemRect(schedule->topLevelItem(0)).center());
        // Clicking the game starts work in the wizard, which has to finish before Next is pressed.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !wizard().isWorking(); }, kWaitMs));
        QTest::mouseClick(child<QPushButton>(w, "nextButton"), Qt::LeftButton);
        // The third page's button reads START; pressing it makes the broadcast and leads to the
        // record-to-device question.
        ASSERT_EQ(child<QPushButton>(w, "nextButton")->text(), "START");
        QTest::mouseClick(child<QPushButton>(w, "nextButton"), Qt::LeftButton);
    }

    // The live-stream button, answered yes: the stream and the broadcast stop.
    void endTheGame() {
        QTest::mouseClick(child<QPushButton>(controls(), "liveStream"), Qt::LeftButton);
        ASSERT_TRUE(answer(BasketballViewController::kStopQuestion, "Yes"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->liveStreamingIsActive(); }, kWaitMs));
    }

    void tap(const char* button) { QTest::mouseClick(child<QPushButton>(controls(), button), Qt::LeftButton); }

    // Declaration order is construction order: the fake exists before strovikApi reads its base
    // url, and dir exists before the defaults and keyring that keep files in it. presenter, screen
    // and view are filled in by SetUp.
    NginxRtmpServer nginx;
    FakeStrovikService fake;
    QTemporaryDir dir;
    UserDefaults partnerDefaults{dir.filePath("partner.json")};
    FakeKeyring keyring{dir.filePath("keyring.json")};
    ArvenzaUserDefaults partnerStore{partnerDefaults, keyring};
    QNetworkAccessManager partnerNetwork;
    StrovikApi strovikApi{StrovikServiceConfig::make(fake.baseUrl().toString(), "0f8fad5b-d9cb-469f-a165-70867728950e",
                                                     "abcdefghij0123456789ABCDEFGHIJ0123456789"),
                          partnerNetwork, Scheduler::main()};
    NotificationCenter center;
    UIEngine ui{center, nullptr};
    RecordingAlertPresenter alerts;
    FakeRemote remote;
    std::unique_ptr<BasketballControlsPresenter> presenter;
    std::unique_ptr<MainViewController> screen;
    QPointer<CameraScreenView> view;
    QStringList messages;
    int reviewChecks = 0;  // the review message asked for

protected:
    // One signed-in user with one organisation, one event with a one-game
    // schedule and a broadcast that publishes to `rtmpServer`.
    void answerAsTheStatisticsService(const QString& rtmpServer) {
        fake.reply("POST /auth/login", {200, R"({"status":"success","data":{"access_token":"tok-9"}})", {}});
        fake.reply("GET /api/v1/organizations",
                   {200, R"({"status":"success","data":[{"id":"org1","name":"City League","games_remaining":3,
                             "user_settings":{"sport_id":"basketball","stream_key":"sk-1","team":"Hawks"}}]})",
                    {}});
        fake.reply("GET /api/v1/events", {200, R"({"status":"success","data":[{"id":"ev1","name":"Winter Cup"}]})", {}});
        // The schedule's game number 6 is the one the wizard then fetches from /game-schedules/6.
        fake.reply("GET /api/v1/events/ev1",
                   {200,
                    QStringLiteral(R"({"status":"success","data":{"schedule":[
                        {"#":6,"id":"g6","date":"1/3/2026","time":"7:00 PM","home":"Hawks","visitor":"Owls"}],
                      "stream":{"service":"zembra","url":"%1/%2","channel":["c1"],"subscription":["s1"]}}})")
                        .arg(rtmpServer, kStreamKey)
                        .toStdString(),
                    {}});
        fake.reply("GET /api/v1/game-schedules/6",
                   {200, R"({"status":"success","data":{"#":"6","id":"g6","date":"1/3/2026","time":"7:00 PM",
                            "home":{"id":"h","name":"Hawks","color":"10,20,30"},
                            "visitor":{"id":"v","name":"Owls","color":"200,200,0"}}})",
                    {}});
        // The broadcast id b78 is the one End Game's stop PUTs to in the reply below.
        fake.reply("POST /api/v1/streaming/broadcasts",
                   {200,
                    QStringLiteral(R"({"status":"success","data":{"id":"b78","embedCode":"<iframe>",
                                      "stream":{"serverUrl":"%1","key":"%2"}}})")
                        .arg(rtmpServer, kStreamKey)
                        .toStdString(),
                    {}});
        fake.reply("PUT /api/v1/streaming/broadcasts/b78", {200, R"({"status":"success","data":{"id":"b78"}})", {}});
        fake.reply("POST /api/v1/boxscores", {200, R"({"status":"success","data":{}})", {}});
    }
};
