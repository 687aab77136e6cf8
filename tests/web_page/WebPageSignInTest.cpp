// The live page's sign-in (its cookies, session ones too, and its site
// storage) is kept on disk in the program's data folder: it outlives the
// program and "Reset Advanced Settings", which renews only the agent and the
// go-live page.
#include "LivePageSettingsFixture.h"

#include "platform/AppPaths.h"
#include "support/HelperProcess.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QWebEngineProfile>
#include <csignal>
#include <functional>

namespace {
struct WebPageSignIn : LivePageSettingsFixture {
    QString profileFolder;  // of the last account page shown
    void signIn() {
        useLivePage("/signin");
        ASSERT_TRUE(openAndLoad()) << webPage->controller().statusText().toStdString();
        webPage->window()->doneButton().click();
    }
    // The session cookie the account page's request came with, and the value in the site's storage.
    QString signInSeenByTheAccountPage() {
        useLivePage("/account");
        if (!openAndLoad()) return QStringLiteral("(not loaded: %1)").arg(webPage->controller().statusText());
        profileFolder = webPage->window()->profile().persistentStoragePath();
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
    const QString folder = profileFolder;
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

// ---- A program killed right after the page ends

namespace {
// Each way the page's screen ends, by the name the kill test gives its child.
const std::pair<const char*, std::function<void(WebPagePresenter&)>> kEndings[] = {
    {"Done", [](WebPagePresenter& p) { p.window()->doneButton().click(); }},
    {"the window's close", [](WebPagePresenter& p) { p.window()->close(); }},
    {"a live error", [](WebPagePresenter& p) { p.updateStreamStatus("Error"); }},
};

constexpr const char* kKillPlan = "VARDLO_TEST_SIGNIN_KILL";  // "<ending>\n<data folder>\n<site>"

// The child signs in on the parent's site in the parent's data folder, ends
// the page and kills itself once the page has gone. Runs only when the kill
// test starts it.
struct WebPageSignInKillChild : LivePageFixture {};
}  // namespace

TEST_F(WebPageSignInKillChild, SignsInEndsThePageAndIsKilled) {
    const QStringList plan = qEnvironmentVariable(kKillPlan).split(QLatin1Char('\n'));
    if (plan.size() != 3) GTEST_SKIP() << "started by the kill test only";
    qputenv("VARDLO_HOME", plan[1].toUtf8());
    defaults.setString("LSFacebookGoLiveLink", plan[2] + QStringLiteral("/signin"));
    settings.setPreferences();
    ASSERT_TRUE(openAndLoad()) << webPage->controller().statusText().toStdString();
    for (const auto& [name, end] : kEndings)
        if (plan[0] == QLatin1String(name)) end(*webPage);
    ASSERT_FALSE(webPage->isShown()) << plan[0].toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !webPage->pageIsEnding(); }, kWaitMs));
    std::raise(SIGKILL);
}

TEST_F(WebPageSignIn, TheSignInSurvivesAKillRightAfterThePageEnds) {
    for (const auto& [name, end] : kEndings) {
        SCOPED_TRACE(name);
        const QString home = QDir(dir.path()).filePath(QStringLiteral("killed-%1").arg(QLatin1String(name)));
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kKillPlan),
                   QStringLiteral("%1\n%2\n%3").arg(QLatin1String(name), home, site.url(QString())));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        helper_process::endsWithThisProcess(child);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=WebPageSignInKillChild.SignsInEndsThePageAndIsKilled")});
        ASSERT_TRUE(child.waitForStarted(kWaitMs));
        ASSERT_TRUE(child.waitForFinished(3 * kWaitMs));
        const QByteArray said = child.readAll();
        ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << said.right(3000).toStdString();

        // The program starts again on the killed one's data folder.
        webPage.reset();
        qputenv("VARDLO_HOME", home.toUtf8());
        makeWebPage();
        EXPECT_EQ(signInSeenByTheAccountPage(), "session=signed-in signed-in");
    }
}
