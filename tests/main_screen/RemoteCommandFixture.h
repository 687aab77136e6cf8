/*
 * Test fixture for the main view controller's remote-command handling without a real remote: the
 * handler's sync and screen ports are fakes that log each call as a phrase, and the panel host
 * only remembers which panel is placed, so a test can check the exact order of calls.
 * launchWithBoard tears down any earlier controller and board and builds a new controller over
 * these fakes. It then makes a board of the chosen style over a pass-through filter whose frames
 * go to do-nothing targets, and attaches that board to the live session. Call launchWithBoard
 * before handler(), command() or request(), since they all reach through the controller.
 */
#pragma once
#include "MainScreenFakes.h"

#include "app/ImageStore.h"
#include "main_screen/BoardControlsHost.h"
#include "main_screen/RemoteCommandHandler.h"
#include "main_screen/RemoteScreenPort.h"
#include "main_screen/RemoteSyncPort.h"
#include "platform/frames/PassThroughFilter.h"
#include "scoreboard/BoardStyleTable.h"
#include "scoreboard/Label.h"
#include "scoreboard/ScoreboardBase.h"
#include "scoreboard/ScoreboardServices.h"

#include <QDir>
#include <QStringList>
#include <memory>

// The sync writer and the remote button as the handler calls them: each call logged.
struct FakeRemoteSync final : RemoteSyncPort {
    // Each override appends one fixed phrase, and the camera view and complete phrases carry their
    // argument, so tests can compare this list with the expected sequence.
    QStringList calls;
    void syncDataToRemoteScoreboard() override { calls << QStringLiteral("full sync"); }
    void initialSyncOfDataToRemote() override { calls << QStringLiteral("initial sync"); }
    void sendCameraViewToRemote(int64_t size) override { calls << QStringLiteral("camera view %1").arg(size); }
    void syncRemoteRecordingLabel() override { calls << QStringLiteral("recorded time"); }
    void startBatteryTimer() override { calls << QStringLiteral("battery timer on"); }
    void stopBatteryTimer() override { calls << QStringLiteral("battery timer off"); }
    void stopRemoteSyncRecordTimer() override { calls << QStringLiteral("recorded time timer off"); }
    void setRemoteConnectionComplete(bool complete) override { calls << QStringLiteral("complete %1").arg(complete); }
};

struct FakeRemoteScreen final : RemoteScreenPort {
    QStringList calls;
    void scheduleScreenDimming() override { calls << QStringLiteral("dim"); }
    void setBluetoothButtonSelected(bool selected) override { calls << QStringLiteral("button %1").arg(selected); }
    void dropCentral() override { calls << QStringLiteral("drop central"); }
    void receivedGoLiveCommandFromRemote() override { calls << QStringLiteral("go live event"); }
};

// The control panels: which one is shown.
struct FakePanels final : BoardControlsHost {
    // Only the placed panel is tracked: editor and game-clock calls do nothing, and the clock
    // always reports stopped.
    BoardPanel shown = BoardPanel::None;
    void openEditor(const QRectF&, bool, BoardEditorClient&) override {}
    void closeEditor() override {}
    void placePanel(BoardPanel kind) override { shown = kind; }
    BoardPanel placedPanel() const override { return shown; }
    void removePanel() override { shown = BoardPanel::None; }
    void showGameClockPanelStopped() override {}
    bool gameClockPanelIsRunning() const override { return false; }
    void toggleGameClockPanel() override {}
};

// The camera screen's controller over a fake capture that shows a real board
// of the chosen style, with the remote's handler over logging ports.
struct RemoteCommandFixture : ScreenFixture {
    FakeRemoteSync sync;
    FakeRemoteScreen remoteScreen;
    FakePanels panels;
    std::shared_ptr<PassThroughFilter> filter;
    std::unique_ptr<ScoreboardBase> board;
    std::vector<std::pair<double, double>> highlights;  // start, length of each clip noted

    // Discards every frame, giving the filter targets to send pictures to.
    struct NullTarget final : FrameTarget {
        void newFrame(const VideoFramePtr&, int) override {}
    };

    // The session's board pointer is cleared before the board is destroyed, so the session never
    // holds a pointer to a freed board; the controller is released before the board as well.
    ~RemoteCommandFixture() override {
        if (session) session->board = nullptr;
        controller.reset();
        board.reset();
    }

    ScoreboardServices boardServices() {
        return ScoreboardServices{sb,
                                  settings,
                                  center,
                                  scheduler,
                                  ImageStore(QDir(dir.path()).filePath("Documents")),
                                  [] { return 3; },
                                  [] { return QSizeF(800, 600); },
                                  {}};
    }

    // A launched screen showing a board of `style`, its editor and panels placed by
    // `boardControls` (none: logged only).
    RemoteCommandHandler& launchWithBoard(SBStyle style, BoardControlsHost* boardControls = nullptr) {
        // This is the destructor's teardown, so launching twice in one test replaces the
        // controller and board in the same order.
        if (session) session->board = nullptr;
        controller.reset();
        board.reset();
        sb.setStyle(style);
        MainViewController::Services s = services();
        s.remoteSync = &sync;
        s.remoteScreen = &remoteScreen;
        s.boardControls = boardControls ? boardControls : &panels;
        // Each highlight the controller notes lands in highlights as a (start, length) pair.
        s.photo.addHighlight = [this](double start, double length) { highlights.emplace_back(start, length); };
        controller = std::make_unique<MainViewController>(settings, sb, secrets, ui, scheduler, s);
        controller->viewDidLoad();
        scheduler.advance(0);
        filter = std::make_shared<PassThroughFilter>();
        filter->addTarget(std::make_shared<NullTarget>(), 0);
        filter->addTarget(std::make_shared<NullTarget>(), 0);
        board = boardStyleInfo(style)->makeBoard(filter, boardServices());
        controller->liveSession();
        // The board is attached only once the new controller exists and liveSession() has been
        // called on it.
        session->board = board.get();
        return controller->remoteCommands();
    }

    RemoteCommandHandler& handler() { return controller->remoteCommands(); }
    // Both pass text along as if it came from the remote, for example "5:0" as a command; command
    // uses the text path and request the request path.
    void command(const QString& text) { handler().vardloCentralTextFromRemote(text); }
    void request(const QString& text) { handler().vardloCentralRequestFromRemote(text); }
};
