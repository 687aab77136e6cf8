#pragma once
#include "main_screen/BatterySource.h"
#include "remote/RemoteResponseCode.h"
#include "remote/RemoteSyncBatch.h"

#include <QImage>
#include <cstdint>
#include <optional>

class RemoteReportSource;
class SBStorage;
class Settings;
struct LiveLayout;

// What the camera tells the remote in a sync and in its reports, read from
// the board store, the settings, the board on the picture, the battery and
// the camera screen. No state; GUI thread (it reads the board).
class RemoteSyncReport {
public:
    RemoteSyncReport() = delete;

    struct Inputs {
        const SBStorage& sb;
        const Settings& settings;
        const RemoteReportSource& screen;
        BatteryStatus battery;
        double recordingTimeCounted = 0;  // the on-screen recording timer's counted seconds
    };

    // Every value of a full sync; an initial sync uses its last eight.
    static RemoteSyncValues values(const Inputs& inputs);

    // Whole percent, truncated; 0 without a battery or while the level is unknown.
    static int64_t batteryLevel(const BatteryStatus& battery);
    // RemoteBatteryState: 0 without a battery.
    static int64_t batteryState(const BatteryStatus& battery);
    // The game clock shown and how it counts, and the shot clock with it.
    static RemoteClockModeValue clockMode(const SBStorage& sb);
    // The answer that follows an initial sync: what records or streams now,
    // as the live settings let the remote tell them apart; none when nothing runs.
    static std::optional<RemoteResponseCode> initialSyncResponse(const LiveLayout& layout, bool liveStreamingIsActive,
                                                                 bool videoRecordingIsActive);

    // The square a camera view fits in, by RemoteCameraViewSize: 700 pixels
    // for Large, 1000 for ExtraLarge, 400 for Small and any other number.
    static int cameraViewSide(int64_t sizeCode);
    // The picture fitted into that square, aspect kept, fast scaling (the
    // remote shows a small, heavily compressed preview); null stays null.
    static QImage cameraView(const QImage& picture, int64_t sizeCode);
};
