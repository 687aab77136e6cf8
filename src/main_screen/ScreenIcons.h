#pragma once
#include <QPixmap>
#include <QSize>
#include <QString>

// The camera screen's button and status images by name ("Sidebar-Record",
// "LiveStatus-Good", "Topbar-Settings", ...), drawn as vector art so they are
// sharp at any size. An unknown name draws an empty ring.
class ScreenIcons {
public:
    ScreenIcons() = delete;
    static QPixmap pixmap(const QString& name, const QSize& size, qreal devicePixelRatio = 2.0);
};
