#pragma once
#include "live/BasketballSetupLink.h"
#include "live/LiveStreamAccountLink.h"
#include "settings_screen/LinkQuestion.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

class MainViewController;
class SBStorage;
class SecretStore;
class Settings;

// Opens the links that reach the camera screen: account links (the URL scheme
// handler, which any local program can fire, or a scanned QR code) and the
// basketball set-up link. A link is checked first; a good one changes nothing
// before the user confirmed a question that says what it sets up, naming the
// account, its service, its server and what it would replace, as the store
// is when it is answered (a LinkQuestion). GUI thread; holds references only.
class AccountLinkHandler final : public QObject {
    Q_OBJECT
public:
    AccountLinkHandler(MainViewController& screen, Settings& settings, SecretStore& secrets, SBStorage& sb,
                       QObject* parent = nullptr);

    // The link as received; refused links show why in a toast, other hosts are ignored.
    void openLink(const QString& link);

    // The basketball set-up link's query items.
    void openUniversalLink(const QList<QPair<QString, QString>>& queryItems);

    static constexpr const char* kAddedTitle = "Live Stream Account Added";
    // When the link replaced the account of the same name, the title says so as the text does.
    static constexpr const char* kUpdatedTitle = "Live Stream Account Updated";
    static constexpr double kAddedToastSeconds = 20.0;

    // What confirming the link would change in the account of the same name,
    // one line per part: the service, the server, the stream key, the video
    // and audio quality, the credentials.
    static QString changesText(const LiveStreamAccount& existing, const LiveStreamAccountLink::Reading& reading);

private:
    // Each question's text and its Yes, made from the store as it is now.
    LinkQuestion::Offer accountOffer(const LiveStreamAccountLink::Reading& reading);
    LinkQuestion::Offer setupOffer(const BasketballSetupLink::Reading& reading);
    // The settings, the selected account and the live controls, after the link changed them.
    void reloadAfterChange();

    MainViewController& m_screen;
    Settings& m_settings;
    SecretStore& m_secrets;
    SBStorage& m_sb;
};
