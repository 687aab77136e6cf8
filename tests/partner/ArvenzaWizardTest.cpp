// The partner basketball set-up wizard's controller against the fake
// statistics service: page transitions, sign-in, organisations and events,
// the schedule, START and Update, and the broadcast and box-score results.
#include "ArvenzaWizardWorld.h"
#include "partner/StrovikApiSchedule.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QThread>

#include <algorithm>
#include <thread>

namespace {

using Wizard = ArvenzaWizardViewController;

// One row of the transition table: the page reached first, which button is pressed, the page
// expected afterwards, and the first report the owner is expected to hear. Rows that close the
// wizard keep expectedPage equal to from, because closing does not move the page.
struct Transition {
    const char* name;
    int from;
    // check() calls nextPage() when this is true and previousPage() otherwise, so the row's name
    // can say Close, Next, Back or Cancel depending on how that page titles the button.
    bool next;  // else Back
    int expectedPage;
    const char* ownerHeard;  // "" when the wizard stays open
};

// Sign-in's "Close" is its Next button and the running game's "Cancel" is its Back button, as
// EachStateTitlesItsButtons checks. That is why the first row sets next to true and the last sets
// it to false. Next on the teams page is START, which sends requests, so the START tests below
// cover it instead of this table.
const Transition kTransitions[] = {
    {"Close in state 0 closes without a broadcast", Wizard::SignInState, true, Wizard::SignInState, "closed"},
    {"Back in state 0 does nothing", Wizard::SignInState, false, Wizard::SignInState, ""},
    {"Next in state 1 goes to the schedule", Wizard::OrganizationState, true, Wizard::ScheduleState, ""},
    {"Back in state 1 goes to the sign-in", Wizard::OrganizationState, false, Wizard::SignInState, ""},
    {"Next in state 2 goes to the teams", Wizard::ScheduleState, true, Wizard::TeamsState, ""},
    {"Back in state 2 goes to the organisations", Wizard::ScheduleState, false, Wizard::OrganizationState, ""},
    {"Back in state 3 goes to the schedule", Wizard::TeamsState, false, Wizard::ScheduleState, ""},
    {"Cancel in state 4 closes without a broadcast", Wizard::RunningGameState, false, Wizard::RunningGameState,
     "closed"},
};

// Adds reach(), which drives a fresh wizard to a given page through the world's sign-in, schedule
// and teams helpers, so each test starts from a known page.
class ArvenzaWizardTest : public ArvenzaWizardWorld {
protected:
    // Each case rebuilds the path to its page from the start. The final assertion checks that the
    // wizard really shows the requested state. A fatal ASSERT in this void helper returns only
    // from reach(), so callers must test HasFatalFailure themselves.
    void reach(int state) {
        switch (state) {
        case Wizard::SignInState: wizard.showControls(true); break;
        case Wizard::OrganizationState:
            signIn();
            // Picking an event is what enables Next on the organisations page (see
            // TheOnlyOrganisationIsPickedAndItsEventsAsked), so the "Next in state 1" row has
            // somewhere to go.
            wizard.selectEvent(0);
            break;
        case Wizard::ScheduleState:
            reachSchedule();
            // Row 0 is a game without a score, and selecting it fetches that game. settle() lets
            // the reply arrive before the page is checked, because only an unscored game enables
            // Next.
            wizard.selectGame(0);
            ASSERT_TRUE(settle());
            break;
        case Wizard::TeamsState: reachTeams(); break;
        case Wizard::RunningGameState:
            reachTeams();
            // editGame() on the teams page moves to RunningGameState without starting a broadcast,
            // which is enough for the Cancel row.
            wizard.editGame();
            break;
        }
        // Every case ends here. A state value outside the switch reaches this line untouched and
        // fails unless the wizard already shows it.
        ASSERT_EQ(wizard.currentPage(), state);
    }
};

// A world of its own for each row of the table.
struct TransitionWorld final : ArvenzaWizardTest {
    // testing::Test declares TestBody() pure virtual, so it has to be overridden before
    // TransitionWorld can be built as a plain object inside the loop below. Only check() is ever
    // run on it.
    void TestBody() override {}
    void check(const Transition& t) {
        reach(t.from);
        // HasFatalFailure() reports on the enclosing TEST as a whole. Once one row has failed to
        // reach its start page, this row and every later row return here.
        if (::testing::Test::HasFatalFailure()) return;
        // Reports made while reaching the start page are dropped, so only what the button press
        // causes is compared.
        owner.heard.clear();
        if (t.next) wizard.nextPage();
        else wizard.previousPage();
        // The page and the reports are read only after the asynchronous work started by the press
        // has had a chance to finish.
        settle();
        EXPECT_EQ(wizard.currentPage(), t.expectedPage);
        // An empty list is compared as "", matching the rows that expect the wizard to stay open.
        // Otherwise only the first report (e.g. "closed") is checked.
        EXPECT_EQ(owner.heard.empty() ? std::string() : owner.heard.front(), t.ownerHeard);
        // No row hands a broadcast to the owner: Close, Back and Cancel never create one.
        EXPECT_FALSE(owner.broadcast.has_value());
    }
};

}  // namespace

// A plain TEST rather than TEST_F, because each row builds its own TransitionWorld and so starts
// with fresh state.
TEST(ArvenzaWizardPages, NextAndBackMoveBetweenThePagesOrCloseTheWizard) {
    for (const Transition& t : kTransitions) {
        SCOPED_TRACE(t.name);
        // The temporary world is destroyed at the end of each iteration, so nothing one row does
        // carries over to the next.
        TransitionWorld().check(t);
    }
}

// showPage() jumps straight to each state without the sign-in or requests that reach() performs.
// Only the button titles, Back's visibility and the score fields are read.
TEST_F(ArvenzaWizardTest, EachStateTitlesItsButtons) {
    // The table encodes three rules. Back is hidden only on the sign-in page, Next reads START on
    // the teams page, and the running game alone shows scores and titles its buttons Update and
    // Cancel.
    const struct { int state; const char* next; bool previousHidden; const char* previous; } titles[] = {
        {Wizard::SignInState, "Close", true, "Back"},    {Wizard::OrganizationState, "Next", false, "Back"},
        {Wizard::ScheduleState, "Next", false, "Back"},  {Wizard::TeamsState, "START", false, "Back"},
        {Wizard::RunningGameState, "Update", false, "Cancel"},
    };
    for (const auto& t : titles) {
        SCOPED_TRACE(t.state);
        wizard.showPage(t.state);
        settle();
        EXPECT_EQ(wizard.nextButtonTitle(), t.next);
        EXPECT_EQ(wizard.previousButtonHidden(), t.previousHidden);
        EXPECT_EQ(wizard.previousButtonTitle(), t.previous);
        EXPECT_EQ(wizard.scoresVisible(), t.state == Wizard::RunningGameState);
    }
}

TEST_F(ArvenzaWizardTest, SignInShowsTheOrganisationsOrSaysWhyNot) {
    // A refusal that carries a message shows that message. A refusal without one, or a body that
    // is not JSON, falls back to "Login response unknown.". The unreadable case appends more text
    // after that fallback, which is why startsWith is used below.
    const struct { const char* name; CannedReply reply; const char* text; } cases[] = {
        {"refused", {401, R"({"status":"error","message":"Wrong password"})", {}}, "Wrong password"},
        {"refused without a message", {200, R"({"status":"error"})", {}}, "Login response unknown."},
        {"unreadable", {200, "<html>", {}}, "Login response unknown.\n\nThe reply of the statistics service"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fake.reply("POST /auth/login", c.reply);
        // Toasts from the previous case are cleared so that waitUntil waits for this case's toast.
        alerts.clear();
        wizard.setUsername("ann@example.com");
        wizard.setPassword("");  // an empty password is still sent
        wizard.loginAction();
        // Every case ends with exactly this toast. Afterwards the wizard must be idle, still on
        // sign-in, and show the toast titled "Login Failed" for 10 seconds.
        ASSERT_TRUE(waitUntil([&] { return !alerts.toasts().empty(); }));
        EXPECT_FALSE(wizard.isWorking());
        EXPECT_EQ(wizard.currentPage(), Wizard::SignInState);
        EXPECT_TRUE(lastToastText().startsWith(c.text)) << lastToastText().toStdString();
        EXPECT_EQ(lastToastTitle(), "Login Failed");
        EXPECT_EQ(alerts.toasts().back().duration, 10);
    }
    // One login request per case, none skipped. The last request's body then shows that the empty
    // password was sent as "" rather than left out.
    EXPECT_EQ(requestsTo("POST", "/auth/login"), 3u);
    EXPECT_EQ(fake.requests().back().json().value("password").toString(), "");

    // A successful reply with a token replaces the failing one. The world's signIn() then proceeds
    // to the organisations.
    fake.reply("POST /auth/login", {200, R"({"status":"success","data":{"access_token":"tok-9"}})", {}});
    alerts.clear();
    signIn();
    // The first overlay text of this sign-in is the login's. The username is remembered in the
    // store, and the token "tok-9" is handed to the schedule client.
    EXPECT_EQ(overlayTexts.first(), "Logging in...");
    EXPECT_EQ(store.username(), "ann@example.com");
    EXPECT_EQ(wizard.strovikApiSchedule()->accessToken, "tok-9");
    EXPECT_TRUE(alerts.toasts().empty()) << lastToastText().toStdString();
}

TEST_F(ArvenzaWizardTest, ForgotPasswordNeedsAUserNameAndSaysWhatHappened) {
    wizard.setUsername("");
    wizard.forgotPasswordAction();
    // advance(0) runs work scheduled without delay so the blank-name toast appears. The zero
    // request count shows that the check happens before anything is sent.
    scheduler.advance(0);
    EXPECT_EQ(lastToastText(), "Username field can not be blank");
    EXPECT_EQ(alerts.toasts().back().duration, 5);
    EXPECT_EQ(fake.requestCount(), 0u);

    fake.reply("POST /auth/forgot-password", {200, R"({"status":"success"})", {}});
    wizard.setUsername("ann@example.com");
    wizard.forgotPasswordAction();
    // Two toasts, because the blank-name toast from the first attempt is still in the list. The
    // success toast is the newer one and lasts 20 seconds.
    ASSERT_TRUE(waitUntil([&] { return alerts.toasts().size() == 2; }));
    EXPECT_EQ(lastToastTitle(), "Email Sent");
    EXPECT_EQ(alerts.toasts().back().duration, 20);
    EXPECT_EQ(overlayTexts.back(), "Processing Forgot Password...");
}

// With exactly one organisation it is selected at once. Its events are requested with
// organizationId=org1, and its sport and stream key are copied into the schedule client and the
// broadcast.
TEST_F(ArvenzaWizardTest, TheOnlyOrganisationIsPickedAndItsEventsAsked) {
    signIn();
    EXPECT_EQ(wizard.selectedOrganizationRow(), 0);
    EXPECT_EQ(requestsTo("GET", "/api/v1/events"), 1u);
    EXPECT_EQ(fake.requests().back().query("organizationId"), "org1");
    EXPECT_EQ(wizard.strovikApiSchedule()->organizationId, std::optional<QString>("org1"));
    EXPECT_EQ(wizard.strovikApiSchedule()->sportId, std::optional<QString>("basketball"));
    EXPECT_EQ(wizard.broadcast().staticRtmpStreamKey, std::optional<QString>("sk-1"));
    ASSERT_EQ(wizard.events().size(), 2u);
    EXPECT_FALSE(wizard.nextButtonEnabled()) << "no event picked yet";
    EXPECT_TRUE(alerts.toasts().empty()) << lastToastText().toStdString();
    // The overlay shows the three requests in order: login, organisations, events.
    EXPECT_EQ(overlayTexts, QStringList({"Logging in...", "Retrieving Organizations...", "Retrieving Events..."}));
    // Selecting row 1 makes its id "ev2" the schedule's event and enables Next, which stays off
    // until an event is picked.
    wizard.selectEvent(1);
    EXPECT_TRUE(wizard.nextButtonEnabled());
    EXPECT_EQ(wizard.strovikApiSchedule()->eventId, std::optional<QString>("ev2"));
}

TEST_F(ArvenzaWizardTest, OrganisationsWithoutDataWarnButAnEmptyListDoesNot) {
    // A reply with no data, or with data that is an object instead of an array, gets the same
    // warning. An empty array is a valid answer and warns nothing. An error status shows the
    // service's own message.
    const struct { const char* name; const char* reply; int toasts; const char* text; } cases[] = {
        {"no data", R"({"status":"success"})", 1, "Oops, something went wrong. No organization data available."},
        {"data not a list", R"({"status":"success","data":{"id":"org1"}})", 1,
         "Oops, something went wrong. No organization data available."},
        {"empty list", R"({"status":"success","data":[]})", 0, ""},
        {"refused", R"({"status":"error","message":"Token expired"})", 1, "Token expired"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fake.reply("GET /api/v1/organizations", {200, c.reply, {}});
        alerts.clear();
        // Each case reloads the organisations from scratch, so the lists below reflect only this
        // reply.
        wizard.reloadTables();
        ASSERT_TRUE(settle());
        // No case yields an organisation, so there is never one to ask events for, and both lists
        // stay empty.
        EXPECT_TRUE(wizard.organizations().empty());
        EXPECT_TRUE(wizard.events().empty());
        ASSERT_EQ(int(alerts.toasts().size()), c.toasts);
        if (c.toasts) {
            EXPECT_EQ(lastToastText(), c.text);
        }
    }
}

TEST_F(ArvenzaWizardTest, EventsWithoutDataSaySoAndLeaveTheListEmpty) {
    // "data": null for events gives a 10-second toast, an empty event list and a disabled Next.
    fake.reply("GET /api/v1/events", {200, R"({"status":"success","data":null})", {}});
    signIn();
    EXPECT_TRUE(wizard.events().empty());
    ASSERT_EQ(alerts.toasts().size(), 1u);
    EXPECT_EQ(lastToastText(), "Oops, something went wrong. No event data available. Contact Attendant.");
    EXPECT_EQ(alerts.toasts().back().duration, 10);
    EXPECT_FALSE(wizard.nextButtonEnabled());
}

TEST_F(ArvenzaWizardTest, AnOrganisationWithoutAStreamKeyIsWarnedAboutAfterItsEvents) {
    // The only organisation has a null stream_key. Its events are still fetched, and the warning
    // is the last toast, shown with an empty title.
    fake.reply("GET /api/v1/organizations",
               {200, R"({"status":"success","data":[{"id":"org1","name":"City League",
                        "user_settings":{"sport_id":"basketball","stream_key":null}}]})", {}});
    signIn();
    ASSERT_EQ(wizard.events().size(), 2u) << "the events still arrive";
    EXPECT_EQ(lastToastText(),
              "WARNING: A broadcast can not be created with this organization as it does not have a valid Stream Key.");
    EXPECT_EQ(lastToastTitle(), "");
}

TEST_F(ArvenzaWizardTest, TheScheduleListsEachTeamOnceSortedWithAddTeamLast) {
    reachSchedule();
    ASSERT_TRUE(wizard.gamesInSchedule().has_value());
    EXPECT_EQ(wizard.gamesInSchedule()->size(), 3u);
    // The names are sorted without regard to case, with exact-text duplicates shown once. So
    // "Hawks" and "hawks" both appear, "Owls" sorts after them, and "Add Team..." is always last.
    EXPECT_EQ(wizard.teamNames(), QStringList({"Ants", "Bears", "Hawks", "hawks", "Owls", "Add Team..."}));
    EXPECT_EQ(overlayTexts.back(), "Downloading Schedule...");
    EXPECT_FALSE(wizard.nextButtonEnabled());
    // The event's stream settings reach the broadcast.
    EXPECT_EQ(wizard.broadcast().rtmpUrlString, std::optional<QString>("rtmp://127.0.0.1/live/k"));
    EXPECT_EQ(wizard.broadcast().channels, QStringList({"c1"}));
    // Row 2 has a score and row 0 does not; AGameWithAScoreCannotBeStarted relies on this
    // difference.
    const auto rows = wizard.scheduleRows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].when, "1/2/2026 @ 7:00 PM");
    EXPECT_FALSE(rows[0].scored);
    EXPECT_TRUE(rows[2].scored);
}

TEST_F(ArvenzaWizardTest, AnEmptyScheduleSaysSo) {
    // An empty schedule array is reported with its own title instead of being shown silently as no
    // rows.
    fake.reply("GET /api/v1/events/ev1", {200, R"({"status":"success","data":{"schedule":[]}})", {}});
    reachSchedule();
    EXPECT_EQ(lastToastTitle(), "Empty Schedule");
    EXPECT_EQ(lastToastText(), "Oops, schedule information is empty. Contact Attendant if this problem persists.");
}

// Selecting the scored row 2 keeps Next disabled. Selecting row 0 fetches game 5 and enables Next,
// and that game's event, organisation, home name and "r,g,b" colour text land in the broadcast.
TEST_F(ArvenzaWizardTest, AGameWithAScoreCannotBeStarted) {
    reachSchedule();
    wizard.selectGame(2);
    ASSERT_TRUE(settle());
    EXPECT_FALSE(wizard.nextButtonEnabled());
    wizard.selectGame(0);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(wizard.nextButtonEnabled());
    EXPECT_EQ(fake.requests().back().path, "/api/v1/game-schedules/5");
    const BroadcastObject& b = wizard.broadcast();
    EXPECT_EQ(b.eventId, "ev1");
    EXPECT_EQ(b.organizationId, "org1");
    EXPECT_EQ(b.gameInfo.home.name, "hawks");
    EXPECT_EQ(b.gameInfo.home.color(), "10,20,30");
}

// The Game response is fed to the controller directly, with no request. With only the home score
// present both scores become "0". Once the visitor score exists too, the home score "7" is kept.
// So a score is taken only when both sides have one.
TEST_F(ArvenzaWizardTest, AGameWithoutAVisitorScoreGetsZeroForBoth) {
    GameDataObject game;
    game.gameNumber = "5";
    game.scoreHome = "7";
    wizard.strovikApiScheduleReceivedResponse(StrovikScheduleResponseType::Game, {{game}, {}});
    EXPECT_EQ(wizard.broadcast().gameInfo.scoreHome, std::optional<QString>("0"));
    EXPECT_EQ(wizard.broadcast().gameInfo.scoreVisitor, std::optional<QString>("0"));
    game.scoreVisitor = "3";
    wizard.strovikApiScheduleReceivedResponse(StrovikScheduleResponseType::Game, {{game}, {}});
    EXPECT_EQ(wizard.broadcast().gameInfo.scoreHome, std::optional<QString>("7"));
}

// Game 5's names and colours fill the teams page. A colour text that does not parse falls back to
// red for the away team.
TEST_F(ArvenzaWizardTest, TheTeamsPageShowsTheGameAndTakesNamesFromTheList) {
    reachTeams();
    EXPECT_EQ(wizard.teamName(Wizard::Home), "hawks");
    EXPECT_EQ(wizard.teamName(Wizard::Away), "Owls");
    EXPECT_EQ(wizard.teamColor(Wizard::Home), QColor(10, 20, 30));
    EXPECT_EQ(wizard.teamColor(Wizard::Away), QColor(Qt::red)) << "a colour text that is not valid";

    // The away name came from the list, so its text field does not open for typing; the list is
    // shown for that side instead.
    EXPECT_FALSE(wizard.nameFieldShouldBeginEditing(Wizard::Away));
    EXPECT_FALSE(wizard.teamListHidden());
    EXPECT_EQ(wizard.teamListSide(), Wizard::Away);
    // The last entry is always "Add Team...". Picking it hides the list, sets the placeholder "New
    // Team" and lets the name field be typed into.
    wizard.pickTeamName(int(wizard.teamNames().size()) - 1);
    EXPECT_TRUE(wizard.teamListHidden());
    EXPECT_EQ(wizard.teamName(Wizard::Away), "New Team");
    EXPECT_TRUE(wizard.nameFieldShouldBeginEditing(Wizard::Away)) << "typed after Add Team...";

    // The home tag moves the list to the home side. Index 1 of the sorted list is "Bears", and a
    // picked name is not marked as typed.
    wizard.teamPicker(Wizard::kHomeSelectTag);
    wizard.pickTeamName(1);
    EXPECT_EQ(wizard.teamName(Wizard::Home), "Bears");
    EXPECT_FALSE(wizard.nameIsTyped(Wizard::Home));

    // The colour picker only answers with a 5-second toast.
    wizard.colorPicker();
    EXPECT_EQ(lastToastText(), "Color Picker not implemented yet");
    EXPECT_EQ(alerts.toasts().back().duration, 5);
}

// A changed name means the game is saved first (PUT) and the broadcast is created after it (POST),
// in that order. The owner then hears one report carrying the broadcast.
TEST_F(ArvenzaWizardTest, StartWithChangedNamesUpdatesTheGameThenCreatesTheBroadcast) {
    reachTeams();
    overlayTexts.clear();
    wizard.setTeamName(Wizard::Home, "Eagles");
    wizard.nextPage();
    ASSERT_TRUE(waitUntil([&] { return owner.broadcast.has_value(); }));
    EXPECT_EQ(overlayTexts, QStringList({"Updating Game...", "Creating Broadcast..."}));
    EXPECT_EQ(owner.heard, std::vector<std::string>{"closed with broadcast"});
    const auto requests = fake.requests();
    ASSERT_GE(requests.size(), 2u);
    EXPECT_EQ(requests[requests.size() - 2].method + " " + requests[requests.size() - 2].path,
              "PUT /api/v1/game-schedules/5");
    EXPECT_EQ(requests[requests.size() - 2].json().value("home").toString(), "Eagles");
    EXPECT_EQ(requests.back().path, "/api/v1/streaming/broadcasts");
    const BroadcastObject& b = *owner.broadcast;
    EXPECT_EQ(b.broadcastId, std::optional<QString>("b77"));
    EXPECT_EQ(b.rtmpUrlString, std::optional<QString>("rtmp://127.0.0.1/live/k1"));
    EXPECT_EQ(b.gameInfo.home.name, "Eagles");
    // The broadcast is named visitor first: with Owls visiting and Eagles at home, "Owls vs.
    // Eagles".
    EXPECT_EQ(b.name, "Owls vs. Eagles");
    EXPECT_EQ(b.startsAt, "now");
}

// Only the running game's Update closes after the game update: START with new
// names creates the broadcast even when an earlier game's id was left behind.
TEST_F(ArvenzaWizardTest, StartWithChangedNamesCreatesTheBroadcastWhateverAnEarlierGameLeft) {
    // An id left from an earlier game's broadcast must not make START behave like the running
    // game's Update, which closes after the game update without creating anything.
    reachTeams();
    api.broadcast().broadcastId = QStringLiteral("b-earlier-game");
    wizard.setTeamName(Wizard::Home, "Eagles");
    wizard.nextPage();
    ASSERT_TRUE(waitUntil([&] { return !owner.heard.empty(); }));
    EXPECT_EQ(owner.heard, std::vector<std::string>{"closed with broadcast"});
    // Exactly one broadcast is created, despite the leftover id.
    EXPECT_EQ(requestsTo("POST", "/api/v1/streaming/broadcasts"), 1u);
}

// Unchanged names skip the game update entirely (no PUT). The colours chosen on the page travel
// into the broadcast both as QColor and as "r,g,b" text.
TEST_F(ArvenzaWizardTest, StartWithTheSameNamesCreatesTheBroadcastAtOnceWithTheChosenColours) {
    reachTeams();
    overlayTexts.clear();
    wizard.changeColor(Wizard::kHomeColorTag, QColor(0, 122, 51));
    wizard.changeColor(2, QColor(102, 45, 145));
    wizard.nextPage();
    // Checked before waiting: the overlay text is set synchronously when Next is pressed, and no
    // "Updating Game..." step comes first.
    EXPECT_EQ(overlayTexts, QStringList({"Creating Broadcast..."}));
    ASSERT_TRUE(waitUntil([&] { return owner.broadcast.has_value(); }));
    EXPECT_EQ(requestsTo("PUT", "/api/v1/game-schedules/5"), 0u);
    EXPECT_EQ(owner.broadcast->gameInfo.home.uicolor(), std::optional<QColor>(QColor(0, 122, 51)));
    EXPECT_EQ(owner.broadcast->gameInfo.visitor.uicolor(), std::optional<QColor>(QColor(102, 45, 145)));
    EXPECT_EQ(owner.broadcast->gameInfo.home.color(), "0,122,51");
}

TEST_F(ArvenzaWizardTest, ABroadcastThatCannotBeCreatedKeepsTheTeamsPage) {
    reachTeams();
    // The HTTP status is 200 but the body's status is "error". The body decides, so this counts as
    // a failure.
    fake.reply("POST /api/v1/streaming/broadcasts", {200, R"({"status":"error","message":"Quota reached"})", {}});
    wizard.nextPage();
    // The test waits for both the toast and the end of the busy state. The 120-second toast quotes
    // the status and message, the page stays on teams, and the owner hears nothing.
    ASSERT_TRUE(waitUntil([&] { return !alerts.toasts().empty() && !wizard.isWorking(); }));
    EXPECT_EQ(lastToastTitle(), "Broadcast Not Created");
    EXPECT_EQ(lastToastText(), "Broadcast could not be created. Contact Attendant if this problem persists.\n\n"
                               "Status: error\nMessage: Quota reached");
    EXPECT_EQ(alerts.toasts().back().duration, 120);
    EXPECT_EQ(wizard.currentPage(), Wizard::TeamsState);
    EXPECT_TRUE(owner.heard.empty());
}

// After a broadcast has started, editGame() reopens the wizard on the running-game page with score
// "0". Update then saves the scores and closes without another broadcast.
TEST_F(ArvenzaWizardTest, UpdateOfARunningGameClosesWithoutABroadcast) {
    startBroadcast();
    wizard.editGame();
    EXPECT_TRUE(wizard.controlsVisible());
    EXPECT_EQ(wizard.currentPage(), Wizard::RunningGameState);
    EXPECT_EQ(wizard.score(Wizard::Home), "0");
    wizard.setScore(Wizard::Home, "12");
    wizard.setScore(Wizard::Away, "9");
    // Broadcasts created so far are counted, so the check after Update shows that it created none.
    const size_t broadcastsBefore = requestsTo("POST", "/api/v1/streaming/broadcasts");
    wizard.nextPage();
    ASSERT_TRUE(waitUntil([&] { return !owner.heard.empty(); }));
    EXPECT_EQ(owner.heard, std::vector<std::string>{"closed"});
    EXPECT_FALSE(owner.broadcast.has_value());
    EXPECT_FALSE(wizard.isWorking());
    EXPECT_EQ(requestsTo("POST", "/api/v1/streaming/broadcasts"), broadcastsBefore);
    // The last request is the game update, carrying the scores as strings under scoreH and scoreV.
    const QJsonObject update = fake.requests().back().json();
    EXPECT_EQ(update.value("scoreH").toString(), "12");
    EXPECT_EQ(update.value("scoreV").toString(), "9");
}

// A running game's Update with a score that is not a whole number in digits,
// or with a name holding hidden characters, is refused with a message and
// sends nothing: the board keeps its score and the game stays open.
TEST_F(ArvenzaWizardTest, AnUpdateWithAScoreThatIsNoNumberOrAHiddenCharacterInANameIsRefused) {
    const struct {
        // Each row breaks one rule. Letter O for zero, a minus sign, an empty score and a
        // four-digit score are refused as scores. A right-to-left override character in a name is
        // refused as a name.
        const char* name;
        QString homeScore, awayScore, homeName;
        const char* title;
    } cases[] = {
        {"a letter for a digit", "1O", "9", "Owls", "Score Not Valid"},
        {"a sign", "12", "-3", "Owls", "Score Not Valid"},
        {"no score", "", "9", "Owls", "Score Not Valid"},
        {"too many digits", "1000", "9", "Owls", "Score Not Valid"},
        {"a text direction override in a name", "12", "9", QString::fromUtf8("\u202EslwO"), "Team Name Not Valid"},
    };
    startBroadcast();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case reopens the running game, because the Cancel at the end of the previous case
        // closed it.
        wizard.editGame();
        ASSERT_EQ(wizard.currentPage(), Wizard::RunningGameState);
        wizard.setTeamName(Wizard::Home, c.homeName);
        wizard.setScore(Wizard::Home, c.homeScore);
        wizard.setScore(Wizard::Away, c.awayScore);
        const size_t requestsBefore = fake.requestCount();
        const size_t toastsBefore = alerts.toasts().size();
        wizard.nextPage();
        // The refusal is synchronous: exactly one new toast with no waiting, no request sent, and
        // no report to the owner.
        ASSERT_EQ(alerts.toasts().size(), toastsBefore + 1);
        EXPECT_EQ(lastToastTitle(), c.title);
        EXPECT_EQ(fake.requestCount(), requestsBefore) << "nothing sent";
        EXPECT_TRUE(owner.heard.empty()) << "the wizard stays open";
        EXPECT_EQ(wizard.currentPage(), Wizard::RunningGameState);
        // Cancel reports "closed" to the owner (see the transition table). Clearing it lets the
        // next case check an empty list again.
        wizard.previousPage();  // Cancel
        owner.heard.clear();
    }
}

TEST_F(ArvenzaWizardTest, AStoppedBroadcastAsksForABoxScore) {
    startBroadcast();
    // No: only the stop is reported.
    api.stopBroadcast();
    ASSERT_TRUE(waitUntil([&] { return alerts.alertCount() == 1; }));
    EXPECT_EQ(alerts.alert(0).message, "Would you like to create a boxscore for this game?");
    ASSERT_TRUE(alerts.press(0, "No"));
    EXPECT_EQ(owner.heard, std::vector<std::string>{"stopped"});

    // Yes, and the box score fails: a retry is offered; No gives up: the stop, then why.
    owner.heard.clear();
    // One default event is recorded as play-by-play before this stop. The box-score post is then
    // made to fail with HTTP 400.
    StrovikStatEvent event;
    api.addEvent(event);
    fake.reply("POST /api/v1/boxscores", {400, R"({"status":"error","message":"Bad game"})", {}});
    api.stopBroadcast();
    ASSERT_TRUE(waitUntil([&] { return alerts.alertCount() == 2; }));
    ASSERT_TRUE(alerts.press(1, "Yes"));
    // After Yes and the failed post, a third alert asks about a retry. Its message is the failure
    // text plus the retry question, and nothing reaches the owner while a retry is still possible.
    ASSERT_TRUE(waitUntil([&] { return alerts.alertCount() == 3; }));
    EXPECT_TRUE(owner.heard.empty()) << "nothing is over while the box score can still be posted";
    const QString failure =
        "Broadcast was stopped but a boxscore could not be created.\n\nStatus: error\nMessage: Bad game";
    EXPECT_EQ(alerts.alert(2).message, failure + "\n\n" + Wizard::kBoxscoreRetryQuestion);
    // Declining the retry reports "stopped", then the failure text without the question.
    ASSERT_TRUE(alerts.press(2, "No"));
    EXPECT_EQ(owner.heard, (std::vector<std::string>{"stopped", "message"}));
    EXPECT_EQ(owner.messages.back(), failure);

    // Yes, and it is made.
    owner.heard.clear();
    // With the post succeeding, Yes gives two reports: "stopped" and the success message.
    fake.reply("POST /api/v1/boxscores", {200, R"({"status":"success"})", {}});
    api.stopBroadcast();
    ASSERT_TRUE(waitUntil([&] { return alerts.alertCount() == 4; }));
    ASSERT_TRUE(alerts.press(3, "Yes"));
    ASSERT_TRUE(waitUntil([&] { return owner.heard.size() == 2; }));
    EXPECT_EQ(owner.messages.back(), "Boxscore was successfully created!");
}

// A failed box-score post keeps the game's play-by-play and offers a retry,
// which posts the same events; the game ends only once it is posted.
TEST_F(ArvenzaWizardTest, AFailedBoxScoreKeepsThePlayByPlayAndARetryPostsIt) {
    startBroadcast();
    StrovikStatEvent first, second;
    first.team = "hawks";
    second.team = "Owls";
    api.addEvent(first);
    api.addEvent(second);
    // replyOnce serves the next box-score post only. The following post gets the success reply set
    // on the next line.
    fake.replyOnce("POST /api/v1/boxscores", {502, "<html>Bad Gateway</html>", {}});
    fake.reply("POST /api/v1/boxscores", {200, R"({"status":"success"})", {}});
    api.stopBroadcast();
    ASSERT_TRUE(waitUntil([&] { return alerts.alertCount() == 1; }));
    ASSERT_TRUE(alerts.press(0, "Yes"));
    ASSERT_TRUE(waitUntil([&] { return alerts.alertCount() == 2; }));
    // The failed reply is HTML, so the alert falls back to naming the HTTP status.
    EXPECT_TRUE(alerts.alert(1).message.contains("HTTP 502")) << alerts.alert(1).message.toStdString();
    EXPECT_TRUE(owner.heard.empty());
    // Both recorded events are still held after the failure, ready for the retry.
    EXPECT_EQ(api.strovikStatEvents().size(), 2u);
    EXPECT_FALSE(wizard.isWorking());

    // The retry posts the same two events in the same order, and only then is the game reported as
    // stopped.
    ASSERT_TRUE(alerts.press(1, "Yes"));
    ASSERT_TRUE(waitUntil([&] { return owner.heard.size() == 2; }));
    EXPECT_EQ(owner.heard, (std::vector<std::string>{"stopped", "message"}));
    EXPECT_EQ(owner.messages.back(), "Boxscore was successfully created!");
    ASSERT_EQ(requestsTo("POST", "/api/v1/boxscores"), 2u);
    const QJsonArray retried = fake.requests().back().json().value("playByPlay").toArray();
    ASSERT_EQ(retried.size(), 2);
    EXPECT_EQ(retried[1].toObject(), second.jsonDictionary());
}

// A stop refused for its token signs in again with the stored log-in, once,
// and sends the stop with the new token; the box-score question follows.
TEST_F(ArvenzaWizardTest, AStopRefusedForItsTokenSignsInAgainAndStops) {
    // startBroadcast() already signed in once, so two logins means exactly one repeat sign-in. It
    // uses the stored email and the password "pw".
    startBroadcast();
    fake.reply("POST /auth/login", {200, R"({"status":"success","data":{"access_token":"tok-10"}})", {}});
    // Only the first stop request is refused for its token. The repeated stop gets the default
    // reply.
    fake.replyOnce("PUT /api/v1/streaming/broadcasts/b77", {401, R"({"status":"error","message":"Token expired"})", {}});
    api.stopBroadcast();
    ASSERT_TRUE(waitUntil([&] { return alerts.alertCount() == 1; }));
    EXPECT_EQ(alerts.alert(0).message, Wizard::kBoxscoreQuestion);
    // The repeat login is found by scanning the requests backwards, because it is the most recent
    // one.
    EXPECT_EQ(requestsTo("POST", "/auth/login"), 2u);
    const std::vector<RecordedRequest> seen = fake.requests();
    const auto lastLogin =
        std::find_if(seen.rbegin(), seen.rend(), [](const RecordedRequest& r) { return r.path == "/auth/login"; });
    ASSERT_NE(lastLogin, seen.rend());
    const QJsonObject login = lastLogin->json();
    EXPECT_EQ(login.value("email").toString(), "ann@example.com");
    EXPECT_EQ(login.value("password").toString(), "pw");
    // The stop is sent twice, the second time with the new bearer token, which the schedule client
    // also keeps.
    ASSERT_EQ(requestsTo("PUT", "/api/v1/streaming/broadcasts/b77"), 2u);
    EXPECT_EQ(fake.requests().back().authorization, "Bearer tok-10");
    EXPECT_FALSE(wizard.isWorking());
    // The box-score question is still open, so the owner has heard nothing yet.
    EXPECT_TRUE(owner.heard.empty()) << "no sign-in page, no failure";
    EXPECT_EQ(wizard.strovikApiSchedule()->accessToken, "tok-10");
}

// When the stored log-in no longer works (or the stop is refused again), the
// sign-in page opens over the game; the user's sign-in sends the stop.
TEST_F(ArvenzaWizardTest, WhenTheStoredLogInFailsTheSignInPageOpensAndItsSignInStops) {
    startBroadcast();
    wizard.showControls(false);
    // Each case queues an extra failure after the shared token refusal. In one case the stored
    // password is refused; in the other the new token is refused too. Either way exactly one
    // automatic login happens before the page opens.
    struct Case {
        const char* name;
        std::function<void()> script;
        size_t logInsBeforeThePage;
    };
    const std::vector<Case> cases{
        {"the stored password is refused",
         [&] { fake.replyOnce("POST /auth/login", {401, R"({"status":"error","message":"Bad password"})", {}}); }, 1},
        {"the new token is refused too",
         [&] { fake.replyOnce("PUT /api/v1/streaming/broadcasts/b77", {401, R"({"status":"error"})", {}}); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        owner.heard.clear();
        wizard.showControls(false);
        // Every case starts with a stop refused for its token. c.script() then adds that case's
        // second failure to the queue.
        fake.replyOnce("PUT /api/v1/streaming/broadcasts/b77", {401, R"({"status":"error","message":"Token expired"})", {}});
        c.script();
        const size_t logIns = requestsTo("POST", "/auth/login");
        const size_t alertsBefore = size_t(alerts.alertCount());
        api.stopBroadcast();
        ASSERT_TRUE(waitUntil([&] { return !owner.heard.empty() && !wizard.isWorking(); }));
        // The owner is asked to show the wizard, which opens on sign-in with a pending sign-in and
        // the kSignInAgainTitle toast.
        EXPECT_EQ(owner.heard, std::vector<std::string>{"show me"});
        EXPECT_TRUE(wizard.controlsVisible());
        EXPECT_EQ(wizard.currentPage(), Wizard::SignInState);
        EXPECT_EQ(requestsTo("POST", "/auth/login"), logIns + c.logInsBeforeThePage);
        EXPECT_TRUE(wizard.signInIsPending());
        ASSERT_FALSE(alerts.toasts().empty());
        EXPECT_EQ(alerts.toasts().back().title, Wizard::kSignInAgainTitle);

        // The user signs in on the page: the stop goes out and the box score is offered.
        wizard.setPassword("pw");
        // The user's login sends the waiting stop instead of moving on to the organisations. That
        // stop is followed by the box-score question.
        wizard.loginAction();
        ASSERT_TRUE(waitUntil([&] { return size_t(alerts.alertCount()) == alertsBefore + 1; }));
        EXPECT_EQ(alerts.alert(alerts.alertCount() - 1).message, Wizard::kBoxscoreQuestion);
        EXPECT_EQ(wizard.currentPage(), Wizard::SignInState) << "not on to the organisations";
        EXPECT_FALSE(wizard.signInIsPending());
        // Answering No closes the round so the next case starts with no alert pending.
        ASSERT_TRUE(alerts.press(alerts.alertCount() - 1, "No"));
    }
}

// The busy overlay's Cancel gives up a request that does not end.
TEST_F(ArvenzaWizardTest, CancelEndsTheBusyStateOfARequestThatDoesNotEnd) {
    // The login reply is set up so that it never completes, as the test's name describes. Only
    // Cancel can end the busy state.
    fake.reply("POST /auth/login", {200, {}, {}, true});
    wizard.showControls(true);
    wizard.setUsername("ann@example.com");
    wizard.setPassword("pw");
    wizard.loginAction();
    ASSERT_TRUE(waitUntil([&] { return wizard.isWorking() && fake.requestCount() == 1; }));
    EXPECT_EQ(wizard.workingText(), "Logging in...");
    // Cancel ends the busy state at once, without waiting for the request.
    wizard.cancelWork();
    EXPECT_FALSE(wizard.isWorking());
    // Scheduled time is moved forward and queued events are run, so any late handling of the
    // cancelled login would show up as a toast or a page change.
    scheduler.advance(60);
    QCoreApplication::processEvents();
    EXPECT_TRUE(alerts.toasts().empty()) << "a cancelled request is not a failure";
    EXPECT_EQ(wizard.currentPage(), Wizard::SignInState);
}

TEST_F(ArvenzaWizardTest, AFailedStopIsPassedOnAsAMessage) {
    startBroadcast();
    // A stop refused with 404 has no token problem and no box score. The owner gets the status and
    // message as one message, and no alert is shown.
    fake.reply("PUT /api/v1/streaming/broadcasts/b77", {404, R"({"status":"error","message":"Gone"})", {}});
    api.stopBroadcast();
    ASSERT_TRUE(waitUntil([&] { return !owner.heard.empty(); }));
    EXPECT_EQ(owner.heard, std::vector<std::string>{"message"});
    EXPECT_EQ(owner.messages.back(), "Status: error\nMessage: Gone");
    EXPECT_EQ(alerts.alertCount(), 0);
}

// A failed game update keeps the names the user chose and says what failed;
// only a schedule that could not be loaded forgets them.
TEST_F(ArvenzaWizardTest, AFailedGameUpdateKeepsTheTeamNames) {
    reachTeams();
    // The game update fails with HTTP 500. The toast starts with its own sentence and ends with
    // the schedule client's error text.
    fake.reply("PUT /api/v1/game-schedules/5", {500, R"({"status":"error","message":"Down"})", {}});
    wizard.setTeamName(Wizard::Home, "Eagles");
    wizard.nextPage();
    ASSERT_TRUE(waitUntil([&] { return !alerts.toasts().empty() && !wizard.isWorking(); }));
    EXPECT_EQ(lastToastTitle(), "Schedule Error");
    EXPECT_TRUE(lastToastText().startsWith("The game's names and scores could not be saved")) << lastToastText().toStdString();
    EXPECT_TRUE(lastToastText().endsWith("Could update game. Status response did not return 'success' (error)"));
    EXPECT_EQ(alerts.toasts().back().duration, 120);
    // The typed home name and the picked visitor name survive the failure, and the page stays on
    // teams.
    EXPECT_EQ(wizard.broadcast().gameInfo.home.name, "Eagles");
    EXPECT_EQ(wizard.broadcast().gameInfo.visitor.name, "Owls");
    EXPECT_EQ(wizard.currentPage(), Wizard::TeamsState);
    EXPECT_TRUE(owner.heard.empty());

    // Back to the schedule, which now cannot be loaded: the game is forgotten.
    fake.reply("GET /api/v1/events/ev1", {500, R"({"status":"error"})", {}});
    wizard.previousPage();
    ASSERT_TRUE(settle());
    EXPECT_TRUE(lastToastText().startsWith("The event's schedule could not be downloaded.")) << lastToastText().toStdString();
    EXPECT_EQ(wizard.broadcast().gameInfo.home.name, "");
    EXPECT_EQ(wizard.broadcast().gameInfo.visitor.name, "");
}

TEST_F(ArvenzaWizardTest, AnAddedGameOpensTheTeamsPage) {
    reachSchedule();
    // The service returns the new game with "#" as its number. The wizard jumps straight to the
    // teams page for it.
    fake.reply("POST /api/v1/game-schedules",
               {200, R"({"status":"success","data":{"#":"9","id":"g9","home":"HOME","visitor":"VISITOR"}})", {}});
    wizard.createNewGame();
    ASSERT_TRUE(settle());
    EXPECT_EQ(overlayTexts.back(), "Adding Game...");
    EXPECT_EQ(wizard.currentPage(), Wizard::TeamsState);
    EXPECT_EQ(wizard.broadcast().gameInfo.gameNumber, "9");
    // No schedule row picked: "Team 2" and the event's name.
    EXPECT_EQ(wizard.teamName(Wizard::Home), "Team 2");
    EXPECT_EQ(wizard.teamName(Wizard::Away), "Winter Cup");
}

TEST_F(ArvenzaWizardTest, DeletingAGameAsksFirstThenReloadsTheSchedule) {
    reachSchedule();
    // With no game picked, deleteGame() does nothing and asks nothing.
    wizard.deleteGame();
    EXPECT_EQ(alerts.alertCount(), 0) << "nothing picked";
    wizard.selectGame(0);
    ASSERT_TRUE(settle());
    fake.reply("DELETE /api/v1/game-schedules/5", {200, R"({"status":"success"})", {}});
    wizard.deleteGame();
    ASSERT_EQ(alerts.alertCount(), 1);
    EXPECT_EQ(alerts.alert(0).message, "Are you sure you want to delete the selected game?");
    const size_t schedules = requestsTo("GET", "/api/v1/events/ev1");
    // Confirming sends the DELETE. The wizard then downloads the schedule again, which the test
    // waits for together with the end of the busy state.
    ASSERT_TRUE(alerts.press(0, "Yes"));
    ASSERT_TRUE(waitUntil([&] { return requestsTo("GET", "/api/v1/events/ev1") == schedules + 1 && !wizard.isWorking(); }));
    EXPECT_EQ(requestsTo("DELETE", "/api/v1/game-schedules/5"), 1u);
}

TEST_F(ArvenzaWizardTest, ShowingAgainWithATokenSignsInAtOnce) {
    signIn();
    // The token is kept while the wizard is hidden. Showing it again signs in a second time by
    // itself and lands on the organisations.
    wizard.showControls(false);
    EXPECT_FALSE(wizard.controlsVisible());
    wizard.showControls(true);
    ASSERT_TRUE(waitUntil([&] { return requestsTo("POST", "/auth/login") == 2 && !wizard.isWorking(); }));
    EXPECT_EQ(wizard.currentPage(), Wizard::OrganizationState);
}

TEST(ArvenzaWizardTeamNames, EachNameOnceCaseInsensitiveWithAddTeamLast) {
    GameDataObject a, b;
    a.home.name = "owls";
    a.visitor.name = "Bears";
    b.home.name = "Bears";
    b.visitor.name = "";
    // The empty visitor name is left out, "Bears" appears once although two games name it, and
    // "Add Team..." comes last. With no games the list holds only "Add Team...".
    EXPECT_EQ(ArvenzaWizardViewController::teamNamesOf({a, b}), QStringList({"Bears", "owls", "Add Team..."}));
    EXPECT_EQ(ArvenzaWizardViewController::teamNamesOf({}), QStringList({"Add Team..."}));
}

// The clients report on the GUI thread today; a report from another thread
// still reaches the owner there, and in order.
TEST_F(ArvenzaWizardTest, AReportFromAnotherThreadReachesTheOwnerOnTheGuiThread) {
    // Records the thread each report arrives on and the text of each message, in arrival order.
    struct ThreadOwner final : AZWizardViewControllerDelegate {
        std::vector<QThread*> threads;
        QStringList texts;
        void azWizardDidCloseWithBroadcast(const std::optional<BroadcastObject>&) override {}
        void azWizardBroadcastWasStopped(const QString&) override { threads.push_back(QThread::currentThread()); }
        void azWizardMessageReceived(const QString& text) override {
            threads.push_back(QThread::currentThread());
            texts.append(text);
        }
    } threadOwner;
    wizard.setDelegate(&threadOwner);
    // The failure is reported from a plain std::thread. join() guarantees the call has returned
    // before the test waits for the owner.
    std::thread worker([&] { wizard.strovikApiBoxscoreCouldNotBeCreated("Bad game"); });
    worker.join();
    ASSERT_TRUE(waitUntil([&] { return threadOwner.threads.size() == 2; }));
    // Both reports, the stop and then the message, arrive on the test's own thread. Here the
    // message text carries the raw reason after the fixed sentence.
    EXPECT_EQ(threadOwner.threads[0], QThread::currentThread());
    EXPECT_EQ(threadOwner.threads[1], QThread::currentThread());
    EXPECT_EQ(threadOwner.texts.value(0), "Broadcast was stopped but a boxscore could not be created.\n\nBad game");
    // The world's owner is put back before threadOwner is destroyed, so the wizard does not keep a
    // pointer to a finished local.
    wizard.setDelegate(&owner);
}

// A stop that waited for a sign-in and then went through another way leaves
// nothing waiting: the next game's sign-in goes on to the organisations.
TEST_F(ArvenzaWizardTest, AStopThatWentThroughLeavesNoSignInWaiting) {
    // The stored login is refused and the stop is refused again. This leaves the sign-in page open
    // with a sign-in pending.
    startBroadcast();
    fake.replyOnce("POST /auth/login", {401, R"({"status":"error","message":"Bad password"})", {}});
    fake.replyOnce("PUT /api/v1/streaming/broadcasts/b77", {401, R"({"status":"error"})", {}});
    api.stopBroadcast();
    ASSERT_TRUE(waitUntil([&] { return wizard.signInIsPending() && !wizard.isWorking() && wizard.controlsVisible(); }));
    // The wizard is closed and hidden without signing in. The later stop succeeds with the old
    // token because no more refusals are queued.
    wizard.closeWizard();
    wizard.showControls(false);
    // Pressed again later: the service takes the old token now.
    api.stopBroadcast();
    ASSERT_TRUE(waitUntil([&] { return alerts.alertCount() == 1; }));
    // Finishing the box-score question after a stop that succeeded clears the pending sign-in.
    ASSERT_TRUE(alerts.press(0, "No"));
    EXPECT_FALSE(wizard.signInIsPending());
    wizard.loginAction();
    ASSERT_TRUE(waitUntil([&] { return wizard.currentPage() == Wizard::OrganizationState && !wizard.isWorking(); }));
    // The sign-in goes on to the organisations. Only the refused stop and the later successful
    // stop were sent; the sign-in sent no third one.
    EXPECT_EQ(requestsTo("PUT", "/api/v1/streaming/broadcasts/b77"), 2u) << "no stop sent by the sign-in";
}
