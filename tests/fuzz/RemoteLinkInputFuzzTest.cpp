// What the remote sends the camera is outside input: the values it notifies
// (text, requests, the chunk-size command) and, over the loopback link, the
// frames of the process playing it. Random and mutated inputs under the
// sanitizers: no crash, no undefined behaviour, nothing kept beyond bounds.
#include "FuzzInputs.h"

#include "platform/AlertPresenter.h"
#include "platform/Scheduler.h"
#include "remote/CBScoreboardCentralDelegate.h"
#include "remote/LoopbackFrame.h"
#include "remote/RemoteDeviceListPresenter.h"
#include "remote/RemoteLinkUuids.h"
#include "remote/RemoteMessageLimits.h"
#include "remote/RemoteReceivedText.h"
#include "remote/VardloCentral.h"

#include <gtest/gtest.h>

namespace {

// One example of each loopback frame a remote sends.
std::vector<QByteArray> remoteFrames() {
    // The characteristic UUIDs are encoded once for the payload of the Characteristics frame.
    const QByteArray uuids = LoopbackFrame::uuidList(RemoteLinkUuids::characteristics());
    // Each frame is a kind, a UUID, a number and a payload. `Connected` appears twice: once with 0
    // and no payload, once with 1 and "refused".
    const std::vector<LoopbackFrame> frames = {
        {LoopbackFrameKind::Advertise, RemoteLinkUuids::service(), 50, "Quovant Remote\nAA:BB:CC:DD:EE:FF"},
        {LoopbackFrameKind::Connected, {}, 0, {}},
        {LoopbackFrameKind::Connected, {}, 1, "refused"},
        {LoopbackFrameKind::Services, {}, 0, LoopbackFrame::uuidList({RemoteLinkUuids::service()})},
        {LoopbackFrameKind::Characteristics, RemoteLinkUuids::service(), 0, uuids},
        {LoopbackFrameKind::NotifyState, RemoteLinkUuids::remoteText(), 1, {}},
        {LoopbackFrameKind::Value, RemoteLinkUuids::remoteText(), 0, "29=>0:1;2:1"},
        {LoopbackFrameKind::WriteAck, RemoteLinkUuids::vardloImageToRemote(), 0, {}},
    };
    // Each frame is encoded into the bytes a remote would send, and those bytes are the mutator's
    // seeds.
    std::vector<QByteArray> seeds;
    for (const LoopbackFrame& frame : frames) seeds.push_back(frame.encoded());
    return seeds;
}

// Values a remote notifies: commands, a batch, requests, the chunk-size command.
std::vector<QByteArray> remoteValues() {
    // The zero-byte value is built with an explicit length of 4, because the literal alone would
    // end at the NUL. The seeds also include a two-byte UTF-8 character and an empty value.
    return {"3:1", "29=>0:1;1:1;2:Home", "1:100", "1", "4:0", QByteArray("5:2\0", 4), "2:Malm\xc3\xb6", ""};
}

// A radio that does nothing. It reports powered on, connected and notifying, and discovers no
// characteristics, so the test drives `VardloCentral` only through its delegate calls.
class NullRadio final : public BleCentral {
public:
    void setDelegate(BleCentralDelegate*) override {}
    BleCentralState state() const override { return BleCentralState::PoweredOn; }
    void scanForPeripherals(const QBluetoothUuid&, bool) override {}
    void stopScan() override {}
    bool isScanning() const override { return false; }
    void requestPairing(const QString&) override {}
    void connectPeripheral(const QString&) override {}
    void cancelPeripheralConnection(const QString&) override {}
    BlePeripheralState peripheralState(const QString&) const override { return BlePeripheralState::Connected; }
    void discoverServices(const QString&, const QList<QBluetoothUuid>&) override {}
    void discoverCharacteristics(const QString&, const QBluetoothUuid&, const QList<QBluetoothUuid>&) override {}
    QList<QBluetoothUuid> discoveredCharacteristics(const QString&) const override { return {}; }
    void setNotifyValue(const QString&, const QBluetoothUuid&, bool) override {}
    bool isNotifying(const QString&, const QBluetoothUuid&) const override { return true; }
    void writeValue(const QString&, const QBluetoothUuid&, const QByteArray&, bool) override {}
};

// One object serves as alert presenter, device list presenter and central delegate. It ignores
// everything except the longest text or request delivered from the remote.
class Quiet final : public AlertPresenter, public RemoteDeviceListPresenter, public CBScoreboardCentralDelegate {
public:
    void presentAlert(AlertRequest) override {}
    void showToast(ToastRequest) override {}
    void removeToast() override {}
    void showActivity(const QString&) override {}
    void closeActivity() override {}
    void presentDeviceList(ConnectToRemoteViewController&) override {}
    void vardloCentralTextFromRemote(const QString& text) override { longest = std::max(longest, text.size()); }
    void vardloCentralRequestFromRemote(const QString& text) override { longest = std::max(longest, text.size()); }
    void vardloCentralDidConnectToPeripheral() override {}
    void vardloCentralDidDisconnectFromPeripheral() override {}
    void vardloCentralUserCanceledScan() override {}
    qsizetype longest = 0;
};

// Frames are fed in slices of 1 to 100 bytes, so headers and payloads split at every possible
// place in the reader's buffering.
TEST(RemoteLinkInputFuzz, LoopbackFramesInRandomSlicesStayInsideTheReadersBounds) {
    fuzz::ByteMutator mutator(36, remoteFrames());
    const int runs = fuzz::iterations(5000);
    for (int run = 0; run < runs; ++run) {
        // Each run starts a fresh reader, so one that broke in a previous run is not reused.
        LoopbackFrameReader reader;
        // One to six mutated messages go into the same reader, so a frame can start in one message
        // and end in the next.
        const int messages = 1 + mutator.pick(6);
        // Once the reader reports itself broken, it is fed no more bytes in this run.
        for (int m = 0; m < messages && !reader.broken(); ++m) {
            const QByteArray bytes = mutator.next();
            qsizetype at = 0;
            while (at < bytes.size() && !reader.broken()) {
                // The slice is 1 to 100 bytes, capped at what is left. For example, 250 bytes left
                // with `pick` returning 99 gives 100, and 30 bytes left gives 30.
                const qsizetype slice = qMin<qsizetype>(bytes.size() - at, 1 + mutator.pick(100));
                reader.append(bytes.mid(at, slice));
                at += slice;
                // Every complete frame is drained after each slice, before the next slice arrives.
                while (auto frame = reader.next()) {
                    ASSERT_LE(frame->data.size(), LoopbackFrameReader::kMaxFrame) << "run " << run;
                    if (auto uuids = LoopbackFrame::readUuidList(frame->data)) {
                        // A payload read as a UUID list holds only whole 16-byte UUIDs. For
                        // example, 3 UUIDs means exactly 48 bytes, with nothing left over.
                        ASSERT_EQ(uuids->size() * 16, frame->data.size()) << "run " << run;
                    }
                }
            }
        }
    }
}

TEST(RemoteLinkInputFuzz, RandomAndMutatedValuesBecomeBoundedTextOrNothing) {
    fuzz::ByteMutator mutator(7101, remoteValues());
    ManualClock clock;
    ManualScheduler scheduler(clock);
    Quiet quiet;
    // The same `Quiet` object is passed both as the presenters and, below, as the delegate.
    VardloCentral central(quiet, std::make_unique<NullRadio>(), quiet, scheduler);
    central.setDelegate(&quiet);
    const QString remote = QStringLiteral("remote");
    // A connection and the discovery of the service's characteristics are played once before the
    // loop. Every later value then arrives as if from a connected remote.
    central.bleCentralDidConnect(remote);
    central.bleCentralDidDiscoverCharacteristics(remote, RemoteLinkUuids::service(), RemoteLinkUuids::characteristics(), {});
    const int runs = fuzz::iterations(10000);
    for (int run = 0; run < runs; ++run) {
        const QByteArray value = mutator.next();
        // The decoder is also checked on its own: any text it accepts is within the received-bytes
        // limit.
        if (const Result<QString> text = RemoteReceivedText::decode(value); text.ok()) {
            ASSERT_LE(text.value().size(), RemoteMessageLimits::kMaxReceivedBytes) << "run " << run;
        }
        const QBluetoothUuid characteristic =
            mutator.pick(2) ? RemoteLinkUuids::remoteText() : RemoteLinkUuids::remoteRequest();
        central.bleCentralDidUpdateValue(remote, characteristic, value, {});
        // Whatever value arrived, including mutated chunk-size commands, the chunk size the
        // central holds stays within its minimum and maximum.
        ASSERT_GE(central.maxBytesRemoteCanSend(), VardloCentral::kMinChunkSize) << "run " << run;
        ASSERT_LE(central.maxBytesRemoteCanSend(), VardloCentral::kMaxChunkSize) << "run " << run;
    }
    // `longest` spans both delegate methods across all runs, so no text or request delivered to
    // the delegate was over the limit.
    EXPECT_LE(quiet.longest, RemoteMessageLimits::kMaxReceivedBytes);
}

}  // namespace
