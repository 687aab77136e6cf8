#pragma once
#include "LivePageSite.h"
#include "WebEngineAsRoot.h"
#include "main_screen/MainScreenFakes.h"
#include "support/QStringPrinter.h"

#include "app/LiveStreamAccount.h"
#include "web_page/WebPagePresenter.h"
#include "web_page/WebViewWindow.h"

#include <QDir>
#include <QTest>
#include <QWebEngineView>
#include <memory>
#include <optional>

// The live web page screen as main.cpp makes it, for a type-4 account whose
// live page is on the local stand-in site, beside a launched camera screen.
struct LivePageFixture : ScreenFixture {
    static constexpr int kWaitMs = 120000;  // generous: a slow or crowded machine must not fail, only take longer

    LivePageSite site;
    QWidget cameraWindow;
    std::unique_ptr<WebPagePresenter> webPage;
    QByteArray programHome;

    void SetUp() override {
        allowWebEngineAsRoot();
        // A data folder of the test's own: each test's page starts signed out.
        programHome = qgetenv("VARDLO_HOME");
        qputenv("VARDLO_HOME", QDir(dir.path()).filePath("home").toUtf8());
        LiveStreamAccount account("Page");
        account.type = static_cast<int64_t>(LiveStreamServiceType::Facebook);
        account.addToLiveStreamAccounts(defaults, secrets);
        useLivePage("/agent");
        makeWebPage();
    }
    void TearDown() override {
        webPage.reset();
        qputenv("VARDLO_HOME", programHome);
    }

    // As the program makes it at its start.
    void makeWebPage() {
        webPage = std::make_unique<WebPagePresenter>(
            settings, WebPageSites{QUrl("https://studio.example.com"), QUrl(site.url(""))},
            [](const QUrl&) { return true; }, [this]() -> QWidget* { return &cameraWindow; });
    }

    void useLivePage(const QString& path) {
        defaults.setString("LSFacebookGoLiveLink", site.url(path));
        settings.setPreferences();
    }

    // Opens the screen; true once its page has loaded.
    bool openAndLoad() {
        webPage->open();
        // After a page that is still going, the screen follows once it has gone.
        if (!QTest::qWaitFor([&] { return webPage->window() && webPage->window()->isVisible(); }, kWaitMs))
            return false;
        WebViewController& page = webPage->controller();
        return QTest::qWaitFor([&] { return page.startButtonEnabled() || !page.activitySpinning(); }, kWaitMs) &&
               page.startButtonEnabled();
    }

    static QString runScript(QWebEngineView& view, const QString& script) {
        std::optional<QString> result;
        view.page()->runJavaScript(script, [&](const QVariant& value) { result = value.toString(); });
        if (!QTest::qWaitFor([&] { return result.has_value(); }, kWaitMs)) return QStringLiteral("(no answer)");
        return *result;
    }
};
