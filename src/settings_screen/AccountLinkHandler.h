#pragma once
#include <QObject>
#include <QString>

class MainViewController;
class SecretStore;
class Settings;

// Opens account links that reach the camera screen (the URL scheme handler,
// which any local program can fire, or a scanned QR code). A link is checked
// first; a good one is only stored after the user confirmed a question that
// names the account, its service, its server and what it would replace. GUI
// thread; holds references only.
class AccountLinkHandler final : public QObject {
    Q_OBJECT
public:
    AccountLinkHandler(MainViewController& screen, Settings& settings, SecretStore& secrets, QObject* parent = nullptr);

    // The link as received; refused links show why in a toast, other hosts are ignored.
    void openLink(const QString& link);

    static constexpr const char* kAddedTitle = "Live Stream Account Added";
    static constexpr double kAddedToastSeconds = 20.0;

private:
    MainViewController& m_screen;
    Settings& m_settings;
    SecretStore& m_secrets;
};
