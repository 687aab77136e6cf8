#include "partner/PartnerStreamingFakePlatform.h"

#include <chrono>
#include <httplib.h>
#include "support/ServedInBackground.h"

namespace zembra_test {

FakePlatform::FakePlatform() : m_server(std::make_unique<httplib::Server>()) {
    const auto handle = [this](const httplib::Request& request, httplib::Response& response) {
        SeenRequest seen;
        seen.method = QByteArray::fromStdString(request.method);
        // The target as sent, before the server decoded it.
        seen.path = QByteArray::fromStdString(request.target).split('?').first();
        for (const auto& [name, value] : request.headers)
            seen.headers.insert(QByteArray::fromStdString(name).toLower(), QByteArray::fromStdString(value));
        seen.body = QByteArray::fromStdString(request.body);
        CannedReply canned{404, {}, {}};
        {
            const QMutexLocker lock(&m_mutex);
            canned = m_replies.value(seen.method + ' ' + seen.path, canned);
            m_seen.append(seen);
        }
        response.status = canned.status;
        response.set_header("Connection", "close");
        for (auto it = canned.headers.cbegin(); it != canned.headers.cend(); ++it)
            response.set_header(it.key().toStdString(), it.value().toStdString());
        // An empty canned body sends no content at all, as a 204 needs.
        if (!canned.body.isEmpty()) response.set_content(canned.body.toStdString(), "application/json");
    };
    m_server->Get(".*", handle);
    m_server->Post(".*", handle);
    m_server->Patch(".*", handle);
    // The port is picked at bind time and then read by baseUrl().
    m_port = m_server->bind_to_any_port("127.0.0.1");
    m_thread = servedInBackground(*m_server);
}

FakePlatform::~FakePlatform() {
    // The server is stopped before join, so the serving thread can return.
    m_server->stop();
    m_thread.join();
}

QString FakePlatform::baseUrl() const {
    return QStringLiteral("http://127.0.0.1:%1/api").arg(m_port);
}

void FakePlatform::reply(const QByteArray& method, const QByteArray& path, CannedReply canned) {
    const QMutexLocker lock(&m_mutex);
    m_replies.insert(method + ' ' + path, std::move(canned));
}

QList<SeenRequest> FakePlatform::requests() const {
    const QMutexLocker lock(&m_mutex);
    return m_seen;
}

}  // namespace zembra_test
