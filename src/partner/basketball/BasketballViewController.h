#pragma once
#include "main_screen/BasketballControlsHost.h"
#include "partner/StrovikStatEvent.h"
#include "partner/basketball/AZWizardViewControllerDelegate.h"
#include "partner/basketball/ZembraBroadcastObject.h"
#include "platform/LifetimeGuard.h"
#include "platform/NotificationCenter.h"
#include "platform/Scheduler.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class BasketballQuitFinish;
class BasketballWizard;
class SBStorage;
class ScoreboardBase;
class Scheduler;
class SecretStore;
class Settings;
class StrovikApi;
class UIEngine;
class ZembraApi;

// What the basketball controls' widget shows.
struct BasketballControlsState {
    QString homeTeamLabel, awayTeamLabel;
    QColor homeTeamColor, awayTeamColor;
    int selectedPeriod = 1;  // the period button drawn navy
    bool clockSelected = false;
    QColor clockSelectedColor;  // the clock button's background while selected
    bool clockViewsHidden = false;
    bool liveStreamSelected = false;
    QColor liveStreamSelectedColor;
    bool liveStreamLabelHidden = false;
    bool scoringRowsHidden = false;  // the score, foul and period rows and the edit button
    bool overlayShown = false;       // the dimmed picture behind the wizard
    BasketballCameraStatus camera;   // what the camera's stream and recording really do
};

// The partner basketball controls laid over the camera screen: big buttons for
// points, fouls, periods, the game clock, the horn, missed shots and
// highlights. It drives the camera screen's board through the board store,
// records each scoring action as a stat event for the box score, starts and
// stops the live stream through the camera screen's notifications, and owns
// the set-up wizard's results. Widget-free; the widget forwards presses with
// the button's tag. GUI thread (the wizard's results may come from any thread
// and are moved to it).
class BasketballViewController final : public QObject, public AZWizardViewControllerDelegate {
    Q_OBJECT
public:
    struct Dependencies {
        SBStorage& sb;
        Settings& settings;
        SecretStore& secrets;
        NotificationCenter& center;
        Scheduler& scheduler;  // its clock times the stat events
        StrovikApi& strovikApi;
        ZembraApi* zembraApi = nullptr;  // the partner streaming platform; none: no event to stop
        // Opens the settings; `ended` runs when the user closed them. None: a toast says so.
        std::function<void(std::function<void()> ended)> showSettingsPane;
        // Opens a text message with this text. None: the text is copied by the widget's owner.
        std::function<void(const QString& text)> sendMessage;
        // The status widgets' registry; its buttons' taps go there. None: they do nothing.
        UIEngine* ui = nullptr;
    };

    // The load: takes the stores, forces the board and the streaming settings
    // of this edition and applies its recording settings.
    explicit BasketballViewController(Dependencies dependencies, QObject* parent = nullptr);
    ~BasketballViewController() override;

    // The wizard the controls own (not owned here; the host keeps it longer).
    // It gets this controller as delegate and the statistics client.
    void setWizard(BasketballWizard* wizard);
    BasketballWizard* wizard() const { return m_wizard; }

    const BasketballControlsState& state() const { return m_state; }

    // --- The camera screen's operations --------------------------------------------------
    void setScoreboard(ScoreboardBase* board);
    ScoreboardBase* scoreboard() const;
    void showControls(bool show);
    void hideClockViews(bool hidden);
    void setTeamLabels(const QString& home, const QString& away);
    void resumeFromBackground();
    // Before a quit: a running game ends as End Game ends it (the broadcast's
    // stop and its box score, the platform's event stop). `askFirst` (the user
    // quit) first asks whether to post the play-by-play; unanswered, it is
    // posted. `done` runs once all was sent, or after the bounds.
    void finishGameBeforeQuit(bool askFirst, std::function<void()> done);
    // A game was started and has not ended.
    bool gameIsRunning() const { return m_zembraBroadcast.has_value() && !m_zembraBroadcast->eventId.isEmpty(); }
    // The screen stopped the game clock: its button no longer says it runs.
    void gameClockStopped();
    void setCameraStatus(const BasketballCameraStatus& status);
    // The live-stream button's title: what the camera really does while a game runs.
    QString liveStreamTitle() const;
    Scheduler& scheduler() const { return m_deps.scheduler; }

    // --- Button actions (the tag carries the value) --------------------------------------
    void homeScoreChange(int tag) { scoreChange(true, tag); }
    void awayScoreChange(int tag) { scoreChange(false, tag); }
    void homeFoulsChange(int tag) { foulsChange(true, tag); }
    void awayFoulsChange(int tag) { foulsChange(false, tag); }
    void periodChange(int tag);
    void toggleClock();
    void changeClock(int tag);
    void resetClock();
    void resetScores();
    void resetFouls();
    void playHorn();
    void shotMissed();
    void highlight(int tag);
    void toggleStartStop();
    void editGame();
    void shareBroadcast();
    void showSettings();
    void toggleAudio(QObject* button);
    void toggleZoom(QObject* button);

    // --- Other operations -----------------------------------------------------------------
    void showWizard(bool show);
    void selectPeriodButton(int tag);
    void setHomeAndAwayLabels();
    void updateScoresAndLabels();
    void updateTeamLabelsAndColors();
    void startLiveStreaming();
    void addEvent(StrovikEventCode code, const QString& team);
    StrovikStatEvent createStrovikStatEvent(StrovikEventCode code, const QString& team) const;
    int64_t arvenzaVideoQuality() const;
    void setRecordingResolution();
    // The stored scores into the statistics client's game, for the box score.
    void setFinalStats();
    // Monotonic seconds of the last stream start (or the load).
    std::optional<double> recordingStartTime() const { return m_recordingStartTime; }
    const std::optional<ZembraBroadcastObject>& zembraBroadcast() const { return m_zembraBroadcast; }

    // AZWizardViewControllerDelegate
    void azWizardDidCloseWithBroadcast(const std::optional<BroadcastObject>& broadcast) override;
    void azWizardBroadcastWasStopped(const QString& text) override;
    void azWizardMessageReceived(const QString& text) override;
    void azWizardWantsToBeShown() override;

    static constexpr const char* kArvenzaAccountName = "Arvenza";
    static constexpr const char* kRecordingResolutionKey = "SettingsArvenzaRecordingResolutionKey";
    static constexpr const char* kBitRateKey = "SettingsArvenzaBitRateKey";
    static constexpr int64_t kForcedVideoQuality = 8;
    static constexpr const char* kStopQuestion = "Are you sure you want to stop recording the game?";
    static constexpr const char* kClockQuestion =
        "Live Streaming has not started yet. Are you sure you want to continue?";
    static constexpr double kQuitQuestionSeconds = 20;
    static constexpr const char* kQuitQuestionTitle = "Quit During the Game?";
    static constexpr const char* kQuitPostButton = "Post Boxscore and Quit";
    static constexpr const char* kQuitDiscardButton = "Quit Without Boxscore";
    static constexpr const char* kRecordToDiskQuestion =
        "Would you like to record a video to the device while streaming?";

signals:
    void stateChanged();

private:
    void scoreChange(bool home, int tag);
    void foulsChange(bool home, int tag);
    void forceBoardSettings();
    void forceStreamingSettings();
    void closedWithBroadcast(const ZembraBroadcastObject& broadcast);
    void answeredRecordToDisk(bool yes);
    void startStreamFromLink(const QString& rtmpUrl);
    void endGame();
    QString quitQuestion() const;
    void endGameForQuit(bool postBoxscore);
    void startClock(const QColor& tint);
    // Runs `work` on the GUI thread: at once when called there, else queued.
    void onMain(std::function<void()> work);
    void changed() { emit stateChanged(); }
    double now() const;

    Dependencies m_deps;
    BasketballWizard* m_wizard = nullptr;
    ScoreboardBase* m_board = nullptr;
    LifetimeGuard::Token m_boardAlive;
    BasketballControlsState m_state;
    std::optional<ZembraBroadcastObject> m_zembraBroadcast;
    std::optional<double> m_recordingStartTime;
    NotificationObservation m_boardChanged;
    NotificationObservation m_labelsChanged;
    LifetimeGuard m_lifetime;
    bool m_editingGame = false;  // the wizard is open on the running game (editGame)
    bool m_gameEnding = false;  // End Game sent the stops; the wizard has not reported the end yet
    std::unique_ptr<BasketballQuitFinish> m_quitFinish;
    std::function<void()> m_quitDone;  // the quit waits for it until the game is ended
    ScheduledTimer m_quitQuestionBound;
};
