// Every way of asking for a highlight (the remote's command, alone or in a
// batch, the H key with and without the length prompt) gives a clip of the
// length asked, in both highlight modes and every way of pausing, without a
// pause, reaching back over one and asked during one, all in one recording
// per mode: the camera screen over the real capture, fed by the test pattern
// one picture at a time, its delays on a manual clock, the clips decoded.
// The camera stands still while the screen's delayed cut is asked for, as a
// loaded machine's would, so a cut that does not wait for the file to hold
// the clip finds it short; nothing here depends on the machine's speed.
#include "FedCameraScreen.h"

#include "main_screen/RemoteCommandHandler.h"
#include "platform/MediaStore.h"
#include "support/MovieReader.h"

#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cmath>

namespace {
constexpr double kFrame = 1.0 / 30;
constexpr const char* kAlbum = "Highlight Length Clips";
// "Save After" clips run from a quarter second after their noted start.
constexpr double kNotedLeadIn = 0.25;

enum class Entry { RemoteCommand, RemoteBatch, KeyWithPrompt, KeyWithoutPrompt };

struct Ask {
    const char* name;
    Entry entry;
    int seconds;
    int after;  // seconds after the first ask of its stretch (while not paused)
};

// Asked in this order in each stretch, 0.4 s past a whole second: its start
// is rounded up, so the clip would end 0.6 s after the moment asked. Each way
// asks for both lengths at one moment, a second after the way before: no two
// clips start together (but while paused).
const Ask kAsks[] = {
    {"remote command, 10 s", Entry::RemoteCommand, 10, 0},
    {"remote command, 20 s", Entry::RemoteCommand, 20, 0},
    {"remote command in a batch, 10 s", Entry::RemoteBatch, 10, 1},
    {"remote command in a batch, 20 s", Entry::RemoteBatch, 20, 1},
    {"H key and the length prompt, 10 s", Entry::KeyWithPrompt, 10, 2},
    {"H key and the length prompt, 20 s", Entry::KeyWithPrompt, 20, 2},
    {"H key with a fixed length, 10 s", Entry::KeyWithoutPrompt, 10, 3},
    {"H key with a fixed length, 20 s", Entry::KeyWithoutPrompt, 20, 3},
};

// How the recording pauses: the pauses cut out of the file, the uncut file
// kept ("Pause-Free"), or one file per clip ("Space Saver").
enum class Pausing { Plain, PauseFree, Clips };

// Where the recording pauses against a stretch's asks.
enum class Pause { None, ReachedBackOver, AskedDuring };

// One recording holds the stretches one after the other, in recorded
// seconds; a stretch's clips reach back over its own pause alone.
constexpr double kReachedBackOverAt = 25.4;  // every clip of the next stretch reaches back over it
constexpr double kAskedDuringAt = 46.4;      // more than the longest clip after the pause before

struct Stretch {
    const char* name;
    Pause pause;
    double asksFrom;  // recorded seconds at the first ask, while not paused
};

const Stretch kStretches[] = {
    {"no pause", Pause::None, 20.4},
    {"reaching back over a pause", Pause::ReachedBackOver, kReachedBackOverAt + 1},
    {"asked during a pause", Pause::AskedDuring, kAskedDuringAt},
};

struct Modes {
    const char* name;
    Pausing pausing;
    HighlightsMode mode;
};

void PrintTo(const Modes& modes, std::ostream* out) {
    *out << modes.name;
}

const Modes kModes[] = {
    {"SaveDuring", Pausing::Plain, HighlightsMode::SaveDuring},
    {"SaveAfter", Pausing::Plain, HighlightsMode::SaveAfter},
    {"SaveDuringPauseFree", Pausing::PauseFree, HighlightsMode::SaveDuring},
    {"SaveAfterPauseFree", Pausing::PauseFree, HighlightsMode::SaveAfter},
    {"SaveDuringInClips", Pausing::Clips, HighlightsMode::SaveDuring},
    {"SaveAfterInClips", Pausing::Clips, HighlightsMode::SaveAfter},
};

std::vector<MediaAsset> albumAssets(MediaStore& library) {
    const auto albums = library.fetchAlbumsWithTitle(kAlbum);
    return albums.empty() ? std::vector<MediaAsset>{} : library.fetchAssetsInAlbum(albums.front().identifier);
}

// The pictures carry only their index: the clips are told by it and counted.
struct HighlightLengthEndToEnd : ::testing::TestWithParam<Modes>, FedCameraScreen {
    HighlightLengthEndToEnd() : FedCameraScreen(TestPatternFeed::Pictures::IndexOnly) {}
    ~HighlightLengthEndToEnd() override {
        view.reset();
        screen.reset();
        Settings::getInstance().setAlternativeRecordingIsOn(false);
        Settings::getInstance().setAltRecordingModeOption(AltRecordingModeOption::None);
    }

    // Plays until the recording holds `seconds`.
    bool recordTo(double seconds) {
        while (capture->movieDuration() < seconds)
            if (!play(1)) return false;
        return true;
    }

    void launch() {
        useMemorySecretStore();
        storeQuietRecording(Settings::getInstance().defaults(), kAlbum);
        openScreen();
    }

    void ask(const Ask& a) {
        Settings& settings = Settings::getInstance();
        switch (a.entry) {
        case Entry::RemoteCommand: screen->remoteCommands().vardloCentralTextFromRemote(QStringLiteral("28:%1").arg(a.seconds)); break;
        case Entry::RemoteBatch:
            screen->remoteCommands().vardloCentralTextFromRemote(QStringLiteral("29=>6:HOME;28:%1").arg(a.seconds));
            break;
        case Entry::KeyWithPrompt: {
            settings.setHighlightsPromptForDurationIsOn(true);
            QTest::keyClick(view.get(), Qt::Key_H);
            ASSERT_TRUE(screen->clipDurationPromptShown());
            // The default lengths: "Last Pause", 10, 15, 20.
            auto* button = view->findChild<QPushButton*>(QStringLiteral("clipDurationBtn%1").arg(a.seconds == 10 ? 2 : 4));
            ASSERT_NE(button, nullptr);
            ASSERT_EQ(button->text(), QString::number(a.seconds));
            button->click();
            ASSERT_FALSE(screen->clipDurationPromptShown());
            break;
        }
        case Entry::KeyWithoutPrompt:
            settings.setHighlightsPromptForDurationIsOn(false);
            settings.setHighlightsClipDuration(a.seconds);
            QTest::keyClick(view.get(), Qt::Key_H);
            break;
        }
    }
};

TEST_P(HighlightLengthEndToEnd, EveryWayOfAskingGivesTheLengthAsked) {
    const Modes& modes = GetParam();
    launch();
    Settings& settings = Settings::getInstance();
    settings.setAlternativeRecordingIsOn(modes.pausing != Pausing::Plain);
    settings.setAltRecordingModeOption(modes.pausing == Pausing::Clips ? AltRecordingModeOption::SpaceSaver
                                                                       : AltRecordingModeOption::PauseFree);
    settings.setHighlightsMode(modes.mode);
    settings.setHighlightsClipDuration(0);
    settings.setHighlightsClipDuration2(10);
    settings.setHighlightsClipDuration3(15);
    settings.setHighlightsClipDuration4(20);
    MediaStore& library = MediaStore::sharedLibrary();
    const bool during = modes.mode == HighlightsMode::SaveDuring;
    const size_t before = albumAssets(library).size();
    ASSERT_TRUE(waitFor([&] { return !screen->videoRecordingIsActive() && capture->readyToResumeRecording(); }));
    remote.statuses.clear();
    screen->toggleStartRecordingFromUI();
    ASSERT_TRUE(waitFor([&] { return screen->videoRecordingIsActive() && capture->movieWriterIsSet(); }));
    const auto pause = [&](double at) {
        ASSERT_TRUE(recordTo(at));
        screen->pauseRecording();
        ASSERT_TRUE(waitFor([&] { return screen->videoRecordingIsPaused(); }));
        ASSERT_TRUE(play(45));
    };
    struct Asked {
        const Stretch* stretch;
        const Ask* ask;
        double start;  // where the clip starts in recorded seconds
    };
    std::vector<Asked> asked;
    for (const Stretch& r : kStretches) {
        SCOPED_TRACE(r.name);
        if (r.pause == Pause::ReachedBackOver) {
            pause(kReachedBackOverAt);
            screen->resumeRecording();
            ASSERT_TRUE(waitFor([&] { return screen->videoRecordingIsActive(); }));
        }
        if (r.pause == Pause::AskedDuring) pause(kAskedDuringAt);
        for (const Ask& a : kAsks) {
            SCOPED_TRACE(a.name);
            if (r.pause != Pause::AskedDuring) {
                ASSERT_TRUE(recordTo(r.asksFrom + a.after));
            }
            const double t = capture->movieDuration();
            // A clip asked while paused ends where it was asked.
            asked.push_back({&r, &a, r.pause == Pause::AskedDuring ? t - a.seconds : std::ceil(t - a.seconds)});
            if (r.pause == Pause::ReachedBackOver) {
                ASSERT_LT(asked.back().start, kReachedBackOverAt) << "no pause inside";
            }
            if (r.pause == Pause::AskedDuring) {
                ASSERT_GT(asked.back().start, kReachedBackOverAt) << "the pause before is not inside";
            }
            ask(a);
            // The delayed cut is asked for while the camera stands still.
            scheduler.advance(0.2);
        }
        if (r.pause == Pause::AskedDuring) {
            screen->resumeRecording();
            ASSERT_TRUE(waitFor([&] { return screen->videoRecordingIsActive(); }));
        }
    }
    // The file lags behind the camera: the camera goes on until the clips are there.
    const auto allMade = [&] { return albumAssets(library).size() == before + asked.size(); };
    for (int i = 0; i < 240 && during && !allMade(); ++i) ASSERT_TRUE(play(1));
    ASSERT_TRUE(play(30));
    screen->stopRecord();
    ASSERT_TRUE(waitFor([&] { return remote.statuses.contains("10:0") || remote.statuses.contains("11:0"); },
                        kWaitMs * 3));
    ASSERT_TRUE(waitFor(allMade, kWaitMs * 2));
    // Each clip is told by its first picture: clips in the order of their
    // first pictures, asks in the order of their starts.
    std::vector<MovieReader::Movie> clips;
    const std::vector<MediaAsset> all = albumAssets(library);
    for (size_t i = before; i < all.size(); ++i) {
        clips.push_back(MovieReader::read(library.filePath(all[i]), true));
        ASSERT_TRUE(clips.back().error.isEmpty()) << clips.back().error.toStdString();
        ASSERT_FALSE(clips.back().pictures.empty());
        ASSERT_TRUE(clips.back().pictures.front().index.has_value());
    }
    std::ranges::stable_sort(clips, {}, [](const MovieReader::Movie& m) { return *m.pictures.front().index; });
    std::ranges::stable_sort(asked, {}, &Asked::start);
    for (size_t i = 0; i < asked.size(); ++i) {
        SCOPED_TRACE(asked[i].stretch->name);
        SCOPED_TRACE(asked[i].ask->name);
        const double length = asked[i].ask->seconds - (during ? 0 : kNotedLeadIn);
        EXPECT_NEAR(double(clips[i].pictures.size()) * kFrame, length, 2 * kFrame + 1e-6);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, HighlightLengthEndToEnd, ::testing::ValuesIn(kModes),
                         [](const ::testing::TestParamInfo<Modes>& info) { return std::string(info.param.name); });
}  // namespace
