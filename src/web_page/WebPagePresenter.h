#pragma once
#include "live/WebViewController.h"
#include "main_screen/LiveControls.h"

#include <QNetworkAccessManager>
#include <QPointer>
#include <QUrl>
#include <functional>
#include <memory>

class QWebEngineProfile;
class Settings;
class QWidget;
class WebViewWindow;

// Makes the live web page screen on first use and keeps it: the camera
// screen's hooks (LiveControls::WebPage) open it, ask whether it is shown
// and pass it the live state. It opens over the camera window, inside its
// screen, and sends the user agent registered under "UserAgent" as it was
// when the screen was made. Every screen it makes shows the page in one
// browser profile kept on disk (makeLivePageProfile), so the page's sign-in
// outlives the screen, a new agent and the program. GUI thread; main.cpp
// owns it.
class WebPagePresenter {
public:
    // `cameraWindow`, when given, is the window the page opens over.
    WebPagePresenter(Settings& settings, WebPageSites sites, std::function<bool(const QUrl&)> openUrl,
                     std::function<QWidget*()> cameraWindow = {});
    ~WebPagePresenter();

    void open();
    bool isShown() const;
    void updateStreamStatus(const QString& text);
    // The camera's own start while the page is shown: the page comes forward
    // and points at its "Start Preview".
    void askForStart();
    LiveControls::WebPage hooks();
    // The user agent changed: the next opening makes a new screen with it
    // (the sign-in stays). A screen on show stays until it is closed.
    void dropWindow();

    WebViewController& controller() { return m_controller; }
    WebViewWindow* window() const { return m_window.get(); }

private:
    QString userAgent() const;
    void place();

    Settings& m_settings;
    std::function<QWidget*()> m_cameraWindow;
    QNetworkAccessManager m_network;
    WebViewController m_controller;
    // Made at the first opening; outlives every screen and page that uses it.
    std::unique_ptr<QWebEngineProfile> m_profile;
    std::unique_ptr<WebViewWindow> m_window;
    bool m_windowIsStale = false;  // dropped while on show
};
