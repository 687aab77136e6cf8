// A setting changed in the Settings window is stored at once; the window may
// stay open beside the camera window, whose keys go on working. Every row
// stores its change as the window does (the defaults written, nothing
// reloaded) with the window left open, or closes the window first, then acts
// at the camera screen: the real capture fed by the test pattern one picture
// at a time, the screen's delays on a manual clock, streams to the local
// nginx-rtmp, the movies decoded. The action acts on what is stored; what runs
// keeps what it started with and the next recording takes the change.
#include "FedCameraScreen.h"
#include "FreshSingletons.h"

#include "app/SettingsSnapshot.h"
#include "main_screen/RemoteCommandHandler.h"
#include "platform/MediaStore.h"
#include "support/MovieReader.h"
#include "support/NginxRtmpServer.h"

#include <QTest>
#include <functional>
#include <utility>
#include <vector>

namespace {
// Named apart from the other tables compiled beside it.
namespace follow {
constexpr int kSecond = 30;     // pictures of the test pattern

using Stored = std::vector<std::pair<QString, QVariant>>;

enum class Window { LeftOpen, ClosedFirst };

struct SettingsFollowTheStore;

struct Row {
    const char* name;
    Stored before;  // stored at the launch
    Stored change;  // what the window writes
    // Before the change: what runs as it is made (nothing for most rows).
    std::function<void(SettingsFollowTheStore&)> running;
    std::function<void(SettingsFollowTheStore&)> actAndCheck;
};

void PrintTo(const Row& row, std::ostream* out) {
    *out << row.name;
}

NginxRtmpServer* sharedNginx = nullptr;

// Fresh singletons first: the screen goes before them. The pictures carry
// only their index: the movies are counted and measured.
struct SettingsFollowTheStore : ::testing::TestWithParam<std::tuple<Row, Window>>, FreshSingletons, FedCameraScreen {
    QString album;
    uint64_t bytesAtLaunch = 0;

    SettingsFollowTheStore() : FedCameraScreen(TestPatternFeed::Pictures::IndexOnly) {
        // The camera gives pictures while the screen is awaited.
        feedWhileWaiting = true;
    }

    static void SetUpTestSuite() {
        sharedNginx = new NginxRtmpServer;
        QString error;
        if (!sharedNginx->start(&error)) ADD_FAILURE() << error.toStdString();
    }
    static void TearDownTestSuite() {
        delete sharedNginx;
        sharedNginx = nullptr;
    }

    Settings& settings() { return Settings::getInstance(); }
    UserDefaults& defaults() { return settings().defaults(); }
    NginxRtmpServer& nginx() { return *sharedNginx; }

    void key(Qt::Key k) {
        QTest::keyClick(view.get(), k);
        QCoreApplication::processEvents();
    }

    void launch(const Stored& before) {
        album = QStringLiteral("Follow %1")
                    .arg(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name())
                             .replace('/', ' '));
        UserDefaults& d = defaults();
        storeQuietRecording(d, album + " Clips");
        d.setInteger("SettingsLiveStreamSavingStateKey", int64_t(LiveStreamSavingState::Recording));
        d.setBool("SettingsPromptForDurationIsOnKey", false);
        d.setInteger("SettingsHighlightsDurationKey", 1);
        d.setString("SettingsAlbumName", album);
        LiveStreamAccount account("Local");
        account.type = static_cast<int64_t>(LiveStreamServiceType::Other);
        account.setStreamLink(nginx().rtmpUrl("live", QString()));
        account.key = "vardlo";
        account.addToLiveStreamAccounts(d, SecretStore::shared());
        for (const auto& [k, v] : before) d.setObject(k, v);
        bytesAtLaunch = nginx().bytesIn().value_or(0);
        settings().setPreferences();
        openScreen();
    }

    // Stored as the window stores it; then, as the row says, the window is
    // left open (the user goes to the camera window) or closed first.
    void store(const Stored& change, Window window) {
        const SettingsSnapshot opened = SettingsSnapshot::of(settings());
        for (const auto& [k, v] : change) defaults().setObject(k, v);
        if (window == Window::ClosedFirst) {
            settings().setPreferences();
            screen->settingsReloaded();
            if (screen->applyClosedSettings(opened, false)) screen->rebuildMovieWriterForSettings();
        }
        QCoreApplication::processEvents();
        ASSERT_TRUE(play(2));
    }

    // R: a recording (and the stream, where R starts it too) runs for a second.
    void recordASecond() {
        key(Qt::Key_R);
        ASSERT_TRUE(waitFor([&] { return screen->videoRecordingIsActive() && capture->movieWriterIsSet(); }));
        ASSERT_TRUE(play(kSecond));
    }
    // S: stops, answering YES when the user is asked, and waits for the save.
    void stopAndSave() {
        const auto asked = alerts.alertCount();
        key(Qt::Key_S);
        if (alerts.alertCount() > asked) {
            ASSERT_TRUE(alerts.press(alerts.alertCount() - 1, "YES"));
        }
        ASSERT_TRUE(waitFor([&] {
            return !screen->isRecordingOrStreaming() && !screen->liveSession().isSaving() && capture->readyToResumeRecording();
        }));
    }
    std::vector<QString> movies(const QString& title) {
        MediaStore& library = MediaStore::sharedLibrary();
        std::vector<QString> paths;
        for (const MediaAlbum& a : library.fetchAlbumsWithTitle(title))
            for (const MediaAsset& asset : library.fetchAssetsInAlbum(a.identifier)) paths.push_back(library.filePath(asset));
        return paths;
    }
    std::vector<QString> movies() { return movies(album); }
    static size_t pictures(const QString& path) { return MovieReader::read(path, true).pictures.size(); }
    static QString size(const QString& path) {
        return MovieReader::streamField(path, "v:0", "width") + "x" + MovieReader::streamField(path, "v:0", "height");
    }
    // The server is shared by the rows: what it took since this one launched.
    bool streamed() const { return sharedNginx->bytesIn().value_or(0) > bytesAtLaunch + 10000; }
    bool highlightMadeForRemote() const {
        return remote.statuses.contains(QStringLiteral("%1:0").arg(int64_t(RemoteStatusCode::HighlightMade)));
    }
    QString lastToast() const {
        const auto toasts = alerts.toasts();
        return toasts.empty() ? QString() : toasts.back().message;
    }
};

const Stored kLiveOnly{{"SettingsLiveStreamIsOnKey", true}, {"SettingsLiveStreamSaveToDiskKey", false}};

// R goes live and records, or records only: one movie with pictures either way.
void goesLiveAndRecords(SettingsFollowTheStore& t) {
    t.key(Qt::Key_R);
    ASSERT_TRUE(t.waitFor([&] { return t.screen->liveStreamingIsActive() && t.screen->videoRecordingIsActive(); }));
    ASSERT_TRUE(t.play(kSecond));
    t.stopAndSave();
    EXPECT_TRUE(t.streamed());
    const auto movies = t.movies();
    ASSERT_EQ(movies.size(), 1u);
    EXPECT_GT(SettingsFollowTheStore::pictures(movies[0]), 10u);
}

void recordsOnly(SettingsFollowTheStore& t) {
    t.recordASecond();
    EXPECT_FALSE(t.screen->liveStreamingIsActive());
    t.stopAndSave();
    EXPECT_FALSE(t.streamed());
    const auto movies = t.movies();
    ASSERT_EQ(movies.size(), 1u);
    EXPECT_GT(SettingsFollowTheStore::pictures(movies[0]), 10u);
}

std::vector<Row> rows() {
    return {
        {"SaveStreamToDiskOn", kLiveOnly,
         {{"SettingsLiveStreamSaveToDiskKey", true}, {"SettingsLiveStreamUseSeparateUX", false}}, {},
         [](SettingsFollowTheStore& t) {
             EXPECT_FALSE(t.screen->usesSeparateLiveControls());
             goesLiveAndRecords(t);
         }},
        {"SaveStreamToDiskOnWithSeparateLiveControls", kLiveOnly,
         {{"SettingsLiveStreamSaveToDiskKey", true}, {"SettingsLiveStreamUseSeparateUX", true}}, {},
         [](SettingsFollowTheStore& t) {
             // The stream has a button of its own: R records.
             EXPECT_TRUE(t.screen->usesSeparateLiveControls());
             EXPECT_EQ(t.screen->liveStreamIconButton().image, "Sidebar-LiveStart");
             EXPECT_FALSE(t.screen->liveStreamIconButton().hidden);
             recordsOnly(t);
         }},
        {"LiveStreamingOff", kLiveOnly, {{"SettingsLiveStreamIsOnKey", false}}, {},
         [](SettingsFollowTheStore& t) {
             EXPECT_TRUE(t.screen->liveStreamIconButton().hidden);
             recordsOnly(t);
         }},
        {"PauseFreeVersion", {},
         {{"SettingsRecordingModeKey", true}, {"SettingsRecordingModeOptionKey", int(AltRecordingModeOption::PauseFree)}},
         {},
         [](SettingsFollowTheStore& t) {
             t.recordASecond();
             t.screen->pauseRecording();
             ASSERT_TRUE(t.waitFor([&] { return t.screen->videoRecordingIsPaused(); }));
             ASSERT_TRUE(t.play(kSecond));
             t.screen->resumeRecording();
             ASSERT_TRUE(t.waitFor([&] { return t.screen->videoRecordingIsActive(); }));
             ASSERT_TRUE(t.play(kSecond));
             t.stopAndSave();
             // The movie with the pause cut out, and the uncut one.
             const auto movies = t.movies();
             ASSERT_EQ(movies.size(), 2u);
             const size_t a = SettingsFollowTheStore::pictures(movies[0]);
             const size_t b = SettingsFollowTheStore::pictures(movies[1]);
             EXPECT_GT(std::max(a, b), std::min(a, b) + kSecond / 2);
         }},
        {"HighlightsSaveDuring", {{"SettingsHighlightsModeKey", int(HighlightsMode::Off)}},
         {{"SettingsHighlightsModeKey", int(HighlightsMode::SaveDuring)}}, {},
         [](SettingsFollowTheStore& t) {
             t.recordASecond();
             ASSERT_TRUE(t.play(kSecond));
             t.key(Qt::Key_H);
             EXPECT_EQ(t.lastToast(), "Saving Highlight...");
             t.screen->remoteCommands().vardloCentralTextFromRemote(QStringLiteral("28:1"));
             EXPECT_TRUE(t.highlightMadeForRemote());
             t.stopAndSave();
         }},
        {"HighlightsSaveAfter", {{"SettingsHighlightsModeKey", int(HighlightsMode::Off)}},
         {{"SettingsHighlightsModeKey", int(HighlightsMode::SaveAfter)}}, {},
         [](SettingsFollowTheStore& t) {
             t.recordASecond();
             ASSERT_TRUE(t.play(kSecond));
             t.screen->remoteCommands().vardloCentralTextFromRemote(QStringLiteral("28:1"));
             EXPECT_TRUE(t.highlightMadeForRemote());
             t.stopAndSave();
             EXPECT_EQ(t.movies(t.album + " Clips").size(), 1u);
         }},
        {"HighlightsOff", {{"SettingsHighlightsModeKey", int(HighlightsMode::SaveDuring)}},
         {{"SettingsHighlightsModeKey", int(HighlightsMode::Off)}}, {},
         [](SettingsFollowTheStore& t) {
             t.recordASecond();
             ASSERT_TRUE(t.play(kSecond));
             t.key(Qt::Key_H);
             EXPECT_EQ(t.lastToast(), "Highlights are not enabled. Turn on from Settings");
             t.screen->remoteCommands().vardloCentralTextFromRemote(QStringLiteral("28:1"));
             EXPECT_FALSE(t.highlightMadeForRemote());
             t.stopAndSave();
             EXPECT_TRUE(t.movies(t.album + " Clips").empty());
         }},
        {"ConfirmStopOn", {{"ShowStopConfirmationKey", false}}, {{"ShowStopConfirmationKey", true}}, {},
         [](SettingsFollowTheStore& t) {
             t.recordASecond();
             t.key(Qt::Key_S);
             ASSERT_TRUE(t.alerts.lastAlert());
             EXPECT_EQ(t.alerts.lastAlert()->title, "Stop Recording?");
             EXPECT_TRUE(t.screen->videoRecordingIsActive());
             ASSERT_TRUE(t.alerts.press(t.alerts.alertCount() - 1, "YES"));
             ASSERT_TRUE(t.waitFor([&] { return !t.screen->isRecordingOrStreaming() && !t.screen->liveSession().isSaving(); }));
         }},
        {"ConfirmStopOff", {{"ShowStopConfirmationKey", true}}, {{"ShowStopConfirmationKey", false}}, {},
         [](SettingsFollowTheStore& t) {
             t.recordASecond();
             const auto asked = t.alerts.alertCount();
             t.key(Qt::Key_S);
             EXPECT_EQ(t.alerts.alertCount(), asked);
             ASSERT_TRUE(t.waitFor([&] { return !t.screen->isRecordingOrStreaming() && !t.screen->liveSession().isSaving(); }));
             EXPECT_EQ(t.movies().size(), 1u);
         }},
        {"AlbumRenamed", {}, {{"SettingsAlbumName", "Renamed While Open"}}, {},
         [](SettingsFollowTheStore& t) {
             const size_t before = t.movies("Renamed While Open").size();
             t.recordASecond();
             t.stopAndSave();
             EXPECT_TRUE(t.movies().empty());
             EXPECT_EQ(t.movies("Renamed While Open").size(), before + 1);
         }},
        {"CustomOutput720p", {{"SettingsVideoCustomizeKey", false}},
         {{"SettingsVideoCustomizeKey", true}, {"SettingsVideoResolutionKey", int(VideoResolutionType::HD720)},
          {"SettingsVideoBitRateKey", "6"}},
         {},
         [](SettingsFollowTheStore& t) {
             t.recordASecond();
             t.stopAndSave();
             const auto movies = t.movies();
             ASSERT_EQ(movies.size(), 1u);
             EXPECT_EQ(SettingsFollowTheStore::size(movies[0]), "1280x720");
         }},
        {"BrandingOneOnPause", {{"SettingsShowBrandingOnPauseKey", 0}}, {{"SettingsShowBrandingOnPauseKey", 1}}, {},
         [](SettingsFollowTheStore& t) {
             EXPECT_TRUE(SBStorage::getInstance().brandingOne().showOnPause());
             EXPECT_FALSE(SBStorage::getInstance().brandingTwo().showOnPause());
             EXPECT_TRUE(t.screen->brandingShowOnPauseIsActive());
         }},
        // What runs keeps what it started with; the next recording takes the change.
        {"CustomOutput720pDuringARecording", {{"SettingsVideoCustomizeKey", false}},
         {{"SettingsVideoCustomizeKey", true}, {"SettingsVideoResolutionKey", int(VideoResolutionType::HD720)},
          {"SettingsVideoBitRateKey", "6"}},
         [](SettingsFollowTheStore& t) { t.recordASecond(); },
         [](SettingsFollowTheStore& t) {
             ASSERT_TRUE(t.play(kSecond));
             EXPECT_TRUE(t.screen->videoRecordingIsActive());
             t.stopAndSave();
             t.recordASecond();
             t.stopAndSave();
             auto movies = t.movies();
             ASSERT_EQ(movies.size(), 2u);
             QStringList sizes{SettingsFollowTheStore::size(movies[0]), SettingsFollowTheStore::size(movies[1])};
             sizes.sort();
             EXPECT_EQ(sizes, (QStringList{"1280x720", "1920x1080"}));
         }},
        {"SaveStreamToDiskOnDuringAStream", kLiveOnly,
         {{"SettingsLiveStreamSaveToDiskKey", true}, {"SettingsLiveStreamUseSeparateUX", false}},
         [](SettingsFollowTheStore& t) {
             t.key(Qt::Key_R);
             ASSERT_TRUE(t.waitFor([&] { return t.screen->liveStreamingIsActive(); }));
         },
         [](SettingsFollowTheStore& t) {
             // The stream goes on without a recording; the next one records.
             EXPECT_TRUE(t.screen->liveStreamingIsActive());
             EXPECT_FALSE(t.screen->videoRecordingIsActive());
             t.stopAndSave();
             EXPECT_TRUE(t.movies().empty());
             goesLiveAndRecords(t);
         }},
    };
}

std::string rowName(const ::testing::TestParamInfo<std::tuple<Row, Window>>& info) {
    return std::string(std::get<0>(info.param).name) +
           (std::get<1>(info.param) == Window::LeftOpen ? "_WindowLeftOpen" : "_WindowClosedFirst");
}
}  // namespace follow
using SettingsFollowTheStore = follow::SettingsFollowTheStore;
}  // namespace

TEST_P(SettingsFollowTheStore, TheNextActionActsOnWhatIsStored) {
    const auto& [row, window] = GetParam();
    launch(row.before);
    if (row.running) row.running(*this);
    ASSERT_FALSE(HasFatalFailure());
    store(row.change, window);
    ASSERT_FALSE(HasFatalFailure());
    row.actAndCheck(*this);
}

INSTANTIATE_TEST_SUITE_P(Rows, SettingsFollowTheStore,
                         ::testing::Combine(::testing::ValuesIn(follow::rows()),
                                            ::testing::Values(follow::Window::LeftOpen, follow::Window::ClosedFirst)),
                         follow::rowName);
