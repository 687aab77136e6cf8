#include "main_screen/MainViewController.h"

#include "app/Settings.h"
#include "app/TQDevice.h"
#include "platform/UserDefaults.h"

#include <QSysInfo>
#include <QUrlQuery>

MainViewController::MainViewController(Settings& settings, Services services, QObject* parent)
    : QObject(parent), m_settings(settings), m_services(std::move(services)) {}

void MainViewController::enteredBackground() {
    // Recording and streaming controls hook in here: a running stream is
    // stopped and a running recording paused before the system sleeps.
}

void MainViewController::backgroundTaskEnded() {
    // Stops and saves a running or paused recording; nothing runs yet.
}

void MainViewController::resume() {
    if (m_settings.appWentToBackgroundWhileRecording()) m_settings.setAppWentToBackgroundWhileRecording(false);
}

void MainViewController::updateTopbarConstraints() {
    // The top bar sits opposite the board: at the bottom when the board is at the top.
    const int location = m_services.boardLocation ? m_services.boardLocation() : 0;
    const bool atBottom = location >= 0 && location <= 2;
    if (atBottom == m_topBarAtBottom) return;
    m_topBarAtBottom = atBottom;
    emit topBarPlacementChanged(atBottom);
}

void MainViewController::turnOffScreenDimming() {}

void MainViewController::addLiveStreamAccountFromUrl(const QUrl& url) {
    if (url.host() != "app" || url.path() != "/v1") return;
    emit accountLinkReceived(QUrlQuery(url));
}

void MainViewController::configureAppFromUniversalLink(const QList<QPair<QString, QString>>& queryItems) {
    emit universalLinkReceived(queryItems);
}

QString MainViewController::supportMailBody() const {
    QString body = tr("troubleBody");
    if (body == "troubleBody")
        body = QStringLiteral("Please describe the problem, what you were doing when it happened, and how often it happens:");
    body += QStringLiteral("\n\nAppVersion: %1\n").arg(TQDevice::buildVersion());
    body += QStringLiteral("iOSVersion: %1\n").arg(TQDevice::osVersion());
    body += QStringLiteral("DeviceType: %1\n").arg(TQDevice::platformString());
    body += QStringLiteral("Device Id: %1\n\n").arg(TQDevice::deviceId(m_settings.defaults()));
    body += QStringLiteral("Settings Information (Needed to replicate any issues reported):\n %1")
                .arg(m_services.settingsDump ? m_services.settingsDump() : QString());
    return body;
}

void MainViewController::sendSupportMail() {
    QUrl mail("mailto:" + supportAddress());
    QUrlQuery query;
    query.addQueryItem("subject", QUrl::toPercentEncoding(tr("Vardlo Support")));
    query.addQueryItem("body", QUrl::toPercentEncoding(supportMailBody()));
    mail.setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);
    if (m_services.openUrl && m_services.openUrl(mail)) return;
    if (m_services.copyText) m_services.copyText(supportMailBody());
    if (m_services.showAlert)
        m_services.showAlert(tr("No Mail Program"),
                             tr("The support report was copied to the clipboard. Paste it into a mail to %1.").arg(supportAddress()));
}
