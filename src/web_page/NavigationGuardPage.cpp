#include "web_page/NavigationGuardPage.h"

#include "live/WebViewController.h"
#include "web_page/ScriptDialog.h"
#include "platform/WindowKeyboard.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>
#include <csignal>
#include <sys/types.h>

namespace {
// Every request of the page passes until its end, none after: a page that
// was waiting in its dialog resumes before it is dropped, and what it had
// queued meanwhile must not go out.
class RequestGate final : public QWebEngineUrlRequestInterceptor {
public:
    explicit RequestGate(const bool& ended) : m_ended(ended) {}
    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        if (m_ended) info.block(true);
    }

private:
    const bool& m_ended;
};
}  // namespace

NavigationGuardPage::NavigationGuardPage(WebViewController& controller, QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent), m_controller(controller), m_gate(std::make_unique<RequestGate>(m_ended)) {
    setUrlRequestInterceptor(m_gate.get());
}

NavigationGuardPage::~NavigationGuardPage() {
    // The engine's page outlives this part of it.
    setUrlRequestInterceptor(nullptr);
}

bool NavigationGuardPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool) {
    if (m_ended) return false;
    const bool followed = m_controller.navigationRequested(url, type == NavigationTypeLinkClicked);
    if (!followed) m_refused << url;
    return followed;
}

QWebEnginePage* NavigationGuardPage::createWindow(WebWindowType) {
    return nullptr;  // pop-ups stay closed; links to other sites already go to the browser
}

void NavigationGuardPage::javaScriptAlert(const QUrl& securityOrigin, const QString& msg) {
    ask(ScriptDialog::Kind::Alert, securityOrigin, msg, QString());
}

bool NavigationGuardPage::javaScriptConfirm(const QUrl& securityOrigin, const QString& msg) {
    return ask(ScriptDialog::Kind::Confirm, securityOrigin, msg, QString()).has_value();
}

bool NavigationGuardPage::javaScriptPrompt(const QUrl& securityOrigin, const QString& msg, const QString& defaultValue,
                                           QString* result) {
    const std::optional<QString> answer = ask(ScriptDialog::Kind::Prompt, securityOrigin, msg, defaultValue);
    if (answer && result) *result = *answer;
    return answer.has_value();
}

std::optional<QString> NavigationGuardPage::ask(ScriptDialog::Kind kind, const QUrl& origin, const QString& message,
                                                const QString& defaultValue) {
    if (m_ended || m_dialogsRefused || !m_dialogWindow || !m_dialogWindow->isVisible()) return std::nullopt;
    QPointer<ScriptDialog> dialog = new ScriptDialog(kind, origin, message, defaultValue, m_dialogWindow);
    m_dialogs << dialog;
    QPointer<NavigationGuardPage> alive(this);
    // The page waits for the answer, so the dialog runs its own loop. It
    // holds only the page: the window's Done and close end the page, and
    // with it the dialog.
    QPointer<QWidget> view = QWebEngineView::forPage(this);
    if (view) view->setEnabled(false);
    QEventLoop answer;
    connect(dialog, &QDialog::finished, &answer, &QEventLoop::quit);
    connect(dialog, &QObject::destroyed, &answer, &QEventLoop::quit);
    ++m_asking;
    dialog->show();
    WindowKeyboard::takeAsItOpens(*dialog);
    answer.exec();
    if (!alive) return std::nullopt;
    // Still on screen: the program quits, which ends the page as its window's close does.
    if (dialog && dialog->isVisible()) end();
    --m_asking;
    m_dialogs.removeAll(dialog);
    if (view) view->setEnabled(true);
    if (m_ended) {
        delete dialog.data();
        // The page's process waits for this answer: it ends before it could
        // run on (and send what it queued meanwhile) for the moment until the
        // page is dropped.
        stopProcess();
        // Once the engine's call that asked has returned.
        if (m_asking == 0) QMetaObject::invokeMethod(this, &NavigationGuardPage::discard, Qt::QueuedConnection);
        return std::nullopt;
    }
    if (!dialog) return std::nullopt;  // its window went
    const int result = dialog->result();
    if (dialog->refusesMore()) m_dialogsRefused = true;
    const QString value = dialog->value();
    delete dialog.data();
    if (result != QDialog::Accepted) return std::nullopt;
    return value;
}

void NavigationGuardPage::closeDialogs() {
    const QList<QPointer<ScriptDialog>> open = m_dialogs;
    for (const QPointer<ScriptDialog>& dialog : open)
        if (dialog) dialog->reject();
}

ScriptDialog* NavigationGuardPage::openDialog() const {
    for (auto it = m_dialogs.crbegin(); it != m_dialogs.crend(); ++it)
        if (*it && (*it)->isVisible()) return it->data();
    return nullptr;
}

void NavigationGuardPage::end() {
    if (m_ended) return;
    m_ended = true;
    closeDialogs();
    setAudioMuted(true);
    triggerAction(Stop);
    // A page waiting in a dialog of its own goes once the dialog has unwound.
    if (m_asking == 0) discard();
}

void NavigationGuardPage::stopProcess() {
    const qint64 pid = renderProcessPid();
    // Never this program itself (a single-process engine).
    if (pid <= 0 || pid == QCoreApplication::applicationPid()) return;
    ::kill(pid_t(pid), SIGKILL);
    m_processStopped = true;
}

void NavigationGuardPage::discard() {
    // Discarded, the engine drops the page's document with its timers,
    // requests and sound, without asking its beforeunload handler: leaving
    // for an empty page would ask it, and a page whose handler says no
    // would run on. Only a page out of sight can be discarded.
    setVisible(false);
    if (!m_processStopped) setLifecycleState(LifecycleState::Discarded);
    emit settled();
}
