// Every way the live page screen ends (its Done, the window manager's close,
// a live "Error") ends its page too: a page that polls makes no request once
// the screen has gone, and the next showing starts a page of its own.
#include "LivePageFixture.h"

#include <QDateTime>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <functional>

namespace {
struct Ending {
    const char* name;
    std::function<void(WebPagePresenter&)> end;
};

// A second page that polls as the live page does, never shown: its requests
// pace the check, not the machine's speed.
struct Probe {
    QWebEngineProfile profile;
    QWebEnginePage page{&profile};
    explicit Probe(const QString& url) { page.load(QUrl(url)); }
};
}  // namespace

using WebPageEnding = LivePageFixture;

TEST_F(WebPageEnding, EveryWayTheScreenEndsEndsItsPage) {
    const Ending endings[] = {
        {"Done", [](WebPagePresenter& p) { p.window()->doneButton().click(); }},
        {"the window's close", [](WebPagePresenter& p) { p.window()->close(); }},
        {"a live error", [](WebPagePresenter& p) { p.updateStreamStatus("Error"); }},
    };
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.name);
        const QString live = QStringLiteral("live-%1").arg(QLatin1String(ending.name));
        const QString probeName = QStringLiteral("probe-%1").arg(QLatin1String(ending.name));
        useLivePage("/ticking?name=" + live);
        ASSERT_TRUE(openAndLoad()) << webPage->controller().statusText().toStdString();
        Probe probe(site.url("/ticking?name=" + probeName));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return site.ticksSentAfter(live) >= 3 && site.ticksSentAfter(probeName) >= 1; }, kWaitMs));

        ending.end(*webPage);
        EXPECT_FALSE(webPage->isShown());
        // The engine takes a moment to end a page: by the time the probe has
        // polled four times the page has stopped, and it polls no more.
        const qint64 endedAt = QDateTime::currentMSecsSinceEpoch();
        ASSERT_TRUE(QTest::qWaitFor([&] { return site.ticksSentAfter(probeName, endedAt) >= 4; }, kWaitMs));
        const qint64 settledAt = QDateTime::currentMSecsSinceEpoch();
        ASSERT_TRUE(QTest::qWaitFor([&] { return site.ticksSentAfter(probeName, settledAt) >= 4; }, kWaitMs));
        EXPECT_EQ(site.ticksSentAfter(live, settledAt), 0) << "the page went on polling after its screen ended";

        // The next showing is a page of its own, loaded afresh.
        useLivePage("/next");
        ASSERT_TRUE(openAndLoad()) << webPage->controller().statusText().toStdString();
        EXPECT_EQ(webPage->window()->webView().title(), "Next");
        EXPECT_TRUE(webPage->window()->startButton().isEnabled());
        webPage->window()->doneButton().click();
    }
}
