#include "remote/BTLEDevice.h"

#include "remote/RemoteOutgoingText.h"

#include <QCoreApplication>

BTLEDevice::BTLEDevice(BleAdvertisement advertisement, double refreshDate)
    : m_advertisement(std::move(advertisement)), m_refreshDate(refreshDate) {}

void BTLEDevice::refresh(const BleAdvertisement& advertisement, double now) {
    m_advertisement = advertisement;
    m_refreshDate = now;
}

namespace {

// The longest name shown, in UTF-8 bytes (a BLE local name holds at most 248).
constexpr int64_t kMaxShownNameBytes = 248;

// An advertised name is any nearby device's words: shown as one line of
// visible text, so it cannot fake the address and signal lines under it.
QString shownName(const QString& advertised) {
    QString line;
    line.reserve(advertised.size());
    for (const QChar c : advertised) {
        const QChar::Category category = c.category();
        const bool invisible = category == QChar::Other_Control || category == QChar::Other_Format ||
                               category == QChar::Separator_Line || category == QChar::Separator_Paragraph;
        line += invisible ? QChar(u' ') : c;
    }
    return RemoteOutgoingText::cutToBytes(line.simplified(), kMaxShownNameBytes);
}

}  // namespace

QString BTLEDevice::name() const {
    const QString local = shownName(m_advertisement.localName);
    if (!local.isEmpty()) return local;
    const QString known = shownName(m_advertisement.peripheralName);
    if (!known.isEmpty()) return known;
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
