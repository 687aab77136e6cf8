#pragma once
#include <QBluetoothUuid>
#include <QByteArray>
#include <QList>
#include <cstdint>
#include <optional>

// One message of the loopback link between LoopbackBleCentral (the camera)
// and LoopbackPeripheral (a process playing the remote). On the socket a
// frame is a 4-byte big-endian length, then: kind (1 byte), a characteristic
// or service UUID (16 bytes, zero when none), a code (1 byte) and the data.
// Each characteristic's values keep their order, so each is its own stream.
enum class LoopbackFrameKind : uint8_t {
    // peripheral → central
    Advertise = 1,        // uuid: the advertised service; code: -RSSI; data: "name\naddress"
    Connected = 2,        // code 0, or an error with its text in data
    Services = 3,         // data: 16-byte service UUIDs
    Characteristics = 4,  // uuid: the service; data: 16-byte characteristic UUIDs
    NotifyState = 5,      // code: 1 notifying, 0 not
    Value = 6,            // a notified value
    WriteAck = 7,         // code 0, or an error with its text in data
    // central → peripheral
    Connect = 20,
    Disconnect = 21,
    DiscoverServices = 22,         // data: the services asked for
    DiscoverCharacteristics = 23,  // uuid: the service; data: the characteristics asked for
    SetNotify = 24,                // code: 1 on, 0 off
    Write = 25,                    // code: 1 with response, 0 without
};

struct LoopbackFrame {
    LoopbackFrameKind kind = LoopbackFrameKind::Advertise;
    QBluetoothUuid uuid;
    uint8_t code = 0;
    QByteArray data;

    // The bytes on the socket, length prefix included.
    QByteArray encoded() const;

    static QByteArray uuidList(const QList<QBluetoothUuid>& uuids);
    // Nothing when `data` is not a whole number of UUIDs.
    static std::optional<QList<QBluetoothUuid>> readUuidList(const QByteArray& data);
};

// Cuts frames out of the bytes a socket delivers, in arrival order. A frame
// longer than kMaxFrame or of an unknown kind breaks the stream for good:
// the peer is not speaking this protocol and the link is closed.
class LoopbackFrameReader {
public:
    static constexpr qsizetype kMaxFrame = 64 * 1024;
    static constexpr qsizetype kHeader = 1 + 16 + 1;

    void append(const QByteArray& bytes);
    // The next whole frame; nothing while incomplete or broken.
    std::optional<LoopbackFrame> next();
    bool broken() const { return m_broken; }
    // Bytes of a frame not yet whole are waiting.
    bool midFrame() const { return !m_buffer.isEmpty(); }

private:
    QByteArray m_buffer;
    bool m_broken = false;
};
