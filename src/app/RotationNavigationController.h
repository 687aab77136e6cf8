#pragma once
#include <QStackedWidget>
#include <QWidget>

// A navigation container: screens are pushed onto a stack and popped off it.
// The settings screen is shown inside one. Every orientation is allowed.
class RotationNavigationController : public QStackedWidget {
    Q_OBJECT
public:
    explicit RotationNavigationController(QWidget* root, QWidget* parent = nullptr);
    void pushViewController(QWidget* screen);  // takes ownership
    void popViewController();                  // never pops the root
    QWidget* topViewController() const { return currentWidget(); }
    int depth() const { return count(); }
};
