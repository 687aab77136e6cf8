#pragma once
#include <QWebEnginePage>
#include <QUrl>

class WebViewController;

// The live page's web page: every navigation is asked of the controller
// first (http and https only; a link to another site goes to the browser),
// and a page cannot open windows of its own. GUI thread.
class NavigationGuardPage final : public QWebEnginePage {
    Q_OBJECT
public:
    NavigationGuardPage(WebViewController& controller, QWebEngineProfile* profile, QObject* parent = nullptr);

    // The navigations refused since the page was made, newest last.
    const QList<QUrl>& refused() const { return m_refused; }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;

private:
    WebViewController& m_controller;
    QList<QUrl> m_refused;
};
