/*
 * Sends a score through the service the settings name. sendScore() stores the text and the
 * snapshot in m_scoreMessage and m_scoreImage, then calls one sender, and each sender reads those
 * members. Any service not passed in falls back to the desktop clipboard, browser, toasts and
 * alerts. A link cannot carry a picture, so for links the snapshot is saved to a file and the user
 * is told where. getInstance() keeps one shared object.
 */
#include "media_library/Sharing.h"

#include "app/PngSavePath.h"
#include "app/Settings.h"
#include "app/TQAlert.h"
#include "live/AccountShareText.h"
#include "live/LiveStreamAccountLink.h"
#include "media_library/ShareLinks.h"
#include "media_library/ShareSheetDialog.h"
#include "media_library/ShareTexts.h"
#include "media_library/SnapshotFile.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGuiApplication>

namespace {
// How long each toast stays up, in seconds.
constexpr double kToastSeconds = 6.0;

QString trSharing(const char* text) {
    return QCoreApplication::translate("Sharing", text);
}

// Only the services left empty are filled; those passed in are kept.
Sharing::Services withDefaults(Sharing::Services s) {
    if (!s.openUrl) s.openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    if (!s.copyText) s.copyText = [](const QString& text) { QGuiApplication::clipboard()->setText(text); };
    if (!s.copyImage) s.copyImage = [](const QImage& image) { QGuiApplication::clipboard()->setImage(image); };
    if (!s.toast)
        s.toast = [](const QString& message, const QString& title) { TQAlert::makeToast(message, title, kToastSeconds); };
    if (!s.alert) s.alert = [](const QString& title, const QString& message) { TQAlert::displayAlert(title, message); };
    if (!s.snapshotFolder) s.snapshotFolder = [] { return SnapshotFile::defaultFolder(); };
    if (!s.now) s.now = [] { return QDateTime::currentDateTime(); };
    return s;
}
}  // namespace

Sharing::Sharing(QWidget* parent, Settings& settings, Services services)
    : m_parent(parent), m_settings(settings), m_services(withDefaults(std::move(services))) {}

Sharing& Sharing::getInstance(QWidget* parent, Settings& settings, Services services) {
    // A function-local static is made on the first call only; the arguments of every later call
    // are ignored, including its parent.
    static Sharing shared(parent, settings, std::move(services));
    return shared;
}

void Sharing::sendScore(const QString& score, const QImage& image) {
    const int option = int(m_settings.sharingOption());
    const std::optional<QString> text = ShareTexts::shareText(option, m_settings.sharingMessage(), score);
    // For an unknown option nothing is sent, and the members keep the previous score.
    if (!text) return;
    m_scoreMessage = *text;
    // Options without a snapshot leave the image null, so saveSnapshot() writes nothing for them.
    m_scoreImage = ShareTexts::optionHasSnapshot(option)
                       ? ShareTexts::snapshot(image, m_settings.sharingPhotoSize())
                       : QImage();
    switch (int(m_settings.sharingService())) {
    case int(SharingService::SharingServiceMessages): sendMessage(); break;
    case int(SharingService::SharingServiceTwitter): tweetMessage(); break;
    case int(SharingService::SharingServiceFacebook): facebookPostMessage(); break;
    case int(SharingService::SharingServiceMail): sendMail(); break;
    case int(SharingService::SharingServiceUserSelect): userSelect(); break;
    default: break;  // a service this version does not know: nothing is sent
    }
}

QString Sharing::recipientsNote() const {
    const QStringList to = ShareTexts::recipients(m_settings.sharingContactList());
    // An empty contact list gives an empty note; "a@x;b@y" gives " to a@x, b@y".
    return to.isEmpty() ? QString() : trSharing(" to %1").arg(to.join(QStringLiteral(", ")));
}

void Sharing::sendMessage() {
    // The clipboard gets the message and the link line, if any, before the snapshot is saved.
    m_services.copyText(ShareTexts::messageBody(m_scoreMessage, m_settings.sharingUrl()));
    QString message = trSharing("The score is on the clipboard: paste it into a message%1.").arg(recipientsNote());
    if (const QString saved = saveSnapshot(); !saved.isEmpty())
        message +=
            QLatin1Char('\n') + trSharing("The snapshot was saved as \"%1\".").arg(QDir::toNativeSeparators(saved));
    m_services.toast(message, trSharing(kCopiedTitle));
}

// Copies the given text as it is; it uses neither the stored score nor a snapshot.
void Sharing::sendMessageWithText(const QString& text) {
    m_services.copyText(text);
    m_services.toast(trSharing("The message is on the clipboard: paste it into a message%1.").arg(recipientsNote()),
                     trSharing(kCopiedTitle));
}

void Sharing::tweetMessage() {
    openSocial(ShareLinks::tweet(m_scoreMessage, m_settings.sharingUrl()));
}

void Sharing::facebookPostMessage() {
    openSocial(ShareLinks::facebookPost(m_scoreMessage, m_settings.sharingUrl()));
}

void Sharing::openSocial(const QUrl& link) {
    // The snapshot is saved only after the browser has opened, so a failed open writes no file.
    if (!m_services.openUrl(link)) {
        m_services.alert(trSharing(kBrowserNotOpenedTitle), trSharing(kBrowserNotOpenedMessage));
        return;
    }
    if (const QString saved = saveSnapshot(); !saved.isEmpty())
        m_services.toast(
            trSharing("A snapshot cannot go in a link, so it was saved as \"%1\": add it to the post from there.")
                .arg(QDir::toNativeSeparators(saved)),
            trSharing(kSnapshotSavedTitle));
}

void Sharing::sendMail() {
    QString body = m_scoreMessage;
    // A mailto: link carries no attachment: the body's last line says where the snapshot is.
    const QString saved = saveSnapshot();
    if (!saved.isEmpty())
        body += QStringLiteral("\n\n") + trSharing(kMailSnapshotLine).arg(QDir::toNativeSeparators(saved));
    const QUrl link =
        ShareLinks::mail(ShareTexts::recipients(m_settings.sharingContactList()), trSharing(kMailSubject), body);
    if (!m_services.openUrl(link)) {
        // No mail went, so no snapshot waits to be attached: the file made for it a moment ago goes.
        if (!saved.isEmpty()) QFile::remove(saved);
        m_services.alert(trSharing(kMailNotConfiguredTitle), trSharing(kMailNotConfiguredMessage));
    }
}

void Sharing::userSelect() {
    const QString text = ShareTexts::shareSheetText(m_scoreMessage, m_settings.sharingUrl());
    // A sheet passed in as a service takes the place of the desktop dialog entirely.
    if (m_services.presentShareSheet) {
        m_services.presentShareSheet(text, m_scoreImage);
        return;
    }
    // When there is no parent, or it has been destroyed, the top-most window owns the dialog.
    QWidget* owner = m_parent ? m_parent.data() : TQAlert::topMostController();
    // The suggested name sits in the snapshot folder and takes its time from the now service,
    // written with hyphens.
    const QString suggested = QDir(m_services.snapshotFolder())
                                  .filePath(QStringLiteral("Vardlo Score %1.png")
                                                .arg(m_services.now().toString(QStringLiteral("yyyy-MM-dd HH-mm-ss"))));
    ShareSheetController::Services sheet;
    sheet.copyText = m_services.copyText;
    sheet.copyImage = m_services.copyImage;
    // The save dialog asks before it replaces a file the user picked.
    sheet.chooseSavePath = [owner = QPointer<QWidget>(owner), suggested] {
        return PngSavePath::ask(owner, trSharing("Save Snapshot"), suggested);
    };
    sheet.toast = m_services.toast;
    // open() returns at once; the dialog is deleted when it closes.
    auto* dialog = new ShareSheetDialog(ShareSheetController(text, m_scoreImage, std::move(sheet)), owner);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void Sharing::shareAccount(const LiveStreamAccount& account) {
    // A share-account service passed in takes the place of the clipboard copy below.
    if (m_services.shareAccount) {
        m_services.shareAccount(account);
        return;
    }
    // Without the settings screen's dialog, the link goes without the stream key.
    m_services.copyText(AccountShareText::forLink(LiveStreamAccountLink::linkForAccount(account, false)));
    m_services.toast(trSharing("The account's link is on the clipboard."), trSharing(kCopiedTitle));
}

QString Sharing::saveSnapshot() {
    // With no snapshot this returns an empty path, which callers take to mean nothing was saved.
    if (m_scoreImage.isNull()) return {};
    const Result<QString> saved = SnapshotFile::saveNew(m_scoreImage, m_services.snapshotFolder(), m_services.now());
    // A failed save is reported here and gives an empty path, so callers add no note about a file.
    if (!saved) {
        m_services.alert(trSharing(kSnapshotNotSavedTitle), saved.errorText());
        return {};
    }
    return saved.value();
}
