// A javascript: address runs nothing in the live page, whichever way markup
// leads to it: the view refuses the address where it would be followed, not
// by looking at what was clicked.
#include "LivePageFixture.h"

namespace {
struct Route {
    const char* name;
    const char* click;  // run in the page: clicks as the user would
};
}  // namespace

using WebPageScriptAddress = LivePageFixture;

TEST_F(WebPageScriptAddress, NoMarkupRouteRunsAJavascriptAddress) {
    const Route routes[] = {
        {"an SVG <set> on a link's href",
         "document.getElementById('svg-set').dispatchEvent(new MouseEvent('click', {bubbles: true, cancelable: true}))"},
        {"an SVG <animate> on a link's href",
         "document.getElementById('svg-animate').dispatchEvent(new MouseEvent('click', {bubbles: true, cancelable: "
         "true}))"},
        {"a form's action", "document.getElementById('form-action').click()"},
        {"a button's formaction", "document.getElementById('button-formaction').click()"},
        {"a link in a closed shadow root", "closedRoot.getElementById('closed').click()"},
    };
    useLivePage("/markup");
    for (const Route& route : routes) {
        SCOPED_TRACE(route.name);
        ASSERT_TRUE(openAndLoad()) << webPage->controller().statusText().toStdString();
        QWebEngineView& view = webPage->window()->webView();
        runScript(view, QStringLiteral("%1; 'clicked'").arg(QLatin1String(route.click)));
        // A bound, not a pace: a script that ran would have set the title long before.
        EXPECT_FALSE(QTest::qWaitFor([&] { return view.title() == "script ran"; }, 2000));
        EXPECT_EQ(runScript(view, "document.title"), "Markup");
        EXPECT_EQ(view.url(), QUrl(site.url("/markup")));
        webPage->window()->doneButton().click();
    }
}

// The page's own scripts keep working under the guard, its links are
// followed, and a link to an empty page does not leave the view empty.
TEST_F(WebPageScriptAddress, ThePageItselfIsLeftAsItIs) {
    useLivePage("/markup");
    ASSERT_TRUE(openAndLoad()) << webPage->controller().statusText().toStdString();
    QWebEngineView& view = webPage->window()->webView();
    EXPECT_EQ(runScript(view, "document.getElementById('next').innerHTML = '<b>on</b>'; eval('1 + 1')"), "2");
    EXPECT_EQ(runScript(view, "document.getElementById('next').textContent"), "on");
    runScript(view, "document.getElementById('next').click(); 'clicked'");
    EXPECT_TRUE(QTest::qWaitFor([&] { return view.title() == "Next"; }, kWaitMs));
    webPage->window()->doneButton().click();

    ASSERT_TRUE(openAndLoad());
    QWebEngineView& again = webPage->window()->webView();
    QList<QUrl> shown;
    QObject::connect(&again, &QWebEngineView::urlChanged, [&](const QUrl& url) { shown << url; });
    runScript(again, "document.getElementById('blank').click(); 'clicked'");
    // Refused, or followed and then left again for the live page.
    QTest::qWait(1000);
    EXPECT_TRUE(QTest::qWaitFor([&] { return again.url() == QUrl(site.url("/markup")); }, kWaitMs))
        << again.url().toString().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return again.title() == "Markup"; }, kWaitMs));
    EXPECT_EQ(runScript(again, "document.getElementById('blank') ? 'page' : 'empty'"), "page");
}
