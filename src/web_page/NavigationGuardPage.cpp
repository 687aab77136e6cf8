#include "web_page/NavigationGuardPage.h"

#include "live/WebViewController.h"

NavigationGuardPage::NavigationGuardPage(WebViewController& controller, QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent), m_controller(controller) {}

bool NavigationGuardPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool) {
    const bool followed = m_controller.navigationRequested(url, type == NavigationTypeLinkClicked);
    if (!followed) m_refused << url;
    return followed;
}

QWebEnginePage* NavigationGuardPage::createWindow(WebWindowType) {
    return nullptr;  // pop-ups stay closed; links to other sites already go to the browser
}
