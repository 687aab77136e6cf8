#pragma once
#include "platform/LifetimeGuard.h"
#include "platform/NotificationCenter.h"

#include <QString>
#include <functional>

class Scheduler;
class SBStorage;
class ScoreboardBase;
class TQTimerLabel;

// The game-clock panel's logic, without widgets. It drives the board's own game and
// shot clocks (so the panel and the board always show the same time) and writes their
// times into the board store after every operation, so the clocks come back where they
// were after a relaunch or a board rebuild. A clock the board's style lacks is never
// changed or stored. Main thread only.
class GameClockPanelController {
public:
    // What the panel shows; read once, when the panel is built.
    struct Layout {
        bool showScoreTypeControls = false;  // the second counter and the team names
        bool showShotClockControls = false;
        QString homeTeam, awayTeam;
        QString scoreType;  // the second counter's caption, on both sides
        QString shotClockCaption;
        QString shotClockReset1Title;  // tag 1
        QString shotClockReset2Title;  // tag 2
    };

    GameClockPanelController(SBStorage& storage, NotificationCenter& center, Scheduler& scheduler);
    ~GameClockPanelController();
    GameClockPanelController(const GameClockPanelController&) = delete;
    GameClockPanelController& operator=(const GameClockPanelController&) = delete;

    // Takes the board (not owned: the capture keeps it; a board that goes away reads as
    // none), shows whether its game clock runs, and aligns the clocks. Later boards come with the board-changed notification.
    void setupScoreboard(ScoreboardBase* board);
    ScoreboardBase* scoreboard() const;

    Layout layout() const;

    // The start button's selected state: true from a start until the next pause, reset
    // or end of the game clock's countdown.
    bool running() const { return m_running; }
    // The camera screen clears it when it stops the game clock itself.
    void setRunning(bool running);
    // Told whenever running() changes.
    void setRunningChangedHandler(std::function<void(bool)> handler) { m_runningChanged = std::move(handler); }

    void toggleClock();
    void resetGameClock();
    void increaseClock() { moveGameClock(1.0); }
    void decreaseClock() { moveGameClock(-1.0); }
    void increaseShotClock() { moveShotClock(1.0); }
    void decreaseShotClock() { moveShotClock(-1.0); }
    // Tag 1 resets the shot clock to its first reset time, tag 2 to its second.
    void shotClockAction(int tag);
    void homeIncrease() { changeSetScore(true, 1); }
    void homeDecrease() { changeSetScore(true, -1); }
    void awayIncrease() { changeSetScore(false, 1); }
    void awayDecrease() { changeSetScore(false, -1); }

    // Moves the shot clock so that both clocks tick over together, and stores it.
    void syncClocks();

    static constexpr int kShotClockResetTag1 = 1;
    static constexpr int kShotClockResetTag2 = 2;

private:
    ScoreboardBase* board() const;
    bool hasGameClock() const;
    bool hasShotClock() const;
    void storeGameClock();
    void storeShotClock();
    void moveGameClock(double seconds);
    void moveShotClock(double seconds);
    void changeSetScore(bool home, int64_t delta);
    void clockDidFinish(const TQTimerLabel* clock);
    void gameClockEnded();

    SBStorage& m_storage;
    Scheduler& m_scheduler;
    ScoreboardBase* m_board = nullptr;
    LifetimeGuard::Token m_boardAlive;
    bool m_running = false;
    std::function<void(bool)> m_runningChanged;
    NotificationObservation m_boardChanged;
    NotificationObservation m_clockFinished;
    LifetimeGuard m_lifetime;
};
