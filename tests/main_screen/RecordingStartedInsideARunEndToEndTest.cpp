// A recording started while a stream runs, after a live setting was stored
// with the Settings window left open: it records as the layout the run
// started with says, whichever way it starts (R, the record button, the
// remote's start, the question's "Start Now"), and before or after a first
// recording of the same stream was stopped and saved. Each row streams to the
// local nginx-rtmp, starts the recording, stops what runs and checks the
// controls and the question, a movie for every recording shown (decoded:
// the pictures of its own time), and what the server received (decoded: the
// stream's pictures went on through the recording). Where the run's layout
// records nothing (streaming only) the start shows no recording.
#include "FedCameraScreen.h"
#include "FreshSingletons.h"
#include "StoredDuringARun.h"

#include "main_screen/RecordingTimeLabel.h"
#include "main_screen/RemoteCommandHandler.h"
#include "main_screen/ScreenButton.h"
#include "support/MovieReader.h"
#include "support/NginxRtmpServer.h"

#include <QTest>
#include <algorithm>
#include <utility>
#include <vector>

namespace {
// Named apart from the other tables compiled beside it.
namespace inside_a_run {
constexpr int kSecond = 30;  // pictures of the test pattern

using Stored = StoredSettings;

enum class Layout { Combined, Separate, StreamOnly };
enum class Start { RecordKey, RecordButton, Remote, StartNow };

struct Row {
    const char* name;
    Layout layout;
    Stored change;  // what the window writes while the stream runs
    Start start;
    // A first recording of the stream is stopped and saved after the change,
    // before this one starts (separate buttons only).
    bool afterARecording = false;
    // The clips mode ("Space Saver"): every resume a file of its own.
    bool clips = false;
    // Started first while that first recording is still being saved: refused.
    bool firstWhileTheLastIsSaved = false;
};

void PrintTo(const Row& row, std::ostream* out) {
    *out << row.name;
}

NginxRtmpServer* sharedServer = nullptr;

// Fresh singletons first: the screen goes before them.
struct RecordingStartedInsideARun : ::testing::TestWithParam<Row>, FreshSingletons, FedCameraScreen {
    QString album;
    QString streamKey;
    int streamQuestion = -1;  // the alert asking whether to record, once the stream is up

    RecordingStartedInsideARun() : FedCameraScreen(TestPatternFeed::Pictures::IndexOnly) { feedWhileWaiting = true; }

    static void SetUpTestSuite() {
        sharedServer = new NginxRtmpServer;
        QString error;
        if (!sharedServer->start(&error)) ADD_FAILURE() << error.toStdString();
    }
    static void TearDownTestSuite() {
        delete sharedServer;
        sharedServer = nullptr;
    }

    UserDefaults& defaults() { return Settings::getInstance().defaults(); }

    void key(Qt::Key k) {
        QTest::keyClick(view.get(), k);
        QCoreApplication::processEvents();
    }

    void launch(const Row& row) {
        album = QStringLiteral("Inside A Run %1").arg(QString::fromLatin1(row.name));
        streamKey = QString::fromLatin1(row.name).toLower();
        UserDefaults& d = defaults();
        storeQuietRecording(d, album + " Clips");
        d.setBool("ShowStopConfirmationKey", true);
        d.setString("SettingsAlbumName", album);
        d.setBool("SettingsLiveStreamIsOnKey", true);
        d.setBool("SettingsLiveStreamSaveToDiskKey", row.layout != Layout::StreamOnly);
        d.setBool("SettingsLiveStreamUseSeparateUX", row.layout == Layout::Separate);
        // The combined stream starts without its recording: the row starts it.
        d.setInteger("SettingsLiveStreamSavingStateKey",
                     int64_t(row.start == Start::StartNow ? LiveStreamSavingState::Prompt : LiveStreamSavingState::Paused));
        d.setBool("SettingsRecordingModeKey", row.clips);
        d.setInteger("SettingsRecordingModeOptionKey", int64_t(AltRecordingModeOption::SpaceSaver));
        addStreamAccount(d, "Local", sharedServer->rtmpUrl("live", QString()), streamKey);
        // Selected by the rows that change the account.
        addStreamAccount(d, "Elsewhere", sharedServer->rtmpUrl("live", QString()), streamKey + "-elsewhere");
        storeAsTheSettingsWindow(d, {{LiveStreamAccount::kSelectedKey, QStringLiteral("Local")}});
        Settings::getInstance().setPreferences();
        openScreen();
    }

    bool publishing() const { return sharedServer->publishes(streamKey); }

    // A question's title, asked since `asked` alerts, answered with `button`.
    void answer(int asked, const char* title, const char* button) {
        ASSERT_EQ(alerts.alertCount(), asked + 1);
        EXPECT_EQ(alerts.lastAlert()->title, QString::fromLatin1(title));
        ASSERT_TRUE(alerts.press(asked, QString::fromLatin1(button)));
        QCoreApplication::processEvents();
    }

    void beginTheStream(Layout layout) {
        const int asked = alerts.alertCount();
        key(layout == Layout::Separate ? Qt::Key_L : Qt::Key_R);
        // Up on both sides, the screen's controls with it.
        ASSERT_TRUE(waitFor([&] {
            return screen->liveStreamingIsActive() && publishing() && screen->liveStreamIconButton().selected &&
                   (layout == Layout::Separate ? screen->startResumeButton().enabled : screen->stopButton().enabled);
        })) << "streaming " << screen->liveStreamingIsActive() << ", server receiving " << publishing();
        if (alerts.alertCount() > asked) streamQuestion = alerts.alertCount() - 1;
        EXPECT_FALSE(screen->videoRecordingIsActive());
        ASSERT_TRUE(play(kSecond));
    }

    // Stored as the window stores it, the window left open.
    void store(const Stored& change) {
        storeAsTheSettingsWindow(defaults(), change);
        QCoreApplication::processEvents();
        ASSERT_TRUE(play(2));
    }

    void startTheRecording(Start start) {
        switch (start) {
        case Start::RecordKey: key(Qt::Key_R); break;
        case Start::RecordButton:
            QTest::mouseClick(view->startResumeButton(), Qt::LeftButton);
            QCoreApplication::processEvents();
            break;
        case Start::Remote: screen->remoteCommands().vardloCentralTextFromRemote(QStringLiteral("5:0")); break;
        case Start::StartNow:
            ASSERT_GE(streamQuestion, 0) << "the stream asked nothing";
            EXPECT_EQ(alerts.alert(streamQuestion).title, QStringLiteral("Live Streaming Has Started"));
            ASSERT_TRUE(alerts.press(streamQuestion, QStringLiteral("Start Now")));
            QCoreApplication::processEvents();
            break;
        }
    }

    // The record button, its timer and the capture show a recording.
    bool recordingShown() {
        return screen->startResumeButton().selected && screen->startResumeButton().image == "Sidebar-Pause" &&
               screen->stopButton().enabled && ui.recordingTimerLabel()->timer().counting();
    }

    // A first recording of the stream, stopped and saved while the stream goes on.
    void recordAndStop(const Row& row) {
        key(Qt::Key_R);
        ASSERT_TRUE(waitFor([&] { return screen->videoRecordingIsActive(); }));
        ASSERT_TRUE(play(kSecond));
        store(row.change);
        ASSERT_FALSE(HasFatalFailure());
        const int asked = alerts.alertCount();
        key(Qt::Key_S);
        ASSERT_EQ(alerts.alertCount(), asked + 1);
        EXPECT_EQ(alerts.lastAlert()->title, QStringLiteral("Stop Recording?"));
        ASSERT_TRUE(alerts.press(asked, QStringLiteral("YES")));
        if (row.firstWhileTheLastIsSaved) {
            // The save has begun: the program will not record yet, says so and shows no recording.
            ASSERT_TRUE(screen->liveSession().isSaving());
            startTheRecording(row.start);
            ASSERT_FALSE(HasFatalFailure());
            ASSERT_TRUE(alerts.visibleToast());
            EXPECT_EQ(alerts.visibleToast()->title, QStringLiteral("Still Saving"));
            EXPECT_FALSE(screen->startResumeButton().selected);
            EXPECT_NE(screen->startResumeButton().image, QStringLiteral("Sidebar-Pause"));
            EXPECT_FALSE(ui.recordingTimerLabel()->timer().counting());
            EXPECT_FALSE(screen->videoRecordingIsActive());
        }
        QCoreApplication::processEvents();
        ASSERT_TRUE(waitFor([&] { return !screen->videoRecordingIsActive() && !screen->liveSession().isSaving(); }));
        ASSERT_EQ(movies().size(), size_t(1));
        EXPECT_TRUE(screen->liveStreamingIsActive());
        EXPECT_TRUE(publishing());
        ASSERT_TRUE(play(kSecond / 2));
    }

    void answerStop(const char* question) {
        const int asked = alerts.alertCount();
        key(Qt::Key_S);
        answer(asked, question, "YES");
    }

    std::vector<QString> movies() const { return moviesInAlbum(album); }

    // Pictures of a movie from the feed's pictures `from` up to `to`.
    static size_t picturesBetween(const MovieReader::Movie& movie, int64_t from, int64_t to) {
        size_t count = 0;
        for (const MovieReader::Picture& p : movie.pictures)
            if (p.index && *p.index >= from && *p.index < to) ++count;
        return count;
    }
};

const Stored kUnchanged{};
const Stored kSaveToDiskOff{{"SettingsLiveStreamSaveToDiskKey", false}};
const Stored kSaveToDiskOn{{"SettingsLiveStreamSaveToDiskKey", true}};
const Stored kSeparateOn{{"SettingsLiveStreamUseSeparateUX", true}};
const Stored kSeparateOff{{"SettingsLiveStreamUseSeparateUX", false}};
const Stored kSaveToDiskAndSeparateOn{{"SettingsLiveStreamSaveToDiskKey", true}, {"SettingsLiveStreamUseSeparateUX", true}};
const Stored kLiveOff{{"SettingsLiveStreamIsOnKey", false}};
const Stored kOtherAccount{{LiveStreamAccount::kSelectedKey, QStringLiteral("Elsewhere")}};

std::vector<Row> rows() {
    using L = Layout;
    using S = Start;
    return {
        // Separate buttons: a second recording after the first was saved, the stream going on.
        {"Separate_SaveToDiskOff_SecondByKey", L::Separate, kSaveToDiskOff, S::RecordKey, true},
        {"Separate_SaveToDiskOff_SecondByButton", L::Separate, kSaveToDiskOff, S::RecordButton, true},
        {"Separate_SaveToDiskOff_SecondByRemote", L::Separate, kSaveToDiskOff, S::Remote, true},
        {"Separate_SaveToDiskOff_SecondByKey_Clips", L::Separate, kSaveToDiskOff, S::RecordKey, true, true},
        {"Separate_SeparateOff_SecondByButton", L::Separate, kSeparateOff, S::RecordButton, true},
        {"Separate_LiveOff_SecondByRemote", L::Separate, kLiveOff, S::Remote, true},
        {"Separate_AccountChanged_SecondByKey", L::Separate, kOtherAccount, S::RecordKey, true},
        {"Separate_Unchanged_SecondByRemote", L::Separate, kUnchanged, S::Remote, true},
        // ... started first while the first one is still being saved.
        {"Separate_SaveToDiskOff_SecondByKeyWhileSaved", L::Separate, kSaveToDiskOff, S::RecordKey, true, false, true},
        {"Separate_SaveToDiskOff_SecondByRemoteWhileSaved", L::Separate, kSaveToDiskOff, S::Remote, true, false, true},
        // Separate buttons: the stream's first recording.
        {"Separate_SaveToDiskOff_FirstByRemote", L::Separate, kSaveToDiskOff, S::Remote},
        {"Separate_LiveOff_FirstByKey", L::Separate, kLiveOff, S::RecordKey},
        // One button: the stream went up without its recording.
        {"Combined_SaveToDiskOff_ByKey", L::Combined, kSaveToDiskOff, S::RecordKey},
        {"Combined_SeparateOn_ByButton", L::Combined, kSeparateOn, S::RecordButton},
        {"Combined_LiveOff_ByRemote", L::Combined, kLiveOff, S::Remote},
        {"Combined_AccountChanged_ByKey", L::Combined, kOtherAccount, S::RecordKey},
        {"Combined_SaveToDiskOff_StartNow", L::Combined, kSaveToDiskOff, S::StartNow},
        {"Combined_SeparateOn_StartNow_Clips", L::Combined, kSeparateOn, S::StartNow, false, true},
        // Streaming only: the run records nothing, whatever is stored meanwhile.
        {"StreamOnly_SaveToDiskOn_ByKey", L::StreamOnly, kSaveToDiskOn, S::RecordKey},
        {"StreamOnly_SaveToDiskAndSeparateOn_ByButton", L::StreamOnly, kSaveToDiskAndSeparateOn, S::RecordButton},
        {"StreamOnly_LiveOff_ByRemote", L::StreamOnly, kLiveOff, S::Remote},
    };
}

std::string rowName(const ::testing::TestParamInfo<Row>& info) {
    return info.param.name;
}
}  // namespace inside_a_run
using RecordingStartedInsideARun = inside_a_run::RecordingStartedInsideARun;
}  // namespace

TEST_P(RecordingStartedInsideARun, RecordsAsTheRunsLayoutSaysAndEveryRecordingShownIsWritten) {
    using namespace inside_a_run;
    const Row& row = GetParam();
    launch(row);
    ASSERT_NE(ui.recordingTimerLabel(), nullptr);
    beginTheStream(row.layout);
    ASSERT_FALSE(HasFatalFailure());
    if (row.afterARecording) recordAndStop(row);
    else store(row.change);
    ASSERT_FALSE(HasFatalFailure());
    const size_t before = movies().size();

    const int64_t from = camera.feed.nextFrameIndex();
    startTheRecording(row.start);
    ASSERT_FALSE(HasFatalFailure());
    const bool records = row.layout != Layout::StreamOnly;
    if (records) {
        ASSERT_TRUE(waitFor([&] { return recordingShown(); })) << "no recording shown";
        // What is shown records.
        EXPECT_TRUE(screen->videoRecordingIsActive());
        EXPECT_TRUE(capture->movieWriterIsSet());
        EXPECT_TRUE(remote.statuses.contains("7:0"));
    } else {
        ASSERT_TRUE(play(2));
        EXPECT_FALSE(screen->videoRecordingIsActive());
        EXPECT_FALSE(capture->movieWriterIsSet());
        EXPECT_NE(screen->startResumeButton().image, QStringLiteral("Sidebar-Pause"));
    }
    ASSERT_TRUE(play(kSecond));
    const int64_t to = camera.feed.nextFrameIndex();
    // The stream goes on to the account it started with.
    EXPECT_TRUE(publishing());

    switch (row.layout) {
    case Layout::Separate:
        answerStop("Stop Recording?");
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(waitFor([&] { return !screen->videoRecordingIsActive() && !screen->liveSession().isSaving(); }));
        EXPECT_TRUE(screen->liveStreamingIsActive());
        ASSERT_TRUE(play(kSecond / 2));
        {
            const int asked = alerts.alertCount();
            key(Qt::Key_L);
            answer(asked, "Stop Live Streaming?", "Yes");
        }
        break;
    case Layout::Combined: answerStop("Stop Recording and Live Streaming?"); break;
    case Layout::StreamOnly: answerStop("Stop Live Streaming?"); break;
    }
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(waitFor([&] {
        return !screen->isRecordingOrStreaming() && !screen->liveSession().isSaving() &&
               capture->readyToResumeRecording() && !publishing();
    })) << "streaming " << screen->liveStreamingIsActive() << ", recording " << screen->videoRecordingIsActive();
    // Nothing runs: the controls are at rest.
    EXPECT_FALSE(screen->startResumeButton().selected);
    EXPECT_FALSE(screen->stopButton().enabled);
    EXPECT_FALSE(ui.recordingTimerLabel()->timer().counting());

    // A movie for every recording shown; the one started inside the run holds its own time.
    const auto movies = this->movies();
    ASSERT_EQ(movies.size(), before + (records ? 1 : 0)) << "recordings shown, each to be saved";
    size_t ofTheStart = 0;
    for (const QString& movie : movies) {
        const MovieReader::Movie read = MovieReader::read(movie, true);
        EXPECT_GT(read.pictures.size(), size_t(10)) << movie.toStdString();
        ofTheStart = std::max(ofTheStart, picturesBetween(read, from, to));
    }
    if (records) {
        EXPECT_GE(ofTheStart, size_t(to - from) * 3 / 4) << "of " << (to - from) << " pictures recorded";
    }

    // The server received the stream's pictures through the recording.
    ASSERT_TRUE(waitFor([&] { return !sharedServer->stat().contains(QStringLiteral("<name>%1</name>").arg(streamKey)); }));
    const MovieReader::Movie received = MovieReader::read(sharedServer->recordingPath(streamKey), true);
    ASSERT_TRUE(received.error.isEmpty()) << received.error.toStdString();
    // A stream that loses its pictures loses every one of them; the stream's
    // encoder may drop some on a busy machine (and logs it), so how many of
    // the rest arrive says nothing of the run.
    EXPECT_GT(picturesBetween(received, from, to), size_t(0))
        << "of " << (to - from) << " pictures streamed while the recording ran";
}

INSTANTIATE_TEST_SUITE_P(Rows, RecordingStartedInsideARun, ::testing::ValuesIn(inside_a_run::rows()),
                         inside_a_run::rowName);
