/*
 * Exercises StrovikApi against FakeStrovikService. A ManualClock and ManualScheduler drive it, so
 * deadlines and the delay before the stream-in-use question move only when a test calls advance.
 * ApiRecorder turns every delegate callback into a Heard entry: a label plus either the Result
 * handed over or a text. Most tests first sign in through logIn, which leaves the token "tok-9"
 * and an empty record, and fill the broadcast through prepareBroadcast. The cases cover log-in,
 * password reset, organisations and events, creating and stopping broadcasts, box scores, a
 * missing configuration, the total deadline, refused tokens, and cancellation.
 */
#include "FakeStrovikService.h"
#include "JsonObjectText.h"
#include "app/TQAlert.h"
#include "partner/StrovikApi.h"
#include "platform/Clock.h"
#include "platform/Scheduler.h"
#include "support/EventLoopWait.h"
#include "support/LogLines.h"
#include "support/RecordingAlertPresenter.h"
#include "support/TricklingHttpServer.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <gtest/gtest.h>

#include <functional>

namespace {
// Client credentials for the tests. The log-in body must carry them, and the secret must appear in
// no error text or log line.
const char* kClientId = "0f8fad5b-d9cb-469f-a165-70867728950e";
const char* kClientSecret = "abcdefghij0123456789ABCDEFGHIJ0123456789";

// reply is filled for callbacks that hand over a Result and left empty for those that hand over
// text. Checks such as the one in the unconfigured test tell the two apart by it.
struct Heard {
    std::string what;
    QString text;
    std::optional<Result<QJsonObject>> reply;
};

struct ApiRecorder final : StrovikApiDelegate {
    std::vector<Heard> heard;
    void add(const char* what, const Result<QJsonObject>& reply) { heard.push_back({what, {}, reply}); }
    void add(const char* what, const QString& text) { heard.push_back({what, text, std::nullopt}); }
    void strovikApiLoginResponse(const Result<QJsonObject>& r) override { add("login", r); }
    void strovikApiForgotPasswordResponse(const Result<QJsonObject>& r) override { add("forgot", r); }
    void strovikApiOrganizationResponse(const Result<QJsonObject>& r) override { add("organizations", r); }
    void strovikApiEventResponse(const Result<QJsonObject>& r) override { add("events", r); }
    void strovikApiDidCreateBroadcast(const QString& t) override { add("created", t); }
    void strovikApiBroadcastCouldNotBeCreatedWithError(const QString& t) override { add("create failed", t); }
    void strovikApiDidStopBroadcast(const QString& t) override { add("stopped", t); }
    void strovikApiBroadcastDidStopWithError(const QString& t) override { add("stop failed", t); }
    void strovikApiDidCreateBoxscore(const QString& t) override { add("box score", t); }
    void strovikApiBoxscoreCouldNotBeCreated(const QString& t) override { add("box score failed", t); }
    // One callback covers both signed-in requests; the label records which request asked for a new
    // sign-in.
    void strovikApiSignInExpired(SignedInRequest request, const QString& t) override {
        add(request == SignedInRequest::StopBroadcast ? "stop needs sign-in" : "box score needs sign-in", t);
    }
};

using json_object_text::parse;

class StrovikApiTest : public ::testing::Test {
protected:
    // clock is declared before scheduler, and scheduler before api, so each exists when the next
    // is built from it.
    StrovikApiTest()
        : scheduler(clock), api(StrovikServiceConfig::make(fake.baseUrl().toString(), kClientId, kClientSecret),
                                network, scheduler) {
        api.setDelegate(&recorder);
        TQAlert::setPresenter(&alerts);
    }
    ~StrovikApiTest() override { TQAlert::setPresenter(nullptr); }

    bool waitFor(size_t reports) {
        return event_loop::runUntil([&] { return recorder.heard.size() >= reports; }, 30.0);
    }
    const Heard& last() const { return recorder.heard.back(); }

    // A broadcast as the wizard leaves it before the create request.
    void prepareBroadcast() {
        // A reference into the client's own broadcast, so these fields are what the next create,
        // stop or box score sends.
        BroadcastObject& b = api.broadcast();
        b.sportId = "basketball";
        b.organizationId = "org1";
        b.eventId = "ev1";
        b.name = "Final";
        StreamObject stream;
        stream.service = "zembra";
        b.stream = stream;
        b.gameInfo.gameNumber = "5";
        b.gameInfo.gameId = "g5";
        b.gameInfo.gameDate = "10/12/26";
        b.gameInfo.gameTime = "07:00 PM";
        b.gameInfo.home.name = "Hawks";
        b.gameInfo.visitor.name = "Owls";
    }

    // Waits for one more report than the record already holds, then clears it, so later waitFor
    // counts start from zero.
    void logIn() {
        fake.reply("POST /auth/login", {200, R"({"status":"success","data":{"access_token":"tok-9"}})", {}});
        api.arvenzaLogin("ann@example.com", "pw");
        ASSERT_TRUE(waitFor(recorder.heard.size() + 1));
        recorder.heard.clear();
    }

    FakeStrovikService fake;
    QNetworkAccessManager network;
    ManualClock clock;
    ManualScheduler scheduler;
    RecordingAlertPresenter alerts;
    StrovikApi api;
    ApiRecorder recorder;
};
}  // namespace

TEST_F(StrovikApiTest, ALogInSendsThePasswordGrantAndKeepsTheToken) {
    fake.reply("POST /auth/login", {200, R"({"status":"success","data":{"access_token":"tok-9"}})", {}});
    api.arvenzaLogin("ann@example.com", "s3cret");
    ASSERT_TRUE(waitFor(1));
    EXPECT_EQ(last().what, "login");
    ASSERT_TRUE(last().reply->ok());
    EXPECT_EQ(last().reply->value().value("status"), QJsonValue("success"));
    EXPECT_EQ(api.accessToken(), std::optional<QString>("tok-9"));
    const RecordedRequest request = fake.requests().at(0);
    EXPECT_EQ(request.json(), parse(R"({"grant_type":"password","client_id":"0f8fad5b-d9cb-469f-a165-70867728950e",
        "client_secret":"abcdefghij0123456789ABCDEFGHIJ0123456789","email":"ann@example.com","password":"s3cret"})"));
    // The log-in carries no bearer token; the empty string shows the header was not sent.
    EXPECT_EQ(request.authorization, "");
    // Searches the raw body for a newline, which compact JSON never contains.
    EXPECT_EQ(request.body.find('\n'), std::string::npos) << "bodies are compact";

    // A refusal without "data" leaves the token; "data" without a token clears it.
    fake.reply("POST /auth/login", {401, R"({"status":"error","message":"Wrong password"})", {}});
    api.arvenzaLogin("ann@example.com", "bad");
    ASSERT_TRUE(waitFor(2));
    // A 401 with a JSON body is still an ok Result: the delegate gets the reply and reads its
    // "message" itself.
    ASSERT_TRUE(last().reply->ok());
    EXPECT_EQ(last().reply->value().value("message"), QJsonValue("Wrong password"));
    EXPECT_EQ(api.accessToken(), std::optional<QString>("tok-9"));
    fake.reply("POST /auth/login", {200, R"({"status":"error","data":{}})", {}});
    api.arvenzaLogin("ann@example.com", "bad");
    ASSERT_TRUE(waitFor(3));
    EXPECT_FALSE(api.accessToken().has_value());

    // A truncated body is the case that turns the Result into an error, with the read-failure
    // text.
    fake.reply("POST /auth/login", {200, "{\"status\":", {}});
    api.arvenzaLogin("ann@example.com", "pw");
    ASSERT_TRUE(waitFor(4));
    ASSERT_FALSE(last().reply->ok());
    EXPECT_TRUE(last().reply->errorText().startsWith("The reply of the statistics service could not be read"));
}

TEST_F(StrovikApiTest, ALogInWithoutNetworkOrClientCredentialsSaysWhy) {
    StrovikApi unreachable(StrovikServiceConfig::make("http://127.0.0.1:1", kClientId, kClientSecret), network,
                           scheduler);
    ApiRecorder heard;
    unreachable.setDelegate(&heard);
    unreachable.arvenzaLogin("ann", "pw");
    ASSERT_TRUE(event_loop::runUntil([&] { return heard.heard.size() == 1; }, 30.0));
    ASSERT_FALSE(heard.heard[0].reply->ok());
    EXPECT_TRUE(heard.heard[0].reply->errorText().startsWith("The statistics service could not be reached"));

    // Empty client credentials stop the log-in before sending, with the error reported at once and
    // naming kClientIdVariable. The zero count holds because the other client sent to port 1, not
    // to the fake.
    StrovikApi noClient(StrovikServiceConfig::make(fake.baseUrl().toString(), "", ""), network, scheduler);
    noClient.setDelegate(&heard);
    noClient.arvenzaLogin("ann", "pw");
    ASSERT_EQ(heard.heard.size(), 2u);
    EXPECT_TRUE(heard.heard[1].reply->errorText().contains(StrovikServiceConfig::kClientIdVariable));
    EXPECT_EQ(fake.requestCount(), 0u);
}

TEST_F(StrovikApiTest, AFailedLogInLogsNothingOfTheSecrets) {
    // "/auth/login" is in the list as a control: the path must appear in the log at least once,
    // while the password and the client secret must appear nowhere.
    for (const char* secret : {"/auth/login", "pw-s3cret", kClientSecret}) {
        LogLines lines(secret);
        StrovikApi unreachable(StrovikServiceConfig::make("http://127.0.0.1:1", kClientId, kClientSecret), network,
                               scheduler);
        ApiRecorder heard;
        unreachable.setDelegate(&heard);
        unreachable.arvenzaLogin("ann", "pw-s3cret");
        ASSERT_TRUE(event_loop::runUntil([&] { return heard.heard.size() == 1; }, 30.0));
        EXPECT_FALSE(heard.heard[0].reply->errorText().contains(secret)) << secret;
        // The failure is logged by its path, and nothing of the secrets.
        if (QString(secret) == "/auth/login") EXPECT_GE(lines.count(), 1);
        else EXPECT_EQ(lines.count(), 0) << secret;
    }
}

// Forgot password is sent without a token, while the other two carry "Bearer tok-9". "org 7&x=1"
// is encoded to "org%207%26x%3D1", so its "&" and "=" stay inside the one value.
TEST_F(StrovikApiTest, PasswordResetOrganisationsAndEventsHandOverTheReply) {
    logIn();
    const struct {
        const char* name;
        std::string route;
        std::function<void(StrovikApi&)> call;
        const char* what;
        std::string target;
        std::string authorization;
    } cases[] = {
        {"forgot password", "POST /auth/forgot-password", [](auto& a) { a.arvenzaForgotPassword("ann@x.org"); },
         "forgot", "/auth/forgot-password", ""},
        {"organisations", "GET /api/v1/organizations", [](auto& a) { a.getOrganizations(); }, "organizations",
         "/api/v1/organizations?provider=vardlo", "Bearer tok-9"},
        {"events", "GET /api/v1/events", [](auto& a) { a.getEventsForId("org 7&x=1"); }, "events",
         "/api/v1/events?sportId=basketball&organizationId=org%207%26x%3D1&provider=vardlo", "Bearer tok-9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The index of this case's first request, since earlier cases and logIn already left
        // requests behind.
        const size_t before = fake.requestCount();
        fake.reply(c.route, {200, R"({"status":"success","data":[{"id":1,"name":"A"}]})", {}});
        recorder.heard.clear();
        c.call(api);
        ASSERT_TRUE(waitFor(1));
        EXPECT_EQ(last().what, c.what);
        ASSERT_TRUE(last().reply->ok());
        EXPECT_EQ(last().reply->value().value("data").toArray().size(), 1);
        const RecordedRequest request = fake.requests().at(before);
        EXPECT_EQ(request.target, c.target);
        EXPECT_EQ(request.authorization, c.authorization);

        // A 500 with a JSON body is handed over as an ok Result, just like a 200.
        fake.reply(c.route, {500, R"({"status":"error","message":"Down for maintenance"})", {}});
        c.call(api);
        ASSERT_TRUE(waitFor(2));
        ASSERT_TRUE(last().reply->ok());
        EXPECT_EQ(last().reply->value().value("message"), QJsonValue("Down for maintenance"));

        // "[1,2]" is valid JSON but no object, so the Result fails.
        fake.reply(c.route, {200, "[1,2]", {}});
        c.call(api);
        ASSERT_TRUE(waitFor(3));
        ASSERT_FALSE(last().reply->ok());
        EXPECT_TRUE(last().reply->errorText().contains("not a JSON object"));
    }
    recorder.heard.clear();
    // ".." is refused at once, with no wait and no request.
    api.getEventsForId("..");
    ASSERT_EQ(recorder.heard.size(), 1u);
    EXPECT_FALSE(recorder.heard[0].reply->ok());
}

TEST_F(StrovikApiTest, CreatingABroadcastStoresItsIdLinkAndEmbedCode) {
    logIn();
    prepareBroadcast();
    fake.reply("POST /api/v1/streaming/broadcasts",
               {200, R"({"status":"success","data":{"id":"b77","embedCode":"<iframe>",
                   "stream":{"serverUrl":"rtmps://live.example.com/app","key":"k-1"}}})",
                {}});
    api.createBroadcast();
    ASSERT_TRUE(waitFor(1));
    EXPECT_EQ(last().what, "created");
    EXPECT_EQ(last().text, "Broadcast ID: b77");
    EXPECT_EQ(api.broadcast().broadcastId, std::optional<QString>("b77"));
    EXPECT_EQ(api.broadcast().rtmpUrlString, std::optional<QString>("rtmps://live.example.com/app/k-1"));
    EXPECT_EQ(api.broadcast().videoEmbedCode, std::optional<QString>("<iframe>"));
    const RecordedRequest request = fake.requests().back();
    // provider reads "zembra" here, matching the stream service prepareBroadcast set, where
    // organisation, event and box-score requests send "vardlo".
    EXPECT_EQ(request.target, "/api/v1/streaming/broadcasts?sportId=basketball&organizationId=org1&eventId=ev1"
                              "&provider=zembra&stopConcurrentStream=false");
    EXPECT_EQ(request.authorization, "Bearer tok-9");
    // The create body: startsAt "now", stopsAt null, empty channels and subscriptions, a stream of
    // nulls, and gameInfo with renamed keys such as gameNo and scheduleDate.
    EXPECT_EQ(request.json(), parse(R"({"name":"Final","description":"","startsAt":"now","stopsAt":null,
        "channels":[],"subscriptions":[],"stream":{"id":null,"key":null,"name":null},
        "gameInfo":{"gameNo":"5","gameId":"g5","scheduleDate":"10/12/26","scheduleTime":"07:00 PM",
                    "home":"Hawks","visitor":"Owls"}})"));

    // A success without "stream" leaves no link.
    fake.reply("POST /api/v1/streaming/broadcasts", {200, R"({"status":"success","data":{"id":"b78"}})", {}});
    api.createBroadcast();
    ASSERT_TRUE(waitFor(2));
    EXPECT_FALSE(api.broadcast().rtmpUrlString.has_value());
}

TEST_F(StrovikApiTest, ABroadcastThatCannotBeCreatedSaysWhy) {
    prepareBroadcast();
    // A refusal becomes "Status: <status>\nMessage: <message>", taken from the body, even when
    // HTTP says 500.
    const struct { const char* name; CannedReply reply; const char* text; } cases[] = {
        {"refused", {200, R"({"status":"error","message":"Quota reached"})", {}}, "Status: error\nMessage: Quota reached"},
        {"HTTP error", {500, R"({"status":"fail","message":"Oops"})", {}}, "Status: fail\nMessage: Oops"},
        {"not JSON", {200, "oops", {}}, nullptr},
        // A broadcast without its id could never be stopped.
        {"no id", {200, R"({"status":"success","data":{"rtmpUrl":"rtmp://x/y"}})", {}},
         "The statistics service did not say which broadcast it created. "
         "Try again; if it keeps happening, end the broadcast on the service's site."},
    };
    for (const auto& c : cases) {
        fake.reply("POST /api/v1/streaming/broadcasts", c.reply);
        recorder.heard.clear();
        api.createBroadcast();
        ASSERT_TRUE(waitFor(1)) << c.name;
        EXPECT_EQ(last().what, "create failed") << c.name;
        if (c.text) EXPECT_EQ(last().text, c.text) << c.name;
        else EXPECT_TRUE(last().text.startsWith("The reply of the statistics service could not be read")) << c.name;
    }
    const size_t sent = fake.requestCount();
    recorder.heard.clear();
    // Without a stream, or with an event id holding "..", creation fails at once. The unchanged
    // request count shows nothing was sent.
    api.broadcast().stream.reset();
    api.createBroadcast();
    ASSERT_EQ(recorder.heard.size(), 1u);
    EXPECT_EQ(last().what, "create failed");
    prepareBroadcast();
    api.broadcast().eventId = "../x";
    api.createBroadcast();
    ASSERT_EQ(recorder.heard.size(), 2u);
    EXPECT_EQ(fake.requestCount(), sent);
}

TEST_F(StrovikApiTest, AStreamInUseIsEndedOnlyWhenTheUserAgrees) {
    prepareBroadcast();
    fake.reply("POST /api/v1/streaming/broadcasts",
               {409, R"({"status":"error","message":"Sorry. Stream already in use. Try later"})", {}});
    for (const char* answer : {"Yes", "No"}) {
        SCOPED_TRACE(answer);
        alerts.clear();
        recorder.heard.clear();
        const size_t before = fake.requestCount();
        api.createBroadcast();
        // The reply is in (its deadline is gone) and only the question's second is pending.
        ASSERT_TRUE(event_loop::runUntil([&] { return scheduler.pendingCount() == 1 && scheduler.nextDue() <= 1.0; }, 30.0));
        EXPECT_TRUE(recorder.heard.empty());
        // 0.9 s in, the question must not be shown yet; the further 0.1 s reaches the full second
        // and brings it up.
        scheduler.advance(0.9);
        event_loop::runFor(std::chrono::milliseconds(20));
        EXPECT_EQ(alerts.alertCount(), 0) << "the question waits a second";
        scheduler.advance(0.1);
        ASSERT_TRUE(event_loop::runUntil([&] { return alerts.alertCount() == 1; }, 30.0));
        EXPECT_EQ(alerts.alert(0).message, StrovikApi::kStreamInUseQuestion);
        // Set before pressing, so a "Yes" finds a success waiting for its repeated request.
        fake.reply("POST /api/v1/streaming/broadcasts", {200, R"({"status":"success","data":{"id":"b9"}})", {}});
        ASSERT_TRUE(alerts.press(0, answer));
        if (QString(answer) == "Yes") {
            ASSERT_TRUE(waitFor(1));
            EXPECT_EQ(last().what, "created");
            // "Yes" sends a second create with stopConcurrentStream=true, two requests in all.
            // "No" reports kUserKeptBroadcastText after only the first.
            ASSERT_EQ(fake.requestCount(), before + 2);
            EXPECT_EQ(fake.requests().back().query("stopConcurrentStream"), "true");
            // Re-arms the 409 so the "No" pass meets the same conflict.
            fake.reply("POST /api/v1/streaming/broadcasts",
                       {409, R"({"status":"error","message":"Sorry. Stream already in use. Try later"})", {}});
        } else {
            ASSERT_EQ(recorder.heard.size(), 1u);
            EXPECT_EQ(last().what, "create failed");
            EXPECT_EQ(last().text, StrovikApi::kUserKeptBroadcastText);
            EXPECT_EQ(fake.requestCount(), before + 1);
        }
    }
}

TEST_F(StrovikApiTest, StoppingSendsTheDownloadItemsInOrder) {
    logIn();
    prepareBroadcast();
    api.broadcast().broadcastId = "b 1";
    const struct { const char* name; std::optional<QString> bucket, endpoint; std::string query; } cases[] = {
        {"bucket and endpoint", "bk", "https://dl.example.com/x",
         "?sportId=basketball&organizationId=org1&eventId=ev1&provider=zembra&prepareDownload=true&download=false"
         "&downloadApiEndpoint=https%3A%2F%2Fdl.example.com%2Fx&bucket=bk"},
        {"no bucket", std::nullopt, "e",
         "?sportId=basketball&organizationId=org1&eventId=ev1&provider=zembra&prepareDownload=true"
         "&downloadApiEndpoint=e"},
        {"neither", std::nullopt, std::nullopt,
         "?sportId=basketball&organizationId=org1&eventId=ev1&provider=zembra&prepareDownload=true"},
    };
    fake.reply("PUT /api/v1/streaming/broadcasts/b 1",
               {200, R"({"status":"success","data":{"id":"b 1","filmId":"f/9"}})", {}});
    for (const auto& c : cases) {
        api.broadcast().stream->bucket = c.bucket;
        api.broadcast().stream->downloadApiEndpoint = c.endpoint;
        recorder.heard.clear();
        api.stopBroadcast();
        ASSERT_TRUE(waitFor(1)) << c.name;
        EXPECT_EQ(last().what, "stopped");
        EXPECT_EQ(last().text, "Broadcast (ID: b 1) stopped and and will be downloaded to the server.");
        const RecordedRequest request = fake.requests().back();
        EXPECT_EQ(request.target, "/api/v1/streaming/broadcasts/b%201" + c.query) << c.name;
        EXPECT_EQ(request.json(), parse(R"({"stopsAt":"now","name":"Final","gameInfo":{"gameNo":"5","gameId":"g5",
            "scheduleDate":"10/12/26","scheduleTime":"07:00 PM","home":"Hawks","visitor":"Owls"}})"));
    }
    // The reply's filmId is kept on the game info.
    EXPECT_EQ(api.broadcast().gameInfo.filmId, std::optional<QString>("f/9"));

    fake.reply("PUT /api/v1/streaming/broadcasts/b 1", {404, R"({"status":"error","message":"Gone"})", {}});
    recorder.heard.clear();
    api.stopBroadcast();
    ASSERT_TRUE(waitFor(1));
    EXPECT_EQ(last().what, "stop failed");
    EXPECT_EQ(last().text, "Status: error\nMessage: Gone");
    // An empty 200 body cannot be read and is reported as a stop failure.
    fake.reply("PUT /api/v1/streaming/broadcasts/b 1", {200, "", {}});
    api.stopBroadcast();
    ASSERT_TRUE(waitFor(2));
    EXPECT_TRUE(last().text.startsWith("The reply of the statistics service could not be read"));
    api.broadcast().broadcastId = "..";
    api.stopBroadcast();
    ASSERT_EQ(recorder.heard.size(), 3u);
    EXPECT_EQ(last().what, "stop failed");
}

namespace {
// One recorded play: the event code, the team name, and the running home and visitor scores after
// it.
struct Press {
    StrovikEventCode code;
    const char* team;
    int64_t scoreH, scoreV;
};
}  // namespace

TEST_F(StrovikApiTest, TheBoxScoreCarriesTheGameTheTeamsAndEveryEventInOrder) {
    const struct {
        const char* name;
        std::vector<Press> presses;
        const char* scoreHome;
        const char* scoreVisitor;
        std::vector<const char*> eventTexts;
        const char* lastScoreH;
        const char* lastScoreV;
    } games[] = {
        {"one basket", {{StrovikEventCode::ShotMade, "Hawks", 2, 0}}, "2", "0", {"Shot: Made"}, "2", "0"},
        {"a close game",
         {{StrovikEventCode::ShotMade, "Hawks", 3, 0},
          {StrovikEventCode::FreeThrowMade, "Owls", 3, 1},
          {StrovikEventCode::Foul, "Hawks", 3, 1},
          {StrovikEventCode::ShotMissed, "Owls", 3, 1},
          {StrovikEventCode::Highlight, "Owls", 3, 1},
          {StrovikEventCode::ShotMade, "Owls", 3, 3}},
         "3", "3",
         {"Shot: Made", "Free Throw: Made", "foul", "Shot: Missed", "", "Shot: Made"}, "3", "3"},
        {"fouls only", {{StrovikEventCode::Foul, "Owls", 0, 0}, {StrovikEventCode::Foul, "Hawks", 0, 0}}, "0", "0",
         {"foul", "foul"}, "0", "0"},
    };
    logIn();
    fake.reply("POST /api/v1/boxscores", {200, R"({"status":"success"})", {}});
    for (const auto& game : games) {
        SCOPED_TRACE(game.name);
        // Clears the events of the previous game so each box score carries only its own plays.
        api.reset();
        prepareBroadcast();
        api.broadcast().broadcastId = "b1";
        api.broadcast().videoEmbedCode = "<iframe src=\"x\">";
        api.broadcast().gameInfo.scoreHome = game.scoreHome;
        api.broadcast().gameInfo.scoreVisitor = game.scoreVisitor;
        api.broadcast().gameInfo.home.setColor("12,34,56");
        for (const Press& press : game.presses) {
            StrovikStatEvent event;
            event.setEvent(press.code);
            // The highlight flag follows the code. The test expects a Highlight play to be sent
            // with an empty event text.
            event.highlight = press.code == StrovikEventCode::Highlight;
            event.team = press.team;
            event.setScoreH(press.scoreH);
            event.setScoreV(press.scoreV);
            event.setPeriod(2);
            event.clock = "05:00";
            api.addEvent(event);
        }
        recorder.heard.clear();
        api.createAndPostBoxscore();
        ASSERT_TRUE(waitFor(1));
        EXPECT_EQ(last().what, "box score");
        EXPECT_EQ(last().text, "");
        // Posting does not consume the play-by-play.
        EXPECT_EQ(api.strovikStatEvents().size(), game.presses.size()) << "the events stay";

        const RecordedRequest request = fake.requests().back();
        // The box score query adds gameId from the game info and gender=male, and sends provider
        // "vardlo".
        EXPECT_EQ(request.target, "/api/v1/boxscores?sportId=basketball&gameId=g5&organizationId=org1&eventId=ev1"
                                  "&provider=vardlo&gender=male");
        const QJsonObject body = request.json();
        // QJsonObject lists its keys sorted, so this checks that exactly these four top-level keys
        // are present.
        EXPECT_EQ(body.keys(), QStringList({"gameInfo", "home", "playByPlay", "visitor"}));
        const QJsonObject info = body.value("gameInfo").toObject();
        EXPECT_EQ(info.size(), 19);
        EXPECT_EQ(info.value("version"), QJsonValue("3.2"));
        EXPECT_EQ(info.value("location"), QJsonValue("")) << "no venue";
        EXPECT_EQ(info.value("filmId"), QJsonValue("")) << "no film id";
        EXPECT_EQ(info.value("videoStart"), info.value("time"));
        EXPECT_EQ(info.value("broadcastId"), QJsonValue("b1"));
        // Worked encoding: `<iframe src="x">` becomes "%3Ciframe%20src=%22x%22%3E", with "=" left
        // as it is.
        EXPECT_EQ(info.value("video"), QJsonValue("%3Ciframe%20src=%22x%22%3E"));
        const QJsonObject home = body.value("home").toObject();
        EXPECT_EQ(home.value("score"), QJsonValue(game.scoreHome));
        EXPECT_EQ(home.value("name"), QJsonValue("Hawks"));
        EXPECT_EQ(home.value("color"), QJsonValue("12,34,56"));
        EXPECT_EQ(home.value("players"), QJsonValue(QJsonArray()));
        EXPECT_EQ(home.size(), 11);
        EXPECT_EQ(body.value("visitor").toObject().value("score"), QJsonValue(game.scoreVisitor));

        const QJsonArray plays = body.value("playByPlay").toArray();
        ASSERT_EQ(plays.size(), qsizetype(game.eventTexts.size()));
        for (qsizetype i = 0; i < plays.size(); ++i) {
            EXPECT_EQ(plays[i].toObject().value("event"), QJsonValue(game.eventTexts[size_t(i)])) << i;
            EXPECT_EQ(plays[i].toObject().value("team"), QJsonValue(game.presses[size_t(i)].team)) << i;
            EXPECT_EQ(plays[i].toObject().value("period"), QJsonValue("2"));
        }
        // The last play carries the running score, which matches the final score set on the game
        // info.
        EXPECT_EQ(plays.last().toObject().value("scoreH"), QJsonValue(game.lastScoreH));
        EXPECT_EQ(plays.last().toObject().value("scoreV"), QJsonValue(game.lastScoreV));
    }
}

TEST_F(StrovikApiTest, ABoxScoreThatCannotBePostedSaysWhy) {
    prepareBroadcast();
    // With no events the box score fails at once with kNoEventsText, and nothing is sent.
    api.createAndPostBoxscore();
    ASSERT_EQ(recorder.heard.size(), 1u);
    EXPECT_EQ(last().text, StrovikApi::kNoEventsText);
    EXPECT_EQ(fake.requestCount(), 0u);

    // A single default event is enough to get past that check and reach the service.
    api.addEvent(StrovikStatEvent());
    const struct { const char* name; CannedReply reply; const char* text; } cases[] = {
        {"refused", {400, R"({"status":"error","message":"Bad game"})", {}}, "Status: error\nMessage: Bad game"},
        {"not JSON", {200, "{]", {}}, nullptr},
    };
    for (const auto& c : cases) {
        fake.reply("POST /api/v1/boxscores", c.reply);
        recorder.heard.clear();
        api.createAndPostBoxscore();
        ASSERT_TRUE(waitFor(1)) << c.name;
        EXPECT_EQ(last().what, "box score failed");
        if (c.text) EXPECT_EQ(last().text, c.text);
        else EXPECT_TRUE(last().text.startsWith("The reply of the statistics service could not be read"));
    }
    api.reset();
    EXPECT_TRUE(api.strovikStatEvents().empty());
    // After reset the broadcast id is an empty string, not absent.
    EXPECT_EQ(api.broadcast().broadcastId, std::optional<QString>(""));
}

TEST(StrovikApiConfig, WithoutAServiceEveryRequestSaysSoAndSendsNothing) {
    QNetworkAccessManager network;
    ManualClock clock;
    ManualScheduler scheduler(clock);
    StrovikApi api(StrovikServiceConfig::make("", "", ""), network, scheduler);
    ApiRecorder heard;
    api.setDelegate(&heard);
    api.arvenzaLogin("a", "b");
    api.arvenzaForgotPassword("a");
    api.getOrganizations();
    api.getEventsForId("o");
    api.createBroadcast();
    api.stopBroadcast();
    api.addEvent(StrovikStatEvent());
    api.createAndPostBoxscore();
    // Eight calls but seven reports: addEvent reports nothing, and every other request reports
    // once, synchronously.
    ASSERT_EQ(heard.heard.size(), 7u);
    for (const Heard& h : heard.heard) {
        const QString text = h.reply ? h.reply->errorText() : h.text;
        EXPECT_TRUE(text.startsWith("The statistics service is not configured.")) << h.what;
    }
}

// A server that keeps sending a byte now and then never trips the silence
// bound; the total deadline ends the request all the same, and it is told as
// the request's failure.
TEST_F(StrovikApiTest, ATrickledReplyEndsAtTheTotalDeadline) {
    TricklingHttpServer slow;
    StrovikApi slowApi(StrovikServiceConfig::make(slow.baseUrl().toString(), kClientId, kClientSecret), network,
                       scheduler);
    ApiRecorder heard;
    slowApi.setDelegate(&heard);
    prepareBroadcast();
    // The slow client takes a copy of the prepared broadcast, plus an id and one event, so the
    // stop and the box score both get as far as sending.
    slowApi.broadcast() = api.broadcast();
    slowApi.broadcast().broadcastId = "b77";
    slowApi.addEvent(StrovikStatEvent());
    struct Case {
        const char* name;
        std::function<void()> send;
        const char* report;
    };
    const std::vector<Case> cases{
        {"log-in", [&] { slowApi.arvenzaLogin("ann@example.com", "pw"); }, "login"},
        {"stop", [&] { slowApi.stopBroadcast(); }, "stop failed"},
        {"box score", [&] { slowApi.createAndPostBoxscore(); }, "box score failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        heard.heard.clear();
        const int before = slow.requestCount();
        c.send();
        ASSERT_TRUE(event_loop::runUntil([&] { return slow.requestCount() > before; }, 30.0));
        // Advancing to one second short of the deadline ends nothing; the following 2 seconds pass
        // it by one. The test expects the failure text to name 30 seconds.
        scheduler.advance(StrovikHttp::kDeadlineSeconds - 1);
        event_loop::runFor(std::chrono::milliseconds(500));  // a few more bytes trickle in
        EXPECT_TRUE(heard.heard.empty()) << "still within the deadline";
        scheduler.advance(2);
        ASSERT_TRUE(event_loop::runUntil([&] { return !heard.heard.empty(); }, 30.0));
        EXPECT_EQ(heard.heard.back().what, c.report);
        const Heard& last = heard.heard.back();
        const QString text = last.reply ? last.reply->errorText() : last.text;
        EXPECT_TRUE(text.contains("did not finish its answer within 30 seconds")) << text.toStdString();
        // The deadline task is removed once the request ends.
        EXPECT_EQ(scheduler.pendingCount(), 0u) << "no deadline left behind";
    }
}

// A refused token (HTTP 401) on the stop or the box score asks for a new
// sign-in instead of failing, whatever the body holds.
TEST_F(StrovikApiTest, ARefusedTokenOnTheStopOrTheBoxScoreAsksForANewSignIn) {
    logIn();
    prepareBroadcast();
    api.broadcast().broadcastId = "b77";
    api.addEvent(StrovikStatEvent());
    struct Case {
        const char* name;
        std::string route;
        std::string body;
        std::function<void()> send;
        const char* report;
    };
    const std::vector<Case> cases{
        {"stop", "PUT /api/v1/streaming/broadcasts/b77", R"({"status":"error","message":"Token expired"})",
         [&] { api.stopBroadcast(); }, "stop needs sign-in"},
        {"box score", "POST /api/v1/boxscores", "<html>401</html>", [&] { api.createAndPostBoxscore(); },
         "box score needs sign-in"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.heard.clear();
        fake.reply(c.route, {401, c.body, {}});
        c.send();
        ASSERT_TRUE(waitFor(1));
        EXPECT_EQ(last().what, c.report);
        EXPECT_FALSE(last().text.isEmpty());
    }
    EXPECT_EQ(api.strovikStatEvents().size(), 1u) << "the play-by-play is kept";
}

// Cancelled requests report nothing; the client goes on working.
TEST_F(StrovikApiTest, CancelledRequestsReportNothing) {
    // The fourth field set to true holds the reply back, so the log-in stays in flight until it is
    // cancelled.
    fake.reply("POST /auth/login", {200, {}, {}, true});
    api.arvenzaLogin("ann@example.com", "pw");
    ASSERT_TRUE(event_loop::runUntil([&] { return fake.requestCount() == 1; }, 30.0));
    api.cancelRequests();
    // Cancelling drops the deadline too. Advancing past it afterwards must produce no report of
    // the first log-in.
    EXPECT_EQ(scheduler.pendingCount(), 0u);
    scheduler.advance(StrovikHttp::kDeadlineSeconds + 1);
    fake.reply("POST /auth/login", {200, R"({"status":"success","data":{"access_token":"tok-9"}})", {}});
    api.arvenzaLogin("ann@example.com", "pw");
    ASSERT_TRUE(waitFor(1));
    ASSERT_EQ(recorder.heard.size(), 1u) << "only the second log-in is told";
    EXPECT_EQ(api.accessToken(), std::optional<QString>("tok-9"));
}
