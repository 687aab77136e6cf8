// The camera screen with its remote parts joined as the application joins
// them: the remote button's link object, the command handler as its
// delegate, and the status and sync writer over the button's link. Each case
// crosses one joint between them.
#include "FakeBatterySource.h"
#include "RemoteToggleFixture.h"

#include "main_screen/MainScreenRemoteLink.h"
#include "main_screen/MainViewControllerReportSource.h"
#include "main_screen/RemoteCommandHandler.h"

namespace {

// Joins the screen's remote port and its sync port to one MainScreenRemoteLink, in place of the
// recording SwitchingRemote. The link then reaches the button's link object only through
// followRemoteToggle.
struct RemoteWiringFixture : RemoteToggleFixture {
    FakeBatterySource battery;
    MainScreenRemoteLink link{settings, sb, ui, scheduler, &battery};
    std::unique_ptr<MainViewControllerReportSource> source;

    // The controller lives in the base fixture, so it would outlive these members. It is reset
    // here, while the link still exists. The link's pointer to the report source, which wraps the
    // controller, is cleared first so the link never holds a dangling pointer.
    ~RemoteWiringFixture() override {
        link.setReportSource(nullptr);
        controller.reset();  // before the link it talks to
    }

    // The order matters: the screen must be loaded before toggle() and the report source can use
    // it. The report source wraps the loaded controller and is handed to the link before the link
    // follows the button.
    void launchWired() {
        MainViewController::Services s = services();
        s.remote = &link;
        s.remoteSync = &link;
        controller = std::make_unique<MainViewController>(settings, sb, secrets, ui, scheduler, s);
        controller->viewDidLoad();
        scheduler.advance(0);
        toggle().setDeviceListPresenter(&deviceList);
        source = std::make_unique<MainViewControllerReportSource>(*controller);
        link.setReportSource(source.get());
        link.followRemoteToggle(toggle());
    }

    // The remote's text and what the camera wrote to it, as "status ..." / "response ...".
    void fromRemote(const QString& text) {
        // Text from the remote arrives on the remoteText characteristic, and requestFromRemote
        // uses remoteRequest. Either one only works after linkRemote has made a radio.
        radio->notify(kRemote, RemoteLinkUuids::remoteText(), text.toUtf8());
    }
    void requestFromRemote(const QString& text) {
        radio->notify(kRemote, RemoteLinkUuids::remoteRequest(), text.toUtf8());
    }
    // Returns nothing once loseRemote has cleared the radio. Writes on other characteristics, such
    // as the image, are dropped, so only status and response traffic is compared.
    QStringList heard() const {
        QStringList out;
        if (!radio) return out;
        for (const auto& w : radio->writes) {
            if (w.characteristic == RemoteLinkUuids::centralToPeripheral())
                out << "status " + QString::fromUtf8(w.value);
            else if (w.characteristic == RemoteLinkUuids::vardloToRemoteResponse())
                out << "response " + QString::fromUtf8(w.value);
        }
        return out;
    }
};

// "2:0" from the remote asks for the initial sync. Its answer comes after kSyncAnswerDelay: the
// first status write begins "6:0;20:0;" and the last is "38:0". After that the link counts the
// connection as complete.
TEST_F(RemoteWiringFixture, ALinkedRemoteStartsTheBatteryReportAndGetsTheInitialSyncItAsksFor) {
    launchWired();
    linkRemote();
    EXPECT_TRUE(link.isConnectedToRemote());
    EXPECT_TRUE(link.batteryTimerIsRunning());
    EXPECT_EQ(link.centralManager(), central());

    fromRemote(QStringLiteral("2:0"));
    scheduler.advance(MainScreenRemoteLink::kSyncAnswerDelay);
    const QStringList got = heard();
    ASSERT_FALSE(got.isEmpty());
    EXPECT_TRUE(got.first().startsWith("status 6:0;20:0;")) << got.join(" | ").toStdString();
    EXPECT_EQ(got.last(), "status 38:0") << got.join(" | ").toStdString();
    EXPECT_TRUE(link.remoteConnectionComplete());
}

// A scan that has not connected to anything gives the link a link object but not a connected
// remote.
TEST_F(RemoteWiringFixture, AScanningButtonIsNotALinkedRemote) {
    launchWired();
    switchOn();
    ASSERT_NE(central(), nullptr);
    EXPECT_FALSE(link.isConnectedToRemote());
}

// "11:7,3" carries both scores at once: home 7, away 3.
TEST_F(RemoteWiringFixture, TheRemotesCommandReachesTheBoardStore) {
    launchWired();
    linkRemote();
    fromRemote(QStringLiteral("11:7,3"));
    EXPECT_EQ(sb.homeScore(), 7);
    EXPECT_EQ(sb.awayScore(), 3);
}

// Dimming is switched on in the settings before launch. The dim takes effect only after
// kDimDelaySeconds on the manual clock.
TEST_F(RemoteWiringFixture, TheRemotesDimCommandDimsTheWindow) {
    enableDimming(true);
    launchWired();
    linkRemote();
    fromRemote(QStringLiteral("3:1"));
    scheduler.advance(ScreenDimmer::kDimDelaySeconds);
    EXPECT_TRUE(controller->screenDimmingIsOn());
}

TEST_F(RemoteWiringFixture, ALostLinkStopsTheBatteryReportAndDropsTheLinkObject) {
    launchWired();
    linkRemote();
    ASSERT_TRUE(link.batteryTimerIsRunning());
    loseRemote();
    EXPECT_FALSE(link.batteryTimerIsRunning());
    EXPECT_FALSE(link.isConnectedToRemote());
    EXPECT_EQ(link.centralManager(), nullptr);
    EXPECT_FALSE(controller->bluetoothButton().selected);
}

// While recording, the sync's answer is held back. The remote is lost inside that delay, so the
// connection never becomes complete.
TEST_F(RemoteWiringFixture, ALinkLostBeforeTheSyncsAnswerLeavesTheRemoteUnsynced) {
    launchWired();
    linkRemote();
    startRecordingNow();  // the sync's answer then waits a moment
    fromRemote(QStringLiteral("2:0"));
    loseRemote();
    scheduler.advance(MainScreenRemoteLink::kSyncAnswerDelay);
    EXPECT_FALSE(link.remoteConnectionComplete());
}

TEST_F(RemoteWiringFixture, TheRemotesOffCommandSwitchesTheButtonOff) {
    launchWired();
    linkRemote();
    fromRemote(QStringLiteral("4:0"));
    EXPECT_FALSE(controller->bluetoothButton().selected);
    EXPECT_FALSE(switchStored());
}

// The earlier writes are cleared so that only traffic after the edit counts. A full sync is
// recognised as a "status 5:" write containing ";0:4;", which reflects the home score of 4 set
// here. The score change and the editor's Done together must produce exactly one.
TEST_F(RemoteWiringFixture, TheBoardEditorsDoneSendsExactlyOneFullSync) {
    launchWired();
    linkRemote();
    radio->writes.clear();
    sb.setHomeScore(4);
    controller->boardEditorDidSelectDone(false, true);
    scheduler.advance(MainScreenRemoteLink::kSyncAnswerDelay);
    int fullSyncs = 0;
    for (const QString& text : heard()) fullSyncs += text.startsWith("status 5:") && text.contains(";0:4;") ? 1 : 0;
    EXPECT_EQ(fullSyncs, 1) << heard().join(" | ").toStdString();
}

// "26:0" asks for the camera view. With no frame, one empty image write goes out at once. The
// "EOM" write follows only after the radio acknowledges that write.
TEST_F(RemoteWiringFixture, ACameraViewAskedForWithoutAFrameIsStillAnswered) {
    launchWired();
    linkRemote();
    radio->writes.clear();
    fromRemote(QStringLiteral("26:0"));
    QList<QByteArray> image;
    for (const auto& w : radio->writes)
        if (w.characteristic == RemoteLinkUuids::vardloImageToRemote()) image << w.value;
    ASSERT_EQ(image, QList<QByteArray>{QByteArray()});
    radio->acknowledge(kRemote, RemoteLinkUuids::vardloImageToRemote());
    image.clear();
    for (const auto& w : radio->writes)
        if (w.characteristic == RemoteLinkUuids::vardloImageToRemote()) image << w.value;
    EXPECT_EQ(image, (QList<QByteArray>{QByteArray(), QByteArray("EOM")}));
}

}  // namespace
