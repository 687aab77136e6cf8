#pragma once
// The camera screen over the real capture, fed by the test pattern one
// picture at a time, its delays on a manual clock: the set-up of the tests
// that record through the whole screen. A fixture derives from it beside its
// gtest base, after anything that must outlive the screen.
#include "FedCamera.h"

#include "platform/MediaStore.h"
#include "support/ClipTestMovies.h"
#include "support/MovieReader.h"

#include <QApplication>
#include <QTest>
#include <functional>
#include <memory>
#include <vector>

struct FedCameraScreen {
    static constexpr int kWaitMs = 30000;  // generous: a slow machine must not fail, only take longer

    explicit FedCameraScreen(TestPatternFeed::Pictures pictures = TestPatternFeed::Pictures::Pattern)
        : camera(pictures) {}
    FedCameraScreen(const FedCameraScreen&) = delete;
    FedCameraScreen& operator=(const FedCameraScreen&) = delete;
    ~FedCameraScreen() {
        view.reset();
        screen.reset();
        TQAlert::setPresenter(nullptr);
    }

    ManualClock clock;
    ManualScheduler scheduler{clock};
    NotificationCenter center;
    UIEngine ui{center, nullptr};
    RecordingAlertPresenter alerts;
    FakeRemote remote;
    FedCamera camera;
    TQVideoCapture*& capture = camera.capture;
    std::unique_ptr<MainViewController> screen;
    std::unique_ptr<CameraScreenView> view;
    // Whether the camera gives a picture on every turn of a wait.
    bool feedWhileWaiting = false;

    // Waits for `done`, the screen's delays running on as the time passes.
    bool waitFor(const std::function<bool()>& done, int ms = kWaitMs) {
        return QTest::qWaitFor(
            [&] {
                scheduler.advance(0.05);
                if (feedWhileWaiting && capture) camera.play(1);
                return done();
            },
            ms);
    }
    bool play(int pictures) { return camera.play(pictures); }

    // Opens the screen over what the defaults hold and waits until its
    // camera runs; the alerts go to `alerts`.
    void openScreen() {
        TQAlert::setPresenter(&alerts);
        Settings& settings = Settings::getInstance();
        MainViewController::Services services;
        services.remote = &remote;
        services.makeSession = camera.sessionMaker(settings, screen, view);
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

    // The clips in the library's album of that title, oldest first.
    static std::vector<MediaAsset> assetsInAlbum(MediaStore& library, const QString& album) {
        const auto albums = library.fetchAlbumsWithTitle(album);
        return albums.empty() ? std::vector<MediaAsset>{} : library.fetchAssetsInAlbum(albums.front().identifier);
    }

    // The one clip added to `album` since it held `before`: it starts with the
    // recording's picture `firstPicture` (within one: a whole second may fall
    // on either side of a picture; `firstIndex` is the feed's index of the
    // recording's picture 0) and lasts `length` seconds, picture and sound.
    static void expectNewClip(MediaStore& library, const QString& album, size_t before, int64_t firstIndex,
                              int64_t firstPicture, double length, double pictureSlack) {
        constexpr double kSoundSlack = 2 * 1024.0 / 48000 + 1.0 / 30;  // an AAC frame either end, and a picture
        const std::vector<MediaAsset> all = assetsInAlbum(library, album);
        ASSERT_EQ(all.size(), before + 1) << "made once";
        const QString path = library.filePath(all.back());
        const MovieReader::Movie clip = MovieReader::read(path);
        ASSERT_TRUE(clip.error.isEmpty()) << clip.error.toStdString();
        ASSERT_FALSE(clip.pictures.empty());
        ASSERT_TRUE(clip.pictures.front().index.has_value());
        EXPECT_NEAR(double(*clip.pictures.front().index - firstIndex), double(firstPicture), 1.0)
            << "the picture shown at the start";
        // A held picture lasts as long as it is shown.
        EXPECT_NEAR(ClipTestMovies::streamDuration(path, "video"), length, pictureSlack) << "the length, in picture";
        EXPECT_NEAR(clip.audioSeconds(), length, kSoundSlack) << "the length, in sound";
    }

    // Recordings as one file, pauses cut out, or one file per clip ("Space Saver").
    static void recordInClips(bool inClips) {
        Settings& settings = Settings::getInstance();
        settings.setAlternativeRecordingIsOn(inClips);
        settings.setAltRecordingModeOption(inClips ? AltRecordingModeOption::SpaceSaver : AltRecordingModeOption::None);
    }

    // The defaults of a screen that records without asking or sounding.
    static void storeQuietRecording(UserDefaults& defaults, const QString& highlightsAlbum) {
        defaults.setBool("ShowStopConfirmationKey", false);
        defaults.setBool("SettingsSoundEffects2Key", false);
        defaults.setBool("SettingsLiveStreamIsOnKey", false);
        defaults.setString("SettingsHighlightsAlbumName", highlightsAlbum);
    }
};

// The camera screen over a feed of pictures that carry only their index, for
// the highlight tables: clips are counted by picture, recorded quietly with
// sound into `album`, and the screen goes before the singletons it uses.
struct FedHighlightScreen : FedCameraScreen {
    FedHighlightScreen() : FedCameraScreen(TestPatternFeed::Pictures::IndexOnly) {}
    ~FedHighlightScreen() {
        view.reset();
        screen.reset();
        recordInClips(false);
    }

    void launchQuietly(const QString& album) {
        useMemorySecretStore();
        storeQuietRecording(Settings::getInstance().defaults(), album);
        Settings::getInstance().defaults().setBool("SettingsHighlightsAudioIsOnKey", true);
        openScreen();
    }

    // The remote was told the recording stopped.
    bool stopped() const { return remote.statuses.contains("10:0") || remote.statuses.contains("11:0"); }
};
