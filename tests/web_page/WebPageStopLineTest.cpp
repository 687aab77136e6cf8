// The live page screen for real (an offscreen web view on a local page): the
// line that says the stream stopped stays through a page load that the page
// began while streaming and that finishes only after the stop. The local
// site holds that load until the test lets it go, after the stop.
#include "LivePageFixture.h"

#include "web_page/NavigationGuardPage.h"

#include <QLabel>
#include <QPushButton>
#include <QWebEngineLoadingInfo>

using LivePageStopLine = LivePageFixture;

TEST_F(LivePageStopLine, AStopStaysOnTheLineThroughAPageLoadThatFinishesAfterIt) {
    ASSERT_TRUE(openAndLoad()) << webPage->controller().statusText().toStdString();
    WebViewWindow& window = *webPage->window();
    window.startButton().click();
    // The camera screen passes the live session's states as it does while streaming.
    webPage->updateStreamStatus(QStringLiteral("Streaming..."));
    ASSERT_EQ(window.startButton().text(), "Streaming...");

    // The page goes on to a page of its own while streaming; it is held.
    window.page().runJavaScript(QStringLiteral("window.location.href = '/held';"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return site.heldRequests() > 0; }, kWaitMs)) << "the page did not ask for it";

    webPage->updateStreamStatus(QString::fromLatin1(WebViewController::kStoppedState));
    ASSERT_EQ(window.statusLabel().text(), WebViewController::kStoppedText);

    // The load finishes after the stop. The window hears of it first (it
    // connected first), so once this test has, the screen has too.
    bool heldLoaded = false;
    QObject::connect(&window.page(), &QWebEnginePage::loadingChanged, &window, [&](const QWebEngineLoadingInfo& info) {
        if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus && info.url().path() == "/held") heldLoaded = true;
    });
    site.letHeldPagesGo();
    ASSERT_TRUE(QTest::qWaitFor([&] { return heldLoaded; }, kWaitMs)) << "the held page did not load";
    EXPECT_EQ(window.statusLabel().text(), WebViewController::kStoppedText);
    EXPECT_EQ(window.startButton().text(), "Start Preview");
    EXPECT_TRUE(window.startButton().isEnabled());
}
