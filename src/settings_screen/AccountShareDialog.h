#pragma once
#include "app/LiveStreamAccount.h"
#include "platform/Result.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;

// Hands one account to another device: its app link as text (copy) and as a
// QR code (shown, or saved as a PNG). The stream key goes into the link only
// when the user ticks the box that warns that the link then carries it.
class AccountShareDialog final : public QDialog {
    Q_OBJECT
public:
    struct Services {
        std::function<void(const QString&)> copyText;
        std::function<QString()> chooseSavePath;  // empty: cancelled
    };
    AccountShareDialog(LiveStreamAccount account, Services services, QWidget* parent = nullptr);

    QString link() const;
    // What "Copy Link" copies: a line that asks to tap the link, and the link.
    QString shareText() const;
    QImage qrImage() const;
    void setIncludeKey(bool include);
    // Writes the QR code as a PNG at path, replacing a file there only once
    // the new one is whole; the message says what failed and where.
    Result<> saveQrCode(const QString& path) const;

    static constexpr const char* kKeyWarning =
        "This link carries the stream key: anyone who has it can stream to your account.";

private:
    void refresh();
    // "Save QR Code": asks where, saves, and shows a failure in a message box.
    void save();

    LiveStreamAccount m_account;
    Services m_services;
    QCheckBox* m_includeKey = nullptr;
    QLabel* m_warning = nullptr;
    QLineEdit* m_linkText = nullptr;
    QLabel* m_qrImageView = nullptr;
};
