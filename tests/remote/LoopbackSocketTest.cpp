// The loopback link's socket: taken only when it is free, and served to a few
// peers at most, each of which must keep its frames whole and answer the
// camera in time (time is the manual clock's).
#include "platform/Scheduler.h"
#include "remote/LoopbackBleCentral.h"
#include "remote/LoopbackFrame.h"
#include "remote/RemoteLinkUuids.h"
#include "support/EventLoopWait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

struct RecordingRadioDelegate final : BleCentralDelegate {
    QStringList discovered;  // peripheral ids, as reported
    QStringList failedToConnect;
    QStringList disconnected;
    void bleCentralDidUpdateState(BleCentralState) override {}
    void bleCentralDidDiscover(const BleAdvertisement& advertisement) override {
        discovered.append(advertisement.peripheral);
    }
    void bleCentralDidPair(const QString&, const QString&) override {}
    void bleCentralDidConnect(const QString&) override {}
    void bleCentralDidFailToConnect(const QString& peripheral, const QString&) override {
        failedToConnect.append(peripheral);
    }
    void bleCentralDidDisconnect(const QString& peripheral, const QString&) override { disconnected.append(peripheral); }
    void bleCentralDidDiscoverServices(const QString&, const QList<QBluetoothUuid>&, const QString&) override {}
    void bleCentralDidDiscoverCharacteristics(const QString&, const QBluetoothUuid&, const QList<QBluetoothUuid>&,
                                              const QString&) override {}
    void bleCentralDidUpdateNotificationState(const QString&, const QBluetoothUuid&, bool, const QString&) override {}
    void bleCentralDidUpdateValue(const QString&, const QBluetoothUuid&, const QByteArray&, const QString&) override {}
    void bleCentralDidWriteValue(const QString&, const QBluetoothUuid&, const QString&) override {}
};

QByteArray advertisement(const QString& name) {
    return LoopbackFrame{LoopbackFrameKind::Advertise, RemoteLinkUuids::service(), 50, name.toUtf8() + "\nADDR"}
        .encoded();
}

// A socket file whose process died without removing it: bound, never listening.
bool makeDeadSocket(const QString& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    if (size_t(native.size()) >= sizeof address.sun_path) return false;
    std::copy(native.begin(), native.end(), address.sun_path);
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

class LoopbackSocketTest : public ::testing::Test {
protected:
    QString path() const { return m_dir.filePath(QStringLiteral("camera.sock")); }

    std::unique_ptr<LoopbackBleCentral> listen() {
        auto central = std::make_unique<LoopbackBleCentral>(path(), m_scheduler);
        central->setDelegate(&m_delegate);
        return central;
    }

    // A peer on the camera's socket; with `name`, it advertises once.
    QLocalSocket& connectPeer(const QString& name = {}) {
        auto socket = std::make_unique<QLocalSocket>();
        socket->connectToServer(path());
        EXPECT_TRUE(socket->waitForConnected(30000)) << socket->errorString().toStdString();
        if (!name.isEmpty()) socket->write(advertisement(name));
        socket->flush();
        m_peers.push_back(std::move(socket));
        return *m_peers.back();
    }

    static bool closed(const QLocalSocket& socket) { return socket.state() == QLocalSocket::UnconnectedState; }

    QTemporaryDir m_dir;
    ManualClock m_clock;
    ManualScheduler m_scheduler{m_clock};
    RecordingRadioDelegate m_delegate;
    std::vector<std::unique_ptr<QLocalSocket>> m_peers;
};

// What is found at the socket's path decides: only nothing, or a socket
// nobody answers on, is taken; anything else stays as it was.
TEST_F(LoopbackSocketTest, OnlyAFreePathOrADeadSocketIsTaken) {
    struct Case {
        const char* name;
        std::function<bool(const QString&)> prepare;  // makes what is found at the path
        bool taken;
        const char* reason;  // part of the refusal's message
    };
    const Case cases[] = {
        {"nothing there", [](const QString&) { return true; }, true, ""},
        {"a socket whose camera died", makeDeadSocket, true, ""},
        {"an ordinary file",
         [](const QString& p) {
             QFile file(p);
             return file.open(QIODevice::WriteOnly) && file.write("notes\n") == 6;
         },
         false, "is not a socket"},
        {"a folder", [](const QString& p) { return QDir().mkdir(p); }, false, "is not a socket"},
        {"a link to an ordinary file",
         [](const QString& p) {
             QFile file(p + ".txt");
             return file.open(QIODevice::WriteOnly) && file.write("notes\n") == 6 && file.link(p);
         },
         false, "is not a socket"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path());
        QDir(path()).removeRecursively();
        ASSERT_TRUE(c.prepare(path()));
        const QFileInfo before(path());
        auto central = listen();
        if (c.taken) {
            EXPECT_TRUE(central->listenError().isEmpty()) << central->listenError().toStdString();
            EXPECT_EQ(central->state(), BleCentralState::PoweredOn);
            connectPeer();
            EXPECT_TRUE(event_loop::runUntil([&] { return central->peerCount() == 1; }));
        } else {
            EXPECT_TRUE(central->listenError().contains(c.reason)) << central->listenError().toStdString();
            EXPECT_TRUE(central->listenError().contains(path()));
            EXPECT_EQ(central->unavailableReason(), central->listenError());
            EXPECT_EQ(central->state(), BleCentralState::Unsupported);
            const QFileInfo after(path());
            EXPECT_EQ(after.isDir(), before.isDir());
            EXPECT_EQ(after.isSymLink(), before.isSymLink());
            if (before.isFile()) {
                QFile file(path());
                ASSERT_TRUE(file.open(QIODevice::ReadOnly));
                EXPECT_EQ(file.readAll(), "notes\n");
            }
        }
        central.reset();
        m_peers.clear();
        QFile::remove(path() + ".txt");
    }
}

// A second camera on the same path is refused, and the first keeps its socket.
TEST_F(LoopbackSocketTest, ASecondCameraDoesNotTakeTheSocketFromTheFirst) {
    auto first = listen();
    ASSERT_TRUE(first->listenError().isEmpty()) << first->listenError().toStdString();
    auto second = std::make_unique<LoopbackBleCentral>(path(), m_scheduler);
    EXPECT_TRUE(second->listenError().contains("Another camera")) << second->listenError().toStdString();
    EXPECT_EQ(second->state(), BleCentralState::Unsupported);
    second.reset();
    // The second camera's look at the socket has come and gone.
    ASSERT_TRUE(event_loop::runUntil([&] { return first->peerCount() == 0; }));
    connectPeer(QStringLiteral("Bench Remote"));
    EXPECT_TRUE(event_loop::runUntil([&] { return first->peerCount() == 1; }));
    first->scanForPeripherals(RemoteLinkUuids::service(), true);
    m_peers.back()->write(advertisement(QStringLiteral("Bench Remote")));
    EXPECT_TRUE(event_loop::runUntil([&] { return !m_delegate.discovered.isEmpty(); }));
}

// A radio being replaced lets go of the socket at once; when it is deleted
// later it leaves the next radio's socket alone.
TEST_F(LoopbackSocketTest, AReplacedRadioFreesTheSocketAndLeavesTheNextOnesAlone) {
    auto first = listen();
    QLocalSocket& old = connectPeer(QStringLiteral("Bench Remote"));
    ASSERT_TRUE(event_loop::runUntil([&] { return first->peerCount() == 1; }));
    first->close();
    EXPECT_EQ(first->peerCount(), 0u);
    auto second = listen();
    EXPECT_TRUE(second->listenError().isEmpty()) << second->listenError().toStdString();
    first.reset();
    EXPECT_TRUE(QFileInfo::exists(path()));
    ASSERT_TRUE(event_loop::runUntil([&] { return closed(old); }));
    connectPeer(QStringLiteral("Bench Remote"));
    EXPECT_TRUE(event_loop::runUntil([&] { return second->peerCount() == 1; }));
}

// A flood of connections is turned away past a few peers, and one that
// stops inside a frame or never advertises gives its place back in time.
TEST_F(LoopbackSocketTest, AFewPeersAreServedAndStalledOnesAreDropped) {
    auto central = listen();
    ASSERT_TRUE(central->listenError().isEmpty());
    central->scanForPeripherals(RemoteLinkUuids::service(), true);
    const size_t cap = LoopbackBleCentral::kMaxPeers;
    for (size_t i = 0; i < cap + 6; ++i) connectPeer(QStringLiteral("Remote %1").arg(i));
    ASSERT_TRUE(event_loop::runUntil([&] {
        return std::count_if(m_peers.begin(), m_peers.end(), [](const auto& s) { return closed(*s); }) == 6 &&
               QSet<QString>(m_delegate.discovered.begin(), m_delegate.discovered.end()).size() == qsizetype(cap);
    }));
    EXPECT_EQ(central->peerCount(), cap);
    m_peers.erase(std::remove_if(m_peers.begin(), m_peers.end(), [](const auto& s) { return closed(*s); }),
                  m_peers.end());
    ASSERT_EQ(m_peers.size(), cap);

    // One begins a frame and stops: after the deadline it is gone, the others stay.
    QLocalSocket& stalled = *m_peers[0];
    const QByteArray frame = advertisement(QStringLiteral("Half"));
    const double begun = m_clock.now();
    stalled.write(frame.left(frame.size() - 3));
    stalled.flush();
    // The clock moves on in steps until the camera gives up on it.
    ASSERT_TRUE(event_loop::runUntil([&] {
        if (closed(stalled)) return true;
        m_scheduler.advance(0.5);
        return false;
    }));
    EXPECT_GE(m_clock.now() - begun, LoopbackBleCentral::kAnswerSeconds);
    ASSERT_TRUE(event_loop::runUntil([&] { return central->peerCount() == cap - 1; }));
    for (size_t i = 1; i < cap; ++i) EXPECT_FALSE(closed(*m_peers[i])) << i;

    // Its place goes to a newcomer, which must advertise in time too.
    QLocalSocket& silent = connectPeer();
    ASSERT_TRUE(event_loop::runUntil([&] { return central->peerCount() == cap; }));
    m_scheduler.advance(LoopbackBleCentral::kAnswerSeconds + 1);
    ASSERT_TRUE(event_loop::runUntil([&] { return closed(silent) && central->peerCount() == cap - 1; }));

    // Peers that keep advertising, with their frames whole, stay as long as they like.
    for (int step = 0; step < 60; ++step) {
        const qsizetype heard = m_delegate.discovered.size();
        for (size_t i = 1; i < cap; ++i) {
            m_peers[i]->write(advertisement(QStringLiteral("Remote %1").arg(i)));
            m_peers[i]->flush();
        }
        ASSERT_TRUE(event_loop::runUntil([&] { return m_delegate.discovered.size() == heard + qsizetype(cap - 1); }));
        m_scheduler.advance(10);
    }
    event_loop::runFor(std::chrono::milliseconds(50));
    EXPECT_EQ(central->peerCount(), cap - 1);
    for (size_t i = 1; i < cap; ++i) EXPECT_FALSE(closed(*m_peers[i])) << i;
}

// Peers that advertised once and went silent (a crashed tool, a remote put
// away) give their places back at the device list's stale limit, so a remote
// that comes later is served and listed.
TEST_F(LoopbackSocketTest, PeersThatStopAdvertisingAreDroppedAtTheStaleLimit) {
    auto central = listen();
    central->scanForPeripherals(RemoteLinkUuids::service(), true);
    const size_t cap = LoopbackBleCentral::kMaxPeers;
    for (size_t i = 0; i < cap; ++i) connectPeer(QStringLiteral("Silent %1").arg(i));
    ASSERT_TRUE(event_loop::runUntil([&] { return m_delegate.discovered.size() == qsizetype(cap); }));
    ASSERT_EQ(central->peerCount(), cap);

    // Just short of the limit every one is still served; one speaks up again.
    m_scheduler.advance(LoopbackBleCentral::kSilentSeconds - 1);
    event_loop::runFor(std::chrono::milliseconds(50));
    EXPECT_EQ(central->peerCount(), cap);
    m_peers[0]->write(advertisement(QStringLiteral("Silent 0")));
    m_peers[0]->flush();
    ASSERT_TRUE(event_loop::runUntil([&] { return m_delegate.discovered.size() == qsizetype(cap) + 1; }));

    // Past the limit the silent ones go; the one heard lately stays.
    m_scheduler.advance(2);
    ASSERT_TRUE(event_loop::runUntil([&] { return central->peerCount() == 1; }));
    for (size_t i = 1; i < cap; ++i) EXPECT_TRUE(event_loop::runUntil([&] { return closed(*m_peers[i]); })) << i;
    EXPECT_FALSE(closed(*m_peers[0]));

    // A real remote arriving now is served and heard.
    connectPeer(QStringLiteral("Real Remote"));
    ASSERT_TRUE(event_loop::runUntil([&] { return m_delegate.discovered.size() == qsizetype(cap) + 2; }));
    EXPECT_EQ(central->peerCount(), 2u);

    // It stops too: gone a stale limit after its one advertisement.
    m_scheduler.advance(LoopbackBleCentral::kSilentSeconds + 1);
    ASSERT_TRUE(event_loop::runUntil([&] { return central->peerCount() == 0; }));
}

// A connected remote does not advertise: it is never dropped for that, and
// its silence only counts from the end of the link.
TEST_F(LoopbackSocketTest, AConnectedPeerIsNotDroppedForItsSilence) {
    auto central = listen();
    central->scanForPeripherals(RemoteLinkUuids::service(), true);
    QLocalSocket& remote = connectPeer(QStringLiteral("Linked Remote"));
    ASSERT_TRUE(event_loop::runUntil([&] { return !m_delegate.discovered.isEmpty(); }));
    const QString id = m_delegate.discovered.first();
    central->connectPeripheral(id);
    ASSERT_TRUE(event_loop::runUntil([&] { return remote.bytesAvailable() > 0; }));  // the connect request
    remote.readAll();
    remote.write(LoopbackFrame{LoopbackFrameKind::Connected, {}, 0, {}}.encoded());
    remote.flush();
    ASSERT_TRUE(event_loop::runUntil([&] { return central->peripheralState(id) == BlePeripheralState::Connected; }));

    for (int step = 0; step < 10; ++step) m_scheduler.advance(LoopbackBleCentral::kSilentSeconds / 2);
    event_loop::runFor(std::chrono::milliseconds(50));
    EXPECT_FALSE(closed(remote));
    EXPECT_EQ(central->peerCount(), 1u);

    central->cancelPeripheralConnection(id);
    m_scheduler.advance(LoopbackBleCentral::kSilentSeconds + 1);
    ASSERT_TRUE(event_loop::runUntil([&] { return closed(remote); }));
    EXPECT_EQ(central->peerCount(), 0u);
}

// A peer asked to connect that never answers is dropped and the camera hears
// that the connection failed, so the device list is not stuck on it.
TEST_F(LoopbackSocketTest, APeerThatDoesNotAnswerTheConnectionIsDropped) {
    auto central = listen();
    central->scanForPeripherals(RemoteLinkUuids::service(), true);
    QLocalSocket& mute = connectPeer(QStringLiteral("Mute Remote"));
    ASSERT_TRUE(event_loop::runUntil([&] { return !m_delegate.discovered.isEmpty(); }));
    const QString id = m_delegate.discovered.first();
    central->connectPeripheral(id);
    EXPECT_EQ(central->peripheralState(id), BlePeripheralState::Connecting);
    ASSERT_TRUE(event_loop::runUntil([&] { return mute.bytesAvailable() > 0; }));  // the connect request
    m_scheduler.advance(LoopbackBleCentral::kAnswerSeconds + 1);
    ASSERT_TRUE(event_loop::runUntil([&] { return closed(mute) && !m_delegate.failedToConnect.isEmpty(); }));
    EXPECT_EQ(m_delegate.failedToConnect, QStringList{id});
    EXPECT_EQ(central->peerCount(), 0u);
}

}  // namespace
