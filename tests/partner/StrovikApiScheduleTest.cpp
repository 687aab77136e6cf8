/*
 * Exercises StrovikApiSchedule against FakeStrovikService. Each reply is canned per route, written
 * as "METHOD path", and the ScheduleRecorder delegate collects typed reports and error texts.
 * waitFor spins the event loop until the recorder holds a given number of outcomes of either kind.
 * The cases cover success, refusals, unreadable and HTTP-error replies, query encoding and
 * headers, identifier checks that stop a request before it is sent, redirects, transport failure,
 * the answer timeout, a missing configuration, and the body of a new game.
 */
#include "FakeStrovikService.h"
#include "JsonObjectText.h"
#include "partner/StrovikApiSchedule.h"
#include "support/EventLoopWait.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <gtest/gtest.h>

#include <functional>

namespace {
// Keeps successes and errors apart. count() adds the two, so a wait ends on any outcome whichever
// kind it is.
struct ScheduleRecorder final : StrovikApiScheduleDelegate {
    std::vector<std::pair<StrovikScheduleResponseType, StrovikScheduleList>> reports;
    QStringList errors;
    void strovikApiScheduleReceivedResponse(StrovikScheduleResponseType type, const StrovikScheduleList& list) override {
        reports.emplace_back(type, list);
    }
    void strovikApiScheduleDataErrorOccurred(const QString& error) override { errors.append(error); }
    size_t count() const { return reports.size() + size_t(errors.size()); }
    void clear() {
        reports.clear();
        errors.clear();
    }
};

using json_object_text::parse;

class StrovikApiScheduleTest : public ::testing::Test {
protected:
    // The client id and secret are empty here. Identifiers with a space and an ampersand exercise
    // the query encoding checked below.
    StrovikApiScheduleTest() : client(StrovikServiceConfig::make(fake.baseUrl().toString(), "", ""), network) {
        client.setDelegate(&recorder);
        client.accessToken = "tok-123";
        client.sportId = "basketball";
        client.organizationId = "org 1";
        client.eventId = "ev&1";
    }

    // Runs until the delegate heard `reports` more reports.
    bool waitFor(size_t reports) {
        return event_loop::runUntil([&] { return recorder.count() >= reports; }, 30.0);
    }

    FakeStrovikService fake;
    QNetworkAccessManager network;
    StrovikApiSchedule client;
    ScheduleRecorder recorder;
};

// One game as the service returns it. "#" carries the game number, and "1,2,3" is expected to
// become QColor(1, 2, 3) through uicolor().
const char* kGameReply = R"({"status":"success","data":{"#":"5","id":"g5","date":"1/2/2026","time":"7:00 PM",
    "home":{"id":"h","name":"Hawks","color":"1,2,3"},"visitor":{"id":"v","name":"Owls"}}})";

// One schedule call with its fake route, its success reply, the report type expected on success,
// and the error text expected when the service refuses.
struct Operation {
    const char* name;
    std::string route;
    std::function<void(StrovikApiSchedule&)> call;
    const char* successReply;
    StrovikScheduleResponseType type;
    const char* failureText;
};

// The update route carries the game number "5" from the GameDataObject, while get and delete carry
// the id "g5".
std::vector<Operation> operations() {
    GameDataObject game;
    game.gameNumber = "5";
    game.scoreHome = "0";
    game.scoreVisitor = "0";
    return {
        {"show event schedule", "GET /api/v1/events/ev&1", [](auto& c) { c.showEventSchedule(); },
         R"({"status":"success","data":{"schedule":[{"#":1,"home":"A","visitor":"B"}]}})",
         StrovikScheduleResponseType::Schedule,
         "Could not get games schedule. Status response did not return 'success' (error)"},
        {"all games", "GET /api/v1/game-schedules", [](auto& c) { c.getAllGamesInSchedule(); },
         R"({"status":"success","data":{"schedule":[]}})", StrovikScheduleResponseType::Schedule,
         "Could not get games schedule. Status response did not return 'success' (error)"},
        {"one game", "GET /api/v1/game-schedules/g5", [](auto& c) { c.getGameInSchedule("g5"); }, kGameReply,
         StrovikScheduleResponseType::Game,
         "Could not game in schedule. Status response did not return 'success' (error)"},
        {"add game", "POST /api/v1/game-schedules", [](auto& c) { c.addGameToSchedule(); }, kGameReply,
         StrovikScheduleResponseType::GameAdded,
         "Could not add a game. Status response did not return 'success' (error)"},
        {"update game", "PUT /api/v1/game-schedules/5", [game](auto& c) { c.updateGameInSchedule(game); },
         R"({"status":"success","data":{}})", StrovikScheduleResponseType::GameUpdated,
         "Could update game. Status response did not return 'success' (error)"},
        {"delete game", "DELETE /api/v1/game-schedules/g5", [](auto& c) { c.deleteGameInSchedule("g5"); },
         R"({"status":"success"})", StrovikScheduleResponseType::GameDeleted,
         "Could delete game. Status response did not return 'success' (error)"},
    };
}
}  // namespace

TEST_F(StrovikApiScheduleTest, EveryOperationReportsSuccessRefusalAndUnreadableReplies) {
    // Both refusals carry an envelope whose status is not "success", so each gives the operation's
    // own failure text whether HTTP said 200 or 403. A 502 without JSON, further down, gives the
    // HTTP text instead.
    const struct { const char* name; int status; std::string body; } refusals[] = {
        {"refused with an envelope", 200, R"({"status":"error","message":"no"})"},
        {"HTTP error with an envelope", 403, R"({"status":"error","message":"forbidden"})"},
    };
    for (const Operation& op : operations()) {
        SCOPED_TRACE(op.name);
        // The canned reply is set before the call, since the request may be answered as soon as it
        // is sent.
        fake.reply(op.route, {200, op.successReply, {}});
        recorder.clear();
        op.call(client);
        ASSERT_TRUE(waitFor(1));
        ASSERT_TRUE(recorder.errors.isEmpty()) << recorder.errors.join("; ").toStdString();
        EXPECT_EQ(recorder.reports.front().first, op.type);

        for (const auto& refusal : refusals) {
            SCOPED_TRACE(refusal.name);
            fake.reply(op.route, {refusal.status, refusal.body, {}});
            recorder.clear();
            op.call(client);
            ASSERT_TRUE(waitFor(1));
            EXPECT_TRUE(recorder.reports.empty());
            EXPECT_EQ(recorder.errors.value(0), op.failureText);
        }

        fake.reply(op.route, {200, "<html>not json", {}});
        recorder.clear();
        op.call(client);
        ASSERT_TRUE(waitFor(1));
        EXPECT_TRUE(recorder.errors.value(0).startsWith("The reply of the statistics service could not be read"))
            << recorder.errors.value(0).toStdString();

        fake.reply(op.route, {502, "Bad gateway", {}});
        recorder.clear();
        op.call(client);
        ASSERT_TRUE(waitFor(1));
        EXPECT_EQ(recorder.errors.value(0), "The statistics service refused the request (HTTP 502). Try again later.");
    }
}

TEST_F(StrovikApiScheduleTest, RequestsCarryTheHeadersTokenAndEncodedIdentifiers) {
    // The fake matches routes on the decoded path, while the target recorded below is the encoded
    // one.
    fake.reply("GET /api/v1/game-schedules/g 5?", {200, kGameReply, {}});
    client.getGameInSchedule("g 5?");
    ASSERT_TRUE(waitFor(1));
    const RecordedRequest request = fake.requests().at(0);
    // Worked encoding: "g 5?" becomes "g%205%3F", "org 1" becomes "org%201", "ev&1" becomes
    // "ev%261", and provider=vardlo is appended last.
    EXPECT_EQ(request.target, "/api/v1/game-schedules/g%205%3F?sportId=basketball&organizationId=org%201"
                              "&eventId=ev%261&provider=vardlo");
    EXPECT_EQ(request.query("eventId"), "ev&1");
    EXPECT_EQ(request.authorization, "Bearer tok-123");
    EXPECT_EQ(request.accept, "application/json");
    EXPECT_EQ(request.contentType, "application/json");
    ASSERT_EQ(recorder.reports.size(), 1u);
    const GameDataObject& game = recorder.reports[0].second.games.at(0);
    EXPECT_EQ(game.home.name, "Hawks");
    EXPECT_EQ(game.home.uicolor(), QColor(1, 2, 3));
    EXPECT_EQ(game.visitor.teamId, "v");

    fake.reply("GET /api/v1/events/ev&1", {200, R"({"status":"success","data":{}})", {}});
    client.showEventSchedule();
    ASSERT_TRUE(waitFor(2));
    // For the event schedule the event id moves into the path, and schedule=true and stream=true
    // follow the provider.
    EXPECT_EQ(fake.requests().at(1).target,
              "/api/v1/events/ev%261?sportId=basketball&organizationId=org%201&provider=vardlo&schedule=true"
              "&stream=true");
}

TEST_F(StrovikApiScheduleTest, TheScheduleReportsItsGamesThenTheStreamWhenItHasOne) {
    fake.reply("GET /api/v1/events/ev&1",
               {200, R"({"status":"success","data":{"schedule":[{"#":1,"home":"A","visitor":"B","date":"10/12"},
                   {"#":2,"home":"C","visitor":"D","scoreH":3,"scoreV":"5"}],
                   "stream":{"service":"Strovik-TV","channel":["","ch"]}}})",
                {}});
    client.showEventSchedule();
    ASSERT_TRUE(waitFor(2));
    ASSERT_EQ(recorder.reports.size(), 2u);
    EXPECT_EQ(recorder.reports[0].first, StrovikScheduleResponseType::Schedule);
    ASSERT_EQ(recorder.reports[0].second.games.size(), 2u);
    // Game 2 has scoreH 3 as a number and scoreV "5" as a string. gameScore() reads both and puts
    // the visitor's first: "5-3".
    EXPECT_EQ(recorder.reports[0].second.games[1].gameScore(), "5-3");
    EXPECT_EQ(recorder.reports[1].first, StrovikScheduleResponseType::Stream);
    // The test expects the service name "Strovik-TV" to be reported as "zembra", and the empty
    // channel entry to be dropped from ["", "ch"].
    EXPECT_EQ(recorder.reports[1].second.streams.at(0).service, std::optional<QString>("zembra"));
    EXPECT_EQ(recorder.reports[1].second.streams.at(0).channel, QStringList{"ch"});

    // "schedule" alone: only the games; a missing schedule is an empty list.
    fake.reply("GET /api/v1/game-schedules", {200, R"({"status":"success","data":{"stream":null}})", {}});
    recorder.clear();
    client.getAllGamesInSchedule();
    ASSERT_TRUE(waitFor(1));
    // The extra 50 ms give a stream report time to arrive; with "stream": null there must be none.
    event_loop::runFor(std::chrono::milliseconds(50));
    ASSERT_EQ(recorder.reports.size(), 1u);
    EXPECT_TRUE(recorder.reports[0].second.games.empty());
}

// Each case is refused at once with exactly one error and no request. A missing token or event
// gives kRequiredPropertyText; ".", "..", or a slash in any identifier gives a "not a valid
// identifier" text.
TEST_F(StrovikApiScheduleTest, MissingOrUnsafeIdentifiersSendNothing) {
    const struct { const char* name; std::function<void(StrovikApiSchedule&)> call; const char* error; } cases[] = {
        {"no token", [](auto& c) { c.accessToken.clear(); c.showEventSchedule(); },
         StrovikApiSchedule::kRequiredPropertyText},
        {"no event", [](auto& c) { c.eventId.reset(); c.getAllGamesInSchedule(); },
         StrovikApiSchedule::kRequiredPropertyText},
        {"dot dot game", [](auto& c) { c.getGameInSchedule(".."); }, nullptr},
        {"slash game", [](auto& c) { c.deleteGameInSchedule("a/b"); }, nullptr},
        {"dot game number", [](auto& c) { GameDataObject g; g.gameNumber = "."; c.updateGameInSchedule(g); }, nullptr},
        {"slash event", [](auto& c) { c.eventId = "../admin"; c.showEventSchedule(); }, nullptr},
        {"slash organisation", [](auto& c) { c.organizationId = "x/y"; c.addGameToSchedule(); }, nullptr},
    };
    for (const auto& c : cases) {
        // A fresh client per case, since several lambdas clear or overwrite the identifiers they
        // use.
        StrovikApiSchedule schedule(StrovikServiceConfig::make(fake.baseUrl().toString(), "", ""), network);
        ScheduleRecorder heard;
        schedule.setDelegate(&heard);
        schedule.accessToken = "t";
        schedule.sportId = "s";
        schedule.organizationId = "o";
        schedule.eventId = "e";
        c.call(schedule);
        ASSERT_EQ(heard.errors.size(), 1) << c.name;
        if (c.error) EXPECT_EQ(heard.errors[0], c.error) << c.name;
        else EXPECT_TRUE(heard.errors[0].contains("not a valid identifier")) << c.name;
    }
    // Waits 50 ms after all cases so a request sent late would still be counted.
    event_loop::runFor(std::chrono::milliseconds(50));
    EXPECT_EQ(fake.requestCount(), 0u);
}

// Two deletes are in flight together; each reply must be matched to its own request, giving one
// error and one GameDeleted.
TEST_F(StrovikApiScheduleTest, EachRequestHasItsOwnOutcome) {
    fake.reply("DELETE /api/v1/game-schedules/bad", {500, "oops", {}});
    fake.reply("DELETE /api/v1/game-schedules/good", {200, R"({"status":"success"})", {}});
    client.deleteGameInSchedule("bad");
    client.deleteGameInSchedule("good");
    ASSERT_TRUE(waitFor(2));
    EXPECT_EQ(recorder.errors.size(), 1);
    ASSERT_EQ(recorder.reports.size(), 1u);
    EXPECT_EQ(recorder.reports[0].first, StrovikScheduleResponseType::GameDeleted);
}

TEST_F(StrovikApiScheduleTest, ARedirectIsFollowedOnlyWithinTheService) {
    fake.reply("GET /api/v1/game-schedules/away",
               {302, "", "http://127.0.0.2:" + std::to_string(fake.port()) + "/api/v1/game-schedules/g5"});
    client.getGameInSchedule("away");
    ASSERT_TRUE(waitFor(1));
    EXPECT_TRUE(recorder.errors.value(0).contains("another address")) << recorder.errors.value(0).toStdString();
    EXPECT_EQ(fake.requestCount(), 1u);

    // A relative redirect stays within the service. It is followed, and the follow-up request
    // keeps the bearer token.
    fake.reply("GET /api/v1/game-schedules/moved", {301, "", "/api/v1/game-schedules/g5"});
    fake.reply("GET /api/v1/game-schedules/g5", {200, kGameReply, {}});
    recorder.clear();
    client.getGameInSchedule("moved");
    ASSERT_TRUE(waitFor(1));
    EXPECT_EQ(recorder.reports.size(), 1u);
    EXPECT_EQ(fake.requests().back().authorization, "Bearer tok-123");
}

TEST_F(StrovikApiScheduleTest, ATransportFailureIsReportedAsSuch) {
    // Nothing is expected to listen on port 1, so the connection fails before any HTTP reply.
    StrovikApiSchedule unreachable(StrovikServiceConfig::make("http://127.0.0.1:1", "", ""), network);
    ScheduleRecorder heard;
    unreachable.setDelegate(&heard);
    unreachable.deleteGameInSchedule("g");
    ASSERT_TRUE(event_loop::runUntil([&] { return heard.count() == 1; }, 30.0));
    EXPECT_TRUE(heard.errors.value(0).startsWith("The statistics service could not be reached"))
        << heard.errors.value(0).toStdString();
}

// Waits out the real 10 s bound once: the service that never answers.
TEST_F(StrovikApiScheduleTest, AServiceThatNeverAnswersIsGivenUpOn) {
    // The fourth field set to true keeps the fake from answering, so the 10-second bound fires.
    fake.reply("GET /api/v1/game-schedules/slow", {200, "", {}, true});
    client.getGameInSchedule("slow");
    ASSERT_TRUE(waitFor(1));
    EXPECT_EQ(recorder.errors.value(0),
              "The statistics service did not answer within 10 seconds. Check the network connection and try again.");
}

// With an empty service URL the error is reported at once, without waiting, and names the
// environment variable to set.
TEST(StrovikApiScheduleConfig, WithoutAServiceNothingIsSentAndTheUserIsToldHow) {
    QNetworkAccessManager network;
    StrovikApiSchedule schedule(StrovikServiceConfig::make("", "", ""), network);
    ScheduleRecorder heard;
    schedule.setDelegate(&heard);
    schedule.getGameInSchedule("g1");
    ASSERT_EQ(heard.errors.size(), 1);
    EXPECT_TRUE(heard.errors[0].startsWith("The statistics service is not configured."));
    EXPECT_TRUE(heard.errors[0].contains(StrovikServiceConfig::kUrlVariable));
}

TEST(StrovikApiScheduleBodies, ANewGameIsStampedWithNowInTheUsersLanguage) {
    const QDateTime now(QDate(2026, 12, 15), QTime(19, 5));
    // Worked stamp: 19:05 on 15 December 2026 in US English becomes "Tuesday", "12/15/2026",
    // "07:05 PM". Location stays empty, and the teams are "HOME" and "VISITOR".
    EXPECT_EQ(StrovikApiSchedule::jsonDictionaryForNewGame(now, QLocale(QLocale::English, QLocale::UnitedStates)),
              parse(R"({"day":"Tuesday","date":"12/15/2026","time":"07:05 PM","location":"","home":"HOME",
                        "visitor":"VISITOR"})"));
}
