#pragma once
#include "partner/BroadcastObject.h"
#include "partner/EventDataObject.h"
#include "partner/GameDataObject.h"
#include "partner/OrganizationDataObject.h"
#include "partner/StrovikApiDelegate.h"
#include "partner/StrovikApiScheduleDelegate.h"
#include "app/TQAlert.h"
#include "partner/basketball/BasketballWizard.h"
#include "platform/Scheduler.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QJsonArray>
#include <array>
#include <map>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ArvenzaUserDefaults;
class StrovikApiSchedule;

// The partner basketball set-up wizard, without widgets: sign in to the
// statistics service (state 0), pick an organisation and event (1), pick, add
// or delete a game of the event's schedule (2), confirm both teams' names and
// colours and START the broadcast (3), or correct the running game's names,
// colours and scores (4). A busy overlay with a text lies over the page while
// a request runs; failures end it with one OK toast. The results go to the
// AZWizardViewControllerDelegate. ArvenzaWizardWidget draws it and forwards
// input. The wizard has no "contact attendant" button: it would be hidden in
// every state.
//
// GUI thread; reports that arrive on another thread move to it. The log-in
// store, the scheduler, the statistics client and the delegate are the
// owner's and must outlive the wizard (or the owner clears the delegate).
class ArvenzaWizardViewController final : public QObject,
                                          public BasketballWizard,
                                          public StrovikApiDelegate,
                                          public StrovikApiScheduleDelegate {
    Q_OBJECT
public:
    enum State : int { SignInState = 0, OrganizationState = 1, ScheduleState = 2, TeamsState = 3, RunningGameState = 4 };
    enum Side : int { Home = 0, Away = 1 };
    // The select buttons of the team-name list, by side.
    static constexpr int kHomeSelectTag = 20;
    static constexpr int kAwaySelectTag = 21;
    // Colour buttons: tag 1 colours the home side, every other tag the away side.
    static constexpr int kHomeColorTag = 1;

    static constexpr double kToastSeconds = 10;
    static constexpr double kBlankUsernameToastSeconds = 5;
    static constexpr double kEmailSentToastSeconds = 20;
    static constexpr double kLongToastSeconds = 120;

    static constexpr const char* kAddTeamEntry = "Add Team...";
    static constexpr const char* kNewTeamName = "New Team";
    static constexpr const char* kBoxscoreQuestion = "Would you like to create a boxscore for this game?";
    static constexpr const char* kBoxscoreRetryQuestion =
        "The game's play-by-play is kept until a boxscore is posted. Would you like to try again?";
    static constexpr const char* kSignInAgainTitle = "Sign In Again";
    // A running game's corrected score: digits only, at most this many.
    static constexpr int kMaxScoreDigits = 3;

    // One row of the schedule table.
    struct ScheduleRow {
        QString gameNumber, gameName, when, score;
        bool scored = false;  // drawn grey: it cannot be started
    };

    ArvenzaWizardViewController(ArvenzaUserDefaults& defaults, Scheduler& scheduler, QObject* parent = nullptr);
    ~ArvenzaWizardViewController() override;

    // BasketballWizard
    void setDelegate(AZWizardViewControllerDelegate* delegate) override { m_delegate = delegate; }
    // Becomes the client's delegate and makes the schedule client (same
    // service, same network) whose delegate it is too.
    void setUpStrovikApi(StrovikApi* api) override;
    bool isShown() const override { return m_isShown; }
    void setIsShown(bool shown) override { m_isShown = shown; }
    void showControls(bool show) override;
    void editGame() override;
    const PartnerLoginStore* storedSignIn() const override;
    void closeBoxscoreQuestions() override;

    bool controlsVisible() const { return m_visible; }
    // The game and broadcast record: the statistics client's (it sends it).
    BroadcastObject& broadcast();
    StrovikApiSchedule* strovikApiSchedule() const { return m_schedule.get(); }

    // Navigation.
    void showPage(int state);
    void nextPage();
    void previousPage();
    void closeWizard();

    // Sign-in (state 0).
    QString username() const { return m_username; }
    QString password() const { return m_password; }
    void setUsername(const QString& text) { m_username = text; }
    void setPassword(const QString& text) { m_password = text; }
    void loginAction();
    void forgotPasswordAction();
    // The busy overlay's Cancel: gives up the requests it waits for.
    void cancelWork();
    // A stop or box score waits for a new sign-in.
    bool signInIsPending() const { return m_afterSignIn.has_value(); }

    // Organisations and events (state 1).
    const std::vector<OrganizationDataObject>& organizations() const { return m_organizations; }
    const std::vector<EventDataObject>& events() const { return m_events; }
    int selectedOrganizationRow() const { return m_selectedOrganization; }
    int selectedEventRow() const { return m_selectedEvent; }
    void reloadTables();
    void resetAllTables();
    void selectOrganization(int row);
    void selectEvent(int row);

    // Schedule (state 2).
    static QString scheduleTitle() { return QStringLiteral("Games Available"); }
    const std::optional<std::vector<GameDataObject>>& gamesInSchedule() const { return m_games; }
    std::vector<ScheduleRow> scheduleRows() const;
    int selectedGameRow() const { return m_selectedGame; }
    void reloadSchedule();
    void selectGame(int row);
    void createNewGame();
    void deleteGame();
    void getGameInSchedule(const QString& gameNumber);
    void setupBroadcast(const GameDataObject& game);
    // Each team name once, sorted case-insensitively in the user's locale, then "Add Team...".
    static QStringList teamNamesOf(const std::vector<GameDataObject>& games);
    void populateTeamNames(const std::vector<GameDataObject>& games) { m_teamNames = teamNamesOf(games); }

    // Teams (states 3 and 4).
    const QStringList& teamNames() const { return m_teamNames; }
    QString teamName(Side side) const { return m_teamText[side]; }
    void setTeamName(Side side, const QString& text) { m_teamText[side] = text; }
    QString score(Side side) const { return m_scoreText[side]; }
    void setScore(Side side, const QString& text) { m_scoreText[side] = text; }
    QColor teamColor(Side side) const { return m_teamColor[side]; }
    // True while the side's name is typed rather than picked from the list.
    bool nameIsTyped(Side side) const { return m_nameTyped[side]; }
    bool scoresVisible() const { return m_currentPage == RunningGameState; }
    bool teamListHidden() const { return m_teamListHidden; }
    Side teamListSide() const { return m_teamNameButton == kHomeSelectTag ? Home : Away; }
    // A name field about to take the keyboard: false (and the list opens)
    // while its name comes from the list.
    bool nameFieldShouldBeginEditing(Side side);
    void teamPicker(int selectTag);
    void setTeamsTableHidden(bool hidden);
    void pickTeamName(int row);
    void changeColor(int colorTag, const QColor& color);
    void colorPicker();
    void startAndCreateBroadcast();
    void updateGameAndContinueBroadcast();
    void updateGame();

    // What the widget draws.
    int currentPage() const { return m_currentPage; }
    QString nextButtonTitle() const { return m_nextTitle; }
    QString previousButtonTitle() const { return m_previousTitle; }
    bool nextButtonEnabled() const { return m_nextEnabled; }
    bool previousButtonHidden() const { return m_previousHidden; }
    bool isWorking() const { return m_working; }
    QString workingText() const { return m_workingText; }

    // StrovikApiDelegate
    void strovikApiLoginResponse(const Result<QJsonObject>& reply) override;
    void strovikApiForgotPasswordResponse(const Result<QJsonObject>& reply) override;
    void strovikApiOrganizationResponse(const Result<QJsonObject>& reply) override;
    void strovikApiEventResponse(const Result<QJsonObject>& reply) override;
    void strovikApiDidCreateBroadcast(const QString& message) override;
    void strovikApiBroadcastCouldNotBeCreatedWithError(const QString& error) override;
    void strovikApiDidStopBroadcast(const QString& message) override;
    void strovikApiBroadcastDidStopWithError(const QString& error) override;
    void strovikApiDidCreateBoxscore(const QString& message) override;
    void strovikApiBoxscoreCouldNotBeCreated(const QString& error) override;
    void strovikApiSignInExpired(SignedInRequest request, const QString& error) override;
    // StrovikApiScheduleDelegate
    void strovikApiScheduleReceivedResponse(StrovikScheduleResponseType type, const StrovikScheduleList& list) override;
    void strovikApiScheduleDataErrorOccurred(const QString& error) override;

signals:
    void changed();

private:
    // Refused with a toast saying why: a name with control or format characters,
    // a score that is not a whole number in digits.
    bool teamNamesCanBeShown() const;
    bool scoresAreNumbers() const;
    // The schedule request in flight: a failure says what failed, and only a
    // failed schedule load forgets the team names.
    enum class ScheduleRequest { None, Load, Game, Add, Update, Delete };

    void onMain(std::function<void()> task);
    void queue(std::function<void()> task);
    void setWorking(bool working, const QString& text = {});
    void receivedOrganizationData(const std::optional<QJsonArray>& data);
    void receivedEventData(const std::optional<QJsonArray>& data);
    void receivedScheduleData(const std::vector<GameDataObject>& games);
    void receivedGameInfoData(const GameDataObject& game);
    void gameAddedToSchedule(const std::vector<GameDataObject>& games);
    void gameDeletedFromSchedule();
    void gameUpdatedFromSchedule();
    void streamInfoUpdatedFromSchedule(const StreamObject& stream);
    void showTeams();
    void storeTeamColors();
    void requestSchedule(ScheduleRequest request, const QString& overlayText, const std::function<void()>& send);
    void showSignInForPendingRequest(const QString& why);
    void signInPageAfterFailedSignIn();
    void resumeAfterSignIn();
    void postBoxscore();
    void askAboutBoxscore(const QString& question, TQAlert::ButtonBlock answer);
    void reportStopped(const QString& message);
    static QString scheduleFailureText(ScheduleRequest request, const QString& error);

    ArvenzaUserDefaults& m_defaults;
    Scheduler& m_scheduler;
    std::map<uint64_t, ScheduledTimer> m_queued;  // work queued for the next turn, until it runs
    uint64_t m_nextQueued = 1;
    AZWizardViewControllerDelegate* m_delegate = nullptr;
    QPointer<StrovikApi> m_api;
    std::unique_ptr<StrovikApiSchedule> m_schedule;
    BroadcastObject m_ownBroadcast;  // only until a client is given
    bool m_isShown = false;
    bool m_visible = false;

    int m_currentPage = SignInState;
    QString m_nextTitle = QStringLiteral("Close");
    QString m_previousTitle = QStringLiteral("Back");
    bool m_nextEnabled = true;
    bool m_previousHidden = true;
    bool m_working = false;
    QString m_workingText;

    QString m_username;
    QString m_password;
    std::vector<OrganizationDataObject> m_organizations;
    std::vector<EventDataObject> m_events;
    int m_selectedOrganization = -1;
    int m_selectedEvent = -1;
    bool m_organizationsAsked = false;
    std::optional<std::vector<GameDataObject>> m_games;
    int m_selectedGame = -1;
    ScheduleRequest m_scheduleRequest = ScheduleRequest::None;
    // A stop or box score refused for its token, sent again after the next sign-in.
    std::optional<SignedInRequest> m_afterSignIn;
    bool m_signInRenewed = false;  // the stored sign-in was tried once for it
    bool m_signingIn = false;      // a sign-in is sent and not answered
    std::vector<std::shared_ptr<AlertCloser>> m_boxscoreQuestions;  // open, or queued to be shown

    QStringList m_teamNames;
    int m_teamNameButton = kHomeSelectTag;
    bool m_teamListHidden = true;
    std::array<QString, 2> m_teamText;
    std::array<QString, 2> m_scoreText;
    std::array<QColor, 2> m_teamColor{QColor(Qt::blue), QColor(Qt::red)};
    std::array<bool, 2> m_nameTyped{false, false};
};
