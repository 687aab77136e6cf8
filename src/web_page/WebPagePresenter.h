#pragma once
#include "live/WebViewController.h"
#include "main_screen/LiveControls.h"

#include <QNetworkAccessManager>
#include <QPointer>
#include <QUrl>
#include <functional>
#include <memory>

class Settings;
class WebViewWindow;

// Makes the live web page screen on first use and keeps it: the camera
// screen's hooks (LiveControls::WebPage) open it, ask whether it is shown
// and pass it the live state. GUI thread; main.cpp owns it.
class WebPagePresenter {
public:
    WebPagePresenter(Settings& settings, WebPageSites sites, std::function<bool(const QUrl&)> openUrl);
    ~WebPagePresenter();

    void open();
    bool isShown() const;
    void updateStreamStatus(const QString& text);
    // The camera's own start while the page is shown: the page comes forward
    // and points at its "Start Preview".
    void askForStart();
    LiveControls::WebPage hooks();

    WebViewController& controller() { return m_controller; }
    WebViewWindow* window() const { return m_window.get(); }

private:
    QNetworkAccessManager m_network;
    WebViewController m_controller;
    std::unique_ptr<WebViewWindow> m_window;
};
