// A live recording paused with "Mute Audio on Pause", then its stream ended
// by each way it ends, the quit among them: the camera screen over the real
// capture, fed by the test pattern one picture (and its sound) at a time, its
// delays on a manual clock, streaming to a local nginx-rtmp that records what
// it receives. After the end the camera goes on giving pictures and sound as
// it does while the program waits for the save; the server's recording is
// decoded: the tone went out until the pause, and from the pause on nothing
// but silence, to the stream's end; the branding image that shows on pause is
// in the stream's last picture.
#include "FedCameraScreen.h"
#include "FreshSingletons.h"
#include "PauseOnTheStream.h"

#include "app/AppDelegate.h"
#include "main_screen/RemoteCommandHandler.h"
#include "support/FakeLifeCycle.h"
#include "support/MovieReader.h"
#include "support/NginxRtmpServer.h"

#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>

namespace {
// Named apart from the other tables compiled beside it.
namespace pause_cover_e2e {
constexpr int kSecond = 30;  // pictures of the test pattern
using pause_on_the_stream::kLoud;
using pause_on_the_stream::kSilent;

enum class Layout { Combined, Separate };

struct PauseCoversTheStreamEndToEnd;

struct Row {
    const char* name;
    Layout layout;
    // Ends the stream while the recording is paused.
    std::function<void(PauseCoversTheStreamEndToEnd&)> end;
};

void PrintTo(const Row& row, std::ostream* out) {
    *out << row.name;
}

// Fresh singletons first: the screen goes before them.
struct PauseCoversTheStreamEndToEnd : ::testing::TestWithParam<Row>, FreshSingletons, FedCameraScreen {
    NginxRtmpServer nginx;
    FakeBackgroundTasks tasks{clock};
    FakeIdle idle;
    QString streamKey;
    AppDelegate delegate{Settings::getInstance().defaults(), scheduler, tasks, idle};
    bool left = false;  // the quit's wait is over

    PauseCoversTheStreamEndToEnd() : FedCameraScreen(TestPatternFeed::Pictures::IndexOnly) {
        feedWhileWaiting = true;
    }

    void launch(Layout layout) {
        QString error;
        ASSERT_TRUE(nginx.start(&error)) << error.toStdString();
        streamKey = QStringLiteral("paused-%1").arg(QString::fromLatin1(GetParam().name).toLower());
        UserDefaults& d = Settings::getInstance().defaults();
        storeQuietRecording(d, QStringLiteral("Pause Covers The Stream Clips"));
        d.setString("SettingsAlbumName", QStringLiteral("Pause Covers The Stream"));
        LiveStreamAccount account("Local");
        account.type = static_cast<int64_t>(LiveStreamServiceType::Other);
        account.setStreamLink(nginx.rtmpUrl("live", QString()));
        account.key = streamKey;
        account.addToLiveStreamAccounts(d, SecretStore::shared());
        d.setBool("SettingsLiveStreamIsOnKey", true);
        d.setBool("SettingsLiveStreamSaveToDiskKey", true);
        d.setBool("SettingsLiveStreamUseSeparateUX", layout == Layout::Separate);
        d.setInteger("SettingsLiveStreamSavingStateKey", int64_t(LiveStreamSavingState::Recording));
        ASSERT_TRUE(pause_on_the_stream::storePauseBrandingAndMute(d));
        Settings::getInstance().setPreferences();
        openScreen();
    }

    void press(Qt::Key k) {
        QTest::keyClick(view.get(), k);
        QCoreApplication::processEvents();
    }

    // The program's quit: the application delegate stops what runs and waits
    // for the save, the camera going on meanwhile; then the window closes.
    void quit() {
        delegate.setMainViewController(screen.get());
        delegate.applicationWillTerminate([&] { left = true; }, 60);
        // The camera goes on while the save is waited for.
        ASSERT_TRUE(play(kSecond));
        ASSERT_TRUE(waitFor([&] { return left; }));
    }
};

std::vector<Row> rows() {
    return {
        {"Separate_Quit", Layout::Separate, [](PauseCoversTheStreamEndToEnd& t) { t.quit(); }},
        {"Combined_Quit", Layout::Combined, [](PauseCoversTheStreamEndToEnd& t) { t.quit(); }},
        {"Combined_S", Layout::Combined, [](PauseCoversTheStreamEndToEnd& t) { t.press(Qt::Key_S); }},
        {"Separate_L", Layout::Separate, [](PauseCoversTheStreamEndToEnd& t) { t.press(Qt::Key_L); }},
        {"Separate_RemoteLiveStop", Layout::Separate,
         [](PauseCoversTheStreamEndToEnd& t) { t.screen->remoteCommands().vardloCentralRequestFromRemote("1:"); }},
    };
}
}  // namespace pause_cover_e2e
using PauseCoversTheStreamEndToEnd = pause_cover_e2e::PauseCoversTheStreamEndToEnd;
}  // namespace

TEST_P(PauseCoversTheStreamEndToEnd, NothingOfThePauseGoesOutToTheStreamsEnd) {
    using namespace pause_cover_e2e;
    const Row& row = GetParam();
    launch(row.layout);

    // The stream and its recording, a second of sound, then the pause.
    if (row.layout == Layout::Separate) {
        press(Qt::Key_L);
        // Up once the screen has heard so: the record button waits for it.
        ASSERT_TRUE(waitFor([&] { return screen->liveStreamIconButton().selected && screen->startResumeButton().enabled; }));
    }
    press(Qt::Key_R);
    ASSERT_TRUE(waitFor([&] { return screen->liveStreamingIsActive() && screen->videoRecordingIsActive(); }));
    ASSERT_TRUE(play(kSecond));
    press(Qt::Key_Space);
    ASSERT_TRUE(screen->videoRecordingIsPaused());
    ASSERT_TRUE(screen->audioButton().selected) << "the pause mutes";
    ASSERT_TRUE(play(kSecond));

    row.end(*this);
    if (!left) {
        // The camera goes on: what it gives now is after the stream's end.
        ASSERT_TRUE(play(kSecond));
        // The live button's stream ended alone: its recording is stopped too.
        if (screen->videoRecordingIsActive() || screen->videoRecordingIsPaused()) press(Qt::Key_S);
        ASSERT_TRUE(waitFor([&] { return !screen->isRecordingOrStreaming() && !screen->liveSession().isSaving(); }))
            << "streaming " << screen->liveStreamingIsActive() << ", recording " << screen->videoRecordingIsActive()
            << ", paused " << screen->videoRecordingIsPaused() << ", saving " << screen->liveSession().isSaving();
    }
    // The window closes (after the quit's wait, as the program's quit closes it).
    view.reset();
    screen.reset();
    // The server has closed its recording once the stream is gone from its list.
    ASSERT_TRUE(waitFor([&] { return !nginx.stat().contains(QStringLiteral("<name>%1</name>").arg(streamKey)); }));

    const MovieReader::Movie received = MovieReader::read(nginx.recordingPath(streamKey));
    ASSERT_TRUE(received.error.isEmpty()) << received.error.toStdString();
    ASSERT_TRUE(received.hasAudio);
    const int rate = received.sampleRate;
    ASSERT_GT(rate, 0);
    const int window = rate / 10;  // 0.1 s
    auto peakOf = [&](size_t from, size_t to) {
        int peak = 0;
        for (size_t i = from; i < to && i < received.audio.size(); ++i)
            peak = std::max(peak, std::abs(int(received.audio[i])));
        return peak / 32768.0;
    };
    // The tone went out before the pause.
    size_t at = 0;
    while (at + size_t(window) <= received.audio.size() && peakOf(at, at + size_t(window)) < kLoud) at += size_t(window);
    ASSERT_LT(at + size_t(window), received.audio.size()) << "the tone never reached the server";
    // The pause: the first tenth of a second of silence after the tone.
    while (at + size_t(window) <= received.audio.size() && peakOf(at, at + size_t(window)) >= kSilent) at += size_t(window);
    ASSERT_LT(at + size_t(window), received.audio.size()) << "the pause's sound went out unmuted";
    const size_t pauseFrom = at;
    // From there to the stream's end, silence: no sound of the paused scene went out.
    size_t loudFrom = received.audio.size();
    for (size_t i = pauseFrom; i < received.audio.size(); ++i)
        if (std::abs(int(received.audio[i])) / 32768.0 >= kSilent) {
            loudFrom = i;
            break;
        }
    EXPECT_EQ(loudFrom, received.audio.size())
        << "sound went out " << double(loudFrom - pauseFrom) / rate << " s after the pause began, for "
        << double(received.audio.size() - loudFrom) / rate << " s up to the stream's end";
    // Most of the paused second went out, muted.
    EXPECT_GE(double(received.audio.size() - pauseFrom) / rate, 0.5);

    // The branding: not in the stream's first picture, in its last.
    ASSERT_GE(received.pictures.size(), size_t(kSecond));
    auto branded = [&](int number) { return pause_on_the_stream::branded(nginx.recordingPath(streamKey), number); };
    EXPECT_EQ(branded(0), false) << "the branding shows only on pause";
    EXPECT_EQ(branded(int(received.pictures.size()) - 1), true) << "the stream ended without the pause's branding";
}

INSTANTIATE_TEST_SUITE_P(Rows, PauseCoversTheStreamEndToEnd, ::testing::ValuesIn(pause_cover_e2e::rows()),
                         [](const ::testing::TestParamInfo<pause_cover_e2e::Row>& info) {
                             return std::string(info.param.name);
                         });
