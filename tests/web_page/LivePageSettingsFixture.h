#pragma once
#include "LivePageFixture.h"

#include "app/AppDelegate.h"
#include "settings_screen/SettingsHost.h"
#include "support/FakeLifeCycle.h"

// The live page screen beside a launched program's settings screen, wired
// as main.cpp wires them ("Reset Advanced Settings" and a changed agent
// drop the page's screen); the settings read our web site on the local site.
struct LivePageSettingsFixture : LivePageFixture {
    FakeBackgroundTasks tasks{clock};
    FakeIdle idle;
    std::unique_ptr<SettingsHost> host;

    void SetUp() override {
        LivePageFixture::SetUp();
        // Launch registers the agent.
        AppDelegate delegate(defaults, scheduler, tasks, idle);
        delegate.didFinishLaunching();
        launch();
        CameraSettingsDelegate::Screen actions;
        actions.dropWebPage = [this] { webPage->dropWindow(); };
        host = std::make_unique<SettingsHost>(*controller, settings, secrets, sb, actions, QUrl(site.url("")));
    }
    void TearDown() override {
        host.reset();
        LivePageFixture::TearDown();
    }

    void registeredAgentBecomes(const QString& agent) {
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return defaults.registeredDefaults().value(AppDelegate::kUserAgentKey).toString() == agent; },
            kWaitMs))
            << defaults.registeredDefaults().value(AppDelegate::kUserAgentKey).toString().toStdString();
    }
};
