#include "settings_screen/AccountLinkHandler.h"

#include "app/Settings.h"
#include "app/TQAlert.h"
#include "live/LiveStreamAccountLink.h"
#include "main_screen/MainViewController.h"
#include "platform/UserDefaults.h"

#include <QPointer>

AccountLinkHandler::AccountLinkHandler(MainViewController& screen, Settings& settings, SecretStore& secrets,
                                       QObject* parent)
    : QObject(parent), m_screen(screen), m_settings(settings), m_secrets(secrets) {
    connect(&screen, &MainViewController::accountLinkReceived, this, [this](const QUrlQuery& query) {
        openLink(QStringLiteral("vardlo://app/v1?") + query.query(QUrl::FullyEncoded));
    });
}

void AccountLinkHandler::openLink(const QString& link) {
    const LiveStreamAccountLink::Reading reading = LiveStreamAccountLink::read(link);
    using Outcome = LiveStreamAccountLink::Reading::Outcome;
    if (reading.outcome == Outcome::NotAnAccountLink) return;
    if (reading.outcome == Outcome::Refused) {
        TQAlert::makeOkToast(reading.message, reading.title, LiveStreamAccountLink::kInvalidToastSeconds);
        return;
    }
    const LiveStreamAccount account = reading.account;
    const QString service = LiveStreamAccount::serviceTypeName(account.type);
    const bool replaces = LiveStreamAccount::indexOfAccountMatchingName(account.name, m_settings.defaults()).has_value();
    // One multi-argument arg(): the link's own text may hold "%1".
    QString question =
        QStringLiteral("Request received to Add & Activate a Live Stream account. Would you like to proceed?\n\n"
                       "Account: %1\nService: %2\nServer: %3")
            .arg(account.name, service, QUrl(account.streamLink()).host());
    if (replaces) question += QStringLiteral("\n\nThis replaces the account of the same name.");
    QPointer<AccountLinkHandler> guard(this);
    TQAlert::displayYesNoAlert(question, [guard, account, service](bool yes) {
        if (!yes || !guard) return;
        AccountLinkHandler& self = *guard;
        const bool updated = account.addToLiveStreamAccounts(self.m_settings.defaults(), self.m_secrets);
        self.m_settings.setPreferences();
        self.m_screen.settingsSetLiveStreamAccounts();
        self.m_screen.setupLiveStreamUI();
        TQAlert::makeOkToast(
            QStringLiteral("Account name '%1' with service '%2' has been %3 and is now the selected service. To verify "
                           "or change account information go to Settings > Live Streaming Setup.")
                .arg(account.name, service, updated ? QStringLiteral("UPDATED") : QStringLiteral("ADDED")),
            kAddedTitle, kAddedToastSeconds);
    });
}
