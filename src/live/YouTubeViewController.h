#pragma once
#include "live/youtube/YouTubeLiveEvent.h"
#include "platform/AlertPresenter.h"
#include "platform/Result.h"
#include "platform/Scheduler.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class Settings;
class YouTubeApi;

// What the video platform's live screen tells the camera screen.
class YouTubeViewControllerDelegate {
public:
    virtual ~YouTubeViewControllerDelegate() = default;
    // The user closed the screen (or signed out on it).
    virtual void youTubeViewControllerDoneSelected() = 0;
    // The broadcast was completed after the live session stopped.
    virtual void youTubeViewControllerDidFinish() = 0;
    // Before a broadcast is made: whether its stream could start now. A
    // refusal (no free space to record beside it) has told the user, and
    // carries its reason; no broadcast is made.
    virtual Result<> youTubeViewControllerMayCreateEvent() { return Result<>::success(); }
    // The broadcast exists and its ingestion address and key are in the selected account: publish now.
    // A refused start (no free space, a configuration error) carries its reason.
    virtual Result<> youTubeViewControllerDidCreateEvent() = 0;
    virtual void youTubeViewControllerDidGoLive() = 0;
    // 1 not created, 2 the live connection failed, 3 not live after three tries.
    virtual void youTubeViewControllerSendResponseToRemote(int64_t code) = 0;
    // The user ended the broadcast on the screen: the stream that feeds it stops too.
    virtual void youTubeViewControllerEndSelected() {}
};

// The video platform's live screen: sign-in, the broadcast's title,
// description and privacy, then a broadcast with a bound RTMP stream whose
// ingestion address and key go into the selected account (in memory only)
// for the camera screen to publish to. It follows the live session's states
// to take the broadcast live (three tries, 3 seconds apart), complete it or
// delete it. Closing it at any step leaves no broadcast half made: a
// created broadcast is deleted, a ready or live one completed, and one whose
// creation is still under way is deleted when it arrives.
//
// No widgets: a thin window draws the state (changed()) and forwards the
// input. GUI thread; the client and the scheduler outlive it.
class YouTubeViewController final : public QObject {
    Q_OBJECT
public:
    enum class EventStatus : int { None = 0, Created = 1, Ready = 2 };
    static constexpr int kGoLiveTag = 1;
    static constexpr int kShareTag = 2;
    static constexpr double kGoLiveDelaySeconds = 3;
    static constexpr int kGoLiveTries = 3;

    // The platform's privacy words, in picker order.
    static QStringList privacyChoices();
    // As the picker shows them: "Unlisted", "Public", "Private".
    static QStringList privacyTitles();

    // The desktop's ways to pass the watch link on (the share sheet: copy, open, mail).
    struct ShareServices {
        std::function<void(const QString&)> copyText;
        std::function<bool(const QUrl&)> openUrl;  // false: no program took it
    };
    static constexpr const char* kStillThereTitle = "Broadcast Still on YouTube";
    static constexpr const char* kSignOutWhileLiveTitle = "Sign Out and End the Broadcast?";
    static constexpr const char* kShareText = "YouTube Live Stream Video Link: ";

    YouTubeViewController(Settings& settings, YouTubeApi& api, Scheduler& scheduler, QObject* parent = nullptr);
    ~YouTubeViewController() override;

    void setDelegate(YouTubeViewControllerDelegate* delegate) { m_delegate = delegate; }
    void setShareServices(ShareServices share) { m_share = std::move(share); }

    void viewDidLoad();
    // The fields as the user edits them; what the user changed is stored when
    // the screen goes. A field the user left alone follows what another
    // window (the settings) stores meanwhile, and is not written back.
    void setEventTitle(const QString& title) { m_eventTitle = title; }
    void setEventDescription(const QString& description) { m_eventDescription = description; }
    void privacySelected(int row);
    // Signs in, or signs out (a live broadcast is ended first, once the user agrees).
    void login();
    // Tag kGoLiveTag: create and take live; any other: create and offer the link.
    void createStream(int tag);
    void receivedGoLiveCommandFromRemote() { createStream(kGoLiveTag); }
    // The live session's state (TQLiveStreamState), handled on the next turn of the main queue.
    void liveStateDidChange(int state);
    void handleLiveStateDidChange(int state);
    void dismissMe();
    // Completes the broadcast without waiting for the answer.
    void endEvent();
    void viewWillDisappear();

    // The share sheet: the watch link with the text before it.
    bool shareSheetShown() const { return m_shareSheetShown; }
    QString watchLink() const;
    QString shareText() const { return QString::fromLatin1(kShareText) + watchLink(); }
    void copyWatchLink();
    void openWatchLink();
    void mailWatchLink();
    void closeShareSheet();

    EventStatus eventStatus() const { return m_eventStatus; }
    const std::optional<YouTubeLiveEvent>& liveEvent() const { return m_liveEvent; }
    const QString& statusText() const { return m_statusText; }
    bool loginSelected() const { return m_loginSelected; }
    bool loginEnabled() const { return m_loginEnabled; }
    // Off whenever a press would do nothing: once the broadcast is live, while
    // it is being taken live (a second request would only send more
    // transitions), and while a broadcast that is to go live is made or
    // waits for its stream.
    bool goLiveEnabled() const {
        return m_goLiveEnabled && !isLive() && !goingLive() && !waitingToGoLive();
    }
    bool shareEnabled() const { return m_goLiveEnabled; }
    bool endEnabled() const { return m_eventStatus != EventStatus::None && !m_ended; }
    bool activitySpinning() const { return m_activitySpinning; }
    const QString& eventTitle() const { return m_eventTitle; }
    const QString& eventDescription() const { return m_eventDescription; }
    int privacyRow() const { return m_privacyRow; }
    int goLiveTries() const { return m_goLiveTries; }
    // The broadcast went live (and was not ended from here since).
    bool isLive() const { return m_wentLive && !m_ended; }
    // A go-live request is under way: waiting for its delay or its next try, or asked.
    bool goingLive() const { return m_goLiveTimer.isActive() || m_goLiveAsked; }
    // The broadcast is being made, or waits for its stream, and goes live once that is ready.
    bool waitingToGoLive() const {
        return m_goLiveAfterCreatingStream && (m_creating || m_eventStatus == EventStatus::Created);
    }

signals:
    void changed();

private:
    void showAccount();
    // Ends or deletes the broadcast, then forgets the sign-in and closes the screen.
    void signOut();
    void goLive();
    void openShareSheet();
    void eventCreated(const YouTubeLiveEvent& event);
    // The camera screen refused to publish: the broadcast goes, and a new one can be made.
    void startRefused(const QString& reason);
    void streamStatusArrived(const QString& status);
    void setStatus(const QString& text);
    void report(int64_t code);
    // Completes the broadcast (deletes it when it never went live); `answered` when the platform answered.
    void finishBroadcast(std::function<void()> answered);
    // The question to sign out of a live broadcast asks about that broadcast: closed unanswered once it ended.
    void closeSignOutQuestion();
    // The event's title, description and privacy as the store holds them now.
    void followStore();

    Settings& m_settings;
    YouTubeApi& m_api;
    Scheduler& m_scheduler;
    YouTubeViewControllerDelegate* m_delegate = nullptr;
    ShareServices m_share;
    bool m_shareSheetShown = false;

    std::optional<YouTubeLiveEvent> m_liveEvent;
    EventStatus m_eventStatus = EventStatus::None;
    bool m_goLiveAfterCreatingStream = false;
    bool m_creating = false;  // a create request is under way
    bool m_closed = false;    // the user closed the screen; late broadcasts are deleted
    bool m_ended = false;     // the broadcast was completed or deleted from here
    bool m_wentLive = false;
    int m_goLiveTries = 0;
    bool m_goLiveAsked = false;  // a transition to live waits for its answer
    ScheduledTimer m_goLiveTimer;
    std::shared_ptr<AlertCloser> m_signOutQuestion;  // open while it asks

    QString m_statusText;
    uint64_t m_statusChanges = 0;  // how many texts were shown: a late account line yields to any newer one
    bool m_loginSelected = false;
    bool m_loginEnabled = true;
    bool m_goLiveEnabled = false;
    bool m_activitySpinning = false;
    // Shown (with the user's edits) and as last read from the store.
    QString m_eventTitle;
    QString m_loadedTitle;
    QString m_eventDescription;
    QString m_loadedDescription;
    int m_privacyRow = 0;
};
