// The partner streaming platform client against a fake platform on
// 127.0.0.1: every operation with a good reply, an HTTP error and a reply
// that is no JSON; requests refused before they are sent; redirects; and the
// error state of one request never leaking into the next.
#include "partner/PartnerStreamingFakePlatform.h"
#include "partner/PartnerStreamingRecordingDelegate.h"
#include "partner/ZembraApi.h"
#include "platform/Clock.h"
#include "platform/Scheduler.h"
#include "support/EventLoopWait.h"
#include "support/LogLines.h"
#include "support/TricklingHttpServer.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Sign-in reply shared by the sign-in, sign-up and status-code tests: its channel list mixes a
// numeric id 7, a string id "8", a boolean emailVerified and a null entry, so the parsed record
// should hold two channels with ids "7" and "8" and emailVerified "true".
const QByteArray kLoginReply = R"({"status":"success","data":{"token":"tok-123","fullName":"Ada Lovelace",
  "channelUri":"https://watch.example/ada","livesource":{"streamUri":"rtmps://live.example/app","streamKey":"sk-9"},
  "channels":[{"address2":"Suite 1","email":"ada@example.com","emailVerified":true,"id":7,"name":"Ada TV"},
              null,{"id":"8","name":"Second"}]}})";

// A body that does not parse as JSON; each operation turns it into its own outcome: a login error,
// an empty category list, a record saying "Unknown Error", or still the stop-event success text.
const QByteArray kNotJson = "<html>Service unavailable</html>";

// A body that is not a JSON object gives an empty object, so comparing it with an expected object
// fails the test instead of crashing it.
QJsonObject jsonOf(const QByteArray& body) {
    return QJsonDocument::fromJson(body).object();
}

// Each test gets a fresh local platform, network manager and API wired to one recording delegate.
class PartnerStreamingApi : public ::testing::Test {
protected:
    // platform and network are declared before api, so both exist when this initializer reads
    // them; delegate is built after api, so its address is handed over only in the constructor
    // body, once every member exists.
    PartnerStreamingApi() : api(ZembraApiConfiguration::fromBaseUrl(platform.baseUrl()), network) {
        api.setDelegate(&delegate);
    }

    // Waits until the delegate heard `count` outcomes in all.
    void waitForCalls(int count = 1) {
        // The count is cumulative over the whole test, so later waits pass the running total (2,
        // 3, ...) and not the number of new outcomes.
        ASSERT_TRUE(event_loop::runUntil([&] { return delegate.calls.size() >= count; }, 30)) << "no outcome";
    }

    // If no request arrived, value(0) returns a default SeenRequest, so the caller's field checks
    // fail instead of reading past the list.
    zembra_test::SeenRequest onlyRequest() {
        const auto seen = platform.requests();
        EXPECT_EQ(seen.size(), 1);
        return seen.value(0);
    }

    zembra_test::FakePlatform platform;
    QNetworkAccessManager network;
    ZembraApi api;
    zembra_test::RecordingDelegate delegate;
};

TEST_F(PartnerStreamingApi, SignInSendsTheWireBodyAndKeepsTheToken) {
    platform.reply("POST", "/api/signin", {200, kLoginReply, {}});
    api.zembraApiLogin("ada@example.com", "pa55");
    waitForCalls();
    ASSERT_EQ(delegate.calls, QStringList{"login"});
    const LoginDataObject& login = *delegate.login;
    EXPECT_EQ(login.token, "tok-123");
    EXPECT_EQ(login.fullName, "Ada Lovelace");
    EXPECT_EQ(login.channelUri, "https://watch.example/ada");
    EXPECT_EQ(login.streamUri, "rtmps://live.example/app");
    EXPECT_EQ(login.streamKey, "sk-9");
    ASSERT_EQ(login.channels.size(), 2);  // the null entry is not a channel
    EXPECT_EQ(login.channels[0].channelId, "7");
    EXPECT_EQ(login.channels[0].emailVerified, "true");
    EXPECT_EQ(login.channels[0].address2, "Suite 1");
    EXPECT_EQ(login.channels[1].channelId, "8");
    EXPECT_TRUE(login.channels[1].email.isNull());
    // A successful sign-in stores the token on the API object as well as handing it to the
    // delegate.
    EXPECT_EQ(api.accessToken(), "tok-123");

    const zembra_test::SeenRequest request = onlyRequest();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.headers.value("accept"), "application/json");
    EXPECT_EQ(request.headers.value("content-type"), "application/json");
    // Sign-in is sent with no bearer header, even though no token is set here.
    EXPECT_FALSE(request.headers.contains("authorization"));
    const QJsonObject body = jsonOf(request.body);
    // deviceId and deviceName are sent as fixed strings; they are not taken from the call's
    // arguments.
    EXPECT_EQ(body, (QJsonObject{{"email", "ada@example.com"}, {"password", "pa55"},
                                 {"deviceId", "myDeviceId"}, {"deviceName", "myDeviceName"}}));
}

// Replies that fail to give a token all end in an error of type 0 titled "Login Error"; an
// unparsable body or a fail envelope gives the generic message, while a success envelope without a
// usable token string gives the token message, even under status 201.
TEST_F(PartnerStreamingApi, SignInRepliesThatAreNoSignIn) {
    const struct { const char* name; int status; QByteArray body; QString message; } cases[] = {
        {"no JSON", 200, kNotJson, "Unknown error or invalid response from server."},
        {"fail envelope", 200, R"({"status":"fail","message":"nope"})", "Unknown error or invalid response from server."},
        {"data of the wrong type", 200, R"({"status":"success","data":"x"})",
         "Access token was not assigned. Try logging in again."},
        {"no token", 201, R"({"status":"success","data":{"fullName":"A"}})",
         "Access token was not assigned. Try logging in again."},
        {"token null", 200, R"({"status":"success","data":{"token":null}})",
         "Access token was not assigned. Try logging in again."},
    };
    for (const auto& c : cases) {
        // A fresh delegate per case, so an outcome left over from the previous case cannot satisfy
        // the wait below.
        zembra_test::RecordingDelegate heard;
        api.setDelegate(&heard);
        // Seeds a token so each case can check that a failed sign-in neither replaces nor clears
        // it.
        api.setAccessToken("earlier");
        platform.reply("POST", "/api/signin", {c.status, c.body, {}});
        api.zembraApiLogin("u", "p");
        ASSERT_TRUE(event_loop::runUntil([&] { return !heard.calls.isEmpty(); }, 30)) << c.name;
        ASSERT_TRUE(heard.error.has_value()) << c.name;
        EXPECT_EQ(heard.error->message, c.message) << c.name;
        EXPECT_EQ(heard.error->title, "Login Error") << c.name;
        EXPECT_EQ(heard.error->type, 0) << c.name;
        EXPECT_EQ(api.accessToken(), "earlier") << c.name << ": a failed sign-in keeps the token";
    }
}

// The HTTP status alone picks the message, even though every body here is a valid login reply; 409
// gives different texts for sign-in and sign-up, 200 counts as a failure for sign-up, and unlisted
// codes give a generic text holding the code and the status reason.
TEST_F(PartnerStreamingApi, StatusCodesGiveTheirMessagesByRequestType) {
    const QString conflict = "Conflict occurred. Use different credentials and try again.";
    const struct { const char* name; int status; bool signup; QString title; QString message; } cases[] = {
        {"sign-in refused", 401, false, "Login Error", "Login failed. Username or password is not valid"},
        {"sign-in with several channels", 409, false, "Login Error",
         "Multiple channels found. Please sign in with a different email address."},
        {"sign-up with a taken channel", 409, true, "Signup Error", "Channel Already Exists"},
        {"sign-up answered 200", 200, true, "Signup Error", conflict},
        {"bad request", 400, false, "Login Error", conflict},
        {"plan limits", 402, true, "Signup Error",
         "Your plan has reached some limits, visit the Zembra dashboard panel to see more details"},
        {"not found", 404, false, "Login Error", "Channel was not found"},
        {"forbidden", 403, false, "Login Error",
         "Unknown error. Contact Zembria support.\n\nStatus code: 403\nMessage: forbidden"},
        {"accepted", 202, false, "Login Error",
         "Unknown error. Contact Zembria support.\n\nStatus code: 202\nMessage: accepted"},
        {"server error", 500, true, "Signup Error",
         "Unknown error. Contact Zembria support.\n\nStatus code: 500\nMessage: internal server error"},
    };
    for (const auto& c : cases) {
        zembra_test::RecordingDelegate heard;
        api.setDelegate(&heard);
        // The same good login body is served on every status, which shows that the status is
        // judged before the body is read.
        platform.reply("POST", c.signup ? "/api/signup" : "/api/signin", {c.status, kLoginReply, {}});
        if (c.signup) api.zembraApiSignup({});
        else api.zembraApiLogin("u", "p");
        ASSERT_TRUE(event_loop::runUntil([&] { return !heard.calls.isEmpty(); }, 30)) << c.name;
        ASSERT_EQ(heard.calls, QStringList{"error"}) << c.name;
        EXPECT_EQ(heard.error->title, c.title) << c.name;
        EXPECT_EQ(heard.error->message, c.message) << c.name;
        // Type 2 marks sign-up and type 0 marks sign-in, matching the title table checked at the
        // end.
        EXPECT_EQ(heard.error->type, c.signup ? 2 : 0) << c.name;
        // The API also keeps the last error for callers that read it after the callback.
        EXPECT_EQ(api.errorResponse().message, c.message) << c.name;
    }
}

TEST_F(PartnerStreamingApi, SignUpSendsEveryFieldAndSignsTheUserIn) {
    platform.reply("POST", "/api/signup", {201, kLoginReply, {}});
    SignupDataObject signup;
    signup.firstName = "Ada";
    signup.lastName = "Lovelace";
    signup.email = "ada@example.com";
    signup.password = "pa55";
    signup.channelName = "Ada TV";  // host name left empty
    api.zembraApiSignup(signup);
    waitForCalls();
    ASSERT_EQ(delegate.calls, QStringList{"login"});
    EXPECT_EQ(api.accessToken(), "tok-123");
    // A 201 counts as success for sign-up; an unset host name is still sent, as an empty string.
    EXPECT_EQ(jsonOf(onlyRequest().body),
              (QJsonObject{{"firstName", "Ada"}, {"lastName", "Lovelace"}, {"email", "ada@example.com"},
                           {"password", "pa55"}, {"channelName", "Ada TV"}, {"hostName", ""}}));
}

// Forgot-password always reports through its own callback: any parsed body is handed on, even
// under HTTP 422, and an unparsable body gives an empty optional.
TEST_F(PartnerStreamingApi, ForgotPasswordHandsOnWhatTheReplyWas) {
    const struct { const char* name; int status; QByteArray body; std::optional<QString> status_text; } cases[] = {
        {"sent", 200, R"({"status":"success"})", QString("success")},
        {"refused with an HTTP error", 422, R"({"status":"fail","message":"Unknown email"})", QString("fail")},
        {"no JSON", 200, kNotJson, std::nullopt},
    };
    for (const auto& c : cases) {
        zembra_test::RecordingDelegate heard;
        api.setDelegate(&heard);
        platform.reply("POST", "/api/auth/forgot-password", {c.status, c.body, {}});
        api.zembraApiForgotPassword("ada@example.com");
        ASSERT_TRUE(event_loop::runUntil([&] { return !heard.calls.isEmpty(); }, 30)) << c.name;
        ASSERT_EQ(heard.calls, QStringList{"forgotPassword"}) << c.name;
        // heard.forgotPassword is an optional around an optional: the outer one says the callback
        // ran, the inner one whether a JSON object came with it.
        ASSERT_EQ(heard.forgotPassword->has_value(), c.status_text.has_value()) << c.name;
        if (c.status_text) { EXPECT_EQ((**heard.forgotPassword).value("status").toString(), *c.status_text) << c.name; }
    }
    // requests() collects across all cases, so value(0) is the first case's request.
    EXPECT_EQ(jsonOf(platform.requests().value(0).body), (QJsonObject{{"email", "ada@example.com"}}));
}

// The identifier's space, '?', '#' and '%' must be percent-encoded, so none of them can start a
// query or fragment or be read as an escape; a numeric streamKey such as 12345 arrives as the
// string "12345".
TEST_F(PartnerStreamingApi, ChannelInformationEncodesTheIdentifierAndReplacesTheToken) {
    platform.reply("GET", "/api/channel/Ada%20TV%3F%23%25",
                   {200, R"({"status":"success","data":{"token":"fresh","fullName":"Ada","channelUri":"u",
                             "livesource":{"streamUri":"rtmp://s","streamKey":12345}}})", {}});
    api.setAccessToken("old-token");
    api.getChannelInformation("Ada TV?#%");
    waitForCalls();
    ASSERT_EQ(delegate.calls, QStringList{"channel"});
    EXPECT_EQ(delegate.channel->streamKey, "12345");
    EXPECT_TRUE(delegate.channel->errorMessage.isNull());
    EXPECT_EQ(api.accessToken(), "fresh");
    // The request carried the token held before the call; the reply's "fresh" token replaced it
    // only afterwards.
    EXPECT_EQ(onlyRequest().headers.value("authorization"), "Bearer old-token");

    // A reply without token clears it: the next bearer request carries none.
    platform.reply("GET", "/api/channel/c2", {200, R"({"status":"success","data":{"fullName":"Ada"}})", {}});
    api.getChannelInformation("c2");
    waitForCalls(2);
    // A success envelope with no token yields a record whose errorMessage says the reply was
    // invalid, and the stored token becomes empty.
    EXPECT_EQ(delegate.channel->errorMessage, "Invalid Response from Server");
    EXPECT_TRUE(api.accessToken().isEmpty());
    api.listAllEvents();
    waitForCalls(3);
    // trimmed() lets the check accept "Bearer" with or without a trailing space, since the token
    // is now empty.
    EXPECT_EQ(platform.requests().value(2).headers.value("authorization").trimmed(), "Bearer");
}

// A 401 goes to the error callback with type 5; a body that is no JSON, or a fail envelope, still
// reaches the channel callback, with the reason in the record's errorMessage.
TEST_F(PartnerStreamingApi, ChannelInformationFailures) {
    const struct { const char* name; int status; QByteArray body; QString error; QString recordError; } cases[] = {
        {"token expired", 401, {}, "Unauthorized access. Invalid token", {}},
        {"no JSON", 200, kNotJson, {}, "Unknown Error"},
        {"fail envelope", 200, R"({"status":"fail","message":"Suspended"})", {}, "Suspended"},
    };
    for (const auto& c : cases) {
        zembra_test::RecordingDelegate heard;
        api.setDelegate(&heard);
        platform.reply("GET", "/api/channel/c1", {c.status, c.body, {}});
        api.getChannelInformation("c1");
        ASSERT_TRUE(event_loop::runUntil([&] { return !heard.calls.isEmpty(); }, 30)) << c.name;
        // An empty expected error selects the record branch of the case table.
        if (!c.error.isEmpty()) {
            ASSERT_TRUE(heard.error.has_value()) << c.name;
            EXPECT_EQ(heard.error->message, c.error) << c.name;
            EXPECT_EQ(heard.error->title, "Error Getting Channel Information") << c.name;
            EXPECT_EQ(heard.error->type, 5) << c.name;
        } else {
            ASSERT_TRUE(heard.channel.has_value()) << c.name;
            EXPECT_EQ(heard.channel->errorMessage, c.recordError) << c.name;
        }
    }
}

// Only entries that are objects with a string or number categoryName count, kept in reply order
// (42 becomes "42"); an HTTP error gives an empty optional, while an unparsable 200 body gives an
// empty list.
TEST_F(PartnerStreamingApi, CategoriesGiveNamesOrNoList) {
    const struct { const char* name; int status; QByteArray body; std::optional<QStringList> names; } cases[] = {
        {"names in reply order", 200,
         R"({"status":"success","data":[{"categoryName":"Basketball"},{"id":3},{"categoryName":null},
            {"categoryName":"Hockey"},"stray",{"categoryName":42}]})",
         QStringList{"Basketball", "Hockey", "42"}},
        {"HTTP error", 401, R"({"status":"fail","message":"token"})", std::nullopt},
        {"no JSON", 200, kNotJson, QStringList{}},
    };
    for (const auto& c : cases) {
        zembra_test::RecordingDelegate heard;
        api.setDelegate(&heard);
        platform.reply("GET", "/api/categories/by-parent-id", {c.status, c.body, {}});
        api.getCategories();
        ASSERT_TRUE(event_loop::runUntil([&] { return !heard.calls.isEmpty(); }, 30)) << c.name;
        ASSERT_EQ(heard.calls, QStringList{"categories"}) << c.name;
        // The comparison is between optionals, so an empty optional and an empty list are told
        // apart.
        EXPECT_EQ(*heard.categories, c.names) << c.name;
    }
    // A refused category list keeps its reason for the caller to read.
    EXPECT_EQ(api.errorResponse().title, QString());  // the last one (no JSON) was a valid status
}

// Numbers and booleans in the reply become strings (991 gives "991", false gives "false"); the
// request sends an empty externalId and passes the categories array through with its mixed types.
TEST_F(PartnerStreamingApi, CreateEventSendsTheEventAndReadsTheReply) {
    platform.reply("POST", "/api/events",
                   {201, R"({"status":"success","data":{"id":991,"title":"Final","mediaSlug":"final-1",
                     "isArchived":false,"createdAt":"2026-12-15T10:00:00Z","eventUri":"https://watch.example/e/991",
                     "description":"Cup final","timezone":"UTC","bandwidth":"4500"}})", {}});
    api.setAccessToken("tok");
    EventObject event;
    event.title = "Final";
    event.eventDescription = "Cup final";
    event.categories = QJsonArray{"Basketball", 3};
    api.createEvent(event);
    waitForCalls();
    ASSERT_EQ(delegate.calls, QStringList{"createEvent"});
    const EventResponseObject& created = *delegate.createdEvent;
    EXPECT_EQ(created.eventId, "991");
    EXPECT_EQ(created.eventDescription, "Cup final");
    EXPECT_EQ(created.isArchived, "false");
    EXPECT_EQ(created.bandwidth, "4500");
    EXPECT_TRUE(created.errorMessage.isNull());
    const zembra_test::SeenRequest request = onlyRequest();
    EXPECT_EQ(request.headers.value("authorization"), "Bearer tok");
    EXPECT_EQ(jsonOf(request.body), (QJsonObject{{"title", "Final"}, {"description", "Cup final"},
                                                 {"externalId", ""}, {"categories", QJsonArray{"Basketball", 3}}}));
}

TEST_F(PartnerStreamingApi, CreateEventFailures) {
    zembra_test::RecordingDelegate refused;
    api.setDelegate(&refused);
    // A 402 goes to the error callback with type 3, although no body came with it.
    platform.reply("POST", "/api/events", {402, {}, {}});
    api.createEvent({});
    ASSERT_TRUE(event_loop::runUntil([&] { return !refused.calls.isEmpty(); }, 30));
    ASSERT_TRUE(refused.error.has_value());
    EXPECT_EQ(refused.error->title, "Error Creating Event");
    EXPECT_EQ(refused.error->type, 3);

    zembra_test::RecordingDelegate malformed;
    api.setDelegate(&malformed);
    // A 201 whose body is no JSON is reported as a created-event record carrying "Unknown Error",
    // not as an error callback.
    platform.reply("POST", "/api/events", {201, kNotJson, {}});
    api.createEvent({});
    ASSERT_TRUE(event_loop::runUntil([&] { return !malformed.calls.isEmpty(); }, 30));
    ASSERT_TRUE(malformed.createdEvent.has_value());
    EXPECT_EQ(malformed.createdEvent->errorMessage, "Unknown Error");
}

// Every outcome of the event list comes through its own callback: on success one record per event
// in reply order, and on any failure a single record with no id whose errorMessage gives the
// reason.
TEST_F(PartnerStreamingApi, EventListsInReplyOrderOrOneRecordSayingWhatFailed) {
    const struct { const char* name; int status; QByteArray body; QStringList ids; QString error; } cases[] = {
        {"three events", 200,
         R"({"status":"success","data":[{"id":"a","title":"A"},{"id":2},{"id":"c","eventUri":"https://e/c"}]})",
         {"a", "2", "c"}, {}},
        {"none", 200, R"({"status":"success","data":[]})", {}, {}},
        {"no JSON", 200, kNotJson, {""}, "Unknown Error"},
        {"success without data", 200, R"({"status":"success"})", {""}, "Invalid Response from Server"},
        {"fail envelope", 403, R"({"status":"fail","message":"Not yours"})", {""}, "Not yours"},
        {"HTTP error without envelope", 401, {}, {""}, "Unauthorized access. Invalid token"},
    };
    for (const auto& c : cases) {
        zembra_test::RecordingDelegate heard;
        api.setDelegate(&heard);
        platform.reply("GET", "/api/events", {c.status, c.body, {}});
        api.listAllEvents();
        ASSERT_TRUE(event_loop::runUntil([&] { return !heard.calls.isEmpty(); }, 30)) << c.name;
        ASSERT_TRUE(heard.events.has_value()) << c.name;
        QStringList ids;
        // A null id is written as "" so the single failure record shows up as {""}; the numeric id
        // 2 arrives as "2".
        for (const auto& e : *heard.events) ids << (e.eventId.isNull() ? QString("") : e.eventId);
        EXPECT_EQ(ids, c.ids) << c.name;
        if (!c.error.isEmpty()) { EXPECT_EQ(heard.events->value(0).errorMessage, c.error) << c.name; }
    }
}

// A 204, a success envelope and even an unparsable 200 body all give the success text; a fail
// envelope's message comes back prefixed with "ERROR: ", and a 404 becomes an error of type 4.
TEST_F(PartnerStreamingApi, StopEventTexts) {
    const struct { const char* name; int status; QByteArray body; QString text; QString error; } cases[] = {
        {"no content", 204, {}, "Game has ended successfully", {}},
        {"success", 200, R"({"status":"success"})", "Game has ended successfully", {}},
        {"no JSON", 200, kNotJson, "Game has ended successfully", {}},
        {"fail envelope", 200, R"({"status":"fail","message":"Already stopped"})", "ERROR: Already stopped", {}},
        {"not found", 404, {}, {}, "Channel was not found"},
    };
    for (const auto& c : cases) {
        zembra_test::RecordingDelegate heard;
        api.setDelegate(&heard);
        // The '+' in "ev+1" must reach the server as %2B, so that it is not read as a space.
        platform.reply("PATCH", "/api/stop-event/ev%2B1", {c.status, c.body, {}});
        api.stopEvent("ev+1");
        ASSERT_TRUE(event_loop::runUntil([&] { return !heard.calls.isEmpty(); }, 30)) << c.name;
        if (c.error.isEmpty()) {
            // value_or("none") makes a missing stop text fail the comparison instead of
            // dereferencing an empty optional.
            EXPECT_EQ(heard.stopText.value_or("none"), c.text) << c.name;
        } else {
            ASSERT_TRUE(heard.error.has_value()) << c.name;
            EXPECT_EQ(heard.error->message, c.error) << c.name;
            EXPECT_EQ(heard.error->title, "Error Stoping Event") << c.name;
            EXPECT_EQ(heard.error->type, 4) << c.name;
        }
    }
}

// getChannels sends a bearer request but makes no delegate call; waiting on the server side first,
// then on a later request's outcome, shows that nothing was reported for the list.
TEST_F(PartnerStreamingApi, ChannelListIsRequestedAndReportsNothing) {
    platform.reply("GET", "/api/channels", {200, R"({"status":"success","data":[]})", {}});
    api.setAccessToken("tok");
    api.getChannels();
    ASSERT_TRUE(event_loop::runUntil([&] { return platform.requests().size() == 1; }, 30));
    // Another request's outcome arrives after the list's: the list reported nothing.
    platform.reply("GET", "/api/events", {200, R"({"status":"success","data":[]})", {}});
    api.listAllEvents();
    waitForCalls();
    EXPECT_EQ(delegate.calls, QStringList{"events"});
    EXPECT_EQ(platform.requests().value(0).path, "/api/channels");
    EXPECT_EQ(platform.requests().value(0).headers.value("authorization"), "Bearer tok");
}

TEST_F(PartnerStreamingApi, UnsafeIdentifiersAreRefusedBeforeAnythingIsSent) {
    // Each of these is refused before sending, whether it is a dot segment, holds a slash or
    // backslash, or is empty.
    const char* const identifiers[] = {".", "..", "a/b", "", "..\\x"};
    int outcomes = 0;
    for (const char* identifier : identifiers) {
        api.getChannelInformation(identifier);
        api.stopEvent(identifier);
        outcomes += 2;
        // Two outcomes come per identifier, one per call, so the cumulative total grows by two
        // each round.
        waitForCalls(outcomes);
        // delegate.error holds the latest error, from stopEvent, so the type 4 checked here is
        // that call's type.
        EXPECT_EQ(delegate.error->type, 4) << identifier;
        EXPECT_TRUE(delegate.error->message.contains("cannot be sent")) << identifier;
    }
    // All ten outcomes were errors, none a channel record.
    EXPECT_TRUE(delegate.calls.filter("error").size() == outcomes);
    // The refusals happen before any connection, so the server saw nothing.
    EXPECT_TRUE(platform.requests().isEmpty());
}

TEST_F(PartnerStreamingApi, EachRequestKeepsItsOwnErrorState) {
    platform.reply("POST", "/api/signin", {401, {}, {}});
    platform.reply("GET", "/api/categories/by-parent-id",
                   {200, R"({"status":"success","data":[{"categoryName":"Soccer"}]})", {}});
    // Both in flight at once: the sign-in's refusal does not fail the categories.
    api.zembraApiLogin("u", "wrong");
    api.getCategories();
    waitForCalls(2);
    EXPECT_EQ(delegate.error->message, "Login failed. Username or password is not valid");
    ASSERT_TRUE(delegate.categories.has_value());
    EXPECT_EQ(*delegate.categories, QStringList{"Soccer"});
}

// A 302 to another host is not followed and becomes a "Login Error" whose message names the target
// host.
TEST_F(PartnerStreamingApi, RedirectsAreNotFollowed) {
    platform.reply("POST", "/api/signin", {302, {}, {{"Location", "https://elsewhere.example/signin"}}});
    api.zembraApiLogin("u", "p");
    waitForCalls();
    ASSERT_TRUE(delegate.error.has_value());
    EXPECT_TRUE(delegate.error->message.contains("elsewhere.example")) << delegate.error->message.toStdString();
    EXPECT_EQ(delegate.error->title, "Login Error");

    // A 307 to a path on the same host is not followed either; it is reported with its status
    // code.
    platform.reply("GET", "/api/channel/c1", {307, {}, {{"Location", "/api/channel/c2"}}});
    api.getChannelInformation("c1");
    waitForCalls(2);
    EXPECT_TRUE(delegate.error->message.contains("Status code: 307")) << delegate.error->message.toStdString();
    // One sign-in and one channel request: neither redirect target was fetched.
    EXPECT_EQ(platform.requests().size(), 2);  // the same-host target was not asked either
}

TEST_F(PartnerStreamingApi, NoReplyAtAllSaysWhyUnderTheRequestsTitle) {
    QNetworkAccessManager otherNetwork;
    // No HTTP reply comes from this address in the test, so the failure has status code 0.
    ZembraApi unreachable(ZembraApiConfiguration::fromBaseUrl("http://127.0.0.1:1"), otherNetwork);
    unreachable.setDelegate(&delegate);
    unreachable.zembraApiLogin("u", "p");
    waitForCalls();
    ASSERT_TRUE(delegate.error.has_value());
    EXPECT_EQ(delegate.error->title, "Login Error");
    EXPECT_TRUE(delegate.error->message.startsWith("Unknown error. Contact Zembria support.\n\nStatus code: 0\n"));
    // The message must carry a reason after "Message: ", not end with an empty one.
    EXPECT_FALSE(delegate.error->message.endsWith("Message: "));

    unreachable.listAllEvents();
    waitForCalls(2);
    // The event list reports the same failure as its single record.
    ASSERT_EQ(delegate.events->size(), 1);
    EXPECT_FALSE(delegate.events->value(0).errorMessage.isEmpty());
}

// Each LogLines takes one text and counts the log lines holding it; a successful sign-in and a
// failed list must log neither the password nor the token.
TEST_F(PartnerStreamingApi, NothingSecretReachesTheLog) {
    LogLines password("s3cret-pass");
    LogLines token("tok-123");
    platform.reply("POST", "/api/signin", {200, kLoginReply, {}});
    api.zembraApiLogin("ada@example.com", "s3cret-pass");
    waitForCalls();
    platform.reply("GET", "/api/events", {401, {}, {}});
    api.listAllEvents();
    waitForCalls(2);
    EXPECT_EQ(password.count(), 0);
    EXPECT_EQ(token.count(), 0);
}

TEST(PartnerStreamingConfiguration, OnlyHttpsOrTheLoopbackIsAccepted) {
    const struct { const char* name; const char* url; bool accepted; } cases[] = {
        {"https", "https://api.example.com/v1/", true},
        {"loopback http", "http://127.0.0.1:8080", true},
        {"plain http", "http://api.example.com", false},
        {"localhost by name", "http://localhost:8080", false},
        {"no host", "https://", false},
        {"credentials in the address", "https://user:pw@api.example.com", false},
        {"a query", "https://api.example.com/?key=1", false},
        {"other scheme", "ftp://api.example.com", false},
        {"empty", "", false},
    };
    for (const auto& c : cases) {
        const auto configuration = ZembraApiConfiguration::fromBaseUrl(c.url);
        EXPECT_EQ(configuration.ok(), c.accepted) << c.name;
        // A refusal's text must not repeat the password from the address.
        if (!configuration.ok()) { EXPECT_FALSE(configuration.errorText().contains("pw")) << c.name; }
    }
    // The trailing slash of the base path is dropped, so "/v1/" is stored as "/v1".
    EXPECT_EQ(ZembraApiConfiguration::fromBaseUrl("https://api.example.com/v1/").value().baseUrl.toString(),
              "https://api.example.com/v1");
}

// load takes the environment value first and the ini file second; the refusal for an empty value
// with no file names the environment variable.
TEST(PartnerStreamingConfiguration, ComesFromTheEnvironmentElseTheIniFile) {
    QTemporaryDir dir;
    const QString ini = dir.filePath("partner.ini");
    const auto missing = ZembraApiConfiguration::load("", ini);
    ASSERT_FALSE(missing.ok());
    EXPECT_TRUE(missing.errorText().contains("not configured"));
    EXPECT_TRUE(missing.errorText().contains(ZembraApiConfiguration::kEnvironmentVariable));

    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The base URL is read from baseUrl in the [streaming] section.
    file.write("[streaming]\nbaseUrl=https://ini.example/api\n");
    file.close();
    EXPECT_EQ(ZembraApiConfiguration::load("", ini).value().baseUrl.host(), "ini.example");
    // A non-empty environment value wins over the ini file.
    EXPECT_EQ(ZembraApiConfiguration::load("https://env.example", ini).value().baseUrl.host(), "env.example");
}

TEST(PartnerStreamingConfiguration, WithoutItEveryOperationSaysSoAndSendsNothing) {
    zembra_test::FakePlatform platform;
    QNetworkAccessManager network;
    QTemporaryDir dir;
    ZembraApi api(ZembraApiConfiguration::load("", dir.filePath("absent.ini")), network);
    zembra_test::RecordingDelegate heard;
    api.setDelegate(&heard);
    api.zembraApiLogin("u", "p");
    api.zembraApiSignup({});
    api.zembraApiForgotPassword("u");
    api.getChannelInformation("c");
    api.getCategories();
    api.createEvent({});
    api.stopEvent("e");
    api.listAllEvents();
    api.getChannels();
    // Nine operations give eight outcomes, since getChannels reports nothing even without
    // configuration.
    ASSERT_TRUE(event_loop::runUntil([&] { return heard.calls.size() >= 8; }, 30));
    // Seven operations report through the error callback, forgot-password and categories among
    // them, while the event list still reports through its own record.
    EXPECT_EQ(heard.calls, (QStringList{"error", "error", "error", "error", "error", "error", "error", "events"}));
    EXPECT_TRUE(heard.error->message.contains("not configured"));
    EXPECT_TRUE(heard.events->value(0).errorMessage.contains("not configured"));
    EXPECT_TRUE(platform.requests().isEmpty());
}

TEST(PartnerStreamingTitles, EveryRequestTypeHasItsTitle) {
    const QStringList titles = {"Login Error", "Recover Password Error", "Signup Error", "Error Creating Event",
                                "Error Stoping Event", "Error Getting Channel Information", "Error Getting Categories"};
    // Indexes 0 to 6 are the type numbers the tests above expect (0 sign-in, 2 sign-up, 3 create,
    // 4 stop, 5 channel information); anything outside gives a null string.
    for (int type = 0; type < titles.size(); ++type) EXPECT_EQ(ZembraApi::getTitleForType(type), titles[type]);
    EXPECT_TRUE(ZembraApi::getTitleForType(7).isNull());
    EXPECT_TRUE(ZembraApi::getTitleForType(-1).isNull());
}

}  // namespace

// A platform that keeps sending a byte now and then never trips the silence
// bound; the total deadline ends each request all the same, as its failure.
TEST(PartnerStreamingApiDeadline, ATrickledReplyEndsAtTheTotalDeadline) {
    TricklingHttpServer slow;
    QNetworkAccessManager network;
    ManualClock clock;
    ManualScheduler scheduler(clock);
    // Built with a manual scheduler, so the request deadline moves only when the test advances it
    // and not with real time.
    ZembraApi api(ZembraApiConfiguration::fromBaseUrl(slow.baseUrl().toString()), network, scheduler);
    zembra_test::RecordingDelegate delegate;
    api.setDelegate(&delegate);
    api.setAccessToken("tok-1");
    struct Case {
        const char* name;
        std::function<void()> send;
        QString call;
    };
    const std::vector<Case> cases{
        {"sign-in", [&] { api.zembraApiLogin("ada@example.com", "pa55"); }, "error"},
        {"stop event", [&] { api.stopEvent("ev1"); }, "error"},
        {"event list", [&] { api.listAllEvents(); }, "events"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The delegate is shared by every case, so its calls are cleared before each one.
        delegate.calls.clear();
        const int before = slow.requestCount();
        c.send();
        // The server must have seen the request before the clock moves, so the request is in
        // flight when the time passes.
        ASSERT_TRUE(event_loop::runUntil([&] { return slow.requestCount() > before; }, 30));
        // One second short of the deadline: the trickling bytes keep the connection busy, so no
        // outcome is expected yet.
        scheduler.advance(ZembraApi::kDeadlineSeconds - 1);
        event_loop::runFor(std::chrono::milliseconds(500));  // a few more bytes trickle in
        EXPECT_TRUE(delegate.calls.isEmpty()) << "still within the deadline";
        // Two more seconds move past the deadline, which ends the request as a failure.
        scheduler.advance(2);
        ASSERT_TRUE(event_loop::runUntil([&] { return !delegate.calls.isEmpty(); }, 30));
        EXPECT_EQ(delegate.calls, QStringList{c.call});
        const QString text = c.call == "error" ? delegate.error->message : delegate.events->value(0).errorMessage;
        EXPECT_TRUE(text.contains("did not finish its answer within 30 seconds")) << text.toStdString();
        // No scheduled work is left once the request has ended.
        EXPECT_EQ(scheduler.pendingCount(), 0u);
    }
}

// Cancelled requests report nothing, and their deadlines are gone.
TEST(PartnerStreamingApiDeadline, CancelledRequestsReportNothing) {
    zembra_test::FakePlatform platform;
    QNetworkAccessManager network;
    ManualClock clock;
    ManualScheduler scheduler(clock);
    // The two APIs share the network manager, the scheduler and the delegate, so any leftover
    // report or deadline from slowApi would show up below.
    ZembraApi api(ZembraApiConfiguration::fromBaseUrl(platform.baseUrl()), network, scheduler);
    zembra_test::RecordingDelegate delegate;
    api.setDelegate(&delegate);
    TricklingHttpServer slow;
    ZembraApi slowApi(ZembraApiConfiguration::fromBaseUrl(slow.baseUrl().toString()), network, scheduler);
    slowApi.setDelegate(&delegate);
    slowApi.zembraApiLogin("ada@example.com", "pa55");
    ASSERT_TRUE(event_loop::runUntil([&] { return slow.requestCount() == 1; }, 30));
    // Cancelling while the reply trickles in must remove its deadline and report nothing.
    slowApi.cancelRequests();
    event_loop::runFor(std::chrono::milliseconds(300));
    EXPECT_TRUE(delegate.calls.isEmpty());
    EXPECT_EQ(scheduler.pendingCount(), 0u);
    platform.reply("POST", "/api/signin", {200, kLoginReply, {}});
    // The other API on the same scheduler still completes normally, and its login is the only
    // outcome recorded.
    api.zembraApiLogin("ada@example.com", "pa55");
    ASSERT_TRUE(event_loop::runUntil([&] { return !delegate.calls.isEmpty(); }, 30));
    EXPECT_EQ(delegate.calls, QStringList{"login"});
}
