/*
 * Shows one live-stream account as a share link and its QR code, with an option to put the stream
 * key in the link. refresh() rebuilds the title, the link, the code and the Save button from
 * m_account and the checkbox each time either changes. When the account list changes, the stored
 * copy of the account (looked up by identifier) replaces m_account. The Copy and Save buttons work
 * only through the Services callbacks they were given. The saved PNG is drawn again from the
 * current link when Save is pressed.
 */
#include "settings_screen/AccountShareDialog.h"

#include "app/AppLook.h"
#include "app/ElidedText.h"
#include "app/PngSavePath.h"
#include "live/AccountShareText.h"
#include "live/LiveStreamAccountLink.h"
#include "platform/AtomicFile.h"
#include "platform/NotificationCenter.h"
#include "platform/WindowPlacement.h"
#include "settings_screen/AccountQrCode.h"
#include "settings_screen/QrCodeView.h"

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
    // A name from someone's link is shown as written, shortened to the dialog's width.
    m_title = new ElidedLabel(this);
    m_title->setObjectName("qr-title");
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setPreferredWidth(QrCodeView::kPreferredSide);
    layout->addWidget(m_title);
    m_qrImageView = new QrCodeView(this);
    m_qrImageView->setObjectName("qrImageView");
    layout->addWidget(m_qrImageView, 1);
    m_noCode = new QLabel(tr(kTooLongForCode), this);
    m_noCode->setObjectName("qr-too-long");
    m_noCode->setWordWrap(true);
    m_noCode->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_noCode, 1);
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
    m_save = save;
    auto* done = new QPushButton(tr("Done"), this);
    done->setDefault(true);
    buttons->addWidget(copy);
    buttons->addWidget(save);
    buttons->addStretch(1);
    buttons->addWidget(done);
    layout->addLayout(buttons);
    connect(m_includeKey, &QCheckBox::toggled, this, &AccountShareDialog::refresh);
    connect(copy, &QPushButton::clicked, this, &AccountShareDialog::copy);
    connect(save, &QPushButton::clicked, this, &AccountShareDialog::save);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    // Runs only after every widget it touches, m_save included, has been created; called earlier
    // it would dereference null pointers.
    refresh();
    NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(LiveStreamAccount::kAccountsDidChangeNotification), this, [this](const Notification&) {
            // On a later turn: the write that posted it may not be whole yet.
            QMetaObject::invokeMethod(this, &AccountShareDialog::followStore, Qt::QueuedConnection);
        });
}

void AccountShareDialog::followStoredAccount(StoredAccount storedAccount) {
    m_storedAccount = std::move(storedAccount);
    followStore();
}

void AccountShareDialog::followStore() {
    if (!m_storedAccount) return;
    // The lookup is by identifier, so a renamed account is still followed. An account the lookup
    // no longer returns leaves the dialog showing its last state.
    const std::optional<LiveStreamAccount> stored = m_storedAccount(m_account.identifier);
    if (!stored) return;
    m_account = *stored;
    refresh();
}

QString AccountShareDialog::link() const {
    return LiveStreamAccountLink::linkForAccount(m_account, m_includeKey->isChecked());
}

QString AccountShareDialog::shareText() const {
    return AccountShareText::forLink(link());
}

void AccountShareDialog::openInsideScreen() {
    resize(sizeHint().expandedTo(minimumSizeHint()));
    const QWidget* over = parentWidget() ? parentWidget()->window() : nullptr;
    const QRect around = over ? over->frameGeometry() : QRect();
    // Without a parent window the centre is the point (0,0).
    const QPoint centre = over ? around.center() : QPoint();
    const QSize size = frameGeometry().size();
    WindowPlacement::place(*this, {centre - QPoint(size.width() / 2, size.height() / 2)}, centre);
    open();
    WindowPlacement::keepInside(*this);
}

void AccountShareDialog::copy() {
    // With no copyText callback the button does nothing, and no toast is shown either.
    if (!m_services.copyText) return;
    m_services.copyText(shareText());
    if (m_services.toast) m_services.toast(tr(kCopiedMessage), tr(kCopiedTitle));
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
    // The PNG is encoded in memory first, so AtomicFile gets the whole file in one write. A buffer
    // or encoding failure becomes the reason in the message below, as in: The QR code could not be
    // saved as "a.png": the code could not be drawn.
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
    // An empty resolved path means PngSavePath refused the choice; its refusal text is then shown
    // as the error.
    const Result<> saved = choice.path.isEmpty() ? Result<>::failure(choice.refusal) : saveQrCode(choice.path);
    if (!saved) {
        auto* box =
            new QMessageBox(QMessageBox::Warning, tr("QR Code Not Saved"), saved.errorText(), QMessageBox::Ok, this);
        // Plain text, so a path or error text holding markup is shown literally; the box deletes
        // itself on close, and open() does not block.
        box->setTextFormat(Qt::PlainText);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    }
}

void AccountShareDialog::refresh() {
    m_title->setTexts(m_account.name, " (" + LiveStreamAccount::serviceTypeName(m_account.type) + ")");
    // The warning is visible only while the key is included in the link.
    m_warning->setVisible(m_includeKey->isChecked());
    m_linkText->setText(link());
    // The view gets the one-pixel-per-module grid. A null grid, for a link too long to encode at
    // either error level, hides the view, shows the too-long notice and disables Save.
    const QImage grid = AccountQrCode::createQRForString(link());
    m_qrImageView->setGrid(grid);
    m_qrImageView->setVisible(!grid.isNull());
    m_noCode->setVisible(grid.isNull());
    m_save->setEnabled(!grid.isNull());
}
