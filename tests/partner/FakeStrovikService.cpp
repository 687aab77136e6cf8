/*
 * Runs an HTTP server on a free loopback port in a background thread, records every request, and
 * answers from replies the test has set. Requests are keyed by "METHOD path". handle looks first
 * at that key's one-time script queue, then at its standing reply, and otherwise sends a JSON 404.
 * One mutex guards the reply maps, the record, and the stop and release flags. One condition
 * variable wakes hanging or held handlers when release() or the destructor sets a flag.
 */
#include "FakeStrovikService.h"

#include <QJsonDocument>
#include <QUrlQuery>

#include <chrono>
#include "support/ServedInBackground.h"

// Returns an empty string when the target has no '?' or lacks the key. Otherwise it parses the
// still-encoded text after the '?' and fully decodes the value, so "?q=a%20b" gives "a b".
std::string RecordedRequest::query(const std::string& key) const {
    const auto mark = target.find('?');
    if (mark == std::string::npos) return {};
    const QUrlQuery items(QString::fromStdString(target.substr(mark + 1)));
    return items.queryItemValue(QString::fromStdString(key), QUrl::FullyDecoded).toStdString();
}

// An unparsable body, or one that is not a JSON object, yields an empty object.
QJsonObject RecordedRequest::json() const {
    return QJsonDocument::fromJson(QByteArray::fromStdString(body)).object();
}

FakeStrovikService::FakeStrovikService() {
    const auto handler = [this](const httplib::Request& request, httplib::Response& response) {
        handle(request, response);
    };
    // The ".*" pattern sends every path of these four methods to handle, so requests to routes the
    // test never set up are still recorded and answered with the 404.
    m_server.Get(".*", handler);
    m_server.Post(".*", handler);
    m_server.Put(".*", handler);
    m_server.Delete(".*", handler);
    // The port picked here is the one that baseUrl and port() report.
    m_port = m_server.bind_to_any_port("127.0.0.1");
    m_thread = servedInBackground(m_server);
}

FakeStrovikService::~FakeStrovikService() {
    {
        // The flag is set under the lock before notify_all, so a handler that is about to wait
        // cannot miss it. Hung and held handlers only return once m_stopped is true, so they are
        // woken before the server is stopped and its thread joined.
        std::lock_guard lock(m_mutex);
        m_stopped = true;
    }
    m_stopping.notify_all();
    m_server.stop();
    m_thread.join();
}

QUrl FakeStrovikService::baseUrl() const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port));
}

void FakeStrovikService::reply(const std::string& methodAndPath, CannedReply reply) {
    std::lock_guard lock(m_mutex);
    // A later call for the same key replaces the earlier standing reply.
    m_replies[methodAndPath] = std::move(reply);
}

void FakeStrovikService::replyJson(const std::string& methodAndPath, const QJsonObject& object, int status) {
    // The body is compact JSON text, and the reply has no Location header.
    reply(methodAndPath, {status, QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString(), {}});
}

void FakeStrovikService::replyOnce(const std::string& methodAndPath, CannedReply reply) {
    std::lock_guard lock(m_mutex);
    m_script[methodAndPath].push_back(std::move(reply));
}

void FakeStrovikService::release() {
    {
        std::lock_guard lock(m_mutex);
        m_released = true;
    }
    m_stopping.notify_all();
}

std::vector<RecordedRequest> FakeStrovikService::requests() const {
    std::lock_guard lock(m_mutex);
    // Returns a copy taken under the lock, so callers can read it while handlers keep appending.
    return m_requests;
}

size_t FakeStrovikService::requestCount() const {
    std::lock_guard lock(m_mutex);
    return m_requests.size();
}

void FakeStrovikService::handle(const httplib::Request& request, httplib::Response& response) {
    RecordedRequest recorded{request.method,
                             request.path,
                             request.target,
                             request.get_header_value("Authorization"),
                             request.get_header_value("Accept"),
                             request.get_header_value("Content-Type"),
                             request.body};
    // Used when neither a script entry nor a standing reply matches the key.
    CannedReply canned{404, R"({"status":"error","message":"Not found"})", {}};
    {
        std::lock_guard lock(m_mutex);
        m_requests.push_back(recorded);
        // The key uses the decoded path without its query, so "GET /games?id=1" matches a reply
        // set for "GET /games".
        const std::string key = request.method + " " + request.path;
        // Script entries are used up one per request. Once the queue is empty, the standing reply
        // applies again.
        if (auto script = m_script.find(key); script != m_script.end() && !script->second.empty()) {
            canned = script->second.front();
            script->second.pop_front();
        } else if (const auto found = m_replies.find(key); found != m_replies.end()) {
            canned = found->second;
        }
    }
    if (canned.hang) {
        std::unique_lock lock(m_mutex);
        // No status or body is set: the handler waits, then returns only when the service is
        // destroyed.
        m_stopping.wait(lock, [this] { return m_stopped; });
        return;
    }
    if (canned.held) {
        std::unique_lock lock(m_mutex);
        // wait releases the mutex while blocked, so other requests are still recorded and answered
        // meanwhile.
        m_stopping.wait(lock, [this] { return m_stopped || m_released; });
    }
    response.status = canned.status;
    // Closing the connection after each reply means clients open a new connection for every
    // request.
    response.set_header("Connection", "close");
    if (!canned.location.empty()) response.set_header("Location", canned.location);
    response.set_content(canned.body, "application/json");
}
