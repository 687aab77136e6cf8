#pragma once
#include "main_screen/MainScreenRemote.h"
#include "main_screen/RemoteCodes.h"
#include "main_screen/RemoteSyncPort.h"
#include "platform/Scheduler.h"
#include "remote/RemoteSyncBatch.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>

class BatterySource;
class RemoteReportSource;
class RemoteToggleController;
class SBStorage;
class Settings;
class UIEngine;
class VardloCentral;

// The camera screen's side of the remote link over the link object
// (VardloCentral): it writes status messages, responses, the two syncs with
// their delayed answer and camera views, sends the battery every 90 s while
// a remote is linked and each battery-state change, and from a recording's
// first pause re-aligns the on-screen recording time with the movie every
// 45 s (with or without a remote). Every writer is silent while there is no
// link object; the reports still do their local part.
//
// Lives as long as the camera screen: made before it (the screen is handed
// this port), the report source set once the screen exists. GUI thread.
// The link object belongs to whoever switches the link on and off; this
// reads it through a source each time it writes. The settings, store,
// engine, scheduler, battery and report source are not owned and must
// outlive it (the source is cleared with setReportSource(nullptr)).
class MainScreenRemoteLink final : public QObject, public MainScreenRemote, public RemoteSyncPort {
public:
    static constexpr double kBatteryInterval = 90;
    static constexpr double kRecordingSyncInterval = 45;
    static constexpr double kSyncAnswerDelay = 0.25;

    // `battery` may be null (no battery source): level and state then read 0.
    MainScreenRemoteLink(const Settings& settings, const SBStorage& sb, UIEngine& ui, Scheduler& scheduler,
                         BatterySource* battery, QObject* parent = nullptr);
    ~MainScreenRemoteLink() override;

    void setReportSource(RemoteReportSource* source) { m_source = source; }

    // The link object, present from the remote switch's "on" until the link
    // goes down; none while the source is unset.
    VardloCentral* centralManager() const { return m_centralManager ? m_centralManager() : nullptr; }
    void setCentralManagerSource(std::function<VardloCentral*()> source) { m_centralManager = std::move(source); }
    // The remote switch's owner: whether a remote is linked (not merely
    // looked for) and the switch itself. Unset: a link object counts as
    // linked, and the switch does nothing.
    void setLinkedSource(std::function<bool()> linked) { m_linked = std::move(linked); }
    void setRemoteSwitch(std::function<void(bool on)> turnOn) { m_turnOn = std::move(turnOn); }
    // All three from the camera screen's remote button, which must outlive this.
    void followRemoteToggle(RemoteToggleController& toggle);

    // The link's events, in the camera screen's handling of them: connected
    // (not yet synced; the battery timer starts, no battery is sent until the
    // remote asks for a sync), and gone (not synced, both timers stop).
    void remoteDidConnect();
    void remoteDidDisconnect();
    // RemoteSyncPort
    void startBatteryTimer() override;
    void stopBatteryTimer() override;
    void stopRemoteSyncRecordTimer() override;
    // Not synced (a link came or went): a sync's delayed answer is for the remote that was.
    void setRemoteConnectionComplete(bool complete) override {
        m_remoteConnectionComplete = complete;
        if (!complete) m_syncAnswer.reset();
    }

    // MainScreenRemote
    bool isConnectedToRemote() const override {
        return m_linked ? m_linked() : centralManager() != nullptr;
    }
    void turnQuovantRemoteOn(bool on) override {
        if (m_turnOn) m_turnOn(on);
    }
    bool remoteConnectionComplete() const override { return m_remoteConnectionComplete; }
    bool remoteResponseExpected() const override { return m_remoteResponseExpected; }
    void setRemoteResponseExpected(bool expected) override { m_remoteResponseExpected = expected; }
    void sendStatus(int64_t code, int64_t value) override;
    void sendStatusText(int64_t code, const QString& value) override;
    void sendResponse(int64_t code, int64_t value) override;
    void initialSyncOfDataToRemote() override;
    void syncDataToRemoteScoreboard() override;
    void syncRemoteRecordingLabel() override;
    void sendCameraViewToRemote(int64_t sizeCode) override;

    // The writers: one status message or batch; a "code:value" status; a
    // response, which clears the expectation when a link object exists.
    void sendMessageToRemote(const QString& text);
    void sendMessageToRemote(RemoteStatusCode code, int64_t value);
    void sendResponseToRemote(RemoteResponseCode code, int64_t value = 0);

    // Battery level then state, and the state alone (on a change).
    void syncBatteryLevel();
    void batteryStateChanged();
    int64_t batteryLevel() const;
    int64_t batteryState() const;

    // The values a sync sends now.
    RemoteSyncValues syncValues() const;
    // Writes the batch as one message, then answers as the camera's state
    // calls for: at once status 38, or 0.25 s later the response and then 38.
    void sendSyncOfDataToRemote(const RemoteSyncBatch& batch);

    bool batteryTimerIsRunning() const { return m_batteryTimer.isActive(); }
    bool recordingSyncTimerIsRunning() const { return m_remoteSyncRecordTimer.isActive(); }

private:
    void finishSync();

    const Settings& m_settings;
    const SBStorage& m_sb;
    UIEngine& m_ui;
    Scheduler& m_scheduler;
    QPointer<BatterySource> m_battery;
    RemoteReportSource* m_source = nullptr;
    std::function<VardloCentral*()> m_centralManager;
    std::function<bool()> m_linked;
    std::function<void(bool)> m_turnOn;

    bool m_remoteConnectionComplete = false;
    bool m_remoteResponseExpected = false;
    ScheduledTimer m_batteryTimer;
    ScheduledTimer m_remoteSyncRecordTimer;
    ScheduledTimer m_syncAnswer;
};
