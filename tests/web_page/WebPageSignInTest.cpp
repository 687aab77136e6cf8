// The live page's sign-in (its cookies, session ones too, and its site
// storage) is kept on disk in the program's data folder: it outlives the
// program and "Reset Advanced Settings", which renews only the agent and the
// go-live page.
#include "LivePageSettingsFixture.h"

#include "platform/AppPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QWebEngineProfile>

namespace {
struct WebPageSignIn : LivePageSettingsFixture {
    void signIn() {
        useLivePage("/signin");
        ASSERT_TRUE(openAndLoad()) << webPage->controller().statusText().toStdString();
        webPage->window()->doneButton().click();
    }
    // The session cookie the account page's request came with, and the value in the site's storage.
    QString signInSeenByTheAccountPage() {
        useLivePage("/account");
        if (!openAndLoad()) return QStringLiteral("(not loaded: %1)").arg(webPage->controller().statusText());
        const QString seen = runScript(webPage->window()->webView(),
                                       "document.getElementById('cookies').textContent + ' ' + "
                                       "localStorage.getItem('account')");
        webPage->window()->doneButton().click();
        return seen;
    }
};
}  // namespace

TEST_F(WebPageSignIn, TheSignInOutlivesTheProgram) {
    signIn();
    ASSERT_EQ(signInSeenByTheAccountPage(), "session=signed-in signed-in");
    const QString folder = webPage->window()->profile().persistentStoragePath();
    EXPECT_EQ(folder, AppPaths::webProfileDir());
    EXPECT_TRUE(folder.startsWith(QDir(AppPaths::home()).absolutePath() + '/')) << folder.toStdString();
    EXPECT_EQ(QFileInfo(folder).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0)
        << "the sign-in is readable by others";

    // The program ends and starts again.
    webPage.reset();
    makeWebPage();
    EXPECT_EQ(signInSeenByTheAccountPage(), "session=signed-in signed-in");
}

TEST_F(WebPageSignIn, ResetAdvancedSettingsKeepsTheSignIn) {
    signIn();
    site.serveAgent("VardloTest/2.0 (after reset)");
    host->controller().tapButton("LSFacebookResetAdvancedKey");
    registeredAgentBecomes("VardloTest/2.0 (after reset)");
    EXPECT_EQ(webPage->window(), nullptr) << "the closed screen is made anew with the new agent";
    EXPECT_EQ(signInSeenByTheAccountPage(), "session=signed-in signed-in");
}
