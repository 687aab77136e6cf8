/*
 * Uses QStackedWidget as a stack of screens: a push adds and shows a page, and a pop removes the
 * top page and shows the last one left.
 */
#include "app/RotationNavigationController.h"

RotationNavigationController::RotationNavigationController(QWidget* root, QWidget* parent) : QStackedWidget(parent) {
    if (root) pushViewController(root);
}

void RotationNavigationController::pushViewController(QWidget* screen) {
    addWidget(screen);
    setCurrentWidget(screen);
}

void RotationNavigationController::popViewController() {
    if (count() <= 1) return;
    QWidget* top = currentWidget();
    removeWidget(top);
    top->deleteLater();
    setCurrentIndex(count() - 1);
}
