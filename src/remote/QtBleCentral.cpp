/*
 * This is a Bluetooth LE central on Qt Bluetooth, backed by BlueZ over the system bus. The
 * constructor settles whether there is an adapter at all. Scanning fills m_seen through seen, and
 * connectPeripheral needs a peripheral's entry there. One controller is kept at a time:
 * dropController ends the previous link. Each discoverCharacteristics creates a service object in
 * m_services, and watchService turns its signals into delegate calls. Failures found at request
 * time are reported through later, so the delegate is never called from inside its own request.
 */
#include "remote/QtBleCentral.h"

#include "platform/Log.h"

#include <QBluetoothDeviceDiscoveryAgent>
#include <QBluetoothLocalDevice>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QLowEnergyController>
#include <QTimer>

namespace {

const char* const kBluetoothLog = "remote.bluetooth";
// A bus that does not answer within this is taken as no Bluetooth at all.
constexpr int kBusTimeoutMs = 3000;

// The address is used when there is one; otherwise the device UUID, without braces, is used for
// platforms that give no address.
QString identifierOf(const QBluetoothDeviceInfo& info) {
    return info.address().isNull() ? info.deviceUuid().toString(QUuid::WithoutBraces) : info.address().toString();
}

}  // namespace

QtBleCentral::QtBleCentral(QObject* parent) : QObject(parent) {
    // Both checks return before any local device is made; m_localDevice stays null, so updateState
    // and requestPairing treat the radio as unsupported.
    if (!bluezAvailable()) {
        Log::info(kBluetoothLog,
                  QStringLiteral("No Bluetooth service on the system bus: no Bluetooth LE adapter to use"));
        m_state = BleCentralState::Unsupported;
        return;
    }
    if (QBluetoothLocalDevice::allDevices().isEmpty()) {
        Log::info(kBluetoothLog, QStringLiteral("BlueZ reports no Bluetooth adapter"));
        m_state = BleCentralState::Unsupported;
        return;
    }
    m_localDevice.reset(new QBluetoothLocalDevice());
    // A host mode change recomputes the state and reports it at once.
    connect(m_localDevice.get(), &QBluetoothLocalDevice::hostModeStateChanged, this, [this] {
        updateState();
        if (m_delegate) m_delegate->bleCentralDidUpdateState(m_state);
    });
    connect(m_localDevice.get(), &QBluetoothLocalDevice::pairingFinished, this,
            [this](const QBluetoothAddress& address, QBluetoothLocalDevice::Pairing pairing) {
                m_pairing.clear();
                if (!m_delegate) return;
                // Any result other than Unpaired counts as paired and reports an empty error.
                const bool paired = pairing != QBluetoothLocalDevice::Unpaired;
                m_delegate->bleCentralDidPair(address.toString(), paired ? QString() : tr("The remote was not paired."));
            });
    connect(m_localDevice.get(), &QBluetoothLocalDevice::errorOccurred, this,
            [this](QBluetoothLocalDevice::Error error) {
                Log::warning(kBluetoothLog, QStringLiteral("Bluetooth adapter error %1").arg(int(error)));
                // Only a pairing error while a request is outstanding is reported. The exchange
                // clears m_pairing, so a second error reports nothing.
                if (error != QBluetoothLocalDevice::PairingError || m_pairing.isEmpty()) return;
                const QString peripheral = std::exchange(m_pairing, QString());
                if (m_delegate) m_delegate->bleCentralDidPair(peripheral, tr("Pairing with the remote failed."));
            });
    updateState();
}

// The delegate is cleared first so that stopping the scan and dropping the controller produce no
// reports.
QtBleCentral::~QtBleCentral() {
    m_delegate = nullptr;
    if (m_agent) {
        m_agent->disconnect(this);
        m_agent->stop();
    }
    if (m_localDevice) m_localDevice->disconnect(this);
    dropController();
}

bool QtBleCentral::bluezAvailable() {
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) return false;
    // NameHasOwner asks the bus daemon whether the BlueZ name has an owner. The call blocks for up
    // to kBusTimeoutMs; an error reply or an empty answer counts as absent.
    QDBusMessage ask = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                      QStringLiteral("/org/freedesktop/DBus"),
                                                      QStringLiteral("org.freedesktop.DBus"),
                                                      QStringLiteral("NameHasOwner"));
    ask << QStringLiteral("org.bluez");
    const QDBusMessage reply = bus.call(ask, QDBus::Block, kBusTimeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
           reply.arguments().first().toBool();
}

void QtBleCentral::updateState() {
    if (!m_localDevice || !m_localDevice->isValid()) {
        m_state = BleCentralState::Unsupported;
        return;
    }
    // Any host mode other than powered off counts as powered on.
    m_state = m_localDevice->hostMode() == QBluetoothLocalDevice::HostPoweredOff ? BleCentralState::PoweredOff
                                                                                 : BleCentralState::PoweredOn;
}

void QtBleCentral::later(std::function<void(BleCentralDelegate&)> report) {
    // The timer's context is this object, so a report pending when it is destroyed never runs. The
    // delegate is read when the report runs, not when it was queued.
    QTimer::singleShot(0, this, [this, report = std::move(report)] {
        if (m_delegate) report(*m_delegate);
    });
}

void QtBleCentral::setDelegate(BleCentralDelegate* delegate) {
    m_delegate = delegate;
    // The current state is reported from the event loop after every non-null delegate is set.
    if (delegate) later([this](BleCentralDelegate& d) { d.bleCentralDidUpdateState(m_state); });
}

void QtBleCentral::scanForPeripherals(const QBluetoothUuid& service, bool allowDuplicates) {
    // Scan requests are ignored unless powered on.
    if (m_state != BleCentralState::PoweredOn) return;
    m_scanService = service;
    m_allowDuplicates = allowDuplicates;
    // The agent is made once. Later scans restart it with the new service filter, which seen
    // reads.
    if (!m_agent) {
        m_agent.reset(new QBluetoothDeviceDiscoveryAgent());
        m_agent->setLowEnergyDiscoveryTimeout(0);  // until stopped
        connect(m_agent.get(), &QBluetoothDeviceDiscoveryAgent::deviceDiscovered, this, &QtBleCentral::seen);
        connect(m_agent.get(), &QBluetoothDeviceDiscoveryAgent::deviceUpdated, this,
                [this](const QBluetoothDeviceInfo& info, QBluetoothDeviceInfo::Fields) { seen(info); });
        connect(m_agent.get(), &QBluetoothDeviceDiscoveryAgent::errorOccurred, this,
                [this](QBluetoothDeviceDiscoveryAgent::Error) {
                    Log::warning(kBluetoothLog,
                                 QStringLiteral("Scanning for remotes failed: %1").arg(m_agent->errorString()));
                });
    }
    m_agent->start(QBluetoothDeviceDiscoveryAgent::LowEnergyMethod);
}

void QtBleCentral::stopScan() {
    if (m_agent) m_agent->stop();
}

bool QtBleCentral::isScanning() const { return m_agent && m_agent->isActive(); }

void QtBleCentral::seen(const QBluetoothDeviceInfo& info) {
    // Classic-only devices are skipped. With a service filter set, a device must list that service
    // among its advertised UUIDs.
    if (!(info.coreConfigurations() & QBluetoothDeviceInfo::LowEnergyCoreConfiguration)) return;
    if (!m_scanService.isNull() && !info.serviceUuids().contains(m_scanService)) return;
    const QString id = identifierOf(info);
    // The latest info is kept for each id, so connectPeripheral uses what was last seen.
    m_seen[id] = info;
    BleAdvertisement advertisement;
    advertisement.peripheral = id;
    advertisement.address = id;
    advertisement.localName = info.name();
    advertisement.rssi = info.rssi();
    advertisement.services = info.serviceUuids();
    const auto data = info.manufacturerData();
    // Only one manufacturer entry is passed on: the first one the container yields.
    if (!data.isEmpty()) advertisement.manufacturerData = data.begin().value();
    // Both first discoveries and updates are reported to the delegate.
    if (m_delegate) m_delegate->bleCentralDidDiscover(advertisement);
}

void QtBleCentral::requestPairing(const QString& peripheral) {
    // The id is parsed as an address, so an id made from a device UUID gives a null address and
    // cannot be paired.
    const QBluetoothAddress address(peripheral);
    if (!m_localDevice || address.isNull()) {
        later([peripheral](BleCentralDelegate& d) { d.bleCentralDidPair(peripheral, tr("The remote cannot be paired.")); });
        return;
    }
    // An already paired device is reported as paired from the event loop, without a new request.
    if (m_localDevice->pairingStatus(address) != QBluetoothLocalDevice::Unpaired) {
        later([peripheral](BleCentralDelegate& d) { d.bleCentralDidPair(peripheral, QString()); });
        return;
    }
    // The id is remembered so the adapter's error handler can report against it.
    m_pairing = peripheral;
    m_localDevice->requestPairing(address, QBluetoothLocalDevice::Paired);
}

void QtBleCentral::connectPeripheral(const QString& peripheral) {
    const auto found = m_seen.find(peripheral);
    // Only a device seen by a scan can be connected; anything else fails from the event loop.
    if (found == m_seen.end()) {
        later([peripheral](BleCentralDelegate& d) {
            d.bleCentralDidFailToConnect(peripheral, tr("The remote is no longer in range."));
        });
        return;
    }
    // Any earlier link is ended first, so there is never more than one controller.
    dropController();
    m_peripheral = peripheral;
    m_controller.reset(QLowEnergyController::createCentral(found->second));
    QLowEnergyController* controller = m_controller.get();
    connect(controller, &QLowEnergyController::connected, this, [this, peripheral] {
        m_connected = true;
        if (m_delegate) m_delegate->bleCentralDidConnect(peripheral);
    });
    connect(controller, &QLowEnergyController::disconnected, this, [this, peripheral] {
        // A disconnect is reported only after a successful connect; a link that never came up is
        // reported by the error handler instead.
        const bool was = m_connected;
        m_connected = false;
        for (auto& [uuid, service] : m_services) service->disconnect(this);
        m_services.clear();
        m_notifying.clear();
        if (m_delegate && was) m_delegate->bleCentralDidDisconnect(peripheral, QString());
    });
    connect(controller, &QLowEnergyController::errorOccurred, this,
            [this, peripheral](QLowEnergyController::Error) {
                // The same error ends as a disconnect if the link was up, or as a connection
                // failure if it never was.
                const QString error = m_controller ? m_controller->errorString() : QString();
                const bool was = m_connected;
                m_connected = false;
                if (!m_delegate) return;
                if (was) m_delegate->bleCentralDidDisconnect(peripheral, error);
                else m_delegate->bleCentralDidFailToConnect(peripheral, error);
            });
    connect(controller, &QLowEnergyController::serviceDiscovered, this, [this](const QBluetoothUuid& service) {
        // An empty wanted list keeps every service the peripheral reports.
        if (m_servicesWanted.isEmpty() || m_servicesWanted.contains(service)) m_servicesFound.append(service);
    });
    connect(controller, &QLowEnergyController::discoveryFinished, this, [this, peripheral] {
        // The services collected during discovery are reported with an empty error.
        if (m_delegate) m_delegate->bleCentralDidDiscoverServices(peripheral, m_servicesFound, QString());
    });
    controller->connectToDevice();
}

void QtBleCentral::cancelPeripheralConnection(const QString& peripheral) {
    // Only the current peripheral can be cancelled; the controller's disconnected signal then
    // reports it.
    if (isCurrent(peripheral)) m_controller->disconnectFromDevice();
}

BlePeripheralState QtBleCentral::peripheralState(const QString& peripheral) const {
    // Any controller state not named here, such as connected or discovering, maps to Connected.
    if (!isCurrent(peripheral)) return BlePeripheralState::Disconnected;
    switch (m_controller->state()) {
    case QLowEnergyController::ConnectingState: return BlePeripheralState::Connecting;
    case QLowEnergyController::ClosingState: return BlePeripheralState::Disconnecting;
    case QLowEnergyController::UnconnectedState: return BlePeripheralState::Disconnected;
    default: return BlePeripheralState::Connected;
    }
}

void QtBleCentral::dropController() {
    // Service and controller signals are cut before teardown, so a link that is dropped or
    // replaced reports no disconnect.
    for (auto& [uuid, service] : m_services) service->disconnect(this);
    m_services.clear();
    m_notifying.clear();
    m_servicesFound.clear();
    if (m_controller) {
        m_controller->disconnect(this);
        m_controller->disconnectFromDevice();
        m_controller.reset();
    }
    m_connected = false;
    m_peripheral.clear();
}

void QtBleCentral::discoverServices(const QString& peripheral, const QList<QBluetoothUuid>& services) {
    if (!isCurrent(peripheral)) return;
    // The wanted list is stored for the serviceDiscovered handler, and the found list is cleared
    // before a new discovery.
    m_servicesWanted = services;
    m_servicesFound.clear();
    m_controller->discoverServices();
}

void QtBleCentral::discoverCharacteristics(const QString& peripheral, const QBluetoothUuid& service,
                                           const QList<QBluetoothUuid>& characteristics) {
    if (!isCurrent(peripheral)) return;
    // A null object means the controller does not know the service; that is reported as a failed
    // discovery.
    LaterDeleted<QLowEnergyService> object(m_controller->createServiceObject(service));
    if (!object) {
        later([peripheral, service](BleCentralDelegate& d) {
            d.bleCentralDidDiscoverCharacteristics(peripheral, service, {}, tr("The remote has no link service."));
        });
        return;
    }
    QLowEnergyService* raw = object.get();
    // Assigning replaces any earlier object stored for the same service.
    m_services[service] = std::move(object);
    // The signals are connected before discoverDetails so that its state change is not missed.
    watchService(raw, characteristics);
    raw->discoverDetails();
}

void QtBleCentral::watchService(QLowEnergyService* service, const QList<QBluetoothUuid>& wanted) {
    // The peripheral is copied now, so reports name the link that was current when the service was
    // watched.
    const QString peripheral = m_peripheral;
    connect(service, &QLowEnergyService::stateChanged, this,
            [this, service, wanted, peripheral](QLowEnergyService::ServiceState state) {
                // Characteristics are reported once, when details are discovered, filtered by the
                // wanted list; an empty list keeps all.
                if (state != QLowEnergyService::RemoteServiceDiscovered || !m_delegate) return;
                QList<QBluetoothUuid> found;
                for (const QLowEnergyCharacteristic& c : service->characteristics())
                    if (wanted.isEmpty() || wanted.contains(c.uuid())) found.append(c.uuid());
                m_delegate->bleCentralDidDiscoverCharacteristics(peripheral, service->serviceUuid(), found, QString());
            });
    connect(service, &QLowEnergyService::characteristicChanged, this,
            [this, peripheral](const QLowEnergyCharacteristic& c, const QByteArray& value) {
                if (m_delegate) m_delegate->bleCentralDidUpdateValue(peripheral, c.uuid(), value, QString());
            });
    connect(service, &QLowEnergyService::characteristicWritten, this,
            [this, peripheral](const QLowEnergyCharacteristic& c, const QByteArray&) {
                if (m_delegate) m_delegate->bleCentralDidWriteValue(peripheral, c.uuid(), QString());
            });
    connect(service, &QLowEnergyService::descriptorWritten, this,
            [this, service, peripheral](const QLowEnergyDescriptor& d, const QByteArray& value) {
                if (d.type() != QBluetoothUuid::DescriptorType::ClientCharacteristicConfiguration) return;
                QBluetoothUuid characteristic;
                // The characteristic is found by matching its configuration descriptor. A
                // descriptor that matches none is ignored.
                for (const QLowEnergyCharacteristic& c : service->characteristics())
                    if (c.clientCharacteristicConfiguration() == d) characteristic = c.uuid();
                if (characteristic.isNull()) return;
                // Only the exact enable-notification value counts as on; any other written value,
                // including indications, counts as off.
                const bool on = value == QLowEnergyCharacteristic::CCCDEnableNotification;
                if (on) m_notifying.insert(characteristic);
                else m_notifying.remove(characteristic);
                if (m_delegate) m_delegate->bleCentralDidUpdateNotificationState(peripheral, characteristic, on, QString());
            });
    connect(service, &QLowEnergyService::errorOccurred, this,
            [this, service, peripheral](QLowEnergyService::ServiceError error) {
                Log::warning(kBluetoothLog, QStringLiteral("Remote link service error %1").arg(int(error)));
                if (!m_delegate) return;
                if (error == QLowEnergyService::CharacteristicWriteError) {
                    // Qt does not say which: the image is the only transfer that waits for acknowledgements.
                    for (const QLowEnergyCharacteristic& c : service->characteristics())
                        m_delegate->bleCentralDidWriteValue(peripheral, c.uuid(), tr("Writing to the remote failed."));
                } else if (error == QLowEnergyService::DescriptorWriteError) {
                    // A failed descriptor write names no characteristic, so every characteristic
                    // not currently notifying is reported as refused.
                    for (const QLowEnergyCharacteristic& c : service->characteristics())
                        if (!m_notifying.contains(c.uuid()))
                            m_delegate->bleCentralDidUpdateNotificationState(peripheral, c.uuid(), false,
                                                                             tr("The remote refused a subscription."));
                } else if (error == QLowEnergyService::UnknownError || error == QLowEnergyService::OperationError) {
                    // Generic service failures are reported as a failed characteristic discovery
                    // for this service.
                    m_delegate->bleCentralDidDiscoverCharacteristics(peripheral, service->serviceUuid(), {},
                                                                     tr("The remote's service failed."));
                }
            });
}

QList<QBluetoothUuid> QtBleCentral::discoveredCharacteristics(const QString& peripheral) const {
    QList<QBluetoothUuid> out;
    // This returns every characteristic of every service object, without the wanted filter.
    if (!isCurrent(peripheral)) return out;
    for (const auto& [uuid, service] : m_services)
        for (const QLowEnergyCharacteristic& c : service->characteristics()) out.append(c.uuid());
    return out;
}

QLowEnergyService* QtBleCentral::serviceOf(const QBluetoothUuid& characteristic) const {
    // This returns the first service holding the characteristic, in order of service UUID.
    for (const auto& [uuid, service] : m_services)
        if (service->characteristic(characteristic).isValid()) return service.get();
    return nullptr;
}

void QtBleCentral::setNotifyValue(const QString& peripheral, const QBluetoothUuid& characteristic, bool enabled) {
    if (!isCurrent(peripheral)) return;
    QLowEnergyService* service = serviceOf(characteristic);
    // An unknown characteristic is ignored and nothing is reported; a characteristic without a
    // configuration descriptor is reported as refused.
    if (!service) return;
    const QLowEnergyDescriptor cccd = service->characteristic(characteristic).clientCharacteristicConfiguration();
    if (!cccd.isValid()) {
        later([peripheral, characteristic](BleCentralDelegate& d) {
            d.bleCentralDidUpdateNotificationState(peripheral, characteristic, false, tr("The value cannot be notified."));
        });
        return;
    }
    service->writeDescriptor(cccd, enabled ? QLowEnergyCharacteristic::CCCDEnableNotification
                                           : QLowEnergyCharacteristic::CCCDDisable);
}

bool QtBleCentral::isNotifying(const QString& peripheral, const QBluetoothUuid& characteristic) const {
    return isCurrent(peripheral) && m_notifying.contains(characteristic);
}

void QtBleCentral::writeValue(const QString& peripheral, const QBluetoothUuid& characteristic, const QByteArray& value,
                              bool withResponse) {
    // Writes to a peripheral that is not current, or to an unknown characteristic, do nothing and
    // report nothing.
    if (!isCurrent(peripheral)) return;
    QLowEnergyService* service = serviceOf(characteristic);
    if (!service) return;
    service->writeCharacteristic(service->characteristic(characteristic), value,
                                 withResponse ? QLowEnergyService::WriteWithResponse
                                              : QLowEnergyService::WriteWithoutResponse);
}
