// A live setting stored while a stream (and its recording) runs, with the
// Settings window left open beside the camera window: what runs ends as it
// started, whichever way it ends. Each row starts in one layout (stream and
// recording on one button, on separate buttons, or streaming only), stores
// the change as the window does, ends the run and checks what the server
// still receives (the local nginx-rtmp), what was recorded (decoded), the
// question asked and what the controls show once nothing runs: the new layout.
#include "FedCameraScreen.h"
#include "FreshSingletons.h"
#include "StoredDuringARun.h"
#include "SuiteNginx.h"

#include "app/AppDelegate.h"

#include "main_screen/RemoteCommandHandler.h"
#include "main_screen/RecordingTimeLabel.h"
#include "main_screen/ScreenButton.h"
#include "support/FakeLifeCycle.h"
#include "support/MovieReader.h"

#include <QTest>
#include <utility>
#include <vector>

namespace {
// Named apart from the other tables compiled beside it.
namespace asstarted {
constexpr int kSecond = 30;  // pictures of the test pattern

using Stored = StoredSettings;

enum class Start { Combined, Separate, StreamOnly };
enum class End { StopKey, StopButton, RemoteStop, RemoteLiveStop, ServerGone, Quit };
// With separate buttons an end stops one of the two: the other goes on until its own stop.
enum class GoesOn { Nothing, Stream, Recording };

struct Row {
    const char* name;
    Start start;
    Stored change;  // what the window writes while the run goes on
    End end;
    const char* question;     // the stop question's title; none when nothing is asked
    GoesOn goesOn;
    size_t movies;            // recorded, each with pictures
    const char* recordImage;  // the record button once nothing runs
    // The account selected during the run: the next stream goes to it.
    bool nextStreamToTheNewAccount = false;
};

void PrintTo(const Row& row, std::ostream* out) {
    *out << row.name;
}

Stored layoutAtStart(Start start) {
    switch (start) {
    case Start::Combined:
        return {{"SettingsLiveStreamSaveToDiskKey", true}, {"SettingsLiveStreamUseSeparateUX", false}};
    case Start::Separate:
        return {{"SettingsLiveStreamSaveToDiskKey", true}, {"SettingsLiveStreamUseSeparateUX", true}};
    case Start::StreamOnly:
        return {{"SettingsLiveStreamSaveToDiskKey", false}, {"SettingsLiveStreamUseSeparateUX", false}};
    }
    return {};
}

// Fresh singletons first: the screen goes before them.
struct WhatRunsEndsAsItStarted : ::testing::TestWithParam<Row>, FreshSingletons, FedCameraScreen {
    QString album;
    FakeBackgroundTasks tasks{clock};
    FakeIdle idle;
    AppDelegate delegate{Settings::getInstance().defaults(), scheduler, tasks, idle};

    WhatRunsEndsAsItStarted() : FedCameraScreen(TestPatternFeed::Pictures::IndexOnly) { feedWhileWaiting = true; }

    static void SetUpTestSuite() { SuiteNginx::start(); }
    static void TearDownTestSuite() { SuiteNginx::stop(); }
    // The server a row took away comes back for the next rows.
    void TearDown() override { SuiteNginx::bringBack(); }

    UserDefaults& defaults() { return Settings::getInstance().defaults(); }

    void key(Qt::Key k) {
        QTest::keyClick(view.get(), k);
        QCoreApplication::processEvents();
    }

    void launch(Start start) {
        album = QStringLiteral("As Started %1").arg(QString::fromLatin1(GetParam().name));
        UserDefaults& d = defaults();
        storeQuietRecording(d, album + " Clips");
        d.setBool("ShowStopConfirmationKey", true);
        d.setBool("SettingsLiveStreamIsOnKey", true);
        d.setInteger("SettingsLiveStreamSavingStateKey", int64_t(LiveStreamSavingState::Recording));
        d.setString("SettingsAlbumName", album);
        addStreamAccount(d, "Local", SuiteNginx::server().rtmpUrl("live", QString()), "astarted");
        // A second account on the same server, selected by the rows that change the account.
        addStreamAccount(d, "Elsewhere", SuiteNginx::server().rtmpUrl("live", QString()), "elsewhere");
        storeAsTheSettingsWindow(d, {{LiveStreamAccount::kSelectedKey, QStringLiteral("Local")}});
        for (const auto& [k, v] : layoutAtStart(start)) d.setObject(k, v);
        Settings::getInstance().setPreferences();
        // The streaming-only record button shows the pause branding while live.
        SBStorage& sb = SBStorage::getInstance();
        BrandSettings one = sb.brandingOne();
        one.setShowOnPause(true);
        sb.setBrandingOne(one);
        openScreen();
    }

    // The local server receives a stream from the camera.
    bool publishing() const { return SuiteNginx::server().publishes(); }
    bool publishesNothing() const { return SuiteNginx::server().publishesNothing(); }
    // ... under this stream key.
    bool publishingTo(const char* key) const { return SuiteNginx::server().publishes(QLatin1String(key)); }

    // The program's quit: the application delegate stops what runs and waits
    // for the save, the camera going on meanwhile.
    void quit() {
        bool left = false;
        delegate.setMainViewController(screen.get());
        delegate.applicationWillTerminate([&] { left = true; }, 60);
        ASSERT_TRUE(play(kSecond));
        ASSERT_TRUE(waitFor([&] { return left; }));
    }

    void begin(Start start) {
        if (start == Start::Separate) {
            key(Qt::Key_L);
            // The screen has taken the stream's state: the record button is enabled again.
            ASSERT_TRUE(waitFor([&] { return screen->liveStreamIconButton().selected && screen->startResumeButton().enabled; }));
        }
        key(Qt::Key_R);
        ASSERT_TRUE(waitFor([&] {
            return screen->liveStreamingIsActive() && publishing() &&
                   (start == Start::StreamOnly || (screen->videoRecordingIsActive() && capture->movieWriterIsSet()));
        })) << "streaming " << screen->liveStreamingIsActive() << ", server receiving " << publishing()
            << ", recording " << screen->videoRecordingIsActive() << ", alerts " << alerts.alertCount();
        ASSERT_TRUE(play(kSecond));
    }

    // Stored as the window stores it, the window left open.
    void store(const Stored& change) {
        storeAsTheSettingsWindow(defaults(), change);
        QCoreApplication::processEvents();
        ASSERT_TRUE(play(2));
    }

    void endTheRun(const Row& row) {
        const int asked = alerts.alertCount();
        switch (row.end) {
        case End::StopKey: key(Qt::Key_S); break;
        case End::StopButton:
            QTest::mouseClick(view->stopButton(), Qt::LeftButton);
            QCoreApplication::processEvents();
            break;
        case End::RemoteStop: screen->remoteCommands().vardloCentralTextFromRemote(QStringLiteral("5:1")); break;
        case End::RemoteLiveStop: screen->remoteCommands().vardloCentralRequestFromRemote(QStringLiteral("1:0")); break;
        case End::ServerGone:
            // The stream fails once its retries have failed too.
            SuiteNginx::server().kill();
            // The retries' delays pass at once.
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    scheduler.advance(0.5);
                    return screen->liveSession().liveState() == TQLiveStreamState::Failed;
                },
                kWaitMs));
            QCoreApplication::processEvents();
            break;
        case End::Quit:
            quit();
            ASSERT_FALSE(HasFatalFailure());
            break;
        }
        if (!row.question) {
            EXPECT_EQ(alerts.alertCount(), asked);
            return;
        }
        ASSERT_EQ(alerts.alertCount(), asked + 1);
        EXPECT_EQ(alerts.lastAlert()->title, QString::fromLatin1(row.question));
        ASSERT_TRUE(alerts.press(alerts.alertCount() - 1, "YES"));
    }

    bool nothingRunsOrSaves() {
        return !screen->isRecordingOrStreaming() && !screen->liveSession().isSaving() &&
               capture->readyToResumeRecording();
    }

    std::vector<QString> movies() const { return moviesInAlbum(album); }
};

const Stored kSaveToDiskOn{{"SettingsLiveStreamSaveToDiskKey", true}, {"SettingsLiveStreamUseSeparateUX", true}};
const Stored kSaveToDiskOff{{"SettingsLiveStreamSaveToDiskKey", false}};
const Stored kSeparateOn{{"SettingsLiveStreamUseSeparateUX", true}};
const Stored kSeparateOff{{"SettingsLiveStreamUseSeparateUX", false}};
const Stored kLiveOff{{"SettingsLiveStreamIsOnKey", false}};
const Stored kOtherAccount{{LiveStreamAccount::kSelectedKey, QStringLiteral("Elsewhere")}};

const char* const kStopRecording = "Stop Recording?";
const char* const kStopLive = "Stop Live Streaming?";
const char* const kStopBoth = "Stop Recording and Live Streaming?";

std::vector<Row> rows() {
    return {
        // Streaming only: the stop ends the stream, nothing was recorded.
        {"StreamOnly_SaveToDiskOn_StopKey", Start::StreamOnly, kSaveToDiskOn, End::StopKey, kStopLive, GoesOn::Nothing, 0,
         "Sidebar-StartRecord"},
        {"StreamOnly_SaveToDiskOn_StopButton", Start::StreamOnly, kSaveToDiskOn, End::StopButton, kStopLive, GoesOn::Nothing, 0,
         "Sidebar-StartRecord"},
        {"StreamOnly_SaveToDiskOn_RemoteStop", Start::StreamOnly, kSaveToDiskOn, End::RemoteStop, nullptr, GoesOn::Nothing, 0,
         "Sidebar-StartRecord"},
        {"StreamOnly_SaveToDiskOn_RemoteLiveStop", Start::StreamOnly, kSaveToDiskOn, End::RemoteLiveStop, nullptr,
         GoesOn::Nothing, 0, "Sidebar-StartRecord"},
        {"StreamOnly_LiveOff_StopKey", Start::StreamOnly, kLiveOff, End::StopKey, kStopLive, GoesOn::Nothing, 0,
         "Sidebar-Record"},
        {"StreamOnly_Unchanged_RemoteLiveStop", Start::StreamOnly, {}, End::RemoteLiveStop, nullptr, GoesOn::Nothing, 0,
         "Sidebar-Record"},
        // Separate buttons: the stop ends the recording, the stream goes on until its own button.
        {"Separate_SaveToDiskOff_StopKey", Start::Separate, kSaveToDiskOff, End::StopKey, kStopRecording, GoesOn::Stream, 1,
         "Sidebar-Record"},
        {"Separate_SeparateOff_StopButton", Start::Separate, kSeparateOff, End::StopButton, kStopRecording, GoesOn::Stream, 1,
         "Sidebar-Record"},
        {"Separate_LiveOff_RemoteStop", Start::Separate, kLiveOff, End::RemoteStop, nullptr, GoesOn::Stream, 1,
         "Sidebar-Record"},
        {"StreamOnly_SaveToDiskOn_ServerGone", Start::StreamOnly, kSaveToDiskOn, End::ServerGone, nullptr,
         GoesOn::Nothing, 0, "Sidebar-StartRecord"},
        {"Separate_SaveToDiskOff_RemoteLiveStop", Start::Separate, kSaveToDiskOff, End::RemoteLiveStop, nullptr, GoesOn::Recording,
         1, "Sidebar-Record"},
        // One button: the stop ends both.
        {"Combined_SeparateOn_StopKey", Start::Combined, kSeparateOn, End::StopKey, kStopBoth, GoesOn::Nothing, 1,
         "Sidebar-StartRecord"},
        {"Combined_SaveToDiskOff_StopButton", Start::Combined, kSaveToDiskOff, End::StopButton, kStopBoth, GoesOn::Nothing, 1,
         "Sidebar-Record"},
        // The stream's failure leaves its recording going until stopped.
        {"Combined_SaveToDiskOff_ServerGone", Start::Combined, kSaveToDiskOff, End::ServerGone, nullptr,
         GoesOn::Recording, 1, "Sidebar-Record"},
        {"Combined_SeparateOn_RemoteLiveStop", Start::Combined, kSeparateOn, End::RemoteLiveStop, nullptr, GoesOn::Nothing, 1,
         "Sidebar-StartRecord"},
        // A quit ends everything, without a question.
        {"StreamOnly_SaveToDiskOn_Quit", Start::StreamOnly, kSaveToDiskOn, End::Quit, nullptr, GoesOn::Nothing, 0,
         "Sidebar-StartRecord"},
        {"Separate_SeparateOff_Quit", Start::Separate, kSeparateOff, End::Quit, nullptr, GoesOn::Nothing, 1,
         "Sidebar-Record"},
        {"Combined_SaveToDiskOff_Quit", Start::Combined, kSaveToDiskOff, End::Quit, nullptr, GoesOn::Nothing, 1,
         "Sidebar-Record"},
        // Another account selected: the stream goes on to its own server and
        // ends as it started; the next stream goes to the new account.
        {"StreamOnly_AccountChanged_StopKey", Start::StreamOnly, kOtherAccount, End::StopKey, kStopLive, GoesOn::Nothing,
         0, "Sidebar-Record", true},
        {"Separate_AccountChanged_RemoteLiveStop", Start::Separate, kOtherAccount, End::RemoteLiveStop, nullptr,
         GoesOn::Recording, 1, "Sidebar-StartRecord", true},
        {"Combined_AccountChanged_Quit", Start::Combined, kOtherAccount, End::Quit, nullptr, GoesOn::Nothing, 1,
         "Sidebar-Record"},
    };
}

std::string rowName(const ::testing::TestParamInfo<Row>& info) {
    return info.param.name;
}
}  // namespace asstarted
using WhatRunsEndsAsItStarted = asstarted::WhatRunsEndsAsItStarted;
}  // namespace

TEST_P(WhatRunsEndsAsItStarted, EndsAsItStartedAndTheControlsThenFollowTheStore) {
    const asstarted::Row& row = GetParam();
    launch(row.start);
    ASSERT_NE(ui.recordingTimerLabel(), nullptr);
    begin(row.start);
    ASSERT_FALSE(HasFatalFailure());
    const QString recordImage = screen->startResumeButton().image;
    const bool separate = screen->usesSeparateLiveControls();

    store(row.change);
    ASSERT_FALSE(HasFatalFailure());
    // The stream goes on to the account it started with.
    EXPECT_TRUE(publishingTo("astarted"));
    EXPECT_FALSE(publishingTo("elsewhere"));
    // What runs keeps its controls.
    EXPECT_EQ(screen->startResumeButton().image, recordImage);
    EXPECT_EQ(screen->usesSeparateLiveControls(), separate);
    EXPECT_TRUE(screen->stopButton().enabled);

    endTheRun(row);
    ASSERT_FALSE(HasFatalFailure());
    if (row.goesOn == asstarted::GoesOn::Stream) {
        ASSERT_TRUE(waitFor([&] { return !screen->videoRecordingIsActive() && !screen->liveSession().isSaving(); }));
        EXPECT_TRUE(screen->liveStreamingIsActive());
        EXPECT_TRUE(publishing());
        // The stream's own button, as it started.
        const int asked = alerts.alertCount();
        key(Qt::Key_L);
        ASSERT_EQ(alerts.alertCount(), asked + 1);
        EXPECT_EQ(alerts.lastAlert()->title, asstarted::kStopLive);
        ASSERT_TRUE(alerts.press(alerts.alertCount() - 1, "Yes"));
    } else if (row.goesOn == asstarted::GoesOn::Recording) {
        ASSERT_TRUE(waitFor([&] { return !screen->liveStreamingIsActive() && publishesNothing(); }));
        EXPECT_TRUE(screen->videoRecordingIsActive());
        ASSERT_TRUE(play(asstarted::kSecond));
        // The record button's stop, as it started.
        const int asked = alerts.alertCount();
        key(Qt::Key_S);
        ASSERT_EQ(alerts.alertCount(), asked + 1);
        EXPECT_EQ(alerts.lastAlert()->title, asstarted::kStopRecording);
        ASSERT_TRUE(alerts.press(alerts.alertCount() - 1, "YES"));
    }
    ASSERT_TRUE(waitFor([&] { return nothingRunsOrSaves() && publishesNothing(); }))
        << "streaming " << screen->liveStreamingIsActive() << ", server receiving " << publishing();

    const auto movies = this->movies();
    ASSERT_EQ(movies.size(), row.movies);
    for (const QString& movie : movies) EXPECT_GT(MovieReader::read(movie, true).pictures.size(), size_t(10));

    // Nothing runs: the controls are idle, in the layout now stored.
    ASSERT_TRUE(play(2));
    EXPECT_EQ(screen->startResumeButton().image, QString::fromLatin1(row.recordImage));
    EXPECT_FALSE(screen->startResumeButton().selected);
    EXPECT_FALSE(screen->stopButton().enabled);
    EXPECT_FALSE(screen->liveStreamIconButton().selected);
    EXPECT_FALSE(ui.recordingTimerLabel()->timer().counting());

    if (!row.nextStreamToTheNewAccount) return;
    key(row.start == asstarted::Start::Separate ? Qt::Key_L : Qt::Key_R);
    // Up on both sides: the screen has taken the stream's state and offers its stop.
    ASSERT_TRUE(waitFor([&] {
        return screen->liveSession().liveState() == TQLiveStreamState::Streaming && screen->liveStreamIconButton().selected &&
               publishing();
    }));
    EXPECT_TRUE(publishingTo("elsewhere"));
    EXPECT_FALSE(publishingTo("astarted"));
    // Its own stop: the server is left free for the next row.
    const int asked = alerts.alertCount();
    key(row.start == asstarted::Start::Separate ? Qt::Key_L : Qt::Key_S);
    ASSERT_EQ(alerts.alertCount(), asked + 1);
    ASSERT_TRUE(alerts.press(alerts.alertCount() - 1, row.start == asstarted::Start::Separate ? "Yes" : "YES"));
    ASSERT_TRUE(waitFor([&] { return nothingRunsOrSaves() && publishesNothing(); }));
}

INSTANTIATE_TEST_SUITE_P(Rows, WhatRunsEndsAsItStarted, ::testing::ValuesIn(asstarted::rows()), asstarted::rowName);
