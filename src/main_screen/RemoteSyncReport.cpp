/*
 * Builds what the camera sends the remote in a sync. values() gathers one RemoteSyncValues from
 * the board store, the settings, the screen's board and zoom, the battery and the recording timer,
 * using batteryLevel, batteryState and clockMode for the fields they derive. The other functions
 * answer single questions for the sync writer: which response code follows an initial sync, and
 * how big a camera view picture is scaled. Nothing is kept between calls, so each call reads its
 * inputs as they are at that moment.
 */
#include "main_screen/RemoteSyncReport.h"

#include "app/SBColors.h"
#include "app/Settings.h"
#include "main_screen/RemoteReportSource.h"
#include "main_screen/ScreenActivity.h"
#include "main_screen/UIEngine.h"
#include "remote/RemoteCommandCode.h"
#include "scoreboard/Label.h"
#include "scoreboard/SBStorage.h"
#include "scoreboard/ScoreboardBase.h"
#include "scoreboard/VDUtils.h"

#include <cmath>

namespace {

// The counted seconds, rounded up to whole ones; 0 for anything unusable.
int64_t wholeSecondsUp(double seconds) {
    // NaN, infinities, zero and negatives all give 0; otherwise 1.2 s becomes 2 and 3.0 stays 3.
    if (!std::isfinite(seconds) || seconds <= 0) return 0;
    return int64_t(std::ceil(seconds));
}

}  // namespace

RemoteSyncValues RemoteSyncReport::values(const Inputs& in) {
    const SBStorage& sb = in.sb;
    // Read once, so every board-read field below sees the same board or the same null.
    const ScoreboardBase* board = in.screen.scoreboard();
    RemoteSyncValues v;
    v.batteryLevel = batteryLevel(in.battery);
    v.batteryState = batteryState(in.battery);
    v.liveStatusFlags = int64_t(in.screen.liveStreamStatusMask());
    v.boardVisible = in.settings.scoreboardIsVisible();
    v.boardStyle = int64_t(sb.style());
    v.clockMode = clockMode(sb);
    v.nineBallRack = sb.nineBallBitmask();
    v.homePossession = sb.homeHasPossession();

    v.recordedSeconds = wholeSecondsUp(in.recordingTimeCounted);
    // What the board shows; the store's values until the capture made a board.
    v.homeScore = board ? board->homeScore() : sb.homeScore();
    v.awayScore = board ? board->awayScore() : sb.awayScore();
    v.homeName = board ? board->homeLabel().text() : sb.homeTeam();
    v.awayName = board ? board->awayLabel().text() : sb.awayTeam();
    // The period always comes from the store, even while a board exists, and so do the colours,
    // set scores and clock values below.
    v.period = sb.period();
    v.description = board ? board->gameDescriptionLabel().text() : sb.gameDescription();
    // The store keeps the colours as strings; SBColors turns each into the enum number the remote
    // takes.
    v.awayColor = SBColors::sbColorEnumFromString(sb.colorAwayTeam());
    v.homeColor = SBColors::sbColorEnumFromString(sb.colorHomeTeam());
    v.homeSetScore = sb.homeSetScore();
    v.awaySetScore = sb.awaySetScore();
    v.audioMuted = in.settings.audioIsMuted();
    v.clockValues.countsUp = sb.gameClockCountsUp();
    v.clockValues.gameClock = sb.gameClockTime();
    v.clockValues.gameClockReset = sb.gameClockResetTime();
    v.clockValues.shotClock = sb.shotClockTime();
    v.clockValues.shotClockReset = sb.shotClockResetTime();
    v.clockValues.secondShotClockReset = sb.shotClockReset2Time();

    // The remote shows the zoom as the user sees it: with an ultra-wide
    // lens, 1.0 is the wide lens at factor 2.
    const double scale = in.screen.currentScale();
    // For example, a scale of 3.0 is sent as 1.5 on a device with an ultra-wide camera and as 3.0
    // on one without.
    v.zoom = in.settings.deviceSupportsUltraWideCamera() ? scale / 2 : scale;
    return v;
}

int64_t RemoteSyncReport::batteryLevel(const BatteryStatus& battery) {
    if (!battery.present) return 0;
    return UIEngine::batteryPercent(battery.level).value_or(0);
}

int64_t RemoteSyncReport::batteryState(const BatteryStatus& battery) {
    if (!battery.present) return int64_t(RemoteBatteryState::Undetermined);
    switch (battery.state) {
    case BatteryState::Unplugged: return int64_t(RemoteBatteryState::Unplugged);
    case BatteryState::Charging: return int64_t(RemoteBatteryState::Charging);
    case BatteryState::Full: return int64_t(RemoteBatteryState::Full);
    // Unknown leaves the switch and gets the same Undetermined answer as a missing battery.
    case BatteryState::Unknown: break;
    }
    return int64_t(RemoteBatteryState::Undetermined);
}

RemoteClockModeValue RemoteSyncReport::clockMode(const SBStorage& sb) {
    RemoteClockModeValue mode;
    // A style without a game clock, or a hidden game clock, returns the mode as
    // default-constructed, without looking at the shot clock at all.
    if (!VDUtils::hasGameClock(sb.style()) || !sb.showGameClock()) return mode;
    mode.mode = sb.gameClockCountsUp() ? RemoteClockMode::CountsUp : RemoteClockMode::CountsDown;
    // Counts as shown only when the style has a shot clock and it is switched on.
    mode.shotClockShown = VDUtils::hasShotClock(sb.style()) && sb.showShotClock();
    return mode;
}

std::optional<RemoteResponseCode> RemoteSyncReport::initialSyncResponse(const LiveLayout& layout, bool live,
                                                                        bool recording) {
    // With live off in the layout, only recording can be reported: live true and recording false
    // gives no answer.
    if (!layout.liveOn) {
        if (recording) return RemoteResponseCode::RecordingIsOn;
        return std::nullopt;
    }
    // Live on without saving to disk: only the stream is reported, so recording alone gives no
    // answer.
    if (!layout.saveToDisk) {
        if (live) return RemoteResponseCode::LiveIsOn;
        return std::nullopt;
    }
    // Live on and saving: all three running states are told apart, with both running checked
    // first.
    if (live && recording) return RemoteResponseCode::LiveAndRecordingAreOn;
    if (live) return RemoteResponseCode::LiveIsOn;
    if (recording) return RemoteResponseCode::RecordingIsOn;
    return std::nullopt;
}

int RemoteSyncReport::cameraViewSide(int64_t sizeCode) {
    if (sizeCode == int64_t(RemoteCameraViewSize::Large)) return 700;
    if (sizeCode == int64_t(RemoteCameraViewSize::ExtraLarge)) return 1000;
    return 400;  // Small, and any number the remote may send
}

QImage RemoteSyncReport::cameraView(const QImage& picture, int64_t sizeCode) {
    if (picture.isNull()) return {};
    const int side = cameraViewSide(sizeCode);
    // With the aspect kept, a 1920x1080 picture and the Small code give 400x225.
    return picture.scaled(side, side, Qt::KeepAspectRatio, Qt::FastTransformation);
}
