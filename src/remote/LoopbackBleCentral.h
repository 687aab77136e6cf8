#pragma once
#include "remote/BleCentral.h"
#include "remote/LaterDeleted.h"
#include "remote/LoopbackFrame.h"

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
// Thread: GUI thread. Owns its server and the peers' sockets; a report may
// drop it (the owner ending the link), so they are deleted from the event loop.
class LoopbackBleCentral final : public QObject, public BleCentral {
    Q_OBJECT
public:
    explicit LoopbackBleCentral(const QString& socketPath, QObject* parent = nullptr);
    ~LoopbackBleCentral() override;

    // Why the socket could not be opened; empty when it is listening.
    QString listenError() const { return m_listenError; }
    QString socketPath() const { return m_socketPath; }

    void setDelegate(BleCentralDelegate* delegate) override;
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
    Peer* connectedPeer(const QString& id);
    // Runs `report` from the event loop, while both this object and its delegate are there.
    void later(std::function<void(BleCentralDelegate&)> report);

    QString m_socketPath;
    QString m_listenError;
    LaterDeleted<QLocalServer> m_server;
    std::map<QString, std::unique_ptr<Peer>> m_peers;
    BleCentralDelegate* m_delegate = nullptr;
    bool m_scanning = false;
    bool m_allowDuplicates = false;
    QBluetoothUuid m_scanService;
    int m_nextPeer = 1;
};
