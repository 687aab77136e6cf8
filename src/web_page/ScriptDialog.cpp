#include "web_page/ScriptDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
// Plain text so markup in the page's words is shown, never rendered.
QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setText(text);
    return label;
}
}  // namespace

ScriptDialog::ScriptDialog(Kind kind, const QUrl& origin, const QString& message, const QString& defaultValue,
                           QWidget* pageWindow)
    : QDialog(pageWindow) {
    setObjectName(QStringLiteral("script-dialog"));
    setWindowTitle(tr("Live Page"));
    // Not modal: only the page waits for the answer (its view takes no input
    // meanwhile); the window's Done and close stay the user's.
    auto* layout = new QVBoxLayout(this);
    const QString host = origin.host();
    layout->addWidget(plainLabel(host.isEmpty() ? tr("The page says:") : tr("The page at %1 says:").arg(host), this));
    QString shown = message;
    // A 1500-character message shows its first 1000 characters plus an ellipsis.
    if (shown.size() > kMaxShownChars) shown = shown.left(kMaxShownChars) + QChar(0x2026);
    QLabel* text = plainLabel(shown, this);
    text->setObjectName(QStringLiteral("message"));
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text->setMaximumWidth(560);
    layout->addWidget(text);
    if (kind == Kind::Prompt) {
        m_value = new QLineEdit(defaultValue, this);
        layout->addWidget(m_value);
    }
    m_refuseMore = new QCheckBox(tr(kRefuseMoreText), this);
    layout->addWidget(m_refuseMore);
    // An alert has only Ok, so it can't be answered as cancelled by a button.
    auto* buttons = new QDialogButtonBox(
        kind == Kind::Alert ? QDialogButtonBox::Ok : QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// Empty for alert and confirm, which have no line edit.
QString ScriptDialog::value() const { return m_value ? m_value->text() : QString(); }

bool ScriptDialog::refusesMore() const { return m_refuseMore->isChecked(); }
