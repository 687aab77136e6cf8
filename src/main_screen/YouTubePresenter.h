#pragma once
#include "live/YouTubeViewController.h"
#include "main_screen/LiveControls.h"
#include "platform/Scheduler.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class Settings;
class YouTubeApi;
class YouTubeWindow;

// Makes the video platform's live screen when the camera screen asks for it
// (LiveControls::VideoPlatform), shows it over the camera screen, passes it
// the live states and the remote's go-live command, and forgets it when the
// camera screen drops it. GUI thread; main.cpp owns it, and the client,
// settings and scheduler outlive it.
class YouTubePresenter {
public:
    // `api`: the client, taken on first use (the program's one reads the keyring when made).
    YouTubePresenter(Settings& settings, std::function<YouTubeApi&()> api, Scheduler& scheduler,
                     YouTubeViewController::ShareServices share, std::function<QWidget*()> parent = {});
    ~YouTubePresenter();

    // How long a quit waits for the platform to end or delete the broadcast.
    static constexpr double kQuitWaitSeconds = 5;

    void open(YouTubeViewControllerDelegate& delegate);
    // Before a quit: the screen closes as "Done" does (a live broadcast is
    // completed, one not yet live deleted), then `done` runs once the
    // platform answered, or after kQuitWaitSeconds, saying so in the log.
    void finishBeforeQuit(std::function<void()> done);
    bool exists() const { return m_controller != nullptr; }
    void drop();
    LiveControls::VideoPlatform hooks();

    YouTubeViewController* controller() const { return m_controller.get(); }
    YouTubeWindow* window() const;

private:
    Settings& m_settings;
    std::function<YouTubeApi&()> m_api;
    Scheduler& m_scheduler;
    YouTubeViewController::ShareServices m_share;
    std::function<QWidget*()> m_parent;
    std::unique_ptr<YouTubeViewController> m_controller;
    bool m_madeScreen = false;  // the client was used: it may still have requests under way
    ScheduledTimer m_quitWait;
    // A child of the camera screen's window, which deletes it if it goes first;
    // otherwise deleted here, before the controller it draws.
    QPointer<YouTubeWindow> m_window;
};
