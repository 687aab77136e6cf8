// The partner basketball wizard at the end of a game: the box-score questions
// keep the play-by-play on Return, and the sign-in it tries at once when it is
// shown again for the next game lands on the sign-in page when it fails.
#include "support/QStringPrinter.h"
#include "ArvenzaWizardWorld.h"
#include "partner/StrovikHttp.h"

#include <QCoreApplication>

namespace {

using Wizard = ArvenzaWizardViewController;

// The title of the button Return presses: the marked one, else the first that is not Cancel.
QString returnPresses(const AlertRequest& alert) {
    for (const AlertButton& button : alert.buttons)
        if (button.isDefault) return button.title;
    for (const AlertButton& button : alert.buttons)
        if (button.style != AlertButtonStyle::Cancel) return button.title;
    return QStringLiteral("<none>");
}

class ArvenzaWizardAfterGame : public ArvenzaWizardWorld {
protected:
    // The game ends as the controls end it: the stop, No to the box score, and
    // the wizard shown again for the next game (which signs in again at once).
    void endTheGameAndShowTheWizardAgain() {
        api.stopBroadcast();
        ASSERT_TRUE(waitUntil([&] { return alerts.alertCount() > 0; }));
        ASSERT_TRUE(alerts.press(alerts.alertCount() - 1, "No"));
        ASSERT_EQ(owner.heard, std::vector<std::string>{"stopped"});
        api.reset();
        wizard.showControls(true);
    }

public:
    void passTime(double seconds) { scheduler.advance(seconds); }
    void cancel() { wizard.cancelWork(); }
};

// How the automatic sign-in for the next game fails.
struct SignInFailure {
    const char* name;
    CannedReply logIn;
    std::function<void(ArvenzaWizardAfterGame&)> end;  // after the log-in was sent
};

// A world of its own for each row of the table.
struct AfterGameWorld final : ArvenzaWizardAfterGame {
    void TestBody() override {}
    void check(const SignInFailure& c) {
        startBroadcast();
        wizard.editGame();
        wizard.previousPage();  // Cancel: the game goes on
        ASSERT_EQ(owner.heard, std::vector<std::string>{"closed"});
        owner.heard.clear();
        wizard.showControls(false);
        fake.reply("POST /auth/login", c.logIn);
        const size_t logIns = requestsTo("POST", "/auth/login");
        endTheGameAndShowTheWizardAgain();
        if (::testing::Test::HasFatalFailure()) return;
        ASSERT_TRUE(waitUntil([&] { return requestsTo("POST", "/auth/login") == logIns + 1; }));
        c.end(*this);
        ASSERT_TRUE(waitUntil([&] { return !wizard.isWorking(); }));
        QCoreApplication::processEvents();
        EXPECT_EQ(wizard.currentPage(), Wizard::SignInState);
        EXPECT_EQ(wizard.nextButtonTitle(), "Close");
        EXPECT_TRUE(wizard.previousButtonHidden());
        EXPECT_TRUE(wizard.controlsVisible());
    }
};

}  // namespace

TEST_F(ArvenzaWizardAfterGame, ReturnOnTheBoxScoreQuestionAndItsRetryKeepsThePlayByPlay) {
    startBroadcast();
    api.addEvent(StrovikStatEvent{});
    fake.replyOnce("POST /api/v1/boxscores", {502, "<html>Bad Gateway</html>", {}});
    fake.reply("POST /api/v1/boxscores", {200, R"({"status":"success"})", {}});
    api.stopBroadcast();
    ASSERT_TRUE(waitUntil([&] { return alerts.alertCount() == 1; }));
    struct Question {
        const char* name;
        int alert;
    };
    for (const Question q : {Question{"the box-score question", 0}, Question{"its retry after a failed post", 1}}) {
        SCOPED_TRACE(q.name);
        ASSERT_TRUE(waitUntil([&] { return alerts.alertCount() == q.alert + 1; }));
        EXPECT_EQ(returnPresses(alerts.alert(q.alert)), "Yes") << "No would discard the play-by-play";
        ASSERT_TRUE(alerts.press(q.alert, "Yes"));
    }
    ASSERT_TRUE(waitUntil([&] { return owner.heard.size() == 2; }));
    EXPECT_EQ(owner.messages.back(), "Boxscore was successfully created!");
}

// After a game (one that used Edit, whose page has only Update and Cancel),
// the wizard's automatic sign-in fails in each way it can: the sign-in page
// shows, as on the first start, and nothing is left on the game's page.
TEST(ArvenzaWizardAfterGameSignIn, AFailedSignInForTheNextGameShowsTheSignInPage) {
    const std::vector<SignInFailure> cases{
        {"refused (401)", {401, R"({"status":"error","message":"Bad password"})", {}}, [](ArvenzaWizardAfterGame&) {}},
        {"no answer by the deadline", {200, {}, {}, true},
         [](ArvenzaWizardAfterGame& w) { w.passTime(StrovikHttp::kDeadlineSeconds + 1); }},
        {"cancelled", {200, {}, {}, true}, [](ArvenzaWizardAfterGame& w) { w.cancel(); }},
    };
    for (const SignInFailure& c : cases) {
        SCOPED_TRACE(c.name);
        AfterGameWorld world;
        world.check(c);
    }
}
