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

#include <QGuiApplication>
#include <QScreen>
#include <QWebEngineProfile>

WebPagePresenter::WebPagePresenter(Settings& settings, WebPageSites sites, std::function<bool(const QUrl&)> openUrl,
                                   std::function<QWidget*()> cameraWindow)
    : m_settings(settings),
      m_cameraWindow(std::move(cameraWindow)),
      m_controller(settings, m_network, std::move(sites), NotificationCenter::defaultCenter(), Scheduler::main()) {
    m_controller.setOpenUrl(std::move(openUrl));
}

WebPagePresenter::~WebPagePresenter() = default;

QString WebPagePresenter::userAgent() const {
    return m_settings.defaults().stringForKey(QString::fromLatin1(AppDelegate::kUserAgentKey));
}

void WebPagePresenter::open() {
    if (m_window && m_windowIsStale && !m_window->isVisible()) m_window.reset();
    if (!m_window) {
        // Made at the first opening: the web engine starts only when the page is wanted.
        if (!m_profile) m_profile = makeLivePageProfile(AppPaths::webProfileDir());
        // No other screen uses the profile now: the agent is this screen's alone.
        const QString agent = userAgent();
        if (!agent.isEmpty()) m_profile->setHttpUserAgent(agent);
        m_window = std::make_unique<WebViewWindow>(m_controller, *m_profile);
        m_windowIsStale = false;
        RememberedWindowSize::attach(*m_window, QStringLiteral("WindowSize-LivePage"), WebViewWindow::kWantedSize,
                                     m_settings.defaults());
    }
    const bool wasShown = m_window->isVisible();
    if (!wasShown) place();
    m_window->present();
    if (!wasShown) WindowPlacement::keepInside(*m_window);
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
    if (m_window && !m_window->isVisible()) m_window.reset();
    else if (m_window) m_windowIsStale = true;
}

bool WebPagePresenter::isShown() const { return m_window && m_window->isVisible(); }

void WebPagePresenter::updateStreamStatus(const QString& text) {
    if (m_window) m_controller.updateStreamStatus(text);
}

void WebPagePresenter::askForStart() {
    if (!isShown()) return;
    m_window->raise();
    m_window->activateWindow();
    m_controller.askForStart();
}

LiveControls::WebPage WebPagePresenter::hooks() {
    return {[this] { open(); }, [this] { return isShown(); },
            [this](const QString& text) { updateStreamStatus(text); }, [this] { askForStart(); },
            [this](const QString& reason) {
                if (m_window) m_controller.startRefused(reason);
            }};
}
