/*
 * Dims its parent with a translucent fill and lays the wizard widget, added panels and one corner
 * widget over it. An event filter on the parent keeps the overlay the parent's size, and each of
 * the overlay's own resizes places the children again: the wizard and panels centred, panels
 * raised above the wizard, and the corner widget above them all.
 */
#include "partner/basketball/BasketballWizardOverlayView.h"

#include <QEvent>
#include <QPainter>

BasketballWizardOverlayView::BasketballWizardOverlayView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("overlayView"));
    if (parent) {
        parent->installEventFilter(this);
        setGeometry(parent->rect());
    }
    // Starts hidden even though it already covers the parent; showing it is left to the code that
    // made it.
    hide();
}

void BasketballWizardOverlayView::replaceShown(QPointer<QWidget>& slot, QWidget* widget) {
    // deleteLater waits for the event loop, so a widget replaced from inside one of its own
    // signals is not destroyed under it.
    if (slot) slot->deleteLater();
    slot = widget;
    if (!widget) return;
    widget->setParent(this);
    widget->show();
    placeWizard();
}

void BasketballWizardOverlayView::setWizardWidget(QWidget* wizard) { replaceShown(m_wizard, wizard); }

void BasketballWizardOverlayView::addPanel(QWidget* panel) {
    if (!panel) return;
    panel->setParent(this);
    m_panels.append(panel);
    placeWizard();
}

void BasketballWizardOverlayView::setCornerWidget(QWidget* corner) { replaceShown(m_corner, corner); }

void BasketballWizardOverlayView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 140));
}

bool BasketballWizardOverlayView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void BasketballWizardOverlayView::resizeEvent(QResizeEvent*) { placeWizard(); }

void BasketballWizardOverlayView::placeWizard() {
    if (m_wizard) placeCentered(m_wizard);
    for (const QPointer<QWidget>& panel : m_panels)
        if (panel) {
            placeCentered(panel);
            panel->raise();
        }
    if (m_corner) {
        m_corner->adjustSize();
        m_corner->move(20, 20);
        m_corner->raise();
    }
}

void BasketballWizardOverlayView::placeCentered(QWidget* widget) {
    // As large as the widget likes, never larger than the screen less a margin.
    const QSize room = size() - QSize(40, 40);
    const QSize want = widget->sizeHint().expandedTo(widget->minimumSizeHint()).expandedTo(QSize(420, 360));
    // Example: an 800x600 overlay leaves 760x560 of room, so a widget hinting 300x200 is raised to
    // 420x360 and placed at (190, 120). An overlay under 40 pixels wide gives zero room and so a
    // zero width.
    const QSize size = want.boundedTo(room.expandedTo(QSize(0, 0)));
    widget->setGeometry(QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size));
}
