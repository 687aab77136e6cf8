// Every way of asking for a highlight gives a clip of the length asked, in
// both highlight modes, with and without a pause that the clip reaches back
// over: the camera screen over the real capture, fed by the test pattern one
// picture at a time, its delays on a manual clock, the clips decoded.
// The camera stands still while the screen's delayed cut is asked for, as a
// loaded machine's would, so a cut that does not wait for the file to hold
// the clip finds it short; nothing here depends on the machine's speed.
#include "MainScreenFakes.h"

#include "app/LiveStreamAccount.h"
#include "capture/CaptureMovieWriter.h"
#include "capture/CaptureVideoCamera.h"
#include "capture/TQVideoCapture.h"
#include "main_screen/CameraScreenView.h"
#include "main_screen/MainScreenLiveSession.h"
#include "main_screen/RemoteCommandHandler.h"
#include "platform/MediaStore.h"
#include "support/MovieReader.h"
#include "support/TestPatternFeed.h"

#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cmath>

namespace {
constexpr int kWaitMs = 30000;  // generous: a slow machine must not fail, only take longer
constexpr double kFrame = 1.0 / 30;
constexpr const char* kAlbum = "Highlight Length Clips";
// "Save After" clips run from a quarter second after their noted start.
constexpr double kNotedLeadIn = 0.25;

enum class Entry { RemoteCommand, RemoteBatch, KeyWithPrompt, KeyWithoutPrompt };

struct Ask {
    const char* name;
    Entry entry;
    int seconds;
};

// Asked in this order within one recording, each a little later: the 10 s
// clips first, so that with a pause every clip reaches back over it.
const Ask kAsks[] = {
    {"remote command, 10 s", Entry::RemoteCommand, 10},
    {"remote command in a batch, 10 s", Entry::RemoteBatch, 10},
    {"H key and the length prompt, 10 s", Entry::KeyWithPrompt, 10},
    {"H key with a fixed length, 10 s", Entry::KeyWithoutPrompt, 10},
    {"remote command, 20 s", Entry::RemoteCommand, 20},
    {"remote command in a batch, 20 s", Entry::RemoteBatch, 20},
    {"H key and the length prompt, 20 s", Entry::KeyWithPrompt, 20},
    {"H key with a fixed length, 20 s", Entry::KeyWithoutPrompt, 20},
};

struct Recording {
    const char* name;
    HighlightsMode mode;
    bool pause;  // paused at kPausedAt seconds of recording for a while
};
constexpr double kPausedAt = 18;

const Recording kRecordings[] = {
    {"save during", HighlightsMode::SaveDuring, false},
    {"save during, reaching back over a pause", HighlightsMode::SaveDuring, true},
    {"save after", HighlightsMode::SaveAfter, false},
    {"save after, reaching back over a pause", HighlightsMode::SaveAfter, true},
};

std::vector<MediaAsset> albumAssets(MediaStore& library) {
    const auto albums = library.fetchAlbumsWithTitle(kAlbum);
    return albums.empty() ? std::vector<MediaAsset>{} : library.fetchAssetsInAlbum(albums.front().identifier);
}

struct HighlightLengthEndToEnd : ::testing::Test {
    ManualClock clock;
    ManualScheduler scheduler{clock};
    NotificationCenter center;
    UIEngine ui{center, nullptr};
    RecordingAlertPresenter alerts;
    FakeRemote remote;
    TestPatternFeed feed;
    TQVideoCapture* capture = nullptr;
    std::unique_ptr<MainViewController> screen;
    std::unique_ptr<CameraScreenView> view;

    ~HighlightLengthEndToEnd() override {
        view.reset();
        screen.reset();
        TQAlert::setPresenter(nullptr);
    }

    // Waits for `done`, the screen's delays running on as the time passes.
    bool waitFor(const std::function<bool()>& done, int ms = kWaitMs) {
        return QTest::qWaitFor(
            [&] {
                scheduler.advance(0.05);
                return done();
            },
            ms);
    }

    // Each picture goes through the chain and to the writer before the next.
    bool play(int pictures) {
        for (int i = 0; i < pictures; ++i) {
            if (!feed.step()) return false;
            capture->videoCamera().waitForProcessing();
            if (capture->movieWriterIsSet()) capture->movieWriter()->waitUntilQueueIsEmpty();
            QCoreApplication::processEvents();
        }
        return true;
    }
    // Plays until the recording holds `seconds`.
    bool recordTo(double seconds) {
        while (capture->movieDuration() < seconds)
            if (!play(1)) return false;
        return true;
    }

    void launch() {
        useMemorySecretStore();
        Settings& settings = Settings::getInstance();
        UserDefaults& defaults = settings.defaults();
        defaults.setBool("ShowStopConfirmationKey", false);
        defaults.setBool("SettingsSoundEffects2Key", false);
        defaults.setBool("SettingsLiveStreamIsOnKey", false);
        defaults.setString("SettingsHighlightsAlbumName", kAlbum);
        TQAlert::setPresenter(&alerts);
        MainViewController::Services services;
        services.remote = &remote;
        services.makeSession = [&](const LiveStreamAccount& account) -> std::unique_ptr<MainScreenSession> {
            TQLiveSessionServices live;
            live.makeVideoCapture = [&](TQLiveVideoConfiguration& configuration) {
                TQVideoCaptureServices captureServices = TQVideoCaptureServices::standard();
                captureServices.cameras = [this] { return CameraDevices({feed.device(1), feed.device(2)}); };
                auto made = std::make_unique<TQVideoCapture>(configuration, captureServices);
                capture = made.get();
                return made;
            };
            return MainScreenLiveSession::make(account, settings, *screen, view.get(), live);
        };
        screen = std::make_unique<MainViewController>(settings, SBStorage::getInstance(), SecretStore::shared(), ui,
                                                      scheduler, services);
        view = std::make_unique<CameraScreenView>(*screen, ui, scheduler);
        view->resize(1280, 720);
        view->show();
        QApplication::setActiveWindow(view.get());
        screen->viewDidLoad();
        ASSERT_TRUE(waitFor([&] { return screen->launchIsComplete() && capture; }));
        capture->videoCamera().waitForCameraQueue();
        ASSERT_TRUE(play(10));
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

TEST_F(HighlightLengthEndToEnd, EveryWayOfAskingGivesTheLengthAskedInEveryMode) {
    launch();
    MediaStore& library = MediaStore::sharedLibrary();
    Settings& settings = Settings::getInstance();
    for (const Recording& r : kRecordings) {
        SCOPED_TRACE(r.name);
        settings.setHighlightsMode(r.mode);
        settings.setHighlightsClipDuration(0);
        settings.setHighlightsClipDuration2(10);
        settings.setHighlightsClipDuration3(15);
        settings.setHighlightsClipDuration4(20);
        const size_t before = albumAssets(library).size();
        ASSERT_TRUE(waitFor([&] { return !screen->videoRecordingIsActive() && capture->readyToResumeRecording(); }));
        remote.statuses.clear();
        screen->toggleStartRecordingFromUI();
        ASSERT_TRUE(waitFor([&] { return screen->videoRecordingIsActive() && capture->movieWriterIsSet(); }));
        if (r.pause) {
            ASSERT_TRUE(recordTo(kPausedAt));
            screen->pauseRecording();
            ASSERT_TRUE(waitFor([&] { return screen->videoRecordingIsPaused(); }));
            ASSERT_TRUE(play(45));
            screen->resumeRecording();
            ASSERT_TRUE(waitFor([&] { return screen->videoRecordingIsActive(); }));
        }
        // Each asked 0.4 s past a whole second: its start is rounded up, so
        // the clip ends 0.6 s after the moment asked.
        double at = 20.4;
        std::vector<const Ask*> made;  // in the order their clips were made
        for (const Ask& a : kAsks) {
            SCOPED_TRACE(a.name);
            ASSERT_TRUE(recordTo(at));
            if (r.pause) {
                ASSERT_LT(std::ceil(capture->movieDuration() - a.seconds), kPausedAt) << "no pause inside";
            }
            ask(a);
            // The delayed cut is asked for while the camera stands still.
            scheduler.advance(0.2);
            made.push_back(&a);
            if (r.mode == HighlightsMode::SaveDuring) {
                // The file lags behind the camera: the camera goes on until the clip is there.
                for (int i = 0; i < 240 && albumAssets(library).size() < before + made.size(); ++i) ASSERT_TRUE(play(1));
                ASSERT_TRUE(waitFor([&] { return albumAssets(library).size() == before + made.size(); }, kWaitMs * 2));
            }
            at = std::floor(capture->movieDuration()) + 1.4;
        }
        ASSERT_TRUE(play(30));
        screen->stopRecord();
        ASSERT_TRUE(waitFor([&] { return remote.statuses.contains("10:0") || remote.statuses.contains("11:0"); },
                            kWaitMs * 3));
        ASSERT_TRUE(waitFor([&] { return albumAssets(library).size() == before + made.size(); }, kWaitMs * 2));
        // In the order asked ("Save After" clips are cut in the order noted).
        const std::vector<MediaAsset> all = albumAssets(library);
        for (size_t i = 0; i < made.size(); ++i) {
            SCOPED_TRACE(made[i]->name);
            const MovieReader::Movie clip = MovieReader::read(library.filePath(all[before + i]), true);
            ASSERT_TRUE(clip.error.isEmpty()) << clip.error.toStdString();
            const double asked = made[i]->seconds - (r.mode == HighlightsMode::SaveAfter ? kNotedLeadIn : 0);
            EXPECT_NEAR(double(clip.pictures.size()) * kFrame, asked, 2 * kFrame + 1e-6);
        }
    }
}
}  // namespace
