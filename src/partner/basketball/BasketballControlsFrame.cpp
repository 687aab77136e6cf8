/*
 * Places the controls' column at the top right, inset by kMargin, and stretches the overlay over
 * the whole frame. place() does the work; it runs on construction, on resize, on each layout
 * request from the column and on each overlay change. It first lets the column flow into the free
 * height and only then reads its size hint, so the hint matches the chosen split. It also masks
 * the frame to the column unless the overlay shows, and emits the click region only when it
 * changes.
 */
#include "partner/basketball/BasketballControlsFrame.h"

#include "partner/basketball/BasketballControlsWidget.h"

#include <QEvent>
#include <QRegion>

namespace {
constexpr int kMargin = 12;
}

BasketballControlsFrame::BasketballControlsFrame(BasketballControlsWidget* controls, QWidget* parent)
    : QWidget(parent), m_controls(controls) {
    setObjectName(QStringLiteral("BasketballControlsFrame"));
    setAttribute(Qt::WA_TranslucentBackground);
    // As the column's Qt parent, the frame deletes it with itself.
    if (m_controls) m_controls->setParent(this);
    place();
}

void BasketballControlsFrame::setOverlay(QWidget* overlay) {
    m_overlay = overlay;
    // Applies the stored flag again, so an overlay set after setOverlayShown(true) shows and rises
    // at once.
    setOverlayShown(m_overlayShown);
}

void BasketballControlsFrame::setOverlayShown(bool shown) {
    m_overlayShown = shown;
    if (m_overlay) {
        m_overlay->setVisible(shown);
        if (shown) m_overlay->raise();
    }
    place();
}

void BasketballControlsFrame::resizeEvent(QResizeEvent*) { place(); }

bool BasketballControlsFrame::event(QEvent* event) {
    // The column asks for another size when controls show or hide.
    if (event->type() == QEvent::LayoutRequest) place();
    return QWidget::event(event);
}

void BasketballControlsFrame::place() {
    QRect column;
    if (m_controls) {
        // A 720-high frame lets the column flow into 720 - 24 = 696.
        m_controls->flowInto(std::max(0, this->height() - 2 * kMargin));
        const QSize hint = m_controls->sizeHint();
        // The column is clamped to the inset frame: a hint 300 wide in a 200-wide frame gives
        // width 176 at x = 200 - 176 - 12 = 12.
        const int width = std::min(hint.width(), std::max(0, this->width() - 2 * kMargin));
        const int height = std::min(hint.height(), std::max(0, this->height() - 2 * kMargin));
        column = QRect(this->width() - width - kMargin, kMargin, width, height);
        m_controls->setGeometry(column);
    }
    if (m_overlay) m_overlay->setGeometry(rect());
    // Outside the column the picture below takes the clicks, unless the wizard dims it.
    QRegion area;
    // With the overlay shown the whole frame takes clicks and the area stays empty, which reads as
    // "everywhere".
    if (m_overlayShown && m_overlay) clearMask();
    else if (!column.isEmpty()) setMask(area = QRegion(column));
    // Emits only on a real change, so repeated placing with the same column sends nothing.
    if (area != m_clickArea) {
        m_clickArea = area;
        emit clickAreaChanged(area);
    }
}
