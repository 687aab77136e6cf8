/*
 * These tests check how UPowerBatterySource turns UPower's display-device properties into a
 * BatteryStatus, both as a pure mapping and live over D-Bus. The live test uses a dbus-daemon
 * started by the PrivateBus fixture. A fake device object is exported under the source's path and
 * service name, changed through a PropertiesChanged signal, and then removed by disconnecting its
 * service. Because every step is asynchronous, the test polls the status through waitFor.
 */
#include "main_screen/UPowerBatterySource.h"
#include "support/HelperProcess.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QCoreApplication>
#include <gtest/gtest.h>
#include <functional>

namespace {

// The present flag is checked with ASSERT so the level is never dereferenced when it is absent.
// Levels are compared within 1e-12 because percentages divided by 100, such as 57.6 becoming
// 0.576, are not exact in binary.
void expectStatus(const BatteryStatus& actual, const BatteryStatus& expected, const char* name = "") {
    EXPECT_EQ(actual.present, expected.present) << name;
    EXPECT_EQ(actual.state, expected.state) << name;
    ASSERT_EQ(actual.level.has_value(), expected.level.has_value()) << name;
    if (expected.level) {
        EXPECT_NEAR(*actual.level, *expected.level, 1e-12) << name;
    }
}

TEST(UPowerBatterySourceTest, DisplayDevicePropertiesBecomeTheStatus) {
    // An invalid QVariant leaves its key out of the map, which lets a case test a property that
    // UPower did not send.
    auto props = [](QVariant present, QVariant type, QVariant percentage, QVariant state) {
        QVariantMap m;
        if (present.isValid()) m["IsPresent"] = present;
        if (type.isValid()) m["Type"] = type;
        if (percentage.isValid()) m["Percentage"] = percentage;
        if (state.isValid()) m["State"] = state;
        return m;
    };
    // State 1 and state 5 both count as Charging, 4 counts as Full, 2 and 3 count as Unplugged,
    // and 0 or any unlisted value counts as Unknown. A percentage outside 0 to 100, or one that is
    // not a number, gives no level. A device that is not present, a device of Type 3, or an empty
    // reply gives a default status.
    const struct {
        const char* name;
        QVariantMap properties;
        BatteryStatus status;
    } cases[] = {
        {"discharging", props(true, 2u, 57.6, 2u), {true, 0.576, BatteryState::Unplugged}},
        {"charging", props(true, 2u, 80.0, 1u), {true, 0.8, BatteryState::Charging}},
        {"plugged, not charging", props(true, 2u, 80.0, 5u), {true, 0.8, BatteryState::Charging}},
        {"full", props(true, 2u, 100.0, 4u), {true, 1.0, BatteryState::Full}},
        {"empty", props(true, 2u, 0.0, 3u), {true, 0.0, BatteryState::Unplugged}},
        {"state unknown", props(true, 2u, 40.0, 0u), {true, 0.4, BatteryState::Unknown}},
        {"state out of range", props(true, 2u, 40.0, 99u), {true, 0.4, BatteryState::Unknown}},
        {"no percentage", props(true, 2u, {}, 2u), {true, std::nullopt, BatteryState::Unplugged}},
        {"percentage out of range", props(true, 2u, 140.0, 2u), {true, std::nullopt, BatteryState::Unplugged}},
        {"percentage not a number", props(true, 2u, "lots", 2u), {true, std::nullopt, BatteryState::Unplugged}},
        {"desktop: not present", props(false, 0u, 0.0, 0u), {}},
        {"a UPS is not a battery", props(true, 3u, 90.0, 2u), {}},
        {"nothing answered", {}, {}},
    };
    for (const auto& c : cases) {
        expectStatus(UPowerBatterySource::statusFromProperties(c.properties), c.status, c.name);
    }
}

// A UPower display device on a private bus.
class FakeDisplayDevice : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.UPower.Device")
    Q_PROPERTY(bool IsPresent MEMBER isPresent)
    Q_PROPERTY(uint Type MEMBER type)
    Q_PROPERTY(double Percentage MEMBER percentage)
    Q_PROPERTY(uint State MEMBER state)
public:
    // These starting values match the "discharging" case, which is the status the test expects as
    // soon as the service appears.
    bool isPresent = true;
    uint type = 2;
    double percentage = 57.6;
    uint state = 2;
};

class PrivateBus : public ::testing::Test {
protected:
    // The test is skipped when dbus-daemon is missing. --nofork keeps the daemon as this test's
    // child so it can be killed, and --print-address=1 writes the bus address to its standard
    // output, where it is read back.
    void SetUp() override {
        const QString daemon = QStandardPaths::findExecutable("dbus-daemon");
        if (daemon.isEmpty()) GTEST_SKIP() << "dbus-daemon is not installed";
        helper_process::endsWithThisProcess(process);
        process.start(daemon, {"--session", "--nofork", "--print-address=1"});
        ASSERT_TRUE(process.waitForStarted(5000));
        // The loop waits for a complete line. If no output arrives within 5 s, the line read is
        // empty and the address check fails.
        while (!process.canReadLine() && process.waitForReadyRead(5000)) {}
        address = QString::fromUtf8(process.readLine()).trimmed();
        ASSERT_FALSE(address.isEmpty());
    }
    void TearDown() override {
        // Both named connections are dropped so later tests can reuse the names. The daemon is
        // killed only if it is running, because SetUp may have skipped before starting it.
        QDBusConnection::disconnectFromBus("upower-client");
        QDBusConnection::disconnectFromBus("upower-service");
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
    // Runs the event loop until `done` holds (or gives up after a while).
    static bool waitFor(const std::function<bool()>& done) {
        // Events are processed in 20 ms slices for up to 10 s. The final done() is returned so the
        // caller can assert on the outcome rather than on a timeout.
        QDeadlineTimer deadline(10000);
        while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    }
    QProcess process;
    QString address;
};

TEST_F(PrivateBus, FollowsTheDisplayDeviceAndUPowerComingAndGoing) {
    QDBusConnection client = QDBusConnection::connectToBus(address, "upower-client");
    ASSERT_TRUE(client.isConnected());
    UPowerBatterySource source(client);
    QSignalSpy levels(&source, &BatterySource::batteryLevelDidChange);
    QSignalSpy states(&source, &BatterySource::batteryStateDidChange);
    // No UPower yet: no battery (the read fails).
    QCoreApplication::processEvents();
    EXPECT_FALSE(source.status().present);

    FakeDisplayDevice device;
    {
        // This handle goes out of scope, but the named connection stays open until
        // disconnectFromBus is called with its name, and later steps use that name both to send
        // the signal and to remove the service.
        QDBusConnection service = QDBusConnection::connectToBus(address, "upower-service");
        ASSERT_TRUE(service.registerObject(UPowerBatterySource::kPath, &device, QDBusConnection::ExportAllProperties));
        ASSERT_TRUE(service.registerService(UPowerBatterySource::kService));
    }
    ASSERT_TRUE(waitFor([&] { return source.status().present; }));
    expectStatus(source.status(), {true, 0.576, BatteryState::Unplugged});
    EXPECT_GE(levels.count(), 1);
    EXPECT_GE(states.count(), 1);

    // Plugged in: UPower announces the changed properties.
    device.state = 1;
    device.percentage = 58.0;
    // PropertiesChanged carries the interface name, a map of changed values and a list of
    // invalidated names. Here the list is empty, and a Percentage of 58.0 becomes a level of 0.58.
    QDBusMessage changed = QDBusMessage::createSignal(UPowerBatterySource::kPath, "org.freedesktop.DBus.Properties",
                                                      "PropertiesChanged");
    changed << QString(UPowerBatterySource::kInterface)
            << QVariantMap{{"State", QVariant::fromValue(1u)}, {"Percentage", 58.0}} << QStringList{};
    ASSERT_TRUE(QDBusConnection(QStringLiteral("upower-service")).send(changed));
    ASSERT_TRUE(waitFor([&] { return source.status().state == BatteryState::Charging; }));
    expectStatus(source.status(), {true, 0.58, BatteryState::Charging});

    // UPower stops: no battery any more.
    QDBusConnection::disconnectFromBus("upower-service");
    EXPECT_TRUE(waitFor([&] { return !source.status().present; }));
}

}  // namespace

#include "UPowerBatterySourceTest.moc"
