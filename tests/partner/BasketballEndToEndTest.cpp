// The partner basketball edition for real, over the real camera screen on the
// test pattern, wired as the program wires it: the set-up wizard signs in to
// the local fake of the statistics service, a game is picked and started, the
// camera publishes to a local nginx-rtmp at the link the broadcast returned,
// taps on the controls score the game and record stat events, and ending the
// game stops the stream and the broadcast and posts a box score that matches.
#include "FakeStrovikService.h"
#include "main_screen/FreshSingletons.h"
#include "main_screen/MainScreenFakes.h"

#include "app/AppResources.h"
#include "app/HLButton.h"
#include "app/HelpView.h"
#include "main_screen/CameraScreenView.h"
#include "main_screen/MainScreenLiveSession.h"
#include "partner/ArvenzaUserDefaults.h"
#include "platform/SettingsPages.h"
#include "partner/StrovikApi.h"
#include "partner/basketball/ArvenzaWizardViewController.h"
#include "partner/basketball/ArvenzaWizardWidget.h"
#include "partner/basketball/BasketballControlsPresenter.h"
#include "partner/basketball/BasketballControlsWidget.h"
#include "partner/basketball/BasketballStatusWidget.h"
#include "partner/basketball/BasketballViewController.h"
#include "partner/basketball/BasketballWizardOverlayView.h"
#include "scoreboard/ScoreboardBase.h"
#include "settings_screen/AccountLinkHandler.h"
#include "support/FakeKeyring.h"
#include "support/MovieReader.h"
#include "support/NginxRtmpServer.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QLineEdit>
#include <QListWidget>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QUrlQuery>
#include <QWindow>

namespace {
constexpr int kWaitMs = 30000;  // generous: a slow machine must not fail, only take longer
constexpr const char* kStreamKey = "bb-game-5";

// The statistics service's replies for one signed-in user with one organisation,
// one event with a schedule and a broadcast that publishes to `rtmpServer`.
void answerAsTheStatisticsService(FakeStrovikService& fake, const QString& rtmpServer) {
    fake.reply("POST /auth/login", {200, R"({"status":"success","data":{"access_token":"tok-9"}})", {}});
    fake.reply("GET /api/v1/organizations",
               {200, R"({"status":"success","data":[{"id":"org1","name":"City League","games_remaining":3,
                         "user_settings":{"sport_id":"basketball","stream_key":"sk-1","team":"Hawks"}}]})",
                {}});
    fake.reply("GET /api/v1/events", {200, R"({"status":"success","data":[{"id":"ev1","name":"Winter Cup"}]})", {}});
    fake.reply("GET /api/v1/events/ev1",
               {200,
                QStringLiteral(R"({"status":"success","data":{"schedule":[
                    {"#":5,"id":"g5","date":"1/2/2026","time":"7:00 PM","home":"Hawks","visitor":"Owls"}],
                  "stream":{"service":"zembra","url":"%1/%2","channel":["c1"],"subscription":["s1"]}}})")
                    .arg(rtmpServer, kStreamKey)
                    .toStdString(),
                {}});
    fake.reply("GET /api/v1/game-schedules/5",
               {200, R"({"status":"success","data":{"#":"5","id":"g5","date":"1/2/2026","time":"7:00 PM",
                        "home":{"id":"h","name":"Hawks","color":"10,20,30"},
                        "visitor":{"id":"v","name":"Owls","color":"200,200,0"}}})",
                {}});
    fake.reply("PUT /api/v1/game-schedules/5", {200, R"({"status":"success","data":{}})", {}});
    fake.reply("POST /api/v1/streaming/broadcasts",
               {200,
                QStringLiteral(R"({"status":"success","data":{"id":"b77","embedCode":"<iframe>",
                                  "stream":{"serverUrl":"%1","key":"%2"}}})")
                    .arg(rtmpServer, kStreamKey)
                    .toStdString(),
                {}});
    fake.reply("PUT /api/v1/streaming/broadcasts/b77", {200, R"({"status":"success","data":{"id":"b77"}})", {}});
    fake.reply("POST /api/v1/boxscores", {200, R"({"status":"success","data":{}})", {}});
}

std::vector<RecordedRequest> requestsTo(const FakeStrovikService& fake, const std::string& method,
                                        const std::string& path) {
    std::vector<RecordedRequest> found;
    for (const RecordedRequest& r : fake.requests())
        if (r.method == method && r.path == path) found.push_back(r);
    return found;
}

template <typename T>
T* child(QWidget* parent, const char* name) {
    T* found = parent ? parent->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Presses the button titled `title` on the last alert once it asks `question`.
bool answer(RecordingAlertPresenter& alerts, const QString& question, const QString& title) {
    if (!QTest::qWaitFor([&] { return alerts.lastAlert() && alerts.lastAlert()->message == question; }, kWaitMs))
        return false;
    return alerts.press(alerts.alertCount() - 1, title);
}

void clickRow(QListWidget* list, int row) {
    ASSERT_NE(list, nullptr);
    ASSERT_LT(row, list->count());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

// Names a team through its list's "Add Team..." row and typing.
void typeTeamName(QWidget* wizard, const char* field, const QString& name) {
    QLineEdit* edit = child<QLineEdit>(wizard, field);
    ASSERT_NE(edit, nullptr);
    QTest::mouseClick(edit, Qt::LeftButton);
    QListWidget* list = child<QListWidget>(wizard, "teamNamesTableView");
    ASSERT_TRUE(list && list->isVisible());
    clickRow(list, list->count() - 1);
    ASSERT_FALSE(edit->isReadOnly());
    edit->selectAll();
    QTest::keyClicks(edit, name);
}

QString statEventsText(const std::vector<StrovikStatEvent>& events) {
    QStringList lines;
    for (const StrovikStatEvent& e : events)
        lines << QStringLiteral("%1 %2 %3-%4")
                     .arg(QString::number(e.event()), e.team, QString::number(e.scoreH()),
                          QString::number(e.scoreV()));
    return lines.join(" | ");
}
// The camera screen on the test pattern with the basketball controls over it,
// wired as the program wires them: the statistics client, the wizard over the
// partner's log-in store, the status widgets' registry and recorded alerts.
struct BasketballCamera {
    Settings& settings = Settings::getInstance();
    SBStorage& sb = SBStorage::getInstance();
    QTemporaryDir dir;
    UserDefaults partnerDefaults{dir.filePath("partner.json")};
    FakeKeyring keyring{dir.filePath("keyring.json")};
    ArvenzaUserDefaults partnerStore{partnerDefaults, keyring};
    QNetworkAccessManager partnerNetwork;
    StrovikApi strovikApi;
    NotificationCenter center;
    UIEngine ui{center, nullptr};
    RecordingAlertPresenter alerts;
    FakeRemote remote;
    QStringList messages;  // the text messages the controls sent
    std::unique_ptr<BasketballControlsPresenter> presenter;
    std::unique_ptr<MainViewController> screen;
    QPointer<CameraScreenView> view;

    // `services` adds to the screen's services before the screen is made.
    explicit BasketballCamera(Result<StrovikServiceConfig> config,
                              const std::function<void(MainViewController::Services&)>& services = {})
        : strovikApi(std::move(config), partnerNetwork, Scheduler::main()) {
        qputenv("VARDLO_CAMERA", "test");
        settings.defaults().setBool("SettingsSoundEffects2Key", false);
        settings.setPreferences();
        TQAlert::setPresenter(&alerts);
        BasketballWizardFactory wizardFactory;
        wizardFactory.makeWizard = [this]() -> std::unique_ptr<BasketballWizard> {
            return std::make_unique<ArvenzaWizardViewController>(partnerStore, Scheduler::main());
        };
        wizardFactory.makeWidget = [](BasketballWizard& made) -> QWidget* {
            return new ArvenzaWizardWidget(static_cast<ArvenzaWizardViewController&>(made));
        };
        presenter = std::make_unique<BasketballControlsPresenter>(BasketballControlsPresenter::Dependencies{
            nullptr, settings, sb, strovikApi, std::move(wizardFactory), {}, nullptr, nullptr, nullptr,
            [this](const QString& text) { messages << text; }, nullptr, &ui});
        MainViewController::Services s;
        s.remote = &remote;
        s.freeSpaceLeftInGB = [] { return 100.0; };
        s.makeSession = [this](const LiveStreamAccount& a) -> std::unique_ptr<MainScreenSession> {
            return MainScreenLiveSession::make(a, settings, *screen, view ? view->pictureHost() : nullptr);
        };
        s.basketballControls = presenter.get();
        if (services) services(s);
        screen = std::make_unique<MainViewController>(settings, sb, SecretStore::shared(), ui, Scheduler::main(), s);
        view = new CameraScreenView(*screen, ui, Scheduler::main());
        presenter->setCameraScreen(view);
        view->resize(1280, 720);
    }
    ~BasketballCamera() {
        presenter.reset();
        delete view.data();
        screen.reset();
        TQAlert::setPresenter(nullptr);
    }

    // Shown, loaded and launched as the program does it; false when the launch did not complete.
    bool launch() {
        view->show();
        if (!QTest::qWaitForWindowExposed(view)) return false;
        screen->viewDidLoad();
        screen->viewDidAppear();
        // Launched once the splash has faded out, as a user first sees the screen.
        return QTest::qWaitFor([&] { return screen->launchIsComplete() && view->splash()->isHidden(); }, kWaitMs);
    }
};
}  // namespace

TEST(BasketballEndToEnd, TheWizardStartsTheGameTheCameraStreamsItsBoardAndEndingTheGamePostsAMatchingBoxScore) {
    useMemorySecretStore();
    NginxRtmpServer nginx;
    QString error;
    ASSERT_TRUE(nginx.start(&error)) << error.toStdString();
    const QString rtmpServer = nginx.rtmpUrl("live", QString()).chopped(1);
    FakeStrovikService fake;
    answerAsTheStatisticsService(fake, rtmpServer);

    BasketballCamera camera(StrovikServiceConfig::make(fake.baseUrl().toString(), "0f8fad5b-d9cb-469f-a165-70867728950e",
                                                       "abcdefghij0123456789ABCDEFGHIJ0123456789"));
    SBStorage& sb = camera.sb;
    StrovikApi& strovikApi = camera.strovikApi;
    RecordingAlertPresenter& alerts = camera.alerts;
    QStringList& messages = camera.messages;
    BasketballControlsPresenter* presenter = camera.presenter.get();
    MainViewController* screen = camera.screen.get();
    CameraScreenView* view = camera.view;
    ASSERT_TRUE(camera.launch());

    // The basketball set-up switched on: the controls are made over the camera's board, the wizard shows.
    screen->showBasketballControls(true);
    ASSERT_NE(presenter->controller(), nullptr);
    BasketballControlsWidget* controls = presenter->widget();
    ASSERT_NE(controls, nullptr);
    ASSERT_NE(presenter->overlay(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return presenter->overlay()->isVisible(); }, kWaitMs));
    QWidget* wizard = presenter->overlay()->findChild<ArvenzaWizardWidget*>();
    ASSERT_NE(wizard, nullptr);
    auto& wizardController = static_cast<ArvenzaWizardViewController&>(*presenter->wizard());
    EXPECT_EQ(sb.style(), SBStyle::Logoboard) << "the edition's board";

    // Sign in.
    QTest::keyClicks(child<QLineEdit>(wizard, "username"), "ann@example.com");
    QTest::keyClicks(child<QLineEdit>(wizard, "password"), "pw");
    QTest::mouseClick(child<QPushButton>(wizard, "loginButton"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return wizardController.currentPage() == ArvenzaWizardViewController::OrganizationState &&
                   !wizardController.isWorking() && child<QListWidget>(wizard, "eventTableView")->count() == 1;
        },
        kWaitMs))
        << alerts.toasts().size();
    EXPECT_EQ(requestsTo(fake, "POST", "/auth/login").size(), 1u);

    // The organisation and the event, then the schedule.
    clickRow(child<QListWidget>(wizard, "organizationTableView"), 0);
    clickRow(child<QListWidget>(wizard, "eventTableView"), 0);
    QTest::mouseClick(child<QPushButton>(wizard, "nextButton"), Qt::LeftButton);
    QTreeWidget* schedule = child<QTreeWidget>(wizard, "scheduleTableView");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return wizardController.currentPage() == ArvenzaWizardViewController::ScheduleState &&
                   !wizardController.isWorking() && schedule->topLevelItemCount() == 1;
        },
        kWaitMs));
    QTest::mouseClick(schedule->viewport(), Qt::LeftButton, {},
                      schedule->visualItemRect(schedule->topLevelItem(0)).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !wizardController.isWorking(); }, kWaitMs));
    QTest::mouseClick(child<QPushButton>(wizard, "nextButton"), Qt::LeftButton);
    ASSERT_EQ(wizardController.currentPage(), ArvenzaWizardViewController::TeamsState);

    // Team names and colours, then START.
    typeTeamName(wizard, "team1Textfield", "Riverside");
    typeTeamName(wizard, "team2Textfield", "Tigers");
    QTest::mouseClick(child<HLButton>(wizard, "homeColor2"), Qt::LeftButton);
    QTest::mouseClick(child<HLButton>(wizard, "awayColor4"), Qt::LeftButton);
    QPushButton* start = child<QPushButton>(wizard, "nextButton");
    ASSERT_EQ(start->text(), "START");
    QTest::mouseClick(start, Qt::LeftButton);

    // The broadcast is made; recording to the device is declined; the camera publishes to the broadcast's link.
    ASSERT_TRUE(answer(alerts, BasketballViewController::kRecordToDiskQuestion, "No"))
        << (alerts.toasts().empty() ? std::string() : alerts.toasts().back().message.toStdString());
    ASSERT_EQ(requestsTo(fake, "POST", "/api/v1/streaming/broadcasts").size(), 1u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->liveStreamingIsActive(); }, kWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return nginx.bytesIn().value_or(0) > 20000; }, kWaitMs)) << nginx.stat().toStdString();
    EXPECT_TRUE(nginx.stat().contains(kStreamKey)) << "published under the broadcast's stream key";
    EXPECT_FALSE(presenter->overlay()->isVisible()) << "the wizard is gone once the game runs";
    EXPECT_EQ(sb.homeTeam(), "Riverside");
    EXPECT_EQ(sb.awayTeam(), "Tigers");
    EXPECT_EQ(child<QLabel>(controls, "homeTeamLabel")->text(), "Riverside");
    EXPECT_EQ(child<QLabel>(controls, "awayTeamLabel")->text(), "Tigers");
    EXPECT_EQ(child<QPushButton>(controls, "liveStream")->text(), "LIVE - End Game");
    // The stream's statistics reach the controls' own label.
    EXPECT_TRUE(QTest::qWaitFor([&] { return controls->statusWidget()->statsLabel()->text().contains("bps"); }, kWaitMs))
        << controls->statusWidget()->statsLabel()->text().toStdString();

    // The store outlives a test run (gtest_repeat) and keeps its fouls: this game starts with none.
    sb.setHomeSetScore(0);
    sb.setAwaySetScore(0);
    // Scoring taps: +2 home, +3 away, +1 home, a home foul.
    QTest::mouseClick(child<QPushButton>(controls, "homeScore2"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(controls, "awayScore3"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(controls, "homeScore1"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(controls, "homeFouls1"), Qt::LeftButton);
    EXPECT_EQ(sb.homeScore(), 3);
    EXPECT_EQ(sb.awayScore(), 3);
    EXPECT_EQ(sb.homeSetScore(), 1) << "the home fouls";
    const std::vector<StrovikStatEvent> events = strovikApi.strovikStatEvents();
    ASSERT_EQ(events.size(), 4u) << statEventsText(events).toStdString();
    const QString expectedEvents = QStringLiteral("%1 Riverside 2-0 | %2 Tigers 2-3 | %3 Riverside 3-3 | %4 Riverside 3-3")
                                       .arg(int(StrovikEventCode::ShotMade))
                                       .arg(int(StrovikEventCode::ShotMade))
                                       .arg(int(StrovikEventCode::FreeThrowMade))
                                       .arg(int(StrovikEventCode::Foul));
    EXPECT_EQ(statEventsText(events), expectedEvents);

    // The camera screen with the controls while streaming, to be looked at.
    QTest::qWait(500);  // lets a few pictures with the new score reach the screen
    const QImage picture = view->grab().toImage();
    EXPECT_FALSE(picture.isNull());
    const QString renderDir = qEnvironmentVariable("VARDLO_RENDER_DIR", QStringLiteral("partner_wizard_pages"));
    QDir().mkpath(renderDir);
    picture.save(QDir(renderDir).filePath("basketball-streaming.png"));
    // The controls keep to the right edge: the picture's left part and the board stay in sight and take taps.
    for (const QPoint point : {QPoint(200, 300), QPoint(640, 650)}) {
        QWidget* under = view->childAt(point);
        EXPECT_FALSE(under && (under == controls || controls->isAncestorOf(under)))
            << "the controls cover " << point.x() << "," << point.y();
    }

    // Ending the game, answered yes: the stream stops, the broadcast stops, the box score is posted.
    const uint64_t bytesBeforeStop = nginx.bytesIn().value_or(0);
    QTest::mouseClick(child<QPushButton>(controls, "liveStream"), Qt::LeftButton);
    ASSERT_TRUE(answer(alerts, BasketballViewController::kStopQuestion, "Yes"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->liveStreamingIsActive(); }, kWaitMs));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !requestsTo(fake, "PUT", "/api/v1/streaming/broadcasts/b77").empty(); }, kWaitMs));
    const RecordedRequest stop = requestsTo(fake, "PUT", "/api/v1/streaming/broadcasts/b77").front();
    EXPECT_EQ(stop.json().value("stopsAt").toString(), "now");
    ASSERT_TRUE(answer(alerts, ArvenzaWizardViewController::kBoxscoreQuestion, "Yes"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !requestsTo(fake, "POST", "/api/v1/boxscores").empty(); }, kWaitMs));
    const RecordedRequest boxScore = requestsTo(fake, "POST", "/api/v1/boxscores").front();
    EXPECT_EQ(boxScore.query("gameId"), "g5");
    EXPECT_EQ(boxScore.query("eventId"), "ev1");
    const QJsonObject body = boxScore.json();
    EXPECT_EQ(body.value("home").toObject().value("name").toString(), "Riverside");
    EXPECT_EQ(body.value("home").toObject().value("score").toString(), "3");
    EXPECT_EQ(body.value("visitor").toObject().value("name").toString(), "Tigers");
    EXPECT_EQ(body.value("visitor").toObject().value("score").toString(), "3");
    const QJsonArray playByPlay = body.value("playByPlay").toArray();
    ASSERT_EQ(playByPlay.size(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(playByPlay[i].toObject(), events[size_t(i)].jsonDictionary()) << "event " << i;

    // The broadcast is over: the controls offer a new game, nothing more reaches nginx.
    ASSERT_TRUE(QTest::qWaitFor([&] { return messages.isEmpty() && alerts.toasts().size() > 0 &&
                                             alerts.toasts().back().message.contains("Boxscore was successfully created!"); },
                                kWaitMs))
        << (alerts.toasts().empty() ? std::string() : alerts.toasts().back().message.toStdString());
    EXPECT_EQ(child<QPushButton>(controls, "liveStream")->text(), "Go Live");
    // The stop's last bytes are in once the publisher is gone.
    ASSERT_TRUE(QTest::qWaitFor([&] { return nginx.publishesNothing(); }, kWaitMs)) << nginx.stat().toStdString();
    const uint64_t bytesAtStop = nginx.bytesIn().value_or(0);
    EXPECT_GE(bytesAtStop, bytesBeforeStop);
    QTest::qWait(1000);
    EXPECT_EQ(nginx.bytesIn().value_or(0), bytesAtStop) << "nothing published after the stop";
    const MovieReader::Movie received = MovieReader::read(nginx.recordingPath(kStreamKey), true);
    EXPECT_TRUE(received.error.isEmpty()) << received.error.toStdString();
    EXPECT_GE(received.pictures.size(), 5u) << "the stream nginx recorded decodes";
}

// The first start as the README says: a fresh home (so the welcome shows) and
// the edition's set-up link, answered yes. The welcome stays on top of the
// controls and their wizard and is dismissed with its Skip; the wizard closes;
// then a click on the board changes nothing: scores come from the controls'
// buttons only, each recorded for the box score. Every click goes through the
// window, so it lands on whatever is on top where it is made.
TEST(BasketballEndToEnd, AFreshStartThroughTheSetUpLinkDismissesTheWelcomeAndLeavesTheScoringToTheControls) {
    // The settings pages' defaults, as the program registers them at its start, under an empty home.
    AppResources::ensureLoaded();
    QVariantMap registered;
    for (const QString& page : SettingsPages::pageNames())
        ASSERT_TRUE(SettingsPages::loadDefaults(registered, QDir(SettingsPages::bundleFolder()).filePath(page))) << page.toStdString();
    UserDefaults::standardUserDefaults().registerDefaults(registered);
    FreshSingletons fresh;
    BasketballCamera camera(StrovikServiceConfig::load(), [&camera](MainViewController::Services& s) {
        // The welcome, as the program shows it.
        s.displayHelpScreen = [&camera] {
            if (camera.view) camera.view->displayHelpScreen();
        };
    });
    SBStorage& sb = camera.sb;
    RecordingAlertPresenter& alerts = camera.alerts;
    BasketballControlsPresenter* presenter = camera.presenter.get();
    MainViewController* screen = camera.screen.get();
    CameraScreenView* view = camera.view;
    UIEngine& ui = camera.ui;
    ASSERT_TRUE(camera.launch());
    QPointer<HelpView> welcome = view->findChild<HelpView*>();
    ASSERT_NE(welcome, nullptr) << "a fresh home shows the welcome";
    AccountLinkHandler links(*screen, camera.settings, SecretStore::shared(), sb);

    // The README's link, as the program's link handling passes it on, answered yes.
    const QUrl link(QStringLiteral("https://links.vardlo.app/basketball?home=Hawks&away=Owls&resetTime=600"));
    screen->configureAppFromUniversalLink(QUrlQuery(link).queryItems(QUrl::FullyDecoded));
    ASSERT_GE(alerts.alertCount(), 1);
    ASSERT_TRUE(alerts.lastAlert()->message.startsWith("Request received to set up a basketball game"));
    ASSERT_TRUE(alerts.press(alerts.alertCount() - 1, "Yes"));
    ASSERT_TRUE(screen->whiteLabelUserInterfaceIsShown());
    BasketballControlsWidget* controls = presenter->widget();
    ASSERT_NE(controls, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return presenter->overlay()->isVisible(); }, kWaitMs)) << "the wizard opens";
    ASSERT_TRUE(welcome && welcome->isVisible());

    // Skip, where the user sees it: on the welcome, above the controls and the wizard.
    QWindow* window = view->windowHandle();
    ASSERT_NE(window, nullptr);
    const QPoint skip = welcome->dismissButton()->mapTo(view, welcome->dismissButton()->rect().center());
    EXPECT_EQ(view->childAt(skip), welcome->dismissButton()) << "the welcome's Skip is on top";
    const int64_t home = sb.homeScore();
    const int64_t away = sb.awayScore();
    QTest::mouseClick(window, Qt::LeftButton, {}, skip);
    ASSERT_TRUE(QTest::qWaitFor([&] { return welcome.isNull(); }, kWaitMs)) << "Skip dismisses the welcome";
    EXPECT_EQ(sb.homeScore(), home);
    EXPECT_EQ(sb.awayScore(), away);

    // The wizard's Close, also through the window.
    QWidget* wizard = presenter->overlay()->findChild<ArvenzaWizardWidget*>();
    ASSERT_NE(wizard, nullptr);
    QPushButton* close = child<QPushButton>(wizard, "nextButton");
    ASSERT_NE(close, nullptr);
    const QPoint closeAt = close->mapTo(view, close->rect().center());
    QTest::mouseClick(window, Qt::LeftButton, {}, closeAt);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !presenter->overlay()->isVisible(); }, kWaitMs)) << "the wizard closes";

    // The controls' own status widgets are the registered ones.
    ASSERT_NE(ui.recordingTimerLabel(), nullptr);
    EXPECT_TRUE(controls->isAncestorOf(ui.recordingTimerLabel()));
    EXPECT_TRUE(controls->isAncestorOf(ui.liveStreamStatsLabel()));

    // Clicks on both halves of the board, beside the controls' column: nothing changes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->boardTapArea().isEmpty(); }, kWaitMs))
        << "board " << (screen->scoreboard() != nullptr) << " shown " << camera.settings.scoreboardIsVisible();
    const QRect board = screen->boardTapArea().toAlignedRect();
    for (const QPoint point : {QPoint(board.left() + 4, board.center().y()), QPoint(board.center().x() + 4, board.center().y())}) {
        QWidget* under = view->childAt(point);
        EXPECT_FALSE(under && (under == controls || controls->isAncestorOf(under))) << "the column covers the board";
        EXPECT_NE(under, view->controlsContainerView()) << "the container takes no click outside the column";
        QTest::mouseClick(window, Qt::LeftButton, {}, point);
    }
    EXPECT_EQ(sb.homeScore(), home);
    EXPECT_EQ(sb.awayScore(), away);
    EXPECT_TRUE(camera.strovikApi.strovikStatEvents().empty());
    // The controls still score, and record it.
    QTest::mouseClick(child<QPushButton>(controls, "awayScore1"), Qt::LeftButton);
    EXPECT_EQ(sb.awayScore(), away + 1);
    EXPECT_EQ(camera.strovikApi.strovikStatEvents().size(), 1u);

    // The game clock runs; the end of the game (the controls' stop) stops it where it stands,
    // and its button says so: the next game's first press starts it again.
    QPushButton* clock = child<QPushButton>(controls, "clock");
    QTest::mouseClick(clock, Qt::LeftButton);
    ScoreboardBase* liveBoard = screen->scoreboard();
    ASSERT_NE(liveBoard, nullptr);
    ASSERT_TRUE(liveBoard->gameClockLabel().counting());
    EXPECT_EQ(clock->text(), "Stop Clock");
    NotificationCenter::defaultCenter().post(QString::fromLatin1(kLiveStreamStopSelected));
    EXPECT_FALSE(liveBoard->gameClockLabel().counting());
    EXPECT_EQ(clock->text(), "Start Clock") << "the button agrees with the stopped clock";
    sb.setHomeScore(0);
    sb.setAwayScore(0);
    QTest::mouseClick(clock, Qt::LeftButton);
    if (alerts.lastAlert() && alerts.lastAlert()->message == BasketballViewController::kClockQuestion) {
        ASSERT_TRUE(alerts.press(alerts.alertCount() - 1, "Yes"));
    }
    EXPECT_TRUE(liveBoard->gameClockLabel().counting()) << "the next game's clock runs from its first press";
}
