#include "platform/AlertPresenter.h"

#include <QGuiApplication>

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
