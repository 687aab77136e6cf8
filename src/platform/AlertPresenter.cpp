/*
 * Supplies the default toast fonts and the closer that runs a presenter's close callback at most
 * once.
 */
#include "platform/AlertPresenter.h"

#include <QGuiApplication>
#include <utility>

ToastStyle ToastStyle::defaultStyle() {
    ToastStyle style;
    QFont base = QGuiApplication::font();
    style.messageFont = base;
    style.messageFont.setPixelSize(15);
    style.titleFont = base;
    style.titleFont.setPixelSize(16);
    style.titleFont.setBold(true);
    return style;
}

void AlertCloser::close() {
    if (m_closed) return;
    m_closed = true;
    // exchange releases the callback as it runs it, so the callback is not kept once the question
    // is closed.
    if (auto closeShown = std::exchange(m_closeShown, nullptr)) closeShown();
}

void AlertCloser::attach(std::function<void()> closeShown) {
    if (m_closed) {
        if (closeShown) closeShown();
        return;
    }
    m_closeShown = std::move(closeShown);
}
