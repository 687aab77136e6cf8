#pragma once
#include "platform/BackgroundTasks.h"
#include "platform/Scheduler.h"

#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

class MainScreen;
class UserDefaults;
class IdleInhibitor;

// The application's life cycle: registers the settings defaults at launch,
// keeps the screen awake while active, and tells the main camera screen when
// the application resigns, returns, goes to the background (the system going
// to sleep) or runs out of background time. Quitting first stops and saves a
// running recording and waits for a save under way. URLs of the vardlo:
// scheme and universal links are handed to the main camera screen.
class AppDelegate {
public:
    AppDelegate(UserDefaults& defaults, Scheduler& scheduler, BackgroundTasks& tasks, IdleInhibitor& idle);

    // didFinishLaunchingWithOptions
    bool didFinishLaunching();
    void populateRegistrationDomain(const QString& bundleFolder);
    // Adds one page's Key/DefaultValue pairs (a later page overwrites an earlier one).
    static void loadDefaults(QVariantMap& into, const QString& page, const QString& bundleFolder);

    // The main camera screen, once it is the window's root; the delegate never creates it.
    void setMainViewController(MainScreen* screen) { m_mainViewController = screen; }
    MainScreen* mainViewController() const { return m_mainViewController; }

    void applicationWillResignActive();
    void applicationDidBecomeActive();
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();
    // Quitting (window closed, SIGTERM/SIGINT, logout): the background-time-ended
    // path, then `quit` once the saves under way (the stopped recording, a
    // merge, an album transfer) are done, or after `maxWaitSeconds`; the
    // window stays up meanwhile with the save's progress. Asked again during
    // that wait, nothing more happens; asked again after it (the program is
    // still running), `quit` runs at once.
    void applicationWillTerminate(std::function<void()> quit, double maxWaitSeconds = 60.0);
    void checkTimeRemaining();

    // The system going to sleep is the desktop's background: the application
    // resigns and enters the background; waking brings it back.
    void systemWillSleep();
    void systemDidWake();
    // While a recording or a stream runs the screen stays awake whatever has
    // the focus, and the system waits for its save before it sleeps.
    void setRecordingOrStreaming(bool running);

    // Always false, like the platform's open-URL answer. The link's text goes
    // on as received: a parsed and re-encoded URL could read as another link.
    bool openURL(const QString& link);
    // True exactly when the activity is web browsing and its host is ours.
    bool continueUserActivity(const QUrl& webpageURL, bool isWebBrowsing = true);
    void universalLinkTesting();
    static QString linkDomain();

    bool wasNotificationCenter() const { return m_wasNotificationCenter; }
    bool appInBackground() const { return m_appInBackground; }
    bool isTerminating() const { return m_terminating; }

    // The registered default the live web page sends as its user agent.
    static constexpr const char* kUserAgentKey = "UserAgent";
    static constexpr const char* kDefaultUserAgent =
        "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko) "
        "Version/14.0.2 Safari/605.1.15";

private:
    void updateIdleTimer();
    // Too little background time is left: stop and save now, and let the
    // system go on once the movie is saved.
    void backgroundTimeRunsShort();
    void endBackgroundTask();

    UserDefaults& m_defaults;
    Scheduler& m_scheduler;
    BackgroundTasks& m_tasks;
    IdleInhibitor& m_idle;
    MainScreen* m_mainViewController = nullptr;
    bool m_wasNotificationCenter = false;
    bool m_appInBackground = false;
    bool m_terminating = false;
    std::shared_ptr<bool> m_quitWaitOver = std::make_shared<bool>(false);  // shared with the wait's callbacks
    bool m_active = false;
    bool m_recordingOrStreaming = false;
    BackgroundTasks::TaskId m_backgroundTask = BackgroundTasks::kInvalidTask;
    ScheduledTimer m_check;
};
