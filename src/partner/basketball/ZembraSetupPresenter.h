#pragma once
#include "partner/WizardViewControllerDelegate.h"
#include "partner/ZembraRecords.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

class QWidget;
class ZembraApi;
class ZembraSetupViewController;
class ZembraSetupWidget;
class ZembraUserDefaults;

// The owner of the partner streaming platform's set-up screen in the
// basketball edition: makes the screen and its widget on first use, shows
// it, closes it on Close and on a successful sign-in or sign-up. The platform
// client then holds the token with which the end of a game stops the
// platform's event. The sign-in's stream key and token stay in memory.
// GUI thread; the client and the store must outlive it.
class ZembraSetupPresenter final : public QObject, public WizardViewControllerDelegate {
    Q_OBJECT
public:
    // `adopt` takes the new widget (no parent yet) and places it; it owns it from then on.
    ZembraSetupPresenter(ZembraApi& api, ZembraUserDefaults& logins, std::function<void(QWidget*)> adopt,
                         QObject* parent = nullptr);
    ~ZembraSetupPresenter() override;

    void show();
    void hide();
    bool isShown() const;

    // Made on first show; null before.
    ZembraSetupViewController* controller() const { return m_controller.get(); }
    ZembraSetupWidget* widget() const;
    // The account of the last successful sign-in or sign-up.
    const std::optional<LoginDataObject>& login() const { return m_login; }

    // WizardViewControllerDelegate
    void zembraWizardDidClose() override;
    void zembraWizardDidCloseWithData(const LoginDataObject& login) override;

signals:
    void signedIn();

private:
    ZembraApi& m_api;
    ZembraUserDefaults& m_logins;
    std::function<void(QWidget*)> m_adopt;
    std::unique_ptr<ZembraSetupViewController> m_controller;
    QPointer<ZembraSetupWidget> m_widget;
    std::optional<LoginDataObject> m_login;
};
