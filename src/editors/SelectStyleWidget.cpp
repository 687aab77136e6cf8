/*
 * Shows the style picker as a list of 240 by 96 tiles. Each tile is a style's board picture scaled
 * onto a dark green ground or, without a picture, its spaced name in white. Rows follow
 * SelectStyleController's display order. Choosing a row calls the controller's tap, whose callback
 * emits styleSelected. showCurrent only moves the list's current row, and Escape closes the
 * window.
 */
#include "editors/SelectStyleWidget.h"

#include "editors/ListRowChosen.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr QSize kTile(240, 96);

// The board's picture centred on a tile, or its name when it has none.
QPixmap tile(const QImage& picture, const QString& name) {
    QPixmap pixmap(kTile);
    pixmap.fill(QColor(58, 74, 60));
    QPainter painter(&pixmap);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    if (!picture.isNull()) {
        // Fitted within the tile less 6 pixels on each side, keeping its shape. A 400 by 100
        // picture becomes 228 by 57, drawn at (6, 19.5).
        const QSizeF fitted = QSizeF(picture.size()).scaled(QSizeF(kTile) - QSizeF(12, 12), Qt::KeepAspectRatio);
        painter.drawImage(
            QRectF(QPointF((kTile.width() - fitted.width()) / 2, (kTile.height() - fitted.height()) / 2), fitted),
            picture);
    } else {
        painter.setPen(Qt::white);
        QFont font = painter.font();
        font.setPointSize(13);
        font.setBold(true);
        painter.setFont(font);
        // The name is centred on the whole tile with no wrap flag.
        painter.drawText(QRect(QPoint(0, 0), kTile), Qt::AlignCenter, name);
    }
    return pixmap;
}
}  // namespace

SelectStyleWidget::SelectStyleWidget(const Thumbnail& thumbnail, const QString& current, QWidget* parent)
    : QWidget(parent), m_controller([this](const QString& name) { emit styleSelected(name); }) {
    setWindowTitle(tr("Scoreboard Style"));
    m_list = new QListWidget;
    m_list->setObjectName(QStringLiteral("styles"));
    m_list->setIconSize(kTile);
    m_list->setSpacing(4);
    for (int row = 0; row < m_controller.rowCount(); ++row) {
        // The spaced name is used for both the tile and the row text, while the controller still
        // reports the stored name.
        const QString name = SelectStyleController::title(m_controller.name(row));
        auto* entry =
            new QListWidgetItem(QIcon(tile(thumbnail ? thumbnail(m_controller.style(row)) : QImage(), name)), name);
        entry->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        m_list->addItem(entry);
    }
    // Runs after the rows exist, since it sets the current row by index.
    showCurrent(current);
    onListRowChosen(m_list, this, [this](int row) { m_controller.tap(row); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    resize(420, 640);
}

void SelectStyleWidget::showCurrent(const QString& name) {
    // Marked, not chosen: only a click or Enter reports a style.
    if (const int row = SelectStyleController::rowOfName(name); row >= 0) m_list->setCurrentRow(row);
}

void SelectStyleWidget::keyPressEvent(QKeyEvent* event) {
    // Escape closes the picker; every other key goes to QWidget.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}
