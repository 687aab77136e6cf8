// The whole link over the loopback transport, with tools/remote playing the
// remote in a second process: what a user does with a real remote, minus the
// radio.
#include "RemoteLinkFixtures.h"
#include "RemoteToolProcess.h"
#include "platform/Scheduler.h"
#include "remote/BleCentralFactory.h"
#include "remote/LoopbackBleCentral.h"
#include "remote/QtBleCentral.h"
#include "remote/RemoteLinkUuids.h"
#include "remote/VardloCentral.h"
#include "support/EventLoopWait.h"
#include "support/RecordingAlertPresenter.h"

#include <QFile>
#include <QImage>
#include <QLocalSocket>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each test gets its own temporary folder for the socket and saved views, a manual clock driving
// the central's scheduler, recording presenters and delegate, and the remote tool as a separate
// process.
class LoopbackLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QFile::exists(RemoteToolProcess::program())) << "build the tools first";
        makeCentral();
    }

    QString socketPath() const { return m_dir.filePath(QStringLiteral("camera.sock")); }

    // The old central is reset first, so its radio lets go of the socket before the new one
    // listens on the same path.
    void makeCentral() {
        m_central.reset();
        auto radio = std::make_unique<LoopbackBleCentral>(socketPath());
        ASSERT_TRUE(radio->listenError().isEmpty()) << radio->listenError().toStdString();
        m_central = std::make_unique<VardloCentral>(m_parent, std::move(radio), m_alerts, m_scheduler);
        m_central->setDelegate(&m_delegate);
    }

    void startRemote() {
        ASSERT_TRUE(m_remote.start({socketPath(), "--name", "Bench Remote", "--address", "LOOPBACK-TEST", "--rssi",
                                    "-47", "--images", m_dir.path()}));
    }

    // From the scan to a link that is ready both ways.
    void linkUp() {
        // Counts taken at the start, so linkUp also works the second and third time a test links,
        // after earlier connects and tool output.
        const int connectsBefore = m_delegate.connects;
        const int lineFrom = m_remote.lineCount();
        // Scanning shows the radio's state report has come in; a listed device shows an
        // advertisement has.
        ASSERT_TRUE(event_loop::runUntil([&] { return m_central->scanning(); })) << "no state report";
        ASSERT_TRUE(event_loop::runUntil([&] { return !m_central->devices().empty(); })) << m_remote.errors().toStdString();
        ASSERT_NE(m_central->deviceVC(), nullptr);
        // Chooses the first listed device, as a user would in the device list.
        m_central->deviceVC()->selectRow(0);
        // Linked means a new connect reached the delegate, a peripheral is held, and both the text
        // and request characteristics notify.
        ASSERT_TRUE(event_loop::runUntil([&] {
            const QString id = m_central->discoveredPeripheral();
            return m_delegate.connects > connectsBefore && !id.isEmpty() &&
                   m_central->centralManager().isNotifying(id, RemoteLinkUuids::remoteText()) &&
                   m_central->centralManager().isNotifying(id, RemoteLinkUuids::remoteRequest());
        }));
        // The tool's own "ready" line, looked for only after lineFrom, confirms the remote side
        // saw the link too.
        ASSERT_FALSE(m_remote.waitForLine("ready", lineFrom).isEmpty());
    }

    // A fixed pattern with text on it, so the view is the same each time it is drawn and its JPEG
    // can be compared byte for byte.
    static QImage cameraView() {
        QImage image(480, 270, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(x % 256, (y * 3) % 256, (x ^ y) % 256));
        QPainter(&image).drawText(20, 40, QStringLiteral("HOME 3 : 1 AWAY"));
        return image;
    }

    QTemporaryDir m_dir;  // private socket and saved views, one per test
    ManualClock m_clock;
    ManualScheduler m_scheduler{m_clock};
    RecordingAlertPresenter m_alerts;
    RecordingListPresenter m_parent;
    RecordingCentralDelegate m_delegate;
    // Declared before m_central, and members are destroyed in reverse order, so the central goes
    // first.
    RemoteToolProcess m_remote;  // outlives the central
    std::unique_ptr<VardloCentral> m_central;
};

TEST_F(LoopbackLinkTest, ScanListConnectAndTextBothWays) {
    startRemote();
    linkUp();
    ASSERT_EQ(m_central->devices().size(), 1u);
    const BTLEDevice& device = m_central->devices()[0];
    EXPECT_EQ(device.name(), "Bench Remote");
    EXPECT_EQ(device.address(), "LOOPBACK-TEST");
    EXPECT_EQ(device.RSSI(), -47);
    EXPECT_EQ(m_central->centralManager().discoveredCharacteristics(m_central->discoveredPeripheral()).size(), 5);
    EXPECT_TRUE(m_central->isLinked());
    EXPECT_FALSE(m_remote.lineStartingWith("subscribed text").isEmpty());
    EXPECT_FALSE(m_remote.lineStartingWith("subscribed request").isEmpty());
    EXPECT_EQ(m_alerts.alertCount(), 0);

    // Remote to camera: commands and requests.
    m_remote.type("3:1");
    m_remote.type("request 4:0");
    // This is the line that sets maxBytesRemoteCanSend to 64, as checked below.
    m_remote.type("1:64");  // the link's own: never reaches the screen
    m_remote.type("29=>0:1;2:1");
    // "request 4:0" arrives as a request without its prefix, the other two as texts in the order
    // typed.
    ASSERT_TRUE(event_loop::runUntil([&] { return m_delegate.texts.size() == 2 && m_delegate.requests.size() == 1; }));
    EXPECT_EQ(m_delegate.texts, (QStringList{"3:1", "29=>0:1;2:1"}));
    EXPECT_EQ(m_delegate.requests, QStringList{"4:0"});
    EXPECT_EQ(m_central->maxBytesRemoteCanSend(), 64u);

    // Camera to remote: status, sync batch and response.
    const int from = m_remote.lineCount();
    // Only tool lines printed after `from` are searched, so earlier output cannot satisfy the
    // waits below.
    ASSERT_TRUE(m_central->sendMessageToPeripheral(QStringLiteral("0:5")));
    // Non-ASCII text such as ö must arrive unchanged.
    ASSERT_TRUE(m_central->sendMessageToPeripheral(QStringLiteral("2:Malmö;3:Lund;38:0")));
    ASSERT_TRUE(m_central->sendResponseToPeripheral(QStringLiteral("4:1")));
    EXPECT_EQ(m_remote.waitForLine("status", from), "status 0:5");
    EXPECT_EQ(m_remote.waitForLine("sync", from), "sync 2:Malmö;3:Lund;38:0");
    EXPECT_EQ(m_remote.waitForLine("response", from), "response 4:1");
}

TEST_F(LoopbackLinkTest, ACameraViewArrivesByteExactInChunksOfTheNegotiatedSize) {
    startRemote();
    linkUp();
    // Sets the chunk size the remote accepts to 100 bytes before any image is sent.
    m_remote.type("1:100");
    ASSERT_TRUE(event_loop::runUntil([&] { return m_central->maxBytesRemoteCanSend() == 100; }));
    const QImage view = cameraView();
    const QByteArray jpeg = VardloCentral::cameraViewJpeg(view);
    ASSERT_GT(jpeg.size(), 1000);
    ASSERT_TRUE(m_central->sendImageToRemote(view));
    // The tool's line reads "image <path> <bytes> <chunks> <largest chunk>", split on spaces.
    const QStringList fields = m_remote.waitForLine("image ").split(QLatin1Char(' '));
    ASSERT_EQ(fields.size(), 5) << fields.join(' ').toStdString();
    EXPECT_EQ(fields[2].toLongLong(), jpeg.size());
    // Chunk count is the ceiling of size over 100: a 1050-byte JPEG gives (1050 + 99) / 100 = 11
    // chunks, ten full and one of 50.
    EXPECT_EQ(fields[3].toLongLong(), (jpeg.size() + 99) / 100) << "chunks";
    EXPECT_EQ(fields[4].toInt(), 100) << "largest chunk";
    QFile saved(fields[1]);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), jpeg);
    EXPECT_FALSE(QImage(fields[1]).isNull());
    // The first transfer must be finished before the next two are queued.
    EXPECT_TRUE(event_loop::runUntil([&] { return !m_central->imageTransferInProgress(); }));

    // Two more views at once: both arrive whole, one after the other.
    QImage second = view.mirrored(true, false);
    ASSERT_TRUE(m_central->sendImageToRemote(second));
    ASSERT_TRUE(m_central->sendImageToRemote(view));
    // The views are numbered in arrival order, so camera-view-3.jpg appearing means both queued
    // views went through; the second file must hold the mirrored view's bytes, showing the two
    // were not mixed.
    ASSERT_FALSE(m_remote.waitForLine("image " + m_dir.filePath("camera-view-3.jpg")).isEmpty());
    QFile second2(m_dir.filePath("camera-view-2.jpg"));
    ASSERT_TRUE(second2.open(QIODevice::ReadOnly));
    EXPECT_EQ(second2.readAll(), VardloCentral::cameraViewJpeg(second));
}

TEST_F(LoopbackLinkTest, DisconnectAndReconnect) {
    startRemote();
    linkUp();
    // Switched off: the link ends, and the remote advertises again.
    int from = m_remote.lineCount();
    // Turning scanning off ends the current link; the disconnect reaches both the delegate and the
    // tool.
    m_central->setScanForPeripheralsOn(false);
    ASSERT_TRUE(event_loop::runUntil([&] { return m_delegate.disconnects == 1; }));
    EXPECT_FALSE(m_remote.waitForLine("disconnected", from).isEmpty());
    // With no link, sending returns false.
    EXPECT_FALSE(m_central->sendMessageToPeripheral(QStringLiteral("0:1")));

    // On again with the same central.
    m_central->setScanForPeripheralsOn(true);
    linkUp();
    from = m_remote.lineCount();
    ASSERT_TRUE(m_central->sendMessageToPeripheral(QStringLiteral("0:7")));
    EXPECT_EQ(m_remote.waitForLine("status", from), "status 0:7");

    // Switched off again, the camera screen drops the central when told the
    // link is gone, and later makes a new one: the remote finds it on its own.
    from = m_remote.lineCount();
    // The delegate destroys the central from inside its disconnect callback, so the wait below is
    // for the pointer to become null.
    m_delegate.onDisconnect = [this] { m_central.reset(); };
    m_central->setScanForPeripheralsOn(false);
    ASSERT_TRUE(event_loop::runUntil([&] { return m_central == nullptr; }));
    EXPECT_EQ(m_delegate.disconnects, 2);
    EXPECT_FALSE(m_remote.waitForLine("waiting for the camera", from).isEmpty());
    m_delegate.onDisconnect = nullptr;
    // The new central listens on the same socket path the destroyed one released.
    makeCentral();
    linkUp();
    m_remote.type("3:2");
    ASSERT_TRUE(event_loop::runUntil([&] { return m_delegate.texts.contains("3:2"); }));
    // Three connects in all, since the delegate is shared: the first link, the relink with the
    // same central, and the link with the new one.
    EXPECT_EQ(m_delegate.connects, 3);
}

TEST_F(LoopbackLinkTest, ARemoteKilledMidTransferIsNoticed) {
    startRemote();
    linkUp();
    // "hold" makes the tool stop taking image chunks, as its "holding image chunk" line confirms,
    // so the transfer stays in progress.
    m_remote.type("hold");
    m_remote.type("1:20");
    ASSERT_TRUE(event_loop::runUntil([&] { return m_central->maxBytesRemoteCanSend() == 20; }));
    ASSERT_TRUE(m_central->sendImageToRemote(cameraView()));
    ASSERT_FALSE(m_remote.waitForLine("holding image chunk").isEmpty());
    ASSERT_TRUE(m_central->imageTransferInProgress());

    m_remote.killHard();
    ASSERT_TRUE(event_loop::runUntil([&] { return m_delegate.disconnects == 1; })) << "the camera never noticed";
    // The disconnect clears the peripheral and the transfer, and both kinds of send are refused
    // afterwards.
    EXPECT_TRUE(m_central->discoveredPeripheral().isEmpty());
    EXPECT_FALSE(m_central->imageTransferInProgress());
    EXPECT_FALSE(m_central->sendImageToRemote(cameraView()));
    EXPECT_FALSE(m_central->sendMessageToPeripheral(QStringLiteral("0:1")));
}

TEST_F(LoopbackLinkTest, AScriptedRemoteSendsItsLinesOnceLinked) {
    QFile script(m_dir.filePath(QStringLiteral("remote.txt")));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The comment line and the blank line are skipped; the rest arrive as two texts, one request
    // and a chunk size of 128.
    script.write("# what a remote sends after linking\n3:1\n\nrequest 4:0\n1:128\n29=>0:2;1:3\n");
    script.close();
    ASSERT_TRUE(m_remote.start({socketPath(), "--script", script.fileName(), "--images", m_dir.path()}));
    linkUp();
    ASSERT_TRUE(event_loop::runUntil([&] { return m_delegate.texts.size() == 2 && m_delegate.requests.size() == 1; }));
    EXPECT_EQ(m_delegate.texts, (QStringList{"3:1", "29=>0:2;1:3"}));
    EXPECT_EQ(m_delegate.requests, QStringList{"4:0"});
    EXPECT_EQ(m_central->maxBytesRemoteCanSend(), 128u);
    ASSERT_EQ(m_central->devices().size(), 1u);
    EXPECT_EQ(m_central->devices()[0].name(), "Quovant Remote");
}

TEST_F(LoopbackLinkTest, ARemoteGoneBeforeItIsChosenIsReported) {
    startRemote();
    ASSERT_TRUE(event_loop::runUntil([&] { return !m_central->devices().empty(); }));
    // Killed after being listed but before it is chosen.
    m_remote.killHard();
    // Still listed (it has not been silent long); choosing it says it failed.
    m_central->deviceVC()->selectRow(0);
    ASSERT_TRUE(event_loop::runUntil([&] { return m_alerts.alertCount() > 0; }));
    EXPECT_EQ(m_alerts.alert(0).title, "Peripheral Connection Failure");
    EXPECT_TRUE(m_alerts.alert(0).message.startsWith("Peripheral failed to connect. Error: "));
    // A failed connection raises an alert, but neither a connect nor a disconnect reaches the
    // delegate.
    EXPECT_EQ(m_delegate.connects, 0);
    EXPECT_EQ(m_delegate.disconnects, 0);
}

TEST(BleCentralFactory, ANamedSocketReplacesTheRadio) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("camera.sock"));
    // The variable's earlier value is saved and put back afterwards; an empty earlier value leaves
    // it unset.
    const QByteArray before = qgetenv("VARDLO_REMOTE_SOCKET");
    qputenv("VARDLO_REMOTE_SOCKET", path.toUtf8());
    // With the variable set, the factory returns a loopback central on that path, already powered
    // on; without it, a Qt Bluetooth central.
    const std::unique_ptr<BleCentral> loopback = makeBleCentral();
    qunsetenv("VARDLO_REMOTE_SOCKET");
    const std::unique_ptr<BleCentral> radio = makeBleCentral();
    if (!before.isEmpty()) qputenv("VARDLO_REMOTE_SOCKET", before);
    auto* local = dynamic_cast<LoopbackBleCentral*>(loopback.get());
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(local->socketPath(), path);
    EXPECT_EQ(local->state(), BleCentralState::PoweredOn);
    EXPECT_NE(dynamic_cast<QtBleCentral*>(radio.get()), nullptr);
}

// The camera's socket belongs to the camera's user only, and a peer that
// speaks something else is cut off without harm.
TEST_F(LoopbackLinkTest, APeerSendingGarbageIsCutOff) {
    // A raw socket that never advertises or links, sending bytes that are no loopback frame.
    QLocalSocket stranger;
    stranger.connectToServer(socketPath());
    ASSERT_TRUE(stranger.waitForConnected(10000));
    stranger.write(QByteArray("\x7f\xff\xff\xffGET / HTTP/1.1\r\n\r\n"));
    ASSERT_TRUE(event_loop::runUntil([&] {
        return stranger.state() == QLocalSocket::UnconnectedState;
    }));
    // The stranger was never a linked peripheral, so cutting it off is no disconnect for the
    // delegate.
    EXPECT_EQ(m_delegate.disconnects, 0);
    // The socket file must be writable by its owner and not by others.
    EXPECT_TRUE(QFile::permissions(socketPath()) & QFileDevice::WriteOwner);
    EXPECT_FALSE(QFile::permissions(socketPath()) & QFileDevice::WriteOther);
}

}  // namespace
