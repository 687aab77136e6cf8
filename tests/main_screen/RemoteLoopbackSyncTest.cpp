// The remote side over the real loopback transport, the remote played in
// this process by the loopback peripheral: the sync and a camera view as the
// remote receives them.
#include "RemoteLinkFixture.h"

#include "remote/LoopbackBleCentral.h"
#include "remote/LoopbackPeripheral.h"
#include "support/EventLoopWait.h"

#include <QImage>
#include <QPainter>

namespace {

// Runs the camera's side and the loopback peripheral in one process, joined through a socket file
// in a temporary directory that is removed with the fixture.
struct LoopbackSyncFixture : RemoteLinkFixture {
    QTemporaryDir sockets;
    std::unique_ptr<LoopbackPeripheral> remote;
    QStringList texts;  // status and response texts, in arrival order
    // The bytes of the last image the peripheral received. It stays empty until one arrives, and
    // the test waits on that.
    QByteArray lastView;

    // The order matters. The central listens on the path before the peripheral starts and connects
    // to it, and a row can only be selected once scanning has listed the advertised device. The
    // link is told the remote connected only after both sides report linked and ready.
    void linkOverLoopback() {
        const QString path = QDir(sockets.path()).filePath("camera.sock");
        auto radio = std::make_unique<LoopbackBleCentral>(path);
        // An ASSERT in a void helper only returns from the helper, so the test still relies on the
        // later runUntil asserts to stop.
        ASSERT_TRUE(radio->listenError().isEmpty()) << radio->listenError().toStdString();
        central = std::make_unique<VardloCentral>(deviceList, std::move(radio), alerts, scheduler);
        LoopbackPeripheral::Options options;
        options.address = QStringLiteral("LOOPBACK-SYNC");
        remote = std::make_unique<LoopbackPeripheral>(path, options);
        // Writes are sorted by characteristic into "status" and "response" texts. A write on any
        // other characteristic is not recorded.
        QObject::connect(remote.get(), &LoopbackPeripheral::written, remote.get(),
                         [this](const QBluetoothUuid& characteristic, const QByteArray& value) {
                             if (characteristic == RemoteLinkUuids::centralToPeripheral())
                                 texts << "status " + QString::fromUtf8(value);
                             else if (characteristic == RemoteLinkUuids::vardloToRemoteResponse())
                                 texts << "response " + QString::fromUtf8(value);
                         });
        QObject::connect(remote.get(), &LoopbackPeripheral::imageReceived, remote.get(),
                         [this](const QByteArray& jpeg, int, int) { lastView = jpeg; });
        remote->start();
        ASSERT_TRUE(event_loop::runUntil([&] { return central->scanning() && !central->devices().empty(); }));
        central->deviceVC()->selectRow(0);
        ASSERT_TRUE(event_loop::runUntil([&] { return central->isLinked() && remote->isReady(); }));
        link.remoteDidConnect();
    }
    ~LoopbackSyncFixture() override {
        // The central is reset first, so the peripheral sees the camera's side go away before it
        // is destroyed itself.
        central.reset();  // the camera's side first, as when the link is switched off
        remote.reset();
    }
};

// With a recording running, the batch is written at once. The answer "7:0" and the closing "38:0"
// follow only after kSyncAnswerDelay on the fake scheduler, so three texts arrive in total.
TEST_F(LoopbackSyncFixture, TheRemoteReceivesTheSyncThenTheAnswerAndACameraViewItCanDecode) {
    linkOverLoopback();
    screen.recording = true;
    link.initialSyncOfDataToRemote();
    // Before the scheduler moves on, only the batch can have arrived.
    ASSERT_TRUE(event_loop::runUntil([&] { return texts.size() == 1; }));
    scheduler.advance(MainScreenRemoteLink::kSyncAnswerDelay);
    ASSERT_TRUE(event_loop::runUntil([&] { return texts.size() == 3; }));
    EXPECT_EQ(joined(texts), "status 6:0;20:0;15:9;24:1;29:0;30:0,0;33:511;34:0 | response 7:0 | status 38:0");

    // A 1280x720 picture at size code 2 gives a 1000-wide view, so the height is 1000 * 720 / 1280
    // = 562.5, within one pixel after rounding.
    QImage picture(1280, 720, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    QPainter(&picture).fillRect(QRect(0, 0, 640, 360), Qt::white);
    screen.picture = picture;
    link.sendCameraViewToRemote(2);
    ASSERT_TRUE(event_loop::runUntil([&] { return !lastView.isEmpty(); }));
    const QImage view = QImage::fromData(lastView, "JPEG");
    ASSERT_FALSE(view.isNull());
    EXPECT_EQ(view.width(), 1000);
    EXPECT_NEAR(view.height(), 562.5, 1.0);
}

}  // namespace
