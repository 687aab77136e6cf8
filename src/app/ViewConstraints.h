#pragma once
#include <QObject>

class QWidget;

// Pins a widget to its parent's edges and keeps it there as the parent
// resizes (what screens built in code use instead of layouts for overlays).
// The trailing and bottom offsets are added to the parent's right and bottom
// edges, so an inset of 10 needs -10 there. A widget without a parent is left
// as it is. Pinning again replaces the earlier pins.
namespace ViewConstraints {
void addConstaintsToSuperview(QWidget* view, double leadingOffset, double trailingOffset, double topOffset,
                              double bottomOffset);
// Pins the top-left corner only; the size stays.
void addConstaintsToSuperview(QWidget* view, double leadingOffset, double topOffset);
// A fixed size.
void addConstaintsWithHeight(QWidget* view, double height, double width);
}  // namespace ViewConstraints
