/*
 * Turns the companion remote's text into actions on the camera screen and the stored scoreboard.
 * Incoming text is a single command, a batch of commands or a request. Commands are parsed and
 * looked up in a table indexed by their code, then dispatched to a private member action. Requests
 * go through a switch and mark a response as expected. Board-only commands inside a batch merge
 * their redraw needs into pending board work, which is flushed once: at the end of the batch, or
 * before any command that is not board-only. Values pass through RemoteCommandChecks first. A
 * refused command is only logged.
 */
#include "main_screen/RemoteCommandHandler.h"

#include "app/SBColors.h"
#include "app/Settings.h"
#include "app/StoredText.h"
#include "app/TQAlert.h"
#include "main_screen/MainScreenRemote.h"
#include "main_screen/MainViewController.h"
#include "main_screen/RemoteCodes.h"
#include "main_screen/RemoteCommandChecks.h"
#include "main_screen/RemoteScreenPort.h"
#include "main_screen/RemoteSyncPort.h"
#include "main_screen/RemoteToggleController.h"
#include "platform/Log.h"
#include "remote/RemoteCommandBatch.h"
#include "remote/RemoteCommandTable.h"
#include "remote/RemoteLog.h"
#include "remote/RemoteParseError.h"
#include "remote/RemoteProtocolVersion.h"
#include "scoreboard/Label.h"
#include "scoreboard/SBStorage.h"
#include "scoreboard/ScoreboardBase.h"
#include "scoreboard/VDUtils.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {
using C = RemoteCommandCode;
using H = RemoteCommandHandler;

// One row per command code: what the camera screen does with it, and whether
// it only changes the board (inside a batch its drawing may wait for the end;
// any other command sees the board drawn first).
struct CommandRow {
    C code;
    // A pointer to one of the handler's private members, called on this with the parsed message.
    H::Action action;
    // When false, handleCommand flushes pending board work before the action runs.
    bool boardOnly = false;
};
}  // namespace

// Lives here so that the table may name the handler's private actions.
struct RemoteCommandActions {
    // The row at index i must hold the code whose value is i, and the static_assert below checks
    // this at build time. A new code therefore needs its row in that exact place, even when its
    // action is nothing.
    static constexpr CommandRow kRows[] = {
        {C::VersionCheck, &H::processVersion},
        {C::ImageChunkSize, &H::nothing},  // the link consumes it; inside a batch it means nothing
        {C::SyncRequest, &H::syncRequest},
        {C::DimScreen, &H::dimScreen},
        {C::RemoteLinkOff, &H::remoteLinkOff},
        {C::Recording, &H::recording},
        {C::HomeName, &H::teamName, true},
        {C::AwayName, &H::teamName, true},
        {C::Period, &H::period, true},
        {C::Description, &H::description, true},
        {C::TeamColors, &H::teamColors, true},
        {C::Scores, &H::scores, true},
        {C::HomeSetScore, &H::counter, true},
        {C::AwaySetScore, &H::counter, true},
        {C::HomeMatchScore, &H::counter, true},
        {C::AwayMatchScore, &H::counter, true},
        {C::OtherValue, &H::counter, true},
        {C::ClockTimes, &H::clockTimes, true},
        {C::NineBallRack, &H::nineBallRack, true},
        {C::HomePossession, &H::homePossession, true},
        {C::PenaltyClocks, &H::penaltyClocks, true},
        {C::AudioMuted, &H::audioMuted},
        {C::Zoom, &H::zoom},
        {C::BoardVisible, &H::boardVisible},
        {C::TakePhoto, &H::takePhoto},
        {C::SwapTeams, &H::swapTeamsFromRemote, true},
        {C::CameraView, &H::cameraView},
        {C::GoLiveEvent, &H::goLiveEvent},
        {C::Highlight, &H::processHighlightClip},
        {C::BatchMarker, &H::nothing},  // a batch is split before it gets here
    };

    // Compares each row's code with its position. One reordered or skipped row makes every later
    // row mismatch, so this returns false and the build stops.
    static constexpr bool rowsFollowTheirCodes() {
        for (size_t i = 0; i < std::size(kRows); ++i)
            if (kRows[i].code != C(i)) return false;
        return true;
    }
    // A lookup in constant time by the code's value. With the 30 rows here, a code value of 30 or
    // more gives null, and handleCommand drops that command without a log.
    static const CommandRow* row(C code) {
        const auto index = size_t(code);
        return index < std::size(kRows) ? &kRows[index] : nullptr;
    }
};
static_assert(RemoteCommandActions::rowsFollowTheirCodes(), "the action of a code is found by indexing with it");

RemoteCommandHandler::RemoteCommandHandler(MainViewController& screen, Settings& settings, SBStorage& sb, Ports ports)
    : m_screen(screen), m_settings(settings), m_sb(sb), m_ports(ports) {}

// Null without a live session. Callers then write to the store instead, and the screen's
// scoreboard is asked for only once a session exists.
ScoreboardBase* RemoteCommandHandler::board() const {
    return m_screen.hasLiveSession() ? m_screen.scoreboard() : nullptr;
}

// Only logs, under the command's name from the protocol table or "unknown"; nothing is sent back
// to the remote. It returns void, so actions can stop with "return refuse(...)".
void RemoteCommandHandler::refuse(const RemoteCommandMessage& command, const QString& why) const {
    const RemoteCommandRow* row = RemoteCommandTable::row(int64_t(command.code));
    Log::warning(kRemoteLog, QStringLiteral("refused the remote's %1 command: %2")
                                 .arg(QString::fromLatin1(row ? row->name : "unknown"), why));
}

// ---- Link events

void RemoteCommandHandler::vardloCentralDidConnectToPeripheral() {
    // The link is marked incomplete until the remote's sync finishes it. The battery timer is
    // stopped and then started, so it begins afresh on each connection.
    m_ports.sync.setRemoteConnectionComplete(false);
    if (m_settings.hideControlsWhenConnectedToRemote()) m_screen.setControlViewsHidden(true);
    // No battery status now: the remote asks for a sync.
    m_ports.sync.stopBatteryTimer();
    m_ports.sync.startBatteryTimer();
    m_ports.screen.setBluetoothButtonSelected(true);
    // While linked the remote drives the clocks, the rack and the penalties.
    m_screen.stopGameClockTimer(true);
    m_screen.showNineBallControls(false);
    m_screen.showHockeyControls(false);
}

// Undoes what a connection set up: the controls show again, the remote switch is stored as off,
// dimming and the sync record timer end, and the screen port drops the central.
void RemoteCommandHandler::vardloCentralDidDisconnectFromPeripheral() {
    m_ports.sync.setRemoteConnectionComplete(false);
    m_screen.setControlViewsHidden(false);
    m_ports.sync.stopBatteryTimer();
    m_ports.screen.dropCentral();
    m_settings.defaults().setBool(RemoteToggleController::kRemoteSwitchKey, false);
    m_ports.screen.setBluetoothButtonSelected(false);
    m_screen.turnOffScreenDimming();
    m_ports.sync.stopRemoteSyncRecordTimer();
    // The panels the stored board calls for come back.
    const SBStyle style = m_sb.style();
    m_screen.showGameClockControls(m_sb.showGameClockControls());
    m_screen.showNineBallControls(VDUtils::hasNineBallControls(style));
    m_screen.showHockeyControls(VDUtils::hasHockeyControls(style));
}

// A cancelled scan turns the remote feature off, as the remote's own link-off command does.
void RemoteCommandHandler::vardloCentralUserCanceledScan() { m_ports.remote.turnQuovantRemoteOn(false); }

// ---- Commands

void RemoteCommandHandler::vardloCentralTextFromRemote(const QString& text) {
    // Both paths end in handleCommand; only the batch path defers board drawing.
    if (RemoteCommandBatch::isBatch(text))
        processMultipleMessages(text);
    else
        processMessageFromRemote(text);
}

void RemoteCommandHandler::processMultipleMessages(const QString& text) {
    const Result<RemoteCommandBatch> batch = RemoteCommandBatch::parse(text);
    // A batch that fails to parse as a whole is dropped. Items that fail alone are listed in
    // skipped and only logged, while the other items still run.
    if (!batch) {
        Log::warning(kRemoteLog, "ignored a batch from the remote: " + batch.errorText());
        return;
    }
    for (const ResultError& skipped : batch.value().skipped)
        Log::warning(kRemoteLog, "ignored a batch item from the remote: " + skipped.text);
    // The board is drawn once, at the end (or before a command that reads or shows it).
    m_inBatch = true;
    for (const RemoteCommandMessage& command : batch.value().commands) handleCommand(command);
    m_inBatch = false;
    // Draws whatever the last board-only commands merged. After an empty batch the pending work is
    // all false, and nothing is drawn.
    finishBoardWork();
}

void RemoteCommandHandler::processMessageFromRemote(const QString& text) {
    const Result<RemoteCommandMessage> command = RemoteCommandMessage::parse(text);
    if (!command) {
        Log::warning(kRemoteLog, "ignored a command from the remote: " + command.errorText());
        return;
    }
    handleCommand(command.value());
}

void RemoteCommandHandler::handleCommand(const RemoteCommandMessage& command) {
    const CommandRow* row = RemoteCommandActions::row(command.code);
    // Codes without a row are dropped silently, unlike parse errors, which are logged.
    if (!row) return;
    // A command that may read, show or act beside the board sees earlier board-only changes drawn
    // first. For example, in a batch of TeamColors then TakePhoto, the colour's background is
    // drawn once, before the photo is taken.
    if (!row->boardOnly) finishBoardWork();
    (this->*row->action)(command);
}

// The flags are merged with OR, so several commands in a batch cost one redraw. Outside a batch
// the work is drawn at once.
void RemoteCommandHandler::boardWork(const BoardWork& work) {
    m_pendingBoardWork.fromStore |= work.fromStore;
    m_pendingBoardWork.background |= work.background;
    if (!m_inBatch) finishBoardWork();
}

void RemoteCommandHandler::finishBoardWork() {
    // std::exchange clears the pending work before drawing. With no live board the work is dropped
    // rather than kept for later.
    const BoardWork work = std::exchange(m_pendingBoardWork, {});
    ScoreboardBase* b = board();
    if (!b) return;
    if (work.fromStore) {
        // Only work that comes from the store refreshes the labels and logos, and it does so
        // before the image is redrawn.
        b->updateScoreboardUI();
        b->updateLogoViews();
    }
    // Redraws the background and asks for one render of the board.
    if (work.fromStore || work.background) b->updateScoreboardImage();
}

// The action for codes that need nothing done here, so that every row has a callable action.
void RemoteCommandHandler::nothing(const RemoteCommandMessage&) {}

void RemoteCommandHandler::processVersion(const RemoteCommandMessage& command) {
    // An older remote gets a toast asking for an update. The screen's own protocol version is sent
    // back either way.
    if (RemoteProtocolVersion::isOlderThanCurrent(command.text()))
        TQAlert::makeOkToast(QString::fromLatin1(kUpdateRequiredMessage), QString::fromLatin1(kUpdateRequiredTitle),
                             kUpdateRequiredSeconds);
    m_ports.remote.sendStatusText(int64_t(RemoteStatusCode::ProtocolVersion),
                                  QString::fromLatin1(RemoteProtocolVersion::kCurrent));
}

void RemoteCommandHandler::syncRequest(const RemoteCommandMessage& command) {
    // truth() picks the kind of sync: true syncs the board data, false runs the initial sync.
    if (command.truth())
        m_ports.sync.syncDataToRemoteScoreboard();
    else
        m_ports.sync.initialSyncOfDataToRemote();
}

void RemoteCommandHandler::dimScreen(const RemoteCommandMessage&) { m_ports.screen.scheduleScreenDimming(); }

void RemoteCommandHandler::remoteLinkOff(const RemoteCommandMessage&) { m_ports.remote.turnQuovantRemoteOn(false); }

void RemoteCommandHandler::recording(const RemoteCommandMessage& command) {
    // Changes the remote asked for are not echoed back to it.
    m_screen.setUserStartedRecordingActionFromVardlo(false);
    // The writer's state is read once, before acting. StartOrResume acts only when not recording,
    // and Pause only while recording, so a repeated command does not toggle the recording back. A
    // Pause while not recording just resends the recording label. A value that is none of the
    // three actions matches no case and does nothing.
    const bool recording = m_screen.liveSession().movieWriterStatus() == TQMovieWriterStatus::Recording;
    switch (RemoteRecordingAction(command.integer())) {
    case RemoteRecordingAction::StartOrResume:
        if (!recording) m_screen.toggleStartRecording();
        break;
    case RemoteRecordingAction::Stop: m_screen.stopRecording(); break;
    case RemoteRecordingAction::Pause:
        if (recording)
            m_screen.toggleStartRecording();
        else
            m_ports.sync.syncRemoteRecordingLabel();
        break;
    }
}

void RemoteCommandHandler::teamName(const RemoteCommandMessage& command) {
    // The text is cleaned and cut to the team-name limit first. With a live board the label is set
    // and the board updated; without one, the store takes the name.
    const bool home = command.code == C::HomeName;
    const QString name = RemoteCommandChecks::cleanText(command.text(), StoredText::kTeamName);
    if (ScoreboardBase* b = board()) {
        if (home)
            b->setHomeLabelText(name);
        else
            b->setAwayLabelText(name);
        b->updateScoreboard();
    } else if (home) {
        m_sb.setHomeTeam(name);
    } else {
        m_sb.setAwayTeam(name);
    }
}

void RemoteCommandHandler::period(const RemoteCommandMessage& command) {
    // The board keeps the leading whole number, within 0 and its limit.
    const QString text = RemoteCommandChecks::cleanText(command.text(), StoredText::kTitle);
    if (ScoreboardBase* b = board()) {
        b->setPeriodLabelText(text);
        b->updateScoreboard();
    } else {
        // Without a board, the number read from the text is clamped by the period limit, so a
        // period of 150 is stored as 99.
        m_sb.setPeriod(
            RemoteCommandChecks::clampCounter(C::Period, m_sb.style(), ScoreboardBase::periodFromText(text)));
    }
}

void RemoteCommandHandler::description(const RemoteCommandMessage& command) {
    // The store is written first and the label is shown from it, so both hold the same text. The
    // background redraw may wait for the end of a batch.
    const QString text = RemoteCommandChecks::cleanText(command.text(), StoredText::kDescription);
    m_sb.setGameDescription(text);
    if (ScoreboardBase* b = board()) b->gameDescriptionLabel().setText(m_sb.gameDescription());
    boardWork({.background = true});
}

void RemoteCommandHandler::teamColors(const RemoteCommandMessage& command) {
    const std::vector<int64_t> colors = command.integers();
    // Exactly two values are needed, each within 0 to 0xFFFFFF. One value out of range refuses the
    // pair, so neither colour changes.
    if (colors.size() != 2) return refuse(command, QStringLiteral("needs two colours"));
    for (int64_t color : colors)
        if (color < 0 || color > RemoteCommandChecks::kMaxColor)
            return refuse(command, QStringLiteral("colour %1 is outside 0 to 0xFFFFFF").arg(color));
    m_sb.setColorHomeTeam(SBColors::sbColorStringFromEnum(colors[0]));
    m_sb.setColorAwayTeam(SBColors::sbColorStringFromEnum(colors[1]));
    boardWork({.background = true});
}

void RemoteCommandHandler::scores(const RemoteCommandMessage& command) {
    const std::vector<int64_t> scores = command.integers();
    if (scores.size() != 2) return refuse(command, QStringLiteral("needs two scores"));
    // Only the lower end is clamped here: (-3, 7) becomes (0, 7).
    const int64_t home = std::max<int64_t>(scores[0], 0), away = std::max<int64_t>(scores[1], 0);
    if (ScoreboardBase* b = board()) {
        // The board refuses a score beyond what it can draw, as it does for a tap.
        b->setHomeScore(home, away);
    } else {
        m_sb.setHomeScore(home);
        m_sb.setAwayScore(away);
    }
}

void RemoteCommandHandler::counter(const RemoteCommandMessage& command) {
    // Clamped by the code's limit: a set score of 12000 becomes 9999, and -1 becomes 0. The value
    // goes to the store and to any live board.
    const int64_t value = RemoteCommandChecks::clampCounter(command.code, m_sb.style(), command.integer());
    ScoreboardBase* b = board();
    switch (command.code) {
    case C::HomeSetScore:
        m_sb.setHomeSetScore(value);
        if (b) b->setHomeSetScore(value);
        break;
    case C::AwaySetScore:
        m_sb.setAwaySetScore(value);
        if (b) b->setAwaySetScore(value);
        break;
    case C::HomeMatchScore:
        m_sb.setHomeMatchScore(value);
        if (b) b->setHomeMatchScore(value);
        break;
    case C::AwayMatchScore:
        m_sb.setAwayMatchScore(value);
        if (b) b->setAwayMatchScore(value);
        break;
    case C::OtherValue:
        m_sb.setOtherValue1(value);
        if (b) b->setOtherValue1(value);
        // Other value also redraws the background and returns before updateScoreboard. The default
        // case is reached only by codes the table never routes here.
        boardWork({.background = true});
        return;
    default: return;
    }
    if (b) b->updateScoreboard();
}

void RemoteCommandHandler::clockTimes(const RemoteCommandMessage& command) {
    const std::vector<double> times = command.decimals();
    if (times.size() != 2) return refuse(command, QStringLiteral("needs the game and the shot clock"));
    const std::optional<double> game = RemoteCommandChecks::clockSeconds(times[0]);
    const std::optional<double> shot = RemoteCommandChecks::clockSeconds(times[1]);
    // Both times must pass, or neither clock changes. With no live board nothing is set.
    if (!game || !shot) return refuse(command, QStringLiteral("a clock time outside 0 to 24 hours"));
    // The clocks only: the store keeps the times the user set.
    if (ScoreboardBase* b = board()) {
        b->gameClockLabel().setCurrentTime(*game);
        b->shotClockLabel().setCurrentTime(*shot);
    }
}

void RemoteCommandHandler::nineBallRack(const RemoteCommandMessage& command) {
    const int64_t rack = command.integer();
    // For example, 511 sets all nine bits and 512 is refused. The mask is stored even without a
    // board.
    if (rack < 0 || rack > RemoteCommandChecks::kMaxNineBallRack)
        return refuse(command, QStringLiteral("rack %1 is outside 0 to 511").arg(rack));
    m_sb.setNineBallBitmask(rack);
    if (ScoreboardBase* b = board()) {
        b->updateDynamicImageView();
        b->updateScoreboard();
    }
}

void RemoteCommandHandler::homePossession(const RemoteCommandMessage& command) {
    // Stored first; a live board then redraws its possession image from the stored value.
    m_sb.setHomeHasPossession(command.truth());
    if (ScoreboardBase* b = board()) {
        b->updatePossessionImageView();
        b->updateScoreboard();
    }
}

void RemoteCommandHandler::penaltyClocks(const RemoteCommandMessage& command) {
    // Ignored silently on any style but Hockeyboard, before the count is checked. All four times
    // must pass before the board gets any of them.
    if (m_sb.style() != SBStyle::Hockeyboard) return;
    const std::vector<double> times = command.decimals();
    if (times.size() != 4) return refuse(command, QStringLiteral("needs four penalty times"));
    std::array<double, 4> checked{};
    for (size_t i = 0; i < checked.size(); ++i) {
        const std::optional<double> seconds = RemoteCommandChecks::clockSeconds(times[i]);
        if (!seconds) return refuse(command, QStringLiteral("a penalty time outside 0 to 24 hours"));
        checked[i] = *seconds;
    }
    if (ScoreboardBase* b = board()) b->setPowerPlayClock(checked[0], checked[1], checked[2], checked[3]);
}

void RemoteCommandHandler::audioMuted(const RemoteCommandMessage& command) {
    // The audio button's toggle mutes, so the button, the setting and the capture
    // agree; it tells the remote, which hears the state it asked for either way.
    const bool muted = command.truth();
    // The audio button's selected state stands for the current mute here, not the stored setting.
    if (m_screen.audioButton().selected != muted)
        m_screen.toggleAudio();
    else
        m_ports.remote.sendStatus(int64_t(RemoteStatusCode::AudioMuted), muted ? 1 : 0);
}

void RemoteCommandHandler::zoom(const RemoteCommandMessage& command) {
    // The factor asked for is floored at 0.5, and a value below 1 needs the ultra-wide camera.
    // Without it the remote is told the camera is unavailable and the zoom stays as it is.
    const double shown = std::max(command.decimal(), 0.5);
    const bool ultraWide = m_settings.deviceSupportsUltraWideCamera();
    if (shown < 1 && !ultraWide) {
        m_ports.remote.sendStatus(int64_t(RemoteStatusCode::UltraWideAvailable), 0);
        return;
    }
    // Capped at the pinch maximum, then doubled with the ultra-wide camera. For example, 0.5
    // becomes 1.0 with it, and 2 stays 2 without it.
    const double factor = std::min(shown, CameraZoomControls::kPinchMaximum) * (ultraWide ? 2.0 : 1.0);
    m_screen.rampToZoomFromRemote(factor);
}

void RemoteCommandHandler::boardVisible(const RemoteCommandMessage& command) {
    m_screen.setScoreboardHidden(!command.truth());
}

void RemoteCommandHandler::takePhoto(const RemoteCommandMessage&) { m_screen.takePhotoFromVideo(); }

void RemoteCommandHandler::swapTeamsFromRemote(const RemoteCommandMessage&) {
    // The board editor's flip with colours, done in the store.
    SBStorage& s = m_sb;
    // Each home value is saved before the away value overwrites it, giving a swap in three steps
    // for each pair.
    const QString homeColor = s.colorHomeTeam(), homeTeam = s.homeTeam();
    s.setColorHomeTeam(s.colorAwayTeam());
    s.setColorAwayTeam(homeColor);
    s.setHomeTeam(s.awayTeam());
    s.setAwayTeam(homeTeam);
    const int64_t homeScore = s.homeScore(), homeSet = s.homeSetScore(), homeMatch = s.homeMatchScore();
    s.setHomeScore(s.awayScore());
    s.setAwayScore(homeScore);
    s.setHomeSetScore(s.awaySetScore());
    s.setAwaySetScore(homeSet);
    s.setHomeMatchScore(s.awayMatchScore());
    s.setAwayMatchScore(homeMatch);
    // Each logo (file and switch) goes with its team, in every style.
    s.swapTeamLogos();
    // The board shown takes everything from the store again, as a rebuild
    // would, at the cost of a score change.
    boardWork({.fromStore = true, .background = true});
}

void RemoteCommandHandler::cameraView(const RemoteCommandMessage& command) {
    m_ports.sync.sendCameraViewToRemote(command.integer());
}

void RemoteCommandHandler::goLiveEvent(const RemoteCommandMessage&) {
    m_ports.screen.receivedGoLiveCommandFromRemote();
}

void RemoteCommandHandler::processHighlightClip(const RemoteCommandMessage& command) {
    // The remote's whole seconds are checked against the writer's duration. A duration of zero or
    // less, or one that is not finite, refuses the clip, for example a 10 s request before
    // anything is recorded.
    const std::optional<double> seconds =
        RemoteCommandChecks::highlightSeconds(double(command.integer()), m_screen.movieWriterDuration());
    if (!seconds) return refuse(command, QStringLiteral("nothing has been recorded"));
    // The screen sends status 13 only for a clip it noted or queued.
    m_screen.captureHighlight(*seconds, true);
}

// ---- Requests

void RemoteCommandHandler::vardloCentralRequestFromRemote(const QString& text) {
    const Result<RemoteRequestMessage> request = RemoteRequestMessage::parse(text);
    if (!request) {
        Log::warning(kRemoteLog, "ignored a request from the remote: " + request.errorText());
        // A branding request with the wrong parts still waits for an answer, as
        // every request of a known code does; no ":", or another code, expects none.
        const auto why = RemoteParseError(request.errorCode());
        // These three errors leave the expected flag as it was; they do not clear it.
        if (why != RemoteParseError::NoSeparator && why != RemoteParseError::UnknownCode &&
            why != RemoteParseError::TooLong)
            m_ports.remote.setRemoteResponseExpected(true);
        return;
    }
    handleRequest(request.value());
}

void RemoteCommandHandler::handleRequest(const RemoteRequestMessage& request) {
    // Every parsed request marks a response as expected before its action runs.
    m_ports.remote.setRemoteResponseExpected(true);
    switch (request.code) {
    case RemoteRequestCode::StartLive:
    case RemoteRequestCode::StartLiveToo:
        // Start and stop act only when the live button's selected state differs, so a repeated
        // request does not toggle the stream back.
        if (!m_screen.liveStreamIconButton().selected) m_screen.liveStreamStartStopAction();
        break;
    case RemoteRequestCode::StopLive:
        if (m_screen.liveStreamIconButton().selected) m_screen.liveStopAction();
        break;
    case RemoteRequestCode::DimScreen:
        m_ports.screen.scheduleScreenDimming();
        m_ports.remote.sendResponse(int64_t(RemoteResponseCode::DimmingScheduled), 0);
        break;
    case RemoteRequestCode::Branding: processShowBrandingRequest(request); break;
    }
}

// Both changes both images. The response echoes the shown state that was asked for, not a value
// read back from the session.
void RemoteCommandHandler::processShowBrandingRequest(const RemoteRequestMessage& request) {
    const bool hidden = !request.shown;
    const auto which = request.which;
    if (which == RemoteBrandingImages::First || which == RemoteBrandingImages::Both)
        m_screen.liveSession().setBrandingOneHidden(hidden);
    if (which == RemoteBrandingImages::Second || which == RemoteBrandingImages::Both)
        m_screen.liveSession().setBrandingTwoHidden(hidden);
    m_ports.remote.sendResponse(int64_t(RemoteResponseCode::BrandingState), request.shown ? 1 : 0);
}
