#include "app/AppDelegate.h"

#include "app/AppResources.h"
#include "app/MainScreen.h"
#include "platform/IdleInhibitor.h"
#include "platform/SettingsPages.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QUrlQuery>
#include <memory>
#include <utility>

namespace {
constexpr double kCheckInterval = 3.0;
constexpr double kMinimumTimeLeft = 7.0;
}  // namespace

AppDelegate::AppDelegate(UserDefaults& defaults, Scheduler& scheduler, BackgroundTasks& tasks, IdleInhibitor& idle)
    : m_defaults(defaults), m_scheduler(scheduler), m_tasks(tasks), m_idle(idle) {}

bool AppDelegate::didFinishLaunching() {
    AppResources::ensureLoaded();
    populateRegistrationDomain(SettingsPages::bundleFolder());
    m_appInBackground = false;
    return true;
}

void AppDelegate::loadDefaults(QVariantMap& into, const QString& page, const QString& bundleFolder) {
    SettingsPages::loadDefaults(into, QDir(bundleFolder).filePath(page));
}

void AppDelegate::populateRegistrationDomain(const QString& bundleFolder) {
    QVariantMap defaults;
    for (const QString& page : SettingsPages::pageNames()) loadDefaults(defaults, page, bundleFolder);
    const QString storedAgent = m_defaults.stringForKey("LSFacebookUserAgentKey");
    defaults.insert(kUserAgentKey, storedAgent.isEmpty() ? QString::fromLatin1(kDefaultUserAgent) : storedAgent);
    defaults.insert("SettingsVideoSizeKey", QStringLiteral("3.6 GB / hour"));
    // No page offers it (desktop cameras have no stabilisation), but the value
    // keeps its built-in default for account links and the settings dump.
    defaults.insert("SettingsStabilizationIsOnKey", true);
    m_defaults.registerDefaults(defaults);
}

void AppDelegate::updateIdleTimer() {
    // A long recording must not be cut by the screen saver because another
    // window has the focus; asleep, there is nothing to keep awake.
    m_idle.setIdleTimerDisabled(m_active || (m_recordingOrStreaming && !m_appInBackground));
}

void AppDelegate::setRecordingOrStreaming(bool running) {
    m_recordingOrStreaming = running;
    m_tasks.setHoldsSleepDelay(running);
    updateIdleTimer();
}

void AppDelegate::applicationWillResignActive() {
    m_wasNotificationCenter = true;
    m_active = false;
    updateIdleTimer();
    if (m_mainViewController) m_mainViewController->turnOffScreenDimming();
}

void AppDelegate::applicationDidBecomeActive() {
    m_active = true;
    updateIdleTimer();
    if (m_wasNotificationCenter) {
        m_wasNotificationCenter = false;
        if (m_mainViewController) m_mainViewController->updateTopbarConstraints();
    } else if (m_appInBackground) {
        m_appInBackground = false;
        if (m_mainViewController) m_mainViewController->resume();
    }
}

void AppDelegate::applicationDidEnterBackground() {
    m_wasNotificationCenter = false;
    m_active = false;
    m_appInBackground = true;
    updateIdleTimer();
    if (m_mainViewController) m_mainViewController->enteredBackground();
    if (m_backgroundTask == BackgroundTasks::kInvalidTask) {
        m_backgroundTask = m_tasks.beginBackgroundTask([this] {
            if (m_mainViewController) m_mainViewController->backgroundTaskEnded();
            endBackgroundTask();
        });
    }
    // A desktop's sleep waits only a few seconds: when that is already too
    // little, waiting for the first check would leave the movie unsaved.
    if (m_tasks.backgroundTimeRemaining() < kMinimumTimeLeft) backgroundTimeRunsShort();
    else checkTimeRemaining();
}

void AppDelegate::applicationWillEnterForeground() {
    m_wasNotificationCenter = false;
    if (m_mainViewController) m_mainViewController->updateTopbarConstraints();
}

void AppDelegate::checkTimeRemaining() {
    m_check = ScheduledTimer(m_scheduler, m_scheduler.after(kCheckInterval, [this] {
        m_check.release();
        if (m_tasks.backgroundTimeRemaining() < kMinimumTimeLeft) {
            backgroundTimeRunsShort();
            return;  // polling stops
        }
        if (m_appInBackground) checkTimeRemaining();
    }));
}

void AppDelegate::backgroundTimeRunsShort() {
    if (!m_mainViewController) return;
    m_mainViewController->backgroundTaskEnded();
    const BackgroundTasks::TaskId task = m_backgroundTask;
    m_mainViewController->finishPendingWork([this, task] {
        if (task != BackgroundTasks::kInvalidTask && task == m_backgroundTask) endBackgroundTask();
    });
}

void AppDelegate::endBackgroundTask() {
    if (m_backgroundTask == BackgroundTasks::kInvalidTask) return;
    m_tasks.endBackgroundTask(std::exchange(m_backgroundTask, BackgroundTasks::kInvalidTask));
}

void AppDelegate::systemWillSleep() {
    applicationWillResignActive();
    applicationDidEnterBackground();
}

void AppDelegate::systemDidWake() {
    applicationWillEnterForeground();
    applicationDidBecomeActive();
    // The time granted was for this sleep; awake, nothing needs it any more.
    endBackgroundTask();
}

void AppDelegate::applicationWillTerminate(std::function<void()> quit, double maxWaitSeconds) {
    if (m_terminating) {
        // Asked again while the saves are waited for: that wait ends the
        // program. Asked again after it, the program is still here (the quit
        // was refused or cut short): nothing is left to wait for, so it goes now.
        if (*m_quitWaitOver) quit();
        return;
    }
    m_terminating = true;
    m_check.reset();
    if (!m_mainViewController) {
        *m_quitWaitOver = true;
        quit();
        return;
    }
    // A desktop quit must not lose a recording: stop and save it first.
    m_mainViewController->backgroundTaskEnded();
    auto quitOnce = std::make_shared<std::function<void()>>(std::move(quit));
    auto finish = [finished = m_quitWaitOver, quitOnce] {
        if (*finished) return;
        *finished = true;
        (*quitOnce)();
    };
    m_scheduler.after(maxWaitSeconds, finish);
    m_mainViewController->applicationWillTerminate();
    m_mainViewController->finishPendingWork(finish);
}

bool AppDelegate::openURL(const QString& link) {
    if (m_mainViewController) m_mainViewController->addLiveStreamAccountFromUrl(link);
    return false;
}

QString AppDelegate::linkDomain() {
    return QStringLiteral(VARDLO_LINK_DOMAIN);
}

bool AppDelegate::continueUserActivity(const QUrl& webpageURL, bool isWebBrowsing) {
    if (!isWebBrowsing) return false;
    const QUrl resolved = QUrl("https://" + linkDomain() + "/").resolved(webpageURL);
    if (resolved.host() != linkDomain()) return false;  // exact, case as given
    if (m_mainViewController) m_mainViewController->configureAppFromUniversalLink(QUrlQuery(resolved).queryItems(QUrl::FullyDecoded));
    return true;
}

void AppDelegate::universalLinkTesting() {
    continueUserActivity(QUrl("https://" + linkDomain() + "/links/test.php"));
}
