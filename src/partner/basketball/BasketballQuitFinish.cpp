/*
 * Ends a running game when the program quits by sending up to three requests: the platform's event
 * stop, the statistics broadcast's stop and the box score. While it works, it stands in as both
 * clients' delegate. start() reads the statistics client's state, arms a bound of kWaitSeconds and
 * marks each request it sends in m_waiting. Every delegate callback goes through answered(), which
 * files the step under m_sent or m_notSent and chains the box score after a successful broadcast
 * stop. finish() runs once per start(), when nothing is left waiting or when the bound fires. It
 * returns the delegates, may keep an unsent box score as a file, logs both lists and then calls
 * done. An expired sign-in is renewed once from the stored credentials before the step counts as
 * failed.
 */
#include "partner/basketball/BasketballQuitFinish.h"

#include "partner/PartnerLoginStore.h"
#include "partner/StrovikApi.h"
#include "partner/StrovikReplyEnvelope.h"
#include "partner/ZembraApi.h"
#include "partner/basketball/BasketballUnsentBoxscore.h"
#include "platform/Log.h"

#include <utility>

namespace {
// The category for both the warning and the info line that finish() writes.
constexpr const char* kLogCategory = "partner.quit";
}  // namespace

BasketballQuitFinish::BasketballQuitFinish(StrovikApi& strovikApi, ZembraApi* zembraApi,
                                           const PartnerLoginStore* storedSignIn, Scheduler& scheduler,
                                           QString documentsFolder)
    : m_strovik(strovikApi),
      m_zembra(zembraApi),
      m_storedSignIn(storedSignIn),
      m_scheduler(scheduler),
      m_documentsFolder(std::move(documentsFolder)) {}

// If the object goes before finish(), the clients are still handed back to the delegates they had
// before hold().
BasketballQuitFinish::~BasketballQuitFinish() { giveDelegatesBack(); }

// Names a step for the log lists. The box score's text carries the play count captured in start():
// 1 gives "1 play", 12 gives "12 plays".
QString BasketballQuitFinish::describe(Step step) const {
    switch (step) {
    case Step::PlatformStop: return QStringLiteral("the streaming platform's event stop");
    case Step::BroadcastStop: return QStringLiteral("the statistics service's broadcast stop");
    case Step::Boxscore:
        return QStringLiteral("the boxscore with the game's play-by-play (%1)")
            .arg(m_plays == 1 ? QStringLiteral("1 play") : QStringLiteral("%1 plays").arg(m_plays));
    }
    return {};
}

// Saves each client's current delegate and installs this object. The m_delegatesTaken guard makes
// a second call (finishGameBeforeQuit's hold() followed by start()) do nothing, so the saved
// delegates are never overwritten with this object itself.
void BasketballQuitFinish::hold() {
    if (m_delegatesTaken) return;
    m_strovikDelegate = m_strovik.delegate();
    m_strovik.setDelegate(this);
    // The platform client is optional; without it only the two statistics steps can run.
    if (m_zembra) {
        m_zembraDelegate = m_zembra->delegate();
        m_zembra->setDelegate(this);
    }
    m_delegatesTaken = true;
}

void BasketballQuitFinish::start(const QString& zembraEventId, bool postBoxscore, std::function<void()> done) {
    // Stored before anything is sent: answered() and finish() treat an empty m_done as already
    // finished, and a send can answer synchronously.
    m_done = std::move(done);
    hold();
    // Read before any request goes out; it decides both m_postBoxscore and which branch below
    // runs.
    const StrovikApi::BoxscoreState boxscore = m_strovik.boxscoreState();
    // A post made before the quit was the user's choice and cannot be called back.
    m_postBoxscore = postBoxscore || boxscore != StrovikApi::BoxscoreState::None;
    // Captured once, for describe() and for finish()'s choice of whether a file is worth keeping.
    m_plays = m_strovik.strovikStatEvents().size();
    // When the bound fires, each step still waiting is reported with the timeout. A box score that
    // was wanted but never queued, because the broadcast stop never answered, is reported as
    // having waited for that stop.
    m_bound = ScheduledTimer(m_scheduler, m_scheduler.after(kWaitSeconds, [this] {
        m_bound.release();
        for (const auto& [step, waiting] : m_waiting)
            if (waiting) m_notSent << QStringLiteral("%1 (no answer within %2 s)").arg(describe(step), QString::number(kWaitSeconds));
        if (m_postBoxscore && m_waiting.count(Step::Boxscore) == 0)
            m_notSent << QStringLiteral("%1 (it waited for the broadcast's stop)").arg(describe(Step::Boxscore));
        // Emptying m_waiting makes any late answer fail answered()'s lookup and be ignored.
        m_waiting.clear();
        finish();
    }));
    const StrovikApi::BroadcastStopState stop = m_strovik.broadcastStopState();
    // The stop was accepted, or a box score already exists (on its way or posted). Only the box
    // score can remain, and neither stop is sent.
    if (stop == StrovikApi::BroadcastStopState::Accepted || boxscore != StrovikApi::BoxscoreState::None) {
        // Already posted: it counts as sent and the game finishes at once, with no request going
        // out.
        if (boxscore == StrovikApi::BoxscoreState::Posted) {
            m_boxscoreSent = true;
            m_sent << describe(Step::Boxscore);
            return finish();
        }
        // Stop accepted and no box score wanted: nothing is left to send, so finish() logs nothing
        // and only runs done.
        if (!m_postBoxscore) return finish();
        // Marked before the send, because answered() ignores a step that is not marked waiting and
        // the send may answer at once.
        m_waiting[Step::Boxscore] = true;
        // One on its way answers here; nothing is sent again.
        if (boxscore == StrovikApi::BoxscoreState::None) send(Step::Boxscore);
        return;
    }
    // With no platform client or an empty event id there is no PlatformStop entry, so the platform
    // never delays finish().
    if (m_zembra && !zembraEventId.isEmpty()) {
        m_waiting[Step::PlatformStop] = true;
        m_zembra->stopEvent(zembraEventId);
    }
    // Waited for even when End Game's stop is already on its way, because hold() routed that
    // answer here.
    m_waiting[Step::BroadcastStop] = true;
    // End Game's stop still on its way answers here; one that was not accepted
    // (refused, or waiting for the user's sign-in) is sent again.
    if (stop == StrovikApi::BroadcastStopState::None) send(Step::BroadcastStop);
}

// Only the statistics steps go through here; start() issues the platform stop directly.
void BasketballQuitFinish::send(Step step) {
    // Each answers synchronously when it cannot send.
    if (step == Step::BroadcastStop) m_strovik.stopBroadcast();
    else if (step == Step::Boxscore) m_strovik.createAndPostBoxscore();
}

void BasketballQuitFinish::answered(Step step, const QString& failure) {
    const auto found = m_waiting.find(step);
    // An unknown step, one already answered, or an answer after finish() is dropped, so duplicate
    // or late callbacks do nothing.
    if (found == m_waiting.end() || !found->second || !m_done) return;
    found->second = false;
    if (failure.isEmpty()) m_sent << describe(step);
    if (!failure.isEmpty()) {
        // A failure is filed with its reason. When the broadcast stop fails and a box score was
        // wanted, the box score is filed as not sent as well, since it is never attempted.
        m_notSent << QStringLiteral("%1 (%2)").arg(describe(step), failure);
        // The box score follows the stop: without it, it is not sent either.
        if (step == Step::BroadcastStop && m_postBoxscore) m_notSent << describe(Step::Boxscore);
    } else if (step == Step::BroadcastStop && m_postBoxscore) {
        // After a successful stop, the box score is marked and sent. The return skips the
        // all-answered check, which would find the box score waiting anyway.
        m_waiting[Step::Boxscore] = true;
        return send(Step::Boxscore);
    } else if (step == Step::Boxscore) {
        // Stops finish() from keeping the box score as a file.
        m_boxscoreSent = true;
    }
    // For example, if the platform stop answers while the broadcast stop is still waiting, this
    // returns and finish() waits.
    for (const auto& [other, waiting] : m_waiting)
        if (waiting) return;
    finish();
}

void BasketballQuitFinish::finish() {
    // The bound and a last answer can both arrive here; the empty m_done lets only the first one
    // through.
    if (!m_done) return;
    // Cancels the bound so it cannot fire after done.
    m_bound.reset();
    // The delegates are returned before done runs, so any later answer reaches them.
    giveDelegatesBack();
    // A file is kept only for a wanted box score that was not taken and has at least one play. For
    // example, with the stop failed and 7 plays, the path is appended to the warning. The returned
    // text begins with a space so it reads as the warning's last sentence.
    const QString kept = m_postBoxscore && !m_boxscoreSent && m_plays > 0 ? keepUnsentBoxscore() : QString();
    if (!m_notSent.isEmpty())
        Log::warning(kLogCategory, QStringLiteral("Vardlo quit during a basketball game and could not send %1. "
                                                  "End the broadcast and post the game at the statistics service.%2")
                                       .arg(m_notSent.join(QStringLiteral("; ")), kept));
    if (!m_sent.isEmpty())
        Log::info(kLogCategory, QStringLiteral("Vardlo quit during a basketball game; the service took %1.")
                                    .arg(m_sent.join(QStringLiteral("; "))));
    // m_done is emptied before it is called, so isDone() is already true inside done and a nested
    // finish() returns early.
    std::exchange(m_done, nullptr)();
}

// Saves the client's JSON body under the game record's name and turns the result into a log
// sentence: the path, or the error.
QString BasketballQuitFinish::keepUnsentBoxscore() {
    const Result<QString> kept = BasketballUnsentBoxscore::save(m_strovik.createJsonDictionary(),
                                                                m_strovik.broadcast().gameInfo, m_documentsFolder);
    if (!kept) return QStringLiteral(" The boxscore could not be kept as a file either: %1").arg(kept.errorText());
    return QStringLiteral(" The boxscore with the play-by-play is kept in the file %1").arg(kept.value());
}

void BasketballQuitFinish::giveDelegatesBack() {
    // Runs once per hold(). A delegate that someone else installed in the meantime is left in
    // place; only this object is swapped back.
    if (!std::exchange(m_delegatesTaken, false)) return;
    if (m_strovik.delegate() == this) m_strovik.setDelegate(m_strovikDelegate);
    if (m_zembra && m_zembra->delegate() == this) m_zembra->setDelegate(m_zembraDelegate);
}

// Each client callback becomes a step's answer; an empty failure means the step was sent.
void BasketballQuitFinish::strovikApiDidStopBroadcast(const QString&) { answered(Step::BroadcastStop); }

void BasketballQuitFinish::strovikApiBroadcastDidStopWithError(const QString& error) {
    answered(Step::BroadcastStop, error);
}

void BasketballQuitFinish::strovikApiDidCreateBoxscore(const QString&) { answered(Step::Boxscore); }

void BasketballQuitFinish::strovikApiBoxscoreCouldNotBeCreated(const QString& error) {
    answered(Step::Boxscore, error);
}

void BasketballQuitFinish::strovikApiSignInExpired(SignedInRequest request, const QString& error) {
    // Any request other than the broadcast stop is taken as the box score.
    const Step step = request == SignedInRequest::StopBroadcast ? Step::BroadcastStop : Step::Boxscore;
    const auto found = m_waiting.find(step);
    const bool waiting = m_done && found != m_waiting.end() && found->second;
    const QString username = m_storedSignIn ? m_storedSignIn->username() : QString();
    const QString password = m_storedSignIn ? m_storedSignIn->password() : QString();
    // Renewed only once, only for a step still waiting and only when both a stored username and a
    // stored password exist; otherwise the expiry counts as a failure.
    if (waiting && !m_signInRenewed && !username.isEmpty() && !password.isEmpty()) {
        // Once, within the bound: the stored sign-in, then the same request with the new token.
        m_signInRenewed = true;
        m_afterSignIn = step;
        // The reply comes back in strovikApiLoginResponse, which resends the step saved in
        // m_afterSignIn.
        return m_strovik.arvenzaLogin(username, password);
    }
    answered(step, QStringLiteral("the sign-in expired: %1").arg(error));
}

void BasketballQuitFinish::strovikApiLoginResponse(const Result<QJsonObject>& reply) {
    // Only a login this object asked for, before finishing, is acted on.
    if (!m_afterSignIn || !m_done) return;
    const Step step = *std::exchange(m_afterSignIn, std::nullopt);
    // The step is still marked waiting, so the resent request's answer is awaited within the same
    // bound.
    if (reply && strovik_reply::isSuccess(reply.value())) return send(step);
    // The reason is the service's message or the transport error; when empty, "no reason given" is
    // used.
    const QString why = reply ? strovik_reply::messageText(reply.value()) : reply.errorText();
    answered(step, QStringLiteral("the sign-in expired and signing in again failed: %1")
                       .arg(why.isEmpty() ? QStringLiteral("no reason given") : why));
}

void BasketballQuitFinish::zembraApiErrorOccurred(const QString& message, const QString&, int) {
    // Every platform error is taken as the stop's failure; answered() drops it when no platform
    // stop is waiting.
    answered(Step::PlatformStop, message);
}

void BasketballQuitFinish::zembraApiStopEventResponse(const QString& text) {
    // A reply that says the event did not end is no stop.
    answered(Step::PlatformStop, text.startsWith(QLatin1String("ERROR")) ? text : QString());
}
