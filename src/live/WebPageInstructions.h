#pragma once
#include "platform/Scheduler.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

// The live web page screen's instruction text. Type 1 accounts always get
// the built-in YouTube text; the others the support site's
// "/livestreaming/fb_live_instructions.txt", fetched in the background. The
// reply is outside input: only https is asked (plain http only to
// 127.0.0.1, for tests), redirects are not followed, the fetch gives up after
// kTimeoutMs of silence and kDeadlineSeconds in all, however slowly the site
// answers, and the text must be valid UTF-8 of at most kMaxBytes; anything
// else, or no answer, gives the built-in text. One fetch at a time: asked
// again while one runs, the running one answers the newest caller. GUI thread.
class WebPageInstructions final : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype kMaxBytes = 4096;
    static constexpr int kTimeoutMs = 10000;
    static constexpr double kDeadlineSeconds = 20.0;
    static constexpr const char* kPath = "/livestreaming/fb_live_instructions.txt";
    static constexpr const char* kYouTubeText =
        "1) Log in to start YouTube Streaming Process\n2) Rotate device for recording (Landscape or Portrait)\n3) Tap "
        "the 'Start Preview' button above\n4) Wait for 'End Live Video' and then tap 'Done'";
    static constexpr const char* kBuiltInText =
        "1) Log in and Verify Server URL and Stream Key settings\n    match Vardlo Stream Link and Stream Key "
        "settings\n2) Rotate device for recording (Landscape or Portrait)\n3) Tap the 'Start Preview' button "
        "above\n4) Tap 'Go Live' button (bottom left) once becomes active\n5) Wait for 'End Live Video' and then tap "
        "'Done'";

    WebPageInstructions(QNetworkAccessManager& network, QUrl supportSite, Scheduler& scheduler,
                        QObject* parent = nullptr);
    ~WebPageInstructions() override;

    // The text for an account type: `done` gets it on the GUI thread, at once
    // for type 1, otherwise when the fetch ends. Never blocks. A caller
    // waiting on the running fetch is not answered when a newer one asks.
    void fetch(int64_t type, std::function<void(const QString& text)> done);
    bool isFetching() const { return !m_reply.isNull(); }

    static bool siteIsAllowed(const QUrl& site);
    static std::optional<QString> acceptedText(const QByteArray& reply);

private:
    void finish(QNetworkReply* reply);

    QNetworkAccessManager& m_network;
    const QUrl m_supportSite;
    Scheduler& m_scheduler;
    QPointer<QNetworkReply> m_reply;  // the running fetch
    std::function<void(const QString& text)> m_done;  // its newest caller
    ScheduledTimer m_deadline;
};
