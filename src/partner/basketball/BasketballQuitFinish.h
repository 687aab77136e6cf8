#pragma once
#include "partner/StrovikApiDelegate.h"
#include "partner/ZembraApiDelegate.h"
#include "platform/Scheduler.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <optional>

class PartnerLoginStore;
class StrovikApi;
class ZembraApi;

// Ends the running basketball game before the program quits, as End Game
// ends it: the partner platform's event stop, the statistics broadcast's stop
// and then, when chosen, its box score with the game's play-by-play. Until it
// is done it hears both clients' answers in place of their delegates, and
// gives the delegates back when done. A request refused for an expired token
// signs in again once with the stored sign-in and is sent again, as End Game's
// wizard does. Done once every request answered, or after kWaitSeconds;
// whatever was not sent is then named in the log, since nobody is left to read
// a message, and a box score not posted is kept as a file in the Documents
// folder.
//
// GUI thread. The clients and the scheduler must outlive it.
class BasketballQuitFinish final : public StrovikApiDelegate, public ZembraApiDelegate {
public:
    static constexpr double kWaitSeconds = 10;

    // `storedSignIn`: the statistics service's last sign-in; none: no new sign-in.
    // `documentsFolder`: where a box score not posted is kept.
    BasketballQuitFinish(StrovikApi& strovikApi, ZembraApi* zembraApi, const PartnerLoginStore* storedSignIn,
                         Scheduler& scheduler, QString documentsFolder);
    ~BasketballQuitFinish() override;
    BasketballQuitFinish(const BasketballQuitFinish&) = delete;
    BasketballQuitFinish& operator=(const BasketballQuitFinish&) = delete;

    // From now on both clients answer here, not to their delegates: while the
    // quit's question is open nothing else can answer for the game (End Game's
    // box-score question gets no stop to follow). start() takes them if not held.
    void hold();
    // `zembraEventId`: the platform's event to stop; empty when there is none
    // to stop there (or End Game stopped it). The broadcast's stop is sent
    // unless End Game's is on its way (its answer is waited for) or the service
    // accepted it: then only the box score is left. A box score already on its
    // way is waited for and never sent again, whatever `postBoxscore` says, and
    // one the service took is not sent again. `done` runs once, on the GUI thread.
    void start(const QString& zembraEventId, bool postBoxscore, std::function<void()> done);
    bool isDone() const { return !m_done; }

    // StrovikApiDelegate
    void strovikApiLoginResponse(const Result<QJsonObject>& reply) override;
    void strovikApiDidStopBroadcast(const QString& message) override;
    void strovikApiBroadcastDidStopWithError(const QString& error) override;
    void strovikApiDidCreateBoxscore(const QString& message) override;
    void strovikApiBoxscoreCouldNotBeCreated(const QString& error) override;
    void strovikApiSignInExpired(SignedInRequest request, const QString& error) override;
    // ZembraApiDelegate
    void zembraApiLoginResponse(const LoginDataObject&) override {}
    void zembraApiErrorOccurred(const QString& message, const QString& title, int type) override;
    void zembraApiStopEventResponse(const QString& text) override;

private:
    enum class Step { PlatformStop, BroadcastStop, Boxscore };
    QString describe(Step step) const;
    // The step's answer: sent, or not sent and why.
    void answered(Step step, const QString& failure = QString());
    void send(Step step);
    void finish();
    // The box score kept in the Documents folder; says where, or why not, for the log.
    QString keepUnsentBoxscore();
    void giveDelegatesBack();

    StrovikApi& m_strovik;
    ZembraApi* m_zembra;
    const PartnerLoginStore* m_storedSignIn;
    Scheduler& m_scheduler;
    const QString m_documentsFolder;
    StrovikApiDelegate* m_strovikDelegate = nullptr;
    ZembraApiDelegate* m_zembraDelegate = nullptr;
    bool m_delegatesTaken = false;
    bool m_postBoxscore = false;
    size_t m_plays = 0;
    bool m_boxscoreSent = false;
    bool m_signInRenewed = false;       // the stored sign-in was tried once
    std::optional<Step> m_afterSignIn;  // the step sent again once signed in
    std::map<Step, bool> m_waiting;     // the steps sent and not answered
    QStringList m_notSent;              // each with why
    QStringList m_sent;                 // what the service took
    std::function<void()> m_done;
    ScheduledTimer m_bound;
};
