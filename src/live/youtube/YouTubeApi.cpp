/*
 * Client for the platform's REST API. Every call goes through send(), which checks the
 * configuration and the sign-in, renews the access token when it is empty or answered with 401,
 * builds a percent-encoded URL carrying the API key, and hands the request to the HTTP helper.
 * Creating a live event chains three requests: insert the broadcast, insert an RTMP stream, and
 * bind the two. When a later step fails, what was already made is deleted. Requests that make,
 * change or remove broadcasts are counted, so that signOut forgets the tokens only after the last
 * of them has ended. Tokens come from and are saved to the secret store, and a refresh refused
 * with invalid_grant removes them.
 */
#include "live/youtube/YouTubeApi.h"

#include "live/youtube/YouTubeJson.h"
#include "live/youtube/YouTubeSignIn.h"
#include "platform/Log.h"
#include "platform/SecretStore.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QJsonDocument>
#include <QTimer>
#include <QUrlQuery>
#include <memory>

namespace {
using youtube_json::integerAt;
using youtube_json::textAt;

QString notSignedInText() {
    return QStringLiteral("Vardlo is not signed in to YouTube. Sign in to YouTube and try again.");
}

QString notFoundText(const QString& what) {
    return QStringLiteral("YouTube does not know the stream asked for (%1). Create the broadcast again.").arg(what);
}

// Turns the numeric list filter into the API's broadcastStatus word; any value other than 0, 1 or
// 2 lists every broadcast, e.g. 2 gives "active" and 7 gives "all".
QString broadcastStatusName(int64_t status) {
    switch (status) {
    case 0: return QStringLiteral("upcoming");
    case 1: return QStringLiteral("completed");
    case 2: return QStringLiteral("active");
    default: return QStringLiteral("all");
    }
}
}  // namespace

YouTubeServices YouTubeServices::defaults() {
    YouTubeServices services;
    services.config = YouTubeConfig::environmentThenFile(YouTubeConfig::defaultIniPath());
    services.secrets = &SecretStore::shared();
    services.openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    return services;
}

// A missing config lookup is replaced by one that answers an empty string for every key, so
// YouTubeConfig::load always gets a callable.
YouTubeApi::YouTubeApi(YouTubeServices services, QObject* parent)
    : QObject(parent),
      m_services(std::move(services)),
      m_config(YouTubeConfig::load(m_services.config ? m_services.config : [](const QString&) { return QString(); })),
      m_http(m_network, m_services.requestTimeout, this) {
    // A null secret store falls back to the shared one; from here on m_services.secrets is never
    // null, which logout, signOut and every token save rely on.
    if (!m_services.secrets) m_services.secrets = &SecretStore::shared();
    m_tokens = YouTubeTokens::load(*m_services.secrets);
}

YouTubeApi::~YouTubeApi() = default;

// The static is initialised once, on the first call, so the application object must already exist
// then, or the client has no parent to delete it.
YouTubeApi& YouTubeApi::instance() {
    // Owned by the application object, so it goes before the event loop does.
    static YouTubeApi* const api = new YouTubeApi(YouTubeServices::defaults(), QCoreApplication::instance());
    return *api;
}

Result<> YouTubeApi::configuration() const {
    // A failed configuration load keeps its error, and every later call that needs the
    // configuration fails with that same text.
    if (!m_config) return m_config.error();
    return {};
}

void YouTubeApi::setAPIKey(const QString& key) {
    // The key is dropped when the configuration failed to load, since there is no configuration to
    // put it in.
    if (m_config) m_config.value().apiKey = key;
}

QString YouTubeApi::watchLink(const YouTubeLiveEvent& event) const {
    // Without a configuration there is no link format, so the link is empty.
    return m_config ? event.getWatchUri(m_config.value().watchLinkFormat) : QString();
}

template <typename T>
void YouTubeApi::failLater(const Completion<T>& completion, const ResultError& error) {
    // The error is delivered on a later turn of the event loop, so a caller's completion never
    // runs before the call that started it returns. With this as the context object, the
    // completion is dropped if the client is destroyed first.
    if (!completion) return;
    QTimer::singleShot(0, this, [completion, error] { completion(Result<T>(error)); });
}

template <typename T>
YouTubeApi::Completion<T> YouTubeApi::counted(Completion<T> completion) {
    // The count rises when the completion is wrapped, not when the request is sent, so a request
    // that fails at once through failLater is still counted until its completion runs. Each
    // wrapper must be called exactly once, or the count never returns to zero.
    ++m_broadcastRequests;
    return [this, completion = std::move(completion)](Result<T> result) {
        // A request started by the completion (a late broadcast deleted) is counted before this one ends.
        if (completion) completion(std::move(result));
        if (--m_broadcastRequests > 0) return;
        // std::exchange empties the list before any callback runs; a callback that asks again
        // while the count is zero runs at once instead of being appended to the list being walked.
        for (auto& done : std::exchange(m_afterBroadcastRequests, {})) done();
    };
}

void YouTubeApi::afterBroadcastRequests(std::function<void()> done) {
    if (!done) return;
    // With no counted request under way, the callback runs synchronously, inside this call.
    if (m_broadcastRequests == 0) {
        done();
        return;
    }
    m_afterBroadcastRequests.push_back(std::move(done));
}

// --- sign-in ------------------------------------------------------------------

bool YouTubeApi::hasSignIn() const { return m_tokens && m_tokens->canAuthorize(); }

// During a pending sign-out the client reports no authorization, even though the tokens can still
// authorize the requests that clean up broadcasts.
bool YouTubeApi::isAuthorized() const { return hasSignIn() && !m_signingOut; }

void YouTubeApi::authenticate(Completion<void> completion) {
    if (!m_config) {
        failLater(completion, ResultError{int(YouTubeFailure::NotConfigured), m_config.errorText()});
        return;
    }
    // Only one sign-in flow waits at a time; the previous one is cancelled with this reason before
    // the new one replaces it.
    if (m_signIn) m_signIn->cancel(QStringLiteral("A new sign-in to YouTube was started."));
    m_signIn = std::make_unique<YouTubeSignIn>(m_config.value(), m_http, m_services.openUrl,
                                               m_services.signInTimeout,
                                               m_services.scheduler ? *m_services.scheduler : Scheduler::main());
    YouTubeSignIn* signIn = m_signIn.get();
    signIn->start([this, signIn, completion](Result<YouTubeTokens> tokens) {
        // The flow ends here. It is kept until the next sign-in: its receiver
        // still writes the page the browser waits for.
        if (m_signIn.get() == signIn) m_signInDone = std::move(m_signIn);
        if (tokens) {
            m_tokens = tokens.value();
            (void)m_tokens->save(*m_services.secrets);  // a store that cannot keep it says so itself
            // m_signIns counts successful sign-ins, and signOut compares it to notice a sign-in
            // made after the sign-out was asked for; clearing m_signingOut cancels that pending
            // sign-out.
            ++m_signIns;
            m_signingOut = false;
        }
        if (!completion) return;
        if (tokens) completion(Result<>());
        else completion(tokens.error());
    });
}

bool YouTubeApi::resumeAuthorizationFlow(const QUrl& url) { return m_signIn && m_signIn->resume(url); }

void YouTubeApi::logout() {
    m_services.secrets->remove(QString::fromLatin1(YouTubeTokens::kSecretItem));
    // Reloading from the store, rather than resetting, leaves m_tokens as whatever the store now
    // holds once the item is gone.
    m_tokens = YouTubeTokens::load(*m_services.secrets);
}

void YouTubeApi::signOut() {
    m_signingOut = true;
    // The sign-in count is captured now, so the deferred step can tell whether the user signed in
    // again while broadcast requests were finishing.
    afterBroadcastRequests([this, signIn = m_signIns] {
        // Signed in again meanwhile, or signed out by an earlier call: nothing left to forget.
        if (!m_signingOut || signIn != m_signIns) return;
        m_signingOut = false;
        logout();
        emit signedOut();
    });
}

void YouTubeApi::forgetSignIn() {
    logout();
    // m_tokens is reset even if the reload found something, so no request tries the refused tokens
    // again in this run.
    m_tokens.reset();
    Log::warning("youtube", QStringLiteral("YouTube refused to renew the sign-in; it was removed"));
    emit signInLost();
}

// Only the in-memory tokens go; the stored item stays and is loaded again at the next start.
void YouTubeApi::dropAuthorizationForThisRun() { m_tokens.reset(); }

// --- requests -------------------------------------------------------------------

void YouTubeApi::send(const ApiCall& call, Completion<QJsonObject> done, bool afterRefresh) {
    // The checks run in a fixed order: configuration, then the presence of a sign-in, then a
    // pending sign-out, then token renewal. The first failing check decides the error.
    if (!m_config) {
        failLater(done, ResultError{int(YouTubeFailure::NotConfigured), m_config.errorText()});
        return;
    }
    if (!hasSignIn()) {
        failLater(done, ResultError{int(YouTubeFailure::NotSignedIn), notSignedInText()});
        return;
    }
    // While signing out, only calls marked endsBroadcast, which are deletions and the transition
    // to complete, still go out, so broadcasts can be closed but nothing new is made.
    if (m_signingOut && !call.endsBroadcast) {
        failLater(done, ResultError{int(YouTubeFailure::NotSignedIn),
                                    QStringLiteral("Vardlo is signing out of YouTube. Sign in to YouTube again once "
                                                   "it has finished, and try again.")});
        return;
    }
    // An empty access token is renewed first; afterRefresh=true on the retry stops a second
    // renewal, so a renewal that still yields no token cannot loop.
    if (m_tokens->accessToken.isEmpty() && !afterRefresh) {
        refresh([this, call, done](Result<> refreshed) {
            if (!refreshed) done(refreshed.error());
            else send(call, done, true);
        });
        return;
    }
    const YouTubeConfig& config = m_config.value();
    if (call.upload && config.uploadBase.isEmpty()) {
        failLater(done, ResultError{int(YouTubeFailure::NotConfigured),
                                    QStringLiteral("The video platform is not configured for uploads: upload_base "
                                                   "missing. Set VARDLO_YOUTUBE_UPLOAD_BASE or write it into %1 (see "
                                                   "README, \"Video platform\").")
                                        .arg(YouTubeConfig::defaultIniPath())});
        return;
    }
    // Trailing slashes are trimmed before the resource is appended, e.g. a base path "/v3//" and
    // the resource "liveBroadcasts" give "/v3/liveBroadcasts".
    QUrl url = call.upload ? config.uploadBase : config.apiBase;
    QString path = url.path();
    while (path.endsWith(QLatin1Char('/'))) path.chop(1);
    url.setPath(path + QLatin1Char('/') + call.resource);
    QUrlQuery query;
    // Every value percent-encoded, so that no id or token can add a parameter.
    const auto add = [&query](const QString& key, const QString& value) {
        query.addQueryItem(key, QString::fromLatin1(QUrl::toPercentEncoding(value)));
    };
    for (const auto& [key, value] : call.query) add(key, value);
    // The API key is always the last parameter, even when it is empty.
    add(QStringLiteral("key"), config.apiKey);
    url.setQuery(query);

    YouTubeHttp::Request request;
    request.verb = call.verb;
    request.url = url;
    request.bearer = m_tokens->accessToken;
    // A JSON body takes precedence over a raw one; a call with neither is sent with no body and no
    // content type.
    if (call.body) {
        request.body = QJsonDocument(*call.body).toJson(QJsonDocument::Compact);
        request.contentType = "application/json";
    } else if (!call.rawType.isEmpty()) {
        request.body = call.rawBody;
        request.contentType = call.rawType;
    }
    m_http.send(request, [this, call, done, afterRefresh](YouTubeAnswer answer) {
        // A 401 that came with a timeout is not treated as a refusal. A refusal is renewed and
        // retried once, only when a refresh token exists; a second 401 after renewal goes to
        // read() as an ordinary error.
        const bool refused = answer.httpStatus == 401 && !answer.timedOut;
        if (refused && !afterRefresh && m_tokens && !m_tokens->refreshToken.isEmpty()) {
            refresh([this, call, done](Result<> refreshed) {
                if (!refreshed) done(refreshed.error());
                else send(call, done, true);
            });
            return;
        }
        // read() turns the HTTP answer into the JSON object or an error, with call.what passed as
        // the label of the step.
        done(youtube_reply::read(answer, call.what));
    });
}

void YouTubeApi::refresh(std::function<void(Result<>)> done) {
    // Without a refresh token this fails synchronously, not on a later turn, so send's callers may
    // see their completion run inside the call.
    if (!m_tokens || m_tokens->refreshToken.isEmpty()) {
        done(Result<>::failure(notSignedInText(), int(YouTubeFailure::NotSignedIn)));
        return;
    }
    // value() is safe to call here because refresh is reached only from send, after the
    // configuration check has passed.
    const YouTubeConfig& config = m_config.value();
    QUrlQuery form;
    const auto add = [&form](const QString& key, const QString& value) {
        form.addQueryItem(key, QString::fromLatin1(QUrl::toPercentEncoding(value)));
    };
    add(QStringLiteral("grant_type"), QStringLiteral("refresh_token"));
    add(QStringLiteral("refresh_token"), m_tokens->refreshToken);
    add(QStringLiteral("client_id"), config.clientId);
    // The client secret is sent only when one is configured.
    if (!config.clientSecret.isEmpty()) add(QStringLiteral("client_secret"), config.clientSecret);
    YouTubeHttp::Request request;
    request.verb = "POST";
    request.url = config.tokenUrl;
    // The values were already percent-encoded by add, and FullyEncoded keeps them as they are in
    // the body.
    request.body = form.toString(QUrl::FullyEncoded).toLatin1();
    request.contentType = "application/x-www-form-urlencoded";
    // The old refresh token is captured before the request, since m_tokens may change while the
    // answer is awaited.
    const QString previousRefresh = m_tokens->refreshToken;
    m_http.send(request, [this, done, previousRefresh](YouTubeAnswer answer) {
        auto reply = youtube_reply::read(answer, QStringLiteral("renewing the sign-in"));
        Result<YouTubeTokens> tokens =
            reply ? YouTubeTokens::fromTokenReply(reply.value(), previousRefresh) : Result<YouTubeTokens>(reply.error());
        if (!tokens) {
            // A refused refresh means the sign-in is gone (revoked or expired): say so plainly.
            if (answer.httpStatus >= 400 && answer.httpStatus < 500) {
                // Dead tokens are not tried again, now or at the next start.
                if (const auto refusal = youtube_json::parseObject(answer.body);
                    refusal && textAt(refusal.value(), {"error"}) == QLatin1String("invalid_grant"))
                    forgetSignIn();
                done(Result<>::failure(QStringLiteral("YouTube no longer accepts the sign-in. Sign in to YouTube "
                                                      "again."),
                                       int(YouTubeFailure::NotSignedIn)));
            } else {
                done(tokens.error());
            }
            return;
        }
        // The renewed tokens replace the old ones in memory at once, whether or not the store
        // keeps them.
        m_tokens = tokens.value();
        (void)m_tokens->save(*m_services.secrets);
        done(Result<>());
    });
}

// --- the live path ----------------------------------------------------------------

void YouTubeApi::createEvent(const QString& title, const QString& description, const QDateTime& date,
                             const QString& privacy, int64_t /*bitrate*/, Completion<YouTubeLiveEvent> completion) {
    if (!completion) return;  // nobody to tell: nothing is made
    // The whole three-step chain is counted once: the same wrapper ends at whichever step
    // finishes, so signOut waits for the chain to complete.
    completion = counted(std::move(completion));
    ApiCall insert;
    insert.verb = "POST";
    insert.resource = QStringLiteral("liveBroadcasts");
    insert.query = {{"part", "snippet,status,contentDetails"}};
    // The start time is sent in UTC with milliseconds, and the monitor stream is switched off.
    insert.body = QJsonObject{
        {"kind", "youtube#liveBroadcast"},
        {"snippet", QJsonObject{{"title", title},
                                {"description", description},
                                {"scheduledStartTime", date.toUTC().toString(Qt::ISODateWithMs)}}},
        {"status", QJsonObject{{"privacyStatus", privacy}}},
        {"contentDetails", QJsonObject{{"monitorStream", QJsonObject{{"enableMonitorStream", false}}}}},
    };
    insert.what = QStringLiteral("creating the broadcast");
    send(insert, [this, title, description, completion](Result<QJsonObject> broadcast) {
        if (!broadcast) {
            completion(broadcast.error());
            return;
        }
        const QString broadcastId = textAt(broadcast.value(), {"id"});
        // An answer without an id leaves nothing that could be deleted, so the chain fails with
        // BadReply and no clean-up.
        if (broadcastId.isEmpty()) {
            completion(Result<YouTubeLiveEvent>::failure(
                QStringLiteral("YouTube's answer to creating the broadcast named no broadcast. Try again later."),
                int(YouTubeFailure::BadReply)));
            return;
        }
        ApiCall stream;
        stream.verb = "POST";
        stream.resource = QStringLiteral("liveStreams");
        stream.query = {{"part", "snippet,cdn"}};
        stream.body = QJsonObject{
            {"kind", "youtube#liveStream"},
            {"snippet", QJsonObject{{"title", title}, {"description", description}}},
            {"cdn", QJsonObject{{"ingestionType", "rtmp"}, {"resolution", "720p"}, {"frameRate", "30fps"}}},
        };
        stream.what = QStringLiteral("creating the broadcast's stream");
        // The inserted broadcast is copied into the next step, because bindStream reads its id
        // from it.
        const QJsonObject inserted = broadcast.value();
        send(stream, [this, inserted, broadcastId, completion](Result<QJsonObject> made) {
            if (!made) {
                // The deletion is started before the completion runs; it counts itself first, so
                // the count cannot reach zero while clean-up is still to be sent.
                deleteQuietly(QStringLiteral("liveBroadcasts"), broadcastId);
                completion(made.error());
                return;
            }
            bindStream(inserted, made.value(), completion);
        });
    });
}

void YouTubeApi::bindStream(const QJsonObject& broadcast, const QJsonObject& stream,
                            Completion<YouTubeLiveEvent> completion) {
    const QString broadcastId = textAt(broadcast, {"id"});
    const QString streamId = textAt(stream, {"id"});
    // The undo step deletes the broadcast, and the stream too when its id is known; each deletion
    // is counted and passes a pending sign-out.
    const auto undo = [this, broadcastId, streamId] {
        deleteQuietly(QStringLiteral("liveBroadcasts"), broadcastId);
        if (!streamId.isEmpty()) deleteQuietly(QStringLiteral("liveStreams"), streamId);
    };
    YouTubeLiveEvent event;
    event.fillFromStream(stream);
    // The stream is usable only with an id, an ingestion address and a stream key; if any one is
    // missing, both resources are deleted and the chain fails with BadReply.
    if (streamId.isEmpty() || event.rtmpServerUrl.isEmpty() || event.streamName.isEmpty()) {
        undo();
        completion(Result<YouTubeLiveEvent>::failure(
            QStringLiteral("YouTube's answer to creating the broadcast's stream named no ingestion address or stream "
                           "key. Try again later."),
            int(YouTubeFailure::BadReply)));
        return;
    }
    ApiCall bind;
    bind.verb = "POST";
    bind.resource = QStringLiteral("liveBroadcasts/bind");
    bind.query = {{"part", "id,contentDetails, snippet"}, {"id", broadcastId}, {"streamId", streamId}};
    bind.what = QStringLiteral("binding the stream to the broadcast");
    // mutable, because the captured copy of event is filled in from the bind answer.
    send(bind, [event, undo, completion](Result<QJsonObject> bound) mutable {
        if (!bound) {
            undo();
            completion(bound.error());
            return;
        }
        // The bind answer replaces the broadcast object, and the identifier is read from it; an
        // empty identifier undoes both resources.
        event.event = bound.value();
        if (event.getIdentifier().isEmpty()) {
            undo();
            completion(Result<YouTubeLiveEvent>::failure(
                QStringLiteral("YouTube's answer to binding the stream named no broadcast. Try again later."),
                int(YouTubeFailure::BadReply)));
            return;
        }
        completion(std::move(event));
    });
}

// The deletion is marked endsBroadcast so it passes a pending sign-out, and it is counted with an
// empty completion so signOut waits for it. Its result is dropped.
void YouTubeApi::deleteQuietly(const QString& resource, const QString& id) {
    ApiCall remove;
    remove.verb = "DELETE";
    remove.resource = resource;
    remove.query = {{"id", id}};
    remove.what = QStringLiteral("deleting what was made");
    remove.endsBroadcast = true;
    send(remove, counted<QJsonObject>({}));
}

void YouTubeApi::transition(const QString& broadcastId, const QString& status, Completion<void> completion) {
    completion = counted(std::move(completion));
    ApiCall call;
    call.verb = "POST";
    call.resource = QStringLiteral("liveBroadcasts/transition");
    call.query = {{"broadcastStatus", status}, {"id", broadcastId}, {"part", "status"}};
    call.what = status == QLatin1String("live")       ? QStringLiteral("going live")
                : status == QLatin1String("complete") ? QStringLiteral("ending the broadcast")
                : status == QLatin1String("testing")  ? QStringLiteral("preparing the broadcast")
                                                      : QStringLiteral("changing the broadcast");
    // Only the transition to complete may pass a pending sign-out; live and testing transitions
    // are refused with NotSignedIn.
    call.endsBroadcast = status == QLatin1String("complete");
    send(call, [completion](Result<QJsonObject> answer) {
        if (!completion) return;
        if (answer) completion(Result<>());
        else completion(answer.error());
    });
}

// These three wrappers differ only in the status word they pass to transition, and each of them is
// counted.
void YouTubeApi::startEvent(const QString& id, Completion<void> completion) { transition(id, "live", completion); }
void YouTubeApi::prepareEvent(const QString& id, Completion<void> completion) { transition(id, "testing", completion); }
void YouTubeApi::endEvent(const QString& id, Completion<void> completion) { transition(id, "complete", completion); }

void YouTubeApi::changeBroadcast(const QString& broadcastId, const QString& status, Completion<void> completion) {
    transition(broadcastId, status, completion);
}

void YouTubeApi::deleteEventWithId(const QString& broadcastId, Completion<void> completion) {
    ApiCall call;
    call.verb = "DELETE";
    call.resource = QStringLiteral("liveBroadcasts");
    call.query = {{"id", broadcastId}};
    call.what = QStringLiteral("deleting the broadcast");
    call.endsBroadcast = true;
    // The completion is counted before send runs, so even an immediate failure keeps signOut
    // waiting until it is delivered.
    send(call, [completion = counted(std::move(completion))](Result<QJsonObject> answer) {
        if (!completion) return;
        if (answer) completion(Result<>());
        else completion(answer.error());
    });
}

// A stream look-up is not counted, since it makes or changes no broadcast. It answers the first
// item of the list, and an empty list gives NotFound.
void YouTubeApi::getLiveStream(const QString& streamId, Completion<QJsonObject> completion) {
    ApiCall call;
    call.resource = QStringLiteral("liveStreams");
    call.query = {{"part", "cdn,status"}, {"id", streamId}};
    call.what = QStringLiteral("reading the stream");
    send(call, [completion](Result<QJsonObject> answer) {
        if (!completion) return;
        if (!answer) return completion(answer.error());
        const auto stream = youtube_json::firstItem(answer.value());
        if (!stream) return completion(Result<QJsonObject>::failure(notFoundText("reading the stream"),
                                                                      int(YouTubeFailure::NotFound)));
        completion(*stream);
    });
}

// The status comes from status.streamStatus; an empty value gives BadReply rather than an empty
// success.
void YouTubeApi::getStreamStatus(const QString& streamId, Completion<QString> completion) {
    ApiCall call;
    call.resource = QStringLiteral("liveStreams");
    call.query = {{"part", "status"}, {"id", streamId}};
    call.what = QStringLiteral("reading the stream's status");
    send(call, [completion](Result<QJsonObject> answer) {
        if (!completion) return;
        if (!answer) return completion(answer.error());
        const auto stream = youtube_json::firstItem(answer.value());
        if (!stream) return completion(Result<QString>::failure(notFoundText("reading the stream's status"),
                                                                  int(YouTubeFailure::NotFound)));
        const QString status = textAt(*stream, {"status", "streamStatus"});
        if (status.isEmpty())
            return completion(Result<QString>::failure(
                QStringLiteral("YouTube's answer named no status for the stream. Try again later."),
                int(YouTubeFailure::BadReply)));
        completion(status);
    });
}

void YouTubeApi::getChannelTitle(Completion<QString> completion) {
    ApiCall call;
    call.resource = QStringLiteral("channels");
    call.query = {{"part", "id, status, snippet"}, {"mine", "true"}};
    call.what = QStringLiteral("reading the channel");
    send(call, [completion](Result<QJsonObject> answer) {
        if (!completion) return;
        if (!answer) return completion(answer.error());
        const auto channel = youtube_json::firstItem(answer.value());
        if (!channel) return completion(Result<QString>::failure(
                          QStringLiteral("The signed-in YouTube account has no channel. Create one on YouTube first."),
                          int(YouTubeFailure::NotFound)));
        // The channel title is reduced to one line by oneLine before it is passed on.
        completion(youtube_json::oneLine(textAt(*channel, {"snippet", "title"})));
    });
}

// --- further calls ------------------------------------------------------------------

void YouTubeApi::getEventList(int64_t status, int64_t limit, const QString& pageToken,
                              Completion<YouTubeEventPage> completion) {
    ApiCall call;
    call.resource = QStringLiteral("liveBroadcasts");
    call.query = {{"part", "id,contentDetails,snippet"},
                  {"broadcastStatus", broadcastStatusName(status)},
                  {"maxResults", QString::number(limit)}};
    // The page token is sent only when the caller gives one; without it the API answers the first
    // page.
    if (!pageToken.isEmpty()) call.query.append({"pageToken", pageToken});
    call.what = QStringLiteral("listing the broadcasts");
    send(call, [this, completion](Result<QJsonObject> answer) {
        if (!completion) return;
        if (!answer) return completion(answer.error());
        // The page is shared because the stream look-ups finish later, each filling in the event
        // at its own index.
        auto page = std::make_shared<YouTubeEventPage>();
        page->nextPageToken = textAt(answer.value(), {"nextPageToken"});
        for (const QJsonObject& broadcast : youtube_json::items(answer.value())) {
            YouTubeLiveEvent event;
            event.event = broadcast;
            page->events.append(event);
        }
        // Waits for this list's own stream look-ups only.
        auto waiting = std::make_shared<int>(1);
        const auto leave = [page, waiting, completion] {
            if (--*waiting == 0) completion(*page);
        };
        for (qsizetype i = 0; i < page->events.size(); ++i) {
            const QString streamId = page->events[i].streamId();
            if (streamId.isEmpty()) continue;
            ++*waiting;
            getLiveStream(streamId, [page, i, leave](Result<QJsonObject> stream) {
                // A failed look-up leaves that event without stream details, and the list is still
                // delivered.
                if (stream) page->events[i].fillFromStream(stream.value());
                leave();
            });
        }
        // With no stream ids at all, this call alone brings the count to zero, and the list is
        // delivered at once.
        leave();
    });
}

void YouTubeApi::checkIsLiveStreamingEnabled(std::function<void(bool)> completion) {
    ApiCall call;
    call.resource = QStringLiteral("channels");
    call.query = {{"part", "id, status"}, {"mine", "true"}};
    call.what = QStringLiteral("checking live streaming");
    send(call, [completion](Result<QJsonObject> answer) {
        if (!completion) return;
        // Any failure, or an account without a channel, answers false; the error itself is not
        // passed on.
        const auto channel = answer ? youtube_json::firstItem(answer.value()) : std::nullopt;
        completion(channel && textAt(*channel, {"status", "longUploadsStatus"}) == QLatin1String("allowed"));
    });
}

void YouTubeApi::getCommentsList(const QString& liveChatId, const QString& pageToken,
                                 Completion<YouTubeCommentPage> completion) {
    ApiCall call;
    call.resource = QStringLiteral("liveChat/messages");
    call.query = {{"liveChatId", liveChatId}, {"part", "id, snippet, authorDetails"}};
    if (!pageToken.isEmpty()) call.query.append({"pageToken", pageToken});
    call.what = QStringLiteral("reading the live chat");
    send(call, [completion](Result<QJsonObject> answer) {
        if (!completion) return;
        if (!answer) return completion(answer.error());
        YouTubeCommentPage page;
        page.nextPageToken = textAt(answer.value(), {"nextPageToken"});
        // An absent polling interval becomes 0.
        page.pollingIntervalMillis = integerAt(answer.value(), {"pollingIntervalMillis"}).value_or(0);
        for (const QJsonObject& message : youtube_json::items(answer.value())) {
            YouTubeComment comment;
            comment.text = textAt(message, {"snippet", "displayMessage"});
            // A timestamp that cannot be parsed gives an invalid QDateTime, and the comment is
            // kept anyway.
            comment.published =
                QDateTime::fromString(textAt(message, {"snippet", "publishedAt"}), Qt::ISODateWithMs);
            comment.authorName = textAt(message, {"authorDetails", "displayName"});
            comment.profileImageUrl = textAt(message, {"authorDetails", "profileImageUrl"});
            page.comments.append(comment);
        }
        completion(page);
    });
}

void YouTubeApi::getCountViewers(const QString& videoId, Completion<int64_t> completion) {
    ApiCall call;
    call.resource = QStringLiteral("videos");
    call.query = {{"part", "liveStreamingDetails, status"}, {"id", videoId}};
    call.what = QStringLiteral("reading the viewer count");
    send(call, [completion](Result<QJsonObject> answer) {
        if (!completion) return;
        if (!answer) return completion(answer.error());
        const auto video = youtube_json::firstItem(answer.value());
        if (!video) return completion(Result<int64_t>::failure(
                        QStringLiteral("YouTube does not know the video asked for. It may have been deleted."),
                        int(YouTubeFailure::NotFound)));
        // A video without a concurrent viewer count answers 0 rather than an error.
        completion(integerAt(*video, {"liveStreamingDetails", "concurrentViewers"}).value_or(0));
    });
}

// The image goes out as the raw body with the caller's MIME type, to the upload base rather than
// the API base; send fails with NotConfigured when no upload base is set.
void YouTubeApi::setThumbnails(const QByteArray& image, const QString& videoId, const QString& mimeType,
                               Completion<void> completion) {
    ApiCall call;
    call.verb = "POST";
    call.resource = QStringLiteral("thumbnails/set");
    call.query = {{"videoId", videoId}};
    call.rawBody = image;
    call.rawType = mimeType.toLatin1();
    call.upload = true;
    call.what = QStringLiteral("setting the thumbnail");
    send(call, [completion](Result<QJsonObject> answer) {
        if (!completion) return;
        if (answer) completion(Result<>());
        else completion(answer.error());
    });
}
