#pragma once
// The camera screen over the real capture, fed by the test pattern one
// picture at a time, its delays on a manual clock: the set-up of the tests
// that record through the whole screen. A fixture derives from it beside its
// gtest base, after anything that must outlive the screen.
#include "FedCamera.h"

#include <QApplication>
#include <QTest>
#include <functional>
#include <memory>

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

    // The defaults of a screen that records without asking or sounding.
    static void storeQuietRecording(UserDefaults& defaults, const QString& highlightsAlbum) {
        defaults.setBool("ShowStopConfirmationKey", false);
        defaults.setBool("SettingsSoundEffects2Key", false);
        defaults.setBool("SettingsLiveStreamIsOnKey", false);
        defaults.setString("SettingsHighlightsAlbumName", highlightsAlbum);
    }
};
