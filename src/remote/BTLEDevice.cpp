#include "remote/BTLEDevice.h"

#include <QCoreApplication>

BTLEDevice::BTLEDevice(BleAdvertisement advertisement, double refreshDate)
    : m_advertisement(std::move(advertisement)), m_refreshDate(refreshDate) {}

void BTLEDevice::refresh(const BleAdvertisement& advertisement, double now) {
    m_advertisement = advertisement;
    m_refreshDate = now;
}

QString BTLEDevice::name() const {
    if (!m_advertisement.localName.isEmpty()) return m_advertisement.localName;
    if (!m_advertisement.peripheralName.isEmpty()) return m_advertisement.peripheralName;
    return QStringLiteral("<no name>");
}

QString BTLEDevice::broadcastData() const {
    if (!m_broadcastData) {
        const QByteArray& data = m_advertisement.manufacturerData;
        if (data.isEmpty()) {
            m_broadcastData = QStringLiteral("No broadcasted data");
        } else {
            // Groups of four bytes, as the platform prints data.
            QString hex;
            for (qsizetype at = 0; at < data.size(); at += 4) {
                if (at) hex += QLatin1Char(' ');
                hex += QString::fromLatin1(data.mid(at, 4).toHex());
            }
            m_broadcastData = QStringLiteral("Broadcasted data: 0x%1").arg(hex);
        }
    }
    return *m_broadcastData;
}
