#pragma once
#include "app/MainScreen.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QUrlQuery>
#include <functional>

class Settings;

// The main camera screen's controller: no widgets here, only state and rules.
// MainWindow draws it and forwards input.
class MainViewController : public QObject, public MainScreen {
    Q_OBJECT
public:
    struct Services {
        std::function<int()> boardLocation;           // ScoreboardLocation of the board, 0..5
        std::function<QString()> settingsDump;        // the settings dump for support mails
        std::function<bool(const QUrl&)> openUrl;     // the desktop's URL handler
        std::function<void(const QString&)> copyText;  // the clipboard
        std::function<void(const QString& title, const QString& message)> showAlert;
    };
    MainViewController(Settings& settings, Services services, QObject* parent = nullptr);

    // MainScreen
    void enteredBackground() override;
    void backgroundTaskEnded() override;
    void resume() override;
    void updateTopbarConstraints() override;
    void turnOffScreenDimming() override;
    void addLiveStreamAccountFromUrl(const QUrl& url) override;
    void configureAppFromUniversalLink(const QList<QPair<QString, QString>>& queryItems) override;

    bool topBarAtBottom() const { return m_topBarAtBottom; }

    // The support e-mail: plain-text body, opened as a mailto: link; when no
    // mail program takes it, the report is copied to the clipboard instead.
    QString supportMailBody() const;
    void sendSupportMail();
    static QString supportAddress() { return QStringLiteral("support@vardlo.app"); }

signals:
    void topBarPlacementChanged(bool atBottom);
    void accountLinkReceived(const QUrlQuery& query);
    void universalLinkReceived(const QList<QPair<QString, QString>>& queryItems);

private:
    Settings& m_settings;
    Services m_services;
    bool m_topBarAtBottom = false;
};
