// The central's rules, driven through the scripted radio and the manual clock.
#include "FakeBleCentral.h"
#include "RemoteLinkFixtures.h"
#include "platform/Scheduler.h"
#include "remote/RemoteLinkUuids.h"
#include "remote/VardloCentral.h"
#include "support/RecordingAlertPresenter.h"

#include <gtest/gtest.h>

namespace {

// The peripheral every test links to; the helpers default to it.
const QString kRemote = QStringLiteral("AA:BB:CC:DD:EE:01");
// A second peripheral, used to check that its sightings count towards listing and that its pairing
// or its staying in range is kept apart from the remote's.
const QString kOther = QStringLiteral("AA:BB:CC:DD:EE:02");

// Each test starts with a central built by the constructor; tests that need other options or a
// clean slate call makeCentral again.
class VardloCentralTest : public ::testing::Test {
protected:
    VardloCentralTest() { makeCentral(); }

    // The old central is destroyed first, taking with it the radio that m_radio points into.
    // m_radio then points at the new radio, which the new central owns.
    void makeCentral(VardloCentral::Options options = {}) {
        m_central.reset();
        auto radio = std::make_unique<FakeBleCentral>();
        // A non-owning pointer that stays valid only while m_central lives; it dangles once a test
        // resets the central.
        m_radio = radio.get();
        m_central = std::make_unique<VardloCentral>(m_parent, std::move(radio), m_alerts, m_scheduler, options);
        m_central->setDelegate(&m_delegate);
    }

    // Powered on, and `peripheral` listed after enough sightings.
    void scanAndList(const QString& peripheral) {
        // Reports the fake radio's default state without setting it. scanAndList then expects a
        // listed device, so that default must be a state that starts the scan.
        m_radio->reportState();
        // Six advertisements because a device is listed on the sixth sighting of unlisted devices,
        // as the listing test below shows.
        for (int i = 0; i < 6; ++i) m_radio->advertise(peripheral);
        // An ASSERT in a void helper leaves only the helper, so the calling test still runs its
        // next steps after a failure here.
        ASSERT_EQ(m_central->devices().size(), 1u);
    }

    // From the list to a link with all five characteristics and both subscriptions.
    void link(const QString& peripheral = kRemote) {
        scanAndList(peripheral);
        // Row 0 is the device; the row after it is the spinner while the scan runs.
        m_central->deviceVC()->selectRow(0);
        // An empty error means pairing succeeded. Only after this report does the central connect.
        m_radio->delegate()->bleCentralDidPair(peripheral, {});
        m_radio->reportConnected(peripheral);
        m_radio->delegate()->bleCentralDidDiscoverServices(peripheral, {RemoteLinkUuids::service()}, {});
        // Set before the discovery report so that the fake radio holds all five characteristics
        // when the central looks them up.
        m_radio->characteristics = RemoteLinkUuids::characteristics();
        m_radio->delegate()->bleCentralDidDiscoverCharacteristics(peripheral, RemoteLinkUuids::service(),
                                                                  RemoteLinkUuids::characteristics(), {});
        // The text subscription is confirmed before the request one, the same order the central
        // asks for them in the connection test.
        m_radio->reportNotifying(peripheral, RemoteLinkUuids::remoteText(), true);
        m_radio->reportNotifying(peripheral, RemoteLinkUuids::remoteRequest(), true);
    }

    // Keeps only writes to the image characteristic, so text and response writes do not disturb
    // chunk counts.
    std::vector<FakeBleCentral::Write> imageWrites() const {
        std::vector<FakeBleCentral::Write> out;
        for (const auto& w : m_radio->writes)
            if (w.characteristic == RemoteLinkUuids::vardloImageToRemote()) out.push_back(w);
        return out;
    }

    // Declared before the scheduler, which is built from it, because members are initialised in
    // declaration order. m_central is declared last, so it is destroyed first, while everything it
    // refers to still exists.
    ManualClock m_clock;
    ManualScheduler m_scheduler{m_clock};
    RecordingAlertPresenter m_alerts;
    RecordingListPresenter m_parent;
    RecordingCentralDelegate m_delegate;
    FakeBleCentral* m_radio = nullptr;
    std::unique_ptr<VardloCentral> m_central;
};

// What each state report of the radio leads to.
struct StateCase {
    const char* name;
    BleCentralState state;
    bool scans;
    // An empty title means the case expects no alert at all.
    QString alertTitle;  // empty: no alert
    QString alertMessage;
};

// Each case gets a fresh central and radio, so scan counts start at zero. Alerts are cleared by
// hand because the presenter outlives the centrals.
TEST_F(VardloCentralTest, StateReportsStartTheScanOrSayWhyNot) {
    const std::vector<StateCase> cases = {
        {"powered on scans and lists", BleCentralState::PoweredOn, true, {}, {}},
        {"no adapter", BleCentralState::Unsupported, false, "Bluetooth Not Available",
         "This computer has no Bluetooth LE adapter."},
        {"not authorised", BleCentralState::Unauthorized, false, "Bluetooth Not Available",
         "This computer has no Bluetooth LE adapter."},
        {"adapter off", BleCentralState::PoweredOff, false, "Bluetooth disabled",
         "Please enable Bluetooth in your desktop's Bluetooth settings to use this app."},
        {"unknown waits", BleCentralState::Unknown, false, {}, {}},
        {"resetting waits", BleCentralState::Resetting, false, {}, {}},
    };
    for (const StateCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_alerts.clear();
        makeCentral();
        // Set before the report, because the central reads the state when the radio reports it.
        m_radio->radioState = c.state;
        m_radio->reportState();
        EXPECT_EQ(m_radio->scans, c.scans ? 1 : 0);
        EXPECT_EQ(m_central->scanning(), c.scans);
        // The device list is shown, and left open, only in the cases that scan.
        EXPECT_EQ(m_parent.shown != nullptr && !m_parent.shown->isDismissed(), c.scans);
        // Unsupported and Unauthorized share one alert text. Unknown and Resetting neither alert
        // nor scan; they wait for a later report.
        if (c.alertTitle.isEmpty()) {
            EXPECT_EQ(m_alerts.alertCount(), 0);
        } else {
            ASSERT_EQ(m_alerts.alertCount(), 1);
            EXPECT_EQ(m_alerts.alert(0).title, c.alertTitle);
            EXPECT_EQ(m_alerts.alert(0).message, c.alertMessage);
        }
    }
}

// No state report is sent first: asking for a scan checks the radio's state by itself and alerts
// instead of scanning.
TEST_F(VardloCentralTest, ScanAskedForWithTheAdapterOffSaysSo) {
    m_radio->radioState = BleCentralState::PoweredOff;
    m_central->setScanForPeripheralsOn(true);
    ASSERT_EQ(m_alerts.alertCount(), 1);
    EXPECT_EQ(m_alerts.alert(0).title, "Bluetooth disabled");
    EXPECT_EQ(m_radio->scans, 0);
}

TEST_F(VardloCentralTest, ScanLooksForTheLinkServiceWithEveryAdvertisement) {
    m_radio->reportState();
    EXPECT_EQ(m_radio->scannedService, RemoteLinkUuids::service());
    // Duplicates must be delivered, because listing counts every sighting and staleness is
    // refreshed by repeated advertisements.
    EXPECT_TRUE(m_radio->scannedWithDuplicates);
    EXPECT_EQ(m_parent.presented, 1);
    // A new scan stops the running one and shows a new list.
    m_central->setScanForPeripheralsOn(true);
    EXPECT_EQ(m_radio->stopScans, 1);
    EXPECT_EQ(m_radio->scans, 2);
    EXPECT_EQ(m_parent.presented, 2);
}

// The sighting count is shared by all unlisted devices. Three from the other peripheral plus two
// from the remote make five; the remote's sixth lists the remote only, and the count goes back to
// 0.
TEST_F(VardloCentralTest, ARemoteIsListedOnTheSixthSightingOfUnlistedOnes) {
    m_radio->reportState();
    for (int i = 0; i < 3; ++i) m_radio->advertise(kOther);
    for (int i = 0; i < 2; ++i) m_radio->advertise(kRemote);
    EXPECT_TRUE(m_central->devices().empty()) << "five sightings add nothing";
    EXPECT_EQ(m_central->newDeviceRefreshCount(), 5);
    // An RSSI of -42 and a name are given. The listed row later shows its RSSI updated to -70.
    m_radio->advertise(kRemote, -42, QStringLiteral("Bench Remote"));
    ASSERT_EQ(m_central->devices().size(), 1u);
    EXPECT_EQ(m_central->devices()[0].peripheralRef(), kRemote) << "the one that sent the sixth";
    EXPECT_EQ(m_central->newDeviceRefreshCount(), 0);
    // A listed remote's advertisements refresh it without counting.
    m_radio->advertise(kRemote, -70);
    EXPECT_EQ(m_central->devices()[0].RSSI(), -70);
    EXPECT_EQ(m_central->newDeviceRefreshCount(), 0);
    // The count is not reset by a new scan.
    m_radio->advertise(kOther);
    m_central->setScanForPeripheralsOn(true);
    EXPECT_EQ(m_central->newDeviceRefreshCount(), 1);
}

TEST_F(VardloCentralTest, RowsShowNameAddressSignalAndTheSpinnerWhileScanning) {
    scanAndList(kRemote);
    ConnectToRemoteViewController& list = *m_central->deviceVC();
    ASSERT_EQ(list.numberOfRows(), 2);
    const ConnectToRemoteRow device = list.rowAt(0);
    EXPECT_EQ(device.kind, ConnectToRemoteRow::Kind::Device);
    EXPECT_EQ(device.title, "Quovant Remote");
    EXPECT_EQ(device.address, kRemote);
    // The -60 is the RSSI of the helper's default advertisements.
    EXPECT_EQ(device.subtitle, "Signal strength: -60 dB");
    EXPECT_EQ(list.rowAt(1).kind, ConnectToRemoteRow::Kind::Spinner);

    // After 120 s the spinner goes; the remote stays and can be chosen.
    for (int i = 0; i < 11; ++i) {
        m_scheduler.advance(10.0);
        m_radio->advertise(kRemote);
    }
    m_scheduler.advance(9.9);
    EXPECT_TRUE(m_central->scanning());
    m_scheduler.advance(0.2);
    EXPECT_FALSE(m_central->scanning());
    EXPECT_FALSE(m_radio->isScanning());
    // Only the device row is left once the scan has ended and the spinner has gone.
    ASSERT_EQ(list.numberOfRows(), 1);
    list.selectRow(0);
    // Choosing a remote after the scan has ended still asks for pairing.
    EXPECT_EQ(m_radio->pairingRequests, QStringList{kRemote});
}

TEST_F(VardloCentralTest, ARemoteInRangeStaysListedAndAGoneOneLeavesOnePerTick) {
    scanAndList(kRemote);
    for (int i = 0; i < 6; ++i) m_radio->advertise(kOther);
    ASSERT_EQ(m_central->devices().size(), 2u);
    // BlueZ reports changes only: a report every 10 s keeps a remote listed.
    for (int i = 0; i < 5; ++i) {
        m_scheduler.advance(10.0);
        // The RSSI alternates between -60 and -61, so each report differs from the last one, as a
        // changes-only stack needs it to.
        m_radio->advertise(kRemote, -60 - i % 2);
        m_radio->advertise(kOther, -60 - i % 2);
    }
    EXPECT_EQ(m_central->devices().size(), 2u);
    // Both fall silent: after the limit they leave, one per 0.5 s tick
    // (while the scan runs: its end stops the sweep).
    m_scheduler.advance(30.0);
    EXPECT_EQ(m_central->devices().size(), 2u);
    m_scheduler.advance(0.5);
    EXPECT_EQ(m_central->devices().size(), 1u);
    m_scheduler.advance(0.5);
    EXPECT_TRUE(m_central->devices().empty());
}

// With staleAfter at 0.5, the remote is still there at 0.5 s and gone at 1.0 s. It leaves on the
// first tick after its age has passed the limit.
TEST_F(VardloCentralTest, TheStalenessLimitIsAParameter) {
    VardloCentral::Options options;
    options.staleAfter = 0.5;
    makeCentral(options);
    scanAndList(kRemote);
    m_scheduler.advance(0.5);
    EXPECT_EQ(m_central->devices().size(), 1u);
    m_scheduler.advance(0.5);
    EXPECT_TRUE(m_central->devices().empty());
}

// Selecting the row closes the list and asks for pairing. The connect waits for a successful
// pairing report about the same peripheral.
TEST_F(VardloCentralTest, ChoosingARemotePairsFirstThenConnects) {
    scanAndList(kRemote);
    ConnectToRemoteViewController* list = m_central->deviceVC();
    list->selectRow(0);
    EXPECT_TRUE(list->isDismissed());
    EXPECT_EQ(m_radio->pairingRequests, QStringList{kRemote});
    EXPECT_TRUE(m_radio->connects.isEmpty()) << "no connection before the system paired";
    m_radio->delegate()->bleCentralDidPair(kOther, {});
    EXPECT_TRUE(m_radio->connects.isEmpty()) << "another device's pairing connects nothing";
    m_radio->delegate()->bleCentralDidPair(kRemote, {});
    EXPECT_EQ(m_radio->connects, QStringList{kRemote});
}

// The pairing error text appears in the alert after "Error: ". The delegate hears no disconnect
// because nothing was ever connected.
TEST_F(VardloCentralTest, RefusedPairingSaysSoAndDoesNotConnect) {
    scanAndList(kRemote);
    m_central->deviceVC()->selectRow(0);
    m_radio->delegate()->bleCentralDidPair(kRemote, QStringLiteral("Authentication Rejected"));
    EXPECT_TRUE(m_radio->connects.isEmpty());
    ASSERT_EQ(m_alerts.alertCount(), 1);
    EXPECT_EQ(m_alerts.alert(0).title, "Peripheral Connection Failure");
    EXPECT_EQ(m_alerts.alert(0).message, "Peripheral failed to connect. Error: Authentication Rejected");
    EXPECT_EQ(m_delegate.disconnects, 0);
}

// Row 1 is the spinner. Choosing it closes the list, but pairs nothing and keeps the scan running.
TEST_F(VardloCentralTest, TheSpinnerRowOnlyClosesTheList) {
    scanAndList(kRemote);
    ConnectToRemoteViewController* list = m_central->deviceVC();
    list->selectRow(1);
    EXPECT_TRUE(list->isDismissed());
    EXPECT_TRUE(m_radio->pairingRequests.isEmpty());
    EXPECT_TRUE(m_central->scanning()) << "the scan runs on until its timer ends";
    EXPECT_EQ(m_alerts.alertCount(), 0);
}

// Cancel, unlike the spinner row, also stops the scan and tells the delegate.
TEST_F(VardloCentralTest, CancelTellsTheDelegateAndStopsTheScan) {
    scanAndList(kRemote);
    ConnectToRemoteViewController* list = m_central->deviceVC();
    list->cancelAction();
    EXPECT_TRUE(list->isDismissed());
    EXPECT_EQ(m_delegate.cancels, 1);
    EXPECT_FALSE(m_central->scanning());
    EXPECT_FALSE(m_radio->isScanning());
}

// Service discovery asks only for the link service, and characteristic discovery asks for the five
// known characteristics. The delegate is told of the connection once both subscriptions are
// confirmed.
TEST_F(VardloCentralTest, ConnectingFindsFiveCharacteristicsAndSubscribesToTwo) {
    link();
    EXPECT_FALSE(m_central->scanning()) << "the scan stops once connected";
    ASSERT_EQ(m_radio->serviceDiscoveries.size(), 1u);
    EXPECT_EQ(m_radio->serviceDiscoveries[0], QList<QBluetoothUuid>{RemoteLinkUuids::service()});
    ASSERT_EQ(m_radio->characteristicDiscoveries.size(), 1u);
    EXPECT_EQ(m_radio->characteristicDiscoveries[0], RemoteLinkUuids::characteristics());
    ASSERT_EQ(m_radio->notifyCalls.size(), 2u);
    EXPECT_EQ(m_radio->notifyCalls[0].characteristic, RemoteLinkUuids::remoteText());
    EXPECT_EQ(m_radio->notifyCalls[1].characteristic, RemoteLinkUuids::remoteRequest());
    EXPECT_TRUE(m_radio->notifyCalls[0].enabled && m_radio->notifyCalls[1].enabled);
    EXPECT_EQ(m_delegate.connects, 1);
    EXPECT_TRUE(m_central->isLinked());
    EXPECT_EQ(m_central->discoveredPeripheral(), kRemote);
}

// A report that the request subscription is off cancels the connection.
TEST_F(VardloCentralTest, ARefusedSubscriptionEndsTheConnection) {
    link();
    m_radio->reportNotifying(kRemote, RemoteLinkUuids::remoteRequest(), false);
    EXPECT_EQ(m_radio->cancels, QStringList{kRemote});
}

// After link() both notifications are on. A discovery error makes the central turn off only the
// first of them, then wait for that report before cancelling.
TEST_F(VardloCentralTest, DiscoveryErrorsEndTheConnectionNotificationsFirst) {
    link();
    // Notifications on: cleanup turns the first off; its report then cancels.
    m_radio->delegate()->bleCentralDidDiscoverServices(kRemote, {}, QStringLiteral("GATT error"));
    ASSERT_EQ(m_radio->notifyCalls.size(), 3u);
    EXPECT_EQ(m_radio->notifyCalls[2].characteristic, RemoteLinkUuids::remoteText());
    EXPECT_FALSE(m_radio->notifyCalls[2].enabled);
    EXPECT_TRUE(m_radio->cancels.isEmpty());
    m_radio->reportNotifying(kRemote, RemoteLinkUuids::remoteText(), false);
    EXPECT_EQ(m_radio->cancels, QStringList{kRemote});
    // No notifications on: straight to cancelling.
    m_radio->notifying.clear();
    m_radio->delegate()->bleCentralDidDiscoverCharacteristics(kRemote, RemoteLinkUuids::service(), {},
                                                              QStringLiteral("GATT error"));
    EXPECT_EQ(m_radio->cancels.size(), 2);
}

// The failure happens after pairing. The alert carries the radio's error text, and the delegate
// hears no disconnect.
TEST_F(VardloCentralTest, AFailedConnectionSaysSoAndLeavesTheDelegateAlone) {
    scanAndList(kRemote);
    m_central->deviceVC()->selectRow(0);
    m_radio->delegate()->bleCentralDidPair(kRemote, {});
    m_radio->delegate()->bleCentralDidFailToConnect(kRemote, QStringLiteral("Connection refused"));
    ASSERT_EQ(m_alerts.alertCount(), 1);
    EXPECT_EQ(m_alerts.alert(0).title, "Peripheral Connection Failure");
    EXPECT_EQ(m_alerts.alert(0).message, "Peripheral failed to connect. Error: Connection refused");
    EXPECT_EQ(m_delegate.disconnects, 0);
}

// Turning the scan off while linked cancels the connection. The disconnect report clears the
// peripheral, and after that all three writers return false and write nothing.
TEST_F(VardloCentralTest, DisconnectTellsTheDelegateAndStopsTheWriters) {
    link();
    m_central->setScanForPeripheralsOn(false);
    EXPECT_EQ(m_radio->cancels, QStringList{kRemote});
    m_radio->reportDisconnected(kRemote);
    EXPECT_EQ(m_delegate.disconnects, 1);
    EXPECT_TRUE(m_central->discoveredPeripheral().isEmpty());
    // A snapshot of the writes, so only writes made after the disconnect would count.
    const size_t before = m_radio->writes.size();
    EXPECT_FALSE(m_central->sendMessageToPeripheral(QStringLiteral("0:1")));
    EXPECT_FALSE(m_central->sendResponseToPeripheral(QStringLiteral("0:1")));
    EXPECT_FALSE(m_central->sendImageDataToRemote(QByteArray(100, 'x')));
    EXPECT_EQ(m_radio->writes.size(), before);
}

// The delegate destroys the central inside its own disconnect callback. The test checks that the
// callback ran once and the central is gone.
TEST_F(VardloCentralTest, TheOwnerMayDropTheCentralWhenToldOfTheDisconnect) {
    link();
    m_delegate.onDisconnect = [this] { m_central.reset(); };
    m_radio->reportDisconnected(kRemote, QStringLiteral("lost"));
    EXPECT_EQ(m_delegate.disconnects, 1);
    EXPECT_EQ(m_central, nullptr);
}

// Connected, but with no services discovered yet: every writer refuses and nothing reaches the
// radio.
TEST_F(VardloCentralTest, WritersWriteNothingBeforeDiscovery) {
    scanAndList(kRemote);
    m_central->deviceVC()->selectRow(0);
    m_radio->delegate()->bleCentralDidPair(kRemote, {});
    m_radio->reportConnected(kRemote);
    EXPECT_FALSE(m_central->sendMessageToPeripheral(QStringLiteral("0:1")));
    EXPECT_FALSE(m_central->sendResponseToPeripheral(QStringLiteral("0:1")));
    EXPECT_FALSE(m_central->sendImageDataToRemote(QByteArray(10, 'x')));
    EXPECT_TRUE(m_radio->writes.empty());
}

// Text goes to centralToPeripheral, and responses to vardloToRemoteResponse, each as one write
// with response.
TEST_F(VardloCentralTest, TextsAreOneWriteWithResponseAndAtMostOneWriteLong) {
    link();
    ASSERT_TRUE(m_central->sendMessageToPeripheral(QStringLiteral("2:Höme")));
    ASSERT_TRUE(m_central->sendResponseToPeripheral(QStringLiteral("3:1")));
    ASSERT_EQ(m_radio->writes.size(), 2u);
    EXPECT_EQ(m_radio->writes[0].characteristic, RemoteLinkUuids::centralToPeripheral());
    EXPECT_EQ(m_radio->writes[0].value, QStringLiteral("2:Höme").toUtf8());
    EXPECT_TRUE(m_radio->writes[0].withResponse);
    EXPECT_EQ(m_radio->writes[1].characteristic, RemoteLinkUuids::vardloToRemoteResponse());
    EXPECT_EQ(m_radio->writes[1].value, "3:1");
    // 512 ASCII characters make 512 bytes and are accepted.
    EXPECT_TRUE(m_central->sendMessageToPeripheral(QString(512, QLatin1Char('a'))));
    // 511 'a' plus "é" is 512 characters but 513 UTF-8 bytes, and it is refused. The limit is in
    // encoded bytes, so the write count stays at 3.
    const Result<> tooLong = m_central->sendMessageToPeripheral(QString(511, QLatin1Char('a')) + QStringLiteral("é"));
    ASSERT_FALSE(tooLong);
    EXPECT_FALSE(tooLong.errorText().isEmpty());
    EXPECT_EQ(m_radio->writes.size(), 3u);
}

// A value notified by the remote and where it ends up.
struct ReceivedCase {
    const char* name;
    QBluetoothUuid characteristic;
    QByteArray value;
    QString error;
    QStringList texts;     // told to the delegate as command text
    QStringList requests;  // told as requests
    // 255 is the chunk size when nothing valid has set it.
    uint64_t chunkSize;    // afterwards
};

// Only "1:" on the text characteristic sets the chunk size, accepted from 20 to 512 inclusive.
// "10:" and requests pass through as text. A value ends at its first zero byte. Invalid UTF-8, a
// value with an error, an unknown characteristic or more than 4096 bytes reaches no one.
TEST_F(VardloCentralTest, ReceivedValuesGoWhereTheyBelong) {
    const QBluetoothUuid text = RemoteLinkUuids::remoteText();
    const QBluetoothUuid request = RemoteLinkUuids::remoteRequest();
    const std::vector<ReceivedCase> cases = {
        {"command text", text, "3:1", {}, {"3:1"}, {}, 255},
        {"request", request, "4:0", {}, {}, {"4:0"}, 255},
        {"a request that looks like the chunk-size command", request, "1:100", {}, {}, {"1:100"}, 255},
        {"chunk size", text, "1:100", {}, {}, {}, 100},
        {"chunk size, smallest", text, "1:20", {}, {}, {}, 20},
        {"chunk size, largest", text, "1:512", {}, {}, {}, 512},
        {"chunk size too small is kept out", text, "1:19", {}, {}, {}, 255},
        {"chunk size too large is kept out", text, "1:513", {}, {}, {}, 255},
        {"chunk size zero", text, "1:0", {}, {}, {}, 255},
        {"chunk size negative", text, "1:-100", {}, {}, {}, 255},
        {"chunk size not a number", text, "1:abc", {}, {}, {}, 255},
        {"chunk size with trailing text", text, "1:100x", {}, {}, {}, 255},
        {"chunk size huge", text, "1:99999999999999999999999", {}, {}, {}, 255},
        {"chunk-size command without a value", text, "1", {}, {}, {}, 255},
        {"code 10 is not code 1", text, "10:100", {}, {"10:100"}, {}, 255},
        {"batch passes unchanged", text, "29=>0:1;1:100", {}, {"29=>0:1;1:100"}, {}, 255},
        {"zero byte ends the text", text, QByteArray("5:2\0junk", 8), {}, {"5:2"}, {}, 255},
        {"zero-terminated", text, QByteArray("5:2\0", 4), {}, {"5:2"}, {}, 255},
        {"empty value is empty text", text, "", {}, {""}, {}, 255},
        {"not UTF-8 is dropped", text, "5:\xff\xfe", {}, {}, {}, 255},
        {"value with an error is ignored", text, "3:1", "read error", {}, {}, 255},
        {"other characteristic is ignored", RemoteLinkUuids::centralToPeripheral(), "3:1", {}, {}, {}, 255},
        {"over 4 KiB is dropped", text, QByteArray(4097, 'a'), {}, {}, {}, 255},
    };
    for (const ReceivedCase& c : cases) {
        SCOPED_TRACE(c.name);
        makeCentral();
        // The delegate is reset in place, so the pointer the new central holds still points at it.
        m_delegate = RecordingCentralDelegate();
        link();
        m_radio->notify(kRemote, c.characteristic, c.value, c.error);
        EXPECT_EQ(m_delegate.texts, c.texts);
        EXPECT_EQ(m_delegate.requests, c.requests);
        EXPECT_EQ(m_central->maxBytesRemoteCanSend(), c.chunkSize);
    }
}

TEST_F(VardloCentralTest, AnImageGoesInChunksOnePerAcknowledgementThenTheEndMarker) {
    link();
    // Every chunk boundary must split bytes exactly, since the pattern starts with a zero byte and
    // varies across the whole buffer.
    QByteArray jpeg(1000, '\0');
    for (int i = 0; i < jpeg.size(); ++i) jpeg[i] = char(i * 7);
    ASSERT_TRUE(m_central->sendImageDataToRemote(jpeg));
    const QBluetoothUuid image = RemoteLinkUuids::vardloImageToRemote();
    std::vector<qsizetype> sizes;
    QByteArray joined;
    // Bounded at ten steps. The loop ends when an acknowledgement brings no new write.
    for (int step = 0; step < 10 && imageWrites().size() > sizes.size(); ++step) {
        ASSERT_EQ(imageWrites().size(), sizes.size() + 1) << "one write outstanding at a time";
        const FakeBleCentral::Write last = imageWrites().back();
        EXPECT_TRUE(last.withResponse);
        sizes.push_back(last.value.size());
        if (last.value != "EOM") joined += last.value;
        m_radio->acknowledge(kRemote, image);
    }
    // 1000 bytes at 255 per chunk: 255 + 255 + 255 + 235 = 1000, then the three-byte end marker.
    EXPECT_EQ(sizes, (std::vector<qsizetype>{255, 255, 255, 235, 3}));
    EXPECT_EQ(imageWrites().back().value, "EOM");
    EXPECT_EQ(joined, jpeg);
    EXPECT_FALSE(m_central->imageTransferInProgress());
    // Acknowledgements of other characteristics move nothing.
    m_radio->acknowledge(kRemote, RemoteLinkUuids::centralToPeripheral());
    EXPECT_EQ(imageWrites().size(), 5u);
}

// At 100 bytes per chunk, 250 bytes give 100, 100, 50 and the marker. The first write goes at
// once; the three acknowledgements that follow send the rest, and the fourth acknowledges the
// marker.
TEST_F(VardloCentralTest, TheNegotiatedChunkSizeIsUsed) {
    link();
    m_radio->notify(kRemote, RemoteLinkUuids::remoteText(), "1:100");
    ASSERT_TRUE(m_central->sendImageDataToRemote(QByteArray(250, 'j')));
    for (int i = 0; i < 4; ++i) m_radio->acknowledge(kRemote, RemoteLinkUuids::vardloImageToRemote());
    std::vector<qsizetype> sizes;
    for (const auto& w : imageWrites()) sizes.push_back(w.value.size());
    EXPECT_EQ(sizes, (std::vector<qsizetype>{100, 100, 50, 3}));
}

// An acknowledgement carrying an error ends the transfer after its single write, with no end
// marker sent.
TEST_F(VardloCentralTest, AFailedChunkStopsTheTransferWithoutTheEndMarker) {
    link();
    ASSERT_TRUE(m_central->sendImageDataToRemote(QByteArray(600, 'j')));
    m_radio->acknowledge(kRemote, RemoteLinkUuids::vardloImageToRemote(), QStringLiteral("write failed"));
    EXPECT_EQ(imageWrites().size(), 1u);
    EXPECT_FALSE(m_central->imageTransferInProgress());
    // The next camera view starts afresh.
    ASSERT_TRUE(m_central->sendImageDataToRemote(QByteArray(10, 'k')));
    ASSERT_EQ(imageWrites().size(), 2u);
    EXPECT_EQ(imageWrites()[1].value, QByteArray(10, 'k'));
}

// Views sent during a transfer wait in one slot, so 'c' replaces 'b'. Each 300-byte view goes as
// 255, 45 and the marker. Six of the eight acknowledgements move the writes; the last two find
// nothing to send.
TEST_F(VardloCentralTest, ViewsAskedForDuringATransferWaitAndTheNewestWins) {
    link();
    const QByteArray first(300, 'a');
    ASSERT_TRUE(m_central->sendImageDataToRemote(first));
    ASSERT_TRUE(m_central->sendImageDataToRemote(QByteArray(300, 'b')));
    ASSERT_TRUE(m_central->sendImageDataToRemote(QByteArray(300, 'c')));
    EXPECT_TRUE(m_central->hasQueuedImage());
    EXPECT_EQ(imageWrites().size(), 1u) << "nothing of a waiting view before the first is done";
    for (int i = 0; i < 8; ++i) m_radio->acknowledge(kRemote, RemoteLinkUuids::vardloImageToRemote());
    // a: 255, 45, EOM; then c: 255, 45, EOM. b never went.
    QList<QByteArray> values;
    for (const auto& w : imageWrites()) values.append(w.value);
    ASSERT_EQ(values.size(), 6);
    EXPECT_EQ(values[0] + values[1], first);
    EXPECT_EQ(values[2], "EOM");
    EXPECT_EQ(values[3] + values[4], QByteArray(300, 'c'));
    EXPECT_EQ(values[5], "EOM");
    EXPECT_FALSE(m_central->hasQueuedImage());
    EXPECT_FALSE(m_central->imageTransferInProgress());
}

TEST_F(VardloCentralTest, ACameraViewIsSentAsASmallJpeg) {
    link();
    QImage image(320, 180, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    const QByteArray jpeg = VardloCentral::cameraViewJpeg(image);
    // Checks for the JPEG start-of-image marker.
    ASSERT_TRUE(jpeg.startsWith("\xff\xd8"));
    ASSERT_TRUE(m_central->sendImageToRemote(image));
    // The first chunk equals the first 255 bytes of the same image encoded by cameraViewJpeg, so
    // sendImageToRemote uses that encoding.
    EXPECT_EQ(imageWrites()[0].value, jpeg.left(255));
}

TEST_F(VardloCentralTest, DroppingTheCentralEndsTheLinkAndClosesTheList) {
    link();
    m_central->setScanForPeripheralsOn(true);
    // A QPointer becomes null when its object is deleted. Destroying the linked central must
    // delete the list it showed.
    QPointer<ConnectToRemoteViewController> list = m_central->deviceVC();
    m_central.reset();
    EXPECT_EQ(list, nullptr);
}

}  // namespace
