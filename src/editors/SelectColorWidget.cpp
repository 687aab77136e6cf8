/*
 * Builds the colour picker window on top of SelectColorController. It holds a list with one swatch
 * row per named colour, a last row embedding a swatch label and a line edit for hexadecimal
 * digits, and an error label below. Each edit of the field goes through the controller, and a
 * refusal puts back the last accepted text, which is kept in m_customText. Clicks, Enter on a row
 * and Return in the field all end in tapRow, which asks the controller for a colour and emits
 * colorSelected. showCurrent re-applies the check marks when the colour being edited changes
 * elsewhere.
 */
#include "editors/SelectColorWidget.h"
#include "editors/RefusalText.h"

#include "editors/ErrorLabel.h"
#include "editors/ListRowChosen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>

namespace {
constexpr int kRowHeight = 36;  // a row a pointer hits easily

// A 28 by 20 rounded swatch, the list's icon size; the half-pixel inset keeps the antialiased
// outline inside the pixmap.
QIcon swatchIcon(const QColor& color) {
    QPixmap pixmap(28, 20);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(0.5, 0.5, 27, 19), 5, 5);
    painter.fillPath(path, color);
    // A light outline: black and the dark colours show on the dark list.
    painter.setPen(QColor(255, 255, 255, 120));
    painter.drawPath(path);
    return QIcon(pixmap);
}
// The same look as swatchIcon, but as a style sheet for the custom row's QLabel, whose colour
// changes while digits are typed.
QString swatchStyle(const QColor& color) {
    return QStringLiteral("background: %1; border-radius: 5px; border: 1px solid rgba(255,255,255,120)").arg(color.name());
}
}  // namespace

SelectColorWidget::SelectColorWidget(const QString& item, QWidget* parent)
    : QWidget(parent), m_controller(item), m_customText(m_controller.customColor()) {
    setWindowTitle(tr("Colors"));
    m_list = new QListWidget;
    m_list->setObjectName(QStringLiteral("colors"));
    m_list->setIconSize(QSize(28, 20));
    for (int row = 0; row < SelectColorController::kNamedCount; ++row) {
        auto* entry = new QListWidgetItem(swatchIcon(m_controller.swatch(row).toQColor()), m_controller.rowText(row));
        entry->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        // The check mark only marks the current colour. The flags leave out ItemIsUserCheckable,
        // so a click does not toggle it.
        entry->setCheckState(row == m_controller.selectedRow() ? Qt::Checked : Qt::Unchecked);
        entry->setFlags(entry->flags() & ~Qt::ItemIsUserCheckable);
        entry->setSizeHint(QSize(0, kRowHeight));
        m_list->addItem(entry);
    }
    // The custom item carries no text; its row widget, set below, is what shows.
    auto* customItem = new QListWidgetItem;
    customItem->setCheckState(m_controller.selectedRow() == SelectColorController::kCustomRow ? Qt::Checked
                                                                                              : Qt::Unchecked);
    customItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    m_list->addItem(customItem);
    auto* customRow = new QWidget;
    auto* customLayout = new QHBoxLayout(customRow);
    customLayout->setContentsMargins(28, 2, 4, 2);
    m_customSwatch = new QLabel;
    m_customSwatch->setFixedSize(28, 20);
    m_custom = new QLineEdit(m_controller.customColor());
    m_custom->setObjectName(QStringLiteral("customColor"));
    m_custom->setPlaceholderText(tr("RRGGBB"));
    customLayout->addWidget(m_customSwatch);
    customLayout->addWidget(m_custom, 1);
    // Measured in the application's look (its padded fields), or the field is cut.
    customRow->ensurePolished();
    m_custom->ensurePolished();
    // At least 44 pixels (36 + 8), or taller if the polished row asks for more.
    customItem->setSizeHint(QSize(0, std::max(kRowHeight + 8, customRow->sizeHint().height())));
    m_list->setItemWidget(customItem, customRow);
    refreshCustomSwatch();

    m_error = makeErrorLabel();
    m_error->setWordWrap(true);

    // Every row, the custom one included, goes through tapRow.
    onListRowChosen(m_list, this, [this](int row) { tapRow(row); });
    connect(m_custom, &QLineEdit::textEdited, this, [this](const QString& text) {
        // Editing is marked first, so a showCurrent arriving while digits are typed leaves them
        // alone. textEdited fires only on user edits, so the setText below does not re-enter this
        // handler.
        m_controller.setCustomEditing(true);
        const Result<> taken = m_controller.editCustom(m_customText, text);
        // The error label is updated on every edit, accepted or refused.
        m_error->setText(refusalText(taken));
        if (!taken) {
            // On refusal, the last accepted text comes back with the cursor at its end, and
            // m_customText stays as it was.
            const int cursor = static_cast<int>(m_customText.size());
            m_custom->setText(m_customText);
            m_custom->setCursorPosition(cursor);
            return;
        }
        // m_customText follows the field even when the controller kept its colour (for example,
        // after the field is cleared), so the next edit is compared with what is shown.
        m_customText = text;
        refreshCustomSwatch();
    });
    // Return hands the typed colour back, like tapping its row.
    connect(m_custom, &QLineEdit::returnPressed, this, [this] {
        // Editing is cleared before tapRow, so rowTapped hands back the custom colour instead of
        // only ending typing.
        m_controller.setCustomEditing(false);
        tapRow(SelectColorController::kCustomRow);
    });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_error);
    resize(300, 560);
}

void SelectColorWidget::showCurrent(const QString& item) {
    m_controller.showCurrent(item);
    for (int row = 0; row < m_list->count(); ++row)
        m_list->item(row)->setCheckState(row == m_controller.selectedRow() ? Qt::Checked : Qt::Unchecked);
    // While typing, the field and its swatch stay as they are; only the check marks have moved.
    if (m_controller.customEditing()) return;
    m_customText = m_controller.customColor();
    m_custom->setText(m_customText);
    refreshCustomSwatch();
}

void SelectColorWidget::refreshCustomSwatch() {
    m_customSwatch->setStyleSheet(swatchStyle(m_controller.swatch(SelectColorController::kCustomRow).toQColor()));
}

void SelectColorWidget::tapRow(int row) {
    // Clears the list's selection highlight; only the check marks show a choice.
    m_list->clearSelection();
    // A tap that only ended typing, or hit no row, emits nothing.
    if (const std::optional<QString> color = m_controller.rowTapped(row)) emit colorSelected(*color);
    // The swatch is redrawn from the controller's custom colour after every tap.
    refreshCustomSwatch();
}
