/*
 * Turns an Escape key press that reaches a widget unused into a click on the button a callback
 * names. Each attach() creates a filter whose parent is the scope, so the scope deletes it. The
 * reference overload wraps the button in a QPointer, so a deleted button reads as none.
 */
#include "platform/EscapeButton.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace {
class EscapeFilter final : public QObject {
public:
    EscapeFilter(QWidget& scope, std::function<QAbstractButton*()> button)
        : QObject(&scope), m_button(std::move(button)) {
        scope.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only a bare Escape counts. The keypad flag is masked out so the keypad's Escape acts the
        // same, while Shift or Ctrl with Escape passes through.
        if (key->key() != Qt::Key_Escape || (key->modifiers() & ~Qt::KeypadModifier)) return false;
        QAbstractButton* button = m_button();
        // No button: the event is not consumed and goes on to the parent.
        if (!button) return false;
        if (button->isVisible() && button->isEnabled()) button->click();
        return true;
    }

private:
    std::function<QAbstractButton*()> m_button;
};
}  // namespace

void EscapeButton::attach(QWidget& scope, std::function<QAbstractButton*()> button) {
    new EscapeFilter(scope, std::move(button));
}

void EscapeButton::attach(QWidget& scope, QAbstractButton& button) {
    attach(scope, [guarded = QPointer<QAbstractButton>(&button)] { return guarded.data(); });
}
