/*
 * Keeps the live web page screen's state for a window that redraws on each changed() signal.
 * viewWillAppear resets the button, status line and spinner, starts an instruction fetch and loads
 * the account's page through the attached WebView. The view reports back through
 * navigationFinished, navigationFailed and navigationRequested. startSelected posts the start
 * notification, and updateStreamStatus, askForStart and startRefused show what the camera side
 * answers. m_started, m_pageLoaded and m_statusIsTheLoads are shared by these calls: they decide
 * whether the button is offered and whether a finished load may clear the status line.
 * setupUsingLiveStreamType must run before viewWillAppear, because it sets the address that is
 * checked and loaded.
 */
#include "live/WebViewController.h"

#include "app/LiveStreamAccount.h"
#include "app/Settings.h"
#include "live/LiveStreamNotifications.h"
#include "platform/NotificationCenter.h"

#include <QPointer>

// The script posts only where the page has a webkit "iosListener" handler, and it attaches only to
// the buttons that exist when it runs.
QString WebViewController::userScriptSource() {
    return QStringLiteral(
        "(function () {\n"
        "  function post() {\n"
        "    var handlers = window.webkit && window.webkit.messageHandlers;\n"
        "    if (handlers && handlers.iosListener) handlers.iosListener.postMessage('click createlivestream');\n"
        "  }\n"
        "  var buttons = document.getElementsByTagName('button');\n"
        "  for (var i = 0; i < buttons.length; i++) buttons[i].addEventListener('click', post);\n"
        "})();\n");
}

WebViewController::WebViewController(Settings& settings, QNetworkAccessManager& network, WebPageSites sites,
                                     NotificationCenter& center, Scheduler& scheduler, QObject* parent)
    : QObject(parent),
      m_settings(settings),
      m_sites(sites),
      m_center(center),
      m_instructions(network, sites.supportSite, scheduler) {
    // The built-in text shows until a fetch's answer replaces it.
    m_instructionText = QString::fromUtf8(WebPageInstructions::kBuiltInText);
}

void WebViewController::setupUsingLiveStreamType() { setupUsingLiveStreamType(m_settings.liveStreamAccount().type); }

// A type other than these two changes m_type but leaves m_url and m_pageTitle as the previous call
// set them.
void WebViewController::setupUsingLiveStreamType(int64_t type) {
    m_type = type;
    if (type == static_cast<int64_t>(LiveStreamServiceType::YouTubeStreamNow)) {
        // Only the path is replaced, so the scheme, host and port come from the configured studio
        // site.
        QUrl page = m_sites.studioSite;
        page.setPath(QString::fromLatin1(kStudioPath));
        m_url = page;
        m_pageTitle = QStringLiteral("YouTube Live");
    } else if (type == static_cast<int64_t>(LiveStreamServiceType::Facebook)) {
        // The Facebook address is the stored link, trimmed, and it is checked only when the screen
        // is shown.
        m_url = QUrl(m_settings.facebookGoLiveLink().trimmed());
        m_pageTitle = QStringLiteral("Facebook Live");
    }
}

void WebViewController::viewWillAppear() {
    m_startButtonTitle = QString::fromLatin1(kStartTitle);
    m_startButtonEnabled = false;
    m_statusText = QString::fromLatin1(kLoadingText);
    m_statusIsTheLoads = true;
    m_activitySpinning = true;
    m_webViewHidden = true;
    m_started = false;
    m_pageLoaded = false;
    // Each showing gets a new number, so a late answer is dropped: a fetch from showing 1 that
    // arrives when m_showing is 2 fails the comparison. The QPointer also drops answers that
    // arrive after the controller is gone.
    const uint64_t showing = ++m_showing;
    QPointer<WebViewController> guard(this);
    m_instructions.fetch(m_type, [guard, showing](const QString& text) {
        if (guard && guard->m_showing == showing) guard->setInstructionText(text);
    });
    // An address the policy refuses never reaches the view. navigationFailed emits changed()
    // itself, and the early return skips a second emit. The button stays off and the view stays
    // hidden.
    if (!WebNavigationPolicy::schemeIsAllowed(m_url)) {
        navigationFailed(m_url.isEmpty() ? QStringLiteral("No live page address is set for this account.")
                                         : QStringLiteral("The live page address \"%1\" is not an http or https "
                                                          "address, so it is not opened. Check the account's settings.")
                                               .arg(m_url.toDisplayString()));
        return;
    }
    emit changed();
    // With no view attached the state still changes, but nothing loads.
    if (m_webView) m_webView->load(m_url);
}

void WebViewController::setInstructionText(const QString& text) {
    m_instructionText = text;
    emit changed();
}

void WebViewController::navigationFinished() {
    m_pageLoaded = true;
    m_activitySpinning = false;
    m_webViewHidden = false;
    // After the start a page of the sign-in finishing must not offer a second start.
    if (!m_started) m_startButtonEnabled = true;
    // Only what the loading said ends with it: a stop's, a refusal's or a
    // pointer at the button stays until the next start, whatever loads after.
    if (m_statusIsTheLoads) {
        m_statusText.clear();
        m_statusIsTheLoads = false;
    }
    emit changed();
}

void WebViewController::navigationFailed(const QString& reason) {
    // The button and the view stay as they were: after a failed first load
    // the user can only close the screen.
    m_activitySpinning = false;
    // The reason sits in the middle of the sentence, so an empty one is replaced by a whole phrase
    // that ends with a period.
    m_statusText = QStringLiteral("The live page did not load: %1 Check the network connection, then close and "
                                  "start again.")
                       .arg(reason.isEmpty() ? QStringLiteral("no reason was given.") : reason);
    // Marked as the loading's text, so a later successful load clears it.
    m_statusIsTheLoads = true;
    emit changed();
}

bool WebViewController::navigationRequested(const QUrl& target, bool linkClicked) {
    switch (WebNavigationPolicy::decide(target, m_url, linkClicked)) {
    case WebNavigationPolicy::Decision::Allow:
        return true;
    case WebNavigationPolicy::Decision::OpenInBrowser:
        // A link elsewhere opens in the user's browser when an opener is set; the opener's result
        // is ignored, and the view stays where it is either way.
        if (m_openUrl) m_openUrl(target);
        return false;
    case WebNavigationPolicy::Decision::Refuse:
        return false;
    }
    return false;
}

void WebViewController::startSelected() {
    // Ignores presses before a load finishes, after a start and after a refusal of the address.
    if (!m_startButtonEnabled) return;
    m_started = true;
    m_startButtonEnabled = false;
    m_statusText = QString::fromLatin1(kStartingText);
    m_statusIsTheLoads = false;
    m_webViewHidden = true;
    emit changed();
    // The controller is sent as the notification's object.
    m_center.post(QString::fromLatin1(kLiveStreamStartSelected), QVariant::fromValue<QObject*>(this));
}

void WebViewController::updateStreamStatus(const QString& text) {
    // "Error" closes the window, but the code below still runs and puts "Error" on the button.
    if (text == QLatin1String(kErrorState) && m_webView) m_webView->dismiss();
    m_webViewHidden = false;
    if (text == QLatin1String(kStoppedState)) {
        // The page stays; the next stream starts from it as the first did.
        m_started = false;
        m_startButtonTitle = QString::fromLatin1(kStartTitle);
        // Offered again only if a load finished during this showing.
        m_startButtonEnabled = m_pageLoaded;
        m_statusText = QString::fromLatin1(kStoppedText);
        m_statusIsTheLoads = false;
        emit changed();
        return;
    }
    m_started = true;
    // Any other text, for example "Live", becomes the button's title, with the button off.
    m_startButtonTitle = text;
    m_startButtonEnabled = false;
    m_statusText.clear();  // the state is on the button
    m_statusIsTheLoads = false;
    emit changed();
}

void WebViewController::askForStart() {
    // While a start is under way, the pointer text is not shown.
    if (m_started) return;  // a start is under way
    m_statusText = QString::fromLatin1(kPressStartText);
    m_statusIsTheLoads = false;
    emit changed();
}

void WebViewController::startRefused(const QString& reason) {
    m_started = false;
    m_startButtonTitle = QString::fromLatin1(kStartTitle);
    m_startButtonEnabled = m_pageLoaded;
    // The view is shown only if its page has loaded; otherwise it stays hidden.
    m_webViewHidden = !m_pageLoaded;
    m_statusText = reason;
    m_statusIsTheLoads = false;
    emit changed();
}

void WebViewController::doneSelected() {
    // Only the window closes here; the state stays until viewWillAppear resets it at the next
    // showing.
    if (m_webView) m_webView->dismiss();
}
