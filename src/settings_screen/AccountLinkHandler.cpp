/*
 * Turns two kinds of incoming links from the main screen into confirmed changes: account links,
 * which add or update one live stream account, and universal links, which set up a basketball game
 * and optionally add an account. Each link is read first; a refused one only shows a toast, and an
 * accepted one becomes a question through LinkQuestion::ask, whose offer pairs the text with an
 * action run on confirmation. Actions write to settings, secrets and scoreboard storage, then
 * reloadAfterChange refreshes the screen. The handler keeps references to the screen, settings,
 * secrets and storage, so these must outlive it.
 */
#include "settings_screen/AccountLinkHandler.h"

#include "app/ElidedText.h"
#include "app/Settings.h"
#include "app/TQAlert.h"
#include "live/BasketballSetupLink.h"
#include "live/LiveStreamAccountLink.h"
#include "main_screen/MainViewController.h"
#include "platform/SettingsPages.h"
#include "platform/UserDefaults.h"
#include "scoreboard/SBStorage.h"
#include "settings_screen/SettingsEntry.h"

#include <QDir>

namespace {
// A link without user info: a password typed into a server link is never shown.
QString shownLink(const QString& link) {
    return QUrl(link).toString(QUrl::RemoveUserInfo);
}

// A quality as the account editor names it ("720p 30fps", "Best").
QString qualityTitle(const QString& key, int64_t quality) {
    // Quality titles are read from the account settings page on every call, not cached.
    const QString page = QDir(SettingsPages::bundleFolder()).filePath(QStringLiteral("AccountPane.plist"));
    for (const SettingsEntry& entry : SettingsEntry::readPage(page)) {
        if (entry.key != key) continue;
        // Values and titles are paired by index and the shorter list bounds the loop; values are
        // coerced to integers before comparing, and the first match wins.
        for (qsizetype i = 0; i < entry.values.size() && i < entry.titles.size(); ++i)
            if (UserDefaults::coerceInteger(entry.values.at(i)) == quality) return entry.titles.at(i);
    }
    // No matching title gives the bare number, e.g. 5 becomes "5".
    return QString::number(quality);
}

QString videoTitle(const LiveStreamAccount& account) {
    return qualityTitle(LiveStreamAccount::kVideoQualityKey, account.videoQuality);
}

QString audioTitle(const LiveStreamAccount& account) {
    return qualityTitle(LiveStreamAccount::kAudioQualityKey, account.audioQuality);
}
}  // namespace

QString AccountLinkHandler::changesText(const LiveStreamAccount& existing, const LiveStreamAccountLink::Reading& reading) {
    // Every comparison below is between the stored account and the stored account with the link
    // laid over it.
    const LiveStreamAccount after = reading.appliedTo(existing);
    const QString arrow = QString::fromUtf8(" \u2192 ");
    QStringList lines{QStringLiteral("This replaces the account of the same name.")};
    // The service line appears only when the type differs.
    if (after.type != existing.type)
        lines << QStringLiteral("Service: ") + LiveStreamAccount::serviceTypeName(existing.type) + arrow +
                     LiveStreamAccount::serviceTypeName(after.type);
    // The server line is always present, with user info removed from both sides.
    lines << (after.streamLink() == existing.streamLink()
                  ? QStringLiteral("Server: unchanged")
                  : QStringLiteral("Server: ") + ElidedText::inMessage(shownLink(existing.streamLink())) + arrow +
                        ElidedText::inMessage(shownLink(after.streamLink())));
    // Without a key in the link the text only says whether a stored key stays; the key itself is
    // never written into the text.
    if (!reading.carriesKey)
        lines << (existing.key.isEmpty() ? QStringLiteral("Stream key: none (the link has none)")
                                         : QStringLiteral("Stream key: kept (the link has none)"));
    else
        lines << (after.key == existing.key ? QStringLiteral("Stream key: unchanged") : QStringLiteral("Stream key: replaced"));
    // A link always carries both qualities.
    const auto quality = [&](const QString& label, const QString& before, const QString& now) {
        lines << (before == now ? label + QStringLiteral(": unchanged") : label + QStringLiteral(": ") + before + arrow + now);
    };
    quality(QStringLiteral("Video"), videoTitle(existing), videoTitle(after));
    quality(QStringLiteral("Audio"), audioTitle(existing), audioTitle(after));
    // No credentials line appears when the link carries none and nothing is stored.
    if (reading.carriesCredentials)
        lines << QStringLiteral("RTMP user name and password: from the link");
    else if (!existing.username.isEmpty() || !existing.password.isEmpty())
        lines << QStringLiteral("RTMP user name and password: kept");
    // The first line is always the notice that the account of that name is replaced.
    return lines.join('\n');
}

AccountLinkHandler::AccountLinkHandler(MainViewController& screen, Settings& settings, SecretStore& secrets,
                                       SBStorage& sb, QObject* parent)
    : QObject(parent), m_screen(screen), m_settings(settings), m_secrets(secrets), m_sb(sb) {
    // Universal links arrive as query items and account links as text, each routed to its own
    // handler.
    connect(&screen, &MainViewController::universalLinkReceived, this,
            [this](const QList<QPair<QString, QString>>& items) { openUniversalLink(items); });
    connect(&screen, &MainViewController::accountLinkReceived, this, &AccountLinkHandler::openLink);
}

void AccountLinkHandler::openLink(const QString& link) {
    const LiveStreamAccountLink::Reading reading = LiveStreamAccountLink::read(link);
    using Outcome = LiveStreamAccountLink::Reading::Outcome;
    // Text that is not an account link returns without any message.
    if (reading.outcome == Outcome::NotAnAccountLink) return;
    // A refused link shows the reading's own message and title as a toast and asks nothing.
    if (reading.outcome == Outcome::Refused) {
        TQAlert::makeOkToast(reading.message, reading.title, LiveStreamAccountLink::kInvalidToastSeconds);
        return;
    }
    // The question is this handler's child: it goes with it.
    LinkQuestion::ask(*this, [this, reading] { return accountOffer(reading); });
}

LinkQuestion::Offer AccountLinkHandler::accountOffer(const LiveStreamAccountLink::Reading& reading) {
    const LiveStreamAccount& linked = reading.account;
    // The service name is worked out once and used in both the question and the toast.
    const QString service = LiveStreamAccount::serviceTypeName(linked.type);
    // One multi-argument arg(): the link's own text may hold "%1".
    QString question =
        QStringLiteral("Request received to Add & Activate a Live Stream account. Would you like to proceed?\n\n"
                       "Account: %1\nService: %2\nServer: %3")
            .arg(ElidedText::inMessage(linked.name), service, ElidedText::inMessage(QUrl(linked.streamLink()).host()));
    // The stored account is looked up by the linked name in the defaults and the secret store.
    const auto existing = LiveStreamAccount::storedAccountNamed(linked.name, m_settings.defaults(), m_secrets);
    // An existing account shows the list of changes; a new one shows its two quality titles
    // instead.
    if (existing)
        question += QStringLiteral("\n\n") + changesText(*existing, reading);
    else
        question += QStringLiteral("\nVideo: %1\nAudio: %2").arg(videoTitle(linked), audioTitle(linked));
    // The account the text describes: the link laid over the stored one of that name, if any.
    const LiveStreamAccount account = existing ? reading.appliedTo(*existing) : linked;
    // The account and service are captured by value, so confirming adds exactly what the question
    // described.
    return {question, [this, account, service] {
                // The returned flag says whether an existing account was updated; it picks both
                // the word and the toast title.
                const bool updated = account.addToLiveStreamAccounts(m_settings.defaults(), m_secrets);
                // The screen reloads before the toast, so the new account is already selected when
                // the toast appears.
                reloadAfterChange();
                TQAlert::makeOkToast(
                    QStringLiteral("Account name '%1' with service '%2' has been %3 and is now the selected service. "
                                   "To verify or change account information go to Settings > Live Streaming Setup.")
                        .arg(ElidedText::inMessage(account.name), service,
                             updated ? QStringLiteral("UPDATED") : QStringLiteral("ADDED")),
                    updated ? kUpdatedTitle : kAddedTitle, kAddedToastSeconds);
            }};
}

void AccountLinkHandler::reloadAfterChange() {
    // Preferences are saved first, then the screen reloads the accounts and rebuilds the live
    // stream controls that read them.
    m_settings.setPreferences();
    m_screen.settingsSetLiveStreamAccounts();
    m_screen.setupLiveStreamUI();
}

void AccountLinkHandler::openUniversalLink(const QList<QPair<QString, QString>>& queryItems) {
    const BasketballSetupLink::Reading reading = BasketballSetupLink::read(queryItems);
    // A refused setup link shows a toast and asks nothing.
    if (!reading.accepted) {
        TQAlert::makeOkToast(reading.message, reading.title, LiveStreamAccountLink::kInvalidToastSeconds);
        return;
    }
    LinkQuestion::ask(*this, [this, reading] { return setupOffer(reading); });
}

LinkQuestion::Offer AccountLinkHandler::setupOffer(const BasketballSetupLink::Reading& reading) {
    // resetTime is in seconds, e.g. 605 gives minutes 10 and the seconds padded to two digits,
    // "10:05".
    const int64_t minutes = reading.resetTime / 60;
    QString question = QStringLiteral("Request received to set up a basketball game: %1 against %2, game clock %3.")
                           .arg(ElidedText::inMessage(reading.home), ElidedText::inMessage(reading.away),
                                QStringLiteral("%1:%2").arg(minutes).arg(reading.resetTime % 60, 2, 10, QChar('0')));
    if (reading.account) {
        const LiveStreamAccount& account = *reading.account;
        question += QStringLiteral("\n\nIt also adds and selects a Live Stream account and switches live streaming "
                                   "on.\n\nAccount: %1\nService: %2\nServer: %3")
                        .arg(ElidedText::inMessage(account.name), LiveStreamAccount::serviceTypeName(account.type),
                             ElidedText::inMessage(QUrl(account.streamLink()).host()));
        // Any stored account with the same name adds the replace notice.
        if (LiveStreamAccount::indexOfAccountMatchingName(account.name, m_settings.defaults()))
            question += QStringLiteral("\n\nThis replaces the account of the same name.");
    }
    // Everything the link changes on the screen is said before it happens.
    QString screen = QStringLiteral("\n\nThe scoreboard is shown on the external display");
    // The controls sentence is added only when the screen offers basketball controls.
    if (m_screen.basketballControlsOffered()) screen += QStringLiteral(" and the basketball controls replace the camera controls");
    screen += QLatin1Char('.');
    // The Settings button sentence is added only when the link hides it.
    if (!reading.showSettings)
        screen += QStringLiteral(" The Settings button is hidden; Ctrl+, still opens the Settings.");
    question += screen;
    question += QStringLiteral("\n\nWould you like to proceed?");
    // The reading is captured by value, so the action applies the values the question showed.
    return {question, [this, reading] {
        AccountLinkHandler& self = *this;
        // The partner's controls take over the camera screen first: their first
        // load forces their own board and streaming settings, which the link's
        // then replace, so the first link ends on the same game as every later one.
        self.m_screen.showBasketballControls(true);
        // The partner's games are played on the clock board, counting down from the link's time.
        self.m_sb.setStyle(SBStyle::ClockLongboard);
        // The type and description are cleared and the period set to 1, so nothing from a previous
        // game stays.
        self.m_sb.setGameType(QString());
        self.m_sb.setGameDescription(QString());
        self.m_sb.setPeriod(1);
        self.m_sb.setGameClockCountsUp(false);
        self.m_sb.setHomeTeam(reading.home);
        self.m_sb.setAwayTeam(reading.away);
        // Both the current time and the reset time take the link's value, so a reset returns to
        // it.
        self.m_sb.setGameClockTime(static_cast<double>(reading.resetTime));
        self.m_sb.setGameClockResetTime(static_cast<double>(reading.resetTime));
        self.m_sb.setShowGameClock(reading.showClock);
        Settings& settings = self.m_settings;
        // Highlights, the audio control and stabilization are set the same way for every setup
        // link.
        settings.setHighlightsMode(HighlightsMode::Off);
        settings.setShowAudioControl(false);
        settings.setVideoStabilizationIsOn(true);
        // Only a link with an account switches streaming on, turns saving to disk off and adds the
        // account.
        if (reading.account) {
            settings.setLiveStreamEnabled(true);
            settings.setLiveStreamSaveToDisk(false);
            reading.account->addToLiveStreamAccounts(settings.defaults(), self.m_secrets);
        }
        // The reload comes after the account is added, so the screen sees it.
        self.reloadAfterChange();
        // The basketball setup is applied after the reload.
        self.m_screen.applyBasketballSetup();
        // The controls may be absent; team names and clock visibility are set only when they
        // exist.
        if (BasketballControlsHost* controls = self.m_screen.basketballControls()) {
            controls->setTeamLabels(reading.home, reading.away);
            // A later link with the clock shows it again.
            controls->hideClockViews(!reading.showClock);
        }
        // Stored: the button stays hidden until a link shows it again (Ctrl+, opens the settings meanwhile).
        self.m_screen.setSettingsButtonHidden(!reading.showSettings);
        // The arena board on the external display. A link with a bad RTMP link never gets here:
        // it was refused before the question, so it adds no account and switches nothing on.
        settings.setShowExternalScreenScoreboard(true);
        // Preferences are saved again after the external-display flag is set, then the screen
        // reloads them.
        settings.setPreferences();
        self.m_screen.settingsReloaded();
    }};
}
