/*
 * A local HTTP server on a free loopback port that plays the token endpoint and part of the
 * YouTube Data API, using broadcasts and streams held in memory. Each request goes through
 * handle(). handle() records it, then checks the one-shot canned replies, then routes to token(),
 * the thumbnail upload or api(). All state is guarded by m_mutex, and handle() keeps it for the
 * whole request. Held and hanging replies wait on m_released, which gives up the mutex while
 * waiting. The destructor wakes those waiters before stopping the server, so the serving thread
 * can be joined.
 */
#include "FakeYouTubeServer.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>

#include <httplib.h>
#include "support/ServedInBackground.h"

namespace {
// Only paths starting with this reach api(), which strips it to get the resource name.
const std::string kApi = "/youtube/v3/";

// Canned replies and requestsTo() match paths by suffix; an empty end matches every path.
bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

QString q(const std::string& text) { return QString::fromStdString(text); }
}  // namespace

QJsonObject FakeYouTubeServer::Recorded::json() const {
    // A body that is not a JSON object gives an empty object.
    return QJsonDocument::fromJson(QByteArray::fromStdString(body)).object();
}

FakeYouTubeServer::FakeYouTubeServer() : m_server(std::make_unique<httplib::Server>()) {
    const auto handler = [this](const httplib::Request& request, httplib::Response& response) {
        handle(request, response);
    };
    // Every path for these three methods goes to handle(), which does its own routing.
    m_server->Get(".*", handler);
    m_server->Post(".*", handler);
    m_server->Delete(".*", handler);
    m_port = m_server->bind_to_any_port("127.0.0.1");
    m_thread = servedInBackground(*m_server);
}

FakeYouTubeServer::~FakeYouTubeServer() {
    {
        std::lock_guard lock(m_mutex);
        // Set under the lock so a waiting handler's predicate sees it once notified.
        m_stopping = true;
    }
    m_released.notify_all();
    m_server->stop();
    m_thread.join();
}

void FakeYouTubeServer::releaseHeld() {
    {
        std::lock_guard lock(m_mutex);
        // The flag is never reset, so any held reply that arrives later passes without waiting.
        m_heldReleased = true;
    }
    m_released.notify_all();
}

int FakeYouTubeServer::heldAnswered() const {
    std::lock_guard lock(m_mutex);
    return m_heldAnswered;
}

void FakeYouTubeServer::expectAuthorization(const std::string& code, const std::string& challenge) {
    std::lock_guard lock(m_mutex);
    // An empty code makes token() refuse every authorization-code grant, so a test calls this
    // before the exchange.
    m_code = code;
    m_challenge = challenge;
}

void FakeYouTubeServer::setTokens(const std::string& access, const std::string& refresh, const std::string& renewed) {
    std::lock_guard lock(m_mutex);
    m_access = access;
    m_refresh = refresh;
    // The renewed token becomes the access token after a refresh grant, and requests with the old
    // one then get 401.
    m_renewed = renewed;
}

void FakeYouTubeServer::cannedOnce(const std::string& pathEnd, Canned reply, const std::string& method) {
    std::lock_guard lock(m_mutex);
    // Replies are tried in the order added; the first match is used once and removed. An empty
    // method matches any method.
    m_canned.emplace_back(pathEnd, method, std::move(reply));
}

void FakeYouTubeServer::setStreamsStatus(const std::string& status) {
    std::lock_guard lock(m_mutex);
    // Only existing streams change; streams created later take m_newStreamStatus.
    for (auto& [id, stream] : m_streams) stream.status = status;
}

std::vector<FakeYouTubeServer::Recorded> FakeYouTubeServer::requests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

std::vector<FakeYouTubeServer::Recorded> FakeYouTubeServer::requestsTo(const std::string& pathEnd,
                                                                       const std::string& method) const {
    std::vector<Recorded> out;
    // Filters a copy taken under the lock, so the filtering itself runs unlocked.
    for (const Recorded& r : requests())
        if (endsWith(r.path, pathEnd) && (method.empty() || r.method == method)) out.push_back(r);
    return out;
}

std::optional<std::string> FakeYouTubeServer::broadcastStatus(const std::string& id) const {
    std::lock_guard lock(m_mutex);
    auto it = m_broadcasts.find(id);
    if (it == m_broadcasts.end()) return std::nullopt;
    return it->second.lifeCycle;
}

bool FakeYouTubeServer::hasStream(const std::string& id) const {
    std::lock_guard lock(m_mutex);
    return m_streams.count(id) > 0;
}

size_t FakeYouTubeServer::broadcastCount() const {
    std::lock_guard lock(m_mutex);
    return m_broadcasts.size();
}

void FakeYouTubeServer::setIngestionAddress(const std::string& address) {
    std::lock_guard lock(m_mutex);
    m_ingestionAddress = address;
}

void FakeYouTubeServer::setNewStreamsStatus(const std::string& status) {
    std::lock_guard lock(m_mutex);
    m_newStreamStatus = status;
}

void FakeYouTubeServer::addBroadcast(const std::string& id, const std::string& title, bool withStream) {
    std::lock_guard lock(m_mutex);
    Broadcast broadcast;
    broadcast.snippet = QJsonObject{{"title", q(title)}, {"scheduledStartTime", "2026-12-15T18:30:00Z"}};
    broadcast.privacy = "public";
    if (withStream) {
        // A bound stream gets the id "st-" plus the broadcast id and the stream key "key-" plus
        // it. An existing broadcast with the same id is replaced.
        const std::string streamId = "st-" + id;
        Stream stream;
        stream.cdn = QJsonObject{{"ingestionType", "rtmp"}, {"resolution", "720p"}, {"frameRate", "30fps"}};
        stream.cdn.insert("ingestionInfo", QJsonObject{{"streamName", q("key-" + id)},
                                                       {"ingestionAddress", "rtmp://127.0.0.1:1935/live2"}});
        m_streams[streamId] = stream;
        broadcast.boundStream = streamId;
    }
    m_broadcasts[id] = broadcast;
}

void FakeYouTubeServer::setChannel(const QJsonObject& channel) {
    std::lock_guard lock(m_mutex);
    m_channel = channel;
}

void FakeYouTubeServer::setVideo(const QJsonObject& video) {
    std::lock_guard lock(m_mutex);
    m_video = video;
}

void FakeYouTubeServer::json(httplib::Response& response, int status, const QJsonObject& body) {
    response.status = status;
    response.set_content(QJsonDocument(body).toJson(QJsonDocument::Compact).toStdString(),
                         "application/json; charset=UTF-8");
}

void FakeYouTubeServer::apiError(httplib::Response& response, int status, const QString& reason,
                                 const QString& message) {
    // The error body has a code, a message and a one-item errors array that carries the reason.
    const QJsonObject error{{"code", status},
                            {"message", message},
                            {"errors", QJsonArray{QJsonObject{{"message", message},
                                                              {"domain", "youtube.liveBroadcast"},
                                                              {"reason", reason}}}}};
    json(response, status, QJsonObject{{"error", error}});
}

void FakeYouTubeServer::handle(const httplib::Request& request, httplib::Response& response) {
    Recorded r;
    r.method = request.method;
    r.path = request.path;
    for (const auto& [key, value] : request.params) r.params.emplace(key, value);
    r.authorization = request.get_header_value("Authorization");
    r.body = request.body;
    // The lock is held from here to the end of the request, so requests touch the state one at a
    // time.
    std::unique_lock lock(m_mutex);
    m_requests.push_back(r);
    // Each branch that uses a match erases it and then returns or breaks at once, so the erased
    // iterator is never advanced.
    for (auto it = m_canned.begin(); it != m_canned.end(); ++it) {
        const auto& [pathEnd, method, canned] = *it;
        if (!endsWith(r.path, pathEnd) || (!method.empty() && method != r.method)) continue;
        // Copied before the erase, because the bindings refer into the erased entry.
        const Canned reply = canned;
        m_canned.erase(it);
        if (reply.hang) {
            // A hanging reply waits only for shutdown and then answers 503.
            m_released.wait(lock, [this] { return m_stopping; });
            response.status = 503;
            return;
        }
        if (reply.held) {
            m_released.wait(lock, [this] { return m_stopping || m_heldReleased; });
            ++m_heldAnswered;
            // The canned entry is already gone, so the request gets the ordinary answer from the
            // routing below.
            break;  // the usual answer below
        }
        response.status = reply.status;
        response.set_content(reply.body, "application/json; charset=UTF-8");
        return;
    }
    // The token endpoint needs no bearer token.
    if (r.path == "/token") {
        token(r, response);
        return;
    }
    // The thumbnail upload lies outside the API prefix, so it checks the bearer token itself.
    if (r.path == "/upload/youtube/v3/thumbnails/set" && r.method == "POST") {
        if (r.authorization != "Bearer " + m_access)
            return apiError(response, 401, "authError", "Request had invalid authentication credentials.");
        json(response, 200,
             QJsonObject{{"kind", "youtube#thumbnailSetResponse"},
                         {"items", QJsonArray{QJsonObject{{"default", QJsonObject{{"url", "https://i.ytimg.com/t.jpg"}}}}}}});
        return;
    }
    // rfind(kApi, 0) == 0 tests for the prefix. A path without it, or a route api() does not know,
    // gets 404.
    if (r.path.rfind(kApi, 0) != 0 || !api(r, response)) apiError(response, 404, "notFound", "Not Found");
}

void FakeYouTubeServer::token(const Recorded& r, httplib::Response& response) {
    const std::string grant = r.param("grant_type");
    const auto refuse = [&](const char* what) {
        json(response, 400, QJsonObject{{"error", "invalid_grant"}, {"error_description", what}});
    };
    if (grant == "authorization_code") {
        const QByteArray verifier = QByteArray::fromStdString(r.param("code_verifier"));
        // The verifier is hashed with SHA-256 and base64url-encoded without padding, then compared
        // with the challenge set by expectAuthorization.
        const QByteArray challenge = QCryptographicHash::hash(verifier, QCryptographicHash::Sha256)
                                         .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
        if (m_code.empty() || r.param("code") != m_code) return refuse("Malformed auth code.");
        if (challenge.toStdString() != m_challenge) return refuse("Invalid code verifier.");
        json(response, 200,
             QJsonObject{{"access_token", q(m_access)},
                         {"expires_in", 3599},
                         {"refresh_token", q(m_refresh)},
                         {"scope", "https://www.googleapis.com/auth/youtube"},
                         {"token_type", "Bearer"}});
        return;
    }
    if (grant == "refresh_token") {
        if (r.param("refresh_token") != m_refresh) return refuse("Token has been expired or revoked.");
        // The refresh token stays the same, so later refreshes also succeed and all return the
        // renewed token.
        m_access = m_renewed;
        json(response, 200,
             QJsonObject{{"access_token", q(m_access)}, {"expires_in", "3599"}, {"token_type", "Bearer"}});
        return;
    }
    // Any other grant type, or none, gets unsupported_grant_type.
    json(response, 400, QJsonObject{{"error", "unsupported_grant_type"}});
}

QJsonObject FakeYouTubeServer::broadcastResource(const std::string& id) const {
    // at() throws for an unknown id; each caller shown checks or has just inserted the id first.
    const Broadcast& b = m_broadcasts.at(id);
    QJsonObject snippet = b.snippet;
    snippet.insert("channelId", "UCfakechannel0000000000");
    snippet.insert("publishedAt", "2026-12-15T06:00:00Z");
    snippet.insert("liveChatId", q("chat-" + id));
    snippet.insert("isDefaultBroadcast", false);
    snippet.insert("thumbnails",
                   QJsonObject{{"medium", QJsonObject{{"url", q("https://i.ytimg.com/vi/" + id + "/mqdefault_live.jpg")},
                                                      {"width", 320},
                                                      {"height", 180}}}});
    QJsonObject details{{"monitorStream", QJsonObject{{"enableMonitorStream", false}}}, {"enableDvr", true}};
    // boundStreamId appears only once a stream is bound.
    if (!b.boundStream.empty()) details.insert("boundStreamId", q(b.boundStream));
    return QJsonObject{{"kind", "youtube#liveBroadcast"},
                       {"etag", "etag-b"},
                       {"id", q(id)},
                       {"snippet", snippet},
                       {"status", QJsonObject{{"lifeCycleStatus", q(b.lifeCycle)},
                                              {"privacyStatus", b.privacy},
                                              {"recordingStatus", "notRecording"}}},
                       {"contentDetails", details}};
}

QJsonObject FakeYouTubeServer::streamResource(const std::string& id) const {
    const Stream& s = m_streams.at(id);
    return QJsonObject{{"kind", "youtube#liveStream"},
                       {"etag", "etag-s"},
                       {"id", q(id)},
                       {"snippet", s.snippet},
                       {"cdn", s.cdn},
                       {"status", QJsonObject{{"streamStatus", q(s.status)},
                                              {"healthStatus", QJsonObject{{"status", "noData"}}}}}};
}

bool FakeYouTubeServer::api(const Recorded& r, httplib::Response& response) {
    // The bearer check comes before routing, so a wrong token gets 401 even on a path api() would
    // not serve.
    if (r.authorization != "Bearer " + m_access) {
        apiError(response, 401, "authError", "Request had invalid authentication credentials.");
        return true;
    }
    // For example, "/youtube/v3/liveBroadcasts/bind" gives "liveBroadcasts/bind".
    const std::string resource = r.path.substr(kApi.size());
    const QJsonObject body = r.json();
    const std::string id = r.param("id");
    const auto list = [&](const QJsonArray& items, const char* kind) {
        json(response, 200,
             QJsonObject{{"kind", kind},
                         {"etag", "etag-l"},
                         {"pageInfo", QJsonObject{{"totalResults", items.size()}, {"resultsPerPage", 5}}},
                         {"items", items}});
    };
    if (resource == "liveBroadcasts" && r.method == "POST") {
        // Broadcasts and streams share m_nextId, so no two created resources get the same number.
        const std::string newId = "bc-" + std::to_string(m_nextId++);
        Broadcast b;
        b.snippet = body.value("snippet").toObject();
        b.privacy = body.value("status").toObject().value("privacyStatus").toString();
        m_broadcasts[newId] = b;
        json(response, 200, broadcastResource(newId));
        return true;
    }
    if (resource == "liveBroadcasts" && r.method == "GET") {
        QJsonArray items;
        for (const auto& [key, b] : m_broadcasts) items.append(broadcastResource(key));
        list(items, "youtube#liveBroadcastListResponse");
        return true;
    }
    if ((resource == "liveBroadcasts" || resource == "liveStreams") && r.method == "DELETE") {
        // erase returns how many entries were removed, so 0 means the id was unknown. Deleting a
        // broadcast leaves its bound stream in place.
        const bool gone = resource == "liveBroadcasts" ? m_broadcasts.erase(id) : m_streams.erase(id);
        if (!gone) apiError(response, 404, "liveBroadcastNotFound", "Broadcast not found");
        else response.status = 204;
        return true;
    }
    if (resource == "liveStreams" && r.method == "POST") {
        const std::string newId = "st-" + std::to_string(m_nextId++);
        Stream s;
        s.status = m_newStreamStatus;
        s.snippet = body.value("snippet").toObject();
        s.cdn = body.value("cdn").toObject();
        // The ingestion info the client sent is replaced; the backup address is the main one with
        // "?backup=1" appended.
        s.cdn.insert("ingestionInfo",
                     QJsonObject{{"streamName", q("key-" + newId)},
                                 {"ingestionAddress", q(m_ingestionAddress)},
                                 {"backupIngestionAddress", q(m_ingestionAddress + "?backup=1")}});
        m_streams[newId] = s;
        json(response, 200, streamResource(newId));
        return true;
    }
    if (resource == "liveStreams" && r.method == "GET") {
        QJsonArray items;
        // Streams are looked up only by the id parameter; an unknown id gives an empty list with
        // status 200.
        if (m_streams.count(id)) items.append(streamResource(id));
        list(items, "youtube#liveStreamListResponse");
        return true;
    }
    if (resource == "liveBroadcasts/bind" && r.method == "POST") {
        const std::string streamId = r.param("streamId");
        if (!m_broadcasts.count(id)) {
            apiError(response, 404, "liveBroadcastNotFound", "Broadcast not found");
            return true;
        }
        if (!m_streams.count(streamId)) {
            apiError(response, 404, "liveStreamNotFound", "Stream not found");
            return true;
        }
        m_broadcasts[id].boundStream = streamId;
        // Binding always puts the broadcast in the ready state, whatever its state was before.
        m_broadcasts[id].lifeCycle = "ready";
        json(response, 200, broadcastResource(id));
        return true;
    }
    if (resource == "liveBroadcasts/transition" && r.method == "POST") {
        if (!m_broadcasts.count(id)) {
            apiError(response, 404, "liveBroadcastNotFound", "Broadcast not found");
            return true;
        }
        Broadcast& b = m_broadcasts[id];
        const std::string to = r.param("broadcastStatus");
        const auto stream = m_streams.find(b.boundStream);
        const bool streaming = stream != m_streams.end() && (stream->second.status == "active" ||
                                                             stream->second.status == "ready");
        // Only going live or to testing needs a bound stream whose status is active or ready. Any
        // other target string is stored as given.
        if ((to == "live" || to == "testing") && !streaming) {
            apiError(response, 403, "invalidTransition", "Invalid transition");
            return true;
        }
        b.lifeCycle = to;
        json(response, 200, broadcastResource(id));
        return true;
    }
    if (resource == "channels" && r.method == "GET") {
        QJsonArray items;
        // An empty channel object gives an empty list.
        if (!m_channel.isEmpty()) items.append(m_channel);
        list(items, "youtube#channelListResponse");
        return true;
    }
    if (resource == "liveChat/messages" && r.method == "GET") {
        const QJsonObject first{
            {"kind", "youtube#liveChatMessage"},
            {"id", "m1"},
            {"snippet", QJsonObject{{"type", "textMessageEvent"},
                                    {"displayMessage", "Go Lions!"},
                                    {"publishedAt", "2026-12-15T18:31:05.123Z"}}},
            {"authorDetails", QJsonObject{{"displayName", "Ada"}, {"profileImageUrl", "https://yt3.ggpht.com/a.jpg"}}}};
        // The second message has a null snippet and a number where the first has an author object.
        const QJsonObject second{{"id", "m2"}, {"snippet", QJsonValue::Null}, {"authorDetails", 5}};
        // The polling interval is sent as a string.
        json(response, 200,
             QJsonObject{{"kind", "youtube#liveChatMessageListResponse"},
                         {"nextPageToken", "GKz"},
                         {"pollingIntervalMillis", "5000"},
                         {"items", QJsonArray{first, second}}});
        return true;
    }
    if (resource == "videos" && r.method == "GET") {
        QJsonArray items;
        // An empty video object gives an empty list.
        if (!m_video.isEmpty()) items.append(m_video);
        list(items, "youtube#videoListResponse");
        return true;
    }
    // false tells handle() to answer 404.
    return false;
}
