#pragma once
#include "app/LiveStreamAccount.h"
#include "platform/Result.h"

#include <QDialog>
#include <functional>

class ElidedLabel;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QrCodeView;

// Hands one account to another device: its app link as text (copy) and as a
// QR code (shown, or saved as a PNG). The stream key goes into the link only
// when the user ticks the box that warns that the link then carries it. While
// it is open, the account follows the store (a link the user accepted may
// change it), so what is shared is what is stored; one that left the list
// stays as shown.
class AccountShareDialog final : public QDialog {
    Q_OBJECT
public:
    struct Services {
        std::function<void(const QString&)> copyText;
        std::function<QString()> chooseSavePath;  // empty: cancelled
        std::function<void(const QString& message, const QString& title)> toast;  // after a copy
    };
    // Where the account is followed: the account of an identifier as stored
    // now, none when it left the list. Without it the dialog shows its copy.
    using StoredAccount = std::function<std::optional<LiveStreamAccount>(const QString& identifier)>;
    void followStoredAccount(StoredAccount storedAccount);
    AccountShareDialog(LiveStreamAccount account, Services services, QWidget* parent = nullptr);

    QString link() const;
    // What "Copy Link" copies: a line that asks to tap the link, and the link.
    QString shareText() const;
    QImage qrImage() const;
    void setIncludeKey(bool include);
    // Opens the dialog (window-modal) over its parent, wholly inside the parent's
    // screen whatever the account's name: the title is shortened, the code drawn
    // denser, before the window may grow past the screen.
    void openInsideScreen();

    // Writes the QR code as a PNG at path, replacing a file there only once
    // the new one is whole; the message says what failed and where.
    Result<> saveQrCode(const QString& path) const;

    static constexpr const char* kKeyWarning =
        "This link carries the stream key: anyone who has it can stream to your account.";
    static constexpr const char* kCopiedTitle = "Copied";
    static constexpr const char* kCopiedMessage =
        "The account's link is on the clipboard: paste it where you want to share it.";
    static constexpr const char* kTooLongForCode =
        "This account's link is too long for a QR code. Use Copy Link to share it.";

private:
    void refresh();
    void followStore();
    void copy();
    // "Save QR Code": asks where, saves, and shows a failure in a message box.
    void save();

    LiveStreamAccount m_account;
    Services m_services;
    StoredAccount m_storedAccount;
    ElidedLabel* m_title = nullptr;
    QCheckBox* m_includeKey = nullptr;
    QLabel* m_warning = nullptr;
    QLineEdit* m_linkText = nullptr;
    QrCodeView* m_qrImageView = nullptr;
    QLabel* m_noCode = nullptr;
    QPushButton* m_save = nullptr;
};
