// The main screen's answer to a camera that cannot be used.
#include "MainScreenFakes.h"

// The alert names the camera and the reason, and its test-pattern button
// switches the capture to the test pattern; where the test pattern already
// shows, only OK is offered.
TEST_F(ScreenFixture, CameraFailureRaisesAnAlertThatOffersTheTestPattern) {
    MainViewController& screen = launch();
    const QString why = QStringLiteral("The camera Desk Cam cannot be opened: Device or resource busy");
    screen.cameraDidFail(why, true);
    ASSERT_EQ(alerts.alertCount(), 1);
    EXPECT_EQ(alerts.alert(0).title, QStringLiteral("Camera Not Available"));
    EXPECT_TRUE(alerts.alert(0).message.startsWith(why)) << alerts.alert(0).message.toStdString();
    EXPECT_EQ(alerts.buttonTitles(0), (QStringList{"Use Test Pattern", "OK"}));
    EXPECT_FALSE(session->calls.contains("test pattern"));
    ASSERT_TRUE(alerts.press(0, "Use Test Pattern"));
    EXPECT_EQ(session->calls.last(), QStringLiteral("test pattern"));

    screen.cameraDidFail(QStringLiteral("/dev/video9 does not exist; the test pattern is shown instead"), false);
    ASSERT_EQ(alerts.alertCount(), 2);
    EXPECT_EQ(alerts.buttonTitles(1), QStringList{"OK"});
    EXPECT_TRUE(alerts.alert(1).message.contains("/dev/video9 does not exist"));
}
