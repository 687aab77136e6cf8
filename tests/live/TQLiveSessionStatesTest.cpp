// Connection states, the retry ladder, the authentication fallback and the
// statistics, on a manual clock with a scripted engine.
#include "LiveSessionFixture.h"

namespace {

using LiveSessionStates = LiveSessionFixture;

// The message of the network retry toast; every try shows this same text, and only the title
// carries the try number.
constexpr const char* kRetryMessage = "Check Network Connection, Stream URL and/or Stream Key. Retrying in 5 seconds.";

// Builds the details of an end report as a server rejection; the table below shows that the
// fallback depends on the scheme this description names.
QVariantMap serverSays(const QString& description) {
    return {{"level", "error"}, {"code", "NetConnection.Connect.Rejected"}, {"description", description}};
}

}  // namespace

TEST_F(LiveSessionStates, NormalStreamGoesConnectingStreamingStopped) {
    TQLiveSession& s = make();
    s.startLive(info());
    const int32_t id = s.connectionId();
    // Engine states 0 to 2 all map to the delegate's 1 (connecting), and only the first of them is
    // sent.
    for (int state : {0, 1, 2}) engine->report(id, state);
    EXPECT_EQ(delegate.states, (std::vector<int>{1}));  // repeats send nothing
    // Engine state 3 becomes the delegate's 2, sent once however often it is reported.
    engine->report(id, 3);
    engine->report(id, 3);
    EXPECT_EQ(delegate.states, (std::vector<int>{1, 2}));
    EXPECT_EQ(s.connectionState(), 3);
    s.stopLive();
    // An end with status 0 after the user's stop is a plain stop: state 3 and no toast.
    engine->report(id, 4, 0);
    EXPECT_EQ(delegate.states, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(alerts.toasts().empty());
}

TEST_F(LiveSessionStates, ThreeAttemptsWithToastsThenFailed) {
    TQLiveSession& s = make();
    s.startLive(info());
    const QStringList titles{"Error Connecting (Try 1 of 3)", "Error Connecting (Try 2 of 3)",
                             "Error Connecting (Try 3 of 3)"};
    std::vector<int32_t> connections;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int32_t id = s.connectionId();
        connections.push_back(id);
        engine->report(id, 0);
        engine->report(id, 4, attempt == 1 ? 3 : 1);  // failed to connect, or lost
        ASSERT_EQ(alerts.toasts().size(), size_t(attempt + 1));
        const ToastRequest toast = alerts.toasts().back();
        EXPECT_EQ(toast.title, titles[attempt]);
        EXPECT_EQ(toast.message, kRetryMessage);
        EXPECT_EQ(toast.duration, 4.0);
        EXPECT_EQ(s.retryCount(), attempt + 1);
        EXPECT_EQ(delegate.states.back(), 5);
        EXPECT_FALSE(s.uploading());
        EXPECT_TRUE(s.retryIsPending());
        // The pause before a retry is 6 s. At 5.9 s the old connection id still stands, and the
        // extra 0.1 s starts the next attempt.
        scheduler.advance(5.9);
        EXPECT_EQ(s.connectionId(), id) << "no new attempt before 6 s";
        scheduler.advance(0.1);
    }
    // Each attempt adds 1 then 5, and the pause after the third failure ends in 6 instead of a
    // fourth attempt, although that failure's toast already said try 3 of 3.
    EXPECT_EQ(delegate.states, (std::vector<int>{1, 5, 1, 5, 1, 5, 6}));
    EXPECT_EQ(connections, (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(engine->lastConnection(), 2) << "no fourth attempt";
    // The failure resets the count and leaves no timer pending.
    EXPECT_EQ(s.retryCount(), 0);
    EXPECT_FALSE(s.isBroadcasting());
    EXPECT_FALSE(s.uploading());
    EXPECT_TRUE(s.explainedFailureKind().isEmpty()) << "the screen explains a plain failure itself";
    EXPECT_EQ(scheduler.pendingCount(), 0u);
    // Each retry was a full stop: the failed connection released, the toast removed.
    const QStringList calls = engine->calls();
    for (int32_t id : connections) EXPECT_TRUE(calls.contains(QString("releaseConnection %1").arg(id))) << id;
    EXPECT_FALSE(alerts.visibleToast().has_value());
}

// Streaming again after a retry keeps the count, so the next loss is try 2; only stopLive resets
// the count and cancels a pending retry.
TEST_F(LiveSessionStates, SuccessDoesNotResetTheTries) {
    TQLiveSession& s = make();
    s.startLive(info());
    engine->report(s.connectionId(), 4, 1);
    scheduler.advance(6);
    for (int state : {0, 1, 2, 3}) engine->report(s.connectionId(), state);
    EXPECT_EQ(delegate.states.back(), 2);
    EXPECT_EQ(s.retryCount(), 1);
    engine->report(s.connectionId(), 4, 3);
    EXPECT_EQ(alerts.toasts().back().title, "Error Connecting (Try 2 of 3)");
    s.stopLive();
    EXPECT_EQ(s.retryCount(), 0);
    EXPECT_FALSE(s.retryIsPending());
}

// The server's rejection, the account's type and what follows.
TEST_F(LiveSessionStates, AuthenticationFallbackTable) {
    // newMode is the auth mode the retry uses, and typeName is that mode's name as the toast shows
    // it.
    struct Case {
        const char* description;
        int32_t accountType;
        int32_t newMode;  // -1: no fallback, state 7
        const char* typeName;
    };
    // A fallback happens only when the description names a scheme other than the account's. Adobe
    // moves account 1 to mode 3, and llnw moves accounts 3 and 0 to mode 1. Llnw for account 1,
    // adobe for account 3 and a description that names no scheme all end in state 7.
    const Case cases[] = {
        {"authmod=adobe : code=403 need auth", 1, 3, "RTMP (adobe)"},
        {"[ AccessManager.Reject ] : [ authmod=llnw ] : ?reason=needauth", 3, 1, "Limelight (llnw)"},
        {"[ AccessManager.Reject ] : [ authmod=llnw ] : ?reason=needauth", 0, 1, "Limelight (llnw)"},
        {"[ AccessManager.Reject ] : [ authmod=llnw ] : ?reason=needauth", 1, -1, ""},
        {"authmod=adobe : code=403 need auth", 3, -1, ""},
        {"Authentication failed", 1, -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        // Each case starts from emptied recordings and a session made anew with the case's account
        // type.
        alerts.clear();
        delegate.states.clear();
        accountAuthType = c.accountType;
        TQLiveSession& s = make();
        TQLiveStreamInfo i = info();
        i.username = "me";
        i.password = "secret";
        i.authMode = c.accountType;
        s.startLive(i);
        engine->report(s.connectionId(), 0);
        // Status 2 on an end carries the server's rejection text.
        engine->report(s.connectionId(), 4, 2, serverSays(c.description));
        if (c.newMode < 0) {
            EXPECT_EQ(delegate.states, (std::vector<int>{1, 7}));
            EXPECT_TRUE(alerts.toasts().empty());
            EXPECT_FALSE(s.isBroadcasting()) << "the encoders stop with the report";
            EXPECT_EQ(scheduler.pendingCount(), 0u);
            continue;
        }
        EXPECT_EQ(delegate.states, (std::vector<int>{1, 5}));
        ASSERT_EQ(alerts.toasts().size(), 1u);
        EXPECT_EQ(alerts.toasts()[0].title, "Authentication failed");
        EXPECT_EQ(alerts.toasts()[0].message,
                  QString("Retrying in 5 seconds with new authentication type: %1").arg(c.typeName));
        // A fallback sets the count straight to 2, leaving one attempt.
        EXPECT_EQ(s.retryCount(), 2);
        scheduler.advance(6);
        // After the 6 s pause, the new connection uses the new mode and the same user name, and
        // the stream info keeps the new mode.
        EXPECT_EQ(engine->connectionSettings().authType, c.newMode);
        EXPECT_EQ(engine->connectionSettings().username, "me");
        EXPECT_EQ(s.streamInfo().authMode, c.newMode);
        EXPECT_EQ(delegate.states.back(), 1);
    }
}

// After a fallback one attempt is left: a second rejection ends the tries at once.
TEST_F(LiveSessionStates, RejectionAfterFallbackEndsWithAuthenticationError) {
    // Account 1 meets adobe, falls back to mode 3 and is rejected again. With the count at 2, the
    // second rejection ends at once in 7, with no pause and no timer.
    accountAuthType = 1;
    TQLiveSession& s = make();
    s.startLive(info());
    engine->report(s.connectionId(), 4, 2, serverSays("authmod=adobe"));
    scheduler.advance(6);
    engine->report(s.connectionId(), 4, 2, serverSays("authmod=adobe"));
    EXPECT_EQ(delegate.states, (std::vector<int>{1, 5, 1, 7}));
    EXPECT_FALSE(s.isBroadcasting());
    EXPECT_EQ(s.retryCount(), 0);
    EXPECT_EQ(scheduler.pendingCount(), 0u);
    // The encoders start once per attempt, and the teardown's last engine call is the conditioner
    // stop.
    EXPECT_EQ(engine->calls().filter("startVideoEncoding").size(), 2);
    EXPECT_EQ(engine->calls().last(), "conditioner stop");
}

TEST_F(LiveSessionStates, NetworkFailureAfterFallbackIsTheLastTry) {
    // Account 3 falls back to llnw, leaving one try. A network failure on that try shows try 3 of
    // 3, and its pause ends in 6.
    accountAuthType = 3;
    TQLiveSession& s = make();
    s.startLive(info());
    engine->report(s.connectionId(), 4, 2, serverSays("authmod=llnw"));
    scheduler.advance(6);
    engine->report(s.connectionId(), 4, 1);
    EXPECT_EQ(alerts.toasts().back().title, "Error Connecting (Try 3 of 3)");
    scheduler.advance(6);
    EXPECT_EQ(delegate.states, (std::vector<int>{1, 5, 1, 5, 6}));
}

// Ends the engine gives no retry for are reported, and the stream stops.
TEST_F(LiveSessionStates, UnretriedEndsReportFailedAndStop) {
    struct Case {
        int state, status;
    };
    // Engine state 4 with status 0 or 9, state 5 and state -1 all end a stream in 6 with no retry;
    // status 0 counts as failed here because no stop was asked for. The trace number is state *
    // 100 + status, so 409 for the second case and -100 for the last.
    for (const Case& c : {Case{4, 0}, Case{4, 9}, Case{5, 0}, Case{-1, 0}}) {
        SCOPED_TRACE(c.state * 100 + c.status);
        delegate.states.clear();
        TQLiveSession& s = make();
        const int32_t id = startStreaming();
        engine->report(id, c.state, c.status);
        EXPECT_EQ(delegate.states, (std::vector<int>{1, 2, 6}));
        EXPECT_EQ(s.liveStreamState(), TQLiveStreamState::Failed);
        EXPECT_FALSE(s.isBroadcasting());
        EXPECT_FALSE(s.uploading());
        EXPECT_EQ(scheduler.pendingCount(), 0u);
        EXPECT_TRUE(engine->calls().contains(QString("releaseConnection %1").arg(id)));
    }
}

// A connection that already ended reports no end of its own: the user's
// stop during the pause before a retry reports the stopped state itself.
TEST_F(LiveSessionStates, AStopWhileARetryWaitsReportsStopped) {
    // The lost connection has already ended, so a stop during the pause reports 3 itself and
    // cancels the retry; ten more seconds bring no new connection.
    TQLiveSession& s = make();
    const int32_t id = startStreaming();
    engine->report(id, 4, 3);  // lost
    ASSERT_TRUE(s.retryIsPending());
    s.stopLive();
    EXPECT_EQ(delegate.states, (std::vector<int>{1, 2, 5, 3}));
    EXPECT_EQ(s.liveStreamState(), TQLiveStreamState::Stopped);
    scheduler.advance(10);
    EXPECT_EQ(delegate.states, (std::vector<int>{1, 2, 5, 3})) << "no retry after the stop";
    EXPECT_EQ(engine->lastConnection(), id);
}

// A refused certificate would be refused again: no retry, and the engine's
// reason reaches the user; other failures with a kind still retry.
TEST_F(LiveSessionStates, RefusedCertificateIsExplainedAndNotRetried) {
    TQLiveSession& s = make();
    s.startLive(info());
    const int32_t id = s.connectionId();
    engine->report(id, 0);
    // An end with errorKind certificate skips the retry ladder: state 6 at once, one alert
    // carrying the engine's text, and the kind kept for the screen.
    engine->report(id, 4, 1,
                   {{"error", "the server's certificate is not trusted: self-signed certificate"},
                    {"errorKind", "certificate"}});
    EXPECT_EQ(delegate.states, (std::vector<int>{1, 6}));
    EXPECT_TRUE(alerts.toasts().empty()) << "no retry toast";
    EXPECT_EQ(scheduler.pendingCount(), 0u) << "no retry timer";
    EXPECT_EQ(s.retryCount(), 0);
    EXPECT_FALSE(s.isBroadcasting());
    ASSERT_EQ(alerts.alertCount(), 1);
    EXPECT_EQ(alerts.alert(0).title, "Server Not Trusted");
    EXPECT_TRUE(alerts.alert(0).message.contains("the server's certificate is not trusted: self-signed certificate"))
        << alerts.alert(0).message.toStdString();
    EXPECT_EQ(engine->lastConnection(), id) << "no second attempt";
    EXPECT_EQ(s.explainedFailureKind(), "certificate") << "the screen adds no toast of its own";
    // A new start clears the explained kind.
    s.startLive(info());
    EXPECT_TRUE(s.explainedFailureKind().isEmpty()) << "a new start has nothing explained yet";
}

TEST_F(LiveSessionStates, ProtocolErrorOfTheServerIsRetried) {
    TQLiveSession& s = make();
    const int32_t id = startStreaming();
    // errorKind protocol does not stop the ladder: this loss is retried like any other.
    engine->report(id, 4, 3, {{"error", "the server broke the RTMP protocol: more than 64 chunk streams"},
                              {"errorKind", "protocol"}});
    EXPECT_EQ(delegate.states.back(), 5);
    EXPECT_EQ(s.retryCount(), 1);
    s.stopLive();
}

// After a stop, progress queued from the stopped connection changes nothing. Its end report still
// arrives and is what gives state 3, because stopLive on a connection that has not ended does not
// report 3 itself.
TEST_F(LiveSessionStates, ProgressQueuedBeforeAStopIsIgnored) {
    TQLiveSession& s = make();
    s.startLive(info());
    const int32_t id = s.connectionId();
    s.stopLive();
    engine->report(id, 1);
    engine->report(id, 3);
    EXPECT_FALSE(s.uploading());
    EXPECT_EQ(delegate.states, (std::vector<int>{1}));
    engine->report(id, 4, 0);
    EXPECT_EQ(delegate.states, (std::vector<int>{1, 3}));
}

// Two samples 2 s apart: 500,000 bytes delivered and 300,000 sent in the
// interval with 150,000 in flight give 2,000,000 bit/s and a latency of 0.5.
TEST_F(LiveSessionStates, StatisticsExample) {
    TQLiveSession& s = make();
    s.startLive(info());
    const int32_t id = s.connectionId();
    engine->report(id, 0);
    // The counters are bytes sent, then bytes acknowledged; the base is taken when engine state 1
    // arrives.
    engine->setBytes(id, 1350000, 1000000);  // the counters when the server connection is up
    engine->report(id, 1);
    EXPECT_EQ(s.connectionStatistics().prevBytesSent, 1350000u);
    EXPECT_EQ(s.connectionStatistics().prevBytesDelivered, 1000000u);
    EXPECT_EQ(s.connectionStatistics().startTime, clock.now());
    engine->report(id, 2);
    engine->report(id, 3);
    engine->setBytes(id, 1650000, 1500000);
    // Samples begin only once state 3 is reached, the first one on the 2 s interval. The rate
    // counts acknowledged bytes, and the latency is the in-flight share of what was sent.
    scheduler.advance(2);
    ASSERT_EQ(delegate.statistics.size(), 1u);
    const ConnectionStatistics& st = delegate.statistics[0];
    EXPECT_DOUBLE_EQ(st.bps, 2000000.0);
    EXPECT_DOUBLE_EQ(st.latency, 0.5);
    EXPECT_DOUBLE_EQ(st.duration, 2.0);
    EXPECT_EQ(st.prevBytesDelivered, 1500000u);

    // Nothing sent in the next interval: the latency keeps its value, the rate is 0.
    scheduler.advance(2);
    ASSERT_EQ(delegate.statistics.size(), 2u);
    EXPECT_DOUBLE_EQ(delegate.statistics[1].latency, 0.5);
    EXPECT_DOUBLE_EQ(delegate.statistics[1].bps, 0.0);
    s.stopLive();
    // The stop cancels the statistics timer, so no sample comes in the next 10 s.
    scheduler.advance(10);
    EXPECT_EQ(delegate.statistics.size(), 2u);
}

// A server that acknowledges every 256 KiB: a steady 1 Mbit/s stream fills
// a window about every 2.1 s, so its acknowledged count rises in steps that
// one interval sometimes catches and sometimes misses.
TEST_F(LiveSessionStates, ASteadyStreamReadsSteadyWhateverTheAcknowledgementSteps) {
    TQLiveSession& s = make();
    // The engine acknowledges whole windows only: bytes sent rounded down to a multiple of
    // 262,144. After the ninth step, 281,250 bytes are sent and 262,144 acknowledged; before that,
    // none.
    constexpr uint64_t kWindow = 262144;
    engine->window = kWindow;
    s.startLive(info());
    const int32_t stream = s.connectionId();
    for (int state : {0, 1, 2, 3}) engine->report(stream, state);
    constexpr double kStep = 0.25;
    constexpr uint64_t kBytesPerStep = 31250;  // 1,000,000 bit/s
    uint64_t sent = 0;
    for (int step = 0; step < 120; ++step) {  // 30 s
        sent += kBytesPerStep;
        engine->setBytes(stream, sent, sent / kWindow * kWindow);
        scheduler.advance(kStep);
    }
    // Thirty seconds at one sample every 2 s give about 15, and the bound asks for 14. Every
    // sample must read 1 Mbit/s within 1% whether or not its interval caught a window step, which
    // is what counting bytes inside the window as delivered gives.
    ASSERT_GE(delegate.statistics.size(), 14u);
    for (size_t i = 0; i < delegate.statistics.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(delegate.statistics[i].bps, 1000000.0, 10000.0);
        EXPECT_LE(delegate.statistics[i].latency, 1.0) << "a healthy stream";
    }
    s.stopLive();
}

TEST_F(LiveSessionStates, NoStatisticsBeforePublishing) {
    TQLiveSession& s = make();
    s.startLive(info());
    engine->report(s.connectionId(), 0);
    engine->report(s.connectionId(), 1);
    engine->setBytes(s.connectionId(), 5000, 4000);
    scheduler.advance(6);
    // Engine state 1 alone gives no sample, even with bytes moving for 6 s; the first sample comes
    // 2 s after state 3.
    EXPECT_TRUE(delegate.statistics.empty());
    engine->report(s.connectionId(), 3);
    scheduler.advance(2);
    EXPECT_EQ(delegate.statistics.size(), 1u);
    s.stopLive();
}

TEST(ConnectionStatistics, BytesWithinTheWindowCountAsDeliveredAndTheRestAsBacklog) {
    // With a window of 1000, bytes acknowledged plus up to 1000 more count as delivered. First
    // sample: all 900 bytes sent are inside the window, so 900 * 8 / 2 = 3600 bit/s with no
    // backlog. Second: 1000 + 1000 = 2000 bytes count, which gives 4400 bit/s, and the 1900 bytes
    // beyond that are backlog over the 3000 sent.
    ConnectionStatistics st(0.0, 1000);
    st.resetBase(0.0, 0, 0);
    st.sample(2.0, 900, 0);  // all inside the window
    EXPECT_DOUBLE_EQ(st.bps, 3600.0);
    EXPECT_DOUBLE_EQ(st.latency, 0.0);
    st.sample(4.0, 3900, 1000);  // 3000 sent, 1900 past the window still unacknowledged
    EXPECT_DOUBLE_EQ(st.bps, (2000.0 - 900.0) * 8 / 2);
    EXPECT_DOUBLE_EQ(st.latency, 1900.0 / 3000.0);
}

TEST(ConnectionStatistics, CountersThatGoBackCountAsNothing) {
    ConnectionStatistics st(10.0);
    st.resetBase(10.0, 1000, 900);
    // Counters below the base count as nothing and become the new base. The next sample then
    // measures 1000 bytes sent with 100 in flight, a latency of 0.1, and because no time has
    // passed the rate is 0.
    st.sample(12.0, 800, 700);  // a new connection's counters
    EXPECT_EQ(st.bps, 0.0);
    EXPECT_EQ(st.latency, 0.0);
    st.sample(12.0, 1800, 1700);  // no time passed
    EXPECT_EQ(st.bps, 0.0);
    EXPECT_DOUBLE_EQ(st.latency, 0.1);
}
