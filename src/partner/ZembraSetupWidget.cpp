/*
 * Builds a stack of two pages, a busy label with Cancel, and Back/Next buttons, all driven by the
 * controller. Input flows one way: each edit writes its text into the controller on every change,
 * and buttons call its actions. Output comes back only through refresh, which the controller's
 * changed() signal triggers and which re-reads every state getter. Fields and buttons are kept in
 * maps keyed by (page, tag), so returnPressed and tests can find them.
 */
#include "partner/ZembraSetupWidget.h"

#include "partner/ZembraSetupViewController.h"
#include "platform/EscapeButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

using Controller = ZembraSetupViewController;

ZembraSetupWidget::ZembraSetupWidget(ZembraSetupViewController& controller, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    auto* layout = new QVBoxLayout(this);
    m_pages = new QStackedWidget(this);
    // The insertion order must match Page (log-in 0, sign-up 1), because refresh uses
    // currentPage() directly as the stack index.
    m_pages->addWidget(buildLoginPage());
    m_pages->addWidget(buildSignupPage());
    layout->addWidget(m_pages);

    m_working = new QLabel(this);
    // Plain text keeps any markup-like characters in the busy text from being rendered as rich
    // text.
    m_working->setTextFormat(Qt::PlainText);
    m_working->setObjectName("workingView");
    m_working->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_working);
    // A request that does not end can be given up.
    m_cancelWork = new QPushButton(tr("Cancel"), this);
    m_cancelWork->setObjectName("cancelWorkingButton");
    m_cancelWork->setAutoDefault(false);
    layout->addWidget(m_cancelWork, 0, Qt::AlignHCenter);
    connect(m_cancelWork, &QPushButton::clicked, this, [this] { m_controller.cancelWork(); });

    auto* buttons = new QHBoxLayout;
    m_previous = new QPushButton(this);
    m_previous->setObjectName("previousButton");
    m_next = new QPushButton(this);
    m_next->setObjectName("nextButton");
    buttons->addWidget(m_previous);
    buttons->addStretch();
    buttons->addWidget(m_next);
    layout->addLayout(buttons);
    connect(m_previous, &QPushButton::clicked, this, [this] { m_controller.previousPage(); });
    connect(m_next, &QPushButton::clicked, this, [this] { m_controller.nextPage(); });
    // Connected before the first refresh, so no change after construction is missed.
    connect(&m_controller, &ZembraSetupViewController::changed, this, &ZembraSetupWidget::refresh);
    // Escape gives up a request under way, else goes back a page, else closes (the sign-in page's "Close").
    EscapeButton::attach(*this, [this] {
        if (m_controller.isWorking()) return m_cancelWork;
        return m_controller.previousButtonVisible() ? m_previous : m_next;
    });
    // The initial refresh shows the controller's current state, hidden unless controlsVisible() is
    // true.
    refresh();
}

QLineEdit* ZembraSetupWidget::addField(QWidget* page, int pageNumber, int tag, const QString& name,
                                       const QString& placeholder, bool secret) {
    auto* edit = new QLineEdit(page);
    edit->setObjectName(name);
    // The "tag" property mirrors the map key so tests can find a control's tag without the map.
    edit->setProperty("tag", tag);
    edit->setPlaceholderText(placeholder);
    if (secret) edit->setEchoMode(QLineEdit::Password);
    page->layout()->addWidget(edit);
    m_fields.insert({pageNumber, tag}, edit);
    // textChanged also fires on setText from code, so text set by code reaches the controller too.
    connect(edit, &QLineEdit::textChanged, this,
            [this, pageNumber, tag](const QString& text) { m_controller.setFieldText(pageNumber, tag, text); });
    connect(edit, &QLineEdit::returnPressed, this, [this, pageNumber, tag] { returnPressed(pageNumber, tag); });
    return edit;
}

QPushButton* ZembraSetupWidget::addButton(QWidget* page, int pageNumber, int tag, const QString& name,
                                          const QString& title) {
    auto* button = new QPushButton(title, page);
    button->setObjectName(name);
    button->setProperty("tag", tag);
    button->setAutoDefault(false);
    page->layout()->addWidget(button);
    m_buttons.insert({pageNumber, tag}, button);
    return button;
}

QWidget* ZembraSetupWidget::buildLoginPage() {
    auto* page = new QWidget;
    page->setObjectName("LoginPage");
    new QVBoxLayout(page);
    addField(page, Controller::LoginPage, Controller::UsernameField, "username", tr("E-mail"));
    addField(page, Controller::LoginPage, Controller::PasswordField, "password", tr("Password"), true);
    auto* login = addButton(page, Controller::LoginPage, Controller::LoginButton, "loginButton", tr("Log In"));
    auto* forgot = addButton(page, Controller::LoginPage, Controller::ForgotPasswordButton, "forgotPasswordButton",
                             tr("Forgot Password?"));
    auto* signup = addButton(page, Controller::LoginPage, Controller::ShowSignupButton, "showSignupButton",
                             tr("Create an Account"));
    connect(login, &QPushButton::clicked, this, [this] { m_controller.loginAction(); });
    connect(forgot, &QPushButton::clicked, this, [this] { m_controller.forgotPasswordAction(); });
    connect(signup, &QPushButton::clicked, this, [this] { m_controller.showSignupAction(); });
    return page;
}

QWidget* ZembraSetupWidget::buildSignupPage() {
    auto* page = new QWidget;
    page->setObjectName("SignupPage");
    new QVBoxLayout(page);
    addField(page, Controller::SignupPage, Controller::FirstNameField, "firstName", tr("First name"));
    addField(page, Controller::SignupPage, Controller::LastNameField, "lastName", tr("Last name"));
    addField(page, Controller::SignupPage, Controller::EmailField, "email", tr("E-mail"));
    addField(page, Controller::SignupPage, Controller::SignupPasswordField, "signupPassword", tr("Password"), true);
    addField(page, Controller::SignupPage, Controller::ChannelNameField, "channelName", tr("Channel name"));
    addField(page, Controller::SignupPage, Controller::HostNameField, "hostName", tr("Host name"));
    auto* signup = addButton(page, Controller::SignupPage, Controller::SignupButton, "signupButton", tr("Sign Up"));
    connect(signup, &QPushButton::clicked, this, [this] { m_controller.signupAction(); });
    return page;
}

// Traced: Return in sign-up tag 2 focuses tag 3; in tag 7 nextFieldTag gives 0, field(page, 0) is
// null, and tag 7 loses focus. Return in the log-in password also only clears focus; it does not
// log in.
void ZembraSetupWidget::returnPressed(int page, int tag) {
    if (QLineEdit* next = field(page, Controller::nextFieldTag(page, tag))) next->setFocus();
    else if (QLineEdit* current = field(page, tag)) current->clearFocus();
}

// Hiding the controls hides the whole widget.
void ZembraSetupWidget::refresh() {
    setVisible(m_controller.controlsVisible());
    m_pages->setCurrentIndex(m_controller.currentPage());
    m_next->setText(m_controller.nextButtonTitle());
    // While busy, Next stays disabled even if the controller has it enabled.
    m_next->setEnabled(m_controller.nextButtonEnabled() && !m_controller.isWorking());
    m_previous->setText(m_controller.previousButtonTitle());
    m_previous->setVisible(m_controller.previousButtonVisible());
    m_working->setText(m_controller.workingText());
    m_working->setVisible(m_controller.isWorking());
    m_cancelWork->setVisible(m_controller.isWorking());
    // While a request runs the pages take no input.
    m_pages->setEnabled(!m_controller.isWorking());
}
