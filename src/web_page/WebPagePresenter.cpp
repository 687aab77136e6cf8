#include "web_page/WebPagePresenter.h"

#include "platform/NotificationCenter.h"
#include "platform/Scheduler.h"
#include "web_page/WebViewWindow.h"

WebPagePresenter::WebPagePresenter(Settings& settings, WebPageSites sites, std::function<bool(const QUrl&)> openUrl)
    : m_controller(settings, m_network, std::move(sites), NotificationCenter::defaultCenter(), Scheduler::main()) {
    m_controller.setOpenUrl(std::move(openUrl));
}

WebPagePresenter::~WebPagePresenter() = default;

void WebPagePresenter::open() {
    if (!m_window) m_window = std::make_unique<WebViewWindow>(m_controller);
    m_window->present();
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
