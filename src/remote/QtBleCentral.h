#pragma once
#include "remote/BleCentral.h"
#include "remote/LaterDeleted.h"

#include <QBluetoothDeviceInfo>
#include <QLowEnergyService>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <map>
#include <memory>

class QBluetoothDeviceDiscoveryAgent;
class QBluetoothLocalDevice;
class QLowEnergyController;

// The radio through Qt Bluetooth, which speaks to BlueZ over the system
// D-Bus: an LE scan for the remote-link service, pairing through the system,
// one GATT connection, discovery, subscriptions (the client configuration
// descriptor) and writes with response.
//
// Without a system bus, without BlueZ, or without an adapter it reports
// Unsupported and touches nothing else: Qt's own adapter queries are made
// only once BlueZ is known to answer, so starting it never hangs.
//
// Thread: GUI thread. Owns the agent, the controller and its services; they
// are deleted from the event loop, as their own signals may end the link.
class QtBleCentral final : public QObject, public BleCentral {
    Q_OBJECT
public:
    explicit QtBleCentral(QObject* parent = nullptr);
    ~QtBleCentral() override;

    // Whether BlueZ answers on the system bus (asked with a short time-out).
    static bool bluezAvailable();

    void setDelegate(BleCentralDelegate* delegate) override;
    BleCentralState state() const override { return m_state; }
    void scanForPeripherals(const QBluetoothUuid& service, bool allowDuplicates) override;
    void stopScan() override;
    bool isScanning() const override;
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
    void updateState();
    void seen(const QBluetoothDeviceInfo& info);
    void dropController();
    QLowEnergyService* serviceOf(const QBluetoothUuid& characteristic) const;
    void watchService(QLowEnergyService* service, const QList<QBluetoothUuid>& wanted);
    void later(std::function<void(BleCentralDelegate&)> report);
    bool isCurrent(const QString& peripheral) const { return m_controller && peripheral == m_peripheral; }

    BleCentralDelegate* m_delegate = nullptr;
    BleCentralState m_state = BleCentralState::Unknown;
    LaterDeleted<QBluetoothLocalDevice> m_localDevice;
    LaterDeleted<QBluetoothDeviceDiscoveryAgent> m_agent;
    QBluetoothUuid m_scanService;
    bool m_allowDuplicates = true;
    std::map<QString, QBluetoothDeviceInfo> m_seen;
    QString m_pairing;  // the peripheral whose pairing the system is asking the user about

    QString m_peripheral;
    LaterDeleted<QLowEnergyController> m_controller;
    bool m_connected = false;
    QList<QBluetoothUuid> m_servicesWanted;
    QList<QBluetoothUuid> m_servicesFound;
    std::map<QBluetoothUuid, LaterDeleted<QLowEnergyService>> m_services;
    QSet<QBluetoothUuid> m_notifying;
};
