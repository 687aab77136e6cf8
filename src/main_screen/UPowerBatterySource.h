#pragma once
#include "main_screen/BatterySource.h"

#include <QDBusConnection>
#include <QVariantMap>

class QDBusPendingCallWatcher;
class QDBusServiceWatcher;

// The battery from UPower's display device on the system bus. Reads are
// asynchronous: until UPower has answered, and whenever it is not running,
// there is no battery.
class UPowerBatterySource final : public BatterySource {
    Q_OBJECT
public:
    explicit UPowerBatterySource(QObject* parent = nullptr);
    // On another bus, for tests.
    UPowerBatterySource(const QDBusConnection& bus, QObject* parent = nullptr);

    BatteryStatus status() const override { return m_status; }

    // The status the display device's properties describe (IsPresent, Type,
    // Percentage, State); anything missing or out of range counts as unknown.
    static BatteryStatus statusFromProperties(const QVariantMap& properties);

    static constexpr const char* kService = "org.freedesktop.UPower";
    static constexpr const char* kPath = "/org/freedesktop/UPower/devices/DisplayDevice";
    static constexpr const char* kInterface = "org.freedesktop.UPower.Device";

private slots:
    void propertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated);

private:
    void refresh();
    void apply(const QVariantMap& properties);

    QDBusConnection m_bus;
    QDBusServiceWatcher* m_watcher = nullptr;
    QVariantMap m_properties;
    BatteryStatus m_status;
    quint64 m_generation = 0;  // drops answers to reads made before the latest
};
