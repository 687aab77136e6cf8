/*
 * Implements the Bluetooth LE central interface over a local socket, where each accepted
 * connection is one peer. Peers send loopback frames to advertise, answer connection and discovery
 * steps, deliver notified values and acknowledge writes, and camera requests go back to them as
 * frames. Per-peer timers close a peer that never advertises, stalls mid-frame, leaves an awaited
 * answer unanswered, or stays silent while disconnected. Every such close ends in lost(), which
 * drops the peer and tells the delegate. Reports not caused by an incoming frame are posted
 * through later(), so they reach the delegate after the calling method returns.
 */
#include "remote/LoopbackBleCentral.h"

#include "platform/Log.h"
#include "remote/LoopbackSocketClaim.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>

#include <utility>

// Per-connection state. The socket is deleted later because lost() erases the peer from inside
// that socket's own disconnected signal.
struct LoopbackBleCentral::Peer {
    LaterDeleted<QLocalSocket> socket;
    LoopbackFrameReader reader;
    BlePeripheralState state = BlePeripheralState::Disconnected;
    // Every characteristic any well-formed discovery reply listed, without duplicates. The list is
    // kept until the link is cancelled or the peer leaves.
    QList<QBluetoothUuid> characteristics;
    // Characteristics the peer last reported as notifying; values arriving on any others are
    // dropped.
    QSet<QBluetoothUuid> notifying;
    BleAdvertisement lastAdvertisement;
    // Whether the current scan has already reported this peer; scanForPeripherals clears it.
    bool advertised = false;
    // Set by the peer's first advertisement, which ends its initial deadline.
    bool everAdvertised = false;
    int awaitedAnswers = 0;    // connection and discovery steps asked, not yet answered
    ScheduledTimer frameTimer;   // a frame begun and not ended
    ScheduledTimer answerTimer;  // the first advertisement, or an awaited answer
    double lastHeard = 0;        // the last advertisement, or the end of a connection
    // Armed by the first advertisement, it then reschedules itself from lastHeard.
    ScheduledTimer silenceTimer;
};

namespace {
const char* const kLoopbackLog = "remote.loopback";
}

LoopbackBleCentral::LoopbackBleCentral(const QString& socketPath, Scheduler& scheduler, QObject* parent)
    : QObject(parent), m_scheduler(scheduler), m_socketPath(socketPath), m_server(new QLocalServer()) {
    // Restricts the socket to the current user.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // A non-empty claim error skips listen. Either failure leaves the server not listening, so
    // state() reports Unsupported.
    m_listenError = LoopbackSocketClaim::claim(socketPath);
    if (m_listenError.isEmpty() && !m_server->listen(socketPath))
        m_listenError = tr("The remote link's socket %1 cannot be opened: %2")
                            .arg(LoopbackSocketClaim::fullPath(socketPath), m_server->errorString());
    if (!m_listenError.isEmpty()) Log::warning(kLoopbackLog, m_listenError);
    connect(m_server.get(), &QLocalServer::newConnection, this, &LoopbackBleCentral::accept);
}

LoopbackBleCentral::~LoopbackBleCentral() { close(); }

// Clears the delegate first, so nothing aborted below reports back. Each socket is unhooked before
// its abort, so lost() cannot erase peers while the map is being walked.
void LoopbackBleCentral::close() {
    m_delegate = nullptr;
    for (auto& [id, peer] : m_peers) {
        peer->socket->disconnect(this);
        peer->socket->abort();
    }
    m_peers.clear();
    m_server->disconnect(this);
    // Only a server still listening removes its socket file: never the next radio's.
    if (m_server->isListening()) m_server->close();
}

void LoopbackBleCentral::setDelegate(BleCentralDelegate* delegate) {
    m_delegate = delegate;
    // The first state is reported asynchronously, after setDelegate returns.
    if (delegate) later([this](BleCentralDelegate& d) { d.bleCentralDidUpdateState(state()); });
}

BleCentralState LoopbackBleCentral::state() const {
    return m_server->isListening() ? BleCentralState::PoweredOn : BleCentralState::Unsupported;
}

void LoopbackBleCentral::later(std::function<void(BleCentralDelegate&)> report) {
    // The report goes to whichever delegate is set when it runs. It is dropped if the central was
    // deleted first, because the central is the timer's context.
    QTimer::singleShot(0, this, [this, report = std::move(report)] {
        if (m_delegate) report(*m_delegate);
    });
}

void LoopbackBleCentral::accept() {
    // Drains every pending connection in one call.
    while (QLocalSocket* incoming = m_server->nextPendingConnection()) {
        if (m_peers.size() >= kMaxPeers) {
            // Each peer holds a descriptor a recording needs: a flood is turned away.
            if (!std::exchange(m_toldFull, true))
                Log::warning(
                    kLoopbackLog,
                    QStringLiteral("Turned away connections to the remote link: %1 peers are served").arg(kMaxPeers));
            incoming->abort();
            incoming->deleteLater();
            continue;
        }
        const QString id = QStringLiteral("loopback-%1").arg(m_nextPeer++);
        auto peer = std::make_unique<Peer>();
        peer->socket.reset(incoming);
        // Clearing the parent leaves the Peer's deleter as the socket's only owner, not the
        // server.
        incoming->setParent(nullptr);
        // The lambdas capture the id, not the Peer, and look it up on each call, so a signal after
        // the peer is gone does nothing.
        connect(incoming, &QLocalSocket::readyRead, this, [this, id] { read(id); });
        connect(incoming, &QLocalSocket::disconnected, this, [this, id] { lost(id); });
        // A new peer must advertise within kAnswerSeconds or it is closed.
        armDeadline(id, peer->answerTimer, QStringLiteral("it did not advertise"));
        m_peers[id] = std::move(peer);
        // Handles any bytes already buffered when the connection arrived.
        read(id);  // bytes that came with the connection
    }
}

void LoopbackBleCentral::armDeadline(const QString& id, ScheduledTimer& timer, const QString& why) {
    // Assigning to the slot replaces any timer already pending there. On expiry, both the frame
    // and answer timers are released and the socket is aborted. The peer itself is removed only
    // later, by lost().
    timer = ScheduledTimer(m_scheduler, m_scheduler.after(kAnswerSeconds, [this, id, why] {
        auto found = m_peers.find(id);
        // The peer may have left before the deadline fired.
        if (found == m_peers.end()) return;
        found->second->frameTimer.release();
        found->second->answerTimer.release();
        Log::warning(
            kLoopbackLog,
            QStringLiteral("Closed the link to %1: %2 within %3 s").arg(id, why, QString::number(kAnswerSeconds)));
        found->second->socket->abort();  // reported through lost()
    }));
}

void LoopbackBleCentral::armSilenceCheck(const QString& id, Peer& peer, double seconds) {
    // Instead of being re-armed on every advertisement, the check fires once and reschedules
    // itself for the remaining quiet time. Example: with a 10 s limit, if the peer was last heard
    // 4 s before the check, quiet is 4 and the next check runs 6 s later.
    peer.silenceTimer = ScheduledTimer(m_scheduler, m_scheduler.after(seconds, [this, id] {
        auto found = m_peers.find(id);
        if (found == m_peers.end()) return;
        Peer& silent = *found->second;
        silent.silenceTimer.release();
        const double now = m_scheduler.clock().now();
        // A connected remote does not advertise: its silence counts from the link's end.
        if (silent.state != BlePeripheralState::Disconnected) silent.lastHeard = now;
        const double quiet = now - silent.lastHeard;
        if (quiet < kSilentSeconds) {
            armSilenceCheck(id, silent, kSilentSeconds - quiet);
            return;
        }
        Log::warning(kLoopbackLog, QStringLiteral("Closed the link to %1: it stopped advertising %2 s ago")
                                       .arg(id, QString::number(quiet)));
        silent.frameTimer.release();
        silent.answerTimer.release();
        silent.socket->abort();  // reported through lost()
    }));
}

void LoopbackBleCentral::awaitAnswer(const QString& id, Peer& peer) {
    // Only the first outstanding request arms the deadline, and later requests share it. The
    // deadline therefore counts from when the camera began waiting, until every request is
    // answered.
    if (peer.awaitedAnswers++ == 0)
        armDeadline(id, peer.answerTimer, QStringLiteral("it did not answer the camera"));
}

void LoopbackBleCentral::answered(Peer& peer) {
    // Unrequested answers are ignored, so the count never goes below zero.
    if (peer.awaitedAnswers == 0) return;
    if (--peer.awaitedAnswers == 0) peer.answerTimer.reset();
}

void LoopbackBleCentral::read(const QString& id) {
    auto found = m_peers.find(id);
    if (found == m_peers.end()) return;
    Peer& peer = *found->second;
    // Buffers every available byte, then handles the complete frames one at a time.
    peer.reader.append(peer.socket->readAll());
    const QPointer<LoopbackBleCentral> self(this);
    bool progressed = false;
    while (auto frame = peer.reader.next()) {
        progressed = true;
        handle(id, peer, *frame);
        // A report may have dropped this central, or this peer.
        if (!self || m_peers.find(id) == m_peers.end()) return;
    }
    // A whole frame is progress; a frame begun must end in time.
    if (progressed || !peer.reader.midFrame()) peer.frameTimer.reset();
    if (peer.reader.midFrame() && !peer.frameTimer.isActive())
        armDeadline(id, peer.frameTimer, QStringLiteral("it stopped in the middle of a frame"));
    // Broken input is closed only after any whole frames ahead of the bad bytes have been handled.
    if (peer.reader.broken()) {
        Log::warning(kLoopbackLog,
                     QStringLiteral("Closed the link to %1: it sent bytes that are not loopback frames").arg(id));
        peer.socket->abort();  // reported through lost()
    }
}

// Only Connecting and Connected peers are reported; a peer that was never linked leaves silently.
// Erasing the peer frees its socket through deleteLater, which lets this run inside that socket's
// disconnected signal.
void LoopbackBleCentral::lost(const QString& id) {
    auto found = m_peers.find(id);
    if (found == m_peers.end()) return;
    const BlePeripheralState state = found->second->state;
    found->second->socket->disconnect(this);
    m_peers.erase(found);
    // A place is free again, so a later flood is warned about anew.
    m_toldFull = false;
    if (!m_delegate) return;
    const QString error = tr("The remote closed the link.");
    if (state == BlePeripheralState::Connecting) {
        m_delegate->bleCentralDidFailToConnect(id, error);
    } else if (state == BlePeripheralState::Connected) {
        m_delegate->bleCentralDidDisconnect(id, error);
    }
}

void LoopbackBleCentral::handle(const QString& id, Peer& peer, const LoopbackFrame& frame) {
    // A non-zero code means failure, with up to the first 200 bytes of data as the message.
    // Advertise and NotifyState give the code another meaning and do not use this text.
    const QString error = frame.code == 0 ? QString() : QString::fromUtf8(frame.data.left(200));
    // Taken before the switch, because the Connected case changes the state.
    const bool connected = peer.state == BlePeripheralState::Connected;
    switch (frame.kind) {
    case LoopbackFrameKind::Connected:
    case LoopbackFrameKind::Services:
    case LoopbackFrameKind::Characteristics:
    // Any reply to a connection or discovery step counts as an answer, even one later ignored
    // because the peer's state does not fit.
    case LoopbackFrameKind::NotifyState: answered(peer); break;
    default: break;
    }
    switch (frame.kind) {
    case LoopbackFrameKind::Advertise:
        // The first advertisement ends the initial deadline. If the camera is already awaiting an
        // answer, that same timer keeps guarding the answer instead.
        if (!std::exchange(peer.everAdvertised, true) && peer.awaitedAnswers == 0) peer.answerTimer.reset();
        peer.lastHeard = m_scheduler.clock().now();
        // The silence check is armed once here and then keeps itself going.
        if (!peer.silenceTimer.isActive()) armSilenceCheck(id, peer, kSilentSeconds);
        handleAdvertisement(id, peer, frame);
        return;
    case LoopbackFrameKind::Connected:
        // A Connected frame outside a connection attempt, such as one arriving after a cancel, is
        // ignored.
        if (peer.state != BlePeripheralState::Connecting) return;
        if (!error.isEmpty()) {
            peer.state = BlePeripheralState::Disconnected;
            // Silence counts from the failed attempt.
            peer.lastHeard = m_scheduler.clock().now();
            if (m_delegate) m_delegate->bleCentralDidFailToConnect(id, error);
            return;
        }
        peer.state = BlePeripheralState::Connected;
        if (m_delegate) m_delegate->bleCentralDidConnect(id);
        return;
    case LoopbackFrameKind::Services: {
        if (!connected) return;
        // A malformed list reaches the delegate as an empty list together with an error text.
        const auto services = LoopbackFrame::readUuidList(frame.data);
        if (m_delegate)
            m_delegate->bleCentralDidDiscoverServices(id, services.value_or(QList<QBluetoothUuid>{}),
                                                      services ? QString() : tr("The remote's service list is malformed."));
        return;
    }
    case LoopbackFrameKind::Characteristics: {
        if (!connected) return;
        // Characteristics are merged into the peer's list only when the reply is well formed.
        const auto found = LoopbackFrame::readUuidList(frame.data);
        if (found) {
            for (const QBluetoothUuid& uuid : *found)
                if (!peer.characteristics.contains(uuid)) peer.characteristics.append(uuid);
        }
        if (m_delegate)
            m_delegate->bleCentralDidDiscoverCharacteristics(
                id, frame.uuid, found.value_or(QList<QBluetoothUuid>{}),
                found ? QString() : tr("The remote's characteristic list is malformed."));
        return;
    }
    case LoopbackFrameKind::NotifyState: {
        if (!connected) return;
        // Code 1 means subscribed; any other code unsubscribes.
        const bool notifying = frame.code == 1;
        if (notifying) peer.notifying.insert(frame.uuid);
        else peer.notifying.remove(frame.uuid);
        if (m_delegate) m_delegate->bleCentralDidUpdateNotificationState(id, frame.uuid, notifying, QString());
        return;
    }
    case LoopbackFrameKind::Value:
        // As over the air: a value arrives only on a subscribed characteristic.
        if (connected && peer.notifying.contains(frame.uuid) && m_delegate)
            m_delegate->bleCentralDidUpdateValue(id, frame.uuid, frame.data, QString());
        return;
    case LoopbackFrameKind::WriteAck:
        // An empty error means the peer acknowledged with code 0.
        if (connected && m_delegate) m_delegate->bleCentralDidWriteValue(id, frame.uuid, error);
        return;
    default:
        // Unknown kinds, including frames that only the camera sends, are logged and dropped.
        Log::debug(kLoopbackLog,
                   QStringLiteral("Ignored a camera-side frame (%1) from %2").arg(int(frame.kind)).arg(id));
        return;
    }
}

void LoopbackBleCentral::handleAdvertisement(const QString& id, Peer& peer, const LoopbackFrame& frame) {
    // Drops advertisements received outside a scan or from peers that are connecting or connected.
    // A null scan service means no filter; otherwise only matching advertisements pass.
    if (!m_scanning || peer.state != BlePeripheralState::Disconnected) return;
    if (!m_scanService.isNull() && frame.uuid != m_scanService) return;
    // The data holds the name and, optionally, an address on the next line. Both are cut to 64
    // characters, and an empty or missing address falls back to the peer id.
    const QList<QByteArray> fields = frame.data.split('\n');
    BleAdvertisement advertisement;
    advertisement.peripheral = id;
    advertisement.localName = QString::fromUtf8(fields.value(0)).left(64);
    advertisement.address = fields.size() > 1 && !fields[1].isEmpty() ? QString::fromUtf8(fields[1]).left(64) : id;
    // The code carries the magnitude of the signal strength: a code of 60 gives an RSSI of -60.
    advertisement.rssi = -int(frame.code);
    advertisement.services = {frame.uuid};
    // A peer is reported only on its first sighting in this scan or when its name, RSSI or address
    // changes, unless duplicates were allowed.
    const bool changed = !peer.advertised || advertisement.localName != peer.lastAdvertisement.localName ||
                         advertisement.rssi != peer.lastAdvertisement.rssi ||
                         advertisement.address != peer.lastAdvertisement.address;
    peer.lastAdvertisement = advertisement;
    peer.advertised = true;
    if ((changed || m_allowDuplicates) && m_delegate) m_delegate->bleCentralDidDiscover(advertisement);
}

void LoopbackBleCentral::send(Peer& peer, const LoopbackFrame& frame) {
    peer.socket->write(frame.encoded());
}

// Returns null unless the peer exists and is connected. The discovery, notify and write calls do
// nothing when it is null.
LoopbackBleCentral::Peer* LoopbackBleCentral::connectedPeer(const QString& id) {
    auto found = m_peers.find(id);
    if (found == m_peers.end() || found->second->state != BlePeripheralState::Connected) return nullptr;
    return found->second.get();
}

void LoopbackBleCentral::scanForPeripherals(const QBluetoothUuid& service, bool allowDuplicates) {
    // Restarting a scan clears every peer's advertised flag, so each peer is reported again on its
    // next advertisement.
    m_scanning = true;
    m_scanService = service;
    m_allowDuplicates = allowDuplicates;
    for (auto& [id, peer] : m_peers) peer->advertised = false;
}

// Stopping only filters out advertisements; silence tracking continues.
void LoopbackBleCentral::stopScan() { m_scanning = false; }

void LoopbackBleCentral::requestPairing(const QString& peripheral) {
    // A local socket open only to this user needs no pairing.
    const bool known = m_peers.count(peripheral) > 0;
    later([peripheral, known](BleCentralDelegate& d) {
        d.bleCentralDidPair(peripheral, known ? QString() : tr("The remote is no longer in range."));
    });
}

void LoopbackBleCentral::connectPeripheral(const QString& peripheral) {
    auto found = m_peers.find(peripheral);
    // An unknown peripheral fails asynchronously, reported as out of range.
    if (found == m_peers.end()) {
        later([peripheral](BleCentralDelegate& d) {
            d.bleCentralDidFailToConnect(peripheral, tr("The remote is no longer in range."));
        });
        return;
    }
    Peer& peer = *found->second;
    // A second connect while connecting or connected is ignored.
    if (peer.state != BlePeripheralState::Disconnected) return;
    peer.state = BlePeripheralState::Connecting;
    send(peer, {LoopbackFrameKind::Connect, {}, 0, {}});
    // The Connect frame must be answered within the deadline.
    awaitAnswer(peripheral, peer);
}

void LoopbackBleCentral::cancelPeripheralConnection(const QString& peripheral) {
    auto found = m_peers.find(peripheral);
    if (found == m_peers.end()) return;
    Peer& peer = *found->second;
    if (peer.state == BlePeripheralState::Disconnected) return;
    const bool wasConnected = peer.state == BlePeripheralState::Connected;
    // Sends Disconnect, then drops all link state locally without waiting for a reply. Replies
    // that arrive afterwards fail the state checks in handle, and answered() ignores them because
    // the count is now zero.
    send(peer, {LoopbackFrameKind::Disconnect, {}, 0, {}});
    peer.state = BlePeripheralState::Disconnected;
    peer.lastHeard = m_scheduler.clock().now();  // its silence counts from here
    peer.awaitedAnswers = 0;
    peer.answerTimer.reset();
    peer.characteristics.clear();
    peer.notifying.clear();
    // Reported later: a cancelled link as a disconnect with no error, a cancelled attempt as a
    // failure.
    later([peripheral, wasConnected](BleCentralDelegate& d) {
        if (wasConnected) d.bleCentralDidDisconnect(peripheral, QString());
        else d.bleCentralDidFailToConnect(peripheral, tr("The connection was cancelled."));
    });
}

BlePeripheralState LoopbackBleCentral::peripheralState(const QString& peripheral) const {
    auto found = m_peers.find(peripheral);
    // An unknown peer reads as Disconnected.
    return found == m_peers.end() ? BlePeripheralState::Disconnected : found->second->state;
}

void LoopbackBleCentral::discoverServices(const QString& peripheral, const QList<QBluetoothUuid>& services) {
    if (Peer* peer = connectedPeer(peripheral)) {
        send(*peer, {LoopbackFrameKind::DiscoverServices, {}, 0, LoopbackFrame::uuidList(services)});
        awaitAnswer(peripheral, *peer);
    }
}

void LoopbackBleCentral::discoverCharacteristics(const QString& peripheral, const QBluetoothUuid& service,
                                                 const QList<QBluetoothUuid>& characteristics) {
    if (Peer* peer = connectedPeer(peripheral)) {
        send(*peer, {LoopbackFrameKind::DiscoverCharacteristics, service, 0, LoopbackFrame::uuidList(characteristics)});
        awaitAnswer(peripheral, *peer);
    }
}

QList<QBluetoothUuid> LoopbackBleCentral::discoveredCharacteristics(const QString& peripheral) const {
    auto found = m_peers.find(peripheral);
    return found == m_peers.end() ? QList<QBluetoothUuid>{} : found->second->characteristics;
}

void LoopbackBleCentral::setNotifyValue(const QString& peripheral, const QBluetoothUuid& characteristic, bool enabled) {
    if (Peer* peer = connectedPeer(peripheral)) {
        // The flag travels as the frame code. isNotifying changes only when the peer's NotifyState
        // reply arrives, not with this call.
        send(*peer, {LoopbackFrameKind::SetNotify, characteristic, uint8_t(enabled ? 1 : 0), {}});
        awaitAnswer(peripheral, *peer);
    }
}

bool LoopbackBleCentral::isNotifying(const QString& peripheral, const QBluetoothUuid& characteristic) const {
    auto found = m_peers.find(peripheral);
    return found != m_peers.end() && found->second->notifying.contains(characteristic);
}

void LoopbackBleCentral::writeValue(const QString& peripheral, const QBluetoothUuid& characteristic,
                                    const QByteArray& value, bool withResponse) {
    Peer* peer = connectedPeer(peripheral);
    if (!peer) return;
    // A value that cannot fit in one frame together with its header is refused. Only a write with
    // response reports the refusal, because a write without response gets no callback.
    if (value.size() > LoopbackFrameReader::kMaxFrame - LoopbackFrameReader::kHeader) {
        later([peripheral, characteristic, withResponse](BleCentralDelegate& d) {
            if (withResponse) d.bleCentralDidWriteValue(peripheral, characteristic, tr("The value is too long."));
        });
        return;
    }
    // withResponse travels as the frame code.
    send(*peer, {LoopbackFrameKind::Write, characteristic, uint8_t(withResponse ? 1 : 0), value});
}
