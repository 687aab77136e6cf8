#pragma once
#include "remote/BleCentral.h"

#include <QString>
#include <optional>

// One remote seen during a scan: its last advertisement and when it came.
class BTLEDevice {
public:
    BTLEDevice(BleAdvertisement advertisement, double refreshDate);

    QString peripheralRef() const { return m_advertisement.peripheral; }
    const BleAdvertisement& advertisementData() const { return m_advertisement; }
    int RSSI() const { return m_advertisement.rssi; }
    // Monotonic time of the last advertisement (Clock seconds).
    double refreshDate() const { return m_refreshDate; }
    // A new advertisement of the same peripheral.
    void refresh(const BleAdvertisement& advertisement, double now);

    // The advertised local name, else the system's name for it, else "<no name>".
    QString name() const;
    QString address() const { return m_advertisement.address; }
    int txPower() const { return m_advertisement.txPower.value_or(-1); }
    // BlueZ does not report the advertising channel.
    int channel() const { return -1; }
    bool isConnectable() const { return m_advertisement.connectable; }
    // "Broadcasted data: 0x0a0b0c0d 0e..." or "No broadcasted data"; fixed by the first advertisement.
    QString broadcastData() const;

private:
    BleAdvertisement m_advertisement;
    double m_refreshDate;
    mutable std::optional<QString> m_broadcastData;
};
