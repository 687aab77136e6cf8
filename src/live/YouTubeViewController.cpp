#include "live/YouTubeViewController.h"

#include "app/LiveStreamAccount.h"
#include "app/Settings.h"
#include "app/TQAlert.h"
#include "live/TQLiveStreamState.h"
#include "live/youtube/YouTubeApi.h"
#include "platform/StoreFollowing.h"
#include "platform/UserDefaults.h"

#include <QDateTime>
#include <QPointer>
#include <QUrlQuery>

namespace {
constexpr const char* kDefaultPrivacy = "unlisted";
// The settings keys of the fields this screen shows.
constexpr const char* kEventNameKey = "SettingsLiveStreamEventName";
constexpr const char* kEventDescriptionKey = "SettingsLiveStreamEventDescription";
constexpr const char* kPrivacyKey = "SettingsLiveStreamPrivacyStatus";

int privacyRowOf(const QString& privacy) {
    return std::max<int>(0, static_cast<int>(YouTubeViewController::privacyChoices().indexOf(privacy.toLower())));
}
// The stream answers "ready" once it has its settings and "active" once the
// platform receives its data; either lets the broadcast go live.
bool streamCanGoLive(const QString& status) {
    return status == QLatin1String("ready") || status == QLatin1String("active");
}
}  // namespace

QStringList YouTubeViewController::privacyChoices() {
    return {QStringLiteral("unlisted"), QStringLiteral("public"), QStringLiteral("private")};
}

QStringList YouTubeViewController::privacyTitles() {
    QStringList titles;
    for (const QString& word : privacyChoices()) titles << word.left(1).toUpper() + word.mid(1);
    return titles;
}

YouTubeViewController::YouTubeViewController(Settings& settings, YouTubeApi& api, Scheduler& scheduler,
                                             QObject* parent)
    : QObject(parent), m_settings(settings), m_api(api), m_scheduler(scheduler) {
    // A refused renewal signs the user out: the screen offers "Sign In" again.
    connect(&m_api, &YouTubeApi::signInLost, this, [this] {
        m_loginSelected = false;
        m_goLiveEnabled = false;
        emit changed();
    });
    // The sign-out an earlier screen began has finished.
    connect(&m_api, &YouTubeApi::signedOut, this, [this] {
        if (m_loginEnabled && !m_loginSelected) showAccount();
    });
    m_settings.defaults().whenChanged(
        *this, {QString::fromLatin1(kEventNameKey), QString::fromLatin1(kEventDescriptionKey), QString::fromLatin1(kPrivacyKey)},
        [this] { followStore(); });
}

YouTubeViewController::~YouTubeViewController() { closeSignOutQuestion(); }

void YouTubeViewController::closeSignOutQuestion() {
    if (const auto question = std::exchange(m_signOutQuestion, nullptr)) question->close();
}

// ---- Load

void YouTubeViewController::viewDidLoad() {
    m_goLiveAfterCreatingStream = false;
    m_statusText.clear();
    m_eventStatus = EventStatus::None;
    if (m_settings.liveStreamPrivacyStatus().isEmpty())
        m_settings.setLiveStreamPrivacyStatus(QString::fromLatin1(kDefaultPrivacy));
    m_privacyRow = privacyRowOf(m_settings.liveStreamPrivacyStatus());
    m_eventTitle = m_loadedTitle = m_settings.liveStreamEventName();
    m_eventDescription = m_loadedDescription = m_settings.liveStreamEventDescription();
    if (const Result<> configured = m_api.configuration(); !configured) {
        // Nothing can be signed in or created: the text says how to configure.
        m_loginEnabled = false;
        m_loginSelected = false;
        m_goLiveEnabled = false;
        m_statusText = configured.errorText();
        emit changed();
        return;
    }
    m_loginEnabled = true;
    m_loginSelected = m_api.isAuthorized();
    m_goLiveEnabled = m_loginSelected;
    showAccount();
}

void YouTubeViewController::followStore() {
    const UserDefaults& defaults = m_settings.defaults();
    StoreFollowing::follow(m_eventTitle, m_loadedTitle, defaults.stringForKey(QString::fromLatin1(kEventNameKey)));
    StoreFollowing::follow(m_eventDescription, m_loadedDescription,
                           defaults.stringForKey(QString::fromLatin1(kEventDescriptionKey)));
    // A pick here is stored at once: the picker always shows the store, and
    // the broadcast is made with what the picker shows.
    if (const QString privacy = defaults.stringForKey(QString::fromLatin1(kPrivacyKey)); !privacy.isEmpty())
        m_privacyRow = privacyRowOf(privacy);
    emit changed();
}

void YouTubeViewController::showAccount() {
    if (!m_api.isAuthorized()) {
        setStatus(m_api.isSigningOut() ? QStringLiteral("Signing out of YouTube...") : QStringLiteral("Not Logged In"));
        return;
    }
    emit changed();
    QPointer<YouTubeViewController> guard(this);
    const uint64_t statusWhenAsked = m_statusChanges;
    m_api.getChannelTitle([guard, statusWhenAsked](Result<QString> title) {
        if (!guard) return;
        // Any text shown since (a step under way, a failure) outranks the account line.
        if (guard->m_statusChanges != statusWhenAsked) return;
        if (!title) guard->setStatus(title.errorText());
        else if (!title.value().isEmpty())
            guard->setStatus(QStringLiteral("Logged into account: %1").arg(title.value()));
    });
}

void YouTubeViewController::privacySelected(int row) {
    const QStringList choices = privacyChoices();
    if (row < 0 || row >= choices.size()) return;
    m_privacyRow = row;
    m_settings.setLiveStreamPrivacyStatus(choices.at(row));
    emit changed();
}

// ---- Sign-in and sign-out

void YouTubeViewController::login() {
    if (!m_loginEnabled) return;
    if (m_loginSelected) {
        if (!isLive()) {
            signOut();
            return;
        }
        // A live broadcast ends with the sign-out: the user says so first. The
        // question is about this broadcast: it closes when the broadcast ends.
        QPointer<YouTubeViewController> guard(this);
        closeSignOutQuestion();
        m_signOutQuestion = std::make_shared<AlertCloser>();
        TQAlert::displayAlert(QString::fromLatin1(kSignOutWhileLiveTitle),
                              QStringLiteral("Signing out ends the live broadcast \"%1\" on YouTube first.")
                                  .arg(m_liveEvent->getTitle()),
                              QStringLiteral("Sign Out"), QStringLiteral("Cancel"),
                              [guard, asked = std::weak_ptr<AlertCloser>(m_signOutQuestion)](bool yes) {
                                  // Signed out, the broadcast ended, or the screen gone, meanwhile:
                                  // nothing is left to do.
                                  const auto question = asked.lock();
                                  if (!yes || !guard || !question || question->closed() || !guard->m_loginSelected)
                                      return;
                                  guard->m_signOutQuestion.reset();
                                  guard->signOut();
                              },
                              m_signOutQuestion);
        return;
    }
    if (m_api.isAuthorized()) {
        m_loginSelected = true;
        m_goLiveEnabled = true;
        showAccount();
        return;
    }
    m_activitySpinning = true;
    setStatus(QStringLiteral("Sign in to YouTube in your web browser, then come back here."));
    QPointer<YouTubeViewController> guard(this);
    m_api.authenticate([guard](Result<> signedIn) {
        if (!guard) return;
        guard->m_activitySpinning = false;
        guard->m_loginSelected = signedIn.ok();
        guard->m_goLiveEnabled = signedIn.ok();
        if (!signedIn) guard->setStatus(signedIn.errorText());
        else guard->showAccount();
    });
}

void YouTubeViewController::signOut() {
    // The platform takes the request that ends the broadcast only from a
    // signed-in client: the sign-in is forgotten once it has answered, and
    // until then the account makes no new broadcast (a screen opened
    // meanwhile shows it signed out).
    if (m_liveEvent && m_eventStatus != EventStatus::None && !m_ended) finishBroadcast({});
    m_api.signOut();
    dismissMe();  // the camera screen stops the stream that fed the broadcast
    m_loginSelected = false;
    m_goLiveEnabled = false;
    emit changed();
}

// ---- The broadcast

void YouTubeViewController::createStream(int tag) {
    // Live already, or on its way there: nothing more to ask of the platform.
    if (tag == kGoLiveTag && (isLive() || goingLive())) return;
    if (m_eventStatus == EventStatus::Ready) {
        if (tag == kGoLiveTag) goLive();
        else openShareSheet();
        return;
    }
    // One broadcast per showing: a second tap while one is made or waits for
    // its stream only says what to do once the stream is ready.
    if (m_creating || m_eventStatus == EventStatus::Created) {
        if (tag == kGoLiveTag) m_goLiveAfterCreatingStream = true;
        return;
    }
    if (tag == kGoLiveTag) m_goLiveAfterCreatingStream = true;
    if (m_eventTitle.trimmed().isEmpty()) {
        setStatus(QStringLiteral("Event Field can not be empty"));
        report(1);
        return;
    }
    // A broadcast that could not be fed would spend the user's event on the platform.
    if (m_delegate) {
        if (const Result<> may = m_delegate->youTubeViewControllerMayCreateEvent(); !may) {
            m_goLiveAfterCreatingStream = false;
            setStatus(may.errorText());
            report(1);
            return;
        }
    }
    m_activitySpinning = true;
    m_creating = true;
    setStatus(QStringLiteral("Creating Event..."));
    QPointer<YouTubeViewController> guard(this);
    YouTubeApi& api = m_api;
    api.createEvent(m_eventTitle, m_eventDescription, QDateTime::currentDateTimeUtc(),
                    privacyChoices().value(m_privacyRow, QString::fromLatin1(kDefaultPrivacy)), 0,
                    [guard, &api](Result<YouTubeLiveEvent> created) {
                        if (!guard || guard->m_closed) {
                            // The screen went while the broadcast was made: it is not left behind.
                            if (created) api.deleteEventWithId(created.value().getIdentifier());
                            return;
                        }
                        guard->m_creating = false;
                        if (!created) {
                            guard->m_activitySpinning = false;
                            guard->setStatus(
                                QStringLiteral("Error Creating Event. Verify Live Streaming is set up on YouTube or "
                                               "YouTube's rate limit has not been exceeded.\n(%1)")
                                    .arg(created.errorText()));
                            guard->report(1);
                            return;
                        }
                        guard->eventCreated(created.value());
                    });
}

void YouTubeViewController::eventCreated(const YouTubeLiveEvent& event) {
    m_eventStatus = EventStatus::Created;
    m_liveEvent = event;
    m_wentLive = false;  // a new broadcast (after a failed one was deleted)
    // In memory only: the stored account list keeps its own link and key.
    LiveStreamAccount account = m_settings.liveStreamAccount();
    account.key = event.streamName;
    account.setStreamLink(event.rtmpServerUrl);
    m_settings.setLiveStreamAccount(account);
    setStatus(QStringLiteral("Event successfully created!"));
    if (!m_delegate) return;
    const Result<> started = m_delegate->youTubeViewControllerDidCreateEvent();
    if (!started) startRefused(started.errorText());
}

void YouTubeViewController::startRefused(const QString& reason) {
    // Nothing will publish to this broadcast: it is deleted at once, as
    // "Done" does before going live, and the screen is ready for a new one.
    const YouTubeLiveEvent event = *m_liveEvent;
    m_eventStatus = EventStatus::None;
    m_goLiveAfterCreatingStream = false;
    m_activitySpinning = false;
    m_shareSheetShown = false;
    setStatus(reason);
    m_api.deleteEventWithId(event.getIdentifier(), [event](Result<> deleted) {
        if (!deleted)
            TQAlert::makeOkToast(QStringLiteral("The broadcast \"%1\" is still on YouTube (%2). End or delete it in "
                                                "YouTube Studio (studio.youtube.com, Content, Live).")
                                     .arg(event.getTitle(), deleted.errorText()),
                                 QString::fromLatin1(kStillThereTitle), 20);
    });
    report(2);
    emit changed();
}

// ---- Live states

void YouTubeViewController::liveStateDidChange(int state) {
    QPointer<YouTubeViewController> guard(this);
    m_scheduler.after(0, [guard, state] {
        if (guard) guard->handleLiveStateDidChange(state);
    });
}

void YouTubeViewController::handleLiveStateDidChange(int state) {
    const QString eventId = m_liveEvent ? m_liveEvent->getIdentifier() : QString();
    QPointer<YouTubeViewController> guard(this);
    switch (static_cast<TQLiveStreamState>(state)) {
    case TQLiveStreamState::Connecting:
        setStatus(QStringLiteral("Connecting..."));
        break;
    case TQLiveStreamState::Streaming:
        if (!m_liveEvent || m_eventStatus == EventStatus::None) return;
        m_api.getStreamStatus(m_liveEvent->streamId(), [guard](Result<QString> status) {
            if (!guard) return;
            if (!status) guard->setStatus(status.errorText());
            else guard->streamStatusArrived(status.value());
        });
        break;
    case TQLiveStreamState::Stopped:
    case TQLiveStreamState::AuthenticationError:
        m_goLiveTimer.reset();
        if (!m_liveEvent || m_eventStatus == EventStatus::None || m_ended) {
            if (m_delegate) m_delegate->youTubeViewControllerDidFinish();
            return;
        }
        finishBroadcast([guard] {
            if (guard && guard->m_delegate) guard->m_delegate->youTubeViewControllerDidFinish();
        });
        break;
    case TQLiveStreamState::Error:
    case TQLiveStreamState::Failed:
        m_goLiveTimer.reset();
        // The broadcast is deleted: a new one can be made and taken live.
        m_wentLive = false;
        closeSignOutQuestion();
        setStatus(QStringLiteral("Could not connect. Check internet connection."));
        m_activitySpinning = false;
        if (m_liveEvent && m_eventStatus != EventStatus::None) {
            m_api.deleteEventWithId(eventId, [guard](Result<>) {
                if (!guard) return;
                guard->m_eventStatus = EventStatus::None;
                guard->m_shareSheetShown = false;
                emit guard->changed();
            });
        }
        report(2);
        emit changed();
        break;
    case TQLiveStreamState::Reconnecting:
        setStatus(QStringLiteral("Reconnecting..."));
        break;
    case TQLiveStreamState::None:
    default:
        break;
    }
}

void YouTubeViewController::streamStatusArrived(const QString& status) {
    // Another status leaves the screen waiting.
    if (!streamCanGoLive(status) || m_eventStatus != EventStatus::Created) return;
    m_eventStatus = EventStatus::Ready;
    if (m_goLiveAfterCreatingStream) {
        QPointer<YouTubeViewController> guard(this);
        m_goLiveTimer = ScheduledTimer(m_scheduler, m_scheduler.after(kGoLiveDelaySeconds, [guard] {
                                           if (!guard) return;
                                           guard->m_goLiveTimer.release();
                                           guard->goLive();
                                       }));
        // Shown with the delay under way, so the window draws "Go Live" off.
        setStatus(QStringLiteral("Stream Started... going live"));
        return;
    }
    m_activitySpinning = false;
    setStatus(QStringLiteral("Stream Started and ready to go live"));
    openShareSheet();
}

void YouTubeViewController::goLive() {
    if (!m_liveEvent) return;
    m_activitySpinning = true;
    m_goLiveAsked = true;
    emit changed();
    QPointer<YouTubeViewController> guard(this);
    m_api.startEvent(m_liveEvent->getIdentifier(), [guard](Result<> live) {
        if (!guard || guard->m_closed) return;
        guard->m_goLiveAsked = false;
        if (live) {
            guard->m_goLiveTries = 0;
            guard->m_wentLive = true;
            guard->m_activitySpinning = false;
            guard->setStatus(QStringLiteral("Live on YouTube"));
            if (guard->m_delegate) guard->m_delegate->youTubeViewControllerDidGoLive();
            return;
        }
        const int tries = ++guard->m_goLiveTries;
        if (tries < kGoLiveTries) {
            guard->m_goLiveTimer =
                ScheduledTimer(guard->m_scheduler, guard->m_scheduler.after(kGoLiveDelaySeconds, [guard] {
                                   if (!guard) return;
                                   guard->m_goLiveTimer.release();
                                   guard->goLive();
                               }));
            // Shown with the next try under way, so the window draws "Go Live" off.
            guard->setStatus(QStringLiteral("Event not ready. Trying again (%1) ... ").arg(tries));
            return;
        }
        guard->m_goLiveTries = 0;
        guard->m_activitySpinning = false;
        guard->setStatus(QStringLiteral(
            "Could not go live. Verify Live Streaming is set up on YouTube and your settings are correct."));
        guard->report(3);
    });
}

// ---- Share sheet

QString YouTubeViewController::watchLink() const { return m_liveEvent ? m_api.watchLink(*m_liveEvent) : QString(); }

void YouTubeViewController::openShareSheet() {
    if (!m_liveEvent) return;
    m_shareSheetShown = true;
    emit changed();
}

void YouTubeViewController::closeShareSheet() {
    m_shareSheetShown = false;
    emit changed();
}

void YouTubeViewController::copyWatchLink() {
    if (!m_liveEvent || !m_share.copyText) return;
    m_share.copyText(shareText());
    setStatus(QStringLiteral("The watch link was copied."));
}

void YouTubeViewController::openWatchLink() {
    if (!m_liveEvent || !m_share.openUrl) return;
    if (!m_share.openUrl(QUrl(watchLink())))
        setStatus(QStringLiteral("Vardlo could not open a web browser. Please set up a default web browser in your "
                                 "desktop's settings, or copy the link."));
}

void YouTubeViewController::mailWatchLink() {
    if (!m_liveEvent || !m_share.openUrl) return;
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("subject"), QString(QUrl::toPercentEncoding(m_eventTitle)));
    query.addQueryItem(QStringLiteral("body"), QString(QUrl::toPercentEncoding(shareText())));
    QUrl mail(QStringLiteral("mailto:"));
    mail.setQuery(query);
    if (!m_share.openUrl(mail))
        setStatus(QStringLiteral("This computer is not set up for sending e-mail. Please set up a default mail "
                                 "program in your desktop's settings, or copy the link."));
}

// ---- Close

void YouTubeViewController::finishBroadcast(std::function<void()> answered) {
    m_ended = true;
    closeSignOutQuestion();
    m_goLiveTimer.reset();
    const YouTubeLiveEvent event = *m_liveEvent;
    // A broadcast that went live is completed; one that never did cannot be,
    // so it is deleted. When that fails the broadcast stays on the channel,
    // and the user is told where to end it, even after the screen went.
    const bool live = m_wentLive;
    auto done = [event, live, answered = std::move(answered)](Result<> finished) {
        if (!finished)
            TQAlert::makeOkToast(QStringLiteral("The broadcast \"%1\" is still on YouTube (%2). End or delete it in "
                                                "YouTube Studio (studio.youtube.com, Content, Live).")
                                     .arg(event.getTitle(), finished.errorText()),
                                 QString::fromLatin1(kStillThereTitle), 20);
        if (answered) answered();
    };
    if (live) m_api.endEvent(event.getIdentifier(), std::move(done));
    else m_api.deleteEventWithId(event.getIdentifier(), std::move(done));
}

void YouTubeViewController::dismissMe() {
    if (m_closed) return;
    m_closed = true;
    m_goLiveTimer.reset();
    // Without waiting: the screen goes now.
    if (m_liveEvent && m_eventStatus != EventStatus::None && !m_ended) finishBroadcast({});
    m_ended = true;
    closeSignOutQuestion();
    m_shareSheetShown = false;
    if (m_delegate) m_delegate->youTubeViewControllerDoneSelected();
}

void YouTubeViewController::endEvent() {
    if (!m_liveEvent || m_eventStatus == EventStatus::None || m_ended) return;
    finishBroadcast({});
    setStatus(QStringLiteral("Event ended."));
    if (m_delegate) m_delegate->youTubeViewControllerEndSelected();
}

void YouTubeViewController::viewWillDisappear() {
    // Only what the user changed here; the rest stays as the store has it.
    if (StoreFollowing::changed(m_eventTitle, m_loadedTitle))
        m_settings.setLiveStreamEventName(m_loadedTitle = m_eventTitle);
    if (StoreFollowing::changed(m_eventDescription, m_loadedDescription))
        m_settings.setLiveStreamEventDescription(m_loadedDescription = m_eventDescription);
    m_settings.setPreferences();
}

// ---- Helpers

void YouTubeViewController::setStatus(const QString& text) {
    m_statusText = text;
    ++m_statusChanges;
    emit changed();
}

void YouTubeViewController::report(int64_t code) {
    if (m_delegate) m_delegate->youTubeViewControllerSendResponseToRemote(code);
}
