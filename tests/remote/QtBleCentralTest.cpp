// The Bluetooth LE radio on a machine without an adapter (as CI has): the
// user hears why the remote cannot link, and nothing hangs or crashes.
#include "RemoteLinkFixtures.h"
#include "platform/Scheduler.h"
#include "remote/QtBleCentral.h"
#include "remote/VardloCentral.h"
#include "support/EventLoopWait.h"
#include "support/HelperProcess.h"
#include "support/RecordingAlertPresenter.h"

#include <QBluetoothLocalDevice>
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Checks that a VardloCentral driving a QtBleCentral on a machine with no usable Bluetooth LE
// adapter shows a "Bluetooth Not Available" alert, never scans, presents or sends, and reports no
// disconnect. The first test runs directly unless BlueZ and an adapter are both present. The
// second test starts a private dbus-daemon for each case and, in one case, a fake org.bluez object
// manager that lists no objects. It then reruns the first test in a child copy of this executable
// whose system bus is that daemon. While the child runs, the parent spins its own event loop so
// the fake BlueZ can answer, and afterwards it checks the child's exit code and GoogleTest output.
TEST(QtBleCentral, WithoutAnAdapterTheUserIsToldBluetoothIsNotAvailable) {
    // The test is skipped only when BlueZ is available and Qt also lists at least one local
    // device; if either is absent, the no-adapter path is what gets exercised.
    if (QtBleCentral::bluezAvailable() && !QBluetoothLocalDevice::allDevices().isEmpty())
        GTEST_SKIP() << "this machine has a Bluetooth adapter";
    // Run by the case below on a private system bus.
    if (qEnvironmentVariableIsSet("VARDLO_TEST_PRIVATE_SYSTEM_BUS")) {
        // When the second test starts this one, the system bus must be the private daemon; a
        // failure here means the bus address did not reach Qt D-Bus.
        ASSERT_TRUE(QDBusConnection::systemBus().isConnected());
    }
    ManualClock clock;
    ManualScheduler scheduler(clock);
    RecordingAlertPresenter alerts;
    RecordingListPresenter parent;
    RecordingCentralDelegate delegate;
    auto radio = std::make_unique<QtBleCentral>();
    // The raw pointer is taken before ownership moves into central, so the radio's own scanning
    // state can be checked; it is used only inside the block where central lives.
    QtBleCentral* bluetooth = radio.get();
    EXPECT_EQ(bluetooth->state(), BleCentralState::Unsupported);
    {
        // Central lives only in this block, so the disconnect count checked after the brace also
        // covers its destruction.
        VardloCentral central(parent, std::move(radio), alerts, scheduler);
        central.setDelegate(&delegate);
        // The first alert may arrive asynchronously, so the event loop runs for up to 60 seconds
        // until one appears; on timeout the ASSERT ends the test.
        ASSERT_TRUE(event_loop::runUntil([&] { return alerts.alertCount() > 0; }, 60.0));
        // Exactly one alert at start-up; a second one would mean the same failure was reported
        // twice.
        ASSERT_EQ(alerts.alertCount(), 1);
        EXPECT_EQ(alerts.alert(0).title, "Bluetooth Not Available");
        EXPECT_EQ(alerts.alert(0).message, "This computer has no Bluetooth LE adapter.");
        EXPECT_FALSE(central.scanning());
        EXPECT_EQ(parent.presented, 0);

        // Asking again says so again; nothing is scanned, connected or written.
        central.setScanForPeripheralsOn(true);
        // No event loop runs between the request and this check, so the second alert must be
        // raised synchronously by the scan request.
        EXPECT_EQ(alerts.alertCount(), 2);
        EXPECT_FALSE(bluetooth->isScanning());
        central.setScanForPeripheralsOn(false);
        EXPECT_FALSE(central.sendMessageToPeripheral(QStringLiteral("0:1")));
    }
    // No link was ever made, so the delegate hears no disconnect, not even when central is torn
    // down.
    EXPECT_EQ(delegate.disconnects, 0);
}

// BlueZ as a test plays it on a private bus: its object manager, with no
// adapter among its objects (bluetoothd running on a machine without one).
class BluezWithoutAdapters final : public QDBusVirtualObject {
public:
    // Answers only GetManagedObjects; returning false for any other member leaves it unhandled.
    // The reply carries a single empty map from object path to interface map, so BlueZ appears to
    // have no objects and therefore no adapter. Each call increments asked.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.member() != QLatin1String("GetManagedObjects")) return false;
        ++asked;
        QDBusArgument objects;
        // Giving the key and value types fixes the map's D-Bus signature even though it has no
        // entries; InterfaceMap must be registered first, which the second test does before any
        // reply is built.
        objects.beginMap(QMetaType::fromType<QDBusObjectPath>(), QMetaType::fromType<InterfaceMap>());
        objects.endMap();
        // The result of send tells Qt D-Bus whether the message counts as handled.
        return connection.send(message.createReply(QVariantList{QVariant::fromValue(objects)}));
    }
    QString introspect(const QString&) const override { return {}; }

    using InterfaceMap = QMap<QString, QVariantMap>;
    // Read by the test once the child has exited, to prove Qt Bluetooth queried the fake BlueZ.
    int asked = 0;
};

struct BusCase {
    const char* name;
    bool bluez;  // someone owns org.bluez
};

// With a system bus but no BlueZ, or BlueZ without an adapter: the same clean
// answer, in bounded time. The bus is fixed when a process first uses it, so
// each row runs the case above in a fresh copy of this program.
TEST(QtBleCentral, OnASystemBusWithoutAdapterTheAnswerIsTheSame) {
    // dbus-daemon must be on PATH; without it the test is skipped rather than failed.
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty()) GTEST_SKIP() << "dbus-daemon is missing (scripts/setup installs it)";
    qDBusRegisterMetaType<BluezWithoutAdapters::InterfaceMap>();
    const std::vector<BusCase> cases = {{"no BlueZ on the bus", false}, {"BlueZ without an adapter", true}};
    for (const BusCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own temporary directory holding the config file and the bus socket;
        // it is removed when the iteration ends.
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        QFile config(dir.filePath(QStringLiteral("bus.conf")));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        // A system-type bus that listens on a unix socket inside the temporary directory and uses
        // EXTERNAL authentication. The default policy allows every send, own and receive, so the
        // fake service can claim org.bluez.
        config.write(QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
                                    "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">"
                                    "<busconfig><type>system</type><listen>unix:path=%1</listen><auth>EXTERNAL</auth>"
                                    "<policy context=\"default\"><allow send_destination=\"*\"/><allow own=\"*\"/>"
                                    "<allow receive_sender=\"*\"/></policy></busconfig>")
                         .arg(dir.filePath(QStringLiteral("system_bus_socket")))
                         .toUtf8());
        config.close();
        QProcess bus;
        helper_process::endsWithThisProcess(bus);
        // --nofork keeps the daemon as this QProcess itself, and --print-address writes the bus
        // address to stdout, where it is read below.
        bus.start(daemon, {QStringLiteral("--config-file=") + config.fileName(), QStringLiteral("--nofork"),
                           QStringLiteral("--print-address")});
        ASSERT_TRUE(bus.waitForStarted(30000));
        // The first output is the printed address; if it never comes, the daemon's stderr is
        // shown.
        ASSERT_TRUE(bus.waitForReadyRead(30000)) << bus.readAllStandardError().toStdString();
        const QString address = QString::fromUtf8(bus.readAllStandardOutput()).trimmed();
        ASSERT_FALSE(address.isEmpty());

        // Gives "fake-bluez-0" or "fake-bluez-1", so the connection can be dropped by name after
        // the child ends.
        const QString connectionName = QStringLiteral("fake-bluez-%1").arg(int(c.bluez));
        // Declared outside the if so the registered object outlives the child run and can still be
        // read afterwards.
        BluezWithoutAdapters bluez;
        if (c.bluez) {
            QDBusConnection connection = QDBusConnection::connectToBus(address, connectionName);
            ASSERT_TRUE(connection.isConnected());
            ASSERT_TRUE(connection.registerService(QStringLiteral("org.bluez")));
            // Registered at the root path, where GetManagedObjects is asked for, so the call
            // reaches handleMessage.
            ASSERT_TRUE(connection.registerVirtualObject(QStringLiteral("/"), &bluez));
        }

        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Points the child's system bus at the private daemon; the second variable makes the child
        // assert it is connected to it.
        environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), address);
        environment.insert(QStringLiteral("VARDLO_TEST_PRIVATE_SYSTEM_BUS"), QStringLiteral("1"));
        child.setProcessEnvironment(environment);
        // Merged channels let readAll below return stdout and stderr together.
        child.setProcessChannelMode(QProcess::MergedChannels);
        helper_process::endsWithThisProcess(child);
        // The child runs only the first test of this same binary.
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=QtBleCentral.WithoutAnAdapterTheUserIsToldBluetoothIsNotAvailable")});
        ASSERT_TRUE(child.waitForStarted(30000));
        // The fake BlueZ answers from this thread's event loop.
        EXPECT_TRUE(event_loop::runUntil([&] { return child.state() == QProcess::NotRunning; }, 120.0))
            << "starting Bluetooth hung";
        const QString output = QString::fromUtf8(child.readAll());
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
        // A skipped child also exits with 0, so the output must show one passed test and no skip.
        EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
        EXPECT_FALSE(output.contains(QStringLiteral("SKIPPED"))) << output.toStdString();
        if (c.bluez) {
            EXPECT_GT(bluez.asked, 0) << "Qt Bluetooth never asked BlueZ for its adapters";
            QDBusConnection::disconnectFromBus(connectionName);
        }
        // If the wait timed out, the child is still running and is killed so the next row starts
        // fresh.
        if (child.state() != QProcess::NotRunning) {
            child.kill();
            child.waitForFinished(10000);
        }
        // Each row stops its own daemon; the next row starts a new bus with its own address.
        bus.kill();
        bus.waitForFinished(10000);
    }
}

}  // namespace
