/*
 * Paints a grid that has one pixel per module, enlarged by a whole number of pixels per module and
 * centred in the widget, and sizes its layout hints from the grid's width. The hints and the
 * painting both return nothing for a null grid.
 */
#include "settings_screen/QrCodeView.h"

#include "settings_screen/AccountQrCode.h"

#include <QPainter>
#include <algorithm>

QrCodeView::QrCodeView(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void QrCodeView::setGrid(const QImage& grid) {
    m_grid = grid;
    updateGeometry();
    update();
}

int QrCodeView::scale() const {
    if (m_grid.isNull()) return 0;
    // Uses the shorter side and never goes below 1. For example, a 41-module grid in a 300×250
    // widget gets 250/41 = 6 pixels per module.
    return std::max(1, std::min(width(), height()) / m_grid.width());
}

QSize QrCodeView::sizeHint() const {
    if (m_grid.isNull()) return {0, 0};
    const int modules = m_grid.width();
    // For example, a 41-module grid asks for 400/41 = 9 pixels per module, held between
    // kLeastScale and AccountQrCode::kScale.
    const int scale = std::clamp(kPreferredSide / modules, kLeastScale, AccountQrCode::kScale);
    return {modules * scale, modules * scale};
}

QSize QrCodeView::minimumSizeHint() const {
    if (m_grid.isNull()) return {0, 0};
    const int side = m_grid.width() * kLeastScale;
    return {side, side};
}

void QrCodeView::paintEvent(QPaintEvent*) {
    if (m_grid.isNull()) return;
    const int side = m_grid.width() * scale();
    QPainter p(this);
    // Without smoothing, each module stays a hard-edged square block.
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.drawImage(QRect((width() - side) / 2, (height() - side) / 2, side, side), m_grid);
}
