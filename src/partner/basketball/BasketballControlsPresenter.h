#pragma once
#include "main_screen/BasketballControlsHost.h"
#include "main_screen/CameraScreenView.h"
#include "partner/basketball/BasketballWizardFactory.h"
#include "platform/LifetimeGuard.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class BasketballControlsFrame;
class BasketballControlsWidget;
class BasketballViewController;
class BasketballWizardOverlayView;
class NotificationCenter;
class QDialog;
class SBStorage;
class Scheduler;
class SecretStore;
class Settings;
class StrovikApi;
class UIEngine;
class ZembraApi;
class ZembraSetupPresenter;
class ZembraUserDefaults;

// The camera screen's basketball controls: makes the controller, its widget
// and the set-up wizard on first use, puts the widget into the camera screen's
// controls container and the wizard, over a dimmed picture, on top of the
// screen. Nothing is made (and no board or setting is forced) before the
// controls are first needed. GUI thread; outlives neither the camera screen's
// settings nor the statistics client it is given.
class BasketballControlsPresenter final : public QObject, public BasketballControlsHost {
    Q_OBJECT
public:
    struct Dependencies {
        CameraScreenView* screen;  // not owned; a screen that went away reads as none
        Settings& settings;
        SBStorage& sb;
        StrovikApi& strovikApi;
        BasketballWizardFactory wizard;
        // Opens the camera screen's settings and hands back their window (or none).
        std::function<QDialog*()> showSettings = {};
        NotificationCenter* center = nullptr;  // the default centre if none
        Scheduler* scheduler = nullptr;        // Scheduler::main() if none
        SecretStore* secrets = nullptr;        // SecretStore::shared() if none
        // Opens a text message; Sharing's text share (clipboard and toast) if none.
        std::function<void(const QString&)> sendMessage = {};
        ZembraUserDefaults* zembraLogins = nullptr;  // ZembraUserDefaults::getInstance() if none
        UIEngine* ui = nullptr;  // UIEngine::getInstance() if none
    };
    explicit BasketballControlsPresenter(Dependencies dependencies, QObject* parent = nullptr);
    ~BasketballControlsPresenter() override;

    // BasketballControlsHost
    void setScoreboard(ScoreboardBase* board) override;
    void showControls(bool show) override;
    void setTeamLabels(const QString& home, const QString& away) override;
    void hideClockViews(bool hidden) override;
    void resumeFromBackground() override;
    void gameClockStopped() override;
    void cameraStatusChanged(const BasketballCameraStatus& status) override;
    void finishGameBeforeQuit(bool askFirst, std::function<void()> done) override;

    // The camera screen made after this host (the screen's controller needs the host first).
    void setCameraScreen(CameraScreenView* screen) { m_screen = screen; }

    // Made on first use; null before.
    BasketballViewController* controller() const { return m_controller.get(); }
    BasketballControlsWidget* widget() const;
    BasketballWizardOverlayView* overlay() const;
    BasketballWizard* wizard() const { return m_wizard.get(); }
    // The partner streaming platform's set-up, opened from the button beside the wizard.
    ZembraSetupPresenter* zembraSetup() const { return m_zembraSetup.get(); }
    ZembraApi* zembraApi() const { return m_zembraApi.get(); }

private:
    BasketballViewController& controls();
    void showSettingsPane(std::function<void()> ended);
    void refreshOverlay();
    UIEngine& ui() const;

    Dependencies m_deps;
    QPointer<CameraScreenView> m_screen;
    ScoreboardBase* m_board = nullptr;
    bool m_shown = false;
    QNetworkAccessManager m_network;
    std::unique_ptr<ZembraApi> m_zembraApi;
    std::unique_ptr<ZembraSetupPresenter> m_zembraSetup;
    std::unique_ptr<BasketballWizard> m_wizard;
    std::unique_ptr<BasketballViewController> m_controller;
    QPointer<BasketballControlsFrame> m_frame;  // the controls' widget and the overlay, in the screen's container
    QPointer<BasketballControlsWidget> m_widget;
    QPointer<BasketballWizardOverlayView> m_overlay;
    LifetimeGuard m_lifetime;
};
