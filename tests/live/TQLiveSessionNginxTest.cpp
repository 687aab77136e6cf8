// The session with the real streaming engine against nginx-rtmp on
// 127.0.0.1: a server that goes away and comes back, and one that stays away.
#include "LiveSessionFixture.h"

#include "live/StreamingEngineAdapter.h"
#include "support/FakeRtmpServer.h"
#include "support/NginxRtmpServer.h"
#include "support/TestMedia.h"

#include <QCoreApplication>
#include <chrono>
#include <thread>

namespace {

// Each test runs against an nginx-rtmp server started in SetUp, and a start that fails ends the
// test with the server's own error text. Sessions come from makeReal, which fills in the services
// itself, and the fixture's delegate records each state the session reports.
class LiveSessionNginx : public LiveSessionFixture {
protected:
    void SetUp() override {
        QString error;
        ASSERT_TRUE(nginx.start(&error)) << error.toStdString();
    }

    TQLiveSession& makeReal() {
        TQLiveSession::Services s;
        s.audioIsMuted = [] { return false; };
        s.selectedAccountAuthType = [] { return 0; };
        // The session is kept in the fixture's member, so TearDown can still stop it when an
        // assertion has ended the test early.
        session = std::make_unique<TQLiveSession>(TQLiveAudioConfiguration::defaultConfigurationForQuality(3),
                                                  video(0, 3), s);
        session->setDelegate(&delegate);
        return *session;
    }

    // Runs the GUI thread until the delegate has heard `count` states; the
    // bound only ends a stuck test.
    bool waitForStates(size_t count, double seconds = 60.0) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (delegate.states.size() < count) {
            if (std::chrono::steady_clock::now() > end) return false;
            // The delegate hears states only while events run, so the loop runs them in slices of
            // at most 20 ms between checks of the deadline.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
    }

    // The camera's sound at real time from a thread of its own, as the capture sends it.
    void startSound() {
        // The sound thread runs until TearDown sets m_quit; the 1024 and 48000 in the buffer match
        // the pacing below.
        m_sound = std::thread([this] {
            int64_t sample = 0;
            const auto start = std::chrono::steady_clock::now();
            for (int i = 0; !m_quit; ++i) {
                session->willOutputAudioSampleBuffer(TestMedia::tone(48000, 2, 1024, TestMedia::nowUs(), sample));
                // Each push sleeps until an absolute time: start plus (i + 1) buffers of 1024
                // frames at 48 kHz. A late push therefore does not shift the ones after it, and
                // the first deadline is 21,333 µs. The int64_t cast is needed because (i + 1) *
                // 1024 * 1000000 passes the int range already at i + 1 = 3.
                std::this_thread::sleep_until(start + std::chrono::microseconds(int64_t(i + 1) * 1024 * 1000000 / 48000));
            }
        });
    }
    void TearDown() override {
        // The quit flag is set and the sound thread joined before the stop, so no buffer reaches
        // the session while it stops or after.
        m_quit = true;
        if (m_sound.joinable()) m_sound.join();
        if (session) session->stopLive();
    }

    NginxRtmpServer nginx;
    std::atomic<bool> m_quit{false};
    std::thread m_sound;
};

}  // namespace

TEST_F(LiveSessionNginx, ServerBackWithinTheRetryPauseResumesStreaming) {
    TQLiveSession& s = makeReal();
    startSound();
    s.startLive(info(nginx.rtmpUrl("live", "back")));
    // States 1 then 2, connecting then streaming; on a timeout the server's error log says why.
    ASSERT_TRUE(waitForStates(2)) << nginx.errorLog().toStdString();
    ASSERT_EQ(delegate.states, (std::vector<int>{1, 2}));

    // The server comes back at once, well inside the pause before the first retry, so the retry
    // finds it. In between, the session reports 5 while the retry waits, then 1 and 2 again.
    nginx.stop();
    QString error;
    ASSERT_TRUE(nginx.restart(&error)) << error.toStdString();
    ASSERT_TRUE(waitForStates(5));
    EXPECT_EQ(delegate.states, (std::vector<int>{1, 2, 5, 1, 2}));
    ASSERT_FALSE(alerts.toasts().empty());
    EXPECT_EQ(alerts.toasts().front().title, "Error Connecting (Try 1 of 3)");
    // A retry that succeeds keeps the count at 1; only the stop below brings it back to 0.
    EXPECT_EQ(s.retryCount(), 1);
    EXPECT_TRUE(s.uploading());

    s.stopLive();
    ASSERT_TRUE(waitForStates(6));
    EXPECT_EQ(delegate.states.back(), 3);
    EXPECT_EQ(s.retryCount(), 0);
}

TEST_F(LiveSessionNginx, ServerThatStaysAwayEndsInFailed) {
    TQLiveSession& s = makeReal();
    startSound();
    s.startLive(info(nginx.rtmpUrl("live", "gone")));
    ASSERT_TRUE(waitForStates(2)) << nginx.errorLog().toStdString();
    nginx.stop();
    // With the server gone for good, the lost stream and two failed retries each report 5 before
    // the next 1, and the pause after the third ends in 6. The 60 s default bound of waitForStates
    // covers all three pauses.
    ASSERT_TRUE(waitForStates(8));
    EXPECT_EQ(delegate.states, (std::vector<int>{1, 2, 5, 1, 5, 1, 5, 6}));
    QStringList titles;
    for (const ToastRequest& t : alerts.toasts()) titles << t.title;
    EXPECT_EQ(titles, (QStringList{"Error Connecting (Try 1 of 3)", "Error Connecting (Try 2 of 3)",
                                   "Error Connecting (Try 3 of 3)"}));
    EXPECT_FALSE(s.isBroadcasting());
    EXPECT_FALSE(s.uploading());
    EXPECT_EQ(s.retryCount(), 0);
}

// The authentication fallback with the real engine: a Limelight account meets
// a server that asks for the Adobe scheme, and gets in with it on the retry.
TEST(LiveSessionAuthentication, FallsBackToTheSchemeTheServerAsksFor) {
    // The fake server asks for the Adobe scheme with these credentials while the account below is
    // Limelight, so the first attempt is rejected and only the fallback gets the second one in.
    FakeRtmpServer::Options options;
    options.auth = FakeRtmpServer::Auth::Adobe;
    options.user = "coach";
    options.password = "s3cret";
    FakeRtmpServer server(options);
    RecordingAlertPresenter alerts;
    TQAlert::setPresenter(&alerts);
    RecordingLiveSessionDelegate delegate;
    {
        TQLiveSession::Services s;
        s.audioIsMuted = [] { return false; };
        s.selectedAccountAuthType = [] { return int32_t(LiveStreamAuthType::Limelight); };
        TQLiveVideoConfiguration::Environment environment;
        environment.presetIsSupported = [](const QString&) { return true; };
        environment.hevcIsSupported = [] { return false; };
        TQLiveSession session(TQLiveAudioConfiguration::defaultConfigurationForQuality(3),
                              TQLiveVideoConfiguration::defaultConfigurationForQuality(0, 3, environment), s);
        session.setDelegate(&delegate);
        TQLiveStreamInfo info;
        info.url = server.url("live", "key");
        info.username = "coach";
        info.password = "s3cret";
        info.authMode = int32_t(LiveStreamAuthType::Limelight);
        session.startLive(info);
        // Unlike waitForStates, running out of time here falls through to the checks below, which
        // then fail on the states heard so far.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (delegate.states.size() < 4 && std::chrono::steady_clock::now() < end)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_EQ(delegate.states, (std::vector<int>{1, 5, 1, 2}));
        ASSERT_EQ(alerts.toasts().size(), 1u);
        EXPECT_EQ(alerts.toasts()[0].title, "Authentication failed");
        EXPECT_EQ(alerts.toasts()[0].message, "Retrying in 5 seconds with new authentication type: RTMP (adobe)");
        // The fallback is written back into the stream info, and the server saw one publish, so
        // the rejected attempt never got that far.
        EXPECT_EQ(session.streamInfo().authMode, int32_t(LiveStreamAuthType::RtmpAdobe));
        EXPECT_EQ(server.publishes(), 1);
        // The delegate is detached first, so the stop's own report is not added to the states
        // already checked.
        session.setDelegate(nullptr);
        session.stopLive();
    }
    TQAlert::setPresenter(nullptr);
}
