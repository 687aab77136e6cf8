/*
 * Holds the set-up wizard's state for its widget and announces every change through changed().
 * That state is the field texts (two arrays indexed by tag), the shown page, the busy flag and the
 * button titles. Actions read the fields, save the user name (and the password for log-in and
 * sign-up) in the user defaults, enter the busy state and start a client request. The client's
 * callbacks end the busy state, then either hand the log-in data to the wizard delegate or show a
 * toast. The screen registers itself as the client's delegate when built and, on destruction,
 * unregisters only if it is still that delegate.
 */
#include "partner/ZembraSetupViewController.h"

#include "app/TQAlert.h"
#include "partner/WizardViewControllerDelegate.h"
#include "partner/ZembraApi.h"
#include "partner/ZembraUserDefaults.h"

ZembraSetupViewController::ZembraSetupViewController(ZembraApi& api, ZembraUserDefaults& defaults, QObject* parent)
    : QObject(parent), m_api(api), m_defaults(defaults) {
    m_api.setDelegate(this);
}

ZembraSetupViewController::~ZembraSetupViewController() {
    if (m_api.delegate() == this) m_api.setDelegate(nullptr);
}

// Log-in fields are tags 4 and 5, sign-up fields 2 to 7. Button tags return false, so fieldText
// gives null for them and setFieldText ignores them. The arrays are sized 6 and 8 so the tag
// indexes them directly.
bool ZembraSetupViewController::isField(int page, int tag) {
    if (page == LoginPage) return tag == UsernameField || tag == PasswordField;
    return page == SignupPage && tag >= FirstNameField && tag <= HostNameField;
}

QString ZembraSetupViewController::fieldText(int page, int tag) const {
    if (!isField(page, tag)) return QString();
    return page == LoginPage ? m_loginFields[size_t(tag)] : m_signupFields[size_t(tag)];
}

void ZembraSetupViewController::setFieldText(int page, int tag, const QString& text) {
    if (!isField(page, tag)) return;
    (page == LoginPage ? m_loginFields[size_t(tag)] : m_signupFields[size_t(tag)]) = text;
}

// Traced: sign-up 3 gives 4; sign-up 7 gives 0, since 8 is no field; log-in 4 gives 5; log-in 5
// gives 0; log-in 3, a button, gives 0.
int ZembraSetupViewController::nextFieldTag(int page, int tag) {
    return isField(page, tag) && isField(page, tag + 1) ? tag + 1 : 0;
}

// Showing emits changed() through loginAction's setWorking or through showPage; only hiding emits
// it here. The automatic sign-in reads the log-in fields, not the stored defaults.
void ZembraSetupViewController::showControls(bool show) {
    m_visible = show;
    if (show) {
        if (!m_api.accessToken().isEmpty() && !fieldText(LoginPage, UsernameField).isEmpty() &&
            !fieldText(LoginPage, PasswordField).isEmpty()) {
            loginAction();
            return;
        }
        showPage(LoginPage);
        return;
    }
    emit changed();
}

// Other page numbers are ignored, and no signal is sent. Both pages title Next "Close"; Back shows
// only on the sign-up page.
void ZembraSetupViewController::showPage(int page) {
    if (page != LoginPage && page != SignupPage) return;
    m_previousVisible = page == SignupPage;
    m_nextTitle = QStringLiteral("Close");
    m_currentPage = page;
    emit changed();
}

// On the sign-up page Next returns to log-in; on the log-in page it closes the wizard. Without a
// delegate nothing happens.
void ZembraSetupViewController::nextPage() {
    if (m_currentPage == SignupPage) showPage(LoginPage);
    else if (m_delegate) m_delegate->zembraWizardDidClose();
}

void ZembraSetupViewController::previousPage() {
    if (m_currentPage == SignupPage) showPage(LoginPage);
}

void ZembraSetupViewController::closeWizard() {
    if (m_delegate) m_delegate->zembraWizardDidClose();
}

void ZembraSetupViewController::resetAllTables() {
    m_nextEnabled = false;
    emit changed();
}

// Leaving the busy state keeps the old text; the widget hides the label instead.
void ZembraSetupViewController::setWorking(bool working, const QString& text) {
    m_working = working;
    if (working) m_workingText = text;
    emit changed();
}

// There is no blank check here, unlike forgotPasswordAction; the server's reply decides.
void ZembraSetupViewController::loginAction() {
    const QString username = fieldText(LoginPage, UsernameField);
    const QString password = fieldText(LoginPage, PasswordField);
    m_defaults.setUsername(username);
    (void)m_defaults.setPassword(password);  // a keyring that cannot keep it tells the user itself
    setWorking(true, QStringLiteral("Logging in..."));
    m_api.zembraApiLogin(username, password);
}

void ZembraSetupViewController::forgotPasswordAction() {
    const QString username = fieldText(LoginPage, UsernameField);
    // A blank user name only shows a toast: no request is sent and the busy state is not entered.
    if (username.isEmpty()) {
        TQAlert::makeOkToast(QStringLiteral("Username field can not be blank"), QString(), kBlankUsernameToastSeconds);
        return;
    }
    m_defaults.setUsername(username);
    setWorking(true, QStringLiteral("Processing Forgot Password..."));
    m_api.zembraApiForgotPassword(username);
}

void ZembraSetupViewController::signupAction() {
    SignupDataObject signup;
    signup.firstName = fieldText(SignupPage, FirstNameField);
    signup.lastName = fieldText(SignupPage, LastNameField);
    signup.email = fieldText(SignupPage, EmailField);
    signup.password = fieldText(SignupPage, SignupPasswordField);
    signup.channelName = fieldText(SignupPage, ChannelNameField);
    signup.hostName = fieldText(SignupPage, HostNameField);
    // The e-mail is saved in the same user-name slot that loginAction fills.
    m_defaults.setUsername(signup.email);
    (void)m_defaults.setPassword(signup.password);
    setWorking(true, QStringLiteral("creating account..."));
    m_api.zembraApiSignup(signup);
}

// Does nothing when idle, so an Escape or a stray Cancel cannot cancel requests that this screen
// did not start.
void ZembraSetupViewController::cancelWork() {
    if (!m_working) return;
    m_api.cancelRequests();
    setWorking(false);
}

// Any log-in response ends the busy state; closing the screen is left to the wizard delegate.
void ZembraSetupViewController::zembraApiLoginResponse(const LoginDataObject& login) {
    setWorking(false);
    if (m_delegate) m_delegate->zembraWizardDidCloseWithData(login);
}

// The request type is ignored: every failure shows the same OK toast for 10 seconds.
void ZembraSetupViewController::zembraApiErrorOccurred(const QString& message, const QString& title, int) {
    setWorking(false);
    TQAlert::makeOkToast(message, title, kErrorToastSeconds);
}

// nullopt means the reply was not JSON, or none came. A "success" status shows the e-mail toast
// for 20 seconds; anything else shows the reply's message.
void ZembraSetupViewController::zembraApiForgotPasswordResponse(const std::optional<QJsonObject>& reply) {
    setWorking(false);
    if (!reply) {
        TQAlert::makeOkToast(QStringLiteral("Forgot Password response unknown."),
                             QStringLiteral("Forgot Password Error"), kErrorToastSeconds);
        return;
    }
    if (zembra_json::text(*reply, QStringLiteral("status")) == QLatin1String("success")) {
        TQAlert::makeOkToast(QStringLiteral("You will need to complete this request from the email sent to the "
                                            "address listed. Return when you know your password."),
                             QStringLiteral("Email Sent"), kEmailSentToastSeconds);
        return;
    }
    QString message = zembra_json::text(*reply, QStringLiteral("message"));
    // A refusal without a reason still tells the user something.
    if (message.isEmpty()) message = QStringLiteral("Forgot Password response unknown.");
    TQAlert::makeOkToast(message, QStringLiteral("Forgot Password Error"), kErrorToastSeconds);
}
