#pragma once
// A stand-in for the partner statistics service on 127.0.0.1: replies are
// set per "METHOD /path" by the test, every request is recorded.
#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <httplib.h>

#include <condition_variable>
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
};

class FakeStrovikService {
public:
    FakeStrovikService();
    ~FakeStrovikService();

    QUrl baseUrl() const;
    int port() const { return m_port; }
    void reply(const std::string& methodAndPath, CannedReply reply);
    void replyJson(const std::string& methodAndPath, const QJsonObject& object, int status = 200);
    std::vector<RecordedRequest> requests() const;
    size_t requestCount() const;

private:
    void handle(const httplib::Request& request, httplib::Response& response);

    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::map<std::string, CannedReply> m_replies;
    std::vector<RecordedRequest> m_requests;
    std::condition_variable m_stopping;
    bool m_stopped = false;
};
