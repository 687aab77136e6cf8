/*
 * Owns the settings screen's controllers and the one dialog that shows them, and wires them to the
 * camera screen. The constructor builds the screen controller, the account list and the delegate,
 * whose camera-screen actions withScreen completes, and connects account and store changes to
 * redraws. show creates the dialog once, keeps it across closings and sends the controller back to
 * the first page each time. Store changes are followed through one queued call per burst, and only
 * while the dialog is visible.
 */
#include "settings_screen/SettingsHost.h"

#include "app/PngSavePath.h"
#include "app/Settings.h"
#include "app/TQAlert.h"
#include "main_screen/MainViewController.h"
#include "platform/RememberedWindowSize.h"
#include "platform/SettingsPages.h"
#include "platform/UserDefaults.h"
#include "platform/WindowPlacement.h"
#include "settings_screen/AccountShareDialog.h"
#include "settings_screen/SettingsDialog.h"
#include "platform/WindowKeyboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {
// As long as the share sheet's own "Copied" toasts.
constexpr double kCopiedToastSeconds = 6.0;

// Completes the caller's actions: each one left empty is routed to the camera screen,
// settingsReloaded always runs the screen's handler first and then the caller's, and closeSettings
// is always the host's own close.
CameraSettingsDelegate::Screen withScreen(MainViewController& screen, CameraSettingsDelegate::Screen actions,
                                          std::function<void()> close, std::function<void()> share,
                                          std::function<void()> refresh) {
    if (!actions.refreshWebFlowTexts) actions.refreshWebFlowTexts = std::move(refresh);
    if (!actions.shareSelectedAccount) actions.shareSelectedAccount = std::move(share);
    // A stream that connects or waits for a retry runs too: its entries stay locked.
    if (!actions.isRecordingOrStreaming) actions.isRecordingOrStreaming = [&screen] { return screen.recordingOrStreamRuns(); };
    auto extra = std::move(actions.settingsReloaded);
    actions.settingsReloaded = [&screen, extra] {
        screen.settingsReloaded();
        if (extra) extra();
    };
    if (!actions.applyClosedSettings)
        actions.applyClosedSettings = [&screen](const SettingsSnapshot& before, bool selectedServiceChanged) {
            return screen.applyClosedSettings(before, selectedServiceChanged);
        };
    if (!actions.applyStreamQuality) actions.applyStreamQuality = [&screen] { screen.applyStreamQuality(); };
    if (!actions.rebuildMovieWriter) actions.rebuildMovieWriter = [&screen] { screen.rebuildMovieWriterForSettings(); };
    if (!actions.sendSupportMail) actions.sendSupportMail = [&screen] { screen.sendSupportMail(); };
    if (!actions.showEditScoreboardSettings) actions.showEditScoreboardSettings = [&screen] { screen.showEditScoreboardSettings(); };
    actions.closeSettings = std::move(close);
    return actions;
}
}  // namespace

// The address is built at compile time from a domain macro, with https in front.
QUrl SettingsHost::makerSite() { return QUrl(QStringLiteral("https://" VARDLO_LINK_DOMAIN)); }

SettingsHost::SettingsHost(MainViewController& screen, Settings& settings, SecretStore& secrets, SBStorage& sb,
                           CameraSettingsDelegate::Screen actions, const QUrl& webFlowSite, QObject* parent)
    : QObject(parent),
      m_screen(screen),
      m_settings(settings),
      m_secrets(secrets),
      m_controller(settings.defaults(), SettingsPages::bundleFolder()),
      m_accounts(settings.defaults(), secrets, settings),
      m_delegate(settings.defaults(), settings, m_accounts,
                 withScreen(screen, std::move(actions), [this] { close(); }, [this] { shareSelectedAccount(); },
                            [this] {
                                // The new agent is sent from the live page's next screen on.
                                m_webFlowTexts.refresh([this](const QString& agent) {
                                    // Runs after both fetches have ended, each stored or fallen
                                    // back; agent is the user agent just stored.
                                    m_delegate.replaceDefaultsUserAgent(agent);
                                    // The open page shows the go-live address just stored.
                                    m_controller.reloadValues();
                                });
                            })),
      m_links(screen, settings, secrets, sb),
      m_webFlowTexts(settings.defaults(), m_network, webFlowSite) {
    m_controller.setDelegate(&m_delegate);
    // Any change to the accounts redraws the open page's values.
    connect(&m_accounts, &AccountListController::accountsChanged, &m_controller, &SettingsScreenController::reloadValues);
    connect(&m_accounts, &AccountListController::selectedAccountChanged, this, [this] { m_delegate.selectedAccountDidChange(); });
    // Every write to the defaults, the dialog's own edits included, schedules a follow-up rather
    // than acting at once.
    m_settings.defaults().whenChanged(*this, {}, [this] { followStoreSoon(); });
    // Recording and streaming changes reach the delegate only while the dialog is shown.
    connect(&screen, &MainViewController::recordingOrStreamingChanged, this, [this] {
        if (m_dialog && m_dialog->isVisible()) m_delegate.activityDidChange(m_controller);
    });
}

void SettingsHost::followStoreSoon() {
    // A change that arrives before the queued call runs finds the flag set and adds nothing, so a
    // burst of writes costs one storeDidChange.
    if (std::exchange(m_followPending, true)) return;
    // Once for a burst of changes.
    QMetaObject::invokeMethod(this, [this] {
        // Cleared before the delegate runs, so any writes it makes schedule a new follow-up.
        m_followPending = false;
        if (m_dialog && m_dialog->isVisible()) m_delegate.storeDidChange(m_controller);
    }, Qt::QueuedConnection);
}

SettingsHost::~SettingsHost() {
    // The dialog is not deleted on close, so the host removes it; the QPointer yields null if it
    // is already gone, and deleting null does nothing.
    delete m_dialog.data();
}

void SettingsHost::show(QWidget* parent) {
    if (!m_dialog) {
        m_dialog = new SettingsDialog(m_controller, m_accounts, parent);
        // Kept after closing, so the next opening shows the same window.
        m_dialog->setAttribute(Qt::WA_DeleteOnClose, false);
        RememberedWindowSize::attach(*m_dialog, QStringLiteral("WindowSize-Settings"), m_dialog->size(),
                                     m_settings.defaults());
    }
    // Each opening starts on the first page; the delegate then prepares the controller.
    m_controller.reset();
    m_delegate.prepare(m_controller);
    m_dialog->show();
    WindowPlacement::keepInside(*m_dialog);  // its frame too, now that it has one
    WindowKeyboard::takeAsItOpens(*m_dialog);
}

void SettingsHost::close() {
    // Closing a screen that is not shown does nothing.
    if (m_dialog && m_dialog->isVisible()) m_dialog->finish();
}

void SettingsHost::closeForQuit() {
    if (m_dialog) m_dialog->closeForQuit();
}

void SettingsHost::shareSelectedAccount() {
    shareAccount(LiveStreamAccount::selectedAccount(m_settings.defaults(), m_secrets), m_dialog);
}

void SettingsHost::shareAccount(const LiveStreamAccount& account, QWidget* parent) {
    AccountShareDialog::Services services;
    services.copyText = [](const QString& text) { QGuiApplication::clipboard()->setText(text); };
    // Holds the parent weakly, so a save asked for after the parent is gone gets a null parent.
    services.chooseSavePath = [parent = QPointer<QWidget>(parent)] {
        return PngSavePath::ask(parent, tr("Save QR Code"), QStringLiteral("account.png"));
    };
    services.toast = [](const QString& message, const QString& title) { TQAlert::makeToast(message, title, kCopiedToastSeconds); };
    auto* share = new AccountShareDialog(account, std::move(services), parent);
    // The share dialog can look an account up again by identifier; once the host is destroyed it
    // gets no account.
    share->followStoredAccount([host = QPointer<SettingsHost>(this)](const QString& identifier) {
        if (!host) return std::optional<LiveStreamAccount>();
        return LiveStreamAccount::storedAccountWithIdentifier(identifier, host->m_settings.defaults(), host->m_secrets);
    });
    // The share dialog deletes itself on close; the host keeps no pointer to it.
    share->setAttribute(Qt::WA_DeleteOnClose);
    share->openInsideScreen();
}
