#pragma once
#include "live/WebNavigationPolicy.h"
#include "live/WebPageInstructions.h"
#include "live/WebPageSites.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>

class NotificationCenter;
class Scheduler;
class QNetworkAccessManager;
class Settings;

// The live web page screen: the account's own live page in a web view
// beside the stream, an instruction text and the "Start Preview" button
// that asks the camera screen to start publishing
// ("kLiveStreamStartSelected"). Afterwards the button shows the live
// session's state until the user closes the screen. No widgets: a thin
// window shows the state (changed()) and forwards the view's events.
// GUI thread; the instruction text is fetched in the background.
class WebViewController final : public QObject {
    Q_OBJECT
public:
    // The web view and the window it sits in.
    class WebView {
    public:
        virtual ~WebView() = default;
        virtual void load(const QUrl& url) = 0;
        virtual void dismiss() = 0;
    };

    static constexpr const char* kStartTitle = "Start Preview";
    static constexpr const char* kLoadingText = "Loading...";
    static constexpr const char* kStartingText = "Preview Starting...";
    static constexpr const char* kErrorState = "Error";
    static constexpr const char* kStoppedState = "Stopped";
    static constexpr const char* kStoppedText = "The stream stopped. Press \"Start Preview\" to stream again.";
    static constexpr const char* kPressStartText =
        "To go live from this page, press \"Start Preview\" once the page has loaded.";
    static constexpr const char* kStudioPath = "/channel/UC/livestreaming";
    // Adds to every button of the page a click listener posting
    // "click createlivestream" to the "iosListener" handler.
    static QString userScriptSource();

    WebViewController(Settings& settings, QNetworkAccessManager& network, WebPageSites sites,
                      NotificationCenter& center, Scheduler& scheduler, QObject* parent = nullptr);

    // Non-owning; the window clears it when it goes.
    void setWebView(WebView* view) { m_webView = view; }
    // The user's browser, for links to other sites.
    void setOpenUrl(std::function<bool(const QUrl&)> openUrl) { m_openUrl = std::move(openUrl); }

    // The page for the selected account's type; called before each showing.
    void setupUsingLiveStreamType();
    void setupUsingLiveStreamType(int64_t type);
    // About to be shown: "Loading...", the page and the instruction text start.
    void viewWillAppear();
    // The view's page finished loading, or failed (reason: what the view
    // said). A load that finishes after the start shows the page but offers
    // no second start.
    void navigationFinished();
    void navigationFailed(const QString& reason);
    // Asked by the view before it goes anywhere; false: it stays.
    bool navigationRequested(const QUrl& target, bool linkClicked);

    void startSelected();
    // The live session's state as a short text: on the button, until a stop
    // ("Stopped") offers the start again; "Error" closes the screen.
    void updateStreamStatus(const QString& text);
    // The camera screen's own start while this screen is shown: the stream
    // starts only from "Start Preview", which the status line points at.
    void askForStart();
    // The camera screen refused the start (no link or key, no free space):
    // "Start Preview" is offered again with the reason.
    void startRefused(const QString& reason);
    void doneSelected();

    const QUrl& url() const { return m_url; }
    const QString& startButtonTitle() const { return m_startButtonTitle; }
    bool startButtonEnabled() const { return m_startButtonEnabled; }
    const QString& statusText() const { return m_statusText; }
    bool activitySpinning() const { return m_activitySpinning; }
    bool webViewHidden() const { return m_webViewHidden; }
    const QString& instructionText() const { return m_instructionText; }
    const QString& pageTitle() const { return m_pageTitle; }

signals:
    void changed();

private:
    void setInstructionText(const QString& text);

    Settings& m_settings;
    WebPageSites m_sites;
    NotificationCenter& m_center;
    WebPageInstructions m_instructions;
    WebView* m_webView = nullptr;
    std::function<bool(const QUrl&)> m_openUrl;
    int64_t m_type = -1;
    // Each showing's instruction fetch; a late answer of an earlier one is dropped.
    uint64_t m_showing = 0;
    bool m_started = false;  // "Start Preview" or a live state since this showing began
    bool m_pageLoaded = false;  // a load finished since this showing began
    bool m_statusIsTheLoads = false;  // the status line says how the page's loading went

    QUrl m_url;
    QString m_startButtonTitle = QString::fromLatin1(kStartTitle);
    bool m_startButtonEnabled = false;
    QString m_statusText;
    bool m_activitySpinning = false;
    bool m_webViewHidden = true;
    QString m_instructionText;
    QString m_pageTitle;
};
