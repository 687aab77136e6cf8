/*
 * Runs the basketball controls. Button presses become changes on the live scoreboard, or on the
 * stored scoreboard settings when no board is alive, and scoring presses also add a stat event to
 * the statistics client. It runs the game clock and drives the live stream through notifications
 * and the setup wizard. Its view state lives in m_state, and changed() follows each edit so the
 * widgets redraw. Wizard callbacks may arrive on any thread; onMain() moves them to the GUI
 * thread, and m_lifetime's token keeps queued work and alert answers from running after
 * destruction. Quitting mid-game is handed to a BasketballQuitFinish, after an optional question
 * bounded by kQuitQuestionSeconds.
 */
#include "partner/basketball/BasketballViewController.h"

#include "app/LiveStreamAccount.h"
#include "app/SBColors.h"
#include "app/Settings.h"
#include "app/TQAlert.h"
#include "editors/BoardChangeObservation.h"
#include "editors/EditScoreboardController.h"
#include "live/LiveStreamNotifications.h"
#include "main_screen/UIEngine.h"
#include "partner/StrovikApi.h"
#include "partner/ZembraApi.h"
#include "partner/basketball/BasketballQuitFinish.h"
#include "partner/basketball/BasketballWizard.h"
#include "platform/AppPaths.h"
#include "platform/MainQueue.h"
#include "platform/Scheduler.h"
#include "platform/UserDefaults.h"
#include "scoreboard/SBStorage.h"
#include "scoreboard/ScoreboardBase.h"
#include "scoreboard/ScoreboardNotifications.h"
#include "scoreboard/TextLabelState.h"

#include <utility>
#include <QCoreApplication>
#include <QThread>
#include <algorithm>
#include <cmath>

namespace {
// Converted once. kRed tints a started clock or live stream, kGreen a stopped one.
const QColor kRed = SBColors::sbRedColor().toQColor();
const QColor kGreen = SBColors::sbGreenColor().toQColor();

// A negative time is clamped to 0 and then floored: 3725.9 gives 3725, which gives "01:02:05".
QString elapsedText(double seconds) {
    const int64_t total = static_cast<int64_t>(std::floor(std::max(0.0, seconds)));
    return QString::asprintf("%02lld:%02lld:%02lld", static_cast<long long>(total / 3600),
                             static_cast<long long>(total / 60 % 60), static_cast<long long>(total % 60));
}

// Text that is not a number, or is zero or negative, reads as 0; " 12 " gives 12.
int64_t scoreValue(const QString& text) {
    bool ok = false;
    const qlonglong value = text.trimmed().toLongLong(&ok);
    return ok && value > 0 ? value : 0;
}

// Every yes/no question here has an empty title. The answer arrives later through the callback,
// which is why callers capture a lifetime token.
void ask(const QString& message, std::function<void(bool)> answer) {
    TQAlert::displayAlert(QStringLiteral(""), message, QStringLiteral("Yes"), QStringLiteral("No"), std::move(answer));
}
}  // namespace

BasketballViewController::BasketballViewController(Dependencies dependencies, QObject* parent)
    : QObject(parent), m_deps(std::move(dependencies)) {
    // Follows the current board so scoreboard() can reach it, and reloads the team labels when
    // they change elsewhere.
    m_boardChanged = observeBoardChanges(m_deps.center, [this](ScoreboardBase* board) { setScoreboard(board); });
    m_labelsChanged = NotificationObservation(
        m_deps.center, m_deps.center.addObserver(QString::fromLatin1(HomeAndAwayLabelsChangedNotification),
                                                 [this](const Notification&) { setHomeAndAwayLabels(); }));
    // The period is set before setHomeAndAwayLabels(), whose changed() draws the state.
    m_state.selectedPeriod = 1;
    setHomeAndAwayLabels();
    // Set at construction so stat events carry a timer before any stream starts;
    // startLiveStreaming() resets it.
    m_recordingStartTime = now();
    // Overwrites the stored board style, stream settings and recording output every time the
    // controller is built.
    forceBoardSettings();
    forceStreamingSettings();
    setRecordingResolution();
}

BasketballViewController::~BasketballViewController() {
    // Revoked first, so work queued through onMain() and pending alert answers see an expired
    // token.
    m_lifetime.revoke();
    if (m_wizard) m_wizard->setDelegate(nullptr);
}

double BasketballViewController::now() const { return m_deps.scheduler.clock().now(); }

// Runs the work at once when there is no application or the caller is already on its thread;
// otherwise it queues the work to the main thread and drops it if this object is gone by then.
void BasketballViewController::onMain(std::function<void()> work) {
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) return work();
    MainQueue::async([alive = m_lifetime.token(), work = std::move(work)] {
        if (!alive.expired()) work();
    });
}

void BasketballViewController::forceBoardSettings() {
    SBStorage& sb = m_deps.sb;
    sb.setStyle(SBStyle::Logoboard);
    sb.setShowGameClock(false);
    sb.setUseAwayLogo(false);
    sb.setUseHomeLogo(false);
    sb.setScoreType(QStringLiteral(""));
    sb.setGameDescription(QStringLiteral(""));
    sb.setGameType(QStringLiteral("Period"));
}

// Turns streaming on without saving to disk and fixes the quality at kForcedVideoQuality. The
// account is a copy, so it is written back.
void BasketballViewController::forceStreamingSettings() {
    Settings& settings = m_deps.settings;
    settings.setLiveStreamEnabled(true);
    settings.setLiveStreamSaveToDisk(false);
    settings.setLiveStreamUseSeparateUX(false);
    settings.setLiveStreamSavingState(LiveStreamSavingState::Recording);
    LiveStreamAccount account = settings.liveStreamAccount();
    account.setVideoQuality(kForcedVideoQuality, settings.defaults());
    settings.setLiveStreamAccount(account);
}

// A bit rate below 1 counts as unset: it becomes 5 with HEVC or 8 without, and is stored. A
// nonzero resolution key gives 1080p with the default output. Zero gives a customised 720p; for
// example, without HEVC that is MostCompatible at 8.
void BasketballViewController::setRecordingResolution() {
    Settings& settings = m_deps.settings;
    UserDefaults& defaults = settings.defaults();
    const int64_t resolution = defaults.integerForKey(kRecordingResolutionKey);
    double bitRate = defaults.doubleForKey(kBitRateKey);
    const bool hevc = settings.deviceSupportsHEVC();
    if (bitRate < 1) {
        bitRate = hevc ? 5 : 8;
        defaults.setDouble(kBitRateKey, bitRate);
    }
    if (resolution != 0) {
        settings.setCustomizeVideoOutputSettings(false);
        settings.setVideoResolutionType(VideoResolutionType::HD1080);
        return;
    }
    settings.setCustomizeVideoOutputSettings(true);
    settings.setVideoResolutionType(VideoResolutionType::HD720);
    settings.setVideoFormatType(hevc ? VideoFormatType::HighEfficiency : VideoFormatType::MostCompatible);
    settings.setVideoBitRate(static_cast<float>(bitRate));
}

// The previous wizard stops calling back here before the new one is wired to this controller and
// the statistics client.
void BasketballViewController::setWizard(BasketballWizard* wizard) {
    if (m_wizard) m_wizard->setDelegate(nullptr);
    m_wizard = wizard;
    if (!m_wizard) return;
    m_wizard->setDelegate(this);
    m_wizard->setUpStrovikApi(&m_deps.strovikApi);
}

// ---- The camera screen's operations

void BasketballViewController::setScoreboard(ScoreboardBase* board) {
    // The board's token lets scoreboard() return null once the board is destroyed, instead of a
    // dangling pointer.
    m_board = board;
    m_boardAlive = board ? board->lifetimeToken() : LifetimeGuard::Token();
}

ScoreboardBase* BasketballViewController::scoreboard() const { return m_boardAlive.expired() ? nullptr : m_board; }

void BasketballViewController::showControls(bool show) {
    if (show && m_wizard) m_wizard->setIsShown(true);
    // A desktop window behaves as a tablet: the wizard follows the flag whatever the window's shape.
    showWizard(show);
}

void BasketballViewController::hideClockViews(bool hidden) {
    m_state.clockViewsHidden = hidden;
    changed();
}

void BasketballViewController::setTeamLabels(const QString& home, const QString& away) {
    m_state.homeTeamLabel = home;
    m_state.awayTeamLabel = away;
    changed();
}

void BasketballViewController::resumeFromBackground() {
    TQAlert::displayAlert(
        QStringLiteral("Restart Live Stream?"),
        QStringLiteral("Live stream stopped when app went to the background. Would you like to restart the Live Stream?"),
        QStringLiteral("Yes"), QStringLiteral("No"), [this, alive = m_lifetime.token()](bool yes) {
            if (yes && !alive.expired()) startLiveStreaming();
        });
}

// Keeps the remaining time in storage and clears the clock's selection.
void BasketballViewController::gameClockStopped() {
    if (ScoreboardBase* board = scoreboard()) m_deps.sb.setGameClockTime(board->gameClockLabel().getTimeRemaining());
    m_state.clockSelected = false;
    changed();
}

void BasketballViewController::setCameraStatus(const BasketballCameraStatus& status) {
    // A repeated, identical status causes no redraw.
    if (m_state.camera == status) return;
    m_state.camera = status;
    changed();
}

QString BasketballViewController::liveStreamTitle() const {
    // Not live gives "Go Live". Otherwise streaming takes precedence over connecting, which takes
    // precedence over recording.
    if (!m_state.liveStreamSelected) return tr("Go Live");
    const BasketballCameraStatus& camera = m_state.camera;
    if (camera.streaming) return tr("LIVE - End Game");
    if (camera.connecting) return tr("CONNECTING - End Game");
    if (camera.recording) return tr("RECORDING - End Game");
    return tr("NOT LIVE - End Game");
}

// ---- Scores, fouls, periods

void BasketballViewController::scoreChange(bool home, int tag) {
    SBStorage& sb = m_deps.sb;
    // tag is a signed step (-1 takes a point back), and the result is clamped at 0: home 2 with -1
    // gives 1, home 0 with -1 stays 0. The value is read from storage and written to the board
    // when one is alive, otherwise to storage.
    const int64_t value = std::max<int64_t>(0, (home ? sb.homeScore() : sb.awayScore()) + tag);
    if (ScoreboardBase* board = scoreboard()) {
        if (home) board->setHomeScore(value);
        else board->setAwayScore(value);
        board->updateScoreboard();
    } else if (home) {
        sb.setHomeScore(value);
    } else {
        sb.setAwayScore(value);
    }
    const QString team = home ? sb.homeTeam() : sb.awayTeam();
    // Only gains record events: 1 is a made free throw, 2 or 3 a made shot; -1 records nothing.
    if (tag == 1) addEvent(StrovikEventCode::FreeThrowMade, team);
    else if (tag == 2 || tag == 3) addEvent(StrovikEventCode::ShotMade, team);
}

void BasketballViewController::foulsChange(bool home, int tag) {
    SBStorage& sb = m_deps.sb;
    // Fouls live in the set-score fields, with the same clamp at 0; only +1 records a foul event.
    const int64_t value = std::max<int64_t>(0, (home ? sb.homeSetScore() : sb.awaySetScore()) + tag);
    if (ScoreboardBase* board = scoreboard()) {
        if (home) board->setHomeSetScore(value);
        else board->setAwaySetScore(value);
        board->updateScoreboard();
    } else if (home) {
        sb.setHomeSetScore(value);
    } else {
        sb.setAwaySetScore(value);
    }
    if (tag == 1) addEvent(StrovikEventCode::Foul, home ? sb.homeTeam() : sb.awayTeam());
}

void BasketballViewController::periodChange(int tag) {
    selectPeriodButton(tag);
    if (ScoreboardBase* board = scoreboard()) board->updateScoreboard();
}

void BasketballViewController::selectPeriodButton(int tag) {
    // The label text is clamped at 0. With a board it goes to the period label; without one it
    // goes to storage through periodFromText().
    const QString text = QString::number(std::max(tag, 0));
    if (ScoreboardBase* board = scoreboard()) board->setPeriodLabelText(text);
    else m_deps.sb.setPeriod(ScoreboardBase::periodFromText(text));
    m_state.selectedPeriod = tag;
    changed();
}

// ---- The game clock

void BasketballViewController::startClock(const QColor& tint) {
    // The tint only changes the state; the caller flips clockSelected and calls changed().
    if (ScoreboardBase* board = scoreboard()) board->gameClockLabel().start();
    m_state.clockSelectedColor = tint;
}

void BasketballViewController::toggleClock() {
    // Does nothing without a live board.
    ScoreboardBase* board = scoreboard();
    if (!board) return;
    TQTimerLabel& clock = board->gameClockLabel();
    SBStorage& sb = m_deps.sb;
    // Selected clock: a tap pauses it while it counts; a tap on a paused clock resets it to the
    // reset time and tints it green.
    if (m_state.clockSelected) {
        if (clock.counting()) {
            clock.pause();
        } else {
            clock.resetToTime(sb.gameClockResetTime());
            m_state.clockSelectedColor = kGreen;
        }
    } else if (board->homeScore() == 0 && board->awayScore() == 0 && !m_state.liveStreamSelected &&
               clock.getTimeRemaining() == sb.gameClockResetTime()) {
        // A fresh game (0-0, not live, clock at full time) asks before starting. The flag below
        // has already flipped to true by the time the answer comes; "No" sets it back to false.
        ask(QString::fromLatin1(kClockQuestion), [this, alive = m_lifetime.token()](bool yes) {
            if (alive.expired()) return;
            if (yes) startClock(kRed);
            else m_state.clockSelected = false;
            if (ScoreboardBase* b = scoreboard()) m_deps.sb.setGameClockTime(b->gameClockLabel().getTimeRemaining());
            changed();
        });
    } else {
        startClock(kRed);
    }
    // Reached on every branch, including before the question is answered, so storage holds the
    // time as it is now.
    sb.setGameClockTime(clock.getTimeRemaining());
    m_state.clockSelected = !m_state.clockSelected;
    changed();
}

void BasketballViewController::changeClock(int tag) {
    ScoreboardBase* board = scoreboard();
    if (!board) return;
    // The label applies tag itself; the result is then mirrored into storage.
    board->gameClockLabel().addTimeCountedByTime(tag);
    m_deps.sb.setGameClockTime(board->gameClockLabel().getTimeRemaining());
}

void BasketballViewController::resetClock() {
    // Each reset asks for confirmation first and checks the token, because the answer comes after
    // the tap.
    ask(QStringLiteral("Are you sure you want to reset the clock?"), [this, alive = m_lifetime.token()](bool yes) {
        if (!yes || alive.expired()) return;
        if (ScoreboardBase* board = scoreboard()) {
            board->gameClockLabel().resetToTime(m_deps.sb.gameClockResetTime());
            m_deps.sb.setGameClockTime(board->gameClockLabel().getTimeRemaining());
        }
    });
}

void BasketballViewController::resetScores() {
    ask(QStringLiteral("Are you sure you want to reset scores?"), [this, alive = m_lifetime.token()](bool yes) {
        if (!yes || alive.expired()) return;
        if (ScoreboardBase* board = scoreboard()) {
            // The two-argument form takes both teams' scores, the way updateScoresAndLabels() uses
            // it.
            board->setHomeScore(0, 0);
            board->updateScoreboard();
        } else {
            m_deps.sb.setHomeScore(0);
            m_deps.sb.setAwayScore(0);
        }
    });
}

void BasketballViewController::resetFouls() {
    ask(QStringLiteral("Are you sure you want to reset fouls?"), [this, alive = m_lifetime.token()](bool yes) {
        if (!yes || alive.expired()) return;
        if (ScoreboardBase* board = scoreboard()) {
            board->setHomeSetScore(0);
            board->setAwaySetScore(0);
            board->updateScoreboard();
        } else {
            m_deps.sb.setHomeSetScore(0);
            m_deps.sb.setAwaySetScore(0);
        }
    });
}

// ---- Horn, missed shots, highlights

void BasketballViewController::playHorn() { m_deps.center.post(QString::fromLatin1(VDPlaySoundHornNotification)); }

void BasketballViewController::shotMissed() {
    // A missed shot carries no team.
    addEvent(StrovikEventCode::ShotMissed, QStringLiteral(""));
    TQAlert::makeToast(QStringLiteral("Captured Missed Shot"), ToastPosition::Top, 1.0);
}

void BasketballViewController::highlight(int tag) {
    const GameDataObject& game = m_deps.strovikApi.broadcast().gameInfo;
    // Tag 2 credits the home team, any other tag the visitor. The names come from the statistics
    // client's game record, not from the board.
    addEvent(StrovikEventCode::Highlight, tag == 2 ? game.home.name : game.visitor.name);
    TQAlert::makeToast(QStringLiteral("Highlight Captured"), ToastPosition::Center, 1.0);
}

// ---- Stat events

void BasketballViewController::addEvent(StrovikEventCode code, const QString& team) {
    m_deps.strovikApi.addEvent(createStrovikStatEvent(code, team));
}

StrovikStatEvent BasketballViewController::createStrovikStatEvent(StrovikEventCode code, const QString& team) const {
    // A snapshot of storage at the moment of the press. The clock is the board's label text, or
    // "0:00" without one. The timer runs from the recording start: 65 s gives "00:01:05", and
    // there is an empty timer when no start is set.
    const SBStorage& sb = m_deps.sb;
    StrovikStatEvent event;
    event.team = team;
    event.setScoreH(sb.homeScore());
    event.setScoreV(sb.awayScore());
    event.setPeriod(sb.period());
    event.setEvent(code);
    ScoreboardBase* board = scoreboard();
    const bool hasClock = board && board->hasGameClockLabel() && board->gameClockLabel().timeLabel();
    event.clock = hasClock ? board->gameClockLabel().timeLabel()->text() : QStringLiteral("0:00");
    event.highlight = code == StrovikEventCode::Highlight;
    event.timer = m_recordingStartTime ? elapsedText(now() - *m_recordingStartTime) : QStringLiteral("");
    return event;
}

void BasketballViewController::setFinalStats() {
    // Copies the stored scores into the client's game record; endGame(), editGame() and the quit
    // path call it before the record is sent or edited.
    GameDataObject& game = m_deps.strovikApi.broadcast().gameInfo;
    game.scoreVisitor = m_deps.sb.awayScoreToString();
    game.scoreHome = m_deps.sb.homeScoreToString();
}

// ---- Labels

void BasketballViewController::setHomeAndAwayLabels() {
    const SBStorage& sb = m_deps.sb;
    m_state.homeTeamLabel = sb.homeTeam();
    m_state.awayTeamLabel = sb.awayTeam();
    // The colours are parsed from the stored colour strings.
    m_state.homeTeamColor = SBColors::sbColorFromString(sb.colorHomeTeam()).toQColor();
    m_state.awayTeamColor = SBColors::sbColorFromString(sb.colorAwayTeam()).toQColor();
    changed();
}

void BasketballViewController::updateScoresAndLabels() {
    // Only a kept platform broadcast supplies scores; a score that cannot be read becomes 0.
    if (!m_zembraBroadcast) return;
    const int64_t home = scoreValue(m_zembraBroadcast->homeScore);
    const int64_t away = scoreValue(m_zembraBroadcast->visitorScore);
    if (ScoreboardBase* board = scoreboard()) {
        board->setHomeScore(home, away);
    } else {
        m_deps.sb.setHomeScore(home);
        m_deps.sb.setAwayScore(away);
    }
    updateTeamLabelsAndColors();
}

void BasketballViewController::updateTeamLabelsAndColors() {
    if (!m_zembraBroadcast) return;
    // The broadcast's names and colours override the state, the board (or storage) and the stored
    // colours, which are saved as hex.
    const ZembraBroadcastObject& b = *m_zembraBroadcast;
    m_state.awayTeamLabel = b.visitorName;
    m_state.awayTeamColor = b.visitorColor;
    m_state.homeTeamLabel = b.homeName;
    m_state.homeTeamColor = b.homeColor;
    ScoreboardBase* board = scoreboard();
    if (board) {
        board->setAwayLabelText(b.visitorName);
        board->setHomeLabelText(b.homeName);
    } else {
        m_deps.sb.setAwayTeam(b.visitorName);
        m_deps.sb.setHomeTeam(b.homeName);
    }
    m_deps.sb.setColorAwayTeam(SBColors::hexStringFromColor(SBRgba::fromQColor(b.visitorColor)));
    m_deps.sb.setColorHomeTeam(SBColors::hexStringFromColor(SBRgba::fromQColor(b.homeColor)));
    // The board image is redrawn once, after labels and colours are both set.
    if (board) board->updateScoreboardImage();
    changed();
}

// ---- The live stream and the wizard

void BasketballViewController::showWizard(bool show) {
    // Without a wizard only the overlay flag changes.
    if (m_wizard) {
        if (show) m_wizard->setIsShown(true);
        m_wizard->showControls(show);
    }
    m_state.overlayShown = show;
    changed();
}

void BasketballViewController::startLiveStreaming() {
    // The start notification carries this object as its sender; the recording timer restarts, so
    // stat events count from the stream's start.
    m_state.liveStreamSelected = true;
    m_state.liveStreamLabelHidden = true;
    m_deps.center.post(QString::fromLatin1(kLiveStreamStartSelected), QVariant::fromValue<QObject*>(this));
    m_state.liveStreamSelectedColor = kRed;
    m_recordingStartTime = now();
    changed();
}

void BasketballViewController::toggleStartStop() {
    // Not live: the tap opens the wizard instead of asking to stop.
    if (!m_state.liveStreamSelected) return showWizard(true);
    ask(QString::fromLatin1(kStopQuestion), [this, alive = m_lifetime.token()](bool yes) {
        if (yes && !alive.expired()) endGame();
    });
}

void BasketballViewController::endGame() {
    // Marks that End Game sent the platform stop. endGameForQuit() reads it to avoid sending that
    // stop twice; a stop report or a message clears it.
    m_gameEnding = true;
    // The partner platform's event, when this game has one there.
    ZembraApi* zembra = m_deps.zembraApi;
    // The platform stop needs an access token and a kept event id.
    if (zembra && !zembra->accessToken().isEmpty() && m_zembraBroadcast && !m_zembraBroadcast->eventId.isEmpty())
        zembra->stopEvent(m_zembraBroadcast->eventId);
    m_deps.center.post(QString::fromLatin1(kLiveStreamStopSelected), QVariant::fromValue<QObject*>(this));
    // The box score the wizard posts after the stop takes its totals from here.
    setFinalStats();
    m_deps.strovikApi.stopBroadcast();
}

QString BasketballViewController::quitQuestion() const {
    // Worded by count: 1 gives "1 play", 5 gives "5 plays".
    const size_t plays = m_deps.strovikApi.strovikStatEvents().size();
    const QString count = plays == 1 ? QStringLiteral("1 play") : QStringLiteral("%1 plays").arg(plays);
    return QStringLiteral("The game %1 vs. %2 is still running, and its play-by-play (%3) has not been posted.\n\n"
                          "Quitting ends the game: the broadcast is stopped and the boxscore with the play-by-play is "
                          "posted before Vardlo quits. Without the boxscore the play-by-play is lost.")
        .arg(m_zembraBroadcast->homeName, m_zembraBroadcast->visitorName, count);
}

void BasketballViewController::finishGameBeforeQuit(bool askFirst, std::function<void()> done) {
    // With no game running, or a quit already in hand, done runs at once; a second quit request
    // starts nothing new.
    if (!gameIsRunning() || m_quitFinish || m_quitDone) return done();
    m_quitDone = std::move(done);
    ZembraApi* zembra = m_deps.zembraApi;
    // The platform client is passed only while it holds an access token.
    const bool platformEvent = zembra && !zembra->accessToken().isEmpty();
    m_quitFinish = std::make_unique<BasketballQuitFinish>(m_deps.strovikApi, platformEvent ? zembra : nullptr,
                                                          m_wizard ? m_wizard->storedSignIn() : nullptr,
                                                          m_deps.scheduler, AppPaths::documentsDir());
    // The quit ends the game from here on: the clients answer it, and End
    // Game's questions about the box score close unanswered, so only the
    // quit's answer decides what is sent.
    m_quitFinish->hold();
    if (m_wizard) m_wizard->closeBoxscoreQuestions();
    // A box score already on its way (or taken) leaves nothing to ask: the quit waits for it.
    if (!askFirst || m_deps.strovikApi.boxscoreState() != StrovikApi::BoxscoreState::None)
        return endGameForQuit(true);
    // The question cannot keep the program running: unanswered, the keeping answer is taken.
    m_quitQuestionBound = ScheduledTimer(m_deps.scheduler, m_deps.scheduler.after(kQuitQuestionSeconds, [this] {
        m_quitQuestionBound.release();
        endGameForQuit(true);
    }));
    TQAlert::displayAlertKeepingYes(QString::fromLatin1(kQuitQuestionTitle), quitQuestion(),
                                    QString::fromLatin1(kQuitPostButton), QString::fromLatin1(kQuitDiscardButton),
                                    [this, alive = m_lifetime.token()](bool post) {
                                        // A "post" answer sends the box score; the other button
                                        // ends the game without it.
                                        if (!alive.expired()) endGameForQuit(post);
                                    });
}

void BasketballViewController::endGameForQuit(bool postBoxscore) {
    // Answered, or the answer's time ran out: the other one does nothing.
    if (!m_quitDone) return;
    m_quitQuestionBound.reset();
    // The camera's stream and recording were stopped by the quit itself.
    // A box score on its way already carries the scores it was made with.
    if (m_deps.strovikApi.boxscoreState() == StrovikApi::BoxscoreState::None) setFinalStats();
    ZembraApi* zembra = m_deps.zembraApi;
    const bool platformEvent = zembra && !zembra->accessToken().isEmpty();
    // After End Game the platform's stop was sent; the broadcast's stop is sent
    // again unless the service accepted it.
    m_quitFinish->start(platformEvent && !m_gameEnding && m_zembraBroadcast ? m_zembraBroadcast->eventId : QString(),
                        postBoxscore, std::exchange(m_quitDone, nullptr));
}

void BasketballViewController::editGame() {
    // Editing needs a running platform event.
    if (!m_zembraBroadcast || m_zembraBroadcast->eventId.isEmpty()) {
        TQAlert::makeOkToast(QStringLiteral("A Live Stream needs to be started before a game can be edited."),
                             QStringLiteral("Game Not Started"), 10.0);
        return;
    }
    // The kept broadcast takes the board's scores as text.
    m_zembraBroadcast->homeScore = m_deps.sb.homeScoreToString();
    m_zembraBroadcast->visitorScore = m_deps.sb.awayScoreToString();
    // The wizard edits the statistics client's game record: it opens on the board's scores.
    setFinalStats();
    m_editingGame = true;
    m_state.overlayShown = true;
    if (m_wizard) m_wizard->editGame();
    changed();
}

void BasketballViewController::shareBroadcast() {
    if (!m_zembraBroadcast || m_zembraBroadcast->channelUri.isEmpty()) {
        TQAlert::makeOkToast(QStringLiteral("There is currently no URL associated with the broadcast. Contact support "
                                            "if you think this is an error."),
                             QStringLiteral("Share Broadcast Error"), 10.0);
        return;
    }
    // The contact list is emptied before the link is sent; without a sendMessage hook nothing is
    // sent.
    m_deps.settings.setSharingContactList(QStringLiteral(""));
    const QString text = QStringLiteral("Link to broadcast: %1").arg(m_zembraBroadcast->channelUri);
    if (m_deps.sendMessage) m_deps.sendMessage(text);
}

void BasketballViewController::showSettings() {
    if (!m_deps.showSettingsPane) {
        TQAlert::makeOkToast(QStringLiteral("The settings cannot be opened from here. Close the basketball controls and "
                                            "use the camera screen's settings."),
                             QStringLiteral("Settings"), 10.0);
        return;
    }
    // When the pane closes, the recording output is applied again, since the settings may have
    // changed the resolution or bit rate keys.
    m_deps.showSettingsPane([this, alive = m_lifetime.token()] {
        if (!alive.expired()) setRecordingResolution();
    });
}

void BasketballViewController::toggleAudio(QObject* button) {
    // Without a UIEngine the taps do nothing.
    if (m_deps.ui) m_deps.ui->toggleAudio(button);
}

void BasketballViewController::toggleZoom(QObject* button) {
    if (m_deps.ui) m_deps.ui->toggleZoom(button);
}

int64_t BasketballViewController::arvenzaVideoQuality() const {
    return m_deps.settings.defaults().integerForKey(LiveStreamAccount::kArvenzaVideoQualityKey);
}

void BasketballViewController::azWizardDidCloseWithBroadcast(const std::optional<BroadcastObject>& broadcast) {
    if (broadcast) {
        // The broadcast is converted before queueing, so the queued work holds its own copy.
        const ZembraBroadcastObject kept = ZembraBroadcastObject::fromBroadcast(*broadcast);
        onMain([this, kept] { closedWithBroadcast(kept); });
        return;
    }
    // Closed without a new broadcast. After an edit, the corrected fields are copied only when the
    // client's record is the same event; the kept values are then put back on the board.
    onMain([this] {
        showWizard(false);
        const bool edited = std::exchange(m_editingGame, false);
        if (m_zembraBroadcast && !m_zembraBroadcast->eventId.isEmpty()) {
            // A running game's update wrote the corrected names, colours and scores into the
            // statistics client's game record; the board takes them from there.
            const ZembraBroadcastObject corrected = ZembraBroadcastObject::fromBroadcast(m_deps.strovikApi.broadcast());
            if (edited && corrected.eventId == m_zembraBroadcast->eventId) {
                m_zembraBroadcast->homeName = corrected.homeName;
                m_zembraBroadcast->visitorName = corrected.visitorName;
                m_zembraBroadcast->homeColor = corrected.homeColor;
                m_zembraBroadcast->visitorColor = corrected.visitorColor;
                m_zembraBroadcast->homeScore = corrected.homeScore;
                m_zembraBroadcast->visitorScore = corrected.visitorScore;
            }
            updateScoresAndLabels();
        }
        if (m_wizard) m_wizard->setIsShown(false);
    });
}

void BasketballViewController::closedWithBroadcast(const ZembraBroadcastObject& broadcast) {
    // The kept broadcast decides whether the scoring rows and the board are hidden.
    m_zembraBroadcast = broadcast;
    m_state.scoringRowsHidden = broadcast.scoreboardIsHidden;
    if (ScoreboardBase* board = scoreboard()) board->setScoreboardHidden(broadcast.scoreboardIsHidden);
    if (m_wizard) m_wizard->setIsShown(false);
    changed();
    // The stream starts only after this answer, in answeredRecordToDisk().
    ask(QString::fromLatin1(kRecordToDiskQuestion), [this, alive = m_lifetime.token()](bool yes) {
        if (!alive.expired()) answeredRecordToDisk(yes);
    });
}

void BasketballViewController::answeredRecordToDisk(bool yes) {
    // The answer is stored before the stream starts, so the recording setting applies to it.
    m_deps.settings.setLiveStreamSaveToDisk(yes);
    // A stream without a recording blinks blue.
    if (m_deps.ui)
        if (BlinkingImage* light = m_deps.ui->recordingLight()) light->setIsLiveStream(!yes);
    showWizard(false);
    // A new game starts at period 1 with the broadcast's scores and labels.
    selectPeriodButton(1);
    updateScoresAndLabels();
    // The stream starts once the answer is in, so the recording to disk follows it.
    if (m_zembraBroadcast && !m_zembraBroadcast->rtmpUrlString.isEmpty())
        startStreamFromLink(m_zembraBroadcast->rtmpUrlString);
}

void BasketballViewController::startStreamFromLink(const QString& rtmpUrl) {
    // A link no account can be made from has been refused with a toast saying why.
    std::optional<LiveStreamAccount> account = LiveStreamAccount::createAccountFromRtmpLink(rtmpUrl);
    // A link no account can be made from leaves the stream unstarted.
    if (!account) return;
    Settings& settings = m_deps.settings;
    // The account takes the quality stored under the account key and kArvenzaAccountName, then is
    // added to the accounts and the preferences are saved before the stream starts.
    account->setVideoQuality(arvenzaVideoQuality(), settings.defaults());
    account->name = QString::fromLatin1(kArvenzaAccountName);
    account->addToLiveStreamAccounts(settings.defaults(), m_deps.secrets);
    settings.setPreferences();
    startLiveStreaming();
}

void BasketballViewController::azWizardBroadcastWasStopped(const QString& text) {
    onMain([this, text] {
        // The stop report returns the controls to "Go Live" with a green tint and the wizard open.
        m_deps.center.post(QString::fromLatin1(kLiveStreamStopSelected), QVariant::fromValue<QObject*>(this));
        m_state.liveStreamSelectedColor = kGreen;
        m_state.liveStreamSelected = false;
        m_state.liveStreamLabelHidden = false;
        // The platform client is reset too, when there is one.
        if (m_deps.zembraApi) m_deps.zembraApi->reset();
        // The game is over (its box score, if any, was posted before this report):
        // the next game starts with no events, no broadcast id and nothing to edit.
        m_deps.strovikApi.reset();
        m_zembraBroadcast.reset();
        m_editingGame = false;
        m_gameEnding = false;
        showWizard(true);
        if (!text.isEmpty()) TQAlert::makeToast(text);
    });
}

void BasketballViewController::azWizardWantsToBeShown() {
    onMain([this] {
        // Closing the wizard again puts the kept scores on the board: they are the board's own.
        if (m_zembraBroadcast) {
            // The kept broadcast takes the board's current scores, so closing the wizard does not
            // restore older ones.
            m_zembraBroadcast->homeScore = m_deps.sb.homeScoreToString();
            m_zembraBroadcast->visitorScore = m_deps.sb.awayScoreToString();
        }
        if (m_wizard) m_wizard->setIsShown(true);
        m_state.overlayShown = true;
        changed();
    });
}

void BasketballViewController::azWizardMessageReceived(const QString& text) {
    onMain([this, text] {
        // A stop that failed is reported only as a message: the game was not ended.
        m_gameEnding = false;
        TQAlert::makeOkToast(text, QStringLiteral("Broadcast Status Message"), 10.0);
    });
}
