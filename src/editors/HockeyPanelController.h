#pragma once
#include "platform/LifetimeGuard.h"
#include "platform/NotificationCenter.h"
#include "platform/Scheduler.h"
#include "scoreboard/TQTimerButton.h"
#include "scoreboard/TQTimerButtonDelegate.h"

#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>

class SBStorage;
class ScoreboardBase;

// The hockey control strip's logic: the game clock's start, pause, reset and one-second
// steps, the second counters, and four penalty timers (clock buttons, two per team) whose
// remaining times the board turns into its power-play clock. The timers count on the
// penalty clocks the board keeps, so a panel made later (after the board editor's Done)
// shows the penalties and the running state of the board it is given. The timers are the
// only widgets here: the strip's widget places them.
// Main thread only; the store, centre and scheduler outlive the panel.
class HockeyPanelController : private TQTimerButtonDelegate {
public:
    // In the order every call to the board uses.
    enum class Penalty { Away1 = 0, Away2, Home1, Home2 };
    static constexpr double kMinorPenalty = 120;
    static constexpr double kMajorPenalty = 300;
    static constexpr double kPenaltyStep = 10;
    static constexpr double kGameClockStep = 1;

    HockeyPanelController(SBStorage& storage, NotificationCenter& center, Scheduler& scheduler);
    ~HockeyPanelController() override;
    HockeyPanelController(const HockeyPanelController&) = delete;
    HockeyPanelController& operator=(const HockeyPanelController&) = delete;

    // The board the panel drives (not owned: a board that goes away reads as none). The
    // panel takes its penalties and running state, and aligns its clocks.
    void setupScoreboard(ScoreboardBase* board);
    ScoreboardBase* scoreboard() const { return board(); }

    // Called after anything the widget shows changed (titles, selection, running state).
    void setOnChanged(std::function<void()> handler) { m_onChanged = std::move(handler); }

    // What the strip shows, read once when the widget is built.
    bool showsSecondCounters() const;
    bool showsPenalties() const;
    QString homeName() const;
    QString awayName() const;
    QString scoreType() const;
    static QString penaltiesCaption() { return QStringLiteral("Player Penalties"); }

    // The start/pause button's state: the clocks run.
    bool clocksRunning() const { return m_running; }
    void toggleClock();
    void resetGameClock();
    void increaseClock() { changeGameClock(kGameClockStep); }
    void decreaseClock() { changeGameClock(-kGameClockStep); }

    // A tap cycles the penalty's length: none, 2:00, 5:00, none.
    void playerPenaltyAction(Penalty which);
    void increaseSelectedPenalty() { changeSelectedPenalty(kPenaltyStep); }
    void decreaseSelectedPenalty() { changeSelectedPenalty(-kPenaltyStep); }
    std::optional<Penalty> selectedPenalty() const { return m_selected; }
    const TQTimerButton& penalty(Penalty which) const { return *m_penalties[index(which)]; }
    // The timer to show; it stays the panel's (a widget that shows it hands it back).
    TQTimerButton* penaltyTimer(Penalty which) const { return m_penalties[index(which)].get(); }

    void homeIncrease() { changeSecondCounter(true, 1); }
    void homeDecrease() { changeSecondCounter(true, -1); }
    void awayIncrease() { changeSecondCounter(false, 1); }
    void awayDecrease() { changeSecondCounter(false, -1); }

private:
    static size_t index(Penalty which) { return static_cast<size_t>(which); }
    ScoreboardBase* board() const { return m_boardAlive.expired() ? nullptr : m_board; }
    void takeBoard(ScoreboardBase* board);
    // TQTimerButtonDelegate
    void timerButtonDidChange(TQTimerButton& button) override;
    void timerButtonDidFinshedCountDownTime(TQTimerButton& button) override;
    void startTimers();
    void pauseTimers();
    void syncClocks();
    void updatePowerPlay();
    void changeGameClock(double seconds);
    void changeSelectedPenalty(double seconds);
    void changeSecondCounter(bool home, int64_t step);
    void penaltyFinished(Penalty which);
    void gameClockFinished();
    void changed();

    SBStorage& m_sb;
    Scheduler& m_scheduler;
    ScoreboardBase* m_board = nullptr;
    LifetimeGuard::Token m_boardAlive;
    std::array<std::unique_ptr<TQTimerButton>, 4> m_penalties;
    std::optional<Penalty> m_selected;
    bool m_running = false;
    std::function<void()> m_onChanged;
    NotificationObservation m_boardChanged;
    NotificationObservation m_clockFinished;
    // Last, so a queued hop to the main queue never runs on a panel being destroyed.
    LifetimeGuard m_lifetime;
};
