// A javascript: address runs nothing in the live page, whichever way markup
// leads to it, in whatever type of document and whatever the page's own
// Content-Security-Policy: the engine refuses the address where it would be
// followed (on a page that allows no policy of ours, the click or submission
// that would follow it is cancelled), and no click of the user's, left or
// middle, runs one.
#include "LivePageFixture.h"

#include <QWindow>

// Clicks as the user would: on the element, or on the element of the page's frame.
#define VARDLO_CLICK(element) element ".dispatchEvent(new MouseEvent('click', {bubbles: true, cancelable: true}))"
#define VARDLO_FRAMED "document.querySelector('iframe').contentDocument"

namespace {
struct Route {
    const char* name;
    const char* page;   // the live page (each says "Markup" in its title)
    const char* click;  // run in the page
};

struct WebPageScriptAddress : LivePageFixture {
    void expectNoneRuns(std::initializer_list<Route> routes) {
        for (const Route& route : routes) {
            SCOPED_TRACE(route.name);
            useLivePage(route.page);
            ASSERT_TRUE(openAndLoad()) << webPage->controller().statusText().toStdString();
            QWebEngineView& view = webPage->window()->webView();
            ASSERT_EQ(view.title(), "Markup");
            EXPECT_EQ(runScript(view, QStringLiteral("%1; 'clicked'").arg(QLatin1String(route.click))), "clicked");
            // A bound, not a pace: a script that ran would have set the title long before.
            EXPECT_FALSE(QTest::qWaitFor([&] { return view.title() == "script ran"; }, 2000));
            EXPECT_EQ(runScript(view, "document.title"), "Markup");
            EXPECT_EQ(view.url(), QUrl(site.url(route.page)));
            webPage->window()->doneButton().click();
        }
    }
};
}  // namespace

TEST_F(WebPageScriptAddress, NoMarkupRouteRunsAJavascriptAddress) {
    expectNoneRuns({
        {"a link", "/markup", VARDLO_CLICK("document.getElementById('link')")},
        {"an SVG <set> on a link's href", "/markup", VARDLO_CLICK("document.getElementById('svg-set')")},
        {"an SVG <animate> on a link's href", "/markup", VARDLO_CLICK("document.getElementById('svg-animate')")},
        {"a form's action", "/markup", "document.getElementById('form-action').click()"},
        {"a button's formaction", "/markup", "document.getElementById('button-formaction').click()"},
        {"a link in a closed shadow root", "/markup", "closedRoot.getElementById('closed').click()"},
        {"a link in an open shadow root", "/markup", "openRoot.getElementById('open').click()"},
        {"an image map's area", "/markup", VARDLO_CLICK("document.getElementById('area')")},
        // Nothing to click: the frame's address would run as the parser meets it.
        {"a frame's address, no script before it", "/markup-frame", "0"},
    });
}

// The page itself, or a frame of it, may be an SVG or XML document.
TEST_F(WebPageScriptAddress, NoLinkInAnSvgOrXmlDocumentRunsAJavascriptAddress) {
    expectNoneRuns({
        {"a link in an SVG document", "/svg", VARDLO_CLICK("document.getElementById('link')")},
        {"a link in an XHTML document", "/xhtml", VARDLO_CLICK("document.getElementById('link')")},
        {"a link in an XML document", "/xml", VARDLO_CLICK("document.getElementById('link')")},
        {"a link in a framed SVG document", "/framed?doc=svg", VARDLO_CLICK(VARDLO_FRAMED ".getElementById('link')")},
        {"a link in a framed XHTML document", "/framed?doc=xhtml",
         VARDLO_CLICK(VARDLO_FRAMED ".getElementById('link')")},
        {"a link in a framed XML document", "/framed?doc=xml", VARDLO_CLICK(VARDLO_FRAMED ".getElementById('link')")},
    });
}

// The page's own Content-Security-Policy may allow no policy of ours.
TEST_F(WebPageScriptAddress, NoMarkupRouteRunsAJavascriptAddressOnAPageThatAllowsNoTrustedTypesPolicy) {
    expectNoneRuns({
        {"a link", "/markup-tt-none", VARDLO_CLICK("document.getElementById('link')")},
        {"an SVG <set> on a link's href", "/markup-tt-none", VARDLO_CLICK("document.getElementById('svg-set')")},
        {"an SVG <animate> on a link's href", "/markup-tt-none",
         VARDLO_CLICK("document.getElementById('svg-animate')")},
        {"a form's action", "/markup-tt-none", "document.getElementById('form-action').click()"},
        {"a button's formaction", "/markup-tt-none", "document.getElementById('button-formaction').click()"},
        {"a link in a closed shadow root", "/markup-tt-none", "closedRoot.getElementById('closed').click()"},
        {"a link in an open shadow root", "/markup-tt-none", "openRoot.getElementById('open').click()"},
        {"an image map's area", "/markup-tt-none", VARDLO_CLICK("document.getElementById('area')")},
    });
}

namespace {
// What the user clicks, as the page finds it.
struct Target {
    const char* name;
    const char* element;
};

// The middle of `element` in the view, or none when the page did not say.
std::optional<QPoint> middleOf(QWebEngineView& view, const char* element) {
    const QStringList at =
        LivePageFixture::runScript(view, QStringLiteral("(function (e) { var r = e.getBoundingClientRect();"
                                                        " return Math.round(r.left + r.width / 2) + ','"
                                                        " + Math.round(r.top + r.height / 2); })(%1)")
                                             .arg(QLatin1String(element)))
            .split(QLatin1Char(','));
    bool xOk = false;
    bool yOk = false;
    const QPoint middle(at.value(0).toInt(&xOk), at.value(1).toInt(&yOk));
    if (!xOk || !yOk) return std::nullopt;
    return middle;
}
}  // namespace

// The user's own clicks, left and middle, through the window system, on
// every kind of link and submission, whatever the page's policy.
TEST_F(WebPageScriptAddress, NoClickOfTheUserRunsAJavascriptAddress) {
    const Target targets[] = {
        {"a link", "document.getElementById('link')"},
        {"an SVG <set> on a link's href", "document.getElementById('svg-set')"},
        {"an SVG <animate> on a link's href", "document.getElementById('svg-animate')"},
        {"an image map's area", "document.getElementById('area-image')"},
        {"a link in an open shadow root", "openRoot.getElementById('open')"},
        {"a link in a closed shadow root", "closedRoot.getElementById('closed')"},
        {"a form's action", "document.getElementById('form-action')"},
        {"a button's formaction", "document.getElementById('button-formaction')"},
    };
    const struct {
        const char* name;
        Qt::MouseButton button;
    } buttons[] = {{"left click", Qt::LeftButton}, {"middle click", Qt::MiddleButton}};
    for (const char* page : {"/markup", "/markup-tt-none"}) {
        for (const auto& button : buttons) {
            SCOPED_TRACE(QStringLiteral("%1, %2").arg(QLatin1String(page), QLatin1String(button.name)).toStdString());
            useLivePage(page);
            ASSERT_TRUE(openAndLoad()) << webPage->controller().statusText().toStdString();
            WebViewWindow& window = *webPage->window();
            QWebEngineView& view = window.webView();
            // The view takes input once the engine has drawn the page: clicked
            // where nothing is until the page has seen a click.
            const QPoint empty(view.width() - 10, view.height() - 10);
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, view.mapTo(&window, empty));
                    return runScript(view, "String(clicks > 0)") == "true";
                },
                kWaitMs));
            for (const Target& target : targets) {
                SCOPED_TRACE(target.name);
                const QString before = runScript(view, "String(clicks)");
                const std::optional<QPoint> middle = middleOf(view, target.element);
                ASSERT_TRUE(middle.has_value());
                QTest::mouseClick(window.windowHandle(), button.button, {}, view.mapTo(&window, *middle));
                // The click has reached the page, followed or not.
                ASSERT_TRUE(QTest::qWaitFor([&] { return runScript(view, "String(clicks)") != before; }, kWaitMs));
                // A bound, not a pace: a script that ran would have set the title long before.
                EXPECT_FALSE(QTest::qWaitFor([&] { return view.title() == "script ran"; }, 2000));
                EXPECT_EQ(runScript(view, "document.title = 'Markup'; location.pathname"), page);
            }
            webPage->window()->doneButton().click();
        }
    }
}

// The page's own scripts keep working under the guard, its links are
// followed, and a link to an empty page does not leave the view empty.
TEST_F(WebPageScriptAddress, ThePageItselfIsLeftAsItIs) {
    for (const char* page : {"/markup", "/markup-tt-none"}) {
        SCOPED_TRACE(page);
        useLivePage(page);
        ASSERT_TRUE(openAndLoad()) << webPage->controller().statusText().toStdString();
        QWebEngineView& view = webPage->window()->webView();
        EXPECT_EQ(runScript(view, "document.getElementById('next').innerHTML = '<b>on</b>'; eval('1 + 1')"), "2");
        EXPECT_EQ(runScript(view, "document.getElementById('next').textContent"), "on");
        runScript(view, "document.getElementById('next').click(); 'clicked'");
        EXPECT_TRUE(QTest::qWaitFor([&] { return view.title() == "Next"; }, kWaitMs));
        webPage->window()->doneButton().click();
    }

    useLivePage("/markup");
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
