// The live page sends the user agent registered at launch, not the web
// engine's own; "Reset Advanced Settings" (or a changed agent setting) gives
// the next page screen the new one, while a screen on show stays as it is.
#include "LivePageSettingsFixture.h"

#include <QPushButton>

namespace {
struct WebPageUserAgent : LivePageSettingsFixture {
    // The agent the page's request came with, as the page shows it too.
    QString agentOfTheOpenedPage() {
        if (!openAndLoad()) return QStringLiteral("(not loaded: %1)").arg(webPage->controller().statusText());
        const QString shown = runScript(webPage->window()->webView(), "document.getElementById('agent').textContent");
        const QStringList seen = site.agents();
        if (seen.isEmpty() || seen.last() != shown) return QStringLiteral("(shown %1, sent %2)").arg(shown, seen.join(" | "));
        return shown;
    }
};
}  // namespace

TEST_F(WebPageUserAgent, ThePageSendsTheRegisteredAgentAndAfterResetTheNewOne) {
    EXPECT_EQ(agentOfTheOpenedPage(), AppDelegate::kDefaultUserAgent);

    // Reset while the page is on show: the screen stays as the user has it.
    const QString fetched = QStringLiteral("VardloTest/2.0 (after reset)");
    site.serveAgent(fetched);
    WebViewWindow* shown = webPage->window();
    host->controller().tapButton("LSFacebookResetAdvancedKey");
    registeredAgentBecomes(fetched);
    EXPECT_EQ(defaults.stringForKey("LSFacebookUserAgentKey"), fetched);
    EXPECT_EQ(webPage->window(), shown);
    EXPECT_TRUE(webPage->isShown());
    webPage->window()->doneButton().click();
    // Reset also fetched the go-live page (the stand-in has none, so the built-in
    // one was stored): the account's page is the local one again.
    useLivePage("/agent");
    EXPECT_EQ(agentOfTheOpenedPage(), fetched);

    // A changed agent setting while the screen is closed: the next screen sends it.
    webPage->window()->doneButton().click();
    host->controller().userChanged("LSFacebookUserAgentKey", QStringLiteral("VardloTest/3.0 (typed)"));
    registeredAgentBecomes("VardloTest/3.0 (typed)");
    EXPECT_TRUE(QTest::qWaitFor([&] { return webPage->window() == nullptr; }, kWaitMs)) << "the closed screen is dropped";
    EXPECT_EQ(agentOfTheOpenedPage(), "VardloTest/3.0 (typed)");
}

// At launch a stored agent (an earlier Reset's) is the one registered.
TEST_F(WebPageUserAgent, AnAgentStoredBeforeLaunchIsSent) {
    defaults.setString("LSFacebookUserAgentKey", "VardloTest/1.5 (stored)");
    AppDelegate delegate(defaults, scheduler, tasks, idle);
    delegate.didFinishLaunching();
    EXPECT_EQ(agentOfTheOpenedPage(), "VardloTest/1.5 (stored)");
}
