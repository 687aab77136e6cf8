// The camera's reports to the remote on timers and events: the recorded
// time with its 45-second re-alignment, the battery, and camera views.
#include "RemoteLinkFixture.h"

#include "main_screen/RecordingTimeLabel.h"
#include "remote/RemoteLinkUuids.h"
#include "scoreboard/TQTimerLabel.h"

#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <functional>
#include <optional>

namespace {

// Uses a real RecordingTimeLabel driven by the fake scheduler and registered with the ui, so the
// link's re-alignment can be read back from the label.
struct RecordingTimeFixture : RemoteLinkFixture {
    RecordingTimeLabel label{scheduler};
    RecordingTimeFixture() { ui.setRecordingTimerLabel(&label); }
    // The seconds the label's timer has counted so far, which the link resets on each sync.
    double shownSeconds() { return label.timer().getTimeCounted(); }
    // The recorded-seconds statuses heard (the battery's go on beside them).
    std::string recordedSeconds() const { return joined(radio->statuses().filter(QRegularExpression("^5:"))); }
};

// The label has counted 14 s while the movie holds 12.7 s. The sync sends only the whole seconds,
// 5:12, and sets the label back to 12.
TEST_F(RecordingTimeFixture, APauseSendsTheWholeSecondsRecordedAndRealignsTheLabelEvery45Seconds) {
    connectRemote();
    label.start();
    scheduler.advance(14);  // the label ran ahead of the movie
    screen.duration = 12.7;
    link.syncRemoteRecordingLabel();
    EXPECT_EQ(heard(), "status 5:12");
    EXPECT_DOUBLE_EQ(shownSeconds(), 12);
    EXPECT_TRUE(link.recordingSyncTimerIsRunning());

    radio->clear();
    screen.duration = 57.2;
    // Nothing is sent at 44.9 s. At 45 s the timer reads the new duration, 57.2, and both sends
    // and shows 57.
    scheduler.advance(44.9);
    EXPECT_EQ(heard(), "");
    scheduler.advance(0.1);
    EXPECT_EQ(heard(), "status 5:57");
    EXPECT_DOUBLE_EQ(shownSeconds(), 57);

    // Asked again, the timer starts over from then.
    radio->clear();
    // The last tick was at 45 s, so without a restart the next tick would come 25 s after this
    // call. Instead, 44.9 s later there is still only the call's own 5:57, and the second 5:57
    // comes at 45 s.
    scheduler.advance(20);
    link.syncRemoteRecordingLabel();
    scheduler.advance(44.9);
    EXPECT_EQ(recordedSeconds(), "5:57");
    scheduler.advance(0.1);
    EXPECT_EQ(recordedSeconds(), "5:57 | 5:57");

    // Only the link going down ends the re-alignment.
    disconnectRemote();
    EXPECT_FALSE(link.recordingSyncTimerIsRunning());
    // With the timer stopped, a new duration of 200 is never read back into the label.
    screen.duration = 200;
    scheduler.advance(90);
    EXPECT_DOUBLE_EQ(shownSeconds(), 57 + 90);  // the running label keeps counting on its own
}

// No remote is connected here, yet the sync still truncates 12.7 to 12 and starts the 45-second
// timer, which later turns 30.9 into 30.
TEST_F(RecordingTimeFixture, WithoutARemoteTheLabelIsStillRealignedWithTheMovie) {
    screen.duration = 12.7;
    link.syncRemoteRecordingLabel();
    EXPECT_DOUBLE_EQ(shownSeconds(), 12);
    screen.duration = 30.9;
    scheduler.advance(45);
    EXPECT_DOUBLE_EQ(shownSeconds(), 30);
    EXPECT_TRUE(link.recordingSyncTimerIsRunning());
}

// One battery reading and the texts expected for status 6 (level) and status 20 (state).
struct BatteryCase {
    const char* name;
    BatteryStatus battery;
    const char* level;  // status 6
    const char* state;  // status 20
};

// Marks the battery present. A default BatteryStatus is what the cases use for "no battery".
BatteryStatus batteryOf(std::optional<double> level, BatteryState state) {
    BatteryStatus status;
    status.present = true;
    status.level = level;
    status.state = state;
    return status;
}

// Levels become whole percent: 0.456 reads 45, and 0.58 reads 58 even though 0.58 * 100 is just
// under 58 as a double. A missing or negative level reads 0, and an unknown state reads 20:0.
TEST_F(RemoteLinkFixture, TheBatteryIsReportedInWholePercentAndItsState) {
    const BatteryCase cases[] = {
        {"no battery (a desktop)", BatteryStatus{}, "6:0", "20:0"},
        {"0.456 unplugged reads 45", batteryOf(0.456, BatteryState::Unplugged), "6:45", "20:1"},
        {"0.58 charging reads 58, not 57", batteryOf(0.58, BatteryState::Charging), "6:58", "20:2"},
        {"full", batteryOf(1.0, BatteryState::Full), "6:100", "20:3"},
        {"level unknown", batteryOf(std::nullopt, BatteryState::Charging), "6:0", "20:2"},
        {"level out of range", batteryOf(-1, BatteryState::Unplugged), "6:0", "20:1"},
        {"state unknown", batteryOf(0.3, BatteryState::Unknown), "6:30", "20:0"},
    };
    connectRemote();
    for (const BatteryCase& c : cases) {
        SCOPED_TRACE(c.name);
        radio->clear();
        battery.set(c.battery);  // a state change is told at once
        link.syncBatteryLevel();
        // The first state status comes from battery.set. syncBatteryLevel then sends the level
        // followed by the state, which is why 20 appears twice.
        EXPECT_EQ(heard(), std::string("status ") + c.state + " | status " + c.level + " | status " + c.state);
    }
}

// The 90-second timer starts at connect but first fires at 90 s, and again every 90 s after that,
// each time sending level then state.
TEST_F(RemoteLinkFixture, TheBatteryGoesEvery90SecondsWhileTheRemoteIsLinked) {
    setBattery(0.456, BatteryState::Charging);
    connectRemote();
    EXPECT_TRUE(link.batteryTimerIsRunning());
    EXPECT_EQ(heard(), "");  // nothing at connect: the remote asks for a sync
    scheduler.advance(89.9);
    EXPECT_EQ(heard(), "");
    scheduler.advance(0.1);
    EXPECT_EQ(heard(), "status 6:45 | status 20:2");
    scheduler.advance(90);
    EXPECT_EQ(heard(), "status 6:45 | status 20:2 | status 6:45 | status 20:2");

    disconnectRemote();
    EXPECT_FALSE(link.batteryTimerIsRunning());
    // After the disconnect the link has no central, yet batteryLevel still reads the source
    // directly: 0.2 gives 20.
    EXPECT_EQ(link.centralManager(), nullptr);
    // With the link object gone the battery's changes are not written anywhere.
    setBattery(0.2, BatteryState::Unplugged);
    EXPECT_EQ(link.batteryLevel(), 20);
}

// A dark green picture with a white top-left quarter, so a scaled view can be told apart from a
// blank or flipped one.
QImage picture(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(image.rect(), Qt::darkGreen);
    painter.fillRect(QRect(0, 0, width / 2, height / 2), Qt::white);
    return image;
}

struct CameraViewCase {
    const char* name;
    QSize picture;
    int64_t sizeCode;
    int longSide;
};

// The size code picks the long side: 0 gives 400, 1 gives 700, 2 gives 1000, and any other code,
// negative ones included, gives 400. The aspect ratio is kept, and small pictures are scaled up
// too, so 320x240 at code 1 becomes 700x525.
TEST_F(RemoteLinkFixture, ACameraViewFitsItsSizeCodesSquareAndDecodes) {
    const CameraViewCase cases[] = {
        {"code 0: 400", {1280, 720}, 0, 400},
        {"code 1: 700", {1280, 720}, 1, 700},
        {"code 2: 1000", {1280, 720}, 2, 1000},
        {"any other code: 400", {1280, 720}, 7, 400},
        {"a negative code: 400", {1280, 720}, -1, 400},
        {"portrait, code 2: 1000 high", {720, 1280}, 2, 1000},
        {"a small picture is fitted too", {320, 240}, 1, 700},
    };
    for (const CameraViewCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case connects and disconnects again, so one case's transfer cannot carry over into
        // the next.
        connectRemote();
        screen.picture = picture(c.picture.width(), c.picture.height());
        link.sendCameraViewToRemote(c.sizeCode);
        const QByteArray jpeg = radio->receiveCameraView();
        const QImage view = QImage::fromData(jpeg, "JPEG");
        ASSERT_FALSE(view.isNull()) << jpeg.size();
        const bool landscape = c.picture.width() >= c.picture.height();
        const int longSide = landscape ? view.width() : view.height();
        const int shortSide = landscape ? view.height() : view.width();
        EXPECT_EQ(longSide, c.longSide);
        const double aspect = double(std::min(c.picture.width(), c.picture.height())) /
                              double(std::max(c.picture.width(), c.picture.height()));
        // The short side follows the aspect ratio: 1280x720 at code 0 gives 400 * 720 / 1280 =
        // 225, within one pixel.
        EXPECT_NEAR(shortSide, c.longSide * aspect, 1.0);
        // The white quarter is still where it was: the picture, not a blank.
        EXPECT_GT(qGray(view.pixel(view.width() / 8, view.height() / 8)), 200);
        EXPECT_LT(qGray(view.pixel(view.width() * 7 / 8, view.height() * 7 / 8)), 120);
        disconnectRemote();
    }
}

// Even without a frame, the screen is asked once for a picture and the image characteristic still
// gets an empty write followed by "EOM". That ends the transfer, so it is not left in progress.
TEST_F(RemoteLinkFixture, ACameraViewWithoutAPictureIsAnEmptyTransferSoTheRemoteIsAnswered) {
    connectRemote();
    link.sendCameraViewToRemote(1);  // no frame came
    EXPECT_EQ(screen.pictureRequests, 1);
    EXPECT_TRUE(radio->receiveCameraView().isEmpty());
    QList<QByteArray> imageWrites;
    for (const auto& w : radio->writes)
        if (w.characteristic == RemoteLinkUuids::vardloImageToRemote()) imageWrites << w.value;
    EXPECT_EQ(imageWrites, (QList<QByteArray>{QByteArray(), QByteArray("EOM")}));
    EXPECT_FALSE(link.centralManager()->imageTransferInProgress());
}

}  // namespace

namespace {

// What the camera screen's controllers hand the port, and what the remote reads.
struct WriterCase {
    const char* name;
    std::function<void(MainScreenRemoteLink&)> write;
    const char* heard;  // "" nothing written
};

// Values past the top of their row are clamped, as 16:9 is sent as 16:3. Zoom text that does not
// read as a number is dropped. In a name, ';' becomes ',' and ':' becomes '.', so it cannot open a
// new item or field. Status 12 and response 11 are not sent at all.
TEST_F(RemoteLinkFixture, WritersSendOnlyWhatTheRemoteCanRead) {
    const WriterCase cases[] = {
        {"a number", [](MainScreenRemoteLink& l) { l.sendStatus(0, 7); }, "status 0:7"},
        {"a number beyond its row is clamped", [](MainScreenRemoteLink& l) { l.sendStatus(16, 9); }, "status 16:3"},
        {"the zoom as text", [](MainScreenRemoteLink& l) { l.sendStatusText(37, "2.5"); }, "status 37:2.5"},
        {"a zoom the remote would refuse is not sent", [](MainScreenRemoteLink& l) { l.sendStatusText(37, "x"); }, ""},
        {"a name cannot forge a field", [](MainScreenRemoteLink& l) { l.sendStatusText(2, "A;B:C"); },
         "status 2:A,B.C"},
        {"a code the remote does not know", [](MainScreenRemoteLink& l) { l.sendStatus(12, 1); }, ""},
        {"a response", [](MainScreenRemoteLink& l) { l.sendResponse(10, 1); }, "response 10:1"},
        {"a response code the remote does not know", [](MainScreenRemoteLink& l) { l.sendResponse(11, 0); }, ""},
    };
    connectRemote();
    for (const WriterCase& c : cases) {
        SCOPED_TRACE(c.name);
        radio->clear();
        c.write(link);
        EXPECT_EQ(heard(), c.heard);
    }
}

}  // namespace
