#pragma once
#include "app/AppLook.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPalette>
#include <QStyle>
#include <QWidget>

// The program's look on the application for one test, as main.cpp sets it;
// the look before it comes back afterwards.
class AppLookScope {
public:
    AppLookScope()
        : m_palette(QApplication::palette()), m_sheet(qApp->styleSheet()), m_style(QApplication::style()->name()) {
        AppLook::apply(*qApp);
    }
    ~AppLookScope() {
        qApp->setStyleSheet(m_sheet);
        QApplication::setStyle(m_style);
        QApplication::setPalette(m_palette);
    }
    AppLookScope(const AppLookScope&) = delete;
    AppLookScope& operator=(const AppLookScope&) = delete;

    // The widget as drawn, kept for a look when VARDLO_RENDER_DIR is set.
    static QImage grab(QWidget& widget, const QString& name) {
        const QImage image = widget.grab().toImage();
        const QString dir = qEnvironmentVariable("VARDLO_RENDER_DIR");
        if (!dir.isEmpty()) image.save(QDir(dir).filePath(name + ".png"));
        return image;
    }
    // Most of the picture is dark: the window is not in Qt's default light look.
    static double darkShare(const QImage& image) {
        int dark = 0;
        int all = 0;
        for (int y = 0; y < image.height(); y += 4)
            for (int x = 0; x < image.width(); x += 4, ++all)
                if (image.pixelColor(x, y).lightness() < 90) ++dark;
        return all == 0 ? 0 : double(dark) / all;
    }

private:
    QPalette m_palette;
    QString m_sheet;
    QString m_style;
};
