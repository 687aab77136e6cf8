#include "web_page/WebViewWindow.h"

#include "web_page/NavigationGuardPage.h"
#include "platform/EscapeButton.h"
#include "platform/WindowKeyboard.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

namespace {
// Added to every frame once its document is ready. Chromium has no
// "iosListener" handler and the messages would be ignored anyway, so the
// listeners post only where such a handler exists: no bridge is made.
QWebEngineScript clickListenerScript() {
    QWebEngineScript script;
    script.setName(QStringLiteral("createlivestream-listener"));
    script.setSourceCode(WebViewController::userScriptSource());
    script.setInjectionPoint(QWebEngineScript::DocumentReady);
    script.setRunsOnSubFrames(true);
    script.setWorldId(QWebEngineScript::MainWorld);
    return script;
}

// In the page's world before any script of the page's: the engine then
// refuses every javascript: address, whichever way markup leads to one.
QWebEngineScript scriptAddressGuard() {
    QWebEngineScript script;
    script.setName(QStringLiteral("script-address-guard"));
    script.setSourceCode(WebNavigationPolicy::scriptAddressGuardSource());
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setRunsOnSubFrames(true);
    script.setWorldId(QWebEngineScript::MainWorld);
    return script;
}
}  // namespace

WebViewWindow::WebViewWindow(WebViewController& controller, QWebEngineProfile& profile, QWidget* parent)
    : QWidget(parent, Qt::Window), m_controller(controller), m_profile(profile) {
    setWindowTitle(QStringLiteral("Live Page"));
    resize(kWantedSize);

    m_pageTitle = new QLabel(this);
    m_pageTitle->setTextFormat(Qt::PlainText);
    QFont titleFont = m_pageTitle->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    m_pageTitle->setFont(titleFont);
    m_statusLabel = new QLabel(this);
    m_statusLabel->setTextFormat(Qt::PlainText);
    m_statusLabel->setWordWrap(true);
    m_activityView = new QProgressBar(this);
    m_activityView->setRange(0, 0);  // busy, no amount
    m_activityView->setTextVisible(false);
    m_activityView->setMaximumWidth(120);
    m_startButton = new QPushButton(this);
    m_doneButton = new QPushButton(QStringLiteral("Done"), this);
    m_textView = new QPlainTextEdit(this);
    m_textView->setReadOnly(true);
    m_textView->setMaximumHeight(m_textView->fontMetrics().lineSpacing() * 7);
    m_webView = new QWebEngineView(this);
    replacePage();
    // Hidden while loading or starting, it keeps its place: nothing else jumps.
    QSizePolicy viewPolicy = m_webView->sizePolicy();
    viewPolicy.setRetainSizeWhenHidden(true);
    m_webView->setSizePolicy(viewPolicy);

    auto* bar = new QHBoxLayout;
    bar->addWidget(m_pageTitle, 1);
    bar->addWidget(m_startButton);
    bar->addWidget(m_doneButton);
    auto* status = new QHBoxLayout;
    status->addWidget(m_activityView);
    status->addWidget(m_statusLabel, 1);
    auto* layout = new QVBoxLayout(this);  // the standard margins on all four sides
    layout->addLayout(bar);
    layout->addLayout(status);
    layout->addWidget(m_textView);
    layout->addWidget(m_webView, 1);

    connect(m_startButton, &QPushButton::clicked, &m_controller, &WebViewController::startSelected);
    connect(m_doneButton, &QPushButton::clicked, &m_controller, &WebViewController::doneSelected);
    EscapeButton::attach(*this, *m_doneButton);
    connect(&m_controller, &WebViewController::changed, this, &WebViewWindow::showState);
    m_controller.setWebView(this);
    showState();
}

WebViewWindow::~WebViewWindow() {
    m_controller.setWebView(nullptr);
    // The view lets go of the page before the pages go (and, after them, their profile).
    delete m_webView;
    m_webView = nullptr;
    m_page.reset();
    m_endedPage.reset();
}

void WebViewWindow::replacePage() {
    std::unique_ptr<NavigationGuardPage> ended = std::move(m_page);
    m_page = std::make_unique<NavigationGuardPage>(m_controller, &m_profile);
    m_page->scripts().insert(scriptAddressGuard());
    m_page->scripts().insert(clickListenerScript());
    m_page->setDialogWindow(this);
    // The engine opens an about:blank link without asking: the page that was
    // left comes back, so the view is never left empty.
    connect(
        m_page.get(), &QWebEnginePage::urlChanged, this,
        [this](const QUrl& url) {
            if (url == QUrl(QStringLiteral("about:blank")) && m_page && m_page->url() == url) load(m_controller.url());
        },
        Qt::QueuedConnection);  // once the engine is done with the empty page's navigation
    connect(m_page.get(), &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
        switch (info.status()) {
        case QWebEngineLoadingInfo::LoadSucceededStatus:
            m_controller.navigationFinished();
            break;
        case QWebEngineLoadingInfo::LoadFailedStatus:
            m_controller.navigationFailed(info.errorString().isEmpty()
                                              ? QStringLiteral("error %1.").arg(info.errorCode())
                                              : info.errorString() + QLatin1Char('.'));
            break;
        case QWebEngineLoadingInfo::LoadStartedStatus:
        case QWebEngineLoadingInfo::LoadStoppedStatus:  // a navigation refused or replaced: the page stays
            break;
        }
    });
    m_webView->setPage(m_page.get());
    if (ended) {
        // Off the view, so that it can be discarded; its answers no longer reach this window.
        ended->disconnect(this);
        connect(ended.get(), &NavigationGuardPage::settled, this, &WebViewWindow::pageSettled);
        ended->end();
        m_endedPage = std::move(ended);
    }
}

void WebViewWindow::present() {
    m_page->allowDialogs();
    m_controller.setupUsingLiveStreamType();
    show();
    WindowKeyboard::takeAsItOpens(*this);
    m_controller.viewWillAppear();
}

void WebViewWindow::load(const QUrl& url) {
    // Only an address the controller allows reaches the view: a javascript:
    // address given to load() would run in the page without a navigation.
    if (WebNavigationPolicy::schemeIsAllowed(url)) m_page->load(url);
}

void WebViewWindow::dismiss() {
    hide();
    // The page ends with its screen (its question goes with it): nothing of
    // it runs behind the camera screen or comes back at the next showing.
    replacePage();
}

void WebViewWindow::closeEvent(QCloseEvent* event) {
    // The window manager's close is "Done".
    if (isVisible()) m_controller.doneSelected();
    event->accept();
}

void WebViewWindow::showState() {
    m_pageTitle->setText(m_controller.pageTitle());
    m_startButton->setText(m_controller.startButtonTitle());
    m_startButton->setEnabled(m_controller.startButtonEnabled());
    m_statusLabel->setText(m_controller.statusText());
    m_activityView->setVisible(m_controller.activitySpinning());
    m_webView->setVisible(!m_controller.webViewHidden());
    if (m_textView->toPlainText() != m_controller.instructionText())
        m_textView->setPlainText(m_controller.instructionText());
}
