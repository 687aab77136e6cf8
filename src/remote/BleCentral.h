#pragma once
#include <QBluetoothUuid>
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// The radio as the remote link's central sees it: scanning, connecting,
// discovering, subscribing and writing, with the answers reported to a
// delegate. Implementations: QtBleCentral (BlueZ), LoopbackBleCentral (a
// local socket a second process plays the remote on) and the tests' fake.
//
// Thread: GUI thread only. Every answer is reported later, from the event
// loop, never from inside the call that asked for it, so a delegate may call
// back into the central from any report.

// What the radio can do now; numbered like the platform's manager states.
enum class BleCentralState : int {
    Unknown = 0,
    Resetting = 1,
    Unsupported = 2,  // no Bluetooth LE adapter (or no Bluetooth service)
    Unauthorized = 3,
    PoweredOff = 4,
    PoweredOn = 5,
};

enum class BlePeripheralState : int { Disconnected = 0, Connecting = 1, Connected = 2, Disconnecting = 3 };

// One advertisement seen while scanning.
struct BleAdvertisement {
    QString peripheral;      // the peripheral's identifier for every later call
    QString address;         // shown to the user ("AA:BB:..."); may equal `peripheral`
    QString localName;       // advertised local name; may be empty
    QString peripheralName;  // the name the system knows the device by; may be empty
    int rssi = 0;            // dB
    std::optional<int> txPower;
    bool connectable = true;
    QByteArray manufacturerData;
    QList<QBluetoothUuid> services;
};

class BleCentralDelegate {
public:
    virtual ~BleCentralDelegate() = default;
    virtual void bleCentralDidUpdateState(BleCentralState state) = 0;
    virtual void bleCentralDidDiscover(const BleAdvertisement& advertisement) = 0;
    // Pairing asked for by requestPairing(); an empty error means paired.
    virtual void bleCentralDidPair(const QString& peripheral, const QString& error) = 0;
    virtual void bleCentralDidConnect(const QString& peripheral) = 0;
    virtual void bleCentralDidFailToConnect(const QString& peripheral, const QString& error) = 0;
    // The link is gone: cancelled by us, closed by the remote, or lost. `error`
    // is empty when we cancelled it.
    virtual void bleCentralDidDisconnect(const QString& peripheral, const QString& error) = 0;
    virtual void bleCentralDidDiscoverServices(const QString& peripheral, const QList<QBluetoothUuid>& services,
                                               const QString& error) = 0;
    virtual void bleCentralDidDiscoverCharacteristics(const QString& peripheral, const QBluetoothUuid& service,
                                                      const QList<QBluetoothUuid>& characteristics,
                                                      const QString& error) = 0;
    virtual void bleCentralDidUpdateNotificationState(const QString& peripheral, const QBluetoothUuid& characteristic,
                                                      bool notifying, const QString& error) = 0;
    virtual void bleCentralDidUpdateValue(const QString& peripheral, const QBluetoothUuid& characteristic,
                                          const QByteArray& value, const QString& error) = 0;
    // The acknowledgement of a write with response.
    virtual void bleCentralDidWriteValue(const QString& peripheral, const QBluetoothUuid& characteristic,
                                         const QString& error) = 0;
};

class BleCentral {
public:
    virtual ~BleCentral() = default;

    // Not owned; cleared with nullptr before the delegate goes. Setting one
    // starts the state reports: the first comes from the event loop soon after.
    virtual void setDelegate(BleCentralDelegate* delegate) = 0;
    virtual BleCentralState state() const = 0;
    // Why the radio is unsupported, in the user's words; empty: the usual reason (no adapter).
    virtual QString unavailableReason() const { return {}; }
    // Lets go of what the radio holds at once (its owner is being replaced and
    // is deleted later); nothing is reported after it.
    virtual void close() {}

    // Reports advertisements of peripherals that advertise `service`; with
    // `allowDuplicates` every advertisement, else changes only.
    virtual void scanForPeripherals(const QBluetoothUuid& service, bool allowDuplicates) = 0;
    virtual void stopScan() = 0;
    virtual bool isScanning() const = 0;

    // Asks the system to pair with a peripheral seen in a scan (the user may
    // have to confirm); answered by bleCentralDidPair. Already paired: at once.
    virtual void requestPairing(const QString& peripheral) = 0;
    virtual void connectPeripheral(const QString& peripheral) = 0;
    virtual void cancelPeripheralConnection(const QString& peripheral) = 0;
    virtual BlePeripheralState peripheralState(const QString& peripheral) const = 0;

    virtual void discoverServices(const QString& peripheral, const QList<QBluetoothUuid>& services) = 0;
    virtual void discoverCharacteristics(const QString& peripheral, const QBluetoothUuid& service,
                                         const QList<QBluetoothUuid>& characteristics) = 0;
    // The discovered characteristics of a connected peripheral, every service.
    virtual QList<QBluetoothUuid> discoveredCharacteristics(const QString& peripheral) const = 0;
    virtual void setNotifyValue(const QString& peripheral, const QBluetoothUuid& characteristic, bool enabled) = 0;
    virtual bool isNotifying(const QString& peripheral, const QBluetoothUuid& characteristic) const = 0;
    virtual void writeValue(const QString& peripheral, const QBluetoothUuid& characteristic, const QByteArray& value,
                            bool withResponse) = 0;
};
