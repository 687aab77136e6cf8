// Closing the settings screen applies what the user changed there to the
// running camera screen: its buttons, the remote, the board, and (while
// nothing records or streams) the capture and the movie writer.
#include "SettingsScreenFixture.h"

#include "app/LiveStreamAccount.h"
#include "settings_screen/SettingsDialog.h"
#include "settings_screen/AccountListController.h"
#include "settings_screen/SettingsHost.h"

#include <QRegularExpression>
#include <QTest>

namespace {
using A = LiveStreamAccount;

struct ClosingFixture : SettingsScreenFixture {
    void SetUp() override {
        // One account the tests can change: 1080p at 30 fps with its stream at 30 fps.
        defaults.setObject(A::kAccountsKey, QVariantList{QVariantMap{
                                                {A::kNameKey, "Club"}, {A::kServiceTypeKey, 5}, {A::kVideoQualityKey, 9},
                                                {A::kAudioQualityKey, 3}}});
        defaults.setInteger(A::kSelectedKey, 0);
        settings.setPreferences();
        launchWithSettings(services());
    }

    // Opens the settings and forgets what the launch told the session and the remote.
    void open() {
        controller->showSettings();
        session->calls.clear();
        session->writerResets = 0;
        remote.statuses.clear();
    }
    void edit(const QString& key, const QVariant& value) { host->controller().userChanged(key, value); }
    void close() { host->dialog()->finish(); }
    void setSelectedAccount(const char* key, int value) {
        QVariantMap entry = defaults.arrayForKey(A::kAccountsKey).value(0).toMap();
        entry.insert(key, value);
        defaults.setObject(A::kAccountsKey, QVariantList{entry});
    }
    QStringList captureCalls() const {
        QStringList calls = session->calls;
        calls.removeIf([](const QString& call) { return call.startsWith("adaptive bit rate"); });
        return calls;
    }
};
}  // namespace

TEST_F(ClosingFixture, OnlyWhatChangedReachesTheCaptureAndTheWriter) {
    struct Case {
        const char* name;
        std::function<void(ClosingFixture&)> change;
        QStringList captureCalls;
        int writerResets;
    };
    const Case cases[] = {
        {"nothing changed", [](ClosingFixture&) {}, {}, 0},
        {"stabilisation", [](ClosingFixture& f) { f.edit("SettingsStabilizationIsOnKey", !f.settings.videoStabilizationIsOn()); }, {"stabilisation"}, 0},
        {"720p", [](ClosingFixture& f) {
             f.edit("SettingsVideoCustomizeKey", true);
             f.edit("SettingsVideoResolutionKey", 1);
         }, {}, 1},
        {"bit rate", [](ClosingFixture& f) {
             f.edit("SettingsVideoCustomizeKey", true);
             f.edit("SettingsVideoBitRateKey", 12.0);
         }, {}, 1},
        {"account's stream preset", [](ClosingFixture& f) { f.setSelectedAccount(A::kVideoQualityKey, 12); },
         {"video quality 12"}, 1},
        {"account's key-frame factor", [](ClosingFixture& f) { f.setSelectedAccount(A::kFrameIntervalKey, 2); },
         {"video quality 12"}, 0},
        {"account's sound preset", [](ClosingFixture& f) { f.setSelectedAccount(A::kAudioQualityKey, 1); },
         {"audio quality 1"}, 1},
        {"the board", [](ClosingFixture& f) { f.edit("SettingsShowScoreboardKey", !f.settings.scoreboardIsVisible()); },
         {QStringLiteral("board hidden %1").arg(settings.scoreboardIsVisible())}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open();
        c.change(*this);
        close();
        EXPECT_EQ(captureCalls(), c.captureCalls) << session->calls.join(", ").toStdString();
        EXPECT_EQ(session->writerResets, c.writerResets);
        // The stream's bit-rate adaptation is handed on only where it changed.
        EXPECT_EQ(session->calls.filter("adaptive bit rate"), QStringList{});
        EXPECT_TRUE(alerts.toasts().empty());
    }
    open();
    edit("SettingsLiveStreamAdaptiveBitrateKey", 3);
    close();
    EXPECT_EQ(session->calls, QStringList{"adaptive bit rate 3"});
    // The board's button follows the board.
    EXPECT_EQ(controller->showScoreboardButton().selected, !settings.scoreboardIsVisible());
}

TEST_F(ClosingFixture, WhileRecordingOnlyTheScreenAndTheBoardFollow) {
    startRecordingNow();
    ASSERT_TRUE(controller->videoRecordingIsActive());
    open();
    edit("SettingsVideoCustomizeKey", true);
    edit("SettingsVideoResolutionKey", 1);
    setSelectedAccount(A::kVideoQualityKey, 12);
    edit("SettingsShowAudioControlKey", true);
    const bool boardWasVisible = settings.scoreboardIsVisible();
    edit("SettingsShowScoreboardKey", !boardWasVisible);
    close();
    // Nothing that would disturb the recording: no writer, no capture preset.
    EXPECT_EQ(session->writerResets, 0);
    EXPECT_EQ(session->calls, QStringList{QStringLiteral("board hidden %1").arg(boardWasVisible)});
    EXPECT_FALSE(controller->audioButton().hidden);
    EXPECT_EQ(session->status, TQMovieWriterStatus::Recording);
    EXPECT_TRUE(!alerts.lastAlert() || alerts.lastAlert()->title != "Framerates Must Match");
}

TEST_F(ClosingFixture, TheMuteButtonZoomIndicatorAndRemoteSettingsShowAtOnce) {
    open();
    edit("SettingsShowAudioControlKey", true);
    edit("SettingsShowZoomIndicatorKey", false);
    close();
    EXPECT_FALSE(controller->audioButton().hidden);
    EXPECT_TRUE(controller->zoomButtonsHidden());

    open();
    edit("SettingsShowAudioControlKey", false);
    edit("SettingsShowZoomIndicatorKey", true);
    close();
    EXPECT_TRUE(controller->audioButton().hidden);
    EXPECT_FALSE(controller->zoomButtonsHidden());

    // With the remote linked, its setting hides the camera controls.
    remote.connected = true;
    open();
    edit("HideControlsWhenConnectedToRemoteKey", true);
    close();
    EXPECT_TRUE(controller->topbarControlsHidden());
    EXPECT_TRUE(controller->zoomButtonsHidden());
}

TEST_F(ClosingFixture, BrandingOnPauseChoosesWhichBrandingShows) {
    const struct { int value; bool one; bool two; } cases[] = {{1, true, false}, {2, false, true}, {3, true, true}, {0, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        open();
        edit("SettingsShowBrandingOnPauseKey", c.value);
        close();
        EXPECT_EQ(sb.brandingOne().showOnPause(), c.one);
        EXPECT_EQ(sb.brandingTwo().showOnPause(), c.two);
        // Stored with the board, so the next start shows the same.
        SBStorage reloaded(defaults, settings);
        reloaded.loadScoreboardPrefs();
        EXPECT_EQ(reloaded.brandingOne().showOnPause(), c.one);
        EXPECT_EQ(reloaded.brandingTwo().showOnPause(), c.two);
    }
}

TEST_F(ClosingFixture, ChangedLiveSettingsRebuildTheLiveControlsAndTellTheRemote) {
    EXPECT_TRUE(controller->liveStreamIconButton().hidden);
    open();
    edit("SettingsLiveStreamIsOnKey", true);
    close();
    EXPECT_FALSE(controller->liveStreamIconButton().hidden);
    EXPECT_EQ(remote.statuses.filter(QRegularExpression("^15:")), QStringList{QStringLiteral("15:%1").arg(controller->liveStreamStatusMask())});
    EXPECT_EQ(session->writerResets, 1);

    // Unchanged live settings: the remote hears nothing.
    open();
    edit("SettingsShowAudioControlKey", true);
    close();
    EXPECT_TRUE(remote.statuses.filter(QRegularExpression("^15:")).isEmpty());
}

TEST_F(ClosingFixture, LiveStatusFlagsNameTheLiveSettings) {
    const struct { bool on; int type; bool save; int savingState; bool separate; uint64_t mask; } cases[] = {
        {false, 0, true, 0, true, 9},  {true, 0, true, 0, true, 90},   {true, 0, true, 1, false, 42},
        {true, 0, true, 2, true, 74},  {true, 3, false, 0, true, 4},  {true, 0, false, 1, true, 2},
    };
    for (const auto& c : cases) {
        setSelectedAccount(A::kServiceTypeKey, c.type);
        defaults.setInteger("SettingsLiveStreamSavingStateKey", c.savingState);
        setLive(c.on, c.save, c.separate);
        EXPECT_EQ(controller->liveStreamStatusMask(), c.mask) << c.on << c.type << c.save << c.savingState << c.separate;
    }
}

// The frame-rate question through the camera screen: the choice is loaded
// before the writer is rebuilt, so the next recording or stream uses it.
TEST_F(ClosingFixture, TheFrameRateChoiceIsAppliedBeforeTheWriterIsRebuilt) {
    open();
    edit("SettingsLiveStreamIsOnKey", true);
    edit("SettingsVideoCustomizeKey", true);
    edit("SettingsVideoResolutionKey", 3);  // 1080p at 60 fps, the stream at 30
    close();
    ASSERT_TRUE(alerts.lastAlert());
    EXPECT_EQ(alerts.lastAlert()->title, "Framerates Must Match");
    // Once as the resolution was stored (the next recording uses what the
    // window shows), once more after the answer.
    EXPECT_EQ(session->writerResets, 1);
    ASSERT_TRUE(alerts.press(alerts.alertCount() - 1, "60 FPS"));
    EXPECT_EQ(settings.liveStreamAccount().videoQuality, 15);
    EXPECT_EQ(session->calls.last(), "video quality 15");
    EXPECT_EQ(session->writerResets, 2);

    open();
    edit("SettingsVideoResolutionKey", 0);  // back to 30 fps, the stream now at 60
    close();
    ASSERT_TRUE(alerts.press(alerts.alertCount() - 1, "60 FPS"));
    EXPECT_EQ(settings.videoResolutionType(), VideoResolutionType::HD1080At60);
    EXPECT_EQ(settings.liveStreamAccount().videoQuality, 15);
    EXPECT_EQ(session->writerResets, 2);  // as stored, and after the answer
}

// The live controls name the selected account and take its service's
// buttons: renaming or removing it in the settings rebuilds them, and tells
// the remote, when the settings close.
TEST_F(ClosingFixture, RenamingOrRemovingTheSelectedAccountRebuildsTheLiveControls) {
    struct Case {
        const char* name;
        std::function<void(AccountListController&)> change;
        const char* label;
        const char* recordButton;
    };
    auto rename = [](AccountListController& accounts) {
        accounts.openPane(0);
        accounts.userChanged(A::kNameKey, "Club TV");
        accounts.userChanged(A::kStreamLinkKey, "rtmp://127.0.0.1/live/");
        accounts.userChanged(A::kStreamKeyKey, "club-key");
        ASSERT_TRUE(accounts.closePane());
    };
    const Case cases[] = {
        {"renamed", rename, "Club TV", "Sidebar-Record"},
        // The selection goes back to the first account, here one of the video platform.
        {"removed", [](AccountListController& accounts) { accounts.removeAccount(0); }, "Platform", "Sidebar-Setup"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        defaults.setObject(A::kAccountsKey,
                           QVariantList{QVariantMap{{A::kNameKey, "Club"}, {A::kServiceTypeKey, 5}},
                                        QVariantMap{{A::kNameKey, "Platform"}, {A::kServiceTypeKey, 0}}});
        defaults.setInteger(A::kSelectedKey, 0);
        setLive(true, false, false);
        controller->setupLiveStreamUI();
        ASSERT_EQ(controller->liveStreamLabelText(), "Club");
        open();
        c.change(host->accounts());
        close();
        EXPECT_EQ(controller->liveStreamLabelText(), c.label);
        EXPECT_EQ(controller->recordButtonImage(), c.recordButton);
        EXPECT_EQ(remote.statuses.filter(QRegularExpression("^15:")),
                  QStringList{QStringLiteral("15:%1").arg(controller->liveStreamStatusMask())});
    }
}

// "Mute Audio" switched on the settings pages, whatever runs and however the
// window closes: the audio button shows the stored value, and the stream and
// the recording (the session) and the remote follow it as after the button.
TEST_F(ClosingFixture, MuteAudioStoredOnThePagesReachesTheButtonTheSessionAndTheRemote) {
    enum class Running { Nothing, Recording, Paused, Live, LiveAndRecording };
    const struct {
        const char* name;
        Running running;
    } states[] = {{"idle", Running::Nothing},
                  {"recording", Running::Recording},
                  {"paused", Running::Paused},
                  {"live", Running::Live},
                  {"live and recording", Running::LiveAndRecording}};
    const struct {
        const char* name;
        std::function<void(SettingsDialog&)> close;
    } ways[] = {{"Done", [](SettingsDialog& d) { d.finish(); }},
                {"Escape", [](SettingsDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
                {"window manager's close", [](SettingsDialog& d) { d.close(); }}};
    const QString mutedStatus = QString::number(int64_t(RemoteStatusCode::AudioMuted));
    for (const auto& state : states) {
        for (const auto& way : ways) {
            for (const bool muted : {true, false}) {
                SCOPED_TRACE(std::string(state.name) + ", " + way.name + (muted ? ", switched on" : ", switched off"));
                if (controller->audioButton().selected == muted) controller->toggleAudio();
                ASSERT_EQ(settings.audioIsMuted(), !muted);
                const bool recording = state.running == Running::Recording || state.running == Running::LiveAndRecording;
                session->status = recording                           ? TQMovieWriterStatus::Recording
                                  : state.running == Running::Paused ? TQMovieWriterStatus::Paused
                                                                      : TQMovieWriterStatus::None;
                const bool live = state.running == Running::Live || state.running == Running::LiveAndRecording;
                session->state = live ? TQLiveStreamState::Streaming : TQLiveStreamState::None;
                open();
                edit("SettingsAudioIsMutedKey", muted);
                way.close(*host->dialog());
                EXPECT_EQ(controller->audioButton().selected, muted);
                EXPECT_EQ(session->muted, muted);
                EXPECT_EQ(settings.audioIsMuted(), muted);
                EXPECT_TRUE(remote.statuses.contains(QStringLiteral("%1:%2").arg(mutedStatus).arg(muted ? 1 : 0)))
                    << remote.statuses.join(" ").toStdString();
            }
        }
    }
    session->status = TQMovieWriterStatus::None;
    session->state = TQLiveStreamState::None;
}
