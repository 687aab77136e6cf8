/*
 * Reads UPower's display device over D-Bus and reports it as a BatteryStatus. The constructor
 * watches the service owner and the device's PropertiesChanged signal, then starts an asynchronous
 * GetAll. Every result, whether a full read, a merged change or an empty map when UPower goes
 * away, goes through apply. apply keeps the raw property map for later merges, converts it with
 * statusFromProperties and emits a signal only when the level or state actually differs.
 */
#include "main_screen/UPowerBatterySource.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <cmath>

namespace {
// UPower's device kinds and charge states.
constexpr uint kTypeBattery = 2;
enum UPowerState : uint {
    Unknown = 0,
    Charging = 1,
    Discharging = 2,
    Empty = 3,
    FullyCharged = 4,
    PendingCharge = 5,
    PendingDischarge = 6,
};

QVariant unwrap(const QVariant& value) {
    // Map values from D-Bus can arrive boxed as QDBusVariant; one layer is removed and any other
    // value passes through unchanged.
    if (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        return value.value<QDBusVariant>().variant();
    return value;
}

std::optional<uint> unsignedValue(const QVariantMap& map, const char* key) {
    const QVariant v = unwrap(map.value(QLatin1String(key)));
    bool ok = false;
    const uint n = v.toUInt(&ok);
    // A missing key gives an invalid QVariant and a non-numeric value fails toUInt; both yield
    // none.
    if (!v.isValid() || !ok) return std::nullopt;
    return n;
}
}  // namespace

UPowerBatterySource::UPowerBatterySource(QObject* parent) : UPowerBatterySource(QDBusConnection::systemBus(), parent) {}

UPowerBatterySource::UPowerBatterySource(const QDBusConnection& bus, QObject* parent)
    : BatterySource(parent), m_bus(bus) {
    // With no bus nothing is watched or read, so the status stays at its default: no battery.
    if (!m_bus.isConnected()) return;  // no system bus: no battery
    m_watcher = new QDBusServiceWatcher(QString::fromLatin1(kService), m_bus,
                                        QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(m_watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& newOwner) {
                // An empty new owner means UPower has gone away; the empty map marks the battery
                // absent. Any new owner is read afresh.
                if (newOwner.isEmpty()) apply({});
                else refresh();
            });
    // The string-based SLOT must match the slot's declared signature exactly, or the connection
    // silently fails.
    m_bus.connect(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                  QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"), this,
                  SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
    refresh();
}

BatteryStatus UPowerBatterySource::statusFromProperties(const QVariantMap& properties) {
    BatteryStatus status;
    const QVariant present = unwrap(properties.value(QStringLiteral("IsPresent")));
    // A missing Type gives none, which never equals kTypeBattery, so the device counts as absent.
    status.present = present.isValid() && present.toBool() && unsignedValue(properties, "Type") == kTypeBattery;
    if (!status.present) return status;

    const QVariant percentage = unwrap(properties.value(QStringLiteral("Percentage")));
    bool ok = false;
    const double value = percentage.toDouble(&ok);
    // A reading of 57.0 becomes a level of 0.57; NaN, a negative value or anything above 100
    // leaves the level unknown.
    if (percentage.isValid() && ok && std::isfinite(value) && value >= 0.0 && value <= 100.0)
        status.level = value / 100.0;

    switch (unsignedValue(properties, "State").value_or(Unknown)) {
    case Charging:
    case PendingCharge: status.state = BatteryState::Charging; break;  // on mains power
    case FullyCharged: status.state = BatteryState::Full; break;
    case Discharging:
    case Empty:
    case PendingDischarge: status.state = BatteryState::Unplugged; break;
    default: status.state = BatteryState::Unknown; break;
    }
    return status;
}

void UPowerBatterySource::refresh() {
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                                       QStringLiteral("org.freedesktop.DBus.Properties"),
                                                       QStringLiteral("GetAll"));
    call << QString::fromLatin1(kInterface);
    // Each read takes a new number; if reads 1 and 2 are both pending, the answer to read 1 is
    // dropped.
    const quint64 generation = ++m_generation;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, 5000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, generation](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        if (generation != m_generation) return;
        const QDBusPendingReply<QVariantMap> reply = *w;
        // A failed or timed-out call (5000 ms) applies an empty map, so the battery counts as
        // absent.
        apply(reply.isError() ? QVariantMap{} : reply.value());
    });
}

void UPowerBatterySource::propertiesChanged(const QString& interface, const QVariantMap& changed,
                                            const QStringList& invalidated) {
    if (interface != QLatin1String(kInterface)) return;
    // Invalidated properties arrive without values, so only a full read can restore them.
    if (!invalidated.isEmpty()) {
        refresh();
        return;
    }
    QVariantMap merged = m_properties;
    // Changed values overwrite the last known map; properties not mentioned keep their earlier
    // values.
    for (auto it = changed.cbegin(); it != changed.cend(); ++it) merged.insert(it.key(), it.value());
    apply(merged);
}

void UPowerBatterySource::apply(const QVariantMap& properties) {
    m_properties = properties;
    const BatteryStatus next = statusFromProperties(properties);
    const BatteryStatus previous = std::exchange(m_status, next);
    // A change in presence raises both signals, because widgets hide or show on either one.
    if (previous.present != next.present || previous.level != next.level) emit batteryLevelDidChange();
    if (previous.present != next.present || previous.state != next.state) emit batteryStateDidChange();
}
