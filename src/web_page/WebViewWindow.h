#pragma once
#include "live/WebViewController.h"

#include <QSize>
#include <QWidget>
#include <memory>

class NavigationGuardPage;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QWebEngineProfile;
class QWebEngineView;

// The live web page screen's window: the account's live page in a web view
// pinned with margins, the instruction text (plain text only), a status
// line with a busy indicator, "Start Preview" and "Done". It draws the
// controller's state and forwards the buttons and the view's events;
// closing the window is "Done". Done ends the page (its scripts, network
// and sound): the next showing starts a new page of the same profile, so a
// sign-in lasts. GUI thread.
class WebViewWindow final : public QWidget, private WebViewController::WebView {
    Q_OBJECT
public:
    // Asked for at the first showing; a smaller screen gets a smaller window.
    static constexpr QSize kWantedSize{1100, 800};

    // The window's pages are of `profile`, which outlives the window.
    WebViewWindow(WebViewController& controller, QWebEngineProfile& profile, QWidget* parent = nullptr);
    ~WebViewWindow() override;

    // The controller's page for the selected account, then shown and loading.
    void present();

    QWebEngineView& webView() { return *m_webView; }
    // The page of this showing.
    NavigationGuardPage& page() { return *m_page; }
    QWebEngineProfile& profile() { return m_profile; }
    QPushButton& startButton() { return *m_startButton; }
    QPushButton& doneButton() { return *m_doneButton; }
    QLabel& statusLabel() { return *m_statusLabel; }
    QPlainTextEdit& textView() { return *m_textView; }

signals:
    // The page of the showing that ended is dropped and waits in no dialog:
    // the window may go, and its profile after it.
    void pageSettled();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // WebViewController::WebView
    void load(const QUrl& url) override;
    void dismiss() override;

    void showState();
    // A new page of the profile in the view; the one before, if any, is ended.
    void replacePage();

    WebViewController& m_controller;
    QWebEngineProfile& m_profile;
    std::unique_ptr<NavigationGuardPage> m_page;
    // The page of the last showing, discarded; deleted when the next one ends
    // (long after it has unwound from any dialog of its own).
    std::unique_ptr<NavigationGuardPage> m_endedPage;
    QLabel* m_pageTitle = nullptr;
    QLabel* m_statusLabel = nullptr;
    QProgressBar* m_activityView = nullptr;
    QPushButton* m_startButton = nullptr;
    QPushButton* m_doneButton = nullptr;
    QPlainTextEdit* m_textView = nullptr;
    QWebEngineView* m_webView = nullptr;
};
