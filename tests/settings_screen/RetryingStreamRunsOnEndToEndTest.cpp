// A stream whose server drops and comes back, streaming only (without a
// recording), with the Settings window left open beside the camera window:
// while the stream waits for its retry, Settings shows the page it shows
// while streaming (the live entries locked, the notice naming what waits),
// and "Live Streaming" switched off meanwhile changes nothing of the run: the
// stream that comes back sends pictures and sound, decoded from what the
// local nginx-rtmp recorded after the reconnection. Once the run has ended,
// Settings is idle again.
#include "main_screen/FedCameraScreen.h"
#include "main_screen/FreshSingletons.h"

#include "main_screen/ScreenButton.h"
#include "settings_screen/SettingsDialog.h"
#include "settings_screen/SettingsHost.h"
#include "support/MovieReader.h"
#include "support/NginxRtmpServer.h"

#include <QCheckBox>

namespace {
// Named apart from the other tables compiled beside it.
namespace retrying {
constexpr int kSecond = 30;  // pictures of the test pattern
constexpr const char* kStreamKey = "retrying";

// How the stream runs: on the record button, or on its own button beside it.
enum class Layout { StreamOnly, Separate };

struct Row {
    const char* name;
    Layout layout;
    bool liveStreamingOff;  // switched off while the stream waits for its retry
};

void PrintTo(const Row& row, std::ostream* out) {
    *out << row.name;
}

// Fresh singletons first: the screen and its settings go before them.
struct RetryingStreamRunsOn : ::testing::TestWithParam<Row>, FreshSingletons, FedCameraScreen {
    NginxRtmpServer nginx;
    std::unique_ptr<SettingsHost> host;

    RetryingStreamRunsOn() : FedCameraScreen(TestPatternFeed::Pictures::IndexOnly) { feedWhileWaiting = true; }
    ~RetryingStreamRunsOn() override { host.reset(); }

    UserDefaults& defaults() { return Settings::getInstance().defaults(); }

    void launch(Layout layout) {
        QString error;
        ASSERT_TRUE(nginx.start(&error)) << error.toStdString();
        UserDefaults& d = defaults();
        storeQuietRecording(d, QStringLiteral("Retrying Stream Clips"));
        d.setBool("SettingsLiveStreamIsOnKey", true);
        d.setBool("SettingsLiveStreamSaveToDiskKey", layout == Layout::Separate);
        d.setBool("SettingsLiveStreamUseSeparateUX", layout == Layout::Separate);
        d.setBool("SettingsAudioIsMutedKey", false);
        LiveStreamAccount account("Local");
        account.type = static_cast<int64_t>(LiveStreamServiceType::Other);
        account.setStreamLink(nginx.rtmpUrl("live", QString()));
        account.key = kStreamKey;
        account.addToLiveStreamAccounts(d, SecretStore::shared());
        Settings::getInstance().setPreferences();
        openScreen();
        ASSERT_FALSE(HasFatalFailure());
        host = std::make_unique<SettingsHost>(*screen, Settings::getInstance(), SecretStore::shared(),
                                              SBStorage::getInstance(), CameraSettingsDelegate::Screen{});
        host->show(view.get());
        // The page with the "Live Streaming" switch.
        host->controller().openChild(QStringLiteral("LiveStreamSettings"));
        QCoreApplication::processEvents();
    }

    // Clicked on the camera window (the Settings window has the keyboard).
    void click(ScreenButton* button) {
        QTest::mouseClick(button, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    // The stream's own start and stop: the live button, or the record and stop buttons.
    ScreenButton* startButton() const {
        return GetParam().layout == Layout::Separate ? view->liveStreamIconButton() : view->startResumeButton();
    }
    ScreenButton* stopButton() const {
        return GetParam().layout == Layout::Separate ? view->liveStreamIconButton() : view->stopButton();
    }

    bool publishing() const { return nginx.publishes(); }
    bool streaming() const { return screen->liveSession().liveState() == TQLiveStreamState::Streaming; }

    SettingsScreenController& settingsPage() { return host->controller(); }
    bool liveSwitchOnThePage() { return host->dialog()->page()->findChild<QCheckBox*>("SettingsLiveStreamIsOnKey"); }
};

std::vector<Row> rows() {
    return {
        {"StreamOnly_LiveStreamingOff", Layout::StreamOnly, true},
        {"Separate_LiveStreamingOff", Layout::Separate, true},
        {"StreamOnly_Unchanged", Layout::StreamOnly, false},
        {"Separate_Unchanged", Layout::Separate, false},
    };
}

std::string rowName(const ::testing::TestParamInfo<Row>& info) {
    return info.param.name;
}
}  // namespace retrying
using RetryingStreamRunsOn = retrying::RetryingStreamRunsOn;
}  // namespace

TEST_P(RetryingStreamRunsOn, SettingsKeepsTheRunLockedAndTheStreamThatComesBackSendsPicturesAndSound) {
    const retrying::Row& row = GetParam();
    launch(row.layout);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(liveSwitchOnThePage()) << "idle: the switch is on the page";

    click(startButton());
    ASSERT_TRUE(waitFor([&] { return streaming() && publishing() && screen->liveStreamIconButton().selected; }))
        << "state " << int(screen->liveSession().liveState()) << ", server receiving " << publishing() << ", alerts "
        << alerts.alertCount() << ", toast " << (alerts.visibleToast() ? alerts.visibleToast()->message.toStdString() : "");
    ASSERT_FALSE(screen->videoRecordingIsActive()) << "streaming only";
    ASSERT_TRUE(play(retrying::kSecond));
    const QSet<QString> lockedWhileStreaming = settingsPage().hiddenKeys();
    ASSERT_TRUE(lockedWhileStreaming.contains("SettingsLiveStreamIsOnKey"));
    ASSERT_EQ(settingsPage().notice(), CameraSettingsDelegate::kAppliesFromNextNotice);

    // The server goes away: the stream waits for its retry.
    const int64_t firstAfterTheDrop = camera.feed.nextFrameIndex();
    nginx.kill();
    ASSERT_TRUE(waitFor([&] { return screen->liveSession().liveState() == TQLiveStreamState::Reconnecting; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(settingsPage().hiddenKeys(), lockedWhileStreaming) << "the live entries stay locked";
    EXPECT_EQ(settingsPage().notice(), CameraSettingsDelegate::kAppliesFromNextNotice);
    EXPECT_FALSE(liveSwitchOnThePage());
    if (row.liveStreamingOff) {
        // Stored as any other writer of the store does (the window's switch is locked).
        defaults().setBool("SettingsLiveStreamIsOnKey", false);
        QCoreApplication::processEvents();
    }

    // The server comes back on the same port: the retry reconnects.
    QString error;
    ASSERT_TRUE(nginx.restart(&error)) << error.toStdString();
    ASSERT_TRUE(waitFor([&] { return streaming() && publishing(); }, 4 * kWaitMs))
        << "state " << int(screen->liveSession().liveState());
    EXPECT_TRUE(screen->liveStreamIconButton().selected);
    EXPECT_EQ(settingsPage().notice(), CameraSettingsDelegate::kAppliesFromNextNotice);
    // The camera goes on until the server has recorded a second of pictures
    // since the reconnection (its recording starts anew at each publish),
    // however many a busy encoder drops on the way; bounded by the pictures fed.
    size_t recorded = 0;
    for (int round = 0; round < 40 && recorded < size_t(retrying::kSecond); ++round) {
        ASSERT_TRUE(play(retrying::kSecond / 2));
        recorded = MovieReader::read(nginx.recordingPath(retrying::kStreamKey), true).pictures.size();
    }
    EXPECT_GE(recorded, size_t(retrying::kSecond)) << "pictures reach the server after the reconnection";

    // The stream's own stop, as it started.
    click(stopButton());
    ASSERT_TRUE(waitFor([&] { return !screen->recordingOrStreamRuns() && nginx.publishesNothing(); }))
        << "streaming " << screen->liveStreamingIsActive() << ", server receiving " << publishing();
    // The server has closed its recording once the stream is gone from its list.
    ASSERT_TRUE(waitFor([&] { return !nginx.stat().contains(QStringLiteral("<name>%1</name>").arg(retrying::kStreamKey)); }));

    // What the server recorded since the reconnection: pictures fed after the drop, and sound.
    const MovieReader::Movie received = MovieReader::read(nginx.recordingPath(retrying::kStreamKey));
    ASSERT_TRUE(received.error.isEmpty()) << received.error.toStdString();
    EXPECT_GE(received.pictures.size(), size_t(retrying::kSecond));
    if (!received.pictures.empty()) {
        ASSERT_TRUE(received.pictures.front().index.has_value());
        EXPECT_GE(*received.pictures.front().index, firstAfterTheDrop);
    }
    EXPECT_TRUE(received.hasAudio);
    EXPECT_GE(received.audioSeconds(), 0.5);

    // Nothing runs: Settings is idle again, over the store as it is now.
    QCoreApplication::processEvents();
    EXPECT_FALSE(settingsPage().hiddenKeys().contains("SettingsLiveStreamIsOnKey"));
    EXPECT_TRUE(settingsPage().notice().isEmpty());
    EXPECT_TRUE(liveSwitchOnThePage());
}

INSTANTIATE_TEST_SUITE_P(Rows, RetryingStreamRunsOn, ::testing::ValuesIn(retrying::rows()), retrying::rowName);
