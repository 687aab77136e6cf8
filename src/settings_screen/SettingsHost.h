#pragma once
#include "settings_screen/AccountLinkHandler.h"
#include "settings_screen/AccountListController.h"
#include "settings_screen/CameraSettingsDelegate.h"
#include "settings_screen/SettingsScreenController.h"
#include "settings_screen/WebFlowTexts.h"

#include <QNetworkAccessManager>
#include "settings_screen/SettingsDialog.h"

#include <QObject>
#include <QPointer>
#include <memory>

class MainViewController;
class SBStorage;
class SecretStore;
class SettingsDialog;
class QWidget;

// Makes the settings screen for the camera screen on first use and shows the
// same one at every opening; also takes the account links the screen receives.
class SettingsHost final : public QObject {
    Q_OBJECT
public:
    // `webFlowSite`: the maker's web site that "Reset Advanced Settings" reads.
    SettingsHost(MainViewController& screen, Settings& settings, SecretStore& secrets, SBStorage& sb,
                 CameraSettingsDelegate::Screen actions, const QUrl& webFlowSite = makerSite(),
                 QObject* parent = nullptr);
    ~SettingsHost() override;

    static QUrl makerSite();

    // Opens the settings over `parent`.
    void show(QWidget* parent);
    void close();
    // The program quits: the settings close at once, keeping what can be stored.
    void closeForQuit();
    // The share screen of the selected account: its link and QR code.
    void shareSelectedAccount();
    // The same screen for any account, over `parent`.
    void shareAccount(const LiveStreamAccount& account, QWidget* parent);
    SettingsDialog* dialog() const { return m_dialog; }
    SettingsScreenController& controller() { return m_controller; }
    AccountListController& accounts() { return m_accounts; }
    AccountLinkHandler& links() { return m_links; }

private:
    // The open screen shows what the store holds now (its own edits included).
    void followStoreSoon();

    MainViewController& m_screen;
    Settings& m_settings;
    SecretStore& m_secrets;
    SettingsScreenController m_controller;
    AccountListController m_accounts;
    CameraSettingsDelegate m_delegate;
    AccountLinkHandler m_links;
    QNetworkAccessManager m_network;
    WebFlowTexts m_webFlowTexts;
    QPointer<SettingsDialog> m_dialog;
    bool m_followPending = false;
};
