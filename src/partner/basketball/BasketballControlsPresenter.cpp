/*
 * Builds the basketball controller, its column, the wizard overlay and the streaming sign-in panel
 * lazily in controls(). Those calls build on first use: setScoreboard, showControls(true) and the
 * label, clock and resume calls. gameClockStopped, cameraStatusChanged and finishGameBeforeQuit
 * only forward when a controller exists. The overlay shows only while the presenter is shown and
 * the controller's state asks for it, and refreshOverlay re-reads both on every stateChanged. The
 * destructor tears down the widgets before the controller and wizard they call into.
 */
#include "partner/basketball/BasketballControlsPresenter.h"

#include "app/KeyboardLayer.h"
#include "main_screen/CameraScreenView.h"
#include "main_screen/UIEngine.h"
#include "media_library/Sharing.h"
#include "partner/ZembraApi.h"
#include "partner/ZembraUserDefaults.h"
#include "partner/basketball/BasketballControlsFrame.h"
#include "partner/basketball/BasketballControlsWidget.h"
#include "partner/basketball/BasketballStatusWidget.h"
#include "partner/basketball/BasketballViewController.h"
#include "partner/basketball/BasketballWizardOverlayView.h"
#include "partner/basketball/ZembraSetupPresenter.h"
#include "platform/NotificationCenter.h"
#include "platform/Scheduler.h"
#include "platform/SecretStore.h"
#include "scoreboard/ScoreboardBase.h"

#include <QDialog>
#include <QPushButton>

BasketballControlsPresenter::BasketballControlsPresenter(Dependencies dependencies, QObject* parent)
    : QObject(parent), m_deps(std::move(dependencies)), m_screen(m_deps.screen) {}

BasketballControlsPresenter::~BasketballControlsPresenter() {
    // Revoked first, so a settings callback captured with the token does nothing once teardown has
    // begun.
    m_lifetime.revoke();
    // The widgets call into the controller and the wizard; they go first.
    delete m_frame.data();  // with the controls' widget and the overlay
    // Detaches the wizard before the members are destroyed, in reverse declaration order:
    // controller, then wizard.
    if (m_controller) m_controller->setWizard(nullptr);
}

BasketballControlsWidget* BasketballControlsPresenter::widget() const { return m_widget; }

BasketballWizardOverlayView* BasketballControlsPresenter::overlay() const { return m_overlay; }

// Everything below runs once; later calls return the existing controller.
BasketballViewController& BasketballControlsPresenter::controls() {
    if (m_controller) return *m_controller;
    Scheduler& scheduler = m_deps.scheduler ? *m_deps.scheduler : Scheduler::main();
    // Made before the controller's dependencies because they take its pointer; m_network is
    // declared earlier, so it outlives the api.
    m_zembraApi = std::make_unique<ZembraApi>(ZembraApiConfiguration::load(), m_network, scheduler);
    BasketballViewController::Dependencies deps{
        m_deps.sb,
        m_deps.settings,
        m_deps.secrets ? *m_deps.secrets : SecretStore::shared(),
        m_deps.center ? *m_deps.center : NotificationCenter::defaultCenter(),
        scheduler,
        m_deps.strovikApi,
        m_zembraApi.get(),
        [this, alive = m_lifetime.token()](std::function<void()> ended) {
            if (!alive.expired()) showSettingsPane(std::move(ended));
        },
        [this](const QString& text) {
            // A caller-supplied sender wins; the Sharing text share is the fallback.
            if (m_deps.sendMessage) return m_deps.sendMessage(text);
            Sharing::getInstance(m_screen, m_deps.settings).sendMessageWithText(text);
        },
        &ui()};
    m_controller = std::make_unique<BasketballViewController>(std::move(deps));
    // Without a factory the wizard stays null and the controller gets a null wizard.
    if (m_deps.wizard.makeWizard) m_wizard = m_deps.wizard.makeWizard();
    m_controller->setWizard(m_wizard.get());
    m_controller->setScoreboard(m_board);
    m_widget = new BasketballControlsWidget(*m_controller);
    // The frame takes ownership of the widget; the overlay is the frame's child, so both go with
    // the frame.
    m_frame = new BasketballControlsFrame(m_widget);
    m_overlay = new BasketballWizardOverlayView(m_frame);
    // The wizard widget is added only when both a wizard and a widget factory exist.
    if (m_wizard && m_deps.wizard.makeWidget) m_overlay->setWizardWidget(m_deps.wizard.makeWidget(*m_wizard));
    m_frame->setOverlay(m_overlay);
    // The partner streaming platform's sign-in, beside the wizard before a game: its
    // token lets the end of the game stop the platform's event.
    m_zembraSetup = std::make_unique<ZembraSetupPresenter>(
        *m_zembraApi, m_deps.zembraLogins ? *m_deps.zembraLogins : ZembraUserDefaults::getInstance(),
        [this, overlay = m_overlay](QWidget* widget) {
            // If the overlay is gone, nothing would own the panel, so it is deleted here.
            if (!overlay) return delete widget;
            overlay->addPanel(widget);
            // Over the wizard, with fields of its own.
            if (m_screen) KeyboardLayer::attach(*widget, *m_screen);
        });
    auto* platformButton = new QPushButton(tr("Streaming Platform Sign-In"));
    platformButton->setObjectName(QStringLiteral("zembraSetupButton"));
    platformButton->setAutoDefault(false);
    connect(platformButton, &QPushButton::clicked, m_zembraSetup.get(), &ZembraSetupPresenter::show);
    m_overlay->setCornerWidget(platformButton);
    connect(m_frame, &BasketballControlsFrame::clickAreaChanged, this, [this](const QRegion& area) {
        // Forwards only while this frame is the screen's current controls, so a removed frame
        // never changes another controls' click area.
        if (m_screen && m_frame && m_screen->controlsVC() == m_frame.data()) m_screen->setControlsClickArea(area);
    });
    connect(m_controller.get(), &BasketballViewController::stateChanged, this, &BasketballControlsPresenter::refreshOverlay);
    return *m_controller;
}

void BasketballControlsPresenter::refreshOverlay() {
    if (!m_frame) return;
    // Example: presenter shown but state.overlayShown false gives a hidden overlay; hiding the
    // presenter hides it regardless of state.
    m_frame->setOverlayShown(m_shown && m_controller && m_controller->state().overlayShown);
}

void BasketballControlsPresenter::showSettingsPane(std::function<void()> ended) {
    // Without a dialog, ended is never called.
    QDialog* dialog = m_deps.showSettings ? m_deps.showSettings() : nullptr;
    if (!dialog) return;
    // The settings window is made once and shown again; each opening ends once.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(dialog, &QDialog::finished, this, [connection, ended = std::move(ended)] {
        QObject::disconnect(*connection);
        ended();
    });
}

void BasketballControlsPresenter::setScoreboard(ScoreboardBase* board) {
    // The camera screen hands the board over first: that call makes the
    // controls, and the screen then rebuilds what their load changed.
    m_board = board;
    // On the first call this builds the controls before handing the board on.
    controls().setScoreboard(board);
}

void BasketballControlsPresenter::showControls(bool show) {
    // Hiding before anything exists does nothing; showing always builds.
    if (!show && !m_controller) return;
    BasketballViewController& controller = controls();
    m_shown = show;
    if (m_screen && m_frame) {
        if (show) {
            m_screen->addControlsToContainerView(m_frame);
            // The wizard lies over the whole camera screen with keys of its
            // own, though inside the screen's controls: the screen's keys do
            // not act under it.
            if (m_overlay) KeyboardLayer::attach(*m_overlay, *m_screen);
        } else if (m_screen->controlsVC() == m_frame.data()) {
            m_screen->removeCurrentControls();
        }
    }
    // The recording time, light, zoom, mute, battery and statistics are the controls' while they show.
    if (show && m_widget) m_widget->statusWidget()->registerWith(ui());
    else if (!show && m_screen) m_screen->registerStatusWidgets();
    controller.showControls(show);
    refreshOverlay();
    // The area may have changed before the frame became the screen's controls, when the signal
    // handler ignored it, so the current one is pushed now.
    if (show && m_screen && m_frame) m_screen->setControlsClickArea(m_frame->clickArea());
}

// The injected engine if any, else the shared instance.
UIEngine& BasketballControlsPresenter::ui() const { return m_deps.ui ? *m_deps.ui : UIEngine::getInstance(); }

void BasketballControlsPresenter::gameClockStopped() {
    if (m_controller) m_controller->gameClockStopped();
}

void BasketballControlsPresenter::cameraStatusChanged(const BasketballCameraStatus& status) {
    if (m_controller) m_controller->setCameraStatus(status);
}

void BasketballControlsPresenter::finishGameBeforeQuit(bool askFirst, std::function<void()> done) {
    // With no game controller there is nothing to finish, so done runs at once.
    if (!m_controller) return done();
    m_controller->finishGameBeforeQuit(askFirst, std::move(done));
}

void BasketballControlsPresenter::setTeamLabels(const QString& home, const QString& away) {
    // Like the next two calls, this builds the controls if needed.
    controls().setTeamLabels(home, away);
}

void BasketballControlsPresenter::hideClockViews(bool hidden) { controls().hideClockViews(hidden); }

void BasketballControlsPresenter::resumeFromBackground() { controls().resumeFromBackground(); }
