// Every way the live page screen ends (its Done, Escape, the window manager's close,
// a live "Error") ends its page too: a page that polls makes no request once
// the screen has gone, even one that asks before it is left, one waiting in
// its own dialog (which leaves the window's Done to the user) or one whose
// service worker polls, and the next showing starts a page of its own.
#include "LivePageFixture.h"

#include "web_page/NavigationGuardPage.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWindow>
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

// One click in the page's view, through the window system as a real click goes.
void clickInThePage(WebViewWindow& window) {
    QWebEngineView& view = window.webView();
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, view.mapTo(&window, view.rect().center()));
}

// Done, clicked through the window system as a real click goes.
void clickDone(WebViewWindow& window) {
    QPushButton& done = window.doneButton();
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, done.mapTo(&window, done.rect().center()));
}

struct WebPageEnding : LivePageFixture {
    enum class Before {
        Nothing,
        Click,  // the user clicks in the page (a page may ask before it is left only after a click)
        Alert,  // the page's alert() waits for an answer
    };

    enum class Polls {
        InThePage,
        // The engine stops a service worker as the page's profile goes, once the
        // page has been dropped: a request it makes meanwhile is one already under
        // way at the end; it must make none once the end has settled.
        InAServiceWorker,
    };

    // `path` polls /tick with its name.
    void expectEveryEndingToEnd(const QString& path, Before before, Polls polls = Polls::InThePage) {
        const Ending endings[] = {
            {"Done", [](WebPagePresenter& p) { clickDone(*p.window()); }},
            // Escape on the window's own controls is Done (one typed in the page is the page's).
            {"Escape",
             [](WebPagePresenter& p) {
                 QPushButton& start = p.window()->startButton();
                 start.setFocus(Qt::OtherFocusReason);
                 QTest::keyClick(&start, Qt::Key_Escape);
             }},
            // Through the window system, as the window manager's close goes.
            {"the window's close", [](WebPagePresenter& p) { p.window()->windowHandle()->close(); }},
            {"a live error", [](WebPagePresenter& p) { p.updateStreamStatus("Error"); }},
        };
        // One probe paces every ending: a page of its own costs the engine a start.
        const QString probeName = QStringLiteral("probe");
        Probe probe(site.url("/ticking?name=" + probeName));
        for (const Ending& ending : endings) {
            SCOPED_TRACE(ending.name);
            const QString live = QStringLiteral("live-%1").arg(QLatin1String(ending.name));
            useLivePage(QStringLiteral("%1?name=%2").arg(path, live));
            ASSERT_TRUE(openAndLoad()) << webPage->controller().statusText().toStdString();
            if (before == Before::Click) {
                // The view takes input once the engine has drawn the page: clicked until the page has seen it.
                ASSERT_TRUE(QTest::qWaitFor(
                    [&] {
                        clickInThePage(*webPage->window());
                        return runScript(webPage->window()->webView(), "navigator.userActivation.hasBeenActive") ==
                               "true";
                    },
                    kWaitMs));
            }
            QPointer<NavigationGuardPage> endingPage = &webPage->window()->page();
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return site.ticksSentAfter(live) >= 3 && site.ticksSentAfter(probeName) >= 1; }, kWaitMs));

            qint64 endedAt = 0;  // by the page's clock, once the screen has ended
            if (before == Before::Alert) {
                // The page's dialog waits in a loop of its own, so the screen ends from a timer.
                bool ended = false;
                bool modalWhileAsking = false;
                QElapsedTimer sinceEnded;  // a bound on a broken run, never a pace
                QTimer user;
                QObject::connect(&user, &QTimer::timeout, [&] {
                    ScriptDialog* open = endingPage ? endingPage->openDialog() : nullptr;
                    if (ended && open && sinceEnded.elapsed() > kWaitMs) {
                        open->reject();  // the ending did nothing: the user answers, so the run can go on to fail
                        return;
                    }
                    if (ended || !open) return;
                    // A window waiting for a modal one gets no close from the window manager.
                    modalWhileAsking = QGuiApplication::modalWindow() != nullptr;
                    ended = true;
                    sinceEnded.start();
                    ending.end(*webPage);
                    endedAt = QDateTime::currentMSecsSinceEpoch();
                });
                user.start(50);
                endingPage->runJavaScript(QStringLiteral("setTimeout(function () { alert('Go live now'); }, 0)"));
                ASSERT_TRUE(QTest::qWaitFor([&] { return ended; }, kWaitMs));
                user.stop();
                EXPECT_FALSE(modalWhileAsking) << "the page's dialog held the page's window";
            } else {
                ending.end(*webPage);
                endedAt = QDateTime::currentMSecsSinceEpoch();
            }
            EXPECT_FALSE(webPage->isShown());
            // The engine takes a moment to end a page: by the time the probe has
            // polled four times the page has stopped, and it polls no more.
            ASSERT_TRUE(QTest::qWaitFor([&] { return site.ticksSentAfter(probeName, endedAt) >= 4; }, kWaitMs));
            if (polls == Polls::InAServiceWorker) {
                ASSERT_TRUE(QTest::qWaitFor([&] { return webPage->window() == nullptr; }, kWaitMs))
                    << "the page's window and its profile go";
            }
            const qint64 settledAt = QDateTime::currentMSecsSinceEpoch();
            ASSERT_TRUE(QTest::qWaitFor([&] { return site.ticksSentAfter(probeName, settledAt) >= 4; }, kWaitMs));
            const qint64 quietFrom = polls == Polls::InThePage ? endedAt : settledAt;
            EXPECT_EQ(site.ticksSentAfter(live, quietFrom), 0) << "the page went on polling after its screen ended";
            EXPECT_TRUE(!endingPage || !endingPage->openDialog()) << "the ended page asked a question";

            // The next showing is a page of its own, loaded afresh.
            useLivePage("/next");
            ASSERT_TRUE(openAndLoad()) << webPage->controller().statusText().toStdString();
            EXPECT_EQ(webPage->window()->webView().title(), "Next");
            EXPECT_TRUE(webPage->window()->startButton().isEnabled());
            clickDone(*webPage->window());
            ASSERT_TRUE(QTest::qWaitFor([&] { return !webPage->pageIsEnding(); }, kWaitMs));
        }
    }
};
}  // namespace

TEST_F(WebPageEnding, EveryWayTheScreenEndsEndsItsPage) { expectEveryEndingToEnd("/ticking", Before::Nothing); }

// Live pages often ask before they are left ("beforeunload"): the page ends
// all the same, without the question.
TEST_F(WebPageEnding, EveryWayTheScreenEndsEndsAPageThatAsksBeforeItIsLeft) {
    expectEveryEndingToEnd("/leaving", Before::Click);
}

// The page's own dialog is cancelled, and the page ends once it has unwound.
TEST_F(WebPageEnding, EveryWayTheScreenEndsEndsAPageWaitingInADialog) {
    expectEveryEndingToEnd("/ticking", Before::Alert);
}

// A service worker of the page stops with it, though it could keep itself running.
TEST_F(WebPageEnding, EveryWayTheScreenEndsEndsThePagesServiceWorker) {
    expectEveryEndingToEnd("/worker", Before::Nothing, Polls::InAServiceWorker);
}
