// The live web page screen's controller over a fake web view: its states
// from loading to the live session's texts, where its view may go, and the
// instruction text fetched from a local web server.
#include "app/LiveStreamAccount.h"
#include "app/Settings.h"
#include "live/LiveStreamNotifications.h"
#include "live/WebViewController.h"
#include "platform/NotificationCenter.h"
#include "platform/Scheduler.h"
#include "platform/SecretStore.h"
#include "platform/UserDefaults.h"

#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <httplib.h>
#include <atomic>
#include <chrono>
#include <thread>
#include "support/ServedInBackground.h"

namespace {
// qWaitFor returns as soon as its condition holds, so this bound only ends a case that hangs.
constexpr int kWaitMs = 20000;  // a bound on a hung fetch, never a pace

// Records every load and dismiss, so the cases can check what the controller asked of the view.
struct FakeWebView final : WebViewController::WebView {
    QList<QUrl> loads;
    int dismissals = 0;
    void load(const QUrl& url) override { loads << url; }
    void dismiss() override { ++dismissals; }
};

// A local support site: the instruction text, or whatever a row asks for.
struct SupportSite {
    // The server runs on serving, and port holds the port bind_to_any_port chose on the loopback
    // address.
    httplib::Server server;
    std::thread serving;
    int port = 0;

    // Serves only the instruction path, with the given body and status. Connection: close gives
    // each fetch its own connection.
    explicit SupportSite(std::string body, int status = 200) {
        server.Get("/livestreaming/fb_live_instructions.txt",
                   [body, status](const httplib::Request&, httplib::Response& r) {
                       r.set_header("Connection", "close");
                       r.status = status;
                       r.set_content(body, "text/plain; charset=utf-8");
                   });
        // A reader that stopped reading (a fetch still under way when the case
        // ends) must not hold the serving thread, and so the join below, forever.
        server.set_write_timeout(2, 0);
        // The port is known once the socket is bound, before the serving thread starts, so url()
        // is usable straight away.
        port = server.bind_to_any_port("127.0.0.1");
        serving = servedInBackground(server);
    }
    // stop must come before join: it makes the listen loop return, and joining first would block
    // forever.
    ~SupportSite() {
        server.stop();
        serving.join();
    }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)); }
};

// Each case has its own temporary directory for the defaults file, an in-memory secret store, and
// settings whose two probes both return false.
struct WebPageFixture : ::testing::Test {
    QTemporaryDir dir;
    UserDefaults defaults{QDir(dir.path()).filePath("d.json")};
    MemorySecretStore secrets;
    Settings settings{defaults, secrets, Settings::Probes{[] { return false; }, [] { return false; }}};
    NotificationCenter center;
    QNetworkAccessManager network;
    FakeWebView view;
    QList<QUrl> opened;
    std::unique_ptr<WebViewController> controller;

    // A site nobody answers on: the fetch fails at once.
    void make(const QUrl& supportSite = QUrl("http://127.0.0.1:1")) {
        // The studio site is a fixed example address. The support site is the argument, which by
        // default is port 1 on loopback.
        controller = std::make_unique<WebViewController>(
            settings, network, WebPageSites{QUrl("https://studio.example.com"), supportSite}, center,
            Scheduler::main());
        // The view and the open-url hook are set after construction. The hook records each url
        // sent to the browser and reports success.
        controller->setWebView(&view);
        controller->setOpenUrl([this](const QUrl& url) {
            opened << url;
            return true;
        });
    }
    // Adds one account of the given type and then calls setPreferences. The cases call this before
    // setupUsingLiveStreamType reads the type.
    void useAccountType(LiveStreamServiceType type) {
        LiveStreamAccount account("Page");
        account.type = static_cast<int64_t>(type);
        account.addToLiveStreamAccounts(defaults, secrets);
        settings.setPreferences();
    }
};

// Holds what the screen shows in one state. The status is matched by its start, so texts with
// appended details still match.
struct Shown {
    QString button;
    bool buttonEnabled;
    QString status;  // the status line starts so; "": empty
    bool spinning;
    bool webViewHidden;
};
void expectShown(const WebViewController& c, const Shown& s) {
    EXPECT_EQ(c.startButtonTitle(), s.button);
    EXPECT_EQ(c.startButtonEnabled(), s.buttonEnabled);
    // An empty expected status requires an empty line, because every text starts with the empty
    // string.
    if (s.status.isEmpty())
        EXPECT_TRUE(c.statusText().isEmpty()) << c.statusText().toStdString();
    else
        EXPECT_TRUE(c.statusText().startsWith(s.status)) << c.statusText().toStdString();
    EXPECT_EQ(c.activitySpinning(), s.spinning);
    EXPECT_EQ(c.webViewHidden(), s.webViewHidden);
}
}  // namespace

// At each setup the page follows the account type. The studio type builds a channel path under the
// studio site, the go-live type uses the stored link, and an unlisted type keeps the url from
// before.
TEST_F(WebPageFixture, PagesComeFromTheAccountType) {
    defaults.setString("LSFacebookGoLiveLink", "https://www.facebook.com/live/producer");
    make();
    const struct {
        const char* name;
        LiveStreamServiceType type;
        const char* page;  // "" unchanged from the row before
    } cases[] = {
        {"video platform studio", LiveStreamServiceType::YouTubeStreamNow,
         "https://studio.example.com/channel/UC/livestreaming"},
        {"facebook go-live link", LiveStreamServiceType::Facebook, "https://www.facebook.com/live/producer"},
        {"other type keeps the page", LiveStreamServiceType::Other, "https://www.facebook.com/live/producer"},
    };
    // The rows run in order on one controller, so the last row relies on the url the previous row
    // left.
    for (const auto& c : cases) {
        useAccountType(c.type);
        controller->setupUsingLiveStreamType();
        EXPECT_EQ(controller->url().toString(), c.page) << c.name;
    }
}

// One controller goes through every step. Each row's expected state holds after its own step
// together with all the earlier ones.
TEST_F(WebPageFixture, StatesFromLoadingToTheLiveSessionsTexts) {
    defaults.setString("LSFacebookGoLiveLink", "https://www.facebook.com/live/producer");
    useAccountType(LiveStreamServiceType::Facebook);
    make();
    QStringList posted;
    // Records each start notification, whose object must be the controller itself.
    center.addObserver(kLiveStreamStartSelected, [&](const Notification& n) {
        posted << n.name;
        EXPECT_EQ(n.object.value<QObject*>(), controller.get());
    });
    using Step = std::function<void(WebViewController&)>;
    const struct {
        const char* name;
        Step step;
        Shown shown;
        int dismissals;
    } steps[] = {
        {"about to show", [](WebViewController& c) { c.setupUsingLiveStreamType(); c.viewWillAppear(); },
         {"Start Preview", false, "Loading...", true, true}, 0},
        {"page finished", [](WebViewController& c) { c.navigationFinished(); }, {"Start Preview", true, "", false, false}, 0},
        {"start", [](WebViewController& c) { c.startSelected(); }, {"Start Preview", false, "Preview Starting...", false, true}, 0},
        {"start again does nothing", [](WebViewController& c) { c.startSelected(); },
         {"Start Preview", false, "Preview Starting...", false, true}, 0},
        {"a sign-in page finishing offers no second start", [](WebViewController& c) { c.navigationFinished(); },
         {"Start Preview", false, "Preview Starting...", false, false}, 0},
        {"streaming: the state is on the button", [](WebViewController& c) { c.updateStreamStatus("Streaming..."); },
         {"Streaming...", false, "", false, false}, 0},
        {"the camera's own start while streaming changes nothing", [](WebViewController& c) { c.askForStart(); },
         {"Streaming...", false, "", false, false}, 0},
        {"stopped offers the start again", [](WebViewController& c) { c.updateStreamStatus("Stopped"); },
         {"Start Preview", true, "The stream stopped.", false, false}, 0},
        {"the camera's own start points at the button", [](WebViewController& c) { c.askForStart(); },
         {"Start Preview", true, "To go live from this page, press \"Start Preview\"", false, false}, 0},
        {"second start", [](WebViewController& c) { c.startSelected(); },
         {"Start Preview", false, "Preview Starting...", false, true}, 0},
        {"streaming again", [](WebViewController& c) { c.updateStreamStatus("Streaming..."); },
         {"Streaming...", false, "", false, false}, 0},
        {"error closes", [](WebViewController& c) { c.updateStreamStatus("Error"); }, {"Error", false, "", false, false}, 1},
        {"shown again", [](WebViewController& c) { c.setupUsingLiveStreamType(); c.viewWillAppear(); },
         {"Start Preview", false, "Loading...", true, true}, 1},
        {"page failed says why", [](WebViewController& c) { c.navigationFailed("Host not found."); },
         {"Start Preview", false, "The live page did not load: Host not found.", false, true}, 1},
        {"done closes", [](WebViewController& c) { c.doneSelected(); },
         {"Start Preview", false, "The live page did not load", false, true}, 2},
    };
    // SCOPED_TRACE labels any failure with the step's name.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        s.step(*controller);
        expectShown(*controller, s.shown);
        EXPECT_EQ(view.dismissals, s.dismissals);
    }
    // Only the two starts that moved to Preview Starting post a notification. The repeated start
    // and the camera's own starts post none.
    EXPECT_EQ(posted, (QStringList{"kLiveStreamStartSelected", "kLiveStreamStartSelected"}));
    // There is one load for each of the two showings. Neither the finished page nor the failed one
    // loads again.
    EXPECT_EQ(view.loads, (QList<QUrl>{QUrl("https://www.facebook.com/live/producer"),
                                        QUrl("https://www.facebook.com/live/producer")}));
}

// A refused start enables the button again and shows the reason. A later showing that is refused
// before its page finishes keeps the button disabled and the spinner running, with the reason
// replacing Loading.
TEST_F(WebPageFixture, AStartTheCameraRefusedOffersTheStartAgainWithTheReason) {
    defaults.setString("LSFacebookGoLiveLink", "https://www.facebook.com/live/producer");
    useAccountType(LiveStreamServiceType::Facebook);
    make();
    controller->setupUsingLiveStreamType();
    controller->viewWillAppear();
    controller->navigationFinished();
    controller->startSelected();
    controller->startRefused("Make sure your Live Stream settings (Stream Link and Stream Key) are set correctly.");
    expectShown(*controller, {"Start Preview", true, "Make sure your Live Stream settings", false, false});
    // The start from the page works as the first did.
    controller->startSelected();
    expectShown(*controller, {"Start Preview", false, "Preview Starting...", false, true});
    controller->updateStreamStatus("Streaming...");
    expectShown(*controller, {"Streaming...", false, "", false, false});

    // Refused before the page ever loaded: still no start until it has.
    controller->viewWillAppear();
    controller->startRefused("No space.");
    expectShown(*controller, {"Start Preview", false, "No space.", true, true});
}

TEST_F(WebPageFixture, APageAddressThatIsNotHttpIsNotLoadedAndTheStatusSaysWhy) {
    // Two links have non-http schemes and the third is empty. None is loaded: the empty one gets
    // the missing-address text and the others get the scheme text.
    for (const char* link : {"file:///etc/passwd", "javascript:alert(1)", ""}) {
        SCOPED_TRACE(link);
        defaults.setString("LSFacebookGoLiveLink", link);
        useAccountType(LiveStreamServiceType::Facebook);
        make();
        // The loads are cleared after make so that only this row's showing counts.
        view.loads.clear();
        controller->setupUsingLiveStreamType();
        controller->viewWillAppear();
        EXPECT_TRUE(view.loads.isEmpty());
        expectShown(*controller, {"Start Preview", false, "The live page did not load", false, true});
        EXPECT_TRUE(controller->statusText().contains(*link ? "not an http or https address" : "No live page address"))
            << controller->statusText().toStdString();
    }
}

// navigationRequested returns whether the view may follow the target, and its second argument says
// whether it was clicked. A clicked link to another site is opened in the browser instead. An
// unclicked one, like the sign-in redirect, is followed in the view. Non-http schemes are neither
// followed nor opened.
TEST_F(WebPageFixture, NavigationStaysOnHttpAndOtherSitesOpenInTheBrowser) {
    defaults.setString("LSFacebookGoLiveLink", "https://www.facebook.com/live/producer");
    useAccountType(LiveStreamServiceType::Facebook);
    make();
    controller->setupUsingLiveStreamType();
    const struct {
        const char* name;
        const char* target;
        bool linkClicked;
        bool followed;
        bool toBrowser;
    } cases[] = {
        {"https, same site", "https://www.facebook.com/live/create", true, true, false},
        {"http, same site", "http://www.facebook.com/", true, true, false},
        {"another host of the same site", "https://m.facebook.com/login", true, true, false},
        {"javascript:", "javascript:alert(document.cookie)", true, false, false},
        {"javascript: not clicked", "javascript:alert(1)", false, false, false},
        {"file:", "file:///etc/passwd", false, false, false},
        {"data:", "data:text/html,<script>alert(1)</script>", false, false, false},
        {"ftp:", "ftp://www.facebook.com/", true, false, false},
        {"other site, clicked", "https://www.example.org/help", true, false, true},
        {"other site, redirect of a sign-in", "https://accounts.example.org/signin", false, true, false},
    };
    // opened is cleared for each row, so a row sees only its own browser opens.
    for (const auto& c : cases) {
        opened.clear();
        EXPECT_EQ(controller->navigationRequested(QUrl(c.target), c.linkClicked), c.followed) << c.name;
        EXPECT_EQ(opened, c.toBrowser ? QList<QUrl>{QUrl(c.target)} : QList<QUrl>{}) << c.name;
    }
}

// Each row serves one body and status from a new local site. A 200 body of up to 4096 bytes that
// is valid UTF-8 comes back unchanged. A longer, non-200 or invalid body gives the built-in text.
// The studio type gets its own text whatever is served.
TEST_F(WebPageFixture, InstructionTextFromTheSupportSiteOrTheBuiltInOne) {
    const std::string fourKiB(4096, 'a');
    const struct {
        const char* name;
        LiveStreamServiceType type;
        std::string body;
        int status;
        const char* expected;  // nullptr: the body itself
    } cases[] = {
        {"fetched", LiveStreamServiceType::Facebook, "1) Sign in\n2) Press \xe2\x80\x9cGo Live\xe2\x80\x9d\n", 200, nullptr},
        {"exactly 4 KiB", LiveStreamServiceType::Facebook, fourKiB, 200, nullptr},
        {"longer than 4 KiB", LiveStreamServiceType::Facebook, fourKiB + "b", 200, WebPageInstructions::kBuiltInText},
        {"much longer", LiveStreamServiceType::Facebook, std::string(1 << 20, 'c'), 200, WebPageInstructions::kBuiltInText},
        {"not found", LiveStreamServiceType::Facebook, "gone", 404, WebPageInstructions::kBuiltInText},
        {"not UTF-8", LiveStreamServiceType::Facebook, "bad \xff\xfe text", 200, WebPageInstructions::kBuiltInText},
        {"markup stays text", LiveStreamServiceType::Facebook, "<b>bold</b> <img src=x onerror=alert(1)>", 200, nullptr},
        {"type 1 never asks", LiveStreamServiceType::YouTubeStreamNow, "served", 200, WebPageInstructions::kYouTubeText},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The site lives for one row. Its destructor stops and joins the server before the next
        // row binds a new port.
        SupportSite site(c.body, c.status);
        useAccountType(c.type);
        make(site.url());
        controller->setupUsingLiveStreamType();
        std::optional<QString> text;
        // This separate WebPageInstructions checks the fetched text directly. The controller, made
        // on the same site, fetches the copy it shows on screen.
        WebPageInstructions instructions(network, site.url(), Scheduler::main());
        instructions.fetch(static_cast<int64_t>(c.type), [&](const QString& t) { text = t; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return text.has_value(); }, kWaitMs));
        // The expected body goes through fromStdString, which decodes it as UTF-8 the same way as
        // the fetched text.
        EXPECT_EQ(*text, c.expected ? QString::fromUtf8(c.expected) : QString::fromStdString(c.body));
        // The screen shows the same text, without waiting for it.
        controller->viewWillAppear();
        // The controller's text may arrive after viewWillAppear returns, so the test waits for it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return controller->instructionText() == *text; }, kWaitMs));
    }
}

TEST_F(WebPageFixture, NoSupportSiteShowsTheBuiltInTextWithoutWaiting) {
    useAccountType(LiveStreamServiceType::Facebook);
    for (const char* site : {"http://127.0.0.1:1", "http://example.com", "ftp://127.0.0.1/"}) {
        SCOPED_TRACE(site);
        // Every address, including the refused port and the ftp scheme, must end in the built-in
        // text within the wait.
        WebPageInstructions instructions(network, QUrl(site), Scheduler::main());
        std::optional<QString> text;
        instructions.fetch(static_cast<int64_t>(LiveStreamServiceType::Facebook), [&](const QString& t) { text = t; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return text.has_value(); }, kWaitMs));
        EXPECT_EQ(*text, WebPageInstructions::kBuiltInText);
    }
}

namespace {
// A support site that answers one byte at a time and never ends: each byte
// comes well inside the silence timeout, so only a total deadline ends it.
struct TricklingSite {
    // requests and bytesSent are written on the serving thread and read by the test thread, so
    // they are atomic. stopping ends the provider at its next check.
    httplib::Server server;
    std::thread serving;
    std::atomic<int> requests{0};
    std::atomic<int> bytesSent{0};
    std::atomic<bool> stopping{false};
    int port = 0;

    TricklingSite() {
        server.Get("/livestreaming/fb_live_instructions.txt", [this](const httplib::Request&, httplib::Response& r) {
            ++requests;
            // Writes one byte, sleeps 100 ms and asks to go on unless stopping is set. The
            // response therefore ends only once the destructor sets stopping.
            r.set_chunked_content_provider("text/plain", [this](size_t, httplib::DataSink& sink) {
                if (stopping) return false;
                sink.write("a", 1);
                ++bytesSent;
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                return !stopping;
            });
        });
        port = server.bind_to_any_port("127.0.0.1");
        serving = servedInBackground(server);
    }
    ~TricklingSite() {
        // stopping is set before stop, so a provider waking from its sleep returns false and
        // releases its thread for the join.
        stopping = true;
        server.stop();
        serving.join();
    }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)); }
};
}  // namespace

// The deadline runs on a manual scheduler, so it fires only when the test advances it, while bytes
// keep arriving in real time.
TEST_F(WebPageFixture, ASiteThatAnswersAByteAtATimeIsCutOffAtTheDeadlineAndAskedOnceAtATime) {
    TricklingSite site;
    ManualClock clock;
    ManualScheduler scheduler{clock};
    WebPageInstructions instructions(network, site.url(), scheduler);
    const auto facebook = static_cast<int64_t>(LiveStreamServiceType::Facebook);
    std::optional<QString> first, second;
    instructions.fetch(facebook, [&](const QString& t) { first = t; });
    // Waiting for three bytes makes sure the first request is under way before the second fetch is
    // made.
    ASSERT_TRUE(QTest::qWaitFor([&] { return site.bytesSent >= 3; }, kWaitMs));
    // Shown again while the first fetch runs: no second request, the newest showing gets the answer.
    instructions.fetch(facebook, [&](const QString& t) { second = t; });
    EXPECT_TRUE(instructions.isFetching());
    // The scheduler stops one second short of the deadline. Three more bytes then show the fetch
    // is still running with no answer yet.
    scheduler.advance(WebPageInstructions::kDeadlineSeconds - 1);
    const int sentBefore = site.bytesSent;
    ASSERT_TRUE(QTest::qWaitFor([&] { return site.bytesSent >= sentBefore + 3; }, kWaitMs));
    EXPECT_FALSE(second.has_value()) << "still within the deadline";
    // The last second reaches kDeadlineSeconds. The fetch ends with the built-in text, given only
    // to the newest callback.
    scheduler.advance(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return second.has_value(); }, kWaitMs));
    EXPECT_EQ(*second, WebPageInstructions::kBuiltInText);
    EXPECT_FALSE(first.has_value()) << "an earlier showing is not answered";
    EXPECT_FALSE(instructions.isFetching());
    // Both fetch calls were served by a single request.
    EXPECT_EQ(site.requests, 1);
    // Once it ended, the next showing asks again.
    std::optional<QString> third;
    instructions.fetch(facebook, [&](const QString& t) { third = t; });
    // The third fetch opens a second request, and a full kDeadlineSeconds from then ends it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return site.requests == 2; }, kWaitMs));
    scheduler.advance(WebPageInstructions::kDeadlineSeconds);
    ASSERT_TRUE(QTest::qWaitFor([&] { return third.has_value(); }, kWaitMs));
    EXPECT_EQ(*third, WebPageInstructions::kBuiltInText);
}

// A page load that finishes after the line says something of its own (a
// sign-in page, a reload, the engine's late answer) leaves that line: the
// stop's state is the page's until the next start, as are a refused start's
// reason and the pointer at "Start Preview".
TEST_F(WebPageFixture, APageLoadFinishingLateKeepsWhatTheStatusLineSays) {
    defaults.setString("LSFacebookGoLiveLink", "https://www.facebook.com/live/producer");
    useAccountType(LiveStreamServiceType::Facebook);
    make();
    using Step = std::function<void(WebViewController&)>;
    const struct {
        const char* name;
        Step before;  // from a loaded page
        Shown shown;  // after it, and after the late load too
    } cases[] = {
        {"the stream stopped",
         [](WebViewController& c) {
             c.startSelected();
             c.updateStreamStatus("Streaming...");
             c.updateStreamStatus("Stopped");
         },
         {"Start Preview", true, "The stream stopped.", false, false}},
        {"stopped before it was ever streaming",
         [](WebViewController& c) {
             c.startSelected();
             c.updateStreamStatus("Stopped");
         },
         {"Start Preview", true, "The stream stopped.", false, false}},
        {"the camera refused the start",
         [](WebViewController& c) {
             c.startSelected();
             c.startRefused("No space.");
         },
         {"Start Preview", true, "No space.", false, false}},
        {"the camera's own start points at the button", [](WebViewController& c) { c.askForStart(); },
         {"Start Preview", true, "To go live from this page, press \"Start Preview\"", false, false}},
    };
    // Each case starts from a newly set up and loaded page on the same controller. The late load
    // must leave the state from before it, and the next start must always move to Preview
    // Starting.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        controller->setupUsingLiveStreamType();
        controller->viewWillAppear();
        controller->navigationFinished();
        c.before(*controller);
        expectShown(*controller, c.shown);
        // This is the late load, and the same state is expected as before it.
        controller->navigationFinished();
        expectShown(*controller, c.shown);
        // The next start is the line's next state.
        controller->startSelected();
        expectShown(*controller, {"Start Preview", false, "Preview Starting...", false, true});
    }
}
