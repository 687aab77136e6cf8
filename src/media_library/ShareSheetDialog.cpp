/*
 * Lays out the share sheet: a preview, only when there is a snapshot, then the read-only share
 * text and a row of buttons. The buttons call the controller the dialog holds by value. A failed
 * save is shown in a warning box that does not block, and a cancelled save shows nothing.
 */
#include "media_library/ShareSheetDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The preview fits inside a square of this many pixels.
constexpr int kPreviewSide = 320;
}

ShareSheetDialog::ShareSheetDialog(ShareSheetController controller, QWidget* parent)
    : QDialog(parent), m_controller(std::move(controller)) {
    setWindowTitle(tr("Share Score"));
    setObjectName("share-sheet");
    auto* layout = new QVBoxLayout(this);
    if (m_controller.hasSnapshot()) {
        auto* preview = new QLabel(this);
        preview->setObjectName("snapshot");
        preview->setAlignment(Qt::AlignCenter);
        // The aspect ratio is kept, so a 1280×720 snapshot is shown at 320×180; a smaller picture
        // is scaled up to fit the same way.
        preview->setPixmap(QPixmap::fromImage(m_controller.snapshot().scaled(
            QSize(kPreviewSide, kPreviewSide), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        layout->addWidget(preview, 1);
    }
    auto* text = new QPlainTextEdit(m_controller.text(), this);
    text->setObjectName("text");
    text->setReadOnly(true);
    text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The text box is capped at about five lines tall; longer text scrolls inside it.
    text->setMaximumHeight(fontMetrics().lineSpacing() * 5 + 12);
    layout->addWidget(text);
    auto* buttons = new QHBoxLayout;
    auto* copySnapshot = new QPushButton(tr("Copy Snapshot"), this);
    auto* saveSnapshot = new QPushButton(tr("Save Snapshot…"), this);
    auto* copyText = new QPushButton(tr("Copy Text"), this);
    auto* done = new QPushButton(tr("Done"), this);
    // The snapshot buttons are disabled rather than hidden; the controller also checks for a
    // snapshot.
    copySnapshot->setEnabled(m_controller.hasSnapshot());
    saveSnapshot->setEnabled(m_controller.hasSnapshot());
    // Enter presses Done.
    done->setDefault(true);
    for (QPushButton* button : {copySnapshot, saveSnapshot, copyText}) buttons->addWidget(button);
    buttons->addStretch(1);
    buttons->addWidget(done);
    layout->addLayout(buttons);
    connect(copySnapshot, &QPushButton::clicked, this, [this] { m_controller.copySnapshot(); });
    connect(saveSnapshot, &QPushButton::clicked, this, &ShareSheetDialog::save);
    connect(copyText, &QPushButton::clicked, this, [this] { m_controller.copyText(); });
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
}

void ShareSheetDialog::save() {
    // saveSnapshot() also returns nothing when the user cancels, so no box appears then.
    if (const std::optional<QString> failure = m_controller.saveSnapshot()) {
        auto* box = new QMessageBox(QMessageBox::Warning, tr(ShareSheetController::kSaveFailedTitle), *failure,
                                    QMessageBox::Ok, this);
        // Plain text, so a path or file name in the error is shown as written.
        box->setTextFormat(Qt::PlainText);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    }
}
