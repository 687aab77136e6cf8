#include "app/KeyboardLayer.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QShortcut>
#include <QWidget>

void KeyboardLayer::attach(QWidget& layer) {
    if (!layer.findChild<KeyboardLayer*>(QString(), Qt::FindDirectChildrenOnly)) new KeyboardLayer(layer);
}

void KeyboardLayer::detach(QWidget& layer) {
    KeyboardLayer* made = layer.findChild<KeyboardLayer*>(QString(), Qt::FindDirectChildrenOnly);
    if (!made) return;
    layer.removeEventFilter(made);
    if (made->m_screen) made->m_screen->removeEventFilter(made);
    made->setParent(nullptr);  // no longer found by over()
    made->deleteLater();       // a filter of the layer may be running
}

KeyboardLayer::KeyboardLayer(QWidget& layer) : QObject(&layer), m_layer(layer), m_screen(layer.parentWidget()) {
    m_layer.installEventFilter(this);
    if (m_screen) m_screen->installEventFilter(this);
    if (!m_layer.isHidden()) takeKeyboard();
}

void KeyboardLayer::takeKeyboard() {
    // A control of its own that has the keyboard keeps it.
    const QWidget* focused = m_layer.window()->focusWidget();
    if (focused && (focused == &m_layer || m_layer.isAncestorOf(focused))) return;
    m_layer.setFocus(Qt::OtherFocusReason);
}

QWidget* KeyboardLayer::over(const QWidget& screen) {
    const QObjectList& children = screen.children();  // the last is drawn on top
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        auto* child = qobject_cast<QWidget*>(*it);
        if (child && !child->isWindow() && !child->isHidden() &&
            child->findChild<KeyboardLayer*>(QString(), Qt::FindDirectChildrenOnly))
            return child;
    }
    return nullptr;
}

bool KeyboardLayer::isTopOverScreen() const {
    return m_screen && over(*m_screen) == &m_layer;
}

bool KeyboardLayer::isScreenShortcut(const QKeyEvent& key) const {
    const QKeyCombination pressed = key.keyCombination();
    const QKeySequence exact(pressed);
    const QKeySequence unpadded(QKeyCombination(pressed.keyboardModifiers() & ~Qt::KeypadModifier, pressed.key()));
    for (const QShortcut* shortcut : m_screen->findChildren<QShortcut*>()) {
        const auto* owner = qobject_cast<const QWidget*>(shortcut->parent());
        if (!shortcut->isEnabled() || owner == &m_layer || m_layer.isAncestorOf(owner)) continue;
        const QList<QKeySequence> keys = shortcut->keys();
        if (keys.contains(exact) || keys.contains(unpadded)) return true;
    }
    return false;
}

void KeyboardLayer::giveKeyboardBack() {
    const QWidget* focused = m_layer.window()->focusWidget();
    if (!m_screen || !focused || (focused != &m_layer && !m_layer.isAncestorOf(focused))) return;
    QWidget* next = over(*m_screen);
    (next ? next : m_screen.data())->setFocus(Qt::OtherFocusReason);
}

bool KeyboardLayer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &m_layer) {
        // Shown or hidden with its screen, it stays over the screen: only its own show and hide count.
        if (event->type() == QEvent::Show && !m_layer.isHidden()) takeKeyboard();
        else if (event->type() == QEvent::Hide && m_layer.isHidden()) giveKeyboardBack();
        return false;
    }
    if (watched != m_screen || !isTopOverScreen()) return false;
    switch (event->type()) {
    case QEvent::FocusIn:
        // Whoever gives the screen the keyboard (the window as it becomes
        // active, the screen becoming the window's) gives it to what lies over it.
        takeKeyboard();
        return false;
    case QEvent::ShortcutOverride:
        // The screen's shortcuts do not fire: the key goes on to the layer as a
        // plain key. Others (the program's quit) are left to act.
        if (!isScreenShortcut(*static_cast<QKeyEvent*>(event))) return false;
        event->accept();
        return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return true;  // one the layer left is no key of the screen under it
    case QEvent::ContextMenu:
        return static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard;
    default: return false;
    }
}
