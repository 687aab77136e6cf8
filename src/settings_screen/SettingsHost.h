#pragma once
#include "settings_screen/AccountListController.h"
#include "settings_screen/CameraSettingsDelegate.h"
#include "settings_screen/SettingsScreenController.h"
#include "settings_screen/SettingsDialog.h"

#include <QObject>
#include <QPointer>
#include <memory>

class MainViewController;
class SecretStore;
class SettingsDialog;
class QWidget;

// Makes the settings screen for the camera screen on first use and shows the
// same one at every opening; the window is made again when it was deleted.
class SettingsHost final : public QObject {
    Q_OBJECT
public:
    SettingsHost(MainViewController& screen, Settings& settings, SecretStore& secrets,
                 CameraSettingsDelegate::Screen actions, QObject* parent = nullptr);
    ~SettingsHost() override;

    // Opens the settings over `parent`.
    void show(QWidget* parent);
    void close();
    SettingsDialog* dialog() const { return m_dialog; }
    SettingsScreenController& controller() { return m_controller; }
    AccountListController& accounts() { return m_accounts; }

private:
    MainViewController& m_screen;
    SettingsScreenController m_controller;
    AccountListController m_accounts;
    CameraSettingsDelegate m_delegate;
    QPointer<SettingsDialog> m_dialog;
};
