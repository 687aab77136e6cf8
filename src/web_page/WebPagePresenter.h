#pragma once
#include "live/WebViewController.h"
#include "main_screen/LiveControls.h"

#include <QNetworkAccessManager>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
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
// when the screen was made. Each opening makes a screen and a browser
// profile kept on disk (makeLivePageProfile); when the screen ends, both go
// once the page has unwound, so nothing of the page (its service workers
// too) runs on and its sign-in is on disk at once, outliving the screen, a
// new agent, the program and a crash. An opening while the last page is
// still going follows once it has gone. GUI thread; main.cpp owns it.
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
    // A page has ended and is still going: its profile has not yet closed its stores on disk.
    bool pageIsEnding() const;

    WebViewController& controller() { return m_controller; }
    WebViewWindow* window() const { return m_window.get(); }

private:
    static constexpr int kStorageCheckMs = 20;
    static constexpr qint64 kStorageWaitMs = 10000;

    QString userAgent() const;
    void place();
    void letThePageGo();
    void checkStorage();

    Settings& m_settings;
    std::function<QWidget*()> m_cameraWindow;
    QNetworkAccessManager m_network;
    WebViewController m_controller;
    // Made at each opening; outlives the screen's pages.
    std::unique_ptr<QWebEngineProfile> m_profile;
    std::unique_ptr<WebViewWindow> m_window;
    QString m_storageFolder;  // of the profile that went
    QTimer m_storageWatch;    // running until that profile's stores are closed
    QElapsedTimer m_storageClosing;
    bool m_openWhenGone = false;
};
