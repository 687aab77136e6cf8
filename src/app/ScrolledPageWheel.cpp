#include "app/ScrolledPageWheel.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QScrollBar>
#include <QWheelEvent>

namespace {
bool takesWheel(const QWidget& widget) {
    if (qobject_cast<const QScrollBar*>(&widget)) return false;  // scrolling is what it is for
    return qobject_cast<const QComboBox*>(&widget) || qobject_cast<const QAbstractSpinBox*>(&widget) ||
           qobject_cast<const QAbstractSlider*>(&widget);
}
}  // namespace

ScrolledPageWheel::ScrolledPageWheel(QAbstractScrollArea& area) : QObject(&area), m_area(area) {}

void ScrolledPageWheel::guard(QAbstractScrollArea& area) {
    auto* filter = area.findChild<ScrolledPageWheel*>(QString(), Qt::FindDirectChildrenOnly);
    if (!filter) filter = new ScrolledPageWheel(area);  // owned by the area
    for (QWidget* widget : area.viewport()->findChildren<QWidget*>()) {
        // Pop-ups (a drop-down's list) are windows of their own and scroll themselves.
        if (widget->window() != area.window() || !takesWheel(*widget)) continue;
        // Wheel focus would be given before any filter sees the turn.
        if ((widget->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus) widget->setFocusPolicy(Qt::StrongFocus);
        widget->installEventFilter(filter);  // once: a second install replaces the first
    }
}

bool ScrolledPageWheel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Wheel) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->hasFocus()) return false;
    // The page scrolls as if the pointer were over empty space.
    QCoreApplication::sendEvent(m_area.viewport(), event);
    return true;
}
