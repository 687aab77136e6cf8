#include "app/TQDevice.h"

#include "platform/MainQueue.h"

#include <QApplication>
#include <QScreen>
#include <QSysInfo>
#include <QWidget>

QString TQDevice::osVersion() {
    return QSysInfo::kernelVersion();
}

QString TQDevice::appVersion() {
    return QStringLiteral(VARDLO_VERSION);
}

QString TQDevice::buildVersion() {
    return QStringLiteral("%1.%2").arg(appVersion(), QStringLiteral(VARDLO_BUILD_NUMBER));
}

bool TQDevice::uiOrientationIsLandscape() {
    bool landscape = true;
    MainQueue::sync([&] {
        // The main window's shape stands for the interface orientation.
        if (QWidget* window = QApplication::activeWindow()) {
            landscape = window->width() >= window->height();
        } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
            landscape = screen->geometry().width() >= screen->geometry().height();
        }
    });
    return landscape;
}
