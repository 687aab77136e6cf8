/*
 * Drives the camera's Bluetooth LE central side of the remote link. It covers scanning, a device
 * list the user chooses from, pairing, connecting, service and characteristic discovery, then
 * texts in both directions and camera-view pictures sent in chunks. Control moves through
 * BleCentral callbacks in order: a state report starts the scan, advertisements fill m_devices,
 * and a chosen row requests pairing. A successful pairing connects, and the connection leads to
 * discovery, which sets up notifications and the found flags. m_discoveredPeripheral names the one
 * linked peripheral, and callbacks about any other peripheral are ignored. Picture transfers run
 * one at a time, each chunk following the previous write's acknowledgement, and at most one newer
 * picture waits.
 */
#include "remote/VardloCentral.h"

#include "platform/AlertPresenter.h"
#include "platform/Log.h"
#include "remote/CBScoreboardCentralDelegate.h"
#include "remote/RemoteDeviceListPresenter.h"
#include "remote/RemoteLinkUuids.h"
#include "remote/RemoteLog.h"
#include "remote/RemoteReceivedText.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageWriter>
#include <charconv>

namespace {

// Written after the last chunk. The acknowledgement of this write ends the transfer.
const QByteArray kEndOfMessage = QByteArrayLiteral("EOM");

// Translates within the "VardloCentral" context.
QString tr(const char* text) { return QCoreApplication::translate("VardloCentral", text); }

// The whole text as a number, or nothing ("1x", " 1" and "" are not numbers).
template <typename T>
std::optional<T> wholeNumber(const QString& text) {
    // from_chars works on chars, so the text is converted to UTF-8 first.
    const QByteArray bytes = text.toUtf8();
    T value{};
    const char* end = bytes.constData() + bytes.size();
    const auto [at, error] = std::from_chars(bytes.constData(), end, value);
    // at != end refuses trailing text. For example, "1x" stops at 'x'. A leading "+" also fails,
    // since from_chars does not accept one.
    if (error != std::errc() || at != end || bytes.isEmpty()) return std::nullopt;
    return value;
}

}  // namespace

// The same as the full constructor with default Options.
VardloCentral::VardloCentral(RemoteDeviceListPresenter& parent, std::unique_ptr<BleCentral> centralManager,
                             AlertPresenter& alerts, Scheduler& scheduler)
    : VardloCentral(parent, std::move(centralManager), alerts, scheduler, Options{}) {}

VardloCentral::VardloCentral(RemoteDeviceListPresenter& parent, std::unique_ptr<BleCentral> centralManager,
                             AlertPresenter& alerts, Scheduler& scheduler, Options options)
    : m_parent(parent),
      m_centralManager(std::move(centralManager)),
      m_alerts(alerts),
      m_scheduler(scheduler),
      m_options(options) {
    // This only preallocates; the list still grows past ten devices.
    m_devices.reserve(10);
    // The scan starts from the radio's first state report, not from here.
    m_centralManager->setDelegate(this);
}

VardloCentral::~VardloCentral() {
    // The timers go first, because their callbacks capture this and must not run while or after it
    // is destroyed.
    m_scanTimer.reset();
    m_checkDevicesTimer.reset();
    if (m_centralManager->isScanning()) m_centralManager->stopScan();
    // Nobody is left to wait for the notifications to stop: end the link now.
    if (!m_discoveredPeripheral.isEmpty()) m_centralManager->cancelPeripheralConnection(m_discoveredPeripheral);
    // After this, the central no longer calls back into the object being destroyed.
    m_centralManager->setDelegate(nullptr);
    // The list controller loses its delegate and data source before dismissal, so dismissing it
    // cannot call back into this object.
    if (m_deviceVC) {
        m_deviceVC->setDelegate(nullptr);
        m_deviceVC->setDataSource(nullptr);
        m_deviceVC->dismiss();
    }
}

QString VardloCentral::notAvailableTitle() { return tr("Bluetooth Not Available"); }
QString VardloCentral::notAvailableMessage() { return tr("This computer has no Bluetooth LE adapter."); }
QString VardloCentral::disabledTitle() { return tr("Bluetooth disabled"); }
QString VardloCentral::disabledMessage() {
    return tr("Please enable Bluetooth in your desktop's Bluetooth settings to use this app.");
}
QString VardloCentral::connectionFailureTitle() { return tr("Peripheral Connection Failure"); }
QString VardloCentral::connectionFailureMessage(const QString& error) {
    return tr("Peripheral failed to connect. Error: %1").arg(error);
}
QString VardloCentral::errorTitle() { return tr("Error Occurred"); }
QString VardloCentral::invalidDeviceMessage() { return tr("Device selected is not valid."); }
QString VardloCentral::invalidPeripheralMessage() { return tr("Device's Peripheral is not valid."); }

// Every alert here is a warning with a single OK button.
void VardloCentral::showAlert(const QString& title, const QString& message) {
    AlertRequest request;
    request.title = title;
    request.message = message;
    request.icon = AlertIcon::Warning;
    request.buttons.push_back(AlertButton{tr("OK"), AlertButtonStyle::Default, {}, true});
    m_alerts.presentAlert(std::move(request));
}

// The central's own reason is shown when it has one. Otherwise the fixed message is shown.
void VardloCentral::showNotSupported() {
    const QString reason = m_centralManager->unavailableReason();
    showAlert(notAvailableTitle(), reason.isEmpty() ? notAvailableMessage() : reason);
    // Also used for Unauthorized, so the delegate hears "unavailable" for both cases.
    if (m_delegate) m_delegate->vardloCentralRadioUnavailable();
}

// Linked needs a remembered peripheral that is Connected and at least one writable characteristic
// found.
bool VardloCentral::isLinked() const {
    return !m_discoveredPeripheral.isEmpty() &&
           m_centralManager->peripheralState(m_discoveredPeripheral) == BlePeripheralState::Connected &&
           (m_centralToPeripheralFound || m_responseFound || m_imageFound);
}

// Scanning and the device list

void VardloCentral::setScanForPeripheralsOn(bool on) {
    // Switching off only cancels a connected link; the scan and the device list are left alone.
    if (on) {
        actionScan();
    } else if (!m_discoveredPeripheral.isEmpty() &&
               m_centralManager->peripheralState(m_discoveredPeripheral) == BlePeripheralState::Connected) {
        m_centralManager->cancelPeripheralConnection(m_discoveredPeripheral);
    }
}

void VardloCentral::bleCentralDidUpdateState(BleCentralState state) {
    // first is read before the flag is set, so only the very first report counts as first.
    const bool first = !m_stateReported;
    m_stateReported = true;
    switch (state) {
    // Every PoweredOn report starts a scan, not only the first one.
    case BleCentralState::PoweredOn: actionScan(); return;
    case BleCentralState::Unsupported:
    case BleCentralState::Unauthorized: showNotSupported(); return;
    case BleCentralState::PoweredOff:
        // The link was switched on with the adapter off: say so, or nothing would happen.
        if (first) showAlert(disabledTitle(), disabledMessage());
        return;
    // Any other state is ignored.
    default: return;
    }
}

void VardloCentral::actionScan() {
    const BleCentralState state = m_centralManager->state();
    // Checking here as well covers calls from setScanForPeripheralsOn(true), not only state
    // reports.
    if (state == BleCentralState::PoweredOff) {
        showAlert(disabledTitle(), disabledMessage());
        return;
    }
    if (state == BleCentralState::Unsupported || state == BleCentralState::Unauthorized) {
        showNotSupported();
        return;
    }
    // Old timers are dropped before new ones are made, so a rescan restarts both intervals.
    m_scanTimer.reset();
    m_checkDevicesTimer.reset();
    m_scanning = true;
    // Devices not disconnected are kept. Disconnected ones leave and can only come back through
    // new advertisements.
    std::erase_if(m_devices, [this](const BTLEDevice& device) {
        return m_centralManager->peripheralState(device.peripheralRef()) == BlePeripheralState::Disconnected;
    });
    reloadDeviceList();
    // Stopped first, so the new scan replaces any scan already running.
    if (m_centralManager->isScanning()) m_centralManager->stopScan();
    m_centralManager->scanForPeripherals(RemoteLinkUuids::service(), true);
    // A one-shot timer that ends the scan after scanDuration.
    m_scanTimer = ScheduledTimer(m_scheduler, m_scheduler.after(m_options.scanDuration, [this] {
        m_scanTimer.release();
        actionStopScanning();
    }));
    // A periodic timer that prunes stale devices for as long as the scan lasts.
    m_checkDevicesTimer = ScheduledTimer(
        m_scheduler, m_scheduler.every(m_options.checkDevicesInterval, [this] { checkDevices(); }));
    // Every scan presents a new list.
    launchDeviceViewController();
}

void VardloCentral::actionStopScanning() {
    m_scanning = false;
    m_scanTimer.reset();
    m_checkDevicesTimer.reset();
    if (m_centralManager->isScanning()) m_centralManager->stopScan();
    reloadDeviceList();
}

void VardloCentral::launchDeviceViewController() {
    // The previous controller is detached and dismissed first, so only one list is shown and the
    // old one cannot call back.
    if (m_deviceVC) {
        m_deviceVC->setDelegate(nullptr);
        m_deviceVC->setDataSource(nullptr);
        m_deviceVC->dismiss();
    }
    m_deviceVC = std::make_unique<ConnectToRemoteViewController>();
    m_deviceVC->setDelegate(this);
    m_deviceVC->setDataSource(this);
    // m_deviceVC keeps ownership, and the parent receives a reference.
    m_parent.presentDeviceList(*m_deviceVC);
}

void VardloCentral::reloadDeviceList() {
    if (m_deviceVC) m_deviceVC->reloadData();
}

void VardloCentral::bleCentralDidDiscover(const BleAdvertisement& advertisement) {
    // Uses the scheduler's clock, the same clock checkDevices uses, so refresh dates and
    // staleAfter are measured in the same units.
    const double now = m_scheduler.clock().now();
    for (BTLEDevice& device : m_devices) {
        if (device.peripheralRef() == advertisement.peripheral) {
            // A known peripheral is refreshed in place, and the list is not reloaded.
            device.refresh(advertisement, now);
            return;
        }
    }
    // Listed on the sixth sighting of unlisted remotes since the last one was listed.
    if (m_newDeviceRefreshCount > 4) {
        m_newDeviceRefreshCount = 0;
        addPeripheral(advertisement);
        reloadDeviceList();
    } else {
        ++m_newDeviceRefreshCount;
    }
}

void VardloCentral::addPeripheral(const BleAdvertisement& advertisement) {
    // The new device's refresh date starts at now.
    m_devices.emplace_back(advertisement, m_scheduler.clock().now());
}

void VardloCentral::checkDevices() {
    const double now = m_scheduler.clock().now();
    for (auto it = m_devices.begin(); it != m_devices.end(); ++it) {
        if (now - it->refreshDate() > m_options.staleAfter) {
            // erase invalidates it, so the loop has to return here. For example, three stale
            // devices take three ticks to leave.
            m_devices.erase(it);
            reloadDeviceList();
            return;  // one per tick
        }
    }
}

// While scanning, one extra spinner row follows the devices.
int VardloCentral::numberOfRows() const { return int(m_devices.size()) + (m_scanning ? 1 : 0); }

// Any index outside the devices, the spinner's included, gives a Spinner row.
ConnectToRemoteRow VardloCentral::rowAt(int row) const {
    if (row >= 0 && row < int(m_devices.size())) {
        const BTLEDevice& device = m_devices[size_t(row)];
        return {ConnectToRemoteRow::Kind::Device, device.name(), device.address(),
                tr("Signal strength: %1 dB").arg(device.RSSI())};
    }
    return {ConnectToRemoteRow::Kind::Spinner, {}, {}, {}};
}

void VardloCentral::didSelectRow(int row) {
    // The spinner row's index equals the device count, and it only exists while scanning.
    const bool spinner = m_scanning && row == int(m_devices.size());
    if (!spinner) {
        if (row < 0 || row >= int(m_devices.size())) {
            showAlert(errorTitle(), invalidDeviceMessage());
        } else if (m_devices[size_t(row)].peripheralRef().isEmpty()) {
            showAlert(errorTitle(), invalidPeripheralMessage());
        } else {
            // Pair first, so that a stranger's device in range cannot link silently.
            m_pairingPeripheral = m_devices[size_t(row)].peripheralRef();
            m_centralManager->requestPairing(m_pairingPeripheral);
        }
    }
    // The list is dismissed in every case: after an error, after a spinner tap and after pairing
    // has been requested.
    if (m_deviceVC) m_deviceVC->dismiss();
}

// The delegate hears of the cancellation before scanning stops.
void VardloCentral::connectToRemoteViewControllerDidSelectCancel() {
    if (m_delegate) m_delegate->vardloCentralUserCanceledScan();
    actionStopScanning();
}

// Connection and discovery

void VardloCentral::bleCentralDidPair(const QString& peripheral, const QString& error) {
    // Reports for any peripheral other than the one being paired are ignored. The field is cleared
    // before the error check, so a repeated report is ignored as well.
    if (peripheral != m_pairingPeripheral) return;
    m_pairingPeripheral.clear();
    if (!error.isEmpty()) {
        Log::warning(kRemoteLog, QStringLiteral("Pairing with the remote failed: %1").arg(error));
        showAlert(connectionFailureTitle(), connectionFailureMessage(error));
        return;
    }
    // Connecting happens only after pairing succeeds.
    m_centralManager->connectPeripheral(peripheral);
}

void VardloCentral::bleCentralDidConnect(const QString& peripheral) {
    // Scanning stops once a connection arrives, and the connected peripheral becomes the link's.
    actionStopScanning();
    m_discoveredPeripheral = peripheral;
    // Only the remote's service is asked for.
    m_centralManager->discoverServices(peripheral, {RemoteLinkUuids::service()});
}

void VardloCentral::bleCentralDidFailToConnect(const QString& peripheral, const QString& error) {
    Log::warning(kRemoteLog, QStringLiteral("Connecting to the remote %1 failed: %2").arg(peripheral, error));
    showAlert(connectionFailureTitle(), connectionFailureMessage(error));
    cleanup();
}

void VardloCentral::bleCentralDidDisconnect(const QString& peripheral, const QString& error) {
    // Disconnects of peripherals that were never linked, such as devices in the list, are ignored.
    if (peripheral != m_discoveredPeripheral) return;
    Log::info(kRemoteLog, error.isEmpty() ? QStringLiteral("The remote link was closed")
                                          : QStringLiteral("The remote link is gone: %1").arg(error));
    // State is cleared before the delegate call, since nothing may touch members after it.
    forgetLink();
    if (m_delegate) m_delegate->vardloCentralDidDisconnectFromPeripheral();  // may drop this object
}

void VardloCentral::forgetLink() {
    m_discoveredPeripheral.clear();
    // Also drops any running or queued picture transfer, so the next link starts idle.
    m_centralToPeripheralFound = m_responseFound = m_imageFound = false;
    m_imageData.clear();
    m_imageDataOffset = 0;
    m_sendingEOM = false;
    m_imageTransferActive = false;
    m_queuedImage.reset();
}

void VardloCentral::bleCentralDidDiscoverServices(const QString& peripheral, const QList<QBluetoothUuid>& services,
                                                  const QString& error) {
    // A late report for a link that has already been forgotten is ignored.
    if (peripheral != m_discoveredPeripheral) return;
    if (!error.isEmpty()) {
        Log::warning(kRemoteLog, QStringLiteral("Finding the remote's service failed: %1").arg(error));
        cleanup();
        return;
    }
    // Each service found gets the same characteristic list.
    for (const QBluetoothUuid& service : services)
        m_centralManager->discoverCharacteristics(peripheral, service, RemoteLinkUuids::characteristics());
}

void VardloCentral::bleCentralDidDiscoverCharacteristics(const QString& peripheral, const QBluetoothUuid&,
                                                         const QList<QBluetoothUuid>& characteristics,
                                                         const QString& error) {
    if (peripheral != m_discoveredPeripheral) return;
    if (!error.isEmpty()) {
        Log::warning(kRemoteLog, QStringLiteral("Finding the remote's characteristics failed: %1").arg(error));
        cleanup();
        return;
    }
    // The two incoming characteristics get notifications. The three outgoing ones only set their
    // found flags, which gate writeText and the picture sends.
    for (const QBluetoothUuid& uuid : characteristics) {
        if (uuid == RemoteLinkUuids::remoteText() || uuid == RemoteLinkUuids::remoteRequest()) {
            m_centralManager->setNotifyValue(peripheral, uuid, true);
        } else if (uuid == RemoteLinkUuids::centralToPeripheral()) {
            m_centralToPeripheralFound = true;
        } else if (uuid == RemoteLinkUuids::vardloToRemoteResponse()) {
            m_responseFound = true;
        } else if (uuid == RemoteLinkUuids::vardloImageToRemote()) {
            m_imageFound = true;
        }
    }
    // Called once per characteristics report, so a peripheral with several matching services would
    // announce the connection more than once.
    if (m_delegate) m_delegate->vardloCentralDidConnectToPeripheral();
}

// Together with cleanup, this turns one unsubscribe into the end of the connection.
void VardloCentral::bleCentralDidUpdateNotificationState(const QString& peripheral, const QBluetoothUuid&,
                                                         bool notifying, const QString&) {
    // A subscription refused or ended (also our own cleanup's) ends the link.
    if (peripheral == m_discoveredPeripheral && !notifying)
        m_centralManager->cancelPeripheralConnection(peripheral);
}

// Unsubscribes one notifying characteristic and returns. That characteristic's state report then
// cancels the connection. Only when nothing is notifying is the connection cancelled here.
void VardloCentral::cleanup() {
    if (m_discoveredPeripheral.isEmpty()) return;
    for (const QBluetoothUuid& uuid : m_centralManager->discoveredCharacteristics(m_discoveredPeripheral)) {
        if (m_centralManager->isNotifying(m_discoveredPeripheral, uuid)) {
            // Its notification-state report then ends the connection.
            m_centralManager->setNotifyValue(m_discoveredPeripheral, uuid, false);
            return;
        }
    }
    m_centralManager->cancelPeripheralConnection(m_discoveredPeripheral);
}

// Received values

void VardloCentral::bleCentralDidUpdateValue(const QString& peripheral, const QBluetoothUuid& characteristic,
                                             const QByteArray& value, const QString& error) {
    // Updates that carry an error are dropped.
    if (peripheral != m_discoveredPeripheral || !error.isEmpty()) return;
    const bool text = characteristic == RemoteLinkUuids::remoteText();
    // Values from any characteristic other than the two incoming ones are ignored.
    if (!text && characteristic != RemoteLinkUuids::remoteRequest()) return;
    const Result<QString> received = RemoteReceivedText::decode(value);
    if (!received.ok()) return;  // logged where it was refused
    if (text) processTextMessageFromRemote(received.value());
    else processRequestFromRemote(received.value());
}

void VardloCentral::processTextMessageFromRemote(const QString& text) {
    // The first part is compared as a whole number, so "01:…" counts as command 1 while " 1:…"
    // does not.
    const QStringList parts = text.split(QLatin1Char(':'));
    if (wholeNumber<int64_t>(parts.first()) == int64_t(1)) {
        // The chunk-size command is the link's own business.
        if (parts.size() < 2) return;
        const std::optional<uint64_t> size = wholeNumber<uint64_t>(parts[1]);
        // A size outside [kMinChunkSize, kMaxChunkSize], or one that is not a number, keeps the
        // current size. The quoted part in the log is cut to 40 characters.
        if (!size || *size < kMinChunkSize || *size > kMaxChunkSize) {
            Log::warning(kRemoteLog,
                         QStringLiteral("Ignored the remote's chunk size \"%1\": not %2 to %3 bytes; keeping %4")
                             .arg(parts[1].left(40), QString::number(kMinChunkSize), QString::number(kMaxChunkSize),
                                  QString::number(m_maxBytesRemoteCanSend)));
            return;
        }
        // writeNextImageChunk reads this size each time, so the change applies to the next chunk,
        // even in a transfer already running.
        m_maxBytesRemoteCanSend = *size;
        return;
    }
    // Every other text reaches the delegate unchanged, including one whose first part is not a
    // number.
    if (m_delegate) m_delegate->vardloCentralTextFromRemote(text);
}

void VardloCentral::processRequestFromRemote(const QString& text) {
    if (m_delegate) m_delegate->vardloCentralRequestFromRemote(text);
}

// Writes

Result<> VardloCentral::writeText(const QBluetoothUuid& characteristic, bool found, const QString& text) {
    // found is the flag of the characteristic being written.
    if (m_discoveredPeripheral.isEmpty() || !found)
        return Result<>::failure(tr("The remote is not connected."));
    const QByteArray bytes = text.toUtf8();
    // A text that is too long is refused whole, never cut.
    if (bytes.size() > kMaxWrite) {
        Log::warning(kRemoteLog, QStringLiteral("Did not send a %1-byte text to the remote: one write holds %2 bytes")
                                     .arg(bytes.size())
                                     .arg(kMaxWrite));
        return Result<>::failure(tr("The message is too long for the remote."));
    }
    m_centralManager->writeValue(m_discoveredPeripheral, characteristic, bytes, true);
    return Result<>::success();
}

Result<> VardloCentral::sendMessageToPeripheral(const QString& text) {
    return writeText(RemoteLinkUuids::centralToPeripheral(), m_centralToPeripheralFound, text);
}

Result<> VardloCentral::sendResponseToPeripheral(const QString& text) {
    return writeText(RemoteLinkUuids::vardloToRemoteResponse(), m_responseFound, text);
}

// Returns an empty array when encoding fails, and the caller reports that.
QByteArray VardloCentral::cameraViewJpeg(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpg");
    // Quality 10 on QImageWriter's 0-to-100 scale.
    writer.setQuality(10);
    if (!writer.write(image)) return {};
    return bytes;
}

Result<> VardloCentral::sendImageToRemote(const QImage& image) {
    if (m_discoveredPeripheral.isEmpty() || !m_imageFound) return Result<>::failure(tr("The remote is not connected."));
    // No camera frame yet: the remote still gets its answer, an empty transfer.
    if (image.isNull()) {
        // Here the transfer has zero bytes: one empty chunk is written, and its acknowledgement
        // leads straight to EOM.
        queueImageTransfer({});
        return Result<>::success();
    }
    const QByteArray jpeg = cameraViewJpeg(image);
    if (jpeg.isEmpty()) return Result<>::failure(tr("The camera view could not be made into a picture."));
    return sendImageDataToRemote(jpeg);
}

Result<> VardloCentral::sendImageDataToRemote(const QByteArray& jpeg) {
    if (m_discoveredPeripheral.isEmpty() || !m_imageFound) return Result<>::failure(tr("The remote is not connected."));
    // Unlike sendImageToRemote's null-image path, an empty picture passed here is refused.
    if (jpeg.isEmpty()) return Result<>::failure(tr("The camera view is empty."));
    queueImageTransfer(jpeg);
    return Result<>::success();
}

void VardloCentral::queueImageTransfer(QByteArray jpeg) {
    // While a transfer runs, only the newest waiting picture is kept.
    if (m_imageTransferActive) {
        m_queuedImage = std::move(jpeg);  // a newer view replaces the one waiting
        return;
    }
    startImageTransfer(std::move(jpeg));
}

// Only the first chunk is written here; each later chunk follows its predecessor's acknowledgement
// in bleCentralDidWriteValue.
void VardloCentral::startImageTransfer(QByteArray jpeg) {
    m_imageData = std::move(jpeg);
    m_imageDataOffset = 0;
    m_sendingEOM = false;
    m_imageTransferActive = true;
    writeNextImageChunk();
}

void VardloCentral::writeNextImageChunk() {
    // length never exceeds remaining, so the offset cannot pass the end. For example, 500 bytes
    // with a chunk size of 180 go out as 180, 180 and 140, followed by EOM.
    const uint64_t remaining = uint64_t(m_imageData.size()) - m_imageDataOffset;
    const uint64_t length = std::min(remaining, m_maxBytesRemoteCanSend);
    const QByteArray chunk = m_imageData.mid(qsizetype(m_imageDataOffset), qsizetype(length));
    m_imageDataOffset += length;
    m_centralManager->writeValue(m_discoveredPeripheral, RemoteLinkUuids::vardloImageToRemote(), chunk, true);
}

// Reached after EOM is acknowledged or after a write error. A waiting picture starts immediately.
void VardloCentral::endImageTransfer() {
    m_imageData.clear();
    m_imageDataOffset = 0;
    m_sendingEOM = false;
    m_imageTransferActive = false;
    if (m_queuedImage) {
        QByteArray next = std::move(*m_queuedImage);
        m_queuedImage.reset();
        startImageTransfer(std::move(next));
    }
}

void VardloCentral::bleCentralDidWriteValue(const QString& peripheral, const QBluetoothUuid& characteristic,
                                            const QString& error) {
    // Only acknowledgements for the picture characteristic drive a transfer; text writes do not.
    if (peripheral != m_discoveredPeripheral || characteristic != RemoteLinkUuids::vardloImageToRemote()) return;
    if (!m_imageTransferActive) return;
    // An error ends this transfer but still starts any queued picture.
    if (!error.isEmpty()) {
        Log::warning(kRemoteLog, QStringLiteral("The camera view's transfer to the remote stopped: %1").arg(error));
        endImageTransfer();
        return;
    }
    // This acknowledgement is for EOM, so the transfer is complete.
    if (m_sendingEOM) {
        endImageTransfer();
        return;
    }
    // Data remains, so the next chunk is written.
    if (m_imageDataOffset < uint64_t(m_imageData.size())) {
        writeNextImageChunk();
        return;
    }
    // Every byte has been acknowledged. The buffer is freed and EOM is written with m_sendingEOM
    // set, so EOM's acknowledgement ends the transfer.
    m_imageData.clear();
    m_imageDataOffset = 0;
    m_sendingEOM = true;
    m_centralManager->writeValue(m_discoveredPeripheral, RemoteLinkUuids::vardloImageToRemote(), kEndOfMessage, true);
}
