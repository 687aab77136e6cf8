// Signing in to the video platform in the browser (the test plays it): the
// sign-in page is asked with PKCE and a state, the browser comes back to
// 127.0.0.1, the code is exchanged with the matching verifier, and the tokens
// live only in the keyring under "google_auth".
#include "YouTubeApiFixture.h"

#include <QCryptographicHash>
#include <QUrlQuery>
#include <future>
#include <httplib.h>

namespace {

// Plays the browser side of the sign-in against YouTubeApi: authenticate opens a page, which the
// fixture records in opened, and the test reads the PKCE challenge, state and loopback redirect
// from that page. It then sends a request to the redirect as a browser would, and the fake server
// checks the later code exchange against the challenge given to expectAuthorization. signedIn
// receives authenticate's result, and each test waits for it and for the browser's answer before
// asserting. The callback table runs the same path with a wrong state, an error or no code, and
// the time limit is driven by signInScheduler instead of the clock.
class YouTubeSigningIn : public YouTubeApiFixture {
protected:
    // Starts a sign-in and waits for the sign-in page the browser is asked to open.
    QUrl startSignIn(YouTubeApi& api) {
        api.authenticate([this](Result<> r) { signedIn.emplace(std::move(r)); });
        // Waits until the page is opened or the sign-in has already ended, such as on a
        // configuration error, so an early end does not run until the bound.
        EXPECT_TRUE(event_loop::runUntil([&] { return !opened.empty() || signedIn.has_value(); }));
        if (signedIn && !signedIn->ok()) ADD_FAILURE() << signedIn->errorText().toStdString();
        // An early end gives an empty QUrl, which callers reject with isValid.
        return opened.empty() ? QUrl() : opened.back();
    }
    // The sign-in's result and the browser's answer can arrive in either order, and both are
    // needed before the test reads them.
    void waitForTheEnd(std::future<int>& browser) {
        EXPECT_TRUE(event_loop::runUntil([&] {
            return signedIn.has_value() && browser.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        }));
    }
    std::optional<Result<>> signedIn;
};

TEST_F(YouTubeSigningIn, TheBrowserComesBackToTheLoopbackAddressAndTheCodeIsExchangedWithPkce) {
    auto api = makeApi();
    ASSERT_FALSE(api->isAuthorized());
    const QUrl page = startSignIn(*api);
    ASSERT_TRUE(page.isValid());

    // The sign-in page as the browser sees it.
    EXPECT_EQ(page.host(), "127.0.0.1");
    EXPECT_EQ(page.path(), "/o/oauth2/auth");
    const QUrlQuery asked(page);
    const auto value = [&](const char* key) { return asked.queryItemValue(key, QUrl::FullyDecoded); };
    EXPECT_EQ(value("client_id"), config["client_id"]);
    EXPECT_EQ(value("response_type"), "code");
    EXPECT_EQ(value("scope"), "https://www.googleapis.com/auth/youtube");
    EXPECT_EQ(value("code_challenge_method"), "S256");
    const QString challenge = value("code_challenge");
    // SHA-256 gives 32 bytes, and base64url of 32 bytes without padding is 43 characters.
    EXPECT_EQ(challenge.size(), 43) << "base64url of a SHA-256, no padding";
    const QString state = value("state");
    EXPECT_GE(state.size(), 16);
    const QUrl redirect(value("redirect_uri"));
    EXPECT_EQ(redirect.scheme(), "http");
    EXPECT_EQ(redirect.host(), "127.0.0.1") << "the loopback address, never every interface";
    EXPECT_GT(redirect.port(), 0);

    // The +, / and - in the code must reach the exchange unchanged.
    const QString code = "4/0AeaYSHb+c_d-e/f";
    // The fake accepts this code only with a verifier whose hash equals the challenge from the
    // page.
    server.expectAuthorization(code.toStdString(), challenge.toStdString());
    auto browser = browserReturns(redirect, code, state);
    waitForTheEnd(browser);
    EXPECT_EQ(browser.get(), 200);
    ASSERT_TRUE(signedIn->ok()) << signedIn->errorText().toStdString();

    // The exchange carried the verifier of that challenge (the fake checks the
    // hash), the same redirect and the code intact.
    const auto exchanges = server.requestsTo("/token", "POST");
    ASSERT_EQ(exchanges.size(), 1u);
    const auto& exchange = exchanges.front();
    EXPECT_EQ(exchange.param("grant_type"), "authorization_code");
    EXPECT_EQ(exchange.param("code"), code.toStdString());
    EXPECT_EQ(exchange.param("redirect_uri"), redirect.toString().toStdString());
    EXPECT_EQ(exchange.param("client_id"), config["client_id"].toStdString());
    const QByteArray verifier = QByteArray::fromStdString(exchange.param("code_verifier"));
    EXPECT_GE(verifier.size(), 43);
    // The hash is recomputed here as well, so the check does not depend on the fake alone.
    EXPECT_EQ(QCryptographicHash::hash(verifier, QCryptographicHash::Sha256)
                  .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals),
              challenge.toLatin1());

    // Signed in, and the tokens are in the keyring only.
    EXPECT_TRUE(api->isAuthorized());
    const auto kept = secrets.value("google_auth");
    ASSERT_TRUE(kept.has_value());
    EXPECT_TRUE(kept->contains("access-1"));
    EXPECT_TRUE(kept->contains("refresh-1"));

    // The API is then called with that access.
    const auto status = await<QString>([&](auto done) { api->getChannelTitle(done); });
    // The title result is not checked; only the bearer header sent with it is.
    EXPECT_EQ(server.requestsTo("/channels").back().authorization, "Bearer access-1");
    (void)status;
}

// What comes back to the receiver other than the browser's agreed sign-in:
// each answers the browser with a page, and only this sign-in's own answer ends it.
struct CallbackCase {
    const char* name;
    // Whether the returned state is the one the sign-in page was given.
    bool rightState;
    std::vector<std::pair<QString, QString>> items;  // besides the state
    const char* failure;  // the sign-in's end; null: it goes on
    const char* page;     // part of the page the browser gets
};

// The two wrong-state cases are ignored and leave the sign-in waiting; the three with the right
// state each end it with their own failure text.
const CallbackCase kCallbacks[] = {
    {"AnotherStateIsIgnoredAndTheSignInGoesOn", false, {{"code", "4/forged"}}, nullptr,
     "not part of a YouTube sign-in in progress"},
    {"AnotherStateWithAnErrorIsIgnoredToo", false, {{"error", "access_denied"}}, nullptr,
     "not part of a YouTube sign-in in progress"},
    {"TheUserDeniedAccess", true, {{"error", "access_denied"}},
     "The YouTube sign-in was cancelled. Sign in again and allow Vardlo to manage your live broadcasts.",
     "Return to Vardlo"},
    {"AnErrorIsDecodedAndStaysText", true, {{"error", "invalid_scope <b>x</b>"}},
     "YouTube refused the sign-in (invalid_scope <b>x</b>). Sign in again.", "Return to Vardlo"},
    {"NoCode", true, {{"scope", "https://www.googleapis.com/auth/youtube"}},
     "The sign-in page sent no authorisation. Sign in to YouTube again.", "Return to Vardlo"},
};

class SignInCallbacks : public YouTubeSigningIn, public ::testing::WithParamInterface<CallbackCase> {};

TEST_P(SignInCallbacks, AnswerTheBrowserAndEndOnlyTheirOwnSignIn) {
    const CallbackCase& c = GetParam();
    auto api = makeApi();
    const QUrl page = startSignIn(*api);
    ASSERT_TRUE(page.isValid());
    const QUrlQuery asked(page);
    const QUrl redirect(asked.queryItemValue("redirect_uri", QUrl::FullyDecoded));
    const QString state = asked.queryItemValue("state", QUrl::FullyDecoded);
    server.expectAuthorization("4/right", asked.queryItemValue("code_challenge").toStdString());

    auto items = c.items;
    // The state always goes first, ahead of the case's items.
    items.insert(items.begin(), {"state", c.rightState ? state : QString("not-the-state-we-sent")});
    auto visit = browserVisits(redirect, items);
    ASSERT_TRUE(event_loop::runUntil([&] { return visit.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    const BrowserPage answer = visit.get();
    EXPECT_EQ(answer.status, 200) << "the browser gets a page, not a closed connection";
    EXPECT_NE(answer.body.find(c.page), std::string::npos) << answer.body;
    // No case reaches an exchange: a wrong state, an error or a missing code never sends a code.
    EXPECT_TRUE(server.requestsTo("/token").empty()) << "no code but the browser's own is exchanged";

    if (c.failure) {
        ASSERT_TRUE(event_loop::runUntil([&] { return signedIn.has_value(); }));
        ASSERT_FALSE(signedIn->ok());
        EXPECT_EQ(signedIn->errorText(), c.failure);
        EXPECT_FALSE(api->isAuthorized());
        return;
    }
    // Ignored: the browser's own answer still signs in.
    event_loop::runFor(std::chrono::milliseconds(50));
    EXPECT_FALSE(signedIn.has_value()) << "another program's answer ends nothing";
    // The right answer after the ignored one shows the receiver is still listening.
    auto browser = browserReturns(redirect, "4/right", state);
    waitForTheEnd(browser);
    EXPECT_EQ(browser.get(), 200);
    ASSERT_TRUE(signedIn->ok()) << signedIn->errorText().toStdString();
    EXPECT_TRUE(api->isAuthorized());
    ASSERT_EQ(server.requestsTo("/token").size(), 1u);
    EXPECT_EQ(server.requestsTo("/token").front().param("code"), "4/right");
}

INSTANTIATE_TEST_SUITE_P(Table, SignInCallbacks, ::testing::ValuesIn(kCallbacks),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(YouTubeSigningIn, OnlyAnswersOfOtherSignInsEndAtTheTimeLimit) {
    auto api = makeApi();
    const QUrl page = startSignIn(*api);
    ASSERT_TRUE(page.isValid());
    const QUrl redirect(QUrlQuery(page).queryItemValue("redirect_uri", QUrl::FullyDecoded));
    auto forged = browserReturns(redirect, "4/forged", "not-the-state-we-sent");
    // The forged answer is served, however long it takes to come, and ends nothing.
    ASSERT_TRUE(event_loop::runUntil([&] { return forged.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    EXPECT_EQ(forged.get(), 200);
    // The limit in seconds; advancing one second short of it must not end the sign-in, and the
    // last second must.
    const double limit = std::chrono::duration<double>(signInTimeout).count();
    signInScheduler.advance(limit - 1);
    // runFor lets any callbacks made due by the advance run before the check.
    event_loop::runFor(std::chrono::milliseconds(20));
    EXPECT_FALSE(signedIn.has_value()) << "ended before its time limit";

    signInScheduler.advance(1);
    ASSERT_TRUE(event_loop::runUntil([&] { return signedIn.has_value(); }));
    ASSERT_FALSE(signedIn->ok());
    EXPECT_EQ(signedIn->errorText(), "The sign-in to YouTube was not finished in time. Sign in again.");
    EXPECT_TRUE(server.requestsTo("/token").empty()) << "a forged redirect's code is never exchanged";
    EXPECT_FALSE(secrets.value("google_auth").has_value());
}

TEST_F(YouTubeSigningIn, ARefusedExchangeIsAFailureTheUserSees) {
    auto api = makeApi();
    const QUrl page = startSignIn(*api);
    ASSERT_TRUE(page.isValid());
    const QUrlQuery asked(page);
    const QUrl redirect(asked.queryItemValue("redirect_uri", QUrl::FullyDecoded));
    // The challenge cannot match the verifier the API sends, so the fake refuses the exchange.
    server.expectAuthorization("4/right", "a-challenge-the-verifier-does-not-match");
    auto browser = browserReturns(redirect, "4/right", asked.queryItemValue("state", QUrl::FullyDecoded));
    waitForTheEnd(browser);
    browser.get();
    ASSERT_FALSE(signedIn->ok());
    EXPECT_EQ(signedIn->errorText(),
              "YouTube refused the sign-in. Sign in to YouTube again. YouTube says: \"Invalid code verifier.\"");
    EXPECT_FALSE(api->isAuthorized());
}

TEST_F(YouTubeSigningIn, TheSignInStaysForTheNextStartUntilTheUserSignsOut) {
    {
        auto api = signedInApi();
        EXPECT_TRUE(api->isAuthorized());
        // Dropped for this run only: the keyring item stays, as the next start shows.
        api->dropAuthorizationForThisRun();
        EXPECT_FALSE(api->isAuthorized());
    }
    auto nextStart = makeApi();
    EXPECT_TRUE(nextStart->isAuthorized()) << "dropping for this run keeps the keyring item";
    // logout removes the keyring item, so no later API finds a sign-in.
    nextStart->logout();
    EXPECT_FALSE(nextStart->isAuthorized());
    EXPECT_FALSE(secrets.value("google_auth").has_value());
    EXPECT_FALSE(makeApi()->isAuthorized()) << "signing out is for good";
}

TEST_F(YouTubeSigningIn, WithoutConfigurationTheUserIsToldHowToConfigure) {
    // With both removed the message lists them as api_key, client_id.
    config.erase("client_id");
    config.erase("api_key");
    auto api = makeApi();
    EXPECT_FALSE(api->configuration().ok());
    std::optional<Result<>> result;
    api->authenticate([&](Result<> r) { result.emplace(std::move(r)); });
    ASSERT_TRUE(event_loop::runUntil([&] { return result.has_value(); }));
    ASSERT_FALSE(result->ok());
    EXPECT_EQ(result->errorCode(), int(YouTubeFailure::NotConfigured));
    EXPECT_TRUE(result->errorText().startsWith("The video platform is not configured: api_key, client_id missing. "
                                               "Set the VARDLO_YOUTUBE_* environment variables or write them into "))
        << result->errorText().toStdString();
    EXPECT_TRUE(result->errorText().contains("youtube.ini (see README, \"Video platform\")"));
    // No sign-in page is opened when configuration is missing.
    EXPECT_TRUE(opened.empty());
}

}  // namespace
