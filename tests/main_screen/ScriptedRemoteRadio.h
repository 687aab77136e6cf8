#pragma once
// A radio that links the camera to one remote as soon as the test asks, and
// keeps what the camera writes, so tests can read every status, response and
// camera view the remote received, in order. A cut-down copy of the remote
// layer's scripted radio: only what a linked camera screen needs.
#include "platform/AlertPresenter.h"
#include "platform/Scheduler.h"
#include "remote/BleCentral.h"
#include "remote/RemoteDeviceListPresenter.h"
#include "remote/RemoteLinkUuids.h"
#include "remote/VardloCentral.h"

#include <QByteArray>
#include <QSet>
#include <QStringList>
#include <map>
#include <memory>
#include <vector>

class ScriptedRemoteRadio final : public BleCentral {
public:
    struct Write {
        QBluetoothUuid characteristic;
        QByteArray value;
    };
    std::vector<Write> writes;

    void setDelegate(BleCentralDelegate* delegate) override { m_delegate = delegate; }
    BleCentralState state() const override { return BleCentralState::PoweredOn; }
    void scanForPeripherals(const QBluetoothUuid&, bool) override { m_scanning = true; }
    void stopScan() override { m_scanning = false; }
    bool isScanning() const override { return m_scanning; }
    void requestPairing(const QString&) override {}
    void connectPeripheral(const QString& peripheral) override { m_states[peripheral] = BlePeripheralState::Connecting; }
    void cancelPeripheralConnection(const QString&) override {}
    BlePeripheralState peripheralState(const QString& peripheral) const override {
        const auto found = m_states.find(peripheral);
        return found == m_states.end() ? BlePeripheralState::Disconnected : found->second;
    }
    void discoverServices(const QString&, const QList<QBluetoothUuid>&) override {}
    void discoverCharacteristics(const QString&, const QBluetoothUuid&, const QList<QBluetoothUuid>&) override {}
    QList<QBluetoothUuid> discoveredCharacteristics(const QString&) const override { return m_characteristics; }
    void setNotifyValue(const QString&, const QBluetoothUuid&, bool) override {}
    bool isNotifying(const QString&, const QBluetoothUuid& characteristic) const override {
        return m_notifying.contains(characteristic);
    }
    void writeValue(const QString&, const QBluetoothUuid& characteristic, const QByteArray& value, bool) override {
        writes.push_back({characteristic, value});
    }

    // From power-on to a link with the five characteristics and both subscriptions.
    void link(VardloCentral& central) {
        m_delegate->bleCentralDidUpdateState(BleCentralState::PoweredOn);
        for (int i = 0; i < 6; ++i) {
            BleAdvertisement advertisement;
            advertisement.peripheral = advertisement.address = kRemote;
            advertisement.localName = QStringLiteral("Quovant Remote");
            advertisement.rssi = -60;
            m_delegate->bleCentralDidDiscover(advertisement);
        }
        central.deviceVC()->selectRow(0);
        m_delegate->bleCentralDidPair(kRemote, {});
        m_states[kRemote] = BlePeripheralState::Connected;
        m_delegate->bleCentralDidConnect(kRemote);
        m_delegate->bleCentralDidDiscoverServices(kRemote, {RemoteLinkUuids::service()}, {});
        m_characteristics = RemoteLinkUuids::characteristics();
        m_delegate->bleCentralDidDiscoverCharacteristics(kRemote, RemoteLinkUuids::service(), m_characteristics, {});
        for (const QBluetoothUuid& notified : {RemoteLinkUuids::remoteText(), RemoteLinkUuids::remoteRequest()}) {
            m_notifying.insert(notified);
            m_delegate->bleCentralDidUpdateNotificationState(kRemote, notified, true, {});
        }
    }

    // Every text written to the remote, in order: "status 6:0", "response 7:0".
    QStringList received() const {
        QStringList out;
        for (const Write& w : writes) {
            if (w.characteristic == RemoteLinkUuids::centralToPeripheral())
                out << QStringLiteral("status ") + QString::fromUtf8(w.value);
            else if (w.characteristic == RemoteLinkUuids::vardloToRemoteResponse())
                out << QStringLiteral("response ") + QString::fromUtf8(w.value);
        }
        return out;
    }
    QStringList statuses() const { return textsOn(RemoteLinkUuids::centralToPeripheral()); }
    QStringList responses() const { return textsOn(RemoteLinkUuids::vardloToRemoteResponse()); }

    // Acknowledges each camera-view chunk as the remote does, up to "EOM",
    // and returns the chunks joined; empty when no view was sent.
    QByteArray receiveCameraView() {
        QByteArray view;
        size_t next = 0;
        for (;;) {
            while (next < writes.size() && writes[next].characteristic != RemoteLinkUuids::vardloImageToRemote()) ++next;
            if (next == writes.size()) return view;
            const QByteArray chunk = writes[next++].value;
            m_delegate->bleCentralDidWriteValue(kRemote, RemoteLinkUuids::vardloImageToRemote(), {});
            if (chunk == "EOM") return view;
            view += chunk;
        }
    }

    void clear() { writes.clear(); }

    static constexpr const char* kRemote = "AA:BB:CC:DD:EE:01";

private:
    QStringList textsOn(const QBluetoothUuid& characteristic) const {
        QStringList out;
        for (const Write& w : writes)
            if (w.characteristic == characteristic) out << QString::fromUtf8(w.value);
        return out;
    }

    BleCentralDelegate* m_delegate = nullptr;
    bool m_scanning = false;
    std::map<QString, BlePeripheralState> m_states;
    QList<QBluetoothUuid> m_characteristics;
    QSet<QBluetoothUuid> m_notifying;
};

// Where the link shows its device list: nowhere, the test picks the remote.
struct NoDeviceList final : RemoteDeviceListPresenter {
    void presentDeviceList(ConnectToRemoteViewController&) override {}
};

// A link object over a scripted radio, linked to the one remote.
struct ScriptedLink {
    std::unique_ptr<VardloCentral> central;
    ScriptedRemoteRadio* radio = nullptr;  // owned by the central

    ScriptedLink(RemoteDeviceListPresenter& list, AlertPresenter& alerts, Scheduler& scheduler) {
        auto made = std::make_unique<ScriptedRemoteRadio>();
        radio = made.get();
        central = std::make_unique<VardloCentral>(list, std::move(made), alerts, scheduler);
        radio->link(*central);
    }
};
