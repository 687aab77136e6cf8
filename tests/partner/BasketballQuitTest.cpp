// Quitting in the middle of a basketball game ends the game as its end button
// does: the broadcast's stop and its box score reach the statistics service
// before the program goes, within a bound; what could not be sent is named in
// the log. The game is played through the real windows; the quit is the
// application delegate's.
#include "support/QStringPrinter.h"
#include "ArvenzaWizardWorld.h"
#include "BasketballGameWorld.h"

#include "app/AppDelegate.h"
#include "main_screen/ApplicationQuit.h"
#include "main_screen/MainWindow.h"
#include "partner/basketball/BasketballQuitFinish.h"
#include "partner/basketball/BasketballUnsentBoxscore.h"
#include "platform/QtAlertPresenter.h"
#include "platform/QuitSignals.h"
#include "platform/QuitWatchdog.h"
#include "support/FakeLifeCycle.h"
#include "support/LogLines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QJsonArray>
#include <algorithm>
#include <QMessageBox>
#include <csignal>
#include <unistd.h>

namespace {

class BasketballQuitDuringTheGame : public BasketballGameWorld {
protected:
    // Two baskets, then the quit; true once the quit went on.
    bool quitAfterTwoBaskets(bool byTheUser) {
        signInAndStartTheGame();
        if (::testing::Test::HasFatalFailure()) return false;
        tap("homeScore2");
        tap("awayScore3");
        if (strovikApi.strovikStatEvents().size() != 2) return false;
        delegate.setMainViewController(screen.get());
        if (byTheUser) screen->quitChosenByUser();
        delegate.applicationWillTerminate([this] { quit = true; });
        return true;
    }
    bool quitWentOn() { return QTest::qWaitFor([&] { return quit; }, kWaitMs); }
    // Two baskets; End Game's stop is refused for its token and the stored
    // sign-in too, so the wizard asks the user to sign in again.
    void endTheGameWithItsSignInRefused() {
        signInAndStartTheGame();
        if (::testing::Test::HasFatalFailure()) return;
        tap("homeScore2");
        tap("awayScore3");
        fake.replyOnce("PUT /api/v1/streaming/broadcasts/b78", {401, R"({"status":"error","message":"Token expired"})", {}});
        fake.replyOnce("POST /auth/login", {401, R"({"status":"error","message":"Bad password"})", {}});
        endTheGame();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return !alerts.toasts().empty() &&
                       alerts.toasts().back().title == ArvenzaWizardViewController::kSignInAgainTitle;
            },
            kWaitMs));
        ASSERT_EQ(requestsTo("PUT", "/api/v1/streaming/broadcasts/b78").size(), 1u);
    }
    // The button Return presses on the quit's question.
    QString returnPressesOnTheQuestion() const {
        const std::optional<AlertRequest> alert = alerts.lastAlert();
        if (!alert) return {};
        for (const AlertButton& button : alert->buttons)
            if (button.isDefault) return button.title;
        for (const AlertButton& button : alert->buttons)
            if (button.style != AlertButtonStyle::Cancel) return button.title;
        return {};
    }
    void expectTheBoxScoreOfTheBoard() {
        const std::vector<RecordedRequest> posts = requestsTo("POST", "/api/v1/boxscores");
        ASSERT_EQ(posts.size(), 1u);
        const QJsonObject body = posts.front().json();
        EXPECT_EQ(body.value("home").toObject().value("score").toString(), QString::number(sb().homeScore()));
        EXPECT_EQ(body.value("visitor").toObject().value("score").toString(), QString::number(sb().awayScore()));
        EXPECT_EQ(body.value("playByPlay").toArray().size(), 2);
    }

    // What the quit keeps in the Documents folder goes to a folder of the test's own.
    QTemporaryDir home;
    struct ScopedHome {
        explicit ScopedHome(const QString& path) : old(qgetenv("VARDLO_HOME")) { qputenv("VARDLO_HOME", path.toUtf8()); }
        ~ScopedHome() {
            if (old.isNull()) qunsetenv("VARDLO_HOME");
            else qputenv("VARDLO_HOME", old);
        }
        QByteArray old;
    } scopedHome{home.path()};
    ManualClock lifeClock{0};
    FakeBackgroundTasks tasks{lifeClock};
    FakeIdle idle;
    AppDelegate delegate{settings().defaults(), Scheduler::main(), tasks, idle};
    bool quit = false;
};

}  // namespace

TEST_F(BasketballQuitDuringTheGame, AQuitFromOutsideStopsTheBroadcastAndPostsTheBoxScoreWithoutAsking) {
    const int alertsBefore = alerts.alertCount();
    ASSERT_TRUE(quitAfterTwoBaskets(false));
    ASSERT_TRUE(quitWentOn());
    EXPECT_EQ(requestsTo("PUT", "/api/v1/streaming/broadcasts/b78").size(), 1u) << "the broadcast's stop";
    expectTheBoxScoreOfTheBoard();
    EXPECT_EQ(alerts.alertCount(), alertsBefore + 1) << "only the start's question to record to the device";
}

TEST_F(BasketballQuitDuringTheGame, TheUsersQuitAsksNamingThePlayByPlayAndReturnPostsIt) {
    ASSERT_TRUE(quitAfterTwoBaskets(true));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return alerts.lastAlert() && alerts.lastAlert()->title == BasketballViewController::kQuitQuestionTitle; },
        kWaitMs));
    EXPECT_TRUE(alerts.lastAlert()->message.contains("(2 plays)")) << alerts.lastAlert()->message.toStdString();
    EXPECT_EQ(returnPressesOnTheQuestion(), BasketballViewController::kQuitPostButton);
    EXPECT_TRUE(requestsTo("PUT", "/api/v1/streaming/broadcasts/b78").empty()) << "nothing before the answer";
    ASSERT_TRUE(alerts.press(alerts.alertCount() - 1, BasketballViewController::kQuitPostButton));
    ASSERT_TRUE(quitWentOn());
    EXPECT_EQ(requestsTo("PUT", "/api/v1/streaming/broadcasts/b78").size(), 1u);
    expectTheBoxScoreOfTheBoard();
}

// The system's sleep runs the same stop and save as a quit, but the game goes
// on after waking: nothing is sent to the service.
TEST_F(BasketballQuitDuringTheGame, RunningOutOfTimeBeforeSleepLeavesTheGameRunning) {
    signInAndStartTheGame();
    ASSERT_FALSE(HasFatalFailure());
    tap("homeScore2");
    screen->backgroundTaskEnded();
    bool saved = false;
    screen->finishPendingWork([&] { saved = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return saved; }, kWaitMs));
    QTest::qWait(200);
    EXPECT_TRUE(requestsTo("PUT", "/api/v1/streaming/broadcasts/b78").empty());
    EXPECT_TRUE(requestsTo("POST", "/api/v1/boxscores").empty());
    EXPECT_TRUE(presenter->controller()->gameIsRunning());
}

// End Game was answered and the box-score question is open when the user quits:
// the stop is not sent twice, and the play-by-play is posted.
TEST_F(BasketballQuitDuringTheGame, AQuitWhileTheBoxScoreQuestionIsOpenPostsThePlayByPlay) {
    signInAndStartTheGame();
    ASSERT_FALSE(HasFatalFailure());
    tap("homeScore2");
    tap("awayScore3");
    endTheGame();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return alerts.lastAlert() && alerts.lastAlert()->message == ArvenzaWizardViewController::kBoxscoreQuestion; },
        kWaitMs));
    delegate.setMainViewController(screen.get());
    screen->quitChosenByUser();
    delegate.applicationWillTerminate([this] { quit = true; });
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return alerts.lastAlert() && alerts.lastAlert()->title == BasketballViewController::kQuitQuestionTitle; },
        kWaitMs));
    ASSERT_TRUE(alerts.press(alerts.alertCount() - 1, BasketballViewController::kQuitPostButton));
    ASSERT_TRUE(quitWentOn());
    EXPECT_EQ(requestsTo("PUT", "/api/v1/streaming/broadcasts/b78").size(), 1u) << "End Game's stop only";
    expectTheBoxScoreOfTheBoard();
}

// The token expired during the game: the quit signs in again with the stored
// sign-in, as End Game does, and sends the stop and the play-by-play with the
// new token.
TEST_F(BasketballQuitDuringTheGame, AStopRefusedForAnExpiredSignInSignsInAgainAndPostsThePlayByPlay) {
    signInAndStartTheGame();
    ASSERT_FALSE(HasFatalFailure());
    tap("homeScore2");
    tap("awayScore3");
    fake.reply("POST /auth/login", {200, R"({"status":"success","data":{"access_token":"tok-10"}})", {}});
    fake.replyOnce("PUT /api/v1/streaming/broadcasts/b78", {401, R"({"status":"error","message":"Token expired"})", {}});
    const LogLines unsent(QStringLiteral("could not send"));
    delegate.setMainViewController(screen.get());
    delegate.applicationWillTerminate([this] { quit = true; });
    ASSERT_TRUE(quitWentOn());
    const std::vector<RecordedRequest> stops = requestsTo("PUT", "/api/v1/streaming/broadcasts/b78");
    ASSERT_EQ(stops.size(), 2u);
    EXPECT_EQ(stops[1].authorization, "Bearer tok-10");
    const std::vector<RecordedRequest> logIns = requestsTo("POST", "/auth/login");
    ASSERT_EQ(logIns.size(), 2u);
    EXPECT_EQ(logIns[1].json().value("email").toString(), "ann@example.com");
    expectTheBoxScoreOfTheBoard();
    EXPECT_EQ(requestsTo("POST", "/api/v1/boxscores").front().authorization, "Bearer tok-10");
    EXPECT_EQ(unsent.count(), 0) << unsent.lastLine().toStdString();
}

// End Game's stop was refused and so was its automatic sign-in: the wizard asks
// the user to sign in again. A quit then does not take the stop as sent: it sends
// it again, and the box score after it.
TEST_F(BasketballQuitDuringTheGame, AQuitAfterEndGamesStopWasRefusedSendsTheStopAgain) {
    endTheGameWithItsSignInRefused();
    ASSERT_FALSE(HasFatalFailure());
    const LogLines unsent(QStringLiteral("could not send"));
    delegate.setMainViewController(screen.get());
    delegate.applicationWillTerminate([this] { quit = true; });
    ASSERT_TRUE(quitWentOn());
    EXPECT_EQ(requestsTo("PUT", "/api/v1/streaming/broadcasts/b78").size(), 2u) << "End Game's stop and the quit's";
    expectTheBoxScoreOfTheBoard();
    EXPECT_EQ(unsent.count(), 0) << unsent.lastLine().toStdString();
    EXPECT_TRUE(QDir(QDir(home.path()).filePath("Documents")).entryList(QDir::Files).isEmpty());
}

// The service still refuses the stop and the stored sign-in: the log names what
// was not sent, and the box score with its play-by-play is kept as a file in the
// Documents folder, named after the game, which the log names too.
TEST_F(BasketballQuitDuringTheGame, WhatAQuitCouldNotPostIsKeptInTheDocumentsFolderAndNamedInTheLog) {
    endTheGameWithItsSignInRefused();
    ASSERT_FALSE(HasFatalFailure());
    fake.reply("PUT /api/v1/streaming/broadcasts/b78", {401, R"({"status":"error","message":"Token expired"})", {}});
    fake.reply("POST /auth/login", {401, R"({"status":"error","message":"Bad password"})", {}});
    const LogLines unsent(QStringLiteral("could not send"));
    delegate.setMainViewController(screen.get());
    delegate.applicationWillTerminate([this] { quit = true; });
    ASSERT_TRUE(quitWentOn());
    EXPECT_EQ(requestsTo("PUT", "/api/v1/streaming/broadcasts/b78").size(), 2u);
    EXPECT_TRUE(requestsTo("POST", "/api/v1/boxscores").empty());

    const QString kept = QDir(home.path()).filePath("Documents/Owls vs. Hawks 1-3-2026 boxscore.json");
    ASSERT_EQ(unsent.count(), 1);
    const QString line = unsent.lastLine();
    EXPECT_TRUE(line.contains("could not send the statistics service's broadcast stop (the sign-in expired and "
                              "signing in again failed: Bad password); the boxscore with the game's play-by-play "
                              "(2 plays)"))
        << line.toStdString();
    EXPECT_TRUE(line.contains("kept in the file " + kept)) << line.toStdString();
    QFile file(kept);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << kept.toStdString();
    const QJsonObject body = QJsonDocument::fromJson(file.readAll()).object();
    EXPECT_EQ(body.value("home").toObject().value("score").toString(), QString::number(sb().homeScore()));
    EXPECT_EQ(body.value("visitor").toObject().value("score").toString(), QString::number(sb().awayScore()));
    EXPECT_EQ(body.value("playByPlay").toArray().size(), 2);
}

// The user's quit asks about the running game; a SIGTERM that comes while the
// question is open (the session ending, a kill from a terminal) does not wait
// for it: the question takes its keeping answer at once, and the play-by-play
// is posted before the program goes. The camera window, the quit path, its
// signal handling and the question window are the program's own.
TEST_F(BasketballQuitDuringTheGame, ASigtermWhileTheQuitQuestionIsOpenPostsThePlayByPlayAtOnce) {
    signInAndStartTheGame();
    ASSERT_FALSE(HasFatalFailure());
    tap("homeScore2");
    tap("awayScore3");
    TQAlert::setPresenter(nullptr);
    MainWindow window;
    window.show();
    delegate.setMainViewController(screen.get());
    QuitWatchdog watchdog([](int) {});
    bool ended = false;
    ApplicationQuit quitPath(delegate, window, watchdog, [&](int) { ended = true; });
    QuitSignals quitSignals;
    quitPath.follow(quitSignals);
    int requests = 0;
    QObject::connect(&quitSignals, &QuitSignals::quitRequested, [&] { ++requests; });  // after the quit's own

    screen->quitChosenByUser();  // as the camera window's close box is
    window.close();
    QPointer<QMessageBox> question;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            question = QtAlertPresenter::shared().lastAlert();
            return question && question->isVisible() &&
                   question->accessibleName() == BasketballViewController::kQuitQuestionTitle;
        },
        kWaitMs));
    ASSERT_EQ(::kill(::getpid(), SIGTERM), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return requests > 0; }, kWaitMs));
    EXPECT_TRUE(!question || !question->isVisible()) << "the question still waits for an answer";
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended; }, kWaitMs));
    EXPECT_EQ(requestsTo("PUT", "/api/v1/streaming/broadcasts/b78").size(), 1u);
    expectTheBoxScoreOfTheBoard();
}

TEST_F(BasketballQuitDuringTheGame, QuittingWithoutTheBoxScoreStillStopsTheBroadcast) {
    ASSERT_TRUE(quitAfterTwoBaskets(true));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return alerts.lastAlert() && alerts.lastAlert()->title == BasketballViewController::kQuitQuestionTitle; },
        kWaitMs));
    ASSERT_TRUE(alerts.press(alerts.alertCount() - 1, BasketballViewController::kQuitDiscardButton));
    ASSERT_TRUE(quitWentOn());
    EXPECT_EQ(requestsTo("PUT", "/api/v1/streaming/broadcasts/b78").size(), 1u);
    EXPECT_TRUE(requestsTo("POST", "/api/v1/boxscores").empty());
}

// The finish on its own, against the fake service and the manual clock: a
// service that does not answer holds the quit only for the bound, and the log
// names what was not sent; the wizard hears the client again afterwards.
namespace {
struct UnsentCase {
    const char* name;
    std::function<void(FakeStrovikService&)> serviceFails;
    bool waitForTheBound;
    const char* logged;
};

struct QuitFinishWorld final : ArvenzaWizardWorld {
    void TestBody() override {}
    void check(const UnsentCase& c) {
        startBroadcast();
        if (::testing::Test::HasFatalFailure()) return;
        api.addEvent(StrovikStatEvent{});
        api.addEvent(StrovikStatEvent{});
        c.serviceFails(fake);
        const LogLines logged(QString::fromLatin1(c.logged));
        int quits = 0;
        BasketballQuitFinish finish(api, nullptr, &store, scheduler, dir.filePath("Documents"));
        finish.start(QString(), true, [&] { ++quits; });
        if (c.waitForTheBound) {
            ASSERT_TRUE(waitUntil([&] { return requestsTo("PUT", "/api/v1/streaming/broadcasts/b77") == 1; }));
            EXPECT_EQ(quits, 0);
            scheduler.advance(BasketballQuitFinish::kWaitSeconds);
        } else {
            ASSERT_TRUE(waitUntil([&] { return quits > 0; }));
        }
        EXPECT_EQ(quits, 1);
        EXPECT_EQ(logged.count(), 1) << "the log names: " << c.logged;
        EXPECT_EQ(api.delegate(), &wizard) << "the wizard hears the client again";
    }
};
}  // namespace

TEST(BasketballQuitFinish, WhatCouldNotBeSentIsNamedInTheLog) {
    const std::vector<UnsentCase> cases{
        {"the service does not answer the stop",
         [](FakeStrovikService& f) { f.reply("PUT /api/v1/streaming/broadcasts/b77", {200, {}, {}, true}); }, true,
         "could not send the statistics service's broadcast stop (no answer within 10 s); the boxscore with the "
         "game's play-by-play (2 plays)"},
        {"the box score is refused",
         [](FakeStrovikService& f) { f.reply("POST /api/v1/boxscores", {502, "<html>Bad Gateway</html>", {}}); }, false,
         "could not send the boxscore with the game's play-by-play (2 plays)"},
    };
    for (const UnsentCase& c : cases) {
        SCOPED_TRACE(c.name);
        QuitFinishWorld world;
        world.check(c);
    }
}

// A request refused for an expired token signs in again once with the stored
// sign-in, as End Game does, and is sent again with the new token, within the
// bound. What still could not be posted is named in the log and kept as a file
// in the Documents folder, which the log names too.
namespace {
struct ExpiredCase {
    const char* name;
    std::function<void(FakeStrovikService&)> service;
    size_t stops, boxscores;
    const char* logged;  // none: nothing is logged
};

struct ExpiredSignInWorld final : ArvenzaWizardWorld {
    void TestBody() override {}
    void check(const ExpiredCase& c) {
        startBroadcast();
        if (::testing::Test::HasFatalFailure()) return;
        api.addEvent(StrovikStatEvent{});
        api.addEvent(StrovikStatEvent{});
        fake.reply("POST /auth/login", {200, R"({"status":"success","data":{"access_token":"tok-10"}})", {}});
        fake.reply("POST /api/v1/boxscores", {200, R"({"status":"success","data":{}})", {}});
        c.service(fake);
        const size_t logInsBefore = requestsTo("POST", "/auth/login");
        const LogLines unsent(QStringLiteral("could not send"));
        int quits = 0;
        const QString documents = dir.filePath("Documents");
        BasketballQuitFinish finish(api, nullptr, &store, scheduler, documents);
        finish.start(QString(), true, [&] { ++quits; });
        ASSERT_TRUE(waitUntil([&] { return quits > 0; }));
        EXPECT_EQ(quits, 1);
        EXPECT_EQ(requestsTo("POST", "/auth/login"), logInsBefore + 1) << "once, with the stored sign-in";
        const std::vector<RecordedRequest> seen = fake.requests();
        const auto lastLogIn =
            std::find_if(seen.rbegin(), seen.rend(), [](const RecordedRequest& r) { return r.path == "/auth/login"; });
        ASSERT_NE(lastLogIn, seen.rend());
        EXPECT_EQ(lastLogIn->json().value("email").toString(), "ann@example.com");
        EXPECT_EQ(lastLogIn->json().value("password").toString(), "pw");
        EXPECT_EQ(requestsTo("PUT", "/api/v1/streaming/broadcasts/b77"), c.stops);
        EXPECT_EQ(requestsTo("POST", "/api/v1/boxscores"), c.boxscores);
        const QString kept = QDir(documents).filePath(BasketballUnsentBoxscore::fileNameFor(api.broadcast().gameInfo));
        if (!c.logged) {
            EXPECT_EQ(unsent.count(), 0);
            EXPECT_EQ(seen.back().authorization, "Bearer tok-10") << "the last request went with the new token";
            EXPECT_FALSE(QFileInfo::exists(kept));
            return;
        }
        EXPECT_EQ(unsent.count(), 1);
        EXPECT_TRUE(unsent.lastLine().contains(QString::fromLatin1(c.logged))) << unsent.lastLine().toStdString();
        EXPECT_TRUE(unsent.lastLine().contains(QStringLiteral("kept in the file %1").arg(kept)))
            << unsent.lastLine().toStdString();
        EXPECT_TRUE(QFileInfo::exists(kept)) << kept.toStdString();
    }
};
}  // namespace

TEST(BasketballQuitFinish, AnExpiredSignInSignsInAgainOnceAndSendsAgain) {
    const std::vector<ExpiredCase> cases{
        {"the stop's token expired",
         [](FakeStrovikService& f) {
             f.replyOnce("PUT /api/v1/streaming/broadcasts/b77", {401, R"({"status":"error","message":"Token expired"})", {}});
         },
         2, 1, nullptr},
        {"the box score's token expired",
         [](FakeStrovikService& f) { f.replyOnce("POST /api/v1/boxscores", {401, R"({"status":"error"})", {}}); }, 1, 2,
         nullptr},
        {"the stored sign-in is refused",
         [](FakeStrovikService& f) {
             f.replyOnce("PUT /api/v1/streaming/broadcasts/b77", {401, R"({"status":"error","message":"Token expired"})", {}});
             f.replyOnce("POST /auth/login", {401, R"({"status":"error","message":"Bad password"})", {}});
         },
         1, 0,
         "could not send the statistics service's broadcast stop (the sign-in expired and signing in again failed: "
         "Bad password); the boxscore with the game's play-by-play (2 plays)"},
        {"the new token is refused too",
         [](FakeStrovikService& f) {
             f.reply("PUT /api/v1/streaming/broadcasts/b77", {401, R"({"status":"error","message":"Token expired"})", {}});
         },
         2, 0, "could not send the statistics service's broadcast stop (the sign-in expired: "},
    };
    for (const ExpiredCase& c : cases) {
        SCOPED_TRACE(c.name);
        ExpiredSignInWorld world;
        world.check(c);
    }
}

// End Game's stop is still on its way when the quit comes: its answer is waited
// for, and the stop is not sent twice.
namespace {
struct StopOnItsWayWorld final : ArvenzaWizardWorld {
    void TestBody() override {}
    void check() {
        startBroadcast();
        if (::testing::Test::HasFatalFailure()) return;
        api.addEvent(StrovikStatEvent{});
        fake.reply("POST /api/v1/boxscores", {200, R"({"status":"success","data":{}})", {}});
        api.stopBroadcast();
        ASSERT_EQ(api.broadcastStopState(), StrovikApi::BroadcastStopState::Sent);
        int quits = 0;
        BasketballQuitFinish finish(api, nullptr, &store, scheduler, dir.filePath("Documents"));
        finish.start(QString(), true, [&] { ++quits; });
        ASSERT_TRUE(waitUntil([&] { return quits > 0; }));
        EXPECT_EQ(requestsTo("PUT", "/api/v1/streaming/broadcasts/b77"), 1u);
        EXPECT_EQ(requestsTo("POST", "/api/v1/boxscores"), 1u);
        EXPECT_EQ(api.broadcastStopState(), StrovikApi::BroadcastStopState::Accepted);
    }
};
}  // namespace

TEST(BasketballQuitFinish, AStopStillOnItsWayIsWaitedForAndNotSentAgain) {
    StopOnItsWayWorld world;
    world.check();
}

// A quit at End Game's box-score question, or at its retry question after a
// refused post, over the program's own quit path, question windows and signal
// handling: the game is posted once, a post on its way is waited for and not
// sent again, no question claims it was not posted, and the log says what the
// service took. Ctrl+Q closes the camera window as its close box does.
namespace {
enum class QuitBy { Sigterm, CloseBox };

struct BoxscoreQuestionCase {
    const char* name;
    bool atTheRetryQuestion;  // the first post was refused (502)
    QuitBy quitBy;
    bool slowService;  // the post is answered only after the quit went on
    size_t posts;      // in all, the refused one included
};

void PrintTo(const BoxscoreQuestionCase& c, std::ostream* out) { *out << c.name; }

QMessageBox* openQuestion(const QString& text) {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible() && box->accessibleName().contains(text))
            return box;
    return nullptr;
}

bool click(QMessageBox* box, const QString& title) {
    if (!box) return false;
    for (QAbstractButton* button : box->buttons())
        if (button->text() == title) {
            button->click();
            return true;
        }
    return false;
}

class BasketballQuitAtTheBoxscoreQuestion : public BasketballQuitDuringTheGame {
protected:
    // Two baskets and End Game, its stop accepted; the questions from here on
    // are the program's own windows.
    void endTheGameOverTheProgramsQuestions() {
        signInAndStartTheGame();
        if (::testing::Test::HasFatalFailure()) return;
        tap("homeScore2");
        tap("awayScore3");
        ASSERT_EQ(strovikApi.strovikStatEvents().size(), 2u);
        QTest::mouseClick(child<QPushButton>(controls(), "liveStream"), Qt::LeftButton);
        ASSERT_TRUE(answer(BasketballViewController::kStopQuestion, "Yes"));
        // The stop's answer comes in a later turn, and its question with it.
        TQAlert::setPresenter(nullptr);
        window.show();
        delegate.setMainViewController(screen.get());
        quitPath.follow(quitSignals);
    }
    void quit(QuitBy by) {
        if (by == QuitBy::Sigterm) {
            ASSERT_EQ(::kill(::getpid(), SIGTERM), 0);
            return;
        }
        screen->quitChosenByUser();  // as the camera window's close box and Ctrl+Q are
        window.close();
    }
    bool quitQuestionShown() { return openQuestion(BasketballViewController::kQuitQuestionTitle) != nullptr; }

    MainWindow window;
    QuitWatchdog watchdog{[](int) {}};
    bool ended = false;
    ApplicationQuit quitPath{delegate, window, watchdog, [this](int) { ended = true; }};
    QuitSignals quitSignals;
};

class BasketballQuitAtEachBoxscoreQuestion : public BasketballQuitAtTheBoxscoreQuestion,
                                             public ::testing::WithParamInterface<BoxscoreQuestionCase> {};

}  // namespace

TEST_P(BasketballQuitAtEachBoxscoreQuestion, PostsTheGameOnceAndSaysWhatWasSent) {
    const BoxscoreQuestionCase& c = GetParam();
    if (c.atTheRetryQuestion)
        fake.replyOnce("POST /api/v1/boxscores", {502, "<html>Bad Gateway</html>", {}});
    endTheGameOverTheProgramsQuestions();
    ASSERT_FALSE(HasFatalFailure());
    const QString boxscoreQuestion = QString::fromLatin1(ArvenzaWizardViewController::kBoxscoreQuestion);
    ASSERT_TRUE(QTest::qWaitFor([&] { return openQuestion(boxscoreQuestion) != nullptr; }, kWaitMs));
    if (c.atTheRetryQuestion) {
        ASSERT_TRUE(click(openQuestion(boxscoreQuestion), "Yes"));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return openQuestion(ArvenzaWizardViewController::kBoxscoreRetryQuestion) != nullptr; }, kWaitMs));
        ASSERT_EQ(requestsTo("POST", "/api/v1/boxscores").size(), 1u);
    }
    if (c.slowService)
        fake.reply("POST /api/v1/boxscores", {200, R"({"status":"success","data":{}})", {}, false, true});
    const LogLines quitLog(QStringLiteral("quit during a basketball game"));

    quit(c.quitBy);
    if (c.slowService) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return requestsTo("POST", "/api/v1/boxscores").size() >= c.posts; }, kWaitMs));
        // The answer on its way is what the quit waits for.
        for (int turn = 0; turn < 10; ++turn) QCoreApplication::processEvents();
        EXPECT_FALSE(ended);
        EXPECT_FALSE(quitQuestionShown()) << "a question claims the game was not posted while its post is on its way";
        fake.release();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended || quitQuestionShown(); }, kWaitMs));
    EXPECT_FALSE(quitQuestionShown()) << "a question claims the game was not posted";
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended; }, kWaitMs));

    EXPECT_EQ(requestsTo("PUT", "/api/v1/streaming/broadcasts/b78").size(), 1u) << "End Game's stop only";
    const std::vector<RecordedRequest> posts = requestsTo("POST", "/api/v1/boxscores");
    ASSERT_EQ(posts.size(), c.posts);
    EXPECT_EQ(posts.back().json().value("playByPlay").toArray().size(), 2);
    EXPECT_EQ(quitLog.count(), 1) << quitLog.lastLine().toStdString();
    EXPECT_FALSE(quitLog.lastLine().contains("could not send")) << quitLog.lastLine().toStdString();
    EXPECT_TRUE(quitLog.lastLine().contains("the service took the boxscore with the game's play-by-play (2 plays)"))
        << quitLog.lastLine().toStdString();
    EXPECT_TRUE(QDir(QDir(home.path()).filePath("Documents")).entryList(QDir::Files).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Quits, BasketballQuitAtEachBoxscoreQuestion,
    ::testing::Values(
        BoxscoreQuestionCase{"SigtermAtTheBoxscoreQuestion", false, QuitBy::Sigterm, false, 1},
        BoxscoreQuestionCase{"SigtermAtTheRetryQuestion", true, QuitBy::Sigterm, false, 2},
        BoxscoreQuestionCase{"CloseBoxAtTheBoxscoreQuestion", false, QuitBy::CloseBox, false, 1},
        BoxscoreQuestionCase{"CloseBoxAtTheRetryQuestion", true, QuitBy::CloseBox, false, 2},
        BoxscoreQuestionCase{"SigtermAtTheBoxscoreQuestionWithASlowService", false, QuitBy::Sigterm, true, 1},
        BoxscoreQuestionCase{"CloseBoxAtTheBoxscoreQuestionWithASlowService", false, QuitBy::CloseBox, true, 1},
        BoxscoreQuestionCase{"CloseBoxAtTheRetryQuestionWithASlowService", true, QuitBy::CloseBox, true, 2}),
    [](const ::testing::TestParamInfo<BoxscoreQuestionCase>& info) { return std::string(info.param.name); });

// The user's quit asks first while End Game's stop is still on its way; the
// stop is accepted while the quit's question is open. Only the quit's answer
// decides: End Game's box-score question does not open over it, and nothing
// answers it for the user as the program goes.
namespace {
struct QuitQuestionCase {
    const char* name;
    const char* answer;  // the quit's question's button; none: a SIGTERM answers it
    size_t posts;
};

void PrintTo(const QuitQuestionCase& c, std::ostream* out) { *out << c.name; }

class BasketballQuitQuestionOverEndGamesStop : public BasketballQuitAtTheBoxscoreQuestion,
                                               public ::testing::WithParamInterface<QuitQuestionCase> {};
}  // namespace

TEST_P(BasketballQuitQuestionOverEndGamesStop, OnlyTheQuitsAnswerDecides) {
    const QuitQuestionCase& c = GetParam();
    fake.reply("PUT /api/v1/streaming/broadcasts/b78", {200, R"({"status":"success","data":{"id":"b78"}})", {}, false, true});
    endTheGameOverTheProgramsQuestions();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(strovikApi.broadcastStopState(), StrovikApi::BroadcastStopState::Sent);
    quit(QuitBy::CloseBox);
    ASSERT_TRUE(QTest::qWaitFor([&] { return quitQuestionShown(); }, kWaitMs));
    fake.release();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return strovikApi.broadcastStopState() == StrovikApi::BroadcastStopState::Accepted; }, kWaitMs));
    for (int turn = 0; turn < 10; ++turn) QCoreApplication::processEvents();
    EXPECT_EQ(openQuestion(QString::fromLatin1(ArvenzaWizardViewController::kBoxscoreQuestion)), nullptr)
        << "two questions decide the same box score";
    if (c.answer) ASSERT_TRUE(click(openQuestion(BasketballViewController::kQuitQuestionTitle), c.answer));
    else ASSERT_EQ(::kill(::getpid(), SIGTERM), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended; }, kWaitMs));
    EXPECT_EQ(requestsTo("PUT", "/api/v1/streaming/broadcasts/b78").size(), 1u);
    EXPECT_EQ(requestsTo("POST", "/api/v1/boxscores").size(), c.posts);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, BasketballQuitQuestionOverEndGamesStop,
    ::testing::Values(QuitQuestionCase{"PostBoxscoreAndQuit", BasketballViewController::kQuitPostButton, 1},
                      QuitQuestionCase{"QuitWithoutBoxscore", BasketballViewController::kQuitDiscardButton, 0},
                      QuitQuestionCase{"SigtermAnswersIt", nullptr, 1}),
    [](const ::testing::TestParamInfo<QuitQuestionCase>& info) { return std::string(info.param.name); });
