/*
 * Installs one application-wide event filter, parented to own so it is deleted with own, that
 * passes each window or dialog the program shows to the callback. The filter never consumes an
 * event.
 */
#include "platform/WindowsOpening.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

void WindowsOpening::watch(QWidget& own, std::function<void(QWidget& opened)> told) {
    new WindowsOpening(own, std::move(told));
}

WindowsOpening::WindowsOpening(QWidget& own, std::function<void(QWidget& opened)> told)
    : QObject(&own), m_own(own), m_told(std::move(told)) {
    QCoreApplication::instance()->installEventFilter(this);
}

bool WindowsOpening::eventFilter(QObject* watched, QEvent* event) {
    // The program's show of a window, not the window system's after a minimise.
    if (event->type() != QEvent::Show || event->spontaneous() || !watched->isWidgetType()) return false;
    auto* window = static_cast<QWidget*>(watched);
    const Qt::WindowType type = window->windowType();
    // windowType() is compared exactly, so popups, tooltips, sheets and other window types are
    // skipped, as is own's own window.
    if (!window->isWindow() || window == m_own.window() || (type != Qt::Window && type != Qt::Dialog)) return false;
    m_told(*window);
    return false;
}
