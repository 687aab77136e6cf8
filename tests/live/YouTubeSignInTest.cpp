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

class YouTubeSigningIn : public YouTubeApiFixture {
protected:
    // Starts a sign-in and waits for the sign-in page the browser is asked to open.
    QUrl startSignIn(YouTubeApi& api) {
        api.authenticate([this](Result<> r) { signedIn.emplace(std::move(r)); });
        EXPECT_TRUE(event_loop::runUntil([&] { return !opened.empty() || signedIn.has_value(); }));
        if (signedIn && !signedIn->ok()) ADD_FAILURE() << signedIn->errorText().toStdString();
        return opened.empty() ? QUrl() : opened.back();
    }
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
    EXPECT_EQ(challenge.size(), 43) << "base64url of a SHA-256, no padding";
    const QString state = value("state");
    EXPECT_GE(state.size(), 16);
    const QUrl redirect(value("redirect_uri"));
    EXPECT_EQ(redirect.scheme(), "http");
    EXPECT_EQ(redirect.host(), "127.0.0.1") << "the loopback address, never every interface";
    EXPECT_GT(redirect.port(), 0);

    const QString code = "4/0AeaYSHb+c_d-e/f";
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
    EXPECT_EQ(server.requestsTo("/channels").back().authorization, "Bearer access-1");
    (void)status;
}

TEST_F(YouTubeSigningIn, ARedirectWithAnotherStateIsRefusedAndNoCodeIsExchanged) {
    auto api = makeApi();
    const QUrl page = startSignIn(*api);
    ASSERT_TRUE(page.isValid());
    const QUrlQuery asked(page);
    const QUrl redirect(asked.queryItemValue("redirect_uri", QUrl::FullyDecoded));
    server.expectAuthorization("4/forged", asked.queryItemValue("code_challenge").toStdString());

    auto browser = browserReturns(redirect, "4/forged", "not-the-state-we-sent");
    waitForTheEnd(browser);
    browser.get();
    ASSERT_TRUE(signedIn.has_value());
    EXPECT_FALSE(signedIn->ok());
    EXPECT_EQ(signedIn->errorText(), "The answer from the sign-in page did not belong to this sign-in and was "
                                     "refused. Sign in to YouTube again.");
    EXPECT_TRUE(server.requestsTo("/token").empty()) << "a forged redirect's code is never exchanged";
    EXPECT_FALSE(api->isAuthorized());
    EXPECT_FALSE(secrets.value("google_auth").has_value());
}

TEST_F(YouTubeSigningIn, ARefusedExchangeIsAFailureTheUserSees) {
    auto api = makeApi();
    const QUrl page = startSignIn(*api);
    ASSERT_TRUE(page.isValid());
    const QUrlQuery asked(page);
    const QUrl redirect(asked.queryItemValue("redirect_uri", QUrl::FullyDecoded));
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
        api->dropAuthorizationForThisRun();
        EXPECT_FALSE(api->isAuthorized());
    }
    auto nextStart = makeApi();
    EXPECT_TRUE(nextStart->isAuthorized()) << "dropping for this run keeps the keyring item";
    nextStart->logout();
    EXPECT_FALSE(nextStart->isAuthorized());
    EXPECT_FALSE(secrets.value("google_auth").has_value());
    EXPECT_FALSE(makeApi()->isAuthorized()) << "signing out is for good";
}

TEST_F(YouTubeSigningIn, WithoutConfigurationTheUserIsToldHowToConfigure) {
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
    EXPECT_TRUE(opened.empty());
}

}  // namespace
