/*
 * Drives the partner basketball set-up wizard through its pages, from sign-in through organisation
 * and event, schedule and teams to a running game, and then the broadcast's stop and its box
 * score. The controller is the delegate of both the StrovikApi and the StrovikApiSchedule it
 * creates over the same config, network and scheduler. Their callbacks may come from any thread
 * and are funnelled through onMain, so all state is changed on the GUI thread and every visible
 * change emits changed(). Two fields carry state between requests: m_scheduleRequest remembers
 * which schedule request is pending so a failure can be worded for it, and m_afterSignIn holds a
 * stop or box-score request waiting for a renewed sign-in. Until setUpStrovikApi is given an api,
 * each action reports "The statistics service is not set up." through its own failure path.
 */
#include "partner/basketball/ArvenzaWizardViewController.h"

#include "app/TQAlert.h"
#include "live/LiveStreamAccountLink.h"
#include "partner/ArvenzaUserDefaults.h"
#include "partner/StrovikApi.h"
#include "partner/StrovikApiSchedule.h"
#include "partner/StrovikJson.h"
#include "partner/StrovikReplyEnvelope.h"
#include "partner/basketball/AZWizardViewControllerDelegate.h"
#include "platform/MainQueue.h"

#include <QCollator>
#include <QJsonArray>
#include <QLocale>
#include <algorithm>
#include <utility>

namespace {
// Toast titles shared by several failure paths below.
const QString kLoginFailedTitle = QStringLiteral("Login Failed");
const QString kForgotPasswordTitle = QStringLiteral("Forgot Password Error");
const QString kOrganizationTitle = QStringLiteral("Organizaion Request Failed");

// The reply's "data" when it is a list; anything else counts as no data.
std::optional<QJsonArray> dataList(const QJsonObject& reply) {
    const QJsonValue data = reply.value(QStringLiteral("data"));
    // A missing "data" key reads as undefined, not an array, so it also gives nullopt.
    if (!data.isArray()) return std::nullopt;
    return data.toArray();
}

// The text of a failed or refused request: the reply's message, else the
// given fallback followed by why no reply could be read.
QString failureText(const Result<QJsonObject>& reply, const QString& unknown) {
    // With no reply, the fallback stands alone or is followed by a blank line and the reason, for
    // example "Login response unknown." then "Host not found".
    if (!reply) return reply.errorText().isEmpty() ? unknown : unknown + QStringLiteral("\n\n") + reply.errorText();
    const QString message = strovik_reply::messageText(reply.value());
    return message.isEmpty() ? unknown : message;
}
}  // namespace

// The stored credentials are copied in so the sign-in page starts filled in and showControls can
// sign in again without the user.
ArvenzaWizardViewController::ArvenzaWizardViewController(ArvenzaUserDefaults& defaults, Scheduler& scheduler,
                                                         QObject* parent)
    : QObject(parent), m_defaults(defaults), m_scheduler(scheduler) {
    m_username = m_defaults.username();
    m_password = m_defaults.password();
}

// The api's delegate is cleared only while it still points here, so a delegate set elsewhere is
// left alone. The owned schedule is detached before its unique_ptr destroys it.
ArvenzaWizardViewController::~ArvenzaWizardViewController() {
    if (m_api && m_api->delegate() == this) m_api->setDelegate(nullptr);
    if (m_schedule) m_schedule->setDelegate(nullptr);
}

// Replacing the api always drops the old schedule. With a null api no schedule is made, so every
// later request goes down its "not set up" path.
void ArvenzaWizardViewController::setUpStrovikApi(StrovikApi* api) {
    if (m_api && m_api->delegate() == this) m_api->setDelegate(nullptr);
    m_api = api;
    m_schedule.reset();
    if (!api) return;
    api->setDelegate(this);
    m_schedule = std::make_unique<StrovikApiSchedule>(api->config(), api->network(), api->scheduler());
    m_schedule->setDelegate(this);
}

// Without an api, edits go to m_ownBroadcast, which the api never sees. With one, every page
// writes straight into the api's broadcast.
BroadcastObject& ArvenzaWizardViewController::broadcast() {
    return m_api ? m_api->broadcast() : m_ownBroadcast;
}

// On the main thread the task runs at once, before this returns. Otherwise it is posted, and the
// QPointer drops it if the controller is destroyed before it runs.
void ArvenzaWizardViewController::onMain(std::function<void()> task) {
    if (MainQueue::isMainThread()) return task();
    QPointer<ArvenzaWizardViewController> guard(this);
    MainQueue::async([guard, task = std::move(task)] {
        if (guard) task();
    });
}

// The task runs on a later scheduler turn after a zero delay, never inside the caller. m_queued
// keeps a ScheduledTimer under an increasing key for each task that has not yet run.
void ArvenzaWizardViewController::queue(std::function<void()> task) {
    const uint64_t key = m_nextQueued++;
    const Scheduler::TimerId id = m_scheduler.after(0, [this, key, task = std::move(task)] {
        // Ran: nothing left to cancel.
        if (auto found = m_queued.find(key); found != m_queued.end()) {
            // The entry is released and erased once its timer fires, so m_queued holds only timers
            // still pending.
            found->second.release();
            m_queued.erase(found);
        }
        task();
    });
    m_queued.emplace(key, ScheduledTimer(m_scheduler, id));
}

// The text is replaced only when work starts, so stopping keeps the last text. changed() is
// emitted on every call.
void ArvenzaWizardViewController::setWorking(bool working, const QString& text) {
    m_working = working;
    if (working) m_workingText = text;
    emit changed();
}

// ---- Showing and navigation

void ArvenzaWizardViewController::showControls(bool show) {
    // Hiding only emits changed(). Showing with an access token and both stored fields signs in
    // again at once instead of showing the sign-in page.
    m_visible = show;
    if (!show) return emit changed();
    if (m_api && !m_api->accessToken().value_or(QString()).isEmpty() && !m_username.isEmpty() &&
        !m_password.isEmpty())
        return loginAction();
    showPage(SignInState);
}

// Opens straight on the running game, where Next reads "Update" and Previous reads "Cancel".
void ArvenzaWizardViewController::editGame() {
    m_visible = true;
    m_currentPage = RunningGameState;
    showPage(RunningGameState);
}

void ArvenzaWizardViewController::showPage(int state) {
    // A number outside the page range leaves the page unchanged. Next and previous move by ±1, so
    // the page numbers are taken as consecutive from SignInState to RunningGameState.
    if (state < SignInState || state > RunningGameState) return;
    // Only the sign-in page hides Previous, and its Next reads "Close".
    m_previousHidden = state == SignInState;
    m_nextTitle = state == SignInState ? QStringLiteral("Close") : QStringLiteral("Next");
    m_previousTitle = QStringLiteral("Back");
    m_currentPage = state;
    switch (state) {
    case OrganizationState:
        // Next stays off until an event is picked, and selectEvent turns it on.
        m_nextEnabled = m_selectedEvent >= 0;
        // The first time the page is shown it asks for the organisations.
        if (!m_organizationsAsked) {
            m_organizationsAsked = true;
            emit changed();
            // reloadTables clears both lists and the selections before asking, so Next starts
            // disabled.
            return reloadTables();
        }
        break;
    // Each visit reloads the schedule, which clears the chosen game and disables Next until a game
    // is picked.
    case ScheduleState:
        emit changed();
        return reloadSchedule();
    case TeamsState:
        m_nextEnabled = true;
        m_nextTitle = QStringLiteral("START");
        showTeams();
        break;
    case RunningGameState:
        m_nextEnabled = true;
        m_nextTitle = QStringLiteral("Update");
        m_previousTitle = QStringLiteral("Cancel");
        showTeams();
        break;
    default:
        m_nextEnabled = true;
        break;
    }
    emit changed();
}

// Next on the sign-in page closes the wizard, because signing in is a separate action.
// Organisation and schedule move forward one page, teams starts the broadcast, and the running
// game sends its update.
void ArvenzaWizardViewController::nextPage() {
    switch (m_currentPage) {
    case SignInState: return closeWizard();
    case OrganizationState:
    case ScheduleState: return showPage(m_currentPage + 1);
    case TeamsState: return startAndCreateBroadcast();
    case RunningGameState: return updateGameAndContinueBroadcast();
    default: return;
    }
}

// Cancel on the running game closes without changes. The sign-in page has nowhere to go back to.
void ArvenzaWizardViewController::previousPage() {
    if (m_currentPage == RunningGameState) return closeWizard();
    if (m_currentPage > SignInState) showPage(m_currentPage - 1);
}

const PartnerLoginStore* ArvenzaWizardViewController::storedSignIn() const { return &m_defaults; }

// The delegate is told no broadcast came of it, and the wizard's pages and selections are left as
// they are.
void ArvenzaWizardViewController::closeWizard() {
    if (m_delegate) m_delegate->azWizardDidCloseWithBroadcast(std::nullopt);
}

// ---- Sign-in

void ArvenzaWizardViewController::loginAction() {
    // The credentials are stored before the request so a later automatic sign-in, in showControls
    // or strovikApiSignInExpired, uses what was typed. m_signingIn makes a cancel or failure
    // return to the sign-in page.
    queue([this] {
        m_defaults.setUsername(m_username);
        (void)m_defaults.setPassword(m_password);  // a keyring that cannot keep it tells the user itself
        setWorking(true, QStringLiteral("Logging in..."));
        m_signingIn = true;
        // Without an api the failure response is called directly, giving the same toast and page
        // handling as a refused sign-in.
        if (m_api) m_api->arvenzaLogin(m_username, m_password);
        else strovikApiLoginResponse(Result<QJsonObject>::failure(QStringLiteral("The statistics service is not set up.")));
    });
}

void ArvenzaWizardViewController::forgotPasswordAction() {
    // A blank user name is refused with a toast before anything is queued or stored.
    if (m_username.isEmpty()) {
        TQAlert::makeOkToast(QStringLiteral("Username field can not be blank"), QString(), kBlankUsernameToastSeconds);
        return;
    }
    queue([this] {
        m_defaults.setUsername(m_username);
        setWorking(true, QStringLiteral("Processing Forgot Password..."));
        if (m_api) m_api->arvenzaForgotPassword(m_username);
        else strovikApiForgotPasswordResponse(Result<QJsonObject>::failure(QStringLiteral("The statistics service is not set up.")));
    });
}

// Does nothing unless work is shown. Forgetting the schedule request makes any late schedule error
// use the generic wording.
void ArvenzaWizardViewController::cancelWork() {
    if (!m_working) return;
    const bool signingIn = m_signingIn;
    if (m_api) m_api->cancelRequests();
    if (m_schedule) m_schedule->cancelRequests();
    m_scheduleRequest = ScheduleRequest::None;
    setWorking(false);
    if (signingIn) signInPageAfterFailedSignIn();
}

void ArvenzaWizardViewController::signInPageAfterFailedSignIn() {
    m_signingIn = false;
    // The automatic sign-in of a shown wizard starts from whatever page the last
    // game left (its teams, or the running game's Update): without a sign-in
    // none of them can go on, so the user signs in, as on the first start.
    if (m_currentPage != SignInState) showPage(SignInState);
}

// On success the schedule gets the api's fresh token, and a pending stop or box score resumes
// before any page change. Otherwise the organisation page opens. A failure toasts, and then either
// shows the hidden wizard for the pending request or returns to the sign-in page.
void ArvenzaWizardViewController::strovikApiLoginResponse(const Result<QJsonObject>& reply) {
    onMain([this, reply] {
        setWorking(false);
        m_signingIn = false;
        if (reply && strovik_reply::isSuccess(reply.value())) {
            if (m_schedule && m_api) m_schedule->accessToken = m_api->accessToken().value_or(QString());
            if (m_afterSignIn) return resumeAfterSignIn();
            return showPage(OrganizationState);
        }
        TQAlert::makeOkToast(failureText(reply, QStringLiteral("Login response unknown.")), kLoginFailedTitle,
                             kToastSeconds);
        // The stored sign-in no longer works: the user signs in on the page.
        if (m_afterSignIn && !m_visible) return showSignInForPendingRequest(QString());
        signInPageAfterFailedSignIn();
    });
}

// Only one silent renewal is tried with the stored credentials. m_signInRenewed stays set until a
// stop or box score succeeds, so a second expiry, or one after a failed renewal, goes straight to
// the sign-in page with the error.
void ArvenzaWizardViewController::strovikApiSignInExpired(SignedInRequest request, const QString& error) {
    onMain([this, request, error] {
        m_afterSignIn = request;
        const QString username = m_defaults.username();
        const QString password = m_defaults.password();
        if (!m_signInRenewed && m_api && !username.isEmpty() && !password.isEmpty()) {
            m_signInRenewed = true;
            setWorking(true, QStringLiteral("Logging in..."));
            m_signingIn = true;
            m_api->arvenzaLogin(username, password);
            return;
        }
        showSignInForPendingRequest(error);
    });
}

// The wizard makes itself visible and asks the delegate to put it over the picture. A reason, when
// given, follows the fixed text after a blank line.
void ArvenzaWizardViewController::showSignInForPendingRequest(const QString& why) {
    setWorking(false);
    m_visible = true;
    showPage(SignInState);
    if (m_delegate) m_delegate->azWizardWantsToBeShown();
    const QString text = QStringLiteral("Sign in to the statistics service again to end the game and post its "
                                        "boxscore. The game's play-by-play is kept.");
    TQAlert::makeOkToast(why.isEmpty() ? text : QStringLiteral("%1\n\n%2").arg(text, why),
                         QString::fromLatin1(kSignInAgainTitle), kToastSeconds);
}

// Takes and clears the pending request, which the caller has checked is set. A box score is posted
// again, and any other request stops the broadcast again. Without an api the request is dropped.
void ArvenzaWizardViewController::resumeAfterSignIn() {
    const SignedInRequest request = *std::exchange(m_afterSignIn, std::nullopt);
    if (!m_api) return;
    if (request == SignedInRequest::Boxscore) return postBoxscore();
    setWorking(true, QStringLiteral("Stopping Broadcast..."));
    m_api->stopBroadcast();
}

// Success needs both a reply and a success flag inside it. Anything else toasts the reply's
// message or the fallback.
void ArvenzaWizardViewController::strovikApiForgotPasswordResponse(const Result<QJsonObject>& reply) {
    onMain([this, reply] {
        setWorking(false);
        if (reply && strovik_reply::isSuccess(reply.value())) {
            TQAlert::makeOkToast(QStringLiteral("You will need to complete this request from the email sent to the "
                                                "address listed. Return when you know your password."),
                                 QStringLiteral("Email Sent"), kEmailSentToastSeconds);
            return;
        }
        TQAlert::makeOkToast(failureText(reply, QStringLiteral("Forgot Password response unknown.")),
                             kForgotPasswordTitle, kToastSeconds);
    });
}

// ---- Organisations and events

void ArvenzaWizardViewController::resetAllTables() {
    // Clears both lists and both selections and disables Next, so no stale event can be carried
    // on.
    m_nextEnabled = false;
    m_organizations.clear();
    m_events.clear();
    m_selectedOrganization = -1;
    m_selectedEvent = -1;
    emit changed();
}

void ArvenzaWizardViewController::reloadTables() {
    resetAllTables();
    setWorking(true, QStringLiteral("Retrieving Organizations..."));
    // Without an api, the failure response is called directly and shows the failure toast.
    if (m_api) m_api->getOrganizations();
    else strovikApiOrganizationResponse(Result<QJsonObject>::failure(QStringLiteral("The statistics service is not set up.")));
}

void ArvenzaWizardViewController::strovikApiOrganizationResponse(const Result<QJsonObject>& reply) {
    onMain([this, reply] {
        setWorking(false);
        // A success whose "data" is not a list reaches receivedOrganizationData as nullopt and
        // shows the "no organization data" toast.
        if (reply && strovik_reply::isSuccess(reply.value())) return receivedOrganizationData(dataList(reply.value()));
        TQAlert::makeOkToast(failureText(reply, QStringLiteral("Orginzation response unknown.")), kOrganizationTitle,
                             kToastSeconds);
    });
}

void ArvenzaWizardViewController::strovikApiEventResponse(const Result<QJsonObject>& reply) {
    onMain([this, reply] {
        setWorking(false);
        if (reply && strovik_reply::isSuccess(reply.value())) return receivedEventData(dataList(reply.value()));
        // Event failures are reported under the organisation title and fallback text too.
        TQAlert::makeOkToast(failureText(reply, QStringLiteral("Orginzation response unknown.")), kOrganizationTitle,
                             kToastSeconds);
    });
}

// Replaces the list and the selection. When exactly one organisation comes back it is selected at
// once, which also asks for its events.
void ArvenzaWizardViewController::receivedOrganizationData(const std::optional<QJsonArray>& data) {
    if (!data) {
        TQAlert::makeOkToast(QStringLiteral("Oops, something went wrong. No organization data available."), QString(),
                             kToastSeconds);
        return setWorking(false);
    }
    m_organizations.clear();
    for (const QJsonValue& item : *data) m_organizations.push_back(OrganizationDataObject::fromDictionary(item.toObject()));
    m_selectedOrganization = -1;
    setWorking(false);
    if (m_organizations.size() == 1) selectOrganization(0);
}

// An out-of-range row is ignored. A valid one clears the events, sets the broadcast's stream key,
// passes the organisation and sport ids to the schedule for later schedule requests, and asks for
// the events.
void ArvenzaWizardViewController::selectOrganization(int row) {
    if (row < 0 || size_t(row) >= m_organizations.size()) return;
    m_selectedOrganization = row;
    m_selectedEvent = -1;
    m_events.clear();
    m_nextEnabled = false;
    const OrganizationDataObject& organization = m_organizations[size_t(row)];
    // An empty key is no key: the broadcast could not be created with it.
    broadcast().staticRtmpStreamKey =
        organization.streamKey.isEmpty() ? std::nullopt : std::optional<QString>(organization.streamKey);
    setWorking(true, QStringLiteral("Retrieving Events..."));
    if (m_schedule) {
        m_schedule->organizationId = organization.orgId;
        m_schedule->sportId = organization.sportId;
    }
    if (m_api) m_api->getEventsForId(organization.orgId);
}

// Missing data only toasts and leaves the event list as it was. The stream-key warning follows in
// either case, because selectOrganization stored no key for an organisation with an empty one.
void ArvenzaWizardViewController::receivedEventData(const std::optional<QJsonArray>& data) {
    if (data) {
        m_events.clear();
        for (const QJsonValue& item : *data) m_events.push_back(EventDataObject::fromDictionary(item.toObject()));
    } else {
        TQAlert::makeOkToast(QStringLiteral("Oops, something went wrong. No event data available. Contact Attendant."),
                             QString(), kToastSeconds);
    }
    m_selectedEvent = -1;
    setWorking(false);
    if (!broadcast().staticRtmpStreamKey)
        TQAlert::makeOkToast(QStringLiteral("WARNING: A broadcast can not be created with this organization as it "
                                            "does not have a valid Stream Key."),
                             QString(), kToastSeconds);
}

// The chosen event id goes to the schedule, whose schedule, add and update requests are made for
// it.
void ArvenzaWizardViewController::selectEvent(int row) {
    if (row < 0 || size_t(row) >= m_events.size()) return;
    m_selectedEvent = row;
    m_nextEnabled = true;
    if (m_schedule) m_schedule->eventId = m_events[size_t(row)].eventId;
    emit changed();
}

// ---- Schedule

std::vector<ArvenzaWizardViewController::ScheduleRow> ArvenzaWizardViewController::scheduleRows() const {
    // One row per game: number, name, "date @ time", score, and a flag that is true when the score
    // is non-empty, meaning the game is over.
    std::vector<ScheduleRow> rows;
    if (!m_games) return rows;
    for (const GameDataObject& game : *m_games) {
        const QString score = game.gameScore();
        rows.push_back({game.gameNumber, game.gameName(), QStringLiteral("%1 @ %2").arg(game.gameDate, game.gameTime),
                        score, !score.isEmpty()});
    }
    return rows;
}

// The request kind is recorded before sending so strovikApiScheduleDataErrorOccurred can word its
// message. Without a schedule the error path runs at once, and on the GUI thread onMain runs it
// before this returns.
void ArvenzaWizardViewController::requestSchedule(ScheduleRequest request, const QString& overlayText,
                                                  const std::function<void()>& send) {
    setWorking(true, overlayText);
    m_scheduleRequest = request;
    if (m_schedule) return send();
    strovikApiScheduleDataErrorOccurred(QStringLiteral("The statistics service is not set up."));
}

void ArvenzaWizardViewController::reloadSchedule() {
    m_nextEnabled = false;
    m_selectedGame = -1;
    requestSchedule(ScheduleRequest::Load, QStringLiteral("Downloading Schedule..."),
                    [this] { m_schedule->showEventSchedule(); });
}

// The game is filled into the broadcast straight away. It is then asked for again from the
// schedule so receivedGameInfoData can replace it with the full game, teams included.
void ArvenzaWizardViewController::selectGame(int row) {
    if (!m_games || row < 0 || size_t(row) >= m_games->size()) return;
    m_selectedGame = row;
    const GameDataObject game = (*m_games)[size_t(row)];
    // A game that has a score is over: it cannot be started.
    m_nextEnabled = game.gameScore().isEmpty();
    setupBroadcast(game);
    getGameInSchedule(game.gameNumber);
}

void ArvenzaWizardViewController::getGameInSchedule(const QString& gameNumber) {
    requestSchedule(ScheduleRequest::Game, QStringLiteral("Getting Game..."),
                    [this, gameNumber] { m_schedule->getGameInSchedule(gameNumber); });
}

void ArvenzaWizardViewController::createNewGame() {
    requestSchedule(ScheduleRequest::Add, QStringLiteral("Adding Game..."), [this] { m_schedule->addGameToSchedule(); });
}

// Needs a chosen game and a Yes. The number comes from the broadcast's game, which selectGame and
// the game reply set, and the inner lambda runs synchronously inside requestSchedule while the
// guard has just been checked.
void ArvenzaWizardViewController::deleteGame() {
    if (m_selectedGame < 0) return;
    QPointer<ArvenzaWizardViewController> guard(this);
    TQAlert::displayYesNoAlert(QStringLiteral("Are you sure you want to delete the selected game?"), [guard](bool yes) {
        if (!guard || !yes) return;
        const QString number = guard->broadcast().gameInfo.gameNumber;
        guard->requestSchedule(ScheduleRequest::Delete, QStringLiteral("Deleting Game..."),
                               [g = guard.data(), number] { g->m_schedule->deleteGameInSchedule(number); });
    });
}

// Ids not yet set on the schedule become empty strings. Scores are reset to "0" because a started
// game begins from nothing.
void ArvenzaWizardViewController::setupBroadcast(const GameDataObject& game) {
    BroadcastObject& b = broadcast();
    if (m_schedule) {
        b.eventId = m_schedule->eventId.value_or(QString(""));
        b.organizationId = m_schedule->organizationId.value_or(QString(""));
        b.sportId = m_schedule->sportId;
        b.provider = m_schedule->provider.value_or(QString(""));
    }
    b.name = game.gameName();
    b.gameInfo = game;
    b.gameInfo.scoreHome = QStringLiteral("0");
    b.gameInfo.scoreVisitor = QStringLiteral("0");
}

// Gives each non-empty home and visitor name once, in locale order ignoring case, with case-only
// ties in plain order, and then kAddTeamEntry last. For example, "bears", "Ants", "Bears" gives
// "Ants", "Bears", "bears", then the add entry. pickTeamName relies on the add entry being last.
QStringList ArvenzaWizardViewController::teamNamesOf(const std::vector<GameDataObject>& games) {
    QStringList names;
    for (const GameDataObject& game : games)
        for (const QString& name : {game.home.name, game.visitor.name})
            if (!name.isEmpty() && !names.contains(name)) names.append(name);
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Names equal but for case keep a fixed order next to each other.
    std::stable_sort(names.begin(), names.end(), [&](const QString& a, const QString& b) {
        const int order = collator.compare(a, b);
        return order != 0 ? order < 0 : a < b;
    });
    names.append(QString::fromLatin1(kAddTeamEntry));
    return names;
}

void ArvenzaWizardViewController::strovikApiScheduleReceivedResponse(StrovikScheduleResponseType type,
                                                                     const StrovikScheduleList& list) {
    onMain([this, type, list] {
        if (type == StrovikScheduleResponseType::Stream) {
            // Follows the schedule report of the same reply: no request ends with it.
            if (!list.streams.empty()) streamInfoUpdatedFromSchedule(list.streams.front());
            return;
        }
        // Every other reply ends the pending request, so a later error is not worded for it. A
        // Game reply with no games does nothing else.
        m_scheduleRequest = ScheduleRequest::None;
        switch (type) {
        case StrovikScheduleResponseType::Schedule: return receivedScheduleData(list.games);
        case StrovikScheduleResponseType::Game:
            if (!list.games.empty()) receivedGameInfoData(list.games.front());
            return;
        case StrovikScheduleResponseType::GameAdded: return gameAddedToSchedule(list.games);
        case StrovikScheduleResponseType::GameDeleted: return gameDeletedFromSchedule();
        case StrovikScheduleResponseType::GameUpdated: return gameUpdatedFromSchedule();
        default: return;
        }
    });
}

// The game selection is cleared because rows may have moved. Team names are rebuilt only from a
// non-empty schedule.
void ArvenzaWizardViewController::receivedScheduleData(const std::vector<GameDataObject>& games) {
    m_games = games;
    m_selectedGame = -1;
    if (games.empty())
        TQAlert::makeOkToast(QStringLiteral("Oops, schedule information is empty. Contact Attendant if this problem persists."),
                             QStringLiteral("Empty Schedule"), kToastSeconds);
    else populateTeamNames(games);
    setWorking(false);
}

void ArvenzaWizardViewController::receivedGameInfoData(const GameDataObject& game) {
    GameDataObject& info = broadcast().gameInfo;
    info = game;
    // A missing score on either side resets both, so a home "12" with no visitor score becomes
    // 0–0.
    if (!info.scoreHome || !info.scoreVisitor) {
        info.scoreHome = QStringLiteral("0");
        info.scoreVisitor = QStringLiteral("0");
    }
    setWorking(false);
}

// After a delete, the whole schedule is downloaded again, which also clears the selection and
// disables Next.
void ArvenzaWizardViewController::gameDeletedFromSchedule() {
    reloadSchedule();
}

// The request-specific text, then a blank line, then the service's error.
QString ArvenzaWizardViewController::scheduleFailureText(ScheduleRequest request, const QString& error) {
    QString what;
    switch (request) {
    case ScheduleRequest::Load: what = QStringLiteral("The event's schedule could not be downloaded. Press reload to try again."); break;
    case ScheduleRequest::Game: what = QStringLiteral("The game's teams could not be read. Pick the game again."); break;
    case ScheduleRequest::Add: what = QStringLiteral("The new game could not be added to the schedule. Try again."); break;
    case ScheduleRequest::Update:
        what = QStringLiteral("The game's names and scores could not be saved, so nothing was started or changed. "
                              "Press the button again to retry.");
        break;
    case ScheduleRequest::Delete: what = QStringLiteral("The game could not be deleted. Reload the schedule and try again."); break;
    case ScheduleRequest::None: what = QStringLiteral("Oops, something went wrong."); break;
    }
    return what + QStringLiteral("\n\n") + error;
}

void ArvenzaWizardViewController::strovikApiScheduleDataErrorOccurred(const QString& error) {
    onMain([this, error] {
        const ScheduleRequest failed = m_scheduleRequest;
        m_scheduleRequest = ScheduleRequest::None;
        // Only a schedule that could not be loaded leaves no game to keep;
        // a failed update keeps the names the user chose.
        if (failed == ScheduleRequest::Load) {
            broadcast().gameInfo.home.name = QString("");
            broadcast().gameInfo.visitor.name = QString("");
        }
        setWorking(false);
        TQAlert::makeOkToast(scheduleFailureText(failed, error), QStringLiteral("Schedule Error"), kLongToastSeconds);
    });
}

// ---- Teams

void ArvenzaWizardViewController::showTeams() {
    // The page fields are filled from the broadcast's game. A colour string that is invalid or
    // does not convert falls back to blue for home and red for away, a missing score shows "0",
    // and the team list starts hidden.
    const GameDataObject& game = broadcast().gameInfo;
    m_teamText = {game.home.name, game.visitor.name};
    m_teamColor[Home] = game.home.validColorString() && game.home.uicolor() ? *game.home.uicolor() : QColor(Qt::blue);
    m_teamColor[Away] =
        game.visitor.validColorString() && game.visitor.uicolor() ? *game.visitor.uicolor() : QColor(Qt::red);
    m_scoreText = {game.scoreHome.value_or(QString("0")), game.scoreVisitor.value_or(QString("0"))};
    m_teamListHidden = true;
}

// Only a name chosen as a new team can be typed into. For any other, tapping opens the team list
// and editing is refused.
bool ArvenzaWizardViewController::nameFieldShouldBeginEditing(Side side) {
    if (m_nameTyped[side]) return true;
    teamPicker(side == Home ? kHomeSelectTag : kAwaySelectTag);
    return false;
}

void ArvenzaWizardViewController::teamPicker(int selectTag) {
    // The side is recorded only when the list is about to open, so closing it keeps the side it
    // was opened for.
    if (m_teamListHidden) m_teamNameButton = selectTag == kHomeSelectTag ? kHomeSelectTag : kAwaySelectTag;
    setTeamsTableHidden(!m_teamListHidden);
}

void ArvenzaWizardViewController::setTeamsTableHidden(bool hidden) {
    m_teamListHidden = hidden;
    emit changed();
}

void ArvenzaWizardViewController::pickTeamName(int row) {
    if (row < 0 || row >= m_teamNames.size()) return;
    const Side side = teamListSide();
    m_nameTyped[side] = false;
    // The last row is the add-team entry. It puts kNewTeamName in and marks the side as typed, so
    // the next tap edits the text.
    if (row == m_teamNames.size() - 1) {
        m_nameTyped[side] = true;
        m_teamText[side] = QString::fromLatin1(kNewTeamName);
    } else {
        m_teamText[side] = m_teamNames[row];
    }
    setTeamsTableHidden(true);
}

void ArvenzaWizardViewController::changeColor(int colorTag, const QColor& color) {
    // Any tag other than the home colour tag sets the away colour.
    m_teamColor[colorTag == kHomeColorTag ? Home : Away] = color;
    emit changed();
}

void ArvenzaWizardViewController::colorPicker() {
    TQAlert::makeOkToast(QStringLiteral("Color Picker not implemented yet"), QString(), kBlankUsernameToastSeconds);
}

void ArvenzaWizardViewController::storeTeamColors() {
    GameDataObject& game = broadcast().gameInfo;
    game.home.setUicolor(m_teamColor[Home]);
    game.visitor.setUicolor(m_teamColor[Away]);
}

namespace {
// True when `ok` holds for both sides; otherwise the toast, its %1 naming the first side that fails.
bool bothSides(const std::function<bool(ArvenzaWizardViewController::Side)>& ok, const QString& message,
               const QString& title) {
    // Home is checked first and the check stops at the first failure, so at most one toast is
    // shown.
    for (const auto side : {ArvenzaWizardViewController::Home, ArvenzaWizardViewController::Away}) {
        if (ok(side)) continue;
        TQAlert::makeOkToast(message.arg(side == ArvenzaWizardViewController::Home ? QStringLiteral("home")
                                                                                  : QStringLiteral("visiting")),
                             title, ArvenzaWizardViewController::kToastSeconds);
        return false;
    }
    return true;
}
}  // namespace

bool ArvenzaWizardViewController::teamNamesCanBeShown() const {
    // A name goes onto the board and into the stream as typed: hidden characters
    // (a text direction override) would turn it, and what follows it, around.
    return bothSides([this](Side side) { return LiveStreamAccountLink::showsAsWritten(m_teamText[side]); },
                     QStringLiteral("The %1 team's name holds hidden formatting characters (such as a text direction "
                                    "mark). Type the name again without them."),
                     QStringLiteral("Team Name Not Valid"));
}

bool ArvenzaWizardViewController::scoresAreNumbers() const {
    return bothSides(
        [this](Side side) {
            const QString& score = m_scoreText[side];
            // Allows one to kMaxScoreDigits ASCII digits: "07" passes, while "", "-1", "1.5" and
            // full-width digits fail.
            return !score.isEmpty() && score.size() <= kMaxScoreDigits &&
                   std::all_of(score.begin(), score.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
        },
        QStringLiteral("The %1 team's score must be a whole number, in digits only. Correct it and press Update "
                       "again; nothing was changed."),
        QStringLiteral("Score Not Valid"));
}

void ArvenzaWizardViewController::startAndCreateBroadcast() {
    if (!teamNamesCanBeShown()) return;
    BroadcastObject& b = broadcast();
    // The names are compared before they are written back. Only when they changed is the game
    // saved first, and gameUpdatedFromSchedule then creates the broadcast.
    const bool unchanged = b.gameInfo.home.name == m_teamText[Home] && b.gameInfo.visitor.name == m_teamText[Away];
    storeTeamColors();
    b.startsAt = QStringLiteral("now");
    if (!unchanged) {
        b.gameInfo.home.name = m_teamText[Home];
        b.gameInfo.visitor.name = m_teamText[Away];
        b.name = b.gameInfo.gameName();
        return updateGame();
    }
    setWorking(true, QStringLiteral("Creating Broadcast..."));
    if (m_api) m_api->createBroadcast();
    else strovikApiBroadcastCouldNotBeCreatedWithError(QStringLiteral("The statistics service is not set up."));
}

void ArvenzaWizardViewController::updateGameAndContinueBroadcast() {
    // Both checks run before anything is written, so a refused name or score leaves the broadcast
    // as it was.
    if (!teamNamesCanBeShown() || !scoresAreNumbers()) return;
    BroadcastObject& b = broadcast();
    storeTeamColors();
    b.gameInfo.home.name = m_teamText[Home];
    b.gameInfo.visitor.name = m_teamText[Away];
    b.gameInfo.scoreHome = m_scoreText[Home];
    b.gameInfo.scoreVisitor = m_scoreText[Away];
    b.name = b.gameInfo.gameName();
    updateGame();
}

void ArvenzaWizardViewController::updateGame() {
    // The game is copied, so the request sends the values as they are now, whatever changes before
    // it runs.
    const GameDataObject game = broadcast().gameInfo;
    requestSchedule(ScheduleRequest::Update, QStringLiteral("Updating Game..."),
                    [this, game] { m_schedule->updateGameInSchedule(game); });
}

void ArvenzaWizardViewController::gameUpdatedFromSchedule() {
    // The running game's Update closes; START goes on to create the broadcast (an
    // id an earlier game left behind says nothing about which of the two this was).
    if (m_currentPage == RunningGameState) {
        setWorking(false);
        return closeWizard();
    }
    setWorking(true, QStringLiteral("Creating Broadcast..."));
    if (m_api) m_api->createBroadcast();
}

void ArvenzaWizardViewController::gameAddedToSchedule(const std::vector<GameDataObject>& games) {
    // Anything other than exactly one added game is handled by reloading the schedule.
    if (games.size() != 1) return reloadSchedule();
    setupBroadcast(games.front());
    // The page is shown first because showTeams fills the names from the broadcast. They are
    // replaced after, and setWorking's changed() shows the replacement.
    showPage(TeamsState);
    if (m_games && m_selectedGame >= 0 && size_t(m_selectedGame) < m_games->size()) {
        const GameDataObject& selected = (*m_games)[size_t(m_selectedGame)];
        m_teamText = {selected.home.name, selected.visitor.name};
    } else {
        m_teamText = {QStringLiteral("Team 2"),
                      m_selectedEvent >= 0 && size_t(m_selectedEvent) < m_events.size()
                          ? m_events[size_t(m_selectedEvent)].name
                          : QString()};
    }
    setWorking(false);
}

void ArvenzaWizardViewController::streamInfoUpdatedFromSchedule(const StreamObject& stream) {
    // Copies the stream's channel, subscription and URL onto the broadcast the api sends, along
    // with the stream itself.
    BroadcastObject& b = broadcast();
    b.channels = stream.channel;
    b.subscriptions = stream.subscription;
    b.rtmpUrlString = stream.url;
    b.stream = stream;
}

// ---- Broadcast and box score

// Yes posts the game's play-by-play, No discards it for good: Return, Escape
// and a quit take the keeping answer.
void ArvenzaWizardViewController::askAboutBoxscore(const QString& question, TQAlert::ButtonBlock answer) {
    // Closed questions are dropped first, so the list holds only questions still open for
    // closeBoxscoreQuestions.
    std::erase_if(m_boxscoreQuestions, [](const auto& closer) { return closer->closed(); });
    m_boxscoreQuestions.push_back(std::make_shared<AlertCloser>());
    TQAlert::displayAlertKeepingYes(QStringLiteral(""), question, QStringLiteral("Yes"), QStringLiteral("No"),
                                    std::move(answer), m_boxscoreQuestions.back());
}

void ArvenzaWizardViewController::closeBoxscoreQuestions() {
    // The list is taken and emptied before any question is closed.
    for (const std::shared_ptr<AlertCloser>& closer : std::exchange(m_boxscoreQuestions, {})) closer->close();
}

void ArvenzaWizardViewController::strovikApiDidCreateBroadcast(const QString&) {
    onMain([this] {
        setWorking(false);
        // The delegate gets the broadcast the api created, which is the api's own object.
        if (m_delegate) m_delegate->azWizardDidCloseWithBroadcast(broadcast());
    });
}

void ArvenzaWizardViewController::strovikApiBroadcastCouldNotBeCreatedWithError(const QString& error) {
    onMain([this, error] {
        setWorking(false);
        TQAlert::makeOkToast(
            QStringLiteral("Broadcast could not be created. Contact Attendant if this problem persists.\n\n%1").arg(error),
            QStringLiteral("Broadcast Not Created"), kLongToastSeconds);
    });
}

void ArvenzaWizardViewController::postBoxscore() {
    setWorking(true, QStringLiteral("Posting Boxscore..."));
    if (m_api) m_api->createAndPostBoxscore();
}

// The stop is reported with an empty text, and the message follows as a separate status text.
void ArvenzaWizardViewController::reportStopped(const QString& message) {
    if (!m_delegate) return;
    m_delegate->azWizardBroadcastWasStopped(QString());
    m_delegate->azWizardMessageReceived(message);
}

void ArvenzaWizardViewController::strovikApiDidStopBroadcast(const QString&) {
    onMain([this] {
        setWorking(false);
        // The stop went through, however it was sent: nothing waits for a sign-in any more.
        m_afterSignIn.reset();
        m_signInRenewed = false;
        QPointer<ArvenzaWizardViewController> guard(this);
        // Yes posts the box score while an api is set. Otherwise the stop is reported without a
        // message.
        askAboutBoxscore(QString::fromLatin1(kBoxscoreQuestion), [guard](bool yes) {
            if (!guard) return;
            if (yes && guard->m_api) return guard->postBoxscore();
            if (guard->m_delegate) guard->m_delegate->azWizardBroadcastWasStopped(QString());
        });
    });
}

void ArvenzaWizardViewController::strovikApiBroadcastDidStopWithError(const QString& error) {
    onMain([this, error] {
        setWorking(false);
        // Only the error text reaches the delegate, and no stop is reported.
        if (m_delegate) m_delegate->azWizardMessageReceived(error);
    });
}

void ArvenzaWizardViewController::strovikApiDidCreateBoxscore(const QString&) {
    onMain([this] {
        setWorking(false);
        // A posted box score ends any wait for a sign-in and allows a silent renewal again next
        // time.
        m_afterSignIn.reset();
        m_signInRenewed = false;
        reportStopped(QStringLiteral("Boxscore was successfully created!"));
    });
}

void ArvenzaWizardViewController::strovikApiBoxscoreCouldNotBeCreated(const QString& error) {
    onMain([this, error] {
        setWorking(false);
        const QString failure = QStringLiteral("Broadcast was stopped but a boxscore could not be created.\n\n%1").arg(error);
        // The stop report lets the owner start a new game, which forgets the play-by-play:
        // while there is one to post, a retry is offered first.
        if (!m_api || m_api->strovikStatEvents().empty()) return reportStopped(failure);
        QPointer<ArvenzaWizardViewController> guard(this);
        askAboutBoxscore(QStringLiteral("%1\n\n%2").arg(failure, QString::fromLatin1(kBoxscoreRetryQuestion)),
                            [guard, failure](bool yes) {
                                if (!guard) return;
                                if (yes && guard->m_api) return guard->postBoxscore();
                                guard->reportStopped(failure);
                            });
    });
}
