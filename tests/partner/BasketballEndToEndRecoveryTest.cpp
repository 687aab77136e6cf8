// A whole game whose end meets an expired sign-in and a failing box-score
// service: the stop signs in again with the stored log-in and goes on, the
// failed box score keeps the play-by-play, and its retry posts a box score
// that matches the board.
#include "BasketballGameWorld.h"

#include <QJsonArray>

namespace {
class BasketballEndToEndGame : public BasketballGameWorld {};
}  // namespace

TEST_F(BasketballEndToEndGame, AnExpiredSignInAndAFailedBoxScoreStillEndWithAPostedBoxScoreMatchingTheBoard) {
    signInAndStartTheGame();
    tap("homeScore2");
    tap("awayScore3");
    tap("homeScore1");
    tap("awayFouls1");
    ASSERT_EQ(sb().homeScore(), 3);
    ASSERT_EQ(sb().awayScore(), 3);
    const std::vector<StrovikStatEvent> events = strovikApi.strovikStatEvents();
    ASSERT_EQ(events.size(), 4u);

    // The token expired during the game; the box-score service has a bad moment.
    fake.reply("POST /auth/login", {200, R"({"status":"success","data":{"access_token":"tok-10"}})", {}});
    fake.replyOnce("PUT /api/v1/streaming/broadcasts/b78", {401, R"({"status":"error","message":"Token expired"})", {}});
    fake.replyOnce("POST /api/v1/boxscores", {502, "<html>Bad Gateway</html>", {}});
    endTheGame();

    // The stop signed in again with the stored log-in and went through.
    ASSERT_TRUE(answer(ArvenzaWizardViewController::kBoxscoreQuestion, "Yes"));
    const std::vector<RecordedRequest> stops = requestsTo("PUT", "/api/v1/streaming/broadcasts/b78");
    ASSERT_EQ(stops.size(), 2u);
    EXPECT_EQ(stops[0].authorization, "Bearer tok-9");
    EXPECT_EQ(stops[1].authorization, "Bearer tok-10");
    const std::vector<RecordedRequest> logIns = requestsTo("POST", "/auth/login");
    ASSERT_EQ(logIns.size(), 2u);
    EXPECT_EQ(logIns[1].json().value("email").toString(), "ann@example.com");

    // The box score failed: the play-by-play is kept and a retry is offered.
    const QString failure = QStringLiteral("Broadcast was stopped but a boxscore could not be created.\n\n"
                                           "The statistics service refused the request (HTTP 502). Try again later.");
    ASSERT_TRUE(QTest::qWaitFor([&] { return alerts.lastAlert() && alerts.lastAlert()->message.startsWith(failure); },
                                kWaitMs))
        << (alerts.lastAlert() ? alerts.lastAlert()->message.toStdString() : std::string());
    EXPECT_EQ(strovikApi.strovikStatEvents().size(), 4u);
    ASSERT_TRUE(answer(failure + "\n\n" + ArvenzaWizardViewController::kBoxscoreRetryQuestion, "Yes"));

    // The retry posts the box score of the board's game.
    ASSERT_TRUE(toastSays("Boxscore was successfully created!"));
    const std::vector<RecordedRequest> posts = requestsTo("POST", "/api/v1/boxscores");
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(posts[1].authorization, "Bearer tok-10");
    EXPECT_EQ(posts[1].query("gameId"), "g6");
    const QJsonObject body = posts[1].json();
    EXPECT_EQ(body.value("home").toObject().value("name").toString(), sb().homeTeam());
    EXPECT_EQ(body.value("home").toObject().value("score").toString(), QString::number(sb().homeScore()));
    EXPECT_EQ(body.value("visitor").toObject().value("name").toString(), sb().awayTeam());
    EXPECT_EQ(body.value("visitor").toObject().value("score").toString(), QString::number(sb().awayScore()));
    const QJsonArray playByPlay = body.value("playByPlay").toArray();
    ASSERT_EQ(playByPlay.size(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(playByPlay[i].toObject(), events[size_t(i)].jsonDictionary()) << "event " << i;

    // Now the game is over: the controls offer the next one, which starts with no events.
    ASSERT_TRUE(QTest::qWaitFor([&] { return child<QPushButton>(controls(), "liveStream")->text() == "Go Live"; }, kWaitMs));
    EXPECT_TRUE(strovikApi.strovikStatEvents().empty());
    EXPECT_TRUE(messages.isEmpty());
}
