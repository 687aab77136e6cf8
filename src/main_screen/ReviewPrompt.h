#pragma once
#include "platform/LifetimeGuard.h"
#include "platform/Scheduler.h"

#include <QString>
#include <QUrl>
#include <functional>

class Settings;

// Now and then asks a user who keeps filming with Vardlo to tell others about
// it. There is no store to rate it in, so the question is a dismissable
// message with the project's web address, shown at most once per build.
// Each qualifying stop (a recording of more than 30 s stopped from the stop
// button, a combined record-and-stream stop, a video-platform event ended)
// counts; once the count is above 3 and no remote is connected, the message
// comes 2 s later and the count starts again. A build already asked in keeps
// its count. Nothing is shown while a remote drives the camera.
//
// No widgets. Thread: GUI thread; the settings and the scheduler are not owned
// and must outlive it.
class ReviewPrompt {
public:
    struct Services {
        std::function<bool()> isConnectedToRemote;
        std::function<bool(const QUrl&)> openUrl;  // the desktop's URL handler
    };

    static constexpr double kPromptDelaySeconds = 2;
    // The message comes once the count is above this.
    static constexpr int64_t kStopsBeforePrompt = 3;

    ReviewPrompt(Settings& settings, Scheduler& scheduler, QString buildVersion, QUrl website, Services services);

    void iTunesUserReviewCheck();

    // The project's web address, set when building (VARDLO_WEBSITE).
    static QUrl projectWebsite();
    static QString title();
    static QString message(const QUrl& website);
    static QString visitButton();
    static QString dismissButton();

private:
    void showPrompt();

    Settings& m_settings;
    Scheduler& m_scheduler;
    QString m_buildVersion;
    QUrl m_website;
    Services m_services;
    ScheduledTimer m_promptTimer;
    LifetimeGuard m_guard;
};
