#include "app/KeyboardLayer.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QShortcut>
#include <QWidget>

void KeyboardLayer::attach(QWidget& layer) {
    if (!layer.findChild<KeyboardLayer*>(QString(), Qt::FindDirectChildrenOnly))
        new KeyboardLayer(layer, layer.parentWidget());
}

void KeyboardLayer::attach(QWidget& layer, QWidget& screen) {
    if (!layer.findChild<KeyboardLayer*>(QString(), Qt::FindDirectChildrenOnly)) new KeyboardLayer(layer, &screen);
}

void KeyboardLayer::detach(QWidget& layer) {
    KeyboardLayer* made = layer.findChild<KeyboardLayer*>(QString(), Qt::FindDirectChildrenOnly);
    if (!made) return;
    layer.removeEventFilter(made);
    if (made->m_screen) made->m_screen->removeEventFilter(made);
    made->setParent(nullptr);  // no longer found by over()
    made->deleteLater();       // a filter of the layer may be running
}

KeyboardLayer::KeyboardLayer(QWidget& layer, QWidget* screen) : QObject(&layer), m_layer(layer), m_screen(screen) {
    m_layer.installEventFilter(this);
    if (m_screen) m_screen->installEventFilter(this);
    if (isShownOverScreen()) takeKeyboard();
}

namespace {
bool isLayer(const QWidget& widget) {
    return widget.findChild<KeyboardLayer*>(QString(), Qt::FindDirectChildrenOnly) != nullptr;
}

// The first control shown in `widget` that takes the keyboard from Tab, a layer in it left out.
QWidget* firstControlIn(const QWidget& widget) {
    for (QObject* object : widget.children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (!child || child->isWindow() || child->isHidden() || isLayer(*child)) continue;
        if ((child->focusPolicy() & Qt::TabFocus) && child->isEnabled()) return child;
        if (QWidget* inside = firstControlIn(*child)) return inside;
    }
    return nullptr;
}
}  // namespace

void KeyboardLayer::takeKeyboard() {
    // One under another layer leaves the keyboard to that one.
    if (m_screen && !isTopOverScreen()) return;
    // A control of its own that has the keyboard keeps it.
    const QWidget* focused = m_layer.window()->focusWidget();
    if (focused && (focused == &m_layer || m_layer.isAncestorOf(focused))) return;
    giveKeyboardToLayer();
}

void KeyboardLayer::giveKeyboardToLayer() {
    // A layer that takes no keys itself gives them to its first control (a wizard's first field).
    QWidget* control = nullptr;
    if (m_layer.focusPolicy() == Qt::NoFocus && !m_layer.focusProxy()) control = firstControlIn(m_layer);
    (control ? control : &m_layer)->setFocus(Qt::OtherFocusReason);
}

QWidget* KeyboardLayer::topLayerIn(const QWidget& widget, const QWidget& screen) {
    const QObjectList& children = widget.children();  // the last is drawn on top, its own children over it
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        auto* child = qobject_cast<QWidget*>(*it);
        if (!child || child->isWindow() || child->isHidden()) continue;
        if (QWidget* deeper = topLayerIn(*child, screen)) return deeper;
        const auto* made = child->findChild<KeyboardLayer*>(QString(), Qt::FindDirectChildrenOnly);
        if (made && made->m_screen == &screen) return child;
    }
    return nullptr;
}

QWidget* KeyboardLayer::over(const QWidget& screen) { return topLayerIn(screen, screen); }

bool KeyboardLayer::isShownOverScreen() const {
    const QWidget* widget = &m_layer;
    for (; widget && widget != m_screen; widget = widget->parentWidget())
        if (widget->isHidden() || widget->isWindow()) return false;
    return widget && widget == m_screen;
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
    // To the layer under it, if any, as that one would take it.
    if (QWidget* next = over(*m_screen)) {
        next->findChild<KeyboardLayer*>(QString(), Qt::FindDirectChildrenOnly)->giveKeyboardToLayer();
    } else {
        m_screen->setFocus(Qt::OtherFocusReason);
    }
}

bool KeyboardLayer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &m_layer) {
        // Shown or hidden with its screen, it stays over the screen: only its
        // own show and hide count, or those of what lies between it and the screen.
        if (event->type() == QEvent::Show && isShownOverScreen()) takeKeyboard();
        else if (event->type() == QEvent::Hide && !isShownOverScreen()) giveKeyboardBack();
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
