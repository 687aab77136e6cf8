/*
 * Paints one cell in layers: the thumbnail or a grey fill first. A non-empty overlay then adds a
 * fading dark band with a camera glyph and right-aligned text. A selected cell gets a translucent
 * white wash and a blue check circle on top. Only the decoration, overlay and selected roles are
 * read.
 */
#include "media_library/LibraryGridDelegate.h"

#include "media_library/LibraryGridModel.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

void LibraryGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The 1-pixel inset on each side leaves a 2-pixel gap between neighbouring cells.
    const QRect cell = option.rect.adjusted(1, 1, -1, -1);
    const QImage thumbnail = index.data(Qt::DecorationRole).value<QImage>();
    if (thumbnail.isNull()) painter->fillRect(cell, QColor(60, 60, 64));
    else painter->drawImage(cell, thumbnail);

    const QString overlay = index.data(LibraryGridModel::OverlayRole).toString();
    if (!overlay.isEmpty()) {
        // The band covers the cell's bottom 21 rows: for a cell whose bottom is 99, rows 79 to 99.
        const QRect band(cell.left(), cell.bottom() - 20, cell.width(), 21);
        QLinearGradient shade(band.topLeft(), band.bottomLeft());
        shade.setColorAt(0, QColor(0, 0, 0, 0));
        shade.setColorAt(1, QColor(0, 0, 0, 180));
        painter->fillRect(band, shade);
        // A small camera: body and lens.
        painter->setPen(Qt::NoPen);
        painter->setBrush(Qt::white);
        // The body spans 5 to 16 across and 7 to 15 down within the 21-row band, so it is
        // vertically centred. The lens triangle continues from 16 to 21.
        painter->drawRoundedRect(QRectF(band.left() + 5, band.top() + 7, 11, 8), 1.5, 1.5);
        QPainterPath lens;
        lens.moveTo(band.left() + 16, band.top() + 11);
        lens.lineTo(band.left() + 21, band.top() + 7);
        lens.lineTo(band.left() + 21, band.top() + 15);
        lens.closeSubpath();
        painter->drawPath(lens);
        painter->setPen(Qt::white);
        QFont font = option.font;
        font.setPointSizeF(font.pointSizeF() * 0.85);
        painter->setFont(font);
        painter->drawText(band.adjusted(0, 0, -5, 0), Qt::AlignRight | Qt::AlignVCenter, overlay);
    }

    if (index.data(LibraryGridModel::SelectedRole).toBool()) {
        painter->fillRect(cell, QColor(255, 255, 255, 77));
        // The 22-pixel mark sits 4 pixels in from the right and bottom edges. It is lifted 18 more
        // when a duration band is drawn, so it stays above the band.
        const QRectF mark(cell.right() - 26, cell.bottom() - 26 - (overlay.isEmpty() ? 0 : 18), 22, 22);
        painter->setPen(QPen(Qt::white, 1.5));
        painter->setBrush(QColor(0, 122, 255));
        painter->drawEllipse(mark);
        QPainterPath tick;
        tick.moveTo(mark.left() + 6, mark.center().y());
        tick.lineTo(mark.left() + 10, mark.bottom() - 7);
        tick.lineTo(mark.right() - 5, mark.top() + 7);
        painter->setBrush(Qt::NoBrush);
        painter->setPen(QPen(Qt::white, 2));
        painter->drawPath(tick);
    }
    // Restoring undoes the antialiasing hint, pen, brush and font set above, so the next cell
    // starts clean.
    painter->restore();
}

QSize LibraryGridDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    // The view's grid size rules; this is the cell within it.
    return option.decorationSize;
}
