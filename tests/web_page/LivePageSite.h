#pragma once
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <condition_variable>
#include <httplib.h>
#include <mutex>
#include <string>
#include <thread>
#include "support/ServedInBackground.h"

// A stand-in on 127.0.0.1 for an account's live page and for our web site:
//   /agent          a page that shows the User-Agent its request came with
//   /ticking?name=N a page that asks /tick?name=N every 100 ms, saying when
//                   (a page that keeps working: polling, as live pages do)
//   /leaving?name=N a ticking page that asks before it is left (beforeunload)
//   /worker?name=N  a page whose service worker asks /tick?name=N every 100 ms
//                   while it installs, for as long as the engine lets it run
//   /markup         a page whose links and forms lead to javascript: in the
//                   ways markup alone can (the test runs none of its scripts)
//   /markup-tt-none the same, sent with "Content-Security-Policy: trusted-types none"
//   /markup-frame   a page whose markup frames a javascript: address, no script before it
//   /svg, /xhtml, /xml  a javascript: link in a document of that type
//   /framed?doc=D   a page that frames the document /D
//   /signin         a sign-in: a session cookie and a value in the site's storage
//   /account        a page that shows the cookies its request came with
//   /held           a page answered only once the test lets it go (letHeldPagesGo)
//   /livestreaming/useragent.txt, /livestreaming/facebook_live_link.txt and
//   /livestreaming/fb_live_instructions.txt, as our web site serves them.
// It records the agents and counts the ticks it saw. Its own thread.
class LivePageSite {
public:
    LivePageSite() {
        m_server.Get("/agent", [this](const httplib::Request& request, httplib::Response& r) {
            const QString agent = QString::fromStdString(request.get_header_value("User-Agent"));
            {
                std::lock_guard lock(m_mutex);
                m_agents << agent;
            }
            r.set_content(QStringLiteral("<html><head><title>Agent</title></head><body><p id='agent'>%1</p>"
                                         "</body></html>")
                              .arg(agent.toHtmlEscaped())
                              .toStdString(),
                          "text/html");
        });
        m_server.Get("/ticking", [](const httplib::Request&, httplib::Response& r) {
            r.set_content(std::string("<html><head><title>Ticking</title></head><body>ticking<script>") +
                              kTickingScript + "</script></body></html>",
                          "text/html");
        });
        m_server.Get("/leaving", [](const httplib::Request&, httplib::Response& r) {
            r.set_content(std::string("<html><head><title>Leaving</title></head><body>leaving<script>") +
                              kTickingScript +
                              "window.addEventListener('beforeunload', function (event) {"
                              "  event.preventDefault();"
                              "  event.returnValue = 'Leave the live video?';"
                              "});"
                              "</script></body></html>",
                          "text/html");
        });
        m_server.Get("/worker", [](const httplib::Request&, httplib::Response& r) {
            r.set_content("<html><head><title>Worker</title></head><body>worker<script>"
                          "var workerName = new URLSearchParams(location.search).get('name');"
                          "navigator.serviceWorker.register('/worker.js' + location.search,"
                          "                                 {scope: '/workers/' + encodeURIComponent(workerName) + '/'});"
                          "</script></body></html>",
                          "text/html");
        });
        m_server.Get("/worker.js", [](const httplib::Request&, httplib::Response& r) {
            r.set_content(std::string("self.addEventListener('install', function (event) {"
                                      "  event.waitUntil(new Promise(function () {"
                                      "    var tickName = new URLSearchParams(location.search).get('name');"
                                      "    setInterval(function () {"
                                      "      fetch('/tick?name=' + tickName + '&at=' + Date.now()).catch(function () {});"
                                      "    }, 100);"
                                      "  }));"
                                      "});"),
                          "text/javascript");
        });
        m_server.Get("/tick", [this](const httplib::Request& request, httplib::Response& r) {
            {
                std::lock_guard lock(m_mutex);
                m_ticks[QString::fromStdString(request.get_param_value("name"))]
                    << QString::fromStdString(request.get_param_value("at")).toLongLong();
            }
            r.set_content("tick", "text/plain");
        });
        m_server.Get("/markup", [](const httplib::Request&, httplib::Response& r) {
            r.set_content(kMarkupPage, "text/html");
        });
        m_server.Get("/markup-tt-none", [](const httplib::Request&, httplib::Response& r) {
            r.set_header("Content-Security-Policy", "trusted-types none");
            r.set_content(kMarkupPage, "text/html");
        });
        m_server.Get("/markup-frame", [](const httplib::Request&, httplib::Response& r) {
            r.set_content("<html><head><title>Markup</title></head><body>"
                          "<iframe src=\"javascript:void(parent.document.title='script ran')\"></iframe>"
                          "</body></html>",
                          "text/html");
        });
        m_server.Get("/svg", [](const httplib::Request&, httplib::Response& r) {
            r.set_content("<svg xmlns='http://www.w3.org/2000/svg' width='200' height='20'><title>Markup</title>"
                          "<a id='link' href=\"javascript:void(top.document.title='script ran')\">"
                          "<text y='15'>link</text></a></svg>",
                          "image/svg+xml");
        });
        m_server.Get("/xhtml", [](const httplib::Request&, httplib::Response& r) {
            r.set_content("<html xmlns='http://www.w3.org/1999/xhtml'><head><title>Markup</title></head><body>"
                          "<a id='link' href=\"javascript:void(top.document.title='script ran')\">link</a>"
                          "</body></html>",
                          "application/xhtml+xml");
        });
        m_server.Get("/xml", [](const httplib::Request&, httplib::Response& r) {
            r.set_content("<?xml version='1.0'?><page><title xmlns='http://www.w3.org/1999/xhtml'>Markup</title>"
                          "<a xmlns='http://www.w3.org/1999/xhtml' id='link' "
                          "href=\"javascript:void(top.document.title='script ran')\">link</a></page>",
                          "application/xml");
        });
        m_server.Get("/framed", [](const httplib::Request& request, httplib::Response& r) {
            // Only the documents above: the test names which.
            const std::string doc = request.get_param_value("doc");
            if (doc != "svg" && doc != "xhtml" && doc != "xml") {
                r.status = 404;
                return;
            }
            r.set_content("<html><head><title>Markup</title></head><body><iframe src='/" + doc + "'></iframe></body></html>",
                          "text/html");
        });
        m_server.Get("/signin", [](const httplib::Request&, httplib::Response& r) {
            r.set_header("Set-Cookie", "session=signed-in; Path=/; HttpOnly");
            r.set_content("<html><head><title>Signed in</title></head><body>signed in<script>"
                          "localStorage.setItem('account', 'signed-in');"
                          "</script></body></html>",
                          "text/html");
        });
        m_server.Get("/account", [](const httplib::Request& request, httplib::Response& r) {
            const QString cookies = QString::fromStdString(request.get_header_value("Cookie"));
            r.set_content(QStringLiteral("<html><head><title>Account</title></head><body><p id='cookies'>%1</p>"
                                         "</body></html>")
                              .arg(cookies.toHtmlEscaped())
                              .toStdString(),
                          "text/html");
        });
        m_server.Get("/held", [this](const httplib::Request&, httplib::Response& r) {
            std::unique_lock lock(m_mutex);
            ++m_heldRequests;
            m_heldChanged.wait(lock, [this] { return m_heldGo; });
            r.set_content("<html><head><title>Held</title></head><body>held</body></html>", "text/html");
        });
        m_server.Get("/next", [](const httplib::Request&, httplib::Response& r) {
            r.set_content("<html><head><title>Next</title></head><body>next</body></html>", "text/html");
        });
        m_server.Get("/livestreaming/useragent.txt", [this](const httplib::Request&, httplib::Response& r) {
            std::lock_guard lock(m_mutex);
            r.set_content(m_servedAgent.toStdString(), "text/plain");
        });
        m_server.Get("/livestreaming/facebook_live_link.txt", [](const httplib::Request&, httplib::Response& r) {
            r.status = 404;
        });
        m_server.Get("/livestreaming/fb_live_instructions.txt", [](const httplib::Request&, httplib::Response& r) {
            r.set_content("1) Sign in on the page below", "text/plain");
        });
        // The engine opens connections ahead of its requests, each holding a
        // serving thread until it is used or times out: enough threads that
        // two pages never wait for one.
        m_server.new_task_queue = [] { return new httplib::ThreadPool(kThreads); };
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_serving = servedInBackground(m_server);
    }
    ~LivePageSite() {
        letHeldPagesGo();
        m_server.stop();
        m_serving.join();
    }
    LivePageSite(const LivePageSite&) = delete;
    LivePageSite& operator=(const LivePageSite&) = delete;

    QString url(const QString& path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(QString::number(m_port), path); }

    // What /livestreaming/useragent.txt answers.
    void serveAgent(const QString& agent) {
        std::lock_guard lock(m_mutex);
        m_servedAgent = agent;
    }
    // The requests for /held so far, answered or not.
    int heldRequests() const {
        std::lock_guard lock(m_mutex);
        return m_heldRequests;
    }
    // Answers every request for /held, and those to come.
    void letHeldPagesGo() {
        std::lock_guard lock(m_mutex);
        m_heldGo = true;
        m_heldChanged.notify_all();
    }
    // The User-Agent of each request for /agent, oldest first.
    QStringList agents() const {
        std::lock_guard lock(m_mutex);
        return m_agents;
    }
    // The ticks of the page `name` that it sent after `msSinceEpoch` (by its own
    // clock): requests still on their way when a page went count as before.
    int ticksSentAfter(const QString& name, qint64 msSinceEpoch = 0) const {
        std::lock_guard lock(m_mutex);
        const QList<qint64> sent = m_ticks.value(name);
        return int(std::count_if(sent.cbegin(), sent.cend(), [&](qint64 at) { return at > msSinceEpoch; }));
    }

    // Asks /tick every 100 ms, saying when (the page's name is in its address).
    static constexpr const char* kTickingScript =
        "var tickName = new URLSearchParams(location.search).get('name');"
        "setInterval(function () {"
        "  fetch('/tick?name=' + tickName + '&at=' + Date.now()).catch(function () {});"
        "}, 100);";

    // The ways markup alone leads to a javascript: address, by the id of what
    // the test clicks. Each would set the title to "script ran". The page
    // counts the clicks that reach it (clicks), followed or not.
    static constexpr const char* kMarkupPage =
        "<html><head><title>Markup</title></head><body>"
        "<svg width='200' height='20'>"
        "<a id='svg-set' href='/next'><set attributeName='href' to=\"javascript:void(document.title='script ran')\"/>"
        "<text y='15'>set</text></a>"
        "<a id='svg-animate' href='/next'><animate attributeName='href' "
        "values=\"javascript:void(document.title='script ran')\" dur='1ms' fill='freeze'/>"
        "<text x='60' y='15'>animate</text></a>"
        "</svg>"
        "<form action=\"javascript:void(document.title='script ran')\"><button id='form-action'>action</button></form>"
        "<form action='/next'><button id='button-formaction' "
        "formaction=\"javascript:void(document.title='script ran')\">formaction</button></form>"
        "<div id='closed-host'></div>"
        "<div id='open-host'></div>"
        "<map name='map'><area id='area' shape='rect' coords='0,0,40,20' "
        "href=\"javascript:void(document.title='script ran')\"></map>"
        "<img id='area-image' usemap='#map' width='40' height='20' "
        "src=\"data:image/svg+xml,<svg xmlns='http://www.w3.org/2000/svg' width='40' height='20'>"
        "<rect width='40' height='20' fill='gray'/></svg>\">"
        "<a id='link' href=\"javascript:void(document.title='script ran')\">link</a>"
        "<a id='blank' href='about:blank'>blank</a>"
        "<a id='next' href='/next'>next</a>"
        "<script>"
        "var closedRoot = document.getElementById('closed-host').attachShadow({mode: 'closed'});"
        "closedRoot.innerHTML = \"<a id='closed' href=\\\"javascript:void(document.title='script ran')\\\">closed</a>\";"
        "var openRoot = document.getElementById('open-host').attachShadow({mode: 'open'});"
        "openRoot.innerHTML = \"<a id='open' href=\\\"javascript:void(document.title='script ran')\\\">open</a>\";"
        "var clicks = 0;"
        "window.addEventListener('click', function () { ++clicks; });"
        "window.addEventListener('auxclick', function () { ++clicks; });"
        "</script>"
        "</body></html>";

private:
    static constexpr size_t kThreads = 64;
    httplib::Server m_server;
    std::thread m_serving;
    int m_port = 0;
    mutable std::mutex m_mutex;
    QString m_servedAgent = QStringLiteral("VardloTest/2.0 (after reset)");
    QStringList m_agents;
    QMap<QString, QList<qint64>> m_ticks;  // each page's ticks, by the time it sent them
    std::condition_variable m_heldChanged;
    int m_heldRequests = 0;
    bool m_heldGo = false;
};
