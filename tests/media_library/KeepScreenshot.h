#pragma once
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QWidget>

namespace keep_screenshot {
// Saves the widget's picture as <name>.png when VARDLO_SCREENSHOT_DIR names a folder.
inline void keep(QWidget& widget, const QString& name) {
    const QString dir = qEnvironmentVariable("VARDLO_SCREENSHOT_DIR");
    if (!dir.isEmpty()) widget.grab().toImage().save(QDir(dir).filePath(name + ".png"));
}
}  // namespace keep_screenshot
