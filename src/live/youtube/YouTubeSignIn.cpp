/*
 * Runs one browser sign-in. start opens a loopback receiver, builds the authorisation link with a
 * fresh state and PKCE challenge, and hands the link to m_openUrl. The browser's redirect arrives
 * through the receiver's callbackReceived or through resume; handleRedirect checks it, and
 * exchange posts the code with the verifier to the token URL. Success, failure, time-out and
 * cancel all end in finish, which stops the timer, detaches from the flow and receiver, closes the
 * receiver and calls the stored done.
 */
#include "live/youtube/YouTubeSignIn.h"

#include "live/youtube/YouTubeJson.h"
#include "platform/Log.h"

#include <QCryptographicHash>
#include <QHostAddress>
#include <QOAuth2AuthorizationCodeFlow>
#include <QOAuthHttpServerReplyHandler>
#include <QRandomGenerator>
#include <QUrlQuery>

namespace {
constexpr const char* kYouTubeLog = "youtube";

// Draws `bytes` random bytes from the system generator and base64url-encodes them without padding:
// 24 bytes give 32 characters, 48 give 64.
QByteArray randomUrlSafe(int bytes) {
    QByteArray raw(bytes, '\0');
    for (char& c : raw) c = char(QRandomGenerator::system()->bounded(256));
    return raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

Result<YouTubeTokens> signInFailure(const QString& text) {
    return Result<YouTubeTokens>::failure(text, static_cast<int>(YouTubeFailure::SignInFailed));
}

// Qt's flow would also exchange the code itself, without PKCE and telling
// failures only to the log; here it only builds the sign-in link.
class AuthorizationLinkFlow final : public QOAuth2AuthorizationCodeFlow {
public:
    using QOAuth2AuthorizationCodeFlow::QOAuth2AuthorizationCodeFlow;

protected:
    // The redirect argument is unused; the link is built from the flow's parameters, including the
    // challenge added by the modify function.
    void resourceOwnerAuthorization(const QUrl&, const QMultiMap<QString, QVariant>& parameters) override {
        Q_EMIT authorizeWithBrowser(buildAuthenticateUrl(parameters));
    }
};
}  // namespace

YouTubeSignIn::YouTubeSignIn(YouTubeConfig config, YouTubeHttp& http, std::function<void(const QUrl&)> openUrl,
                             std::chrono::milliseconds timeout, Scheduler& scheduler, QObject* parent)
    : QObject(parent),
      m_config(std::move(config)),
      m_http(http),
      m_openUrl(std::move(openUrl)),
      m_timeLimit(timeout),
      m_scheduler(scheduler) {}

YouTubeSignIn::~YouTubeSignIn() = default;

// Empty until start has made the receiver. exchange sends this same value as redirect_uri, which
// the token endpoint compares with the one in the link.
QUrl YouTubeSignIn::redirectUri() const { return m_receiver ? QUrl(m_receiver->callback()) : QUrl(); }

void YouTubeSignIn::start(Done done) {
    m_done = std::move(done);
    // Explicitly the loopback address: Qt 6.4 would listen on every interface.
    m_receiver = std::make_unique<QOAuthHttpServerReplyHandler>(QHostAddress(QHostAddress::LocalHost), 0);
    // done is already stored, so even this early failure reaches the caller through finish.
    if (!m_receiver->isListening()) {
        finish(signInFailure(QStringLiteral("Vardlo could not open the local address the YouTube sign-in returns "
                                            "to. Close other programs that may hold it and try again.")));
        return;
    }
    connect(m_receiver.get(), &QAbstractOAuthReplyHandler::callbackReceived, this, &YouTubeSignIn::handleRedirect);

    m_flow = std::make_unique<AuthorizationLinkFlow>(m_config.clientId, m_config.authorizationUrl,
                                                     m_config.tokenUrl, nullptr);
    m_flow->setReplyHandler(m_receiver.get());
    m_flow->setScope(m_config.scope);
    // Each start gets a new state and verifier, so an answer to an earlier sign-in no longer
    // matches.
    m_state = QString::fromLatin1(randomUrlSafe(24));
    m_flow->setState(m_state);
    m_verifier = randomUrlSafe(48);  // 64 characters, within PKCE's 43..128
    // The S256 challenge is the base64url SHA-256 of the verifier. Only the challenge goes into
    // the link; the verifier is sent later with the code.
    const QByteArray challenge = QCryptographicHash::hash(m_verifier, QCryptographicHash::Sha256)
                                     .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    m_flow->setModifyParametersFunction([challenge](QAbstractOAuth::Stage stage, QMultiMap<QString, QVariant>* p) {
        // Only the authorisation link gets the challenge; other stages keep their parameters
        // unchanged.
        if (stage != QAbstractOAuth::Stage::RequestingAuthorization) return;
        p->insert(QStringLiteral("code_challenge"), QString::fromLatin1(challenge));
        p->insert(QStringLiteral("code_challenge_method"), QStringLiteral("S256"));
    });
    connect(m_flow.get(), &QAbstractOAuth::authorizeWithBrowser, this, [this](const QUrl& url) {
        m_state = m_flow->state();  // as sent, should the flow have made its own
        if (m_openUrl) m_openUrl(url);
    });
    // Reset so that the first stray answer of this sign-in is logged again.
    m_ignoredAnswers = 0;
    // The scheduler takes seconds as a double: a 120000 ms limit becomes 120.0.
    const double limitSeconds = std::chrono::duration<double>(m_timeLimit).count();
    m_timeout = ScheduledTimer(m_scheduler, m_scheduler.after(limitSeconds, [this] {
        m_timeout.release();  // fired: nothing left to cancel
        cancel(QStringLiteral("The sign-in to YouTube was not finished in time. Sign in again."));
    }));
    // grant reaches the overridden resourceOwnerAuthorization, whose authorizeWithBrowser signal
    // the connection above turns into m_openUrl.
    m_flow->grant();
}

bool YouTubeSignIn::resume(const QUrl& redirect) {
    // Refused before start and while a code is being exchanged, so a second redirect cannot begin
    // another exchange.
    if (!m_receiver || m_exchanging) return false;
    const QUrl expected = redirectUri();
    if (redirect.scheme() != expected.scheme() || redirect.host() != expected.host() ||
        redirect.port() != expected.port())
        return false;
    QVariantMap query;
    // Values stay percent-encoded here because handleRedirect decodes each one itself.
    for (const auto& [key, value] : QUrlQuery(redirect).queryItems(QUrl::FullyEncoded)) query.insert(key, value);
    handleRedirect(query);
    return true;
}

void YouTubeSignIn::cancel(const QString& why) { finish(signInFailure(why)); }

void YouTubeSignIn::handleRedirect(const QVariantMap& query) {
    // The receiver writes its page to the browser after this returns.
    const auto page = [this](const QString& text) {
        if (m_receiver) m_receiver->setCallbackText(text);
    };
    // The neutral page is set first, so every early return below leaves it in place; only a
    // matching answer replaces it.
    page(QStringLiteral("Vardlo: this page is not part of a YouTube sign-in in progress. Return to Vardlo."));
    // After finish, done is empty, so late redirects change nothing but the page.
    if (!m_done || m_exchanging) return;
    const auto decoded = [&query](const char* key) {
        return QUrl::fromPercentEncoding(query.value(QString::fromLatin1(key)).toByteArray());
    };
    const QString state = decoded("state");
    const QString code = decoded("code");
    const QString error = decoded("error");
    if (state.isEmpty() && code.isEmpty() && error.isEmpty()) return;  // not a sign-in answer (a favicon ...)
    if (state != m_state) {
        // Any local program can reach the receiver: only the browser's own
        // answer ends the sign-in, or its time limit does.
        if (m_ignoredAnswers++ == 0)
            Log::warning(kYouTubeLog,
                         QStringLiteral("Youtube authorization error: an answer whose state does not match "
                                        "this sign-in was ignored (and any more are, without a line)"));
        return;
    }
    if (!error.isEmpty()) {
        Log::warning(kYouTubeLog,
                     QStringLiteral("Youtube authorization error: %1").arg(youtube_json::oneLine(error, 80)));
        page(QStringLiteral("Vardlo: the YouTube sign-in did not complete. Return to Vardlo to see why and try "
                            "again."));
        // Only access_denied, the user's own refusal, gets its own message; any other error code
        // is quoted, cut to 80 characters.
        const bool denied = error == QLatin1String("access_denied");
        finish(signInFailure(denied ? QStringLiteral("The YouTube sign-in was cancelled. Sign in again and allow "
                                                     "Vardlo to manage your live broadcasts.")
                                    : QStringLiteral("YouTube refused the sign-in (%1). Sign in again.")
                                          .arg(youtube_json::oneLine(error, 80))));
        return;
    }
    // A matching state that carries neither an error nor a code still ends the sign-in, as a
    // failure.
    if (code.isEmpty()) {
        page(QStringLiteral("Vardlo: the YouTube sign-in did not complete. Return to Vardlo to see why and try "
                            "again."));
        finish(signInFailure(QStringLiteral("The sign-in page sent no authorisation. Sign in to YouTube again.")));
        return;
    }
    // The browser is told the sign-in is done before the token exchange has run; if the exchange
    // then fails, that is reported only in the app.
    page(QStringLiteral("Vardlo: the YouTube sign-in is done. Return to Vardlo; you can close this page."));
    exchange(code);
}

void YouTubeSignIn::exchange(const QString& code) {
    // Set before the request so that resume and handleRedirect ignore further redirects until
    // finish clears it.
    m_exchanging = true;
    QUrlQuery form;
    const auto add = [&form](const QString& key, const QString& value) {
        // Each value is percent-encoded before it is added, so '&', '=' or '+' inside a value
        // cannot split or alter the form fields.
        form.addQueryItem(key, QString::fromLatin1(QUrl::toPercentEncoding(value)));
    };
    add(QStringLiteral("grant_type"), QStringLiteral("authorization_code"));
    add(QStringLiteral("code"), code);
    add(QStringLiteral("redirect_uri"), redirectUri().toString());
    add(QStringLiteral("client_id"), m_config.clientId);
    // The client secret is sent only when one is configured; the PKCE verifier is sent either way.
    if (!m_config.clientSecret.isEmpty()) add(QStringLiteral("client_secret"), m_config.clientSecret);
    add(QStringLiteral("code_verifier"), QString::fromLatin1(m_verifier));
    YouTubeHttp::Request request;
    request.verb = "POST";
    request.url = m_config.tokenUrl;
    request.body = form.toString(QUrl::FullyEncoded).toLatin1();
    request.contentType = "application/x-www-form-urlencoded";
    // The reply may arrive after this object is destroyed; the guarded pointer makes the callback
    // do nothing then.
    QPointer<YouTubeSignIn> self(this);
    m_http.send(request, [self](YouTubeAnswer answer) {
        if (!self) return;
        auto reply = youtube_reply::read(answer, QStringLiteral("the sign-in"));
        // Any 4xx from the token endpoint becomes one sign-in message with the endpoint's reason,
        // instead of read's broadcast-oriented advice. A 400 body {"error":"invalid_grant"} ends
        // in: YouTube says: "invalid_grant".
        if (!reply && answer.httpStatus >= 400 && answer.httpStatus < 500) {
            const QString reason = youtube_reply::reasonOf(answer.body);
            self->finish(signInFailure(
                QStringLiteral("YouTube refused the sign-in. Sign in to YouTube again.") +
                (reason.isEmpty() ? QString() : QStringLiteral(" YouTube says: \"%1\"").arg(reason))));
            return;
        }
        // Time-outs, unreachable hosts, 5xx statuses and unreadable JSON keep read's message but
        // take the SignInFailed kind.
        if (!reply) {
            self->finish(signInFailure(reply.errorText()));
            return;
        }
        // No earlier refresh token is passed here, so a reply without access_token becomes a
        // failure.
        self->finish(YouTubeTokens::fromTokenReply(reply.value()));
    });
}

void YouTubeSignIn::finish(Result<YouTubeTokens> result) {
    // Each step undoes part of what start set up and checks it exists first, so finish also fits a
    // start that stopped before the flow was made.
    m_timeout.reset();
    m_exchanging = false;
    if (m_flow) m_flow->disconnect(this);
    if (m_receiver) {
        m_receiver->disconnect(this);
        m_receiver->close();
    }
    // done is moved out and cleared explicitly before it runs, because a moved-from std::function
    // is left unspecified. A later finish then finds nothing to call, and a done that starts a new
    // sign-in keeps the fresh done it stores.
    Done done = std::move(m_done);
    m_done = nullptr;
    // Only success is logged, and without the tokens.
    if (result) Log::info(kYouTubeLog, QStringLiteral("Youtube sign-in done"));
    if (done) done(std::move(result));
}
