/*
 * This plays the remote's side over a local socket. tryConnect opens a socket, and when it ends up
 * unconnected, dropLink starts the retry timer. While the socket is up but the camera has not
 * connected, advertise repeats on a timer. read feeds a LoopbackFrameReader, and handle dispatches
 * each frame: discovery is answered from RemoteLinkUuids, SetNotify goes through setSubscribed,
 * which emits readyChanged, and handleWrite acknowledges, refuses or collects image chunks until
 * "EOM". setConnected(false) clears subscriptions and any partial image, so each connection starts
 * fresh.
 */
#include "remote/LoopbackPeripheral.h"

#include "platform/Log.h"
#include "remote/RemoteLinkUuids.h"

#include <QCoreApplication>
#include <QLocalSocket>

namespace {

const char* const kPeripheralLog = "remote.peripheral";

// Only these two characteristics can be subscribed; a SetNotify for any other is answered with
// code 0.
bool notified(const QBluetoothUuid& uuid) {
    return uuid == RemoteLinkUuids::remoteText() || uuid == RemoteLinkUuids::remoteRequest();
}

// Writes to any characteristic but these three are refused, with an error acknowledgement when a
// response was asked for.
bool writable(const QBluetoothUuid& uuid) {
    return uuid == RemoteLinkUuids::centralToPeripheral() || uuid == RemoteLinkUuids::vardloToRemoteResponse() ||
           uuid == RemoteLinkUuids::vardloImageToRemote();
}

// An error gives code 1 with its text as data; success gives code 0 with empty data.
LoopbackFrame ack(const QBluetoothUuid& characteristic, const QString& error = {}) {
    return {LoopbackFrameKind::WriteAck, characteristic, uint8_t(error.isEmpty() ? 0 : 1), error.toUtf8()};
}

}  // namespace

LoopbackPeripheral::LoopbackPeripheral(const QString& socketPath, Options options, QObject* parent)
    : QObject(parent), m_socketPath(socketPath), m_options(std::move(options)) {
    // The default address carries the process id, for example "LOOPBACK-4312", so two peripherals
    // on one machine show up apart.
    if (m_options.address.isEmpty())
        m_options.address = QStringLiteral("LOOPBACK-%1").arg(QCoreApplication::applicationPid());
    // advertise sends -rssi in one byte, so the value is kept in -255..0: -50 goes out as 50.
    m_options.rssi = qBound(-255, m_options.rssi, 0);
    m_retry.setSingleShot(true);
    m_retry.setInterval(m_options.retryMs);
    connect(&m_retry, &QTimer::timeout, this, &LoopbackPeripheral::tryConnect);
    m_advertise.setInterval(m_options.advertiseMs);
    connect(&m_advertise, &QTimer::timeout, this, &LoopbackPeripheral::advertise);
}

// Signals are cut before abort so that the resulting state change does not reach dropLink while
// this object is being destroyed.
LoopbackPeripheral::~LoopbackPeripheral() {
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
    }
}

void LoopbackPeripheral::start() { tryConnect(); }

bool LoopbackPeripheral::isReady() const {
    return m_connected && isSubscribed(RemoteLinkUuids::remoteText()) && isSubscribed(RemoteLinkUuids::remoteRequest());
}

// Any previous socket loses its connections and is deleted from the event loop rather than at
// once.
void LoopbackPeripheral::tryConnect() {
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket.release()->deleteLater();
    }
    // A fresh reader means leftover bytes or a broken flag from the last socket do not carry into
    // the new stream.
    m_reader = LoopbackFrameReader();
    m_socket = std::make_unique<QLocalSocket>();
    QLocalSocket* socket = m_socket.get();
    connect(socket, &QLocalSocket::connected, this, [this] {
        // Clearing the flag lets the next loss emit waitingForCamera again. The first
        // advertisement goes out at once, then one each advertiseMs.
        m_toldWaiting = false;
        emit advertisingStarted();
        advertise();
        m_advertise.start();
    });
    connect(socket, &QLocalSocket::readyRead, this, &LoopbackPeripheral::read);
    // Every way the socket ends up unconnected: a camera not there yet (its
    // error comes while the socket still reads as connecting), refused, or gone.
    connect(socket, &QLocalSocket::stateChanged, this, [this](QLocalSocket::LocalSocketState state) {
        if (state == QLocalSocket::UnconnectedState) dropLink();
    });
    socket->connectToServer(m_socketPath);
}

// The camera's socket closed or could not be reached: the link, if any, is
// gone, and the remote waits for a camera again.
void LoopbackPeripheral::dropLink() {
    // setConnected(false) also drops subscriptions and the partial image. The retry timer is left
    // running if already active, because restarting it on each state change would push the next
    // attempt back.
    m_advertise.stop();
    setConnected(false);
    if (!m_toldWaiting) {
        m_toldWaiting = true;
        emit waitingForCamera();
    }
    if (!m_retry.isActive()) m_retry.start();
}

void LoopbackPeripheral::advertise() {
    // The advertise timer may still fire after a connect or while the socket is down; such ticks
    // send nothing.
    if (m_connected || !m_socket || m_socket->state() != QLocalSocket::ConnectedState) return;
    const QByteArray data = m_options.name.toUtf8() + '\n' + m_options.address.toUtf8();
    send({LoopbackFrameKind::Advertise, RemoteLinkUuids::service(), uint8_t(-m_options.rssi), data});
}

void LoopbackPeripheral::send(const LoopbackFrame& frame) {
    // Frames sent while the socket is not connected are dropped without notice.
    if (m_socket && m_socket->state() == QLocalSocket::ConnectedState) m_socket->write(frame.encoded());
}

void LoopbackPeripheral::read() {
    if (!m_socket) return;
    m_reader.append(m_socket->readAll());
    while (auto frame = m_reader.next()) handle(*frame);
    // abort leads to an unconnected state, so dropLink schedules a retry and tryConnect starts
    // again with a fresh reader.
    if (m_reader.broken()) {
        Log::warning(kPeripheralLog,
                     QStringLiteral("The camera sent bytes that are not loopback frames; reconnecting"));
        m_socket->abort();
    }
}

void LoopbackPeripheral::setConnected(bool connected) {
    if (!connected) {
        // The loop runs over a copy because setSubscribed removes from m_subscribed. Each removal
        // emits subscriptionChanged, and readyChanged when readiness is lost.
        for (const QBluetoothUuid& uuid : QList<QBluetoothUuid>(m_subscribed.begin(), m_subscribed.end()))
            setSubscribed(uuid, false);
        m_image.clear();
        m_imageChunks = 0;
        m_largestChunk = 0;
    }
    // The clearing above runs even when already disconnected; only the signal and timers wait for
    // a real change.
    if (m_connected == connected) return;
    m_connected = connected;
    if (connected) m_advertise.stop();
    else if (m_socket && m_socket->state() == QLocalSocket::ConnectedState) m_advertise.start();
    emit connectedChanged(connected);
}

void LoopbackPeripheral::setSubscribed(const QBluetoothUuid& characteristic, bool subscribed) {
    // Readiness is taken before the change, so readyChanged fires only on a flip, for example when
    // the second notified characteristic is subscribed.
    const bool wasReady = isReady();
    if (subscribed == m_subscribed.contains(characteristic)) return;
    if (subscribed) m_subscribed.insert(characteristic);
    else m_subscribed.remove(characteristic);
    emit subscriptionChanged(characteristic, subscribed);
    if (wasReady != isReady()) emit readyChanged(isReady());
}

void LoopbackPeripheral::handle(const LoopbackFrame& frame) {
    switch (frame.kind) {
    case LoopbackFrameKind::Connect:
        // Connect is always accepted. A repeated Connect is answered again but emits nothing,
        // since setConnected sees no change.
        send({LoopbackFrameKind::Connected, {}, 0, {}});
        setConnected(true);
        return;
    case LoopbackFrameKind::Disconnect: setConnected(false); return;
    case LoopbackFrameKind::DiscoverServices: {
        // Discovery asked before Connect gets no answer at all.
        if (!m_connected) return;
        // A malformed list counts as empty, which asks for everything.
        const auto asked = LoopbackFrame::readUuidList(frame.data).value_or(QList<QBluetoothUuid>{});
        QList<QBluetoothUuid> services;
        if (asked.isEmpty() || asked.contains(RemoteLinkUuids::service())) services.append(RemoteLinkUuids::service());
        send({LoopbackFrameKind::Services, {}, 0, LoopbackFrame::uuidList(services)});
        return;
    }
    case LoopbackFrameKind::DiscoverCharacteristics: {
        if (!m_connected) return;
        const auto asked = LoopbackFrame::readUuidList(frame.data).value_or(QList<QBluetoothUuid>{});
        QList<QBluetoothUuid> found;
        // Any other service is still answered, with its UUID and an empty list.
        if (frame.uuid == RemoteLinkUuids::service()) {
            for (const QBluetoothUuid& uuid : RemoteLinkUuids::characteristics())
                if (asked.isEmpty() || asked.contains(uuid)) found.append(uuid);
        }
        send({LoopbackFrameKind::Characteristics, frame.uuid, 0, LoopbackFrame::uuidList(found)});
        return;
    }
    case LoopbackFrameKind::SetNotify: {
        if (!m_connected) return;
        // Unsubscribing, or asking for a characteristic that cannot notify, both answer 0 and
        // leave it unsubscribed.
        const bool on = frame.code == 1 && notified(frame.uuid);
        // The answer goes first: values sent as soon as the remote counts as
        // subscribed must not reach the camera before it knows.
        send({LoopbackFrameKind::NotifyState, frame.uuid, uint8_t(on ? 1 : 0), {}});
        setSubscribed(frame.uuid, on);
        return;
    }
    case LoopbackFrameKind::Write: handleWrite(frame); return;
    // Frames of the peripheral's own kinds coming back from the camera are ignored.
    default: return;  // the camera's own kinds only
    }
}

void LoopbackPeripheral::handleWrite(const LoopbackFrame& frame) {
    if (!m_connected) return;
    const bool withResponse = frame.code == 1;
    if (!writable(frame.uuid)) {
        if (withResponse) send(ack(frame.uuid, QStringLiteral("Writing is not permitted.")));
        return;
    }
    // A 513-byte value is refused with an error; exactly 512 bytes passes.
    if (frame.data.size() > kMaxAttributeValue) {
        if (withResponse) send(ack(frame.uuid, QStringLiteral("Invalid attribute value length.")));
        return;
    }
    if (frame.uuid != RemoteLinkUuids::vardloImageToRemote()) {
        emit written(frame.uuid, frame.data);
        if (withResponse) send(ack(frame.uuid));
        return;
    }
    // Only data exactly equal to "EOM" ends an image. The buffered state is taken out and reset
    // before the acknowledgement and the signal, so the next transfer starts empty.
    if (frame.data == "EOM") {
        const QByteArray image = std::exchange(m_image, {});
        const int chunks = std::exchange(m_imageChunks, 0);
        const int largest = std::exchange(m_largestChunk, 0);
        if (withResponse) send(ack(frame.uuid));
        emit imageReceived(image, chunks, largest);
        return;
    }
    // Every other write on the image characteristic is a chunk, whatever its size, including an
    // empty one.
    m_image.append(frame.data);
    ++m_imageChunks;
    m_largestChunk = std::max(m_largestChunk, int(frame.data.size()));
    // A held chunk is counted and signalled but never acknowledged, even when releasing the hold
    // later. The "EOM" marker is still acknowledged, since it returns before this check.
    if (m_holdImageAcks) {
        emit imageChunkHeld(m_imageChunks);
        return;
    }
    if (withResponse) send(ack(frame.uuid));
}

bool LoopbackPeripheral::notify(const QBluetoothUuid& characteristic, const QByteArray& value) {
    // A value is sent only when connected and subscribed; otherwise false is returned and nothing
    // is queued.
    if (!m_connected || !isSubscribed(characteristic)) return false;
    send({LoopbackFrameKind::Value, characteristic, 0, value});
    return true;
}
