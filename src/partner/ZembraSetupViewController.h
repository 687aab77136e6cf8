#pragma once
#include "partner/ZembraApiDelegate.h"
#include "partner/ZembraRecords.h"

#include <QObject>
#include <QString>
#include <array>

class WizardViewControllerDelegate;
class ZembraApi;
class ZembraUserDefaults;

// The set-up screen of the partner streaming platform, without widgets: a
// log-in page (user name, password, log in, forgot password, sign up) and a
// sign-up page, a busy state while a request runs, failures as OK toasts, and
// a successful sign-in or sign-up handed to the owner. ZembraSetupWidget
// draws it and forwards input.
//
// GUI thread. The client, the store and the delegate are the owner's and must
// outlive the screen (or the owner clears the delegate); the screen is the
// client's delegate while it lives.
class ZembraSetupViewController : public QObject, public ZembraApiDelegate {
    Q_OBJECT
public:
    enum Page : int { LoginPage = 0, SignupPage = 1 };
    // The controls' tags on each page.
    enum LoginTag : int { LoginButton = 1, ForgotPasswordButton = 2, ShowSignupButton = 3, UsernameField = 4, PasswordField = 5 };
    enum SignupTag : int {
        SignupButton = 1, FirstNameField = 2, LastNameField = 3, EmailField = 4,
        SignupPasswordField = 5, ChannelNameField = 6, HostNameField = 7,
    };

    static constexpr double kErrorToastSeconds = 10;
    static constexpr double kBlankUsernameToastSeconds = 5;
    static constexpr double kEmailSentToastSeconds = 20;

    ZembraSetupViewController(ZembraApi& api, ZembraUserDefaults& defaults, QObject* parent = nullptr);
    ~ZembraSetupViewController() override;

    void setDelegate(WizardViewControllerDelegate* delegate) { m_delegate = delegate; }
    bool isShown() const { return m_isShown; }
    void setIsShown(bool shown) { m_isShown = shown; }

    // Shows or hides the screen; showing signs in again at once when a token
    // is held and both log-in fields hold text, else shows the log-in page.
    void showControls(bool show);
    bool controlsVisible() const { return m_visible; }

    void showPage(int page);
    void nextPage();
    void previousPage();
    void closeWizard();
    void resetAllTables();  // disables the next button

    void loginAction();
    void forgotPasswordAction();
    void showSignupAction() { showPage(SignupPage); }
    void signupAction();
    // The busy state's Cancel: gives up the request it waits for.
    void cancelWork();

    // Field texts, as the user typed them.
    QString fieldText(int page, int tag) const;
    void setFieldText(int page, int tag, const QString& text);
    // Where Return in a field moves the focus: the tag one higher on the same
    // page when that is a field, else 0 (editing ends).
    static int nextFieldTag(int page, int tag);

    // What the widget draws.
    int currentPage() const { return m_currentPage; }
    QString nextButtonTitle() const { return m_nextTitle; }
    QString previousButtonTitle() const { return QStringLiteral("Back"); }
    bool previousButtonVisible() const { return m_previousVisible; }
    bool nextButtonEnabled() const { return m_nextEnabled; }
    bool isWorking() const { return m_working; }
    QString workingText() const { return m_workingText; }

    // ZembraApiDelegate
    void zembraApiLoginResponse(const LoginDataObject& login) override;
    void zembraApiErrorOccurred(const QString& message, const QString& title, int type) override;
    void zembraApiForgotPasswordResponse(const std::optional<QJsonObject>& reply) override;

signals:
    void changed();

private:
    static bool isField(int page, int tag);
    void setWorking(bool working, const QString& text = {});

    ZembraApi& m_api;
    ZembraUserDefaults& m_defaults;
    WizardViewControllerDelegate* m_delegate = nullptr;
    bool m_isShown = false;
    bool m_visible = false;
    int m_currentPage = LoginPage;
    QString m_nextTitle = QStringLiteral("Close");
    bool m_previousVisible = false;
    bool m_nextEnabled = true;
    bool m_working = false;
    QString m_workingText;
    std::array<QString, 6> m_loginFields;   // by tag
    std::array<QString, 8> m_signupFields;  // by tag
};
