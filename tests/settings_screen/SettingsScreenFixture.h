#pragma once
#include "main_screen/MainScreenFakes.h"
#include "settings_screen/SettingsHost.h"

#include <memory>

// The launched camera screen with its settings screen, made as the program
// makes them; the settings button opens the settings.
struct SettingsScreenFixture : ScreenFixture {
    using ScreenFixture::ScreenFixture;
    std::unique_ptr<SettingsHost> host;

    void launchWithSettings(MainViewController::Services s) {
        s.showSettings = [this] { host->show(nullptr); };
        controller = std::make_unique<MainViewController>(settings, sb, secrets, ui, scheduler, s);
        controller->viewDidLoad();
        scheduler.advance(0);
        host = std::make_unique<SettingsHost>(*controller, settings, secrets, sb, CameraSettingsDelegate::Screen{});
    }
    void TearDown() override { host.reset(); }
};
