#pragma once
#include "app/Settings.h"
#include "app/TQAlert.h"
#include "main_screen/BasketballControlsHost.h"
#include "main_screen/BoardControlsHost.h"
#include "main_screen/BlinkingImage.h"
#include "main_screen/MainScreenRemote.h"
#include "main_screen/MainScreenSession.h"
#include "main_screen/MainViewController.h"
#include "main_screen/SoundPlayer.h"
#include "main_screen/UIEngine.h"
#include "platform/NotificationCenter.h"
#include "platform/Scheduler.h"
#include "platform/SecretStore.h"
#include "platform/UserDefaults.h"
#include "scoreboard/SBStorage.h"
#include "scoreboard/ScoreboardBase.h"
#include "support/RecordingAlertPresenter.h"

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

// A session that does what it is told and nothing on its own: the test
// plays the stream's states.
struct FakeSession final : MainScreenSession {
    TQMovieWriterStatus status = TQMovieWriterStatus::None;
    std::vector<TQMovieWriterStatus> statusLog;
    bool ready = true;
    double duration = 0;
    TQLiveStreamState state = TQLiveStreamState::None;
    std::vector<TQLiveStreamInfo> starts;
    int stops = 0;
    bool failureExplained = false;
    QStringList calls;  // capture and board calls in order
    bool muted = false;

    TQMovieWriterStatus movieWriterStatus() const override { return status; }
    void setMovieWriterStatus(TQMovieWriterStatus s) override {
        status = s;
        statusLog.push_back(s);
    }
    bool readyToResumeRecording() const override { return ready; }
    double movieDuration() const override { return duration; }
    double spaceNeededForRecording(uint64_t minutes) const override { return 0.06 * double(minutes); }
    bool movieWriterIsSet() const override { return true; }
    int writerResets = 0;
    void resetMovieWriter() override { ++writerResets; }
    bool saving = false;  // a merge or album transfer under way
    bool isSaving() const override { return saving; }
    TQLiveStreamState liveState() const override { return state; }
    void startLive(const TQLiveStreamInfo& info) override { starts.push_back(info); }
    std::vector<qsizetype> stopLiveAfter;  // calls.size() at each stopLive: what went before the stream's end
    void stopLive() override {
        ++stops;
        stopLiveAfter.push_back(calls.size());
    }
    bool liveFailureExplained() const override { return failureExplained; }
    void setVideoRunning(bool r) override { calls << QStringLiteral("video %1").arg(r); }
    void setAudioRunning(bool r) override { calls << QStringLiteral("audio %1").arg(r); }
    void setMuted(bool m) override {
        muted = m;
        calls << QStringLiteral("muted %1").arg(m);
    }
    void setScoreboardHidden(bool h) override { calls << QStringLiteral("board hidden %1").arg(h); }
    ScoreboardBase* board = nullptr;  // none: the capture has not made one
    ScoreboardBase* nextBoard = nullptr;  // set: the rebuild makes this one the board
    void scoreboardStyleChanged() override {
        calls << QStringLiteral("board rebuilt");
        if (nextBoard) board = std::exchange(nextBoard, nullptr);
    }
    ScoreboardBase* scoreboard() const override { return board; }
    bool otherCamera = false;
    bool hasOtherCamera() const override { return otherCamera; }
    void toggleCamera() override { calls << QStringLiteral("toggle camera"); }
    void setBrandingOneHidden(bool h) override { calls << QStringLiteral("branding1 hidden %1").arg(h); }
    void setBrandingTwoHidden(bool h) override { calls << QStringLiteral("branding2 hidden %1").arg(h); }
    // A pause's or a stream's branding reaches the board, as the camera's session hands it on.
    void setBrandingShownForAWhile(int slot, BrandingWhile cause, std::optional<bool> shown) override {
        const QString by = cause == BrandingWhile::Pause ? QStringLiteral("pause") : QStringLiteral("stream");
        if (shown) calls << QStringLiteral("branding%1 hidden for a while %2").arg(slot).arg(!*shown);
        else calls << QStringLiteral("branding%1 %2's while ends").arg(QString::number(slot), by);
        if (board) board->setBrandingShownForAWhile(slot, cause, shown);
    }
    void useTestPattern() override { calls << QStringLiteral("test pattern"); }
    bool clips = false;  // records in clips
    bool captureAndSaveUsingVideoClips() const override { return clips; }
    QImage image;  // the current picture; null: none comes
    QImage currentImage() override { return image; }
    bool zoomEnabled = true;
    double zoom = 1.0;
    std::vector<double> zoomSets;   // setZoomScale calls
    std::vector<double> zoomRamps;  // rampToVideoZoomFactor calls
    bool zoomIsEnabledOnDevice() const override { return zoomEnabled; }
    double zoomScale() const override { return zoom; }
    void setZoomScale(double scale) override {
        zoomSets.push_back(scale);
        // The capture ignores values below 1 and from the format's maximum up.
        if (scale >= 1 && scale < 6) zoom = scale;
    }
    void rampToVideoZoomFactor(double factor) override {
        zoomRamps.push_back(factor);
        zoom = factor;
    }
    void toggleFocusLockAtPoint(QPointF point) override {
        calls << QStringLiteral("focus lock %1,%2").arg(point.x()).arg(point.y());
    }
    void setAdaptiveBitrateMode(int64_t mode) override { calls << QStringLiteral("adaptive bit rate %1").arg(mode); }
    void setVideoCameraStablization() override { calls << QStringLiteral("stabilisation"); }
    void setVideoQuality(int64_t q) override { calls << QStringLiteral("video quality %1").arg(q); }
    void setAudioQuality(int64_t q) override { calls << QStringLiteral("audio quality %1").arg(q); }
};

// The tests that use the application's Settings share one in-memory secret
// store: Settings keeps the store it was made with for the whole process.
inline void useMemorySecretStore() {
    static const bool set = (SecretStore::setShared(std::make_unique<MemorySecretStore>()), true);
    (void)set;
}

struct FakeRemote final : MainScreenRemote {
    bool connected = false;
    bool synced = false;
    bool expected = false;
    QStringList statuses;   // "code:value"
    QStringList responses;  // "code:value"
    std::vector<bool> remoteSwitches;
    bool isConnectedToRemote() const override { return connected; }
    bool remoteConnectionComplete() const override { return synced; }
    bool remoteResponseExpected() const override { return expected; }
    void setRemoteResponseExpected(bool e) override { expected = e; }
    void sendStatus(int64_t code, int64_t value) override { statuses << QStringLiteral("%1:%2").arg(code).arg(value); }
    void sendStatusText(int64_t code, const QString& value) override {
        statuses << QStringLiteral("%1:%2").arg(code).arg(value);
    }
    void sendResponse(int64_t code, int64_t value) override {
        responses << QStringLiteral("%1:%2").arg(code).arg(value);
        expected = false;
    }
    void turnQuovantRemoteOn(bool on) override { remoteSwitches.push_back(on); }
};

// The partner basketball controls as the camera screen drives them: every call, in order.
struct FakeBasketballControlsHost final : BasketballControlsHost {
    QStringList calls;
    std::vector<ScoreboardBase*> boards;  // each board handed over
    // What the controls' first load does to the stored settings (they force their own board and streaming).
    std::function<void()> onFirstUse;
    void firstUse() {
        if (calls.isEmpty() && onFirstUse) onFirstUse();
    }
    void setScoreboard(ScoreboardBase* board) override {
        firstUse();
        boards.push_back(board);
        calls << QStringLiteral("board");
    }
    void showControls(bool show) override {
        firstUse();
        calls << QStringLiteral("show %1").arg(show);
    }
    void setTeamLabels(const QString& home, const QString& away) override {
        firstUse();
        calls << QStringLiteral("labels %1 %2").arg(home, away);
    }
    void hideClockViews(bool hidden) override {
        firstUse();
        calls << QStringLiteral("hide clock %1").arg(hidden);
    }
    void resumeFromBackground() override {
        firstUse();
        calls << QStringLiteral("resume from background");
    }
    // Kept apart from `calls`: they follow the camera, not the screen's orders.
    int clockStops = 0;
    std::vector<BasketballCameraStatus> cameraStatuses;
    void gameClockStopped() override { ++clockStops; }
    void cameraStatusChanged(const BasketballCameraStatus& status) override { cameraStatuses.push_back(status); }
};

// Board controls that only count how often the board asked for its editor.
struct EditorOpenings final : BoardControlsHost {
    int opened = 0;
    void openEditor(const QRectF&, bool, BoardEditorClient&) override { ++opened; }
    void closeEditor() override {}
    void placePanel(BoardPanel) override {}
    BoardPanel placedPanel() const override { return BoardPanel::None; }
    void removePanel() override {}
    void showGameClockPanelStopped() override {}
    bool gameClockPanelIsRunning() const override { return false; }
    void toggleGameClockPanel() override {}
};

struct FakeSounds final : SoundPlayer {
    std::vector<int> played;
    void playSystemSound(int id) override { played.push_back(id); }
};

// One statistics report of a stream.
inline ConnectionStatistics statistics(double bps, uint64_t bytesDelivered, double latency) {
    ConnectionStatistics s;
    s.bps = bps;
    s.prevBytesDelivered = bytesDelivered;
    s.latency = latency;
    return s;
}

// The camera screen's controller over fakes, a manual clock and the real
// settings and board store in a temporary folder.
struct ScreenFixture : ::testing::Test {
    QTemporaryDir dir;
    UserDefaults defaults{QDir(dir.path()).filePath("d.json")};
    MemorySecretStore secrets;
    Settings settings;
    SBStorage sb{defaults, settings};
    NotificationCenter center;
    UIEngine ui{center, nullptr};
    ManualClock clock;
    ManualScheduler scheduler{clock};
    RecordingAlertPresenter alerts;
    FakeRemote remote;
    FakeSounds sounds;
    FakeBasketballControlsHost basketball;
    FakeSession* session = nullptr;  // owned by the controller
    int64_t freeBytes = int64_t{1} << 40;  // on the recordings' disk
    int reviewChecks = 0;
    QList<bool> externalScreens;  // each set-up of the external display: shown or dropped
    std::unique_ptr<BlinkingImage> light;
    std::unique_ptr<MainViewController> controller;

    // The settings of a machine without an HEVC encoder or an ultra-wide
    // camera, unless the fixture names the machine.
    explicit ScreenFixture(Settings::Probes machine = Settings::Probes{[] { return false; }, [] { return false; }})
        : settings(defaults, secrets, std::move(machine)) {
        TQAlert::setPresenter(&alerts);
        light = std::make_unique<BlinkingImage>(scheduler);
        ui.setRecordingLight(light.get());
    }
    ~ScreenFixture() override {
        controller.reset();
        TQAlert::setPresenter(nullptr);
    }

    MainViewController::Services services() {
        MainViewController::Services s;
        s.makeSession = [this](const LiveStreamAccount&) {
            auto made = std::make_unique<FakeSession>();
            session = made.get();
            return made;
        };
        s.remote = &remote;
        s.sounds = &sounds;
        s.basketballControls = &basketball;
        s.recordingSpace = [this] { return TQUtils::recordingSpace(freeBytes, settings); };
        s.freeSpaceLeftInGB = [] { return 100.0; };
        s.iTunesUserReviewCheck = [this] { ++reviewChecks; };
        s.setupExternalScreen = [this](bool shown) { externalScreens << shown; };
        return s;
    }

    // Settings as stored, then a loaded screen whose launch step has run
    // (with the board's controls given to `boardControls`, if any).
    MainViewController& launch(BoardControlsHost* boardControls = nullptr) {
        MainViewController::Services s = services();
        if (boardControls) s.boardControls = boardControls;
        controller = std::make_unique<MainViewController>(settings, sb, secrets, ui, scheduler, s);
        controller->viewDidLoad();
        scheduler.advance(0);
        return *controller;
    }

    void setLive(bool on, bool saveToDisk, bool separate) {
        defaults.setBool("SettingsLiveStreamIsOnKey", on);
        defaults.setBool("SettingsLiveStreamSaveToDiskKey", saveToDisk);
        defaults.setBool("SettingsLiveStreamUseSeparateUX", separate);
        settings.setPreferences();
    }

    // A recording started from the record button, past its start delay.
    void startRecordingNow() {
        controller->toggleStartRecordingFromUI();
        scheduler.advance(0.5);
    }

    // The stream's state as the session reports it.
    void liveState(TQLiveStreamState s) {
        session->state = s;
        controller->liveStateDidChange(s);
    }
};
