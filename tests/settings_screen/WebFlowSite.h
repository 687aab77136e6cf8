#pragma once
#include <QString>
#include <QUrl>
#include <httplib.h>
#include <string>
#include <thread>
#include "support/ServedInBackground.h"

// Our support site's two web-flow texts (the page's user agent and its go-live
// link), served on 127.0.0.1 as the site serves them, until the site is gone.
// Its own thread.
class WebFlowSite {
public:
    WebFlowSite(const std::string& userAgent, const std::string& goLiveLink) {
        serve("/livestreaming/useragent.txt", userAgent);
        serve("/livestreaming/facebook_live_link.txt", goLiveLink);
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_serving = servedInBackground(m_server);
    }
    ~WebFlowSite() { stop(); }
    WebFlowSite(const WebFlowSite&) = delete;
    WebFlowSite& operator=(const WebFlowSite&) = delete;

    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port)); }
    void stop() {
        m_server.stop();
        if (m_serving.joinable()) m_serving.join();
    }

private:
    void serve(const char* path, std::string text) {
        m_server.Get(path, [text = std::move(text)](const httplib::Request&, httplib::Response& r) {
            r.set_header("Connection", "close");
            r.set_content(text, "text/plain");
        });
    }

    httplib::Server m_server;
    int m_port = 0;
    std::thread m_serving;
};
