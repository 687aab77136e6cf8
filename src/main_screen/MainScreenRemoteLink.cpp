/*
 * Carries the camera screen's traffic to a linked remote. Each writer looks up the link object
 * through the installed source at the moment it writes, drops the message when there is none, and
 * logs a failed send without retrying. Codes from the screen are checked against the status table
 * or the response range before anything goes out. A sync reads values from the report source,
 * battery and recording label, writes them as one batch, then finishes at once or answers 0.25 s
 * later and finishes after that. The battery, recorded-time and answer timers run on the shared
 * scheduler and are dropped when the link goes.
 */
#include "main_screen/MainScreenRemoteLink.h"
#include "main_screen/RemoteToggleController.h"

#include "app/Settings.h"
#include "main_screen/BatterySource.h"
#include "main_screen/RecordingTimeLabel.h"
#include "main_screen/RemoteReportSource.h"
#include "main_screen/RemoteSyncReport.h"
#include "main_screen/UIEngine.h"
#include "platform/Log.h"
#include "remote/RemoteLog.h"
#include "remote/RemoteResponseMessage.h"
#include "remote/RemoteStatusMessage.h"
#include "remote/RemoteStatusTable.h"
#include "remote/VardloCentral.h"
#include "scoreboard/TQTimerLabel.h"

#include <cmath>
#include <optional>

MainScreenRemoteLink::MainScreenRemoteLink(const Settings& settings, const SBStorage& sb, UIEngine& ui,
                                           Scheduler& scheduler, BatterySource* battery, QObject* parent)
    : QObject(parent), m_settings(settings), m_sb(sb), m_ui(ui), m_scheduler(scheduler), m_battery(battery) {
    // With a battery source, each state change is sent at once, in between the timed
    // level-and-state reports.
    if (battery) connect(battery, &BatterySource::batteryStateDidChange, this, [this] { batteryStateChanged(); });
}

MainScreenRemoteLink::~MainScreenRemoteLink() = default;

void MainScreenRemoteLink::followRemoteToggle(RemoteToggleController& toggle) {
    // All three lambdas hold a reference to the toggle, so it must outlive this object or these
    // sources must be replaced first.
    setCentralManagerSource([&toggle] { return toggle.centralManager(); });
    setLinkedSource([&toggle] { return toggle.isConnectedToRemote(); });
    setRemoteSwitch([&toggle](bool on) { toggle.turnQuovantRemoteOn(on); });
}

// ---- Link events

void MainScreenRemoteLink::remoteDidConnect() {
    // A new link counts as synced only once finishSync runs after the remote's sync request.
    m_remoteConnectionComplete = false;
    startBatteryTimer();
}

void MainScreenRemoteLink::remoteDidDisconnect() {
    m_remoteConnectionComplete = false;
    m_syncAnswer.reset();  // the answer was for the remote that went
    stopBatteryTimer();
    // Recorded-time syncs stop with the link and start again on the next syncRemoteRecordingLabel
    // call.
    stopRemoteSyncRecordTimer();
}

void MainScreenRemoteLink::startBatteryTimer() {
    m_batteryTimer = ScheduledTimer(m_scheduler, m_scheduler.every(kBatteryInterval, [this] { syncBatteryLevel(); }));
}

void MainScreenRemoteLink::stopBatteryTimer() {
    m_batteryTimer.reset();
}

void MainScreenRemoteLink::stopRemoteSyncRecordTimer() {
    m_remoteSyncRecordTimer.reset();
}

// ---- Writers

void MainScreenRemoteLink::sendMessageToRemote(const QString& text) {
    VardloCentral* central = centralManager();
    if (!central) return;
    // A failed send is only logged; the message is not queued or retried.
    if (const Result<> sent = central->sendMessageToPeripheral(text); !sent)
        Log::info(kRemoteLog, QStringLiteral("status \"%1\" not sent: %2").arg(text, sent.errorText()));
}

void MainScreenRemoteLink::sendMessageToRemote(RemoteStatusCode code, int64_t value) {
    sendMessageToRemote(RemoteStatusMessage::number(code, value).form());
}

void MainScreenRemoteLink::sendResponseToRemote(RemoteResponseCode code, int64_t value) {
    VardloCentral* central = centralManager();
    if (!central) return;
    const QString text = RemoteResponseMessage{code, value}.form();
    if (const Result<> sent = central->sendResponseToPeripheral(text); !sent)
        Log::info(kRemoteLog, QStringLiteral("response \"%1\" not sent: %2").arg(text, sent.errorText()));
    // This is reached only when a link object exists; the early return above leaves the
    // expectation set.
    m_remoteResponseExpected = false;
}

void MainScreenRemoteLink::sendStatus(int64_t code, int64_t value) {
    // Unknown codes are dropped with a warning before any cast to RemoteStatusCode.
    if (!RemoteStatusTable::row(code)) {
        Log::warning(kRemoteLog, QStringLiteral("status code %1 is not one the remote knows; not sent").arg(code));
        return;
    }
    sendMessageToRemote(RemoteStatusCode(code), value);
}

void MainScreenRemoteLink::sendStatusText(int64_t code, const QString& value) {
    const RemoteStatusRow* row = RemoteStatusTable::row(code);
    if (!row) {
        Log::warning(kRemoteLog, QStringLiteral("status code %1 is not one the remote knows; not sent").arg(code));
        return;
    }
    // Text rows take the value as given; every other row goes through parsing below.
    if (row->form == RemoteStatusForm::Text) {
        sendMessageToRemote(RemoteStatusMessage::text(RemoteStatusCode(code), value).form());
        return;
    }
    // A number written as text ("37:2.5"): read as the remote would, so what
    // goes out is in the row's form and range.
    const Result<RemoteStatusMessage> status = RemoteStatusMessage::parse(QStringLiteral("%1:%2").arg(code).arg(value));
    if (!status) {
        Log::warning(kRemoteLog,
                     QStringLiteral("status %1 with \"%2\" not sent: %3").arg(code).arg(value, status.errorText()));
        return;
    }
    sendMessageToRemote(status.value().form());
}

void MainScreenRemoteLink::sendResponse(int64_t code, int64_t value) {
    // Only codes from 0 up to BrandingState's value pass; anything else is logged and dropped.
    if (code < 0 || code > int64_t(RemoteResponseCode::BrandingState)) {
        Log::warning(kRemoteLog, QStringLiteral("response code %1 is not one the remote knows; not sent").arg(code));
        return;
    }
    sendResponseToRemote(RemoteResponseCode(code), value);
}

// ---- Camera view

void MainScreenRemoteLink::sendCameraViewToRemote(int64_t sizeCode) {
    // Returns early without a link or a report source, so no frame is taken for nothing.
    if (!centralManager() || !m_source) return;
    const QImage view = RemoteSyncReport::cameraView(m_source->imageFromVideo(), sizeCode);
    // Taking the picture may wait for a frame: the link is read again after it.
    VardloCentral* central = centralManager();
    if (!central) return;
    if (const Result<> sent = central->sendImageToRemote(view); !sent)
        Log::info(kRemoteLog, QStringLiteral("camera view not sent: %1").arg(sent.errorText()));
}

// ---- Recorded time

void MainScreenRemoteLink::syncRemoteRecordingLabel() {
    const double duration = m_source ? m_source->movieWriterDuration() : 0;
    // NaN, infinite, zero and negative durations read 0; otherwise the seconds are truncated, so
    // 125.7 s sends 125.
    const int64_t seconds = std::isfinite(duration) && duration > 0 ? int64_t(duration) : 0;
    if (RecordingTimeLabel* label = m_ui.recordingTimerLabel()) label->timer().setStopWatchTime(double(seconds));
    sendMessageToRemote(RemoteStatusCode::RecordedSeconds, seconds);
    // Each call re-arms the 45 s timer, and the timer calls this method, so the loop runs until
    // stopRemoteSyncRecordTimer or a disconnect.
    m_remoteSyncRecordTimer =
        ScheduledTimer(m_scheduler, m_scheduler.every(kRecordingSyncInterval, [this] { syncRemoteRecordingLabel(); }));
}

// ---- Battery

int64_t MainScreenRemoteLink::batteryLevel() const {
    // Without a battery source, level and state both read 0.
    return m_battery ? RemoteSyncReport::batteryLevel(m_battery->status()) : 0;
}

int64_t MainScreenRemoteLink::batteryState() const {
    return m_battery ? RemoteSyncReport::batteryState(m_battery->status()) : 0;
}

void MainScreenRemoteLink::syncBatteryLevel() {
    sendMessageToRemote(RemoteStatusCode::BatteryLevel, batteryLevel());
    sendMessageToRemote(RemoteStatusCode::BatteryState, batteryState());
}

void MainScreenRemoteLink::batteryStateChanged() {
    sendMessageToRemote(RemoteStatusCode::BatteryState, batteryState());
}

// ---- Syncs

RemoteSyncValues MainScreenRemoteLink::syncValues() const {
    struct NoScreen final : RemoteReportSource {
        bool liveStreamingIsActive() const override { return false; }
        bool videoRecordingIsActive() const override { return false; }
        double movieWriterDuration() const override { return 0; }
        uint64_t liveStreamStatusMask() const override { return 9; }
        ScoreboardBase* scoreboard() const override { return nullptr; }
        double currentScale() const override { return 1; }
        QImage imageFromVideo() override { return {}; }
    };
    const NoScreen noScreen;  // before the camera screen exists
    // Without a report source the values read as idle: nothing live or recording, no board, a zoom
    // scale of 1 and no picture.
    const RemoteReportSource& source = m_source ? *m_source : static_cast<const RemoteReportSource&>(noScreen);
    RecordingTimeLabel* label = m_ui.recordingTimerLabel();
    const BatteryStatus battery = m_battery ? m_battery->status() : BatteryStatus{};
    // The recorded time comes from the on-screen label's timer, or 0 when the engine has no label.
    return RemoteSyncReport::values({m_sb, m_settings, source, battery, label ? label->timer().getTimeCounted() : 0});
}

void MainScreenRemoteLink::initialSyncOfDataToRemote() {
    sendSyncOfDataToRemote(RemoteSyncBatch::initialSync(syncValues()));
}

void MainScreenRemoteLink::syncDataToRemoteScoreboard() {
    const RemoteSyncValues values = syncValues();
    // The zoom goes on its own, ahead of the batch.
    sendMessageToRemote(RemoteSyncBatch::zoomMessage(values).form());
    sendSyncOfDataToRemote(RemoteSyncBatch::fullSync(values));
}

void MainScreenRemoteLink::sendSyncOfDataToRemote(const RemoteSyncBatch& batch) {
    sendMessageToRemote(batch.form());
    const bool live = m_source && m_source->liveStreamingIsActive();
    const bool recording = m_source && m_source->videoRecordingIsActive();
    // What runs is named in the layout it started with.
    const std::optional<LiveLayout> running = m_source ? m_source->runningLiveLayout() : std::nullopt;
    const std::optional<RemoteResponseCode> response =
        RemoteSyncReport::initialSyncResponse(running.value_or(LiveLayout::of(m_settings)), live, recording);
    if (!response) {
        // Cancels any answer still pending from an earlier sync, so it cannot arrive after this
        // one's SyncFinished.
        m_syncAnswer.reset();
        finishSync();
        return;
    }
    // The remote reads the batch before it is told what runs.
    m_syncAnswer = ScheduledTimer(m_scheduler, m_scheduler.after(kSyncAnswerDelay, [this, code = *response] {
        // The handle is let go before the work, since the timer has already fired and the sends
        // below do not rely on it.
        m_syncAnswer.release();
        sendResponseToRemote(code, 0);
        finishSync();
    }));
}

void MainScreenRemoteLink::finishSync() {
    sendMessageToRemote(RemoteStatusCode::SyncFinished, 0);
    // This is the only place where remoteConnectionComplete becomes true.
    m_remoteConnectionComplete = true;
}
