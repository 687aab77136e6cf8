#include "web_page/WebPagePresenter.h"

#include "app/AppDelegate.h"
#include "app/Settings.h"
#include "platform/AppPaths.h"
#include "platform/NotificationCenter.h"
#include "platform/RememberedWindowSize.h"
#include "platform/Scheduler.h"
#include "platform/UserDefaults.h"
#include "platform/WindowPlacement.h"
#include "web_page/LivePageProfile.h"
#include "web_page/WebViewWindow.h"
#include "platform/WindowKeyboard.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWebEngineProfile>

WebPagePresenter::WebPagePresenter(Settings& settings, WebPageSites sites, std::function<bool(const QUrl&)> openUrl,
                                   std::function<QWidget*()> cameraWindow)
    : m_settings(settings),
      m_cameraWindow(std::move(cameraWindow)),
      m_controller(settings, m_network, std::move(sites), NotificationCenter::defaultCenter(), Scheduler::main()) {
    m_controller.setOpenUrl(std::move(openUrl));
    m_storageWatch.setInterval(kStorageCheckMs);
    QObject::connect(&m_storageWatch, &QTimer::timeout, [this] { checkStorage(); });
}

WebPagePresenter::~WebPagePresenter() = default;

QString WebPagePresenter::userAgent() const {
    return m_settings.defaults().stringForKey(QString::fromLatin1(AppDelegate::kUserAgentKey));
}

void WebPagePresenter::open() {
    // The page that ended is still going: this screen follows once it has.
    if (m_window && !m_window->isVisible()) m_openWhenGone = true;
    if (m_openWhenGone || m_storageWatch.isActive()) {
        m_openWhenGone = true;
        return;
    }
    if (!m_window) {
        // Made at each opening: the web engine runs only while the page is wanted.
        m_profile = makeLivePageProfile(AppPaths::webProfileDir());
        const QString agent = userAgent();
        if (!agent.isEmpty()) m_profile->setHttpUserAgent(agent);
        m_window = std::make_unique<WebViewWindow>(m_controller, *m_profile);
        // Queued: the window goes after the call that ended its page has returned.
        QObject::connect(m_window.get(), &WebViewWindow::pageSettled, &m_storageWatch,
                         [this] { letThePageGo(); }, Qt::QueuedConnection);
        RememberedWindowSize::attach(*m_window, QStringLiteral("WindowSize-LivePage"), WebViewWindow::kWantedSize,
                                     m_settings.defaults());
    }
    const bool wasShown = m_window->isVisible();
    if (!wasShown) place();
    m_window->present();
    if (!wasShown) WindowPlacement::keepInside(*m_window);
}

void WebPagePresenter::letThePageGo() {
    // The window with its pages, then their profile: as the profile goes the
    // engine stops the page's service workers and writes its cookies out,
    // which would otherwise wait for a timer or a clean quit.
    m_storageFolder = m_profile ? m_profile->persistentStoragePath() : QString();
    m_window.reset();
    m_profile.reset();
    m_storageClosing.start();
    checkStorage();
}

void WebPagePresenter::checkStorage() {
    // Bounded: a store the engine kept open must not keep the page from opening again.
    if (livePageStorageInUse(m_storageFolder) && m_storageClosing.elapsed() < kStorageWaitMs) {
        if (!m_storageWatch.isActive()) m_storageWatch.start();
        return;
    }
    m_storageWatch.stop();
    // A new profile opens the same stores: only once the last has closed them.
    if (m_openWhenGone) {
        m_openWhenGone = false;
        open();
    }
}

bool WebPagePresenter::pageIsEnding() const {
    return (m_profile && (!m_window || !m_window->isVisible())) || m_storageWatch.isActive();
}

void WebPagePresenter::place() {
    // Over the camera window, on its screen; else on the screen in front.
    QWidget* camera = m_cameraWindow ? m_cameraWindow() : nullptr;
    if (camera && camera->isVisible()) {
        const QRect over(camera->mapToGlobal(QPoint(0, 0)), camera->size());
        WindowPlacement::place(*m_window, {over.topLeft()}, over.center());
        return;
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect available = screen->availableGeometry();
    WindowPlacement::place(*m_window, {available.topLeft()}, available.center());
}

void WebPagePresenter::dropWindow() {
    // Each opening makes its screen with the agent of the moment; a screen on show keeps its own.
}

bool WebPagePresenter::isShown() const { return (m_window && m_window->isVisible()) || m_openWhenGone; }

void WebPagePresenter::updateStreamStatus(const QString& text) {
    if (m_window && m_window->isVisible()) m_controller.updateStreamStatus(text);
}

void WebPagePresenter::askForStart() {
    if (!m_window || !m_window->isVisible()) return;
    WindowKeyboard::takeAsItOpens(*m_window);
    m_controller.askForStart();
}

LiveControls::WebPage WebPagePresenter::hooks() {
    return {[this] { open(); }, [this] { return isShown(); },
            [this](const QString& text) { updateStreamStatus(text); }, [this] { askForStart(); },
            [this](const QString& reason) {
                if (m_window && m_window->isVisible()) m_controller.startRefused(reason);
            }};
}
