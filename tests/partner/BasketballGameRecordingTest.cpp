// A basketball game recorded to the device while its stream cannot connect:
// the recording starts with the game, not once the stream has given up its
// retries, and goes on after they failed.
#include "BasketballGameWorld.h"

#include <QTcpServer>

namespace {

class BasketballGameRecording : public BasketballGameWorld {
protected:
    // A port on 127.0.0.1 where nothing listens: every connection is refused.
    static quint16 closedPort() {
        QTcpServer server;
        if (!server.listen(QHostAddress::LocalHost, 0)) return 1;
        const quint16 port = server.serverPort();
        server.close();
        return port;
    }
};

}  // namespace

TEST_F(BasketballGameRecording, TheRecordingStartsWithTheGameWhileTheStreamCannotConnect) {
    answerAsTheStatisticsService(QStringLiteral("rtmp://127.0.0.1:%1/live").arg(closedPort()));
    signInAndPressStart();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(answer(BasketballViewController::kRecordToDiskQuestion, "Yes"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->videoRecordingIsActive() || screen->liveStreamErrorOccurred(); },
                                kWaitMs));
    EXPECT_TRUE(screen->videoRecordingIsActive());
    EXPECT_FALSE(screen->liveStreamErrorOccurred()) << "the recording waited until the stream had failed";

    // The stream gives up; the recording goes on until the game ends.
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->liveStreamErrorOccurred(); }, 2 * kWaitMs));
    EXPECT_TRUE(screen->videoRecordingIsActive());
    EXPECT_FALSE(screen->liveStreamingIsActive());
}
