#pragma once
// A stand-in for the partner statistics service on 127.0.0.1: replies are
// set per "METHOD /path" by the test (a script of one-time replies first,
// then the standing one), every request is recorded.
#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <httplib.h>

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct RecordedRequest {
    std::string method;
    std::string path;    // decoded
    std::string target;  // as sent: path and query, still encoded
    std::string authorization;
    std::string accept;
    std::string contentType;
    std::string body;
    std::string query(const std::string& key) const;  // decoded value of a query item
    QJsonObject json() const;
};

struct CannedReply {
    int status = 200;
    std::string body;
    std::string location;  // for redirects
    bool hang = false;     // no answer until the service is stopped
    bool held = false;     // this answer once the test calls release() (a slow service)
};

class FakeStrovikService {
public:
    FakeStrovikService();
    ~FakeStrovikService();

    QUrl baseUrl() const;
    int port() const { return m_port; }
    void reply(const std::string& methodAndPath, CannedReply reply);
    void replyJson(const std::string& methodAndPath, const QJsonObject& object, int status = 200);
    // Answers the next request to `methodAndPath` with this, once; scripted
    // replies are used in the order given, before the standing reply.
    void replyOnce(const std::string& methodAndPath, CannedReply reply);
    // Lets the held answers go, now and from now on.
    void release();
    std::vector<RecordedRequest> requests() const;
    size_t requestCount() const;

private:
    void handle(const httplib::Request& request, httplib::Response& response);

    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::map<std::string, CannedReply> m_replies;
    std::map<std::string, std::deque<CannedReply>> m_script;
    std::vector<RecordedRequest> m_requests;
    std::condition_variable m_stopping;
    bool m_stopped = false;
    bool m_released = false;
};
