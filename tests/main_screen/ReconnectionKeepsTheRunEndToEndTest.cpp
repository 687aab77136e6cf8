// A stream that drops and comes back by itself goes on as the user left the
// run: a pause stays a pause (its mute and its branding on the stream, nothing
// of it in the movie), a recording stays a recording, nothing recording stays
// so, and no question is asked again, whatever live setting was stored during
// the run. The camera screen over the real capture, fed by the test pattern
// one picture (and its sound) at a time, its delays on a manual clock (the
// session's own retry delay among them), streams to a local nginx-rtmp that is
// stopped and started again on the same port; what the server received after
// the reconnection and what was recorded are decoded.
//
// And the question asked when a stream goes up, whether to record it, closes
// once that is done or moot by any other way (the remote, the key, the
// button, the stream's end): its "Start Now" then does nothing.
#include "FedCameraScreen.h"
#include "FreshSingletons.h"
#include "PauseOnTheStream.h"
#include "SuiteNginx.h"

#include "main_screen/RemoteCommandHandler.h"
#include "main_screen/RecordingTimeLabel.h"
#include "main_screen/ScreenButton.h"
#include "platform/MediaStore.h"
#include "support/MovieReader.h"

#include <QTest>
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace {
// Named apart from the other tables compiled beside it.
namespace reconnection {
constexpr int kSecond = 30;  // pictures of the test pattern
constexpr const char* kStreamStarted = "Live Streaming Has Started";
constexpr const char* kStartNow = "Start Now";
constexpr const char* kWait = "Wait (I'll start later)";

using Stored = std::vector<std::pair<QString, QVariant>>;

enum class Layout { Combined, Separate };
// What the user made of the run before the server dropped.
enum class State { Recording, Paused, NothingRecording };

struct Row {
    const char* name;
    Layout layout;
    LiveStreamSavingState savingState;  // "When Streaming Starts" at the start
    const char* answer;                 // to the question the stream's start asks; none when none is asked
    State state;
    Stored change;  // stored during the run, as the Settings window stores it
};

void PrintTo(const Row& row, std::ostream* out) {
    *out << row.name;
}

// The camera screen streaming to the suite's server. Fresh singletons first:
// the screen goes before them.
struct StreamToTheLocalServer : FreshSingletons, FedCameraScreen {
    QString album;
    QString streamKey;

    StreamToTheLocalServer() : FedCameraScreen(TestPatternFeed::Pictures::IndexOnly) { feedWhileWaiting = true; }

    UserDefaults& defaults() { return Settings::getInstance().defaults(); }

    void key(Qt::Key k) {
        QTest::keyClick(view.get(), k);
        QCoreApplication::processEvents();
    }

    void launch(const char* name, Layout layout, LiveStreamSavingState savingState) {
        album = QStringLiteral("Reconnection %1").arg(QString::fromLatin1(name));
        streamKey = QStringLiteral("reconnect-%1").arg(QString::fromLatin1(name).toLower());
        UserDefaults& d = defaults();
        storeQuietRecording(d, album + " Clips");
        d.setString("SettingsAlbumName", album);
        LiveStreamAccount account("Local");
        account.type = static_cast<int64_t>(LiveStreamServiceType::Other);
        account.setStreamLink(SuiteNginx::server().rtmpUrl("live", QString()));
        account.key = streamKey;
        account.addToLiveStreamAccounts(d, SecretStore::shared());
        d.setBool("SettingsLiveStreamIsOnKey", true);
        d.setBool("SettingsLiveStreamSaveToDiskKey", true);
        d.setBool("SettingsLiveStreamUseSeparateUX", layout == Layout::Separate);
        d.setInteger("SettingsLiveStreamSavingStateKey", int64_t(savingState));
        ASSERT_TRUE(pause_on_the_stream::storePauseBrandingAndMute(d));
        Settings::getInstance().setPreferences();
        olderMovies = movies();
        openScreen();
    }

    // The server receives this row's stream.
    bool publishing() const { return SuiteNginx::server().publishes(streamKey); }
    bool recordingOrPaused() const { return screen->videoRecordingIsActive() || screen->videoRecordingIsPaused(); }
    TQLiveStreamState liveState() const { return screen->liveSession().liveState(); }

    // The stream goes up as the layout starts it; the question its start asks is answered.
    void startTheStream(Layout layout, const char* answer) {
        const int asked = alerts.alertCount();
        key(layout == Layout::Separate ? Qt::Key_L : Qt::Key_R);
        // Up once the screen has taken the state: the record button is enabled again.
        ASSERT_TRUE(waitFor([&] {
            return liveState() == TQLiveStreamState::Streaming && screen->startResumeButton().enabled && publishing();
        })) << "state " << int(liveState()) << ", alerts " << alerts.alertCount();
        if (!answer) {
            EXPECT_EQ(alerts.alertCount(), asked);
            return;
        }
        ASSERT_EQ(alerts.alertCount(), asked + 1);
        ASSERT_EQ(alerts.lastAlert()->title, QString::fromLatin1(kStreamStarted));
        ASSERT_TRUE(alerts.press(asked, QString::fromLatin1(answer)));
    }

    // Stored as the window stores it, the window left open.
    void store(const Stored& change) {
        for (const auto& [k, v] : change) defaults().setObject(k, v);
        QCoreApplication::processEvents();
        ASSERT_TRUE(play(2));
    }

    // The server goes away: the session says it reconnects, and retries after
    // its own delay; the server is back by then, after a while of pictures.
    void dropTheServerForAWhile() {
        SuiteNginx::server().stop();
        ASSERT_TRUE(waitFor([&] { return liveState() == TQLiveStreamState::Reconnecting; }))
            << "state " << int(liveState());
        QString error;
        ASSERT_TRUE(SuiteNginx::server().restart(&error)) << error.toStdString();
        ASSERT_TRUE(play(2 * kSecond));
        ASSERT_EQ(liveState(), TQLiveStreamState::Reconnecting) << "the retry came before its delay";
        ASSERT_TRUE(waitFor([&] {
            return liveState() == TQLiveStreamState::Streaming && screen->startResumeButton().enabled && publishing();
        })) << "state " << int(liveState()) << ", server receiving " << publishing();
    }

    bool nothingRunsOrSaves() {
        return !screen->isRecordingOrStreaming() && !screen->liveSession().isSaving() &&
               capture->readyToResumeRecording();
    }

    // The stream ends first, so all the server receives is of the run as the
    // user left it: with its own button, the live button ends it and the stop
    // key then the recording; otherwise the stop key ends both.
    void endTheRun() {
        if (screen->usesSeparateLiveControls()) {
            key(Qt::Key_L);
            ASSERT_TRUE(waitFor([&] { return !screen->liveStreamingIsActive() && !publishing(); }));
        }
        key(Qt::Key_S);
        ASSERT_TRUE(waitFor([&] { return nothingRunsOrSaves() && !publishing(); }))
            << "streaming " << screen->liveStreamingIsActive() << ", recording " << recordingOrPaused()
            << ", server receiving " << publishing();
        // The server has closed its recording once the stream is gone from its list.
        ASSERT_TRUE(waitFor([&] { return !SuiteNginx::server().stat().contains(QStringLiteral("<name>%1</name>").arg(streamKey)); }));
    }

    // The movies of this test: a repeat in the same process finds the album's older ones.
    std::vector<QString> movies() {
        MediaStore& library = MediaStore::sharedLibrary();
        std::vector<QString> paths;
        for (const MediaAlbum& a : library.fetchAlbumsWithTitle(album))
            for (const MediaAsset& asset : library.fetchAssetsInAlbum(a.identifier))
                if (!std::count(olderMovies.begin(), olderMovies.end(), library.filePath(asset)))
                    paths.push_back(library.filePath(asset));
        return paths;
    }
    std::vector<QString> olderMovies;

    QStringList alertTitlesFrom(int first) const {
        QStringList titles;
        for (int i = first; i < alerts.alertCount(); ++i) titles << alerts.alert(i).title;
        return titles;
    }
};

const Stored kUnchanged{};
const Stored kSavingRecording{{"SettingsLiveStreamSavingStateKey", qlonglong(LiveStreamSavingState::Recording)}};
const Stored kSavingPrompt{{"SettingsLiveStreamSavingStateKey", qlonglong(LiveStreamSavingState::Prompt)}};
const Stored kSaveToDiskOff{{"SettingsLiveStreamSaveToDiskKey", false}};
const Stored kSeparateOn{{"SettingsLiveStreamUseSeparateUX", true}};
// The stored layout one button, and a stream's start recording at once.
const Stored kSeparateOffRecording{{"SettingsLiveStreamUseSeparateUX", false},
                                   {"SettingsLiveStreamSavingStateKey", qlonglong(LiveStreamSavingState::Recording)}};

using S = LiveStreamSavingState;

std::vector<Row> rows() {
    return {
        // One button for the stream and its recording.
        {"Combined_Recording_Unchanged", Layout::Combined, S::Recording, nullptr, State::Recording, kUnchanged},
        {"Combined_Recording_SavingPrompt", Layout::Combined, S::Recording, nullptr, State::Recording, kSavingPrompt},
        {"Combined_Recording_SeparateOn", Layout::Combined, S::Recording, nullptr, State::Recording, kSeparateOn},
        {"Combined_StartedNow_Unchanged", Layout::Combined, S::Prompt, kStartNow, State::Recording, kUnchanged},
        {"Combined_Paused_Unchanged", Layout::Combined, S::Recording, nullptr, State::Paused, kUnchanged},
        {"Combined_Paused_SaveToDiskOff", Layout::Combined, S::Recording, nullptr, State::Paused, kSaveToDiskOff},
        {"Combined_Paused_SeparateOn", Layout::Combined, S::Recording, nullptr, State::Paused, kSeparateOn},
        {"Combined_Nothing_Unchanged", Layout::Combined, S::Paused, nullptr, State::NothingRecording, kUnchanged},
        {"Combined_Nothing_SavingRecording", Layout::Combined, S::Paused, nullptr, State::NothingRecording,
         kSavingRecording},
        {"Combined_Waited_Unchanged", Layout::Combined, S::Prompt, kWait, State::NothingRecording, kUnchanged},
        {"Combined_Waited_SaveToDiskOff", Layout::Combined, S::Prompt, kWait, State::NothingRecording, kSaveToDiskOff},
        // The stream on its own button, the recording on the record button.
        {"Separate_Recording_SaveToDiskOff", Layout::Separate, S::Prompt, nullptr, State::Recording, kSaveToDiskOff},
        {"Separate_Paused_Unchanged", Layout::Separate, S::Recording, nullptr, State::Paused, kUnchanged},
        {"Separate_Paused_SeparateOff", Layout::Separate, S::Prompt, nullptr, State::Paused, kSeparateOffRecording},
        {"Separate_Nothing_SeparateOff", Layout::Separate, S::Prompt, nullptr, State::NothingRecording,
         kSeparateOffRecording},
        {"Separate_Nothing_SavingRecording", Layout::Separate, S::Paused, nullptr, State::NothingRecording,
         kSavingRecording},
    };
}

std::string rowName(const ::testing::TestParamInfo<Row>& info) {
    return info.param.name;
}

struct ReconnectionKeepsTheRun : ::testing::TestWithParam<Row>, StreamToTheLocalServer {
    static void SetUpTestSuite() { SuiteNginx::start(); }
    static void TearDownTestSuite() { SuiteNginx::stop(); }
    // A row that failed while the server was away leaves it back for the next.
    void TearDown() override { SuiteNginx::bringBack(); }
};

// How the question is made moot while it is open.
enum class Moot { RemoteStart, RecordKey, RecordButton, StopKey, ServerGone };

struct QuestionRow {
    const char* name;
    Moot moot;
    bool records;  // that way starts the recording
};

void PrintTo(const QuestionRow& row, std::ostream* out) {
    *out << row.name;
}

std::vector<QuestionRow> questionRows() {
    return {
        {"RemoteStart", Moot::RemoteStart, true},
        {"RecordKey", Moot::RecordKey, true},
        {"RecordButton", Moot::RecordButton, true},
        {"StopKey", Moot::StopKey, false},
        {"ServerGone", Moot::ServerGone, false},
    };
}

std::string questionRowName(const ::testing::TestParamInfo<QuestionRow>& info) {
    return info.param.name;
}

struct RecordTheStreamQuestion : ::testing::TestWithParam<QuestionRow>, StreamToTheLocalServer {
    static void SetUpTestSuite() { SuiteNginx::start(); }
    static void TearDownTestSuite() { SuiteNginx::stop(); }
    // A row that failed while the server was away leaves it back for the next.
    void TearDown() override { SuiteNginx::bringBack(); }

    void makeMoot(Moot moot) {
        switch (moot) {
        case Moot::RemoteStart: screen->remoteCommands().vardloCentralTextFromRemote(QStringLiteral("5:0")); break;
        case Moot::RecordKey: key(Qt::Key_R); break;
        case Moot::RecordButton:
            QTest::mouseClick(view->startResumeButton(), Qt::LeftButton);
            QCoreApplication::processEvents();
            break;
        case Moot::StopKey: key(Qt::Key_S); break;
        case Moot::ServerGone:
            // The stream fails once its retries have failed too, their delays passing at once.
            SuiteNginx::server().kill();
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    scheduler.advance(0.5);
                    return liveState() == TQLiveStreamState::Failed;
                },
                kWaitMs));
            QCoreApplication::processEvents();
            break;
        }
    }
};
}  // namespace reconnection
using ReconnectionKeepsTheRun = reconnection::ReconnectionKeepsTheRun;
using RecordTheStreamQuestion = reconnection::RecordTheStreamQuestion;
}  // namespace

TEST_P(ReconnectionKeepsTheRun, TheRunGoesOnAsTheUserLeftIt) {
    using namespace reconnection;
    const Row& row = GetParam();
    launch(row.name, row.layout, row.savingState);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(ui.recordingTimerLabel(), nullptr);

    startTheStream(row.layout, row.answer);
    ASSERT_FALSE(HasFatalFailure());
    if (row.layout == Layout::Separate && row.state != State::NothingRecording) key(Qt::Key_R);
    if (row.state != State::NothingRecording) {
        ASSERT_TRUE(waitFor([&] { return screen->videoRecordingIsActive() && capture->movieWriterIsSet(); }));
    }
    ASSERT_TRUE(play(kSecond));
    int64_t pausedFrom = -1;
    if (row.state == State::Paused) {
        pausedFrom = camera.feed.nextFrameIndex();
        key(Qt::Key_Space);
        ASSERT_TRUE(screen->videoRecordingIsPaused());
        ASSERT_TRUE(screen->audioButton().selected) << "the pause mutes";
        ASSERT_TRUE(play(kSecond));
    }
    EXPECT_EQ(recordingOrPaused(), row.state != State::NothingRecording);

    store(row.change);
    ASSERT_FALSE(HasFatalFailure());
    const int asked = alerts.alertCount();
    const int64_t droppedAt = camera.feed.nextFrameIndex();
    dropTheServerForAWhile();
    ASSERT_FALSE(HasFatalFailure());
    const int64_t backAt = camera.feed.nextFrameIndex();
    ASSERT_TRUE(play(2 * kSecond));

    // The controls as the user left them, and no question asked again.
    EXPECT_EQ(alertTitlesFrom(asked), QStringList());
    switch (row.state) {
    case State::Recording:
        EXPECT_TRUE(screen->videoRecordingIsActive());
        EXPECT_TRUE(screen->startResumeButton().selected);
        EXPECT_TRUE(ui.recordingTimerLabel()->timer().counting());
        EXPECT_FALSE(screen->audioButton().selected);
        break;
    case State::Paused:
        EXPECT_TRUE(screen->videoRecordingIsPaused()) << "recording " << screen->videoRecordingIsActive();
        EXPECT_FALSE(screen->startResumeButton().selected);
        EXPECT_FALSE(ui.recordingTimerLabel()->timer().counting());
        EXPECT_TRUE(screen->audioButton().selected) << "the pause's mute ended";
        break;
    case State::NothingRecording:
        EXPECT_FALSE(recordingOrPaused());
        EXPECT_FALSE(screen->startResumeButton().selected);
        EXPECT_FALSE(ui.recordingTimerLabel()->timer().counting());
        break;
    }
    EXPECT_TRUE(screen->startResumeButton().enabled);
    EXPECT_TRUE(screen->liveStreamIconButton().selected);

    endTheRun();
    ASSERT_FALSE(HasFatalFailure());

    // What the server received since it came back: the pause's silence and
    // branding from the first picture to the last, or the tone without them.
    const QString received = SuiteNginx::server().recordingPath(streamKey);
    const MovieReader::Movie stream = MovieReader::read(received);
    ASSERT_TRUE(stream.error.isEmpty()) << stream.error.toStdString();
    // A live stream may drop pictures on a busy machine, never its sound.
    ASSERT_GE(stream.pictures.size(), size_t(2));
    ASSERT_TRUE(stream.pictures.front().index.has_value());
    EXPECT_GE(*stream.pictures.front().index, droppedAt) << "not the stream of the reconnection";
    ASSERT_TRUE(stream.hasAudio);
    ASSERT_GT(stream.audioSeconds(), 1.0);
    const double peak = stream.peak(stream.audioStart, stream.audioStart + stream.audioSeconds());
    const int last = int(stream.pictures.size()) - 1;
    if (row.state == State::Paused) {
        EXPECT_LT(peak, pause_on_the_stream::kSilent) << "the paused scene's sound went out after the reconnection";
        EXPECT_EQ(pause_on_the_stream::branded(received, 0), true) << "the pause's branding left the stream";
        EXPECT_EQ(pause_on_the_stream::branded(received, last), true) << "the pause's branding left the stream";
    } else {
        EXPECT_GE(peak, pause_on_the_stream::kLoud) << "the tone did not go out";
        EXPECT_EQ(pause_on_the_stream::branded(received, last), false) << "the branding shows only on pause";
    }

    // What was recorded: one movie for a recording shown, with the pictures it
    // was shown recording, and nothing of the pause.
    const std::vector<QString> movies = this->movies();
    if (row.state == State::NothingRecording) {
        EXPECT_EQ(movies.size(), size_t(0));
        return;
    }
    ASSERT_EQ(movies.size(), size_t(1));
    const MovieReader::Movie movie = MovieReader::read(movies.front(), true);
    ASSERT_GT(movie.pictures.size(), size_t(10));
    ASSERT_TRUE(movie.pictures.front().index && movie.pictures.back().index);
    EXPECT_LT(*movie.pictures.front().index, droppedAt);
    if (row.state == State::Paused) {
        // A picture or two may be under way as the pause is pressed.
        EXPECT_LE(*movie.pictures.back().index, pausedFrom + 2)
            << "recorded " << *movie.pictures.back().index - pausedFrom << " pictures of the pause (reconnected at "
            << backAt - pausedFrom << ")";
    } else {
        EXPECT_GE(*movie.pictures.back().index, backAt + kSecond) << "the recording did not go on after the reconnection";
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, ReconnectionKeepsTheRun, ::testing::ValuesIn(reconnection::rows()),
                         reconnection::rowName);

// Combined controls, saving on, "When Streaming Starts" asking: the stream goes
// up and asks; the recording is started (or the stream ended) another way
// while the question is open. It closes at once, before the start's own delay
// has passed, and its "Start Now" then does nothing: the recording started
// goes on, and nothing starts after the stream's end.
TEST_P(RecordTheStreamQuestion, ClosesOnceARecordingStartsOrTheStreamEnds) {
    using namespace reconnection;
    const QuestionRow& row = GetParam();
    launch(row.name, Layout::Combined, LiveStreamSavingState::Prompt);
    ASSERT_FALSE(HasFatalFailure());
    const int asked = alerts.alertCount();
    key(Qt::Key_R);
    ASSERT_TRUE(waitFor([&] { return liveState() == TQLiveStreamState::Streaming && alerts.alertCount() > asked; }));
    ASSERT_EQ(alerts.alertCount(), asked + 1);
    ASSERT_EQ(alerts.alert(asked).title, QString::fromLatin1(kStreamStarted));
    ASSERT_TRUE(play(kSecond));

    makeMoot(row.moot);
    ASSERT_FALSE(HasFatalFailure());
    // Closed at once: while the start waits for its delay, or the stream for its end.
    EXPECT_FALSE(alerts.isOpen(asked)) << "still asking whether to record";
    // An answer racing the close.
    ASSERT_TRUE(alerts.press(asked, QString::fromLatin1(kStartNow)));
    QCoreApplication::processEvents();
    if (row.records) {
        ASSERT_TRUE(waitFor([&] { return screen->videoRecordingIsActive() && capture->movieWriterIsSet(); }))
            << "paused " << screen->videoRecordingIsPaused();
        ASSERT_TRUE(play(kSecond));
        EXPECT_TRUE(screen->videoRecordingIsActive()) << "paused " << screen->videoRecordingIsPaused();
        EXPECT_TRUE(screen->startResumeButton().selected);
        endTheRun();
        ASSERT_FALSE(HasFatalFailure());
    } else {
        ASSERT_TRUE(waitFor([&] { return nothingRunsOrSaves(); }));
        ASSERT_TRUE(play(kSecond));
        EXPECT_FALSE(recordingOrPaused());
    }
    EXPECT_EQ(alerts.alertCount(), asked + 1) << alertTitlesFrom(asked + 1).join(", ").toStdString();
    EXPECT_EQ(movies().size(), size_t(row.records ? 1 : 0));
}

INSTANTIATE_TEST_SUITE_P(Rows, RecordTheStreamQuestion, ::testing::ValuesIn(reconnection::questionRows()),
                         reconnection::questionRowName);
