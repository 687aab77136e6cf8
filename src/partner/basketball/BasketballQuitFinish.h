#pragma once
#include "partner/StrovikApiDelegate.h"
#include "partner/ZembraApiDelegate.h"
#include "platform/Scheduler.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <map>

class StrovikApi;
class ZembraApi;

// Ends the running basketball game before the program quits, as End Game
// ends it: the partner platform's event stop, the statistics broadcast's stop
// and then, when chosen, its box score with the game's play-by-play. Until it
// is done it hears both clients' answers in place of their delegates, and
// gives the delegates back when done. Done once every request answered, or
// after kWaitSeconds; whatever was not sent is then named in the log, since
// nobody is left to read a message.
//
// GUI thread. The clients and the scheduler must outlive it.
class BasketballQuitFinish final : public StrovikApiDelegate, public ZembraApiDelegate {
public:
    static constexpr double kWaitSeconds = 10;

    BasketballQuitFinish(StrovikApi& strovikApi, ZembraApi* zembraApi, Scheduler& scheduler);
    ~BasketballQuitFinish() override;
    BasketballQuitFinish(const BasketballQuitFinish&) = delete;
    BasketballQuitFinish& operator=(const BasketballQuitFinish&) = delete;

    // `zembraEventId`: the platform's event to stop; empty when there is none
    // to stop there. `stopsSent`: End Game already sent both stops (its box-score
    // question may be open), so only the box score is left. `done` runs once,
    // on the GUI thread.
    void start(const QString& zembraEventId, bool postBoxscore, std::function<void()> done, bool stopsSent = false);
    bool isDone() const { return !m_done; }

    // StrovikApiDelegate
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
    void finish();
    void giveDelegatesBack();

    StrovikApi& m_strovik;
    ZembraApi* m_zembra;
    Scheduler& m_scheduler;
    StrovikApiDelegate* m_strovikDelegate = nullptr;
    ZembraApiDelegate* m_zembraDelegate = nullptr;
    bool m_delegatesTaken = false;
    bool m_postBoxscore = false;
    size_t m_plays = 0;
    std::map<Step, bool> m_waiting;  // the steps sent and not answered
    QStringList m_notSent;           // each with why
    std::function<void()> m_done;
    ScheduledTimer m_bound;
};
