#pragma once
#include "remote/BleCentral.h"
#include "remote/LaterDeleted.h"
#include "remote/LoopbackFrame.h"
#include "remote/RemoteStaleLimit.h"
#include "platform/Scheduler.h"

#include <QObject>
#include <QSet>
#include <map>
#include <memory>

class QLocalServer;
class QLocalSocket;

// The radio played over a local socket: the camera listens at `socketPath`,
// and every process that connects (a LoopbackPeripheral, such as
// tools/remote) is one peripheral that advertises, can be connected, and has
// the remote link's characteristics. Used by tests and by people trying the
// remote without a phone; the socket is only open to this user.
//
// The socket is only taken when it is free: a file that is not a socket, or a
// socket another camera answers on, is left alone and the radio reports
// itself unsupported with the reason. A few peers at most are served; one
// that stops inside a frame, does not answer the camera's connection and
// discovery steps, or stops advertising while not connected, is dropped after
// a while on the scheduler's clock.
//
// Thread: GUI thread. Owns its server and the peers' sockets; a report may
// drop it (the owner ending the link), so they are deleted from the event loop.
class LoopbackBleCentral final : public QObject, public BleCentral {
    Q_OBJECT
public:
    // Peers served at once: a remote or two, and room for one being replaced.
    static constexpr size_t kMaxPeers = 4;
    // A frame begun must end within this; the camera's connection and
    // discovery steps must be answered within it; a new peer must advertise within it.
    static constexpr double kAnswerSeconds = 10;
    // A peer that is not connected and stops advertising goes at the device
    // list's stale limit, giving its place to a remote that advertises.
    static constexpr double kSilentSeconds = kRemoteStaleSeconds;

    explicit LoopbackBleCentral(const QString& socketPath, Scheduler& scheduler = Scheduler::main(),
                                QObject* parent = nullptr);
    ~LoopbackBleCentral() override;

    // Why the socket could not be opened; empty when it is listening.
    QString listenError() const { return m_listenError; }
    QString unavailableReason() const override { return m_listenError; }
    size_t peerCount() const { return m_peers.size(); }
    QString socketPath() const { return m_socketPath; }

    void setDelegate(BleCentralDelegate* delegate) override;
    // Stops listening and ends every peer's link now: the socket is free for the next radio.
    void close() override;
    BleCentralState state() const override;
    void scanForPeripherals(const QBluetoothUuid& service, bool allowDuplicates) override;
    void stopScan() override;
    bool isScanning() const override { return m_scanning; }
    void requestPairing(const QString& peripheral) override;
    void connectPeripheral(const QString& peripheral) override;
    void cancelPeripheralConnection(const QString& peripheral) override;
    BlePeripheralState peripheralState(const QString& peripheral) const override;
    void discoverServices(const QString& peripheral, const QList<QBluetoothUuid>& services) override;
    void discoverCharacteristics(const QString& peripheral, const QBluetoothUuid& service,
                                 const QList<QBluetoothUuid>& characteristics) override;
    QList<QBluetoothUuid> discoveredCharacteristics(const QString& peripheral) const override;
    void setNotifyValue(const QString& peripheral, const QBluetoothUuid& characteristic, bool enabled) override;
    bool isNotifying(const QString& peripheral, const QBluetoothUuid& characteristic) const override;
    void writeValue(const QString& peripheral, const QBluetoothUuid& characteristic, const QByteArray& value,
                    bool withResponse) override;

private:
    struct Peer;
    void accept();
    void read(const QString& id);
    void handle(const QString& id, Peer& peer, const LoopbackFrame& frame);
    void handleAdvertisement(const QString& id, Peer& peer, const LoopbackFrame& frame);
    void lost(const QString& id);
    void send(Peer& peer, const LoopbackFrame& frame);
    // The camera asked something the peer must answer: its deadline runs.
    void awaitAnswer(const QString& id, Peer& peer);
    void answered(Peer& peer);
    void armDeadline(const QString& id, ScheduledTimer& timer, const QString& why);
    // Drops the peer once it is silent for kSilentSeconds while not connected.
    void armSilenceCheck(const QString& id, Peer& peer, double seconds);
    Peer* connectedPeer(const QString& id);
    // Runs `report` from the event loop, while both this object and its delegate are there.
    void later(std::function<void(BleCentralDelegate&)> report);

    Scheduler& m_scheduler;
    QString m_socketPath;
    QString m_listenError;
    LaterDeleted<QLocalServer> m_server;
    std::map<QString, std::unique_ptr<Peer>> m_peers;
    BleCentralDelegate* m_delegate = nullptr;
    bool m_scanning = false;
    bool m_allowDuplicates = false;
    QBluetoothUuid m_scanService;
    int m_nextPeer = 1;
    bool m_toldFull = false;
};
