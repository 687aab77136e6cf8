#pragma once
#include "remote/BleCentral.h"

#include <QSet>
#include <map>
#include <vector>

// A radio the test plays: it records what the central asks for, and the test
// answers through the delegate it was given (the report helpers below), in
// whatever order and with whatever errors a case needs.
class FakeBleCentral final : public BleCentral {
public:
    // One entry per writeValue call, in call order, so a test can check payloads and whether a
    // response was asked for.
    struct Write {
        QBluetoothUuid characteristic;
        QByteArray value;
        bool withResponse = true;
    };
    // One entry per setNotifyValue call; it does not touch `notifying`, which only reportNotifying
    // or a direct edit changes.
    struct NotifyCall {
        QBluetoothUuid characteristic;
        bool enabled = false;
    };

    // What the central asked for.
    int scans = 0;
    int stopScans = 0;
    QBluetoothUuid scannedService;
    bool scannedWithDuplicates = false;
    // Each of these lists keeps every call, duplicates included, in the order made.
    QStringList pairingRequests;
    QStringList connects;
    QStringList cancels;
    std::vector<QList<QBluetoothUuid>> serviceDiscoveries;
    std::vector<QList<QBluetoothUuid>> characteristicDiscoveries;
    std::vector<NotifyCall> notifyCalls;
    std::vector<Write> writes;

    // The radio's side.
    BleCentralState radioState = BleCentralState::PoweredOn;
    // Keyed by peripheral id; an id never seen reads as Disconnected through peripheralState.
    std::map<QString, BlePeripheralState> peripheralStates;
    // Returned for any peripheral id, since discoveredCharacteristics ignores its argument.
    QList<QBluetoothUuid> characteristics;  // of the connected peripheral
    // Shared by all peripherals and emptied by reportDisconnected.
    QSet<QBluetoothUuid> notifying;

    BleCentralDelegate* delegate() const { return m_delegate; }

    void setDelegate(BleCentralDelegate* delegate) override { m_delegate = delegate; }
    BleCentralState state() const override { return radioState; }
    // Scanning stays on until stopScan; the service and duplicates flag keep only the last call's
    // values.
    void scanForPeripherals(const QBluetoothUuid& service, bool allowDuplicates) override {
        ++scans;
        m_scanning = true;
        scannedService = service;
        scannedWithDuplicates = allowDuplicates;
    }
    void stopScan() override {
        ++stopScans;
        m_scanning = false;
    }
    bool isScanning() const override { return m_scanning; }
    void requestPairing(const QString& peripheral) override { pairingRequests.append(peripheral); }
    // Moves the peripheral to Connecting; only reportConnected or reportDisconnected move it on.
    void connectPeripheral(const QString& peripheral) override {
        connects.append(peripheral);
        peripheralStates[peripheral] = BlePeripheralState::Connecting;
    }
    // Only recorded: the peripheral's state stays as it was until the test reports a disconnect.
    void cancelPeripheralConnection(const QString& peripheral) override { cancels.append(peripheral); }
    BlePeripheralState peripheralState(const QString& peripheral) const override {
        const auto found = peripheralStates.find(peripheral);
        return found == peripheralStates.end() ? BlePeripheralState::Disconnected : found->second;
    }
    void discoverServices(const QString&, const QList<QBluetoothUuid>& services) override {
        serviceDiscoveries.push_back(services);
    }
    void discoverCharacteristics(const QString&, const QBluetoothUuid&, const QList<QBluetoothUuid>& wanted) override {
        characteristicDiscoveries.push_back(wanted);
    }
    QList<QBluetoothUuid> discoveredCharacteristics(const QString&) const override { return characteristics; }
    void setNotifyValue(const QString&, const QBluetoothUuid& characteristic, bool enabled) override {
        notifyCalls.push_back({characteristic, enabled});
    }
    bool isNotifying(const QString&, const QBluetoothUuid& characteristic) const override {
        return notifying.contains(characteristic);
    }
    void writeValue(const QString&, const QBluetoothUuid& characteristic, const QByteArray& value,
                    bool withResponse) override {
        writes.push_back({characteristic, value, withResponse});
    }

    // Reports, as the radio would send them.
    void reportState() { m_delegate->bleCentralDidUpdateState(radioState); }
    // The peripheral id doubles as the address, so a listed device shows its id as its address;
    // rssi and name default to a nearby, named remote.
    void advertise(const QString& peripheral, int rssi = -60, const QString& name = QStringLiteral("Quovant Remote")) {
        BleAdvertisement advertisement;
        advertisement.peripheral = peripheral;
        advertisement.address = peripheral;
        advertisement.localName = name;
        advertisement.rssi = rssi;
        m_delegate->bleCentralDidDiscover(advertisement);
    }
    void reportConnected(const QString& peripheral) {
        peripheralStates[peripheral] = BlePeripheralState::Connected;
        m_delegate->bleCentralDidConnect(peripheral);
    }
    // The state and every notifying characteristic are cleared before the delegate hears, so code
    // reacting inside the callback already sees the link down.
    void reportDisconnected(const QString& peripheral, const QString& error = {}) {
        peripheralStates[peripheral] = BlePeripheralState::Disconnected;
        notifying.clear();
        m_delegate->bleCentralDidDisconnect(peripheral, error);
    }
    void reportNotifying(const QString& peripheral, const QBluetoothUuid& characteristic, bool on) {
        if (on) notifying.insert(characteristic);
        else notifying.remove(characteristic);
        // The error argument here is always empty, so this helper can only report success.
        m_delegate->bleCentralDidUpdateNotificationState(peripheral, characteristic, on, {});
    }
    void notify(const QString& peripheral, const QBluetoothUuid& characteristic, const QByteArray& value,
                const QString& error = {}) {
        m_delegate->bleCentralDidUpdateValue(peripheral, characteristic, value, error);
    }
    void acknowledge(const QString& peripheral, const QBluetoothUuid& characteristic, const QString& error = {}) {
        m_delegate->bleCentralDidWriteValue(peripheral, characteristic, error);
    }

private:
    BleCentralDelegate* m_delegate = nullptr;
    bool m_scanning = false;
};
