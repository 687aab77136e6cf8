#pragma once
#include "remote/CBScoreboardCentralDelegate.h"
#include "remote/RemoteCommandMessage.h"
#include "remote/RemoteRequestMessage.h"

#include <QString>

class MainScreenRemote;
class MainViewController;
class RemoteScreenPort;
class RemoteSyncPort;
class SBStorage;
class ScoreboardBase;
class Settings;

// What the camera screen does with the remote's link events, commands and
// requests. Each command is one row of a table (RemoteCommandHandler.cpp)
// naming its action; each action checks the value (RemoteCommandChecks) and
// then calls what the on-screen control calls: the board, the board store,
// the recording, live, zoom and photo controllers of the camera screen. A
// refused value is logged and changes nothing.
//
// Owned by the camera screen, whose link object calls it; GUI thread only.
// The screen, store, settings and ports outlive it.
class RemoteCommandHandler final : public CBScoreboardCentralDelegate {
public:
    struct Ports {
        MainScreenRemote& remote;
        RemoteSyncPort& sync;
        RemoteScreenPort& screen;
    };

    RemoteCommandHandler(MainViewController& screen, Settings& settings, SBStorage& sb, Ports ports);

    // CBScoreboardCentralDelegate
    void vardloCentralTextFromRemote(const QString& text) override;
    void vardloCentralRequestFromRemote(const QString& text) override;
    void vardloCentralDidConnectToPeripheral() override;
    void vardloCentralDidDisconnectFromPeripheral() override;
    void vardloCentralUserCanceledScan() override;

    // One "code:value" command, and a "29=>" batch of them in order.
    void processMessageFromRemote(const QString& text);
    void processMultipleMessages(const QString& text);
    void handleCommand(const RemoteCommandMessage& command);
    void handleRequest(const RemoteRequestMessage& request);

    // The toast a remote older than the camera's protocol gets.
    static constexpr const char* kUpdateRequiredTitle = "Remote Update Required";
    static constexpr const char* kUpdateRequiredMessage =
        "Update Remote from the App Store to support the latest Vardlo features.\n\n"
        "If you continue many functions may not work as expected.";
    static constexpr double kUpdateRequiredSeconds = 8;

    using Action = void (RemoteCommandHandler::*)(const RemoteCommandMessage&);

private:
    friend struct RemoteCommandActions;
    // The board the capture shows; none before the capture made one.
    ScoreboardBase* board() const;
    void refuse(const RemoteCommandMessage& command, const QString& why) const;

    void processVersion(const RemoteCommandMessage& command);
    void syncRequest(const RemoteCommandMessage& command);
    void dimScreen(const RemoteCommandMessage& command);
    void remoteLinkOff(const RemoteCommandMessage& command);
    void recording(const RemoteCommandMessage& command);
    void teamName(const RemoteCommandMessage& command);
    void period(const RemoteCommandMessage& command);
    void description(const RemoteCommandMessage& command);
    void teamColors(const RemoteCommandMessage& command);
    void scores(const RemoteCommandMessage& command);
    void counter(const RemoteCommandMessage& command);
    void clockTimes(const RemoteCommandMessage& command);
    void nineBallRack(const RemoteCommandMessage& command);
    void homePossession(const RemoteCommandMessage& command);
    void penaltyClocks(const RemoteCommandMessage& command);
    void audioMuted(const RemoteCommandMessage& command);
    void zoom(const RemoteCommandMessage& command);
    void boardVisible(const RemoteCommandMessage& command);
    void takePhoto(const RemoteCommandMessage& command);
    void swapTeamsFromRemote(const RemoteCommandMessage& command);
    void cameraView(const RemoteCommandMessage& command);
    void goLiveEvent(const RemoteCommandMessage& command);
    void processHighlightClip(const RemoteCommandMessage& command);
    void nothing(const RemoteCommandMessage& command);

    void processShowBrandingRequest(const RemoteRequestMessage& request);

    // Board work that a batch leaves to its end, so a batch is drawn once.
    struct BoardWork {
        bool fromStore = false;   // every value, the logos and the colours again from the store
        bool background = false;  // the colours again
    };
    // Done now, or at the end of the batch being handled.
    void boardWork(const BoardWork& work);
    void finishBoardWork();

    MainViewController& m_screen;
    Settings& m_settings;
    SBStorage& m_sb;
    Ports m_ports;
    bool m_inBatch = false;
    BoardWork m_pendingBoardWork;
};
