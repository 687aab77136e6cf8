#pragma once
#include <QImage>

class QWidget;

// Pictures of what the application shows, for sharing and bug reports.
namespace WindowImages {
// The widget and its children as drawn, at `scale` device pixels per pixel
// (0: the scale of the widget's screen).
QImage toImage(QWidget* view, double scale = 0);
// The application's own visible windows on the primary screen, each at its
// place, over black, at the screen's scale. Other programs' windows are
// never in it; an application without windows gives a black picture.
QImage screenshot();
}  // namespace WindowImages
