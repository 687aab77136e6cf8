#pragma once
#include "live/WebViewController.h"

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
// closing the window is "Done". GUI thread.
class WebViewWindow final : public QWidget, private WebViewController::WebView {
    Q_OBJECT
public:
    explicit WebViewWindow(WebViewController& controller, QWidget* parent = nullptr);
    ~WebViewWindow() override;

    // The controller's page for the selected account, then shown and loading.
    void present();

    QWebEngineView& webView() { return *m_webView; }
    NavigationGuardPage& page() { return *m_page; }
    QPushButton& startButton() { return *m_startButton; }
    QPushButton& doneButton() { return *m_doneButton; }
    QLabel& statusLabel() { return *m_statusLabel; }
    QPlainTextEdit& textView() { return *m_textView; }

private:
    // WebViewController::WebView
    void load(const QUrl& url) override;
    void dismiss() override;

    void showState();

    WebViewController& m_controller;
    // The profile outlives the page that uses it.
    std::unique_ptr<QWebEngineProfile> m_profile;
    std::unique_ptr<NavigationGuardPage> m_page;
    QLabel* m_pageTitle = nullptr;
    QLabel* m_statusLabel = nullptr;
    QProgressBar* m_activityView = nullptr;
    QPushButton* m_startButton = nullptr;
    QPushButton* m_doneButton = nullptr;
    QPlainTextEdit* m_textView = nullptr;
    QWebEngineView* m_webView = nullptr;
};
