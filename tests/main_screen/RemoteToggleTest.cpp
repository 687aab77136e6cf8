// The remote button: switching the link on and off, the question while a
// connected remote drives a recording, the link object's life, and a lost
// remote that leaves the recording and the stream alone.
#include "RemoteToggleFixture.h"
#include "remote/LoopbackBleCentral.h"
#include "support/EventLoopWait.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST_F(RemoteToggleFixture, EveryLaunchFindsTheRemoteSwitchOff) {
    defaults.setBool(RemoteToggleController::kRemoteSwitchKey, true);
    launch();
    EXPECT_FALSE(switchStored());
    EXPECT_FALSE(controller->bluetoothButton().selected);
    EXPECT_EQ(central(), nullptr);
}

TEST_F(RemoteToggleFixture, TheButtonSwitchesTheLinkOnWhichScansAndListsTheRemotes) {
    launch();
    controller->toggleRemote();
    ASSERT_EQ(radiosMade, 1);
    EXPECT_NE(central(), nullptr);
    EXPECT_TRUE(controller->bluetoothButton().selected);
    EXPECT_TRUE(switchStored());
    EXPECT_EQ(radio->scans, 0);  // not before the radio says it is on
    radio->reportState();
    EXPECT_EQ(radio->scans, 1);
    EXPECT_EQ(radio->scannedService, RemoteLinkUuids::service());
    EXPECT_EQ(deviceList.presented, 1);
    EXPECT_TRUE(alerts.toasts().empty());
    EXPECT_EQ(alerts.alertCount(), 0);
}

TEST_F(RemoteToggleFixture, WithoutAnAdapterTheButtonSaysSoAndTheLinkStaysOff) {
    adapterPresent = false;
    launch();
    controller->toggleRemote();
    EXPECT_EQ(radiosMade, 0);
    ASSERT_EQ(alerts.alertCount(), 1);
    EXPECT_EQ(alerts.alert(0).title, VardloCentral::notAvailableTitle());
    EXPECT_EQ(alerts.alert(0).message, VardloCentral::notAvailableMessage());
    EXPECT_EQ(alerts.buttonTitles(0), QStringList{"OK"});
    EXPECT_FALSE(controller->bluetoothButton().selected);
    EXPECT_FALSE(switchStored());
}

TEST_F(RemoteToggleFixture, SwitchingOffWhileOnlyLookingEndsTheScanAndClosesTheList) {
    launch();
    switchOn();
    ASSERT_TRUE(deviceList.shown);
    controller->toggleRemote();
    EXPECT_EQ(central(), nullptr);
    EXPECT_FALSE(controller->bluetoothButton().selected);
    EXPECT_FALSE(switchStored());
    EXPECT_EQ(alerts.alertCount(), 0);  // nothing connected: no question
    scheduler.advance(0);
    EXPECT_FALSE(deviceList.shown);  // the list went with the link object
    EXPECT_TRUE(alerts.toasts().empty());
}

TEST_F(RemoteToggleFixture, CancellingTheDeviceListSwitchesTheLinkOff) {
    launch();
    switchOn();
    ASSERT_TRUE(deviceList.shown);
    deviceList.shown->cancelAction();
    EXPECT_EQ(central(), nullptr);
    EXPECT_FALSE(controller->bluetoothButton().selected);
    EXPECT_FALSE(switchStored());
    scheduler.advance(0);
    EXPECT_FALSE(deviceList.shown);
}

// Off with a connected remote: asked first only while something records or streams.
TEST_F(RemoteToggleFixture, SwitchingOffAConnectedRemoteAsksOnlyWhileRecordingOrStreaming) {
    struct Case {
        const char* name;
        bool recording;
        const char* answer;  // "": no question expected
        bool disconnects;
    };
    const Case cases[] = {
        {"idle: off at once", false, "", true},
        {"recording, Never Mind: stays linked", true, "Never Mind", false},
        {"recording, YES: off", true, "YES", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        alerts.clear();
        launch();
        linkRemote();
        if (c.recording) {
            startRecordingNow();
            ASSERT_TRUE(controller->videoRecordingIsActive());
        }
        controller->toggleRemote();
        if (*c.answer) {
            ASSERT_EQ(alerts.alertCount(), 1);
            EXPECT_EQ(alerts.alert(0).title, "Disconnect from Remote?");
            EXPECT_EQ(alerts.alert(0).message, "You are connected to a remote. Are you sure you want to disconnect?");
            EXPECT_EQ(alerts.buttonTitles(0), (QStringList{"Never Mind", "YES"}));
            EXPECT_TRUE(radio->cancels.isEmpty());  // nothing before the answer
            ASSERT_TRUE(alerts.press(0, c.answer));
        } else {
            EXPECT_EQ(alerts.alertCount(), 0);
        }
        EXPECT_EQ(radio->cancels, c.disconnects ? QStringList{kRemote} : QStringList{});
        EXPECT_EQ(controller->bluetoothButton().selected, !c.disconnects);
        EXPECT_EQ(switchStored(), !c.disconnects);
        if (c.disconnects) {
            radio->reportDisconnected(kRemote);  // the cancelled link reports its end
            scheduler.advance(0);
            EXPECT_EQ(central(), nullptr);
            EXPECT_EQ(toastsTitled(RemoteToggleController::remoteGoneTitle()), 0);  // the user ended it
        }
        EXPECT_EQ(controller->videoRecordingIsActive(), c.recording);
        controller.reset();
    }
}

// "Disconnect from Remote?" answered YES after the remote already went: the
// link stays off, no new scan starts in the middle of the recording.
TEST_F(RemoteToggleFixture, YesAfterTheRemoteWentWhileAskingLeavesTheLinkOff) {
    launch();
    linkRemote();
    startRecordingNow();
    controller->toggleRemote();
    ASSERT_EQ(alerts.alertCount(), 1);
    ASSERT_EQ(alerts.alert(0).title, "Disconnect from Remote?");
    loseRemote();
    ASSERT_EQ(central(), nullptr);
    const int listsShown = deviceList.presented;

    ASSERT_TRUE(alerts.press(0, "YES"));
    scheduler.advance(0);

    EXPECT_EQ(radiosMade, 1);
    EXPECT_EQ(central(), nullptr);
    EXPECT_FALSE(controller->bluetoothButton().selected);
    EXPECT_FALSE(switchStored());
    EXPECT_EQ(deviceList.presented, listsShown);
    EXPECT_TRUE(controller->videoRecordingIsActive());
}

// A remote lost while the camera records or streams: the camera goes on, the
// button goes off, the link object goes, and the screen says it once.
TEST_F(RemoteToggleFixture, ALostRemoteLeavesTheRecordingAndTheStreamAloneAndIsToldOnce) {
    setLive(true, true, true);
    launch();
    linkRemote();
    startRecordingNow();
    ASSERT_TRUE(controller->videoRecordingIsActive());
    liveState(TQLiveStreamState::Streaming);
    ASSERT_TRUE(controller->liveStreamingIsActive());
    const std::vector<TQMovieWriterStatus> writerBefore = session->statusLog;
    alerts.clear();

    loseRemote();

    EXPECT_TRUE(controller->videoRecordingIsActive());
    EXPECT_TRUE(controller->liveStreamingIsActive());
    EXPECT_EQ(session->statusLog, writerBefore);
    EXPECT_EQ(session->stops, 0);
    EXPECT_EQ(central(), nullptr);
    EXPECT_FALSE(controller->bluetoothButton().selected);
    EXPECT_FALSE(switchStored());
    ASSERT_EQ(alerts.toasts().size(), 1u);
    EXPECT_EQ(alerts.toasts()[0].title, RemoteToggleController::remoteGoneTitle());
    EXPECT_TRUE(alerts.toasts()[0].message.contains("Recording and live streaming go on"));
    EXPECT_EQ(alerts.alertCount(), 0);

    scheduler.advance(60);  // nothing more comes of it
    EXPECT_EQ(alerts.toasts().size(), 1u);
    EXPECT_TRUE(controller->videoRecordingIsActive());
}

// Background time ending switches the link off through the screen's port, and
// the remote hears 22:0 when the camera goes away and 22:1 when it is back.
TEST_F(RemoteToggleFixture, BackgroundTimeEndingSwitchesTheLinkOffAndTheRemoteHearsAwayAndBack) {
    launch();
    linkRemote();
    controller->enteredBackground();
    EXPECT_EQ(port.statuses, QStringList{"22:0"});
    controller->backgroundTaskEnded();
    EXPECT_EQ(radio->cancels, QStringList{kRemote});
    EXPECT_FALSE(controller->bluetoothButton().selected);
    EXPECT_FALSE(switchStored());
    radio->reportDisconnected(kRemote);
    scheduler.advance(0);
    EXPECT_EQ(central(), nullptr);
    EXPECT_EQ(toastsTitled(RemoteToggleController::remoteGoneTitle()), 0);
    controller->resume();
    EXPECT_EQ(port.statuses, (QStringList{"22:0", "22:1"}));
}

// The command handler hears every link event after the button's own handling,
// with the button already in step.
TEST_F(RemoteToggleFixture, TheCommandHandlerHearsEveryLinkEvent) {
    RecordingCentralDelegate handler;
    QStringList buttonAtEvents;  // the button's state as the handler found it
    handler.onDisconnect = [&] { buttonAtEvents << (controller->bluetoothButton().selected ? "on" : "off"); };
    launch();
    toggle().setCommandDelegate(&handler);
    linkRemote();
    EXPECT_EQ(handler.connects, 1);
    radio->notify(kRemote, RemoteLinkUuids::remoteText(), QByteArrayLiteral("6:Home"));
    radio->notify(kRemote, RemoteLinkUuids::remoteRequest(), QByteArrayLiteral("3:0"));
    EXPECT_EQ(handler.texts, QStringList{"6:Home"});
    EXPECT_EQ(handler.requests, QStringList{"3:0"});
    loseRemote();
    EXPECT_EQ(handler.disconnects, 1);
    EXPECT_EQ(buttonAtEvents, QStringList{"off"});
    switchOn();
    deviceList.shown->cancelAction();
    EXPECT_EQ(handler.cancels, 1);
    EXPECT_EQ(central(), nullptr);
    scheduler.advance(0);
    toggle().setCommandDelegate(nullptr);
}

}  // namespace

// A radio that reports it cannot serve the link (no adapter or no access once
// asked, or the loopback socket's path refused): the alert says why and the
// switch is off again, so the next press switches on and tries anew instead
// of silently switching off.
namespace {

TEST_F(RemoteToggleFixture, ARadioThatCannotServeTheLinkLeavesTheSwitchOff) {
    struct Case {
        const char* name;
        BleCentralState state;
    };
    const Case cases[] = {{"unsupported", BleCentralState::Unsupported},
                          {"not authorised", BleCentralState::Unauthorized}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        alerts.clear();
        launch();
        radiosMade = 0;
        controller->toggleRemote();
        ASSERT_NE(radio, nullptr);
        radio->radioState = c.state;
        radio->reportState();
        ASSERT_EQ(alerts.alertCount(), 1);
        EXPECT_EQ(alerts.alert(0).title, VardloCentral::notAvailableTitle());
        EXPECT_FALSE(controller->bluetoothButton().selected);
        EXPECT_FALSE(switchStored());
        EXPECT_EQ(radio->scans, 0);
        radio = nullptr;  // goes with its link object
        scheduler.advance(0);
        EXPECT_EQ(central(), nullptr);

        // The next press is a new try, not a silent switch-off.
        controller->toggleRemote();
        EXPECT_EQ(radiosMade, 2);
        EXPECT_TRUE(controller->bluetoothButton().selected);
        EXPECT_NE(central(), nullptr);
        radio->reportState();
        EXPECT_EQ(radio->scans, 1);
    }
}

TEST_F(RemoteToggleFixture, ARefusedLoopbackSocketPathLeavesTheSwitchOff) {
    QTemporaryDir socketDir;
    const QString taken = QDir(socketDir.path()).filePath("camera.sock");
    {
        QFile plain(taken);  // a file that is not a socket: the radio leaves it alone
        ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
        plain.write("notes");
    }
    int made = 0;
    MainViewController::Services s = services();
    s.makeRemoteCentral = [&]() -> std::unique_ptr<BleCentral> {
        ++made;
        return std::make_unique<LoopbackBleCentral>(taken, scheduler);
    };
    controller = std::make_unique<MainViewController>(settings, sb, secrets, ui, scheduler, s);
    controller->viewDidLoad();
    scheduler.advance(0);
    toggle().setDeviceListPresenter(&deviceList);

    controller->toggleRemote();
    ASSERT_TRUE(event_loop::runUntil([&] { return alerts.alertCount() == 1; }));  // the radio's state report
    EXPECT_TRUE(alerts.alert(0).message.contains(taken)) << alerts.alert(0).message.toStdString();
    EXPECT_FALSE(controller->bluetoothButton().selected);
    EXPECT_FALSE(switchStored());
    scheduler.advance(0);
    EXPECT_EQ(central(), nullptr);
    EXPECT_EQ(deviceList.presented, 0);

    controller->toggleRemote();
    EXPECT_EQ(made, 2) << "the second press tries again";
    ASSERT_TRUE(event_loop::runUntil([&] { return alerts.alertCount() == 2; }));
    EXPECT_FALSE(controller->bluetoothButton().selected);
    QFile plain(taken);
    ASSERT_TRUE(plain.open(QIODevice::ReadOnly));
    EXPECT_EQ(plain.readAll(), "notes");
}

}  // namespace
