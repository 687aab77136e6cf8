/*
 * Gives each test a settings store backed by a file in a temporary directory, manual clocks and a
 * manual scheduler, a recording alert presenter and a recording delegate. make() builds the
 * session from services(), which is wired to those fields. The engine pointer is filled in only
 * when the session asks for its engine, so tests read it after make() or startLive(). The
 * destructor drops the session before unhooking the presenter, so any alert raised while the
 * session is destroyed still reaches the recorder.
 */
#pragma once
#include "FakeLiveStreamEngine.h"
#include "support/QStringPrinter.h"
#include "RecordingLiveSessionDelegate.h"
#include "app/Settings.h"
#include "app/TQAlert.h"
#include "live/TQLiveSession.h"
#include "platform/Clock.h"
#include "platform/Scheduler.h"
#include "platform/SecretStore.h"
#include "platform/UserDefaults.h"
#include "support/AtomicManualClock.h"
#include "support/RecordingAlertPresenter.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>
#include <vector>

// A session over a fake engine, manual clocks and recorded toasts. Engine
// reports run at once on the calling (GUI) thread. The session's bound on the
// engine is measured on engineClock, which moves only when a test moves it:
// an engine that answers is never given up on, however busy the machine.
class LiveSessionFixture : public ::testing::Test {
protected:
    // The presenter is process-wide, so every TQAlert raised during the test lands in this
    // fixture's recorder.
    LiveSessionFixture() { TQAlert::setPresenter(&alerts); }
    ~LiveSessionFixture() override {
        // Destroyed first, while the presenter is still installed and every field the services
        // point at is still alive.
        session.reset();
        TQAlert::setPresenter(nullptr);
    }

    // Every preset counts as supported and HEVC never does, so the default configurations do not
    // depend on the machine's hardware.
    TQLiveVideoConfiguration::Environment environment() {
        TQLiveVideoConfiguration::Environment e;
        e.settings = &settings;
        e.presetIsSupported = [](const QString&) { return true; };
        e.hevcIsSupported = [] { return false; };
        return e;
    }
    TQLiveVideoConfiguration video(int64_t quality = 9, int64_t orientation = 3) {
        return TQLiveVideoConfiguration::defaultConfigurationForQuality(quality, orientation, environment());
    }

    TQLiveSession::Services services() {
        TQLiveSession::Services s;
        // Overwritten each time the session makes an engine, so it always points at the newest
        // one. It stays null until the session makes one.
        s.makeEngine = [this] {
            auto e = std::make_unique<FakeLiveStreamEngine>();
            engine = e.get();
            return e;
        };
        // Every requested mode is recorded, even ones outside 1 to 3. Those get no conditioner.
        // The conditioner is built on *engine, so the engine must already have been made.
        s.makeConditioner = [this](int64_t mode, LiveStreamEngine&) -> std::unique_ptr<StreamConditioner> {
            conditionerModes.push_back(mode);
            if (mode < 1 || mode > 3) return nullptr;
            return std::make_unique<FakeStreamConditioner>(*engine);
        };
        s.scheduler = &scheduler;
        // Runs each task at once on the caller's stack, which is why engine reports take effect
        // before report() returns.
        s.mainQueue = [](std::function<void()> task) { task(); };
        s.audioIsMuted = [this] { return audioIsMuted; };
        s.selectedAccountAuthType = [this] { return accountAuthType; };
        // Copied when services() runs, so a test must set engineWait before calling make().
        s.engineWait = engineWait;
        s.engineClock = &engineClock;
        return s;
    }

    // Replaces any earlier session, destroying it, and hooks the recording delegate to the new
    // one.
    TQLiveSession& make(int64_t videoQuality = 9, int64_t audioQuality = 3) {
        session = std::make_unique<TQLiveSession>(TQLiveAudioConfiguration::defaultConfigurationForQuality(audioQuality),
                                                  video(videoQuality), services());
        session->setDelegate(&delegate);
        return *session;
    }

    static TQLiveStreamInfo info(const QString& url = "rtmp://127.0.0.1:1935/live/key") {
        TQLiveStreamInfo i;
        i.url = url;
        return i;
    }

    // Starts a stream and brings its connection to publishing.
    int32_t startStreaming() {
        session->startLive(info());
        const int32_t id = session->connectionId();
        // Reports states 0, 1, 2 and 3 in that order on the session's current connection id,
        // stepping through each one rather than jumping to the last.
        for (int state : {0, 1, 2, 3}) engine->report(id, state);
        return id;
    }

    // Members are built in declaration order: the directory exists before defaults writes into it,
    // defaults and secrets exist before settings, and clock exists before scheduler.
    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath("defaults.json")};
    MemorySecretStore secrets;
    Settings settings{defaults, secrets, Settings::Probes{}};
    ManualClock clock;
    ManualScheduler scheduler{clock};
    RecordingAlertPresenter alerts;
    RecordingLiveSessionDelegate delegate;
    bool audioIsMuted = false;
    int32_t accountAuthType = 0;
    double engineWait = 0;  // seconds; 0: the session's own bound
    AtomicManualClock engineClock;
    std::vector<int64_t> conditionerModes;
    FakeLiveStreamEngine* engine = nullptr;
    std::unique_ptr<TQLiveSession> session;
};
