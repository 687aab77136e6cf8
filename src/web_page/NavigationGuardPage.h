#pragma once
#include "web_page/ScriptDialog.h"

#include <QList>
#include <QPointer>
#include <QUrl>
#include <QWebEnginePage>
#include <memory>
#include <optional>

class QWebEngineUrlRequestInterceptor;
class WebViewController;

// The live page's web page: every navigation is asked of the controller
// first (http and https only; a link to another site goes to the browser),
// a page cannot open windows of its own, and its alert(), confirm() and
// prompt() wait only in its page (ScriptDialog): the page's window keeps its
// Done and its close, and the rest of the program is never held. Once ended,
// the page sends no request more. GUI thread.
class NavigationGuardPage final : public QWebEnginePage {
    Q_OBJECT
public:
    NavigationGuardPage(WebViewController& controller, QWebEngineProfile* profile, QObject* parent = nullptr);
    ~NavigationGuardPage() override;

    // The navigations refused since the page was made, newest last.
    const QList<QUrl>& refused() const { return m_refused; }

    // The window the page's dialogs belong to; while it is hidden the page gets none.
    void setDialogWindow(QWidget* window) { m_dialogWindow = window; }
    // A new showing: the page may show dialogs again.
    void allowDialogs() { m_dialogsRefused = false; }
    bool dialogsRefused() const { return m_dialogsRefused; }
    // Every dialog on screen is answered as cancelled (the window goes).
    void closeDialogs();
    // The newest dialog on screen, if any.
    ScriptDialog* openDialog() const;
    // The page's screen went: its dialogs are cancelled, it goes nowhere
    // more, shows nothing more and sends no request more, and its document
    // is dropped whatever its handlers say (its timers, requests and sound
    // end with it). settled() follows once it has unwound from its dialogs.
    void end();
    bool hasEnded() const { return m_ended; }

signals:
    // The ended page is dropped and no dialog of its waits: it may be deleted.
    void settled();

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;
    void javaScriptAlert(const QUrl& securityOrigin, const QString& msg) override;
    bool javaScriptConfirm(const QUrl& securityOrigin, const QString& msg) override;
    bool javaScriptPrompt(const QUrl& securityOrigin, const QString& msg, const QString& defaultValue,
                          QString* result) override;

private:
    // The answer, or none when cancelled or not shown.
    std::optional<QString> ask(ScriptDialog::Kind kind, const QUrl& origin, const QString& message,
                               const QString& defaultValue);
    void discard();
    // Ends the page's own process at once (a page that went while waiting in its dialog).
    void stopProcess();

    WebViewController& m_controller;
    std::unique_ptr<QWebEngineUrlRequestInterceptor> m_gate;  // shut at the end
    QList<QUrl> m_refused;
    QPointer<QWidget> m_dialogWindow;
    QList<QPointer<ScriptDialog>> m_dialogs;  // on screen, oldest first (a frame may ask while another waits)
    bool m_dialogsRefused = false;
    bool m_ended = false;
    int m_asking = 0;  // dialogs waiting in the engine's calls
    bool m_processStopped = false;
};
