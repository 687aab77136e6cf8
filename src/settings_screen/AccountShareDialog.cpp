#include "settings_screen/AccountShareDialog.h"

#include "app/AppLook.h"
#include "app/PngSavePath.h"
#include "live/AccountShareText.h"
#include "live/LiveStreamAccountLink.h"
#include "platform/AtomicFile.h"
#include "settings_screen/AccountQrCode.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

AccountShareDialog::AccountShareDialog(LiveStreamAccount account, Services services, QWidget* parent)
    : QDialog(parent), m_account(std::move(account)), m_services(std::move(services)) {
    setWindowTitle(tr("QR Code"));
    setObjectName("qr-code-dialog");
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(m_account.name + " (" + LiveStreamAccount::serviceTypeName(m_account.type) + ")", this);
    title->setTextFormat(Qt::PlainText);  // a name from someone's link is shown as written
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    m_qrImageView = new QLabel(this);
    m_qrImageView->setObjectName("qrImageView");
    m_qrImageView->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_qrImageView, 1);
    m_linkText = new QLineEdit(this);
    m_linkText->setReadOnly(true);
    m_linkText->setObjectName("link");
    layout->addWidget(m_linkText);
    m_includeKey = new QCheckBox(tr("Include Stream Key"), this);
    m_includeKey->setObjectName("include-key");
    layout->addWidget(m_includeKey);
    m_warning = new QLabel(tr(kKeyWarning), this);
    m_warning->setWordWrap(true);
    m_warning->setStyleSheet(QStringLiteral("color: %1").arg(QLatin1String(AppLook::kErrorText)));
    layout->addWidget(m_warning);
    auto* buttons = new QHBoxLayout;
    auto* copy = new QPushButton(tr("Copy Link"), this);
    auto* save = new QPushButton(tr("Save QR Code"), this);
    auto* done = new QPushButton(tr("Done"), this);
    done->setDefault(true);
    buttons->addWidget(copy);
    buttons->addWidget(save);
    buttons->addStretch(1);
    buttons->addWidget(done);
    layout->addLayout(buttons);
    connect(m_includeKey, &QCheckBox::toggled, this, &AccountShareDialog::refresh);
    connect(copy, &QPushButton::clicked, this, [this] { if (m_services.copyText) m_services.copyText(shareText()); });
    connect(save, &QPushButton::clicked, this, &AccountShareDialog::save);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    refresh();
}

QString AccountShareDialog::link() const {
    return LiveStreamAccountLink::linkForAccount(m_account, m_includeKey->isChecked());
}

QString AccountShareDialog::shareText() const {
    return AccountShareText::forLink(link());
}

QImage AccountShareDialog::qrImage() const {
    return AccountQrCode::createQRFromString(link());
}

void AccountShareDialog::setIncludeKey(bool include) {
    m_includeKey->setChecked(include);
}

Result<> AccountShareDialog::saveQrCode(const QString& path) const {
    QByteArray png;
    QBuffer buffer(&png);
    const Result<> saved = buffer.open(QIODevice::WriteOnly) && qrImage().save(&buffer, "PNG")
                               ? AtomicFile::write(path, png)
                               : Result<>::failure(tr("the code could not be drawn"));
    if (saved) return saved;
    return Result<>::failure(tr("The QR code could not be saved as \"%1\": %2. Choose a folder you can write to.")
                                 .arg(QDir::toNativeSeparators(path), saved.errorText()));
}

void AccountShareDialog::save() {
    const QString chosen = m_services.chooseSavePath ? m_services.chooseSavePath() : QString();
    if (chosen.isEmpty()) return;
    const PngSavePath::Choice choice = PngSavePath::resolve(chosen);
    const Result<> saved = choice.path.isEmpty() ? Result<>::failure(choice.refusal) : saveQrCode(choice.path);
    if (!saved) {
        auto* box =
            new QMessageBox(QMessageBox::Warning, tr("QR Code Not Saved"), saved.errorText(), QMessageBox::Ok, this);
        box->setTextFormat(Qt::PlainText);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    }
}

void AccountShareDialog::refresh() {
    m_warning->setVisible(m_includeKey->isChecked());
    m_linkText->setText(link());
    m_qrImageView->setPixmap(QPixmap::fromImage(qrImage()));
}
