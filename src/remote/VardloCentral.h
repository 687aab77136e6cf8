#pragma once
#include "platform/Result.h"
#include "platform/Scheduler.h"
#include "remote/BTLEDevice.h"
#include "remote/BleCentral.h"
#include "remote/ConnectToRemoteViewController.h"
#include "remote/ConnectToRemoteViewControllerDelegate.h"
#include "remote/RemoteStaleLimit.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class AlertPresenter;
class CBScoreboardCentralDelegate;
class RemoteDeviceListPresenter;

// The camera's side of the remote link: scans for remotes, lists them,
// connects to the one the user picks (after the system paired it), finds the
// link's five characteristics, subscribes to the two the remote notifies,
// hands received text to its delegate and writes status text, responses and
// camera views back. Of the messages it understands only the chunk-size
// command (code 1), which sets its own image chunk size.
//
// Thread: GUI thread. Owns the radio (BleCentral) and the device list's
// controller; the parent, alerts, scheduler and delegate are not owned and
// must outlive it (the delegate is cleared with setDelegate(nullptr)).
class VardloCentral final : public BleCentralDelegate,
                            public ConnectToRemoteViewControllerDelegate,
                            public ConnectToRemoteViewControllerDataSource {
public:
    struct Options {
        // A listed remote not heard of for this long leaves the list.
        double staleAfter = kRemoteStaleSeconds;
        double checkDevicesInterval = 0.5;
        double scanDuration = 120.0;
    };

    // Image chunks: the default size and what the chunk-size command may set.
    static constexpr uint64_t kDefaultChunkSize = 255;
    static constexpr uint64_t kMinChunkSize = 20;
    static constexpr uint64_t kMaxChunkSize = 512;
    // One BLE write carries at most this many bytes.
    static constexpr qsizetype kMaxWrite = 512;

    VardloCentral(RemoteDeviceListPresenter& parent, std::unique_ptr<BleCentral> centralManager,
                  AlertPresenter& alerts, Scheduler& scheduler, Options options);
    VardloCentral(RemoteDeviceListPresenter& parent, std::unique_ptr<BleCentral> centralManager,
                  AlertPresenter& alerts, Scheduler& scheduler);
    ~VardloCentral() override;
    VardloCentral(const VardloCentral&) = delete;
    VardloCentral& operator=(const VardloCentral&) = delete;

    CBScoreboardCentralDelegate* delegate() const { return m_delegate; }
    void setDelegate(CBScoreboardCentralDelegate* delegate) { m_delegate = delegate; }
    BleCentral& centralManager() { return *m_centralManager; }
    // The connected remote's identifier; empty when none.
    QString discoveredPeripheral() const { return m_discoveredPeripheral; }

    // On: a new scan and device list. Off: ends the connection, if any.
    void setScanForPeripheralsOn(bool on);

    // Each text is one write with response; refused while nothing is
    // connected, before discovery, or when longer than kMaxWrite bytes.
    Result<> sendMessageToPeripheral(const QString& text);
    Result<> sendResponseToPeripheral(const QString& text);
    // A camera view as JPEG, in chunks, one per acknowledgement, then "EOM".
    // No picture (no camera frame yet) sends one empty chunk, then "EOM".
    // One transfer at a time: a view asked for meanwhile waits, and a newer
    // one replaces the view waiting.
    Result<> sendImageToRemote(const QImage& image);
    Result<> sendImageDataToRemote(const QByteArray& jpeg);
    // The bytes sendImageToRemote sends for an image (quality 10 of 100: small).
    static QByteArray cameraViewJpeg(const QImage& image);

    // State, for the screens and tests.
    const std::vector<BTLEDevice>& devices() const { return m_devices; }
    bool scanning() const { return m_scanning; }
    int32_t newDeviceRefreshCount() const { return m_newDeviceRefreshCount; }
    uint64_t maxBytesRemoteCanSend() const { return m_maxBytesRemoteCanSend; }
    ConnectToRemoteViewController* deviceVC() const { return m_deviceVC.get(); }
    // Connected and the characteristics found.
    bool isLinked() const;
    bool imageTransferInProgress() const { return m_imageTransferActive; }
    bool hasQueuedImage() const { return m_queuedImage.has_value(); }

    // The alerts it shows.
    static QString notAvailableTitle();
    static QString notAvailableMessage();
    static QString disabledTitle();
    static QString disabledMessage();
    static QString connectionFailureTitle();
    static QString connectionFailureMessage(const QString& error);
    static QString errorTitle();
    static QString invalidDeviceMessage();
    static QString invalidPeripheralMessage();

    // BleCentralDelegate
    void bleCentralDidUpdateState(BleCentralState state) override;
    void bleCentralDidDiscover(const BleAdvertisement& advertisement) override;
    void bleCentralDidPair(const QString& peripheral, const QString& error) override;
    void bleCentralDidConnect(const QString& peripheral) override;
    void bleCentralDidFailToConnect(const QString& peripheral, const QString& error) override;
    void bleCentralDidDisconnect(const QString& peripheral, const QString& error) override;
    void bleCentralDidDiscoverServices(const QString& peripheral, const QList<QBluetoothUuid>& services,
                                       const QString& error) override;
    void bleCentralDidDiscoverCharacteristics(const QString& peripheral, const QBluetoothUuid& service,
                                              const QList<QBluetoothUuid>& characteristics,
                                              const QString& error) override;
    void bleCentralDidUpdateNotificationState(const QString& peripheral, const QBluetoothUuid& characteristic,
                                              bool notifying, const QString& error) override;
    void bleCentralDidUpdateValue(const QString& peripheral, const QBluetoothUuid& characteristic,
                                  const QByteArray& value, const QString& error) override;
    void bleCentralDidWriteValue(const QString& peripheral, const QBluetoothUuid& characteristic,
                                 const QString& error) override;

    // ConnectToRemoteViewControllerDelegate
    void connectToRemoteViewControllerDidSelectCancel() override;
    // ConnectToRemoteViewControllerDataSource
    int numberOfRows() const override;
    ConnectToRemoteRow rowAt(int row) const override;
    void didSelectRow(int row) override;

private:
    void actionScan();
    void actionStopScanning();
    void checkDevices();
    void launchDeviceViewController();
    void reloadDeviceList();
    void addPeripheral(const BleAdvertisement& advertisement);
    void cleanup();
    void showAlert(const QString& title, const QString& message);
    void showNotSupported();
    void processTextMessageFromRemote(const QString& text);
    void processRequestFromRemote(const QString& text);
    Result<> writeText(const QBluetoothUuid& characteristic, bool found, const QString& text);
    void queueImageTransfer(QByteArray jpeg);
    void startImageTransfer(QByteArray jpeg);
    void writeNextImageChunk();
    void endImageTransfer();
    void forgetLink();

    RemoteDeviceListPresenter& m_parent;
    std::unique_ptr<BleCentral> m_centralManager;
    AlertPresenter& m_alerts;
    Scheduler& m_scheduler;
    Options m_options;
    CBScoreboardCentralDelegate* m_delegate = nullptr;

    std::vector<BTLEDevice> m_devices;
    bool m_scanning = false;
    ScheduledTimer m_scanTimer;
    ScheduledTimer m_checkDevicesTimer;
    int32_t m_newDeviceRefreshCount = 0;
    std::unique_ptr<ConnectToRemoteViewController> m_deviceVC;
    bool m_stateReported = false;

    QString m_pairingPeripheral;
    QString m_discoveredPeripheral;
    bool m_centralToPeripheralFound = false;
    bool m_responseFound = false;
    bool m_imageFound = false;

    uint64_t m_maxBytesRemoteCanSend = kDefaultChunkSize;
    QByteArray m_imageData;
    uint64_t m_imageDataOffset = 0;
    bool m_sendingEOM = false;
    bool m_imageTransferActive = false;
    std::optional<QByteArray> m_queuedImage;
};
