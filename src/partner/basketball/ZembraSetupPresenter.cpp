/*
 * Creates the set-up screen's controller and widget together on the first show and hands the
 * widget to the adopt callback. After that it only switches the controller's shown state. As the
 * controller's delegate it hides the screen on either kind of close, and after a sign-in it keeps
 * the login and emits signedIn.
 */
#include "partner/basketball/ZembraSetupPresenter.h"

#include "app/TQAlert.h"
#include "partner/ZembraSetupViewController.h"
#include "partner/ZembraSetupWidget.h"

ZembraSetupPresenter::ZembraSetupPresenter(ZembraApi& api, ZembraUserDefaults& logins,
                                           std::function<void(QWidget*)> adopt, QObject* parent)
    : QObject(parent), m_api(api), m_logins(logins), m_adopt(std::move(adopt)) {}

ZembraSetupPresenter::~ZembraSetupPresenter() {
    // The widget calls into the screen: it goes first.
    delete m_widget.data();
}

ZembraSetupWidget* ZembraSetupPresenter::widget() const { return m_widget; }

void ZembraSetupPresenter::show() {
    if (!m_controller) {
        m_controller = std::make_unique<ZembraSetupViewController>(m_api, m_logins);
        m_controller->setDelegate(this);
        m_widget = new ZembraSetupWidget(*m_controller);
        m_widget->setObjectName(QStringLiteral("zembraSetup"));
        m_widget->setAutoFillBackground(true);  // it lies over the basketball wizard
        if (m_adopt) m_adopt(m_widget);
    }
    m_controller->setIsShown(true);
    m_controller->showControls(true);
}

void ZembraSetupPresenter::hide() {
    if (!m_controller) return;
    m_controller->setIsShown(false);
    m_controller->showControls(false);
}

bool ZembraSetupPresenter::isShown() const { return m_controller && m_controller->controlsVisible(); }

void ZembraSetupPresenter::zembraWizardDidClose() { hide(); }

void ZembraSetupPresenter::zembraWizardDidCloseWithData(const LoginDataObject& login) {
    // The login is stored before signedIn is emitted, so slots connected to that signal can read
    // it through login().
    m_login = login;
    hide();
    TQAlert::makeToast(QStringLiteral("Signed in to the partner streaming platform. Its event is stopped when the "
                                      "game ends."));
    emit signedIn();
}
