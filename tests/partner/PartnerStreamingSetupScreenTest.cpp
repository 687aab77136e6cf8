// The partner streaming platform's set-up screen, driven through its widget
// with QTest against a fake platform on 127.0.0.1: sign in, sign up, password
// recovery, navigation, Return, and the toast of each failure.
#include "partner/PartnerStreamingFakePlatform.h"
#include "partner/WizardViewControllerDelegate.h"
#include "partner/ZembraApi.h"
#include "partner/ZembraSetupViewController.h"
#include "partner/ZembraSetupWidget.h"
#include "partner/ZembraUserDefaults.h"
#include "app/TQAlert.h"
#include "platform/UserDefaults.h"
#include "support/EventLoopWait.h"
#include "support/FakeKeyring.h"
#include "support/RecordingAlertPresenter.h"
#include "support/TricklingHttpServer.h"
#include "support/WindowActivation.h"

#include <QApplication>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using Screen = ZembraSetupViewController;

namespace {

// A canned sign-in and sign-up body. The tests expect the owner to receive token "tok-1" and
// stream key "sk" from it.
const QByteArray kSetupAccountReply = R"({"status":"success","data":{"token":"tok-1","fullName":"Ada",
  "channelUri":"https://watch.example/ada","livesource":{"streamUri":"rtmps://live.example/app","streamKey":"sk"}}})";

// Stands in for the wizard's owner. It counts plain closes and keeps the account handed over by a
// close with data, so a test can tell the two ways out apart.
struct RecordingOwner final : WizardViewControllerDelegate {
    int closes = 0;
    std::optional<LoginDataObject> login;
    void zembraWizardDidClose() override { ++closes; }
    void zembraWizardDidCloseWithData(const LoginDataObject& data) override { login = data; }
};

class PartnerStreamingSetupScreen : public ::testing::Test {
protected:
    PartnerStreamingSetupScreen()
        : defaults(dir.filePath("defaults.json")),
          keyring(dir.filePath("keyring.json")),
          store(defaults, keyring),
          api(ZembraApiConfiguration::fromBaseUrl(platform.baseUrl()), network),
          screen(api, store),
          widget(screen) {
        // Routes TQAlert toasts into the recorder so the tests can read title, text and duration.
        // The destructor unhooks it again, so no later test reaches this fixture's presenter after
        // it is gone.
        TQAlert::setPresenter(&alerts);
        screen.setDelegate(&owner);
        // With no access token held, showing the controls leaves the screen on the log-in page
        // instead of signing in at once.
        screen.showControls(true);
    }
    ~PartnerStreamingSetupScreen() override { TQAlert::setPresenter(nullptr); }

    // Clears the field, then sends real key clicks, so the text goes through the edit's own input
    // handling. The ASSERT returns only from this helper, not from the calling test.
    void type(int page, int tag, const QString& text) {
        QLineEdit* edit = widget.field(page, tag);
        ASSERT_NE(edit, nullptr);
        edit->clear();
        QTest::keyClicks(edit, text);
    }
    void click(int page, int tag) { QTest::mouseClick(widget.button(page, tag), Qt::LeftButton); }
    // Waits until at least count toasts are recorded. The caller still runs on if the wait fails;
    // only the helper returns.
    void waitForToast(size_t count = 1) {
        ASSERT_TRUE(event_loop::runUntil([&] { return alerts.toasts().size() >= count; }, 30)) << "no toast";
    }
    ToastRequest lastToast() const { return alerts.toasts().back(); }
    // An OK toast's text without the dismiss hint TQAlert adds.
    QString lastToastText() const {
        QString text = lastToast().message;
        const QString hint = "\n\n(Tap to Dismiss)";
        EXPECT_TRUE(text.endsWith(hint)) << "not an OK toast";
        text.chop(hint.size());
        return text;
    }

    // Members are built in this order, whatever the initialiser list says. dir comes before
    // defaults and keyring, platform and network before api, api and store before screen, and
    // screen before widget. Reordering them would hand a member one not yet built.
    zembra_test::FakePlatform platform;
    QTemporaryDir dir;
    UserDefaults defaults;
    FakeKeyring keyring;
    ZembraUserDefaults store;
    QNetworkAccessManager network;
    ZembraApi api;
    Screen screen;
    ZembraSetupWidget widget;
    RecordingAlertPresenter alerts;
    RecordingOwner owner;
};

TEST_F(PartnerStreamingSetupScreen, SignInHandsTheAccountToTheOwnerAndKeepsTheLogIn) {
    // The starting state: empty user name, a next button labelled "Close", and no Back button.
    EXPECT_TRUE(widget.field(Screen::LoginPage, Screen::UsernameField)->text().isEmpty());
    EXPECT_EQ(widget.nextButton()->text(), "Close");
    EXPECT_TRUE(widget.previousButton()->isHidden());
    platform.reply("POST", "/api/signin", {200, kSetupAccountReply, {}});
    type(Screen::LoginPage, Screen::UsernameField, "ada@example.com");
    type(Screen::LoginPage, Screen::PasswordField, "pa55");
    click(Screen::LoginPage, Screen::LoginButton);
    // The busy state begins on the click itself, before any reply has arrived.
    EXPECT_TRUE(screen.isWorking());
    EXPECT_EQ(widget.workingView()->text(), "Logging in...");
    ASSERT_TRUE(event_loop::runUntil([&] { return owner.login.has_value(); }, 30));
    EXPECT_FALSE(screen.isWorking());
    EXPECT_TRUE(widget.workingView()->isHidden());
    EXPECT_EQ(owner.login->streamKey, "sk");
    EXPECT_EQ(owner.closes, 0);
    EXPECT_TRUE(alerts.toasts().empty());
    EXPECT_EQ(store.username(), "ada@example.com");
    // The password goes to the keyring, and the legacy defaults key must stay absent.
    EXPECT_EQ(keyring.value(ZembraUserDefaults::kPasswordItem).value_or(""), "pa55");
    EXPECT_FALSE(defaults.persistentDomain().contains(ZembraUserDefaults::kLegacyPasswordKey));
    // requests().value(0) is the first request the fake platform received: the sign-in.
    const QJsonObject body = QJsonDocument::fromJson(platform.requests().value(0).body).object();
    EXPECT_EQ(body.value("email").toString(), "ada@example.com");
}

// A sign-in that does not end can be given up: the busy state offers Cancel.
TEST_F(PartnerStreamingSetupScreen, ABusySignInCanBeCancelled) {
    // A separate api, screen and widget against a server that never finishes its reply, so the
    // sign-in stays in flight until it is cancelled. The store and network are shared with the
    // fixture.
    TricklingHttpServer slow;
    ZembraApi slowApi(ZembraApiConfiguration::fromBaseUrl(slow.baseUrl().toString()), network);
    Screen slowScreen(slowApi, store);
    ZembraSetupWidget slowWidget(slowScreen);
    slowScreen.showControls(true);
    EXPECT_TRUE(slowWidget.cancelWorkingButton()->isHidden());
    slowWidget.field(Screen::LoginPage, Screen::UsernameField)->setText("ada@example.com");
    slowWidget.field(Screen::LoginPage, Screen::PasswordField)->setText("pa55");
    QTest::mouseClick(slowWidget.button(Screen::LoginPage, Screen::LoginButton), Qt::LeftButton);
    ASSERT_TRUE(slowScreen.isWorking());
    EXPECT_FALSE(slowWidget.cancelWorkingButton()->isHidden());
    // Cancelling only after the server has the request makes this the ending of a live request,
    // not of one never sent.
    ASSERT_TRUE(event_loop::runUntil([&] { return slow.requestCount() == 1; }, 30));
    QTest::mouseClick(slowWidget.cancelWorkingButton(), Qt::LeftButton);
    EXPECT_FALSE(slowScreen.isWorking());
    EXPECT_TRUE(slowWidget.cancelWorkingButton()->isHidden());
    EXPECT_TRUE(slowWidget.nextButton()->isEnabled());
    // Gives a late failure report 300 ms to show up as a toast before the check.
    event_loop::runFor(std::chrono::milliseconds(300));
    EXPECT_TRUE(alerts.toasts().empty()) << "a cancelled request is not a failure";
}

TEST_F(PartnerStreamingSetupScreen, EachFailureEndsTheBusyStateWithOneToast) {
    // Every failure must end the busy state with exactly one 10-second toast. A 200 to sign-up
    // counts as a conflict; only 201 (see the sign-up test) is success.
    const struct { const char* name; QByteArray path; int status; QByteArray body; bool signup; QString title; QString message; }
        cases[] = {
            {"wrong password", "/api/signin", 401, {}, false, "Login Error", "Login failed. Username or password is not valid"},
            {"server error", "/api/signin", 500, {}, false, "Login Error",
             "Unknown error. Contact Zembria support.\n\nStatus code: 500\nMessage: internal server error"},
            {"reply that is no JSON", "/api/signin", 200, "oops", false, "Login Error",
             "Unknown error or invalid response from server."},
            {"taken channel", "/api/signup", 409, {}, true, "Signup Error", "Channel Already Exists"},
            {"sign-up answered 200", "/api/signup", 200, kSetupAccountReply, true, "Signup Error",
             "Conflict occurred. Use different credentials and try again."},
        };
    for (const auto& c : cases) {
        // Cleared per case so the count of 1 covers this case alone.
        alerts.clear();
        platform.reply("POST", c.path, {c.status, c.body, {}});
        if (c.signup) {
            // Sign-up cases reach the sign-up page first. showPage at the end of the loop returns
            // to the log-in page for the next case.
            click(Screen::LoginPage, Screen::ShowSignupButton);
            click(Screen::SignupPage, Screen::SignupButton);
        } else {
            click(Screen::LoginPage, Screen::LoginButton);
        }
        waitForToast();
        EXPECT_EQ(alerts.toasts().size(), 1u) << c.name;
        EXPECT_EQ(lastToast().title, c.title) << c.name;
        EXPECT_EQ(lastToastText(), c.message) << c.name;
        EXPECT_EQ(lastToast().duration, 10.0) << c.name;
        EXPECT_FALSE(screen.isWorking()) << c.name;
        EXPECT_FALSE(owner.login.has_value()) << c.name;
        screen.showPage(Screen::LoginPage);
    }
}

TEST_F(PartnerStreamingSetupScreen, SignUpSendsTheFormAndKeepsItsEmailAndPassword) {
    platform.reply("POST", "/api/signup", {201, kSetupAccountReply, {}});
    click(Screen::LoginPage, Screen::ShowSignupButton);
    EXPECT_EQ(screen.currentPage(), Screen::SignupPage);
    EXPECT_FALSE(widget.previousButton()->isHidden());
    type(Screen::SignupPage, Screen::FirstNameField, "Ada");
    type(Screen::SignupPage, Screen::LastNameField, "Lovelace");
    type(Screen::SignupPage, Screen::EmailField, "ada@example.com");
    type(Screen::SignupPage, Screen::SignupPasswordField, "pa55");
    type(Screen::SignupPage, Screen::ChannelNameField, "Ada TV");
    click(Screen::SignupPage, Screen::SignupButton);
    EXPECT_EQ(widget.workingView()->text(), "creating account...");
    ASSERT_TRUE(event_loop::runUntil([&] { return owner.login.has_value(); }, 30));
    EXPECT_EQ(owner.login->token, "tok-1");
    EXPECT_EQ(store.username(), "ada@example.com");
    EXPECT_EQ(store.password(), "pa55");
    // The body holds all six form keys, with hostName sent as "" even though that field was never
    // typed into.
    EXPECT_EQ(QJsonDocument::fromJson(platform.requests().value(0).body).object(),
              (QJsonObject{{"firstName", "Ada"}, {"lastName", "Lovelace"}, {"email", "ada@example.com"},
                           {"password", "pa55"}, {"channelName", "Ada TV"}, {"hostName", ""}}));
}

// The same button gives three durations: 5 s for the blank-name refusal, 20 s for the sent mail,
// and 10 s for each failure.
TEST_F(PartnerStreamingSetupScreen, PasswordRecoveryToasts) {
    // An empty user name is refused before anything is sent.
    click(Screen::LoginPage, Screen::ForgotPasswordButton);
    ASSERT_EQ(alerts.toasts().size(), 1u);
    EXPECT_EQ(lastToastText(), "Username field can not be blank");
    EXPECT_TRUE(lastToast().title.isEmpty());
    EXPECT_EQ(lastToast().duration, 5.0);
    EXPECT_TRUE(platform.requests().isEmpty());

    // In the refused case the toast's text is the reply's own "message" value.
    const struct { const char* name; int status; QByteArray body; QString title; QString message; double seconds; } cases[] = {
        {"mail sent", 200, R"({"status":"success"})", "Email Sent",
         "You will need to complete this request from the email sent to the address listed. Return when you know "
         "your password.", 20},
        {"refused", 404, R"({"status":"fail","message":"No such user"})", "Forgot Password Error", "No such user", 10},
        {"no JSON", 200, "<html>", "Forgot Password Error", "Forgot Password response unknown.", 10},
    };
    // Typed once; the name stays in the field across all cases and ends up in the store.
    type(Screen::LoginPage, Screen::UsernameField, "ada@example.com");
    for (const auto& c : cases) {
        alerts.clear();
        platform.reply("POST", "/api/auth/forgot-password", {c.status, c.body, {}});
        click(Screen::LoginPage, Screen::ForgotPasswordButton);
        EXPECT_EQ(widget.workingView()->text(), "Processing Forgot Password...") << c.name;
        waitForToast();
        EXPECT_EQ(lastToast().title, c.title) << c.name;
        EXPECT_EQ(lastToastText(), c.message) << c.name;
        EXPECT_EQ(lastToast().duration, c.seconds) << c.name;
        EXPECT_FALSE(screen.isWorking()) << c.name;
    }
    EXPECT_EQ(store.username(), "ada@example.com");
}

TEST_F(PartnerStreamingSetupScreen, CloseAndBackNavigate) {
    // On the log-in page "Close" ends the set-up. On the sign-up page the same button, still
    // labelled "Close", only returns to the log-in page, which is why closes stays 1.
    QTest::mouseClick(widget.nextButton(), Qt::LeftButton);
    EXPECT_EQ(owner.closes, 1);  // "Close" on the log-in page closes the set-up

    click(Screen::LoginPage, Screen::ShowSignupButton);
    EXPECT_EQ(widget.nextButton()->text(), "Close");
    QTest::mouseClick(widget.nextButton(), Qt::LeftButton);
    EXPECT_EQ(screen.currentPage(), Screen::LoginPage);
    click(Screen::LoginPage, Screen::ShowSignupButton);
    EXPECT_EQ(widget.previousButton()->text(), "Back");
    QTest::mouseClick(widget.previousButton(), Qt::LeftButton);
    EXPECT_EQ(screen.currentPage(), Screen::LoginPage);
    EXPECT_EQ(owner.closes, 1);

    // After resetAllTables the next button is disabled.
    screen.resetAllTables();
    EXPECT_FALSE(widget.nextButton()->isEnabled());
}

TEST_F(PartnerStreamingSetupScreen, ReturnMovesToTheNextFieldOfThePage) {
    // nextFieldTag returns 0 for the last field of a page, meaning Return ends editing there.
    const struct { const char* name; int page; int tag; int next; } cases[] = {
        {"user name to password", Screen::LoginPage, Screen::UsernameField, Screen::PasswordField},
        {"log-in password ends editing", Screen::LoginPage, Screen::PasswordField, 0},
        {"first to last name", Screen::SignupPage, Screen::FirstNameField, Screen::LastNameField},
        {"channel to host name", Screen::SignupPage, Screen::ChannelNameField, Screen::HostNameField},
        {"host name ends editing", Screen::SignupPage, Screen::HostNameField, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(Screen::nextFieldTag(c.page, c.tag), c.next) << c.name;

    // Focus only moves within an active window, so the widget is shown and activated before any
    // key is sent.
    widget.show();
    ASSERT_TRUE(WindowActivation::activate(&widget));
    QLineEdit* user = widget.field(Screen::LoginPage, Screen::UsernameField);
    QLineEdit* password = widget.field(Screen::LoginPage, Screen::PasswordField);
    user->setFocus();
    QTest::keyClick(user, Qt::Key_Return);
    EXPECT_TRUE(password->hasFocus());
    QTest::keyClick(password, Qt::Key_Return);
    EXPECT_FALSE(password->hasFocus());
    // Return on the last field neither inserts text nor submits: no request reaches the platform.
    EXPECT_TRUE(password->text().isEmpty());  // Return inserts nothing
    EXPECT_TRUE(platform.requests().isEmpty());
}

// Showing the controls again signs in at once only when a token is held and both fields are
// filled. The first showControls(true) has no password yet and stays on the log-in page; the
// second sends exactly one request.
TEST_F(PartnerStreamingSetupScreen, ShowingAgainSignsInAtOnceOnlyWithATokenAndBothFields) {
    platform.reply("POST", "/api/signin", {200, kSetupAccountReply, {}});
    type(Screen::LoginPage, Screen::UsernameField, "ada@example.com");
    api.setAccessToken("held");
    screen.showControls(false);
    EXPECT_TRUE(widget.isHidden());
    screen.showControls(true);  // no password typed: the log-in page
    EXPECT_FALSE(screen.isWorking());
    EXPECT_EQ(screen.currentPage(), Screen::LoginPage);

    type(Screen::LoginPage, Screen::PasswordField, "pa55");
    screen.showControls(true);
    EXPECT_TRUE(screen.isWorking());
    ASSERT_TRUE(event_loop::runUntil([&] { return owner.login.has_value(); }, 30));
    EXPECT_EQ(platform.requests().size(), 1);
}

// Runs without the fixture and with no widget, against a configuration loaded from a file that
// does not exist in a fresh temporary directory. The failure still arrives as a toast carrying the
// dismiss hint.
TEST(PartnerStreamingSetupScreenUnconfigured, SignInSaysThePlatformIsNotConfigured) {
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath("defaults.json"));
    FakeKeyring keyring(dir.filePath("keyring.json"));
    ZembraUserDefaults store(defaults, keyring);
    QNetworkAccessManager network;
    ZembraApi api(ZembraApiConfiguration::load("", dir.filePath("none.ini")), network);
    Screen screen(api, store);
    RecordingAlertPresenter alerts;
    TQAlert::setPresenter(&alerts);
    screen.setFieldText(Screen::LoginPage, Screen::UsernameField, "ada");
    screen.loginAction();
    ASSERT_TRUE(event_loop::runUntil([&] { return !alerts.toasts().empty(); }, 30));
    TQAlert::setPresenter(nullptr);
    EXPECT_EQ(alerts.toasts().back().title, "Login Error");
    EXPECT_TRUE(alerts.toasts().back().message.contains("not configured"));
    EXPECT_TRUE(alerts.toasts().back().message.endsWith("(Tap to Dismiss)"));
    EXPECT_FALSE(screen.isWorking());
}

}  // namespace

// Escape does what the page's way out does: on the sign-up page Back, on the
// sign-in page "Close".
TEST_F(PartnerStreamingSetupScreen, EscapeIsThePagesWayOut) {
    // The widget is shown so the key events reach its fields. Escape on the sign-up email field
    // goes Back; on the log-in user name it closes.
    widget.show();
    click(Screen::LoginPage, Screen::ShowSignupButton);
    ASSERT_EQ(screen.currentPage(), Screen::SignupPage);
    QLineEdit* email = widget.field(Screen::SignupPage, Screen::EmailField);
    email->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(email, Qt::Key_Escape);
    EXPECT_EQ(screen.currentPage(), Screen::LoginPage) << "Back";
    EXPECT_EQ(owner.closes, 0);
    QLineEdit* username = widget.field(Screen::LoginPage, Screen::UsernameField);
    username->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(username, Qt::Key_Escape);
    EXPECT_EQ(owner.closes, 1) << "Close";
}
