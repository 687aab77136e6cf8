#pragma once
// A fresh video platform client over the local fake API, an in-memory
// keyring that keeps items "for good", and a browser hook that only records
// the pages it is asked to open (tests play the browser themselves).
#include "FakeYouTubeServer.h"
#include "support/QStringPrinter.h"
#include "live/youtube/YouTubeApi.h"
#include "platform/Clock.h"
#include "platform/Scheduler.h"
#include "platform/SecretStore.h"
#include "support/EventLoopWait.h"

#include <QUrl>
#include <QUrlQuery>
#include <future>
#include <gtest/gtest.h>
#include <httplib.h>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

// What the browser gets back from Vardlo's receiver: the status (0: no reply) and the page.
struct BrowserPage {
    int status = 0;
    std::string body;
};

// The browser following a redirect to Vardlo's receiver with the given query items (values as the user sees them).
inline std::future<BrowserPage> browserVisits(const QUrl& redirect, const std::vector<std::pair<QString, QString>>& items) {
    QUrlQuery query;
    for (const auto& [key, value] : items) query.addQueryItem(key, QUrl::toPercentEncoding(value));
    const std::string target = (redirect.path().isEmpty() ? QString("/") : redirect.path()).toStdString() + "?" +
                               query.toString(QUrl::FullyEncoded).toStdString();
    const std::string host = redirect.host().toStdString();
    const int port = redirect.port();
    return std::async(std::launch::async, [host, port, target] {
        httplib::Client browser(host, port);
        browser.set_read_timeout(30, 0);
        const auto answer = browser.Get(target.c_str());
        return answer ? BrowserPage{answer->status, answer->body} : BrowserPage{};
    });
}

// What the browser does after the user agreed: follows the redirect with a code and a state.
inline std::future<int> browserReturns(const QUrl& redirect, const QString& code, const QString& state) {
    auto page = std::make_shared<std::future<BrowserPage>>(browserVisits(
        redirect, {{"state", state}, {"code", code}, {"scope", "https://www.googleapis.com/auth/youtube"}}));
    return std::async(std::launch::async, [page] { return page->get().status; });
}

// The client's configuration for the fake platform at `base`.
inline std::map<QString, QString> fakePlatformConfig(const QString& base) {
    return {{"api_key", "AIzaSyTestKey-0123456789_abcdefghijklmn"},
            {"client_id", "1234567890123-abcdefghijklmnopqrstuvwxyz012345.apps.googleusercontent.com"},
            {"scope", "https://www.googleapis.com/auth/youtube"},
            {"auth_url", base + "/o/oauth2/auth"},
            {"token_url", base + "/token"},
            {"api_base", base + "/youtube/v3"},
            {"watch_link", "https://www.youtube.com/watch?v=%1"}};
}

class YouTubeApiFixture : public ::testing::Test {
protected:
    YouTubeApiFixture() : config(fakePlatformConfig(server.base())) {}

    YouTubeServices services() {
        YouTubeServices s;
        s.config = [this](const QString& name) {
            auto it = config.find(name);
            return it == config.end() ? QString() : it->second;
        };
        s.secrets = &secrets;
        s.openUrl = [this](const QUrl& url) { opened.push_back(url); };
        s.requestTimeout = requestTimeout;
        s.signInTimeout = signInTimeout;
        s.scheduler = &signInScheduler;
        return s;
    }

    std::unique_ptr<YouTubeApi> makeApi() { return std::make_unique<YouTubeApi>(services()); }

    // A client that is signed in already (the keyring holds the fake's tokens).
    std::unique_ptr<YouTubeApi> signedInApi(const QString& access = "access-1", const QString& refresh = "refresh-1") {
        EXPECT_TRUE((YouTubeTokens{access, refresh}.save(secrets).ok()));
        return makeApi();
    }

    // Runs the event loop until `call`'s completion arrives, and gives its result.
    template <typename T>
    Result<T> await(const std::function<void(YouTubeApi::Completion<T>)>& call) {
        std::optional<Result<T>> result;
        int calls = 0;
        call([&](Result<T> r) {
            ++calls;
            result.emplace(std::move(r));
        });
        EXPECT_TRUE(event_loop::runUntil([&] { return result.has_value(); }));
        event_loop::runFor(std::chrono::milliseconds(20));  // a second completion would show here
        EXPECT_EQ(calls, 1) << "a completion runs exactly once";
        if (!result) return Result<T>::failure("no completion");
        return std::move(*result);
    }

    FakeYouTubeServer server;
    MemorySecretStore secrets{true};
    std::map<QString, QString> config;
    std::vector<QUrl> opened;
    std::chrono::milliseconds requestTimeout{std::chrono::seconds(30)};
    std::chrono::milliseconds signInTimeout{std::chrono::minutes(10)};
    // The sign-in's time limit passes only when a test moves this clock.
    ManualClock signInClock;
    ManualScheduler signInScheduler{signInClock};
};
