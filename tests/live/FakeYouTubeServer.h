#pragma once
// A local stand-in for the video platform's data API (version 3) and its
// OAuth token endpoint, on 127.0.0.1 only. Its replies follow the API's public
// reference shapes (liveBroadcast, liveStream, channel, video resources). It
// keeps broadcasts and streams as the platform does, checks the bearer token,
// records every request, and can be told to answer the next request to a
// path with a canned reply or not at all. Requests are served on the
// server's own threads; every accessor locks.
#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

class FakeYouTubeServer {
public:
    struct Recorded {
        std::string method;
        std::string path;
        std::multimap<std::string, std::string> params;  // query or form values, decoded
        std::string authorization;
        std::string body;
        std::string param(const std::string& key) const {
            auto it = params.find(key);
            return it == params.end() ? std::string() : it->second;
        }
        QJsonObject json() const;
    };
    struct Canned {
        int status = 200;
        std::string body;
        bool hang = false;  // no answer until the server stops
        bool held = false;  // answered as usual, but only once releaseHeld() is called
    };

    FakeYouTubeServer();
    ~FakeYouTubeServer();

    int port() const { return m_port; }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }

    // The sign-in: the code the "browser" gets, and the challenge it saw.
    void expectAuthorization(const std::string& code, const std::string& challenge);
    // The access token the API accepts, and the refresh token that renews it.
    void setTokens(const std::string& access, const std::string& refresh, const std::string& renewedAccess);

    // The next request whose path ends with `pathEnd` (and, when given, whose method matches) gets `reply`.
    void cannedOnce(const std::string& pathEnd, Canned reply, const std::string& method = {});
    // Lets every held request go on to its usual answer; how many held ones have gone on.
    void releaseHeld();
    int heldAnswered() const;
    // Where streams made from now on take their data (the default is a port nothing listens on),
    // and the status they start with ("inactive" by default; "ready" as the platform answers once
    // a stream has its settings).
    void setIngestionAddress(const std::string& address);
    void setNewStreamsStatus(const std::string& status);
    // Marks every stream "ready" (as when RTMP data arrives).
    void setStreamsStatus(const std::string& status);

    std::vector<Recorded> requests() const;
    std::vector<Recorded> requestsTo(const std::string& pathEnd, const std::string& method = {}) const;
    std::optional<std::string> broadcastStatus(const std::string& id) const;  // none once deleted
    bool hasStream(const std::string& id) const;
    size_t broadcastCount() const;

    // A broadcast (and optionally its bound stream) made as if elsewhere.
    void addBroadcast(const std::string& id, const std::string& title, bool withStream);
    void setChannel(const QJsonObject& channel);   // the channels.list item, or empty for none
    void setVideo(const QJsonObject& video);       // the videos.list item

private:
    void handle(const httplib::Request& request, httplib::Response& response);
    bool api(const Recorded& r, httplib::Response& response);
    void token(const Recorded& r, httplib::Response& response);
    static void json(httplib::Response& response, int status, const QJsonObject& body);
    static void apiError(httplib::Response& response, int status, const QString& reason, const QString& message);
    QJsonObject broadcastResource(const std::string& id) const;
    QJsonObject streamResource(const std::string& id) const;

    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;

    mutable std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_stopping = false;
    bool m_heldReleased = false;
    int m_heldAnswered = 0;
    std::vector<Recorded> m_requests;
    std::vector<std::tuple<std::string, std::string, Canned>> m_canned;
    std::string m_code, m_challenge;
    std::string m_access = "access-1", m_refresh = "refresh-1", m_renewed = "access-2";
    struct Broadcast {
        QJsonObject snippet;
        QString privacy;
        std::string lifeCycle = "created";
        std::string boundStream;
    };
    struct Stream {
        QJsonObject snippet;
        QJsonObject cdn;
        std::string status = "inactive";
    };
    std::map<std::string, Broadcast> m_broadcasts;
    std::map<std::string, Stream> m_streams;
    int m_nextId = 1;
    QJsonObject m_channel;
    QJsonObject m_video;
    std::string m_ingestionAddress = "rtmp://127.0.0.1:1935/live2";
    std::string m_newStreamStatus = "inactive";
};
