#include "platform/UnblockedModality.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMessageBox>
#include <QWindow>
#include <QShortcut>
#include <QWidget>
#include <algorithm>

namespace {

// Windows Qt's modality blocks: not menus, tool tips and the like.
bool isBlockable(const QWidget* window) {
    const Qt::WindowType type = window->windowType();
    return type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen && type != Qt::Desktop;
}

// `window` is `modal` or a window over it.
bool isWithin(const QWidget* window, const QWidget* modal) {
    for (const QWidget* w = window; w; w = w->parentWidget())
        if (w == modal) return true;
    return false;
}

// `window` and the windows it was opened over.
std::vector<const QWidget*> windowAndItsOpeners(const QWidget* window) {
    std::vector<const QWidget*> chain;
    for (const QWidget* w = window; w; w = w->parentWidget() ? w->parentWidget()->window() : nullptr)
        chain.push_back(w);
    return chain;
}

// What the user does to a window: keys, clicks, taps, the wheel, gestures, drops.
bool isUserInput(QEvent::Type type) {
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::NativeGesture:
    case QEvent::Gesture:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default: return false;
    }
}

// The user turns to where they press: a click, a tap, a pen.
bool isPress(QEvent::Type type) {
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick || type == QEvent::TouchBegin ||
           type == QEvent::TabletPress;
}

// The widget an input event acts on: a shortcut acts on its owner's behalf.
const QWidget* widgetActedOn(const QObject* receiver) {
    if (receiver->isWidgetType()) return static_cast<const QWidget*>(receiver);
    if (const auto* shortcut = qobject_cast<const QShortcut*>(receiver)) {
        // One that works from every window (the quit) is never held.
        if (shortcut->context() == Qt::ApplicationShortcut) return nullptr;
        return qobject_cast<const QWidget*>(shortcut->parent());
    }
    return nullptr;
}

}  // namespace

UnblockedModality::UnblockedModality(QWidget& alwaysClosable) : m_alwaysClosable(&alwaysClosable) {
    QCoreApplication::instance()->installEventFilter(this);
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::focusWindowChanged, this, &UnblockedModality::focusWindowChanged);
}

UnblockedModality::~UnblockedModality() {
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
    for (Held& held : m_held) held.by.clear();
    release(nullptr);
}

bool UnblockedModality::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (isPress(type) && watched->isWidgetType()) {
        m_userOn = static_cast<QWidget*>(watched)->window();
        m_focusAtPress = QGuiApplication::focusWindow();
    }
    if (isUserInput(type) && !m_held.empty()) {
        // The widgets on the way to a question stay enabled (a disabled parent
        // would disable the question), yet they wait as the rest of their window.
        const QWidget* target = widgetActedOn(watched);
        if (target && isHeld(target->window())) {
            event->ignore();
            return true;
        }
        return false;
    }
    if (type != QEvent::Show && type != QEvent::Hide && type != QEvent::Close) return false;
    if (!watched->isWidgetType()) return false;
    auto* window = static_cast<QWidget*>(watched);
    if (!window->isWindow()) return false;
    if (type == QEvent::Show) {
        // A popup's too: it has the keyboard on behalf of the window it was opened from.
        if (isBlockable(window) || window->windowType() == Qt::Popup) noteOpener(*window);
        shown(*window);
    } else if (type == QEvent::Hide) {
        if (!event->spontaneous()) {  // not when only minimised
            // It had the keyboard, or the user was on it: a click on its Done asks
            // the window system for the keyboard, which may not have said yet
            // where it went, and leaves it on no window as this one goes.
            const bool itsKeyboard = hasTheKeyboard(*window) || isTheUsersSinceTheirPress(*window);
            release(window);
            if (itsKeyboard && isBlockable(window)) giveKeyboardBack(*window);
            else forgetOpener(*window);
        }
    } else if (event->spontaneous() && window != m_alwaysClosable && isHeld(window)) {
        // The window manager's close of a window that waits, as Qt's modality would drop it.
        event->ignore();
        return true;
    }
    return false;
}

void UnblockedModality::shown(QWidget& window) {
    // Before Qt shows the window (the show event comes first), while a new
    // modality still applies to it.
    auto known = std::find_if(m_modals.begin(), m_modals.end(), [&](const Modal& m) { return m.window == &window; });
    Qt::WindowModality modality = window.windowModality();
    if (known == m_modals.end()) {
        if (modality == Qt::NonModal || !isBlockable(&window)) return;
        m_modals.push_back({&window, modality});
        connect(&window, &QObject::destroyed, this, [this, gone = &window] {
            release(gone);  // compared only, never used
            std::erase_if(m_modals, [](const Modal& m) { return m.window.isNull(); });
        });
    } else if (modality != Qt::NonModal) {
        known->modality = modality;  // opened again, perhaps another way (open() or exec())
    } else {
        modality = known->modality;
    }
    if (window.windowModality() != Qt::NonModal) window.setWindowModality(Qt::NonModal);
    hold(window, modality);
    // It takes the keyboard as it opens, as Qt's modal windows do, also where
    // no window manager gives it. Once it is on the screen.
    QMetaObject::invokeMethod(
        &window,
        [&window] {
            QWindow* handle = window.windowHandle();
            if (window.isVisible() && handle && QGuiApplication::focusWindow() != handle) handle->requestActivate();
        },
        Qt::QueuedConnection);
}

void UnblockedModality::noteOpener(QWidget& window) {
    QWidget* active = QApplication::activeWindow();
    std::erase_if(m_openers, [&window](const Opened& o) { return !o.window || o.window == &window; });
    if (active == &window) active = nullptr;
    m_openers.push_back({&window, active});
}

bool UnblockedModality::hasTheKeyboard(const QWidget& window) const {
    // On no window (a window system drops it as a window goes), on this one,
    // or on a window that waits for it (the user turned there, which gives
    // the keyboard back to this one): the keyboard is this window's. One the
    // user took to another window stays there. A popup has it on behalf of the
    // window it was opened from (a name's completion, still up as its Return
    // closes a file dialog).
    const QWindow* focused = QGuiApplication::focusWindow();
    const QWidget* popup = QApplication::activePopupWidget();
    const QWidget* popupOpener = popup && focused == popup->windowHandle() ? openerOf(*popup) : nullptr;
    if (popupOpener) focused = popupOpener->windowHandle();
    if (!focused || focused == window.windowHandle()) return true;
    const QWidget* turnedTo = heldWindowOf(focused);
    if (!turnedTo) return false;
    const auto held = std::find_if(m_held.begin(), m_held.end(), [turnedTo](const Held& h) { return h.window == turnedTo; });
    return std::any_of(held->by.begin(), held->by.end(), [&window](const QPointer<QWidget>& by) { return by == &window; });
}

bool UnblockedModality::isTheUsersSinceTheirPress(const QWidget& window) const {
    return m_userOn == &window && QGuiApplication::focusWindow() == m_focusAtPress;
}

QWidget* UnblockedModality::openerOf(const QWidget& window) const {
    const auto found = std::find_if(m_openers.begin(), m_openers.end(), [&window](const Opened& o) { return o.window == &window; });
    return found != m_openers.end() ? found->opener.data() : nullptr;
}

void UnblockedModality::forgetOpener(const QWidget& window) {
    std::erase_if(m_openers, [&window](const Opened& o) { return !o.window || o.window == &window; });
}

void UnblockedModality::giveKeyboardBack(QWidget& window) {
    const auto found = std::find_if(m_openers.begin(), m_openers.end(), [&window](const Opened& o) { return o.window == &window; });
    if (found == m_openers.end()) return;
    const QPointer<QWidget> opener = found->opener;
    m_openers.erase(found);
    QWidget* to = opener && opener->isVisible() ? opener.data() : nullptr;
    if (!to && window.parentWidget() && window.parentWidget()->window()->isVisible()) to = window.parentWidget()->window();
    if (!to || !to->windowHandle()) return;
    m_userOn = to;  // as the user goes back there: a window closing with this one gives it on
    // Once the closing window's own going has run its course: a message it
    // owned may move onto `to`, which then waits for it and leaves it the keyboard.
    QMetaObject::invokeMethod(
        this,
        [this, to = QPointer<QWidget>(to)] {
            if (!to || !to->isVisible() || !to->windowHandle() || isHeld(to)) return;
            to->windowHandle()->requestActivate();
            // A window manager may give it to another window as this one goes: asked again then, once.
            m_handingBackTo = to;
        },
        Qt::QueuedConnection);
}

void UnblockedModality::focusWindowChanged(QWindow* focused) {
    if (QWidget* turnedTo = heldWindowOf(focused)) bringForwardWhatHolds(*turnedTo);
    if (!m_handingBackTo) return;
    QWindow* wanted = m_handingBackTo->windowHandle();
    // A window that now waits for another's answer (a message moved onto it as
    // the closing window went) leaves the keyboard with the one it waits for.
    if (focused == wanted || !wanted || !m_handingBackTo->isVisible() || isHeld(m_handingBackTo)) {
        m_handingBackTo = nullptr;
        return;
    }
    if (!focused) return;  // between two windows
    m_handingBackTo = nullptr;
    wanted->requestActivate();
}

QWidget* UnblockedModality::heldWindowOf(const QWindow* window) const {
    if (!window) return nullptr;
    for (const Held& held : m_held)
        if (held.window && held.window->windowHandle() == window) return held.window;
    return nullptr;
}

QWidget* UnblockedModality::waitedFor(const QWidget& window) const {
    // The latest window that holds it; if that one waits in turn, the one it waits for.
    QWidget* found = nullptr;
    const QWidget* at = &window;
    for (std::size_t step = 0; step <= m_held.size(); ++step) {
        const auto held = std::find_if(m_held.begin(), m_held.end(), [at](const Held& h) { return h.window == at; });
        if (held == m_held.end()) break;
        const auto latest = std::find_if(held->by.rbegin(), held->by.rend(),
                                         [](const QPointer<QWidget>& by) { return by && by->isVisible(); });
        if (latest == held->by.rend()) break;
        found = latest->data();
        at = found;
    }
    return found;
}

void UnblockedModality::bringForwardWhatHolds(QWidget& turnedTo) {
    // Once the window system has settled the click or the switch that got here.
    QMetaObject::invokeMethod(
        this,
        [this, turnedTo = QPointer<QWidget>(&turnedTo)] {
            if (!turnedTo) return;
            QWidget* waiting = waitedFor(*turnedTo);
            // One not yet on the screen takes the keyboard itself as it opens.
            if (!waiting || !waiting->windowHandle() || !waiting->windowHandle()->isExposed()) return;
            // Unless the user went on to a window that does not wait.
            const QWindow* focused = QGuiApplication::focusWindow();
            if (focused && focused != waiting->windowHandle() && !heldWindowOf(focused)) return;
            waiting->raise();
            if (focused != waiting->windowHandle()) waiting->windowHandle()->requestActivate();
        },
        Qt::QueuedConnection);
}

void UnblockedModality::hold(QWidget& modal, Qt::WindowModality modality) {
    std::vector<QWidget*> windows;
    // A window-modal one holds the windows it was opened over and every other
    // window opened over those (a tool window beside it), as Qt's modality would.
    const std::vector<const QWidget*> openers =
        modal.parentWidget() ? windowAndItsOpeners(modal.parentWidget()->window()) : std::vector<const QWidget*>{};
    const auto sharesAnOpener = [&openers](const QWidget* window) {
        const std::vector<const QWidget*> chain = windowAndItsOpeners(window);
        return std::any_of(chain.begin(), chain.end(), [&openers](const QWidget* w) {
            return std::find(openers.begin(), openers.end(), w) != openers.end();
        });
    };
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && isBlockable(w) && !isWithin(w, &modal) &&
            (modality != Qt::WindowModal || sharesAnOpener(w)))
            windows.push_back(w);
    for (QWidget* window : windows) holdWindow(*window, modal);
}

void UnblockedModality::holdWindow(QWidget& window, QWidget& modal) {
    auto held = std::find_if(m_held.begin(), m_held.end(), [&](const Held& h) { return h.window == &window; });
    if (held != m_held.end()) {
        if (std::find(held->by.begin(), held->by.end(), &modal) == held->by.end()) held->by.emplace_back(&modal);
        waitAround(*held, window);
        return;
    }
    m_held.push_back({&window, {}, window.focusWidget(), {&modal}});
    waitAround(m_held.back(), window);
}

// Disables the widgets under `parent` but those leading to the modal windows
// it waits for: a question may have any widget of the window as its parent,
// and a disabled parent would disable the question too. Called again for each
// modal window over the same window, it gives back what now leads to the new one.
void UnblockedModality::waitAround(Held& held, QWidget& parent) {
    std::vector<QWidget*> widgets;
    for (QObject* child : parent.children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget && !widget->isWindow()) widgets.push_back(widget);
    }
    const auto leadsToAModal = [&held](const QWidget* widget) {
        return std::any_of(held.by.begin(), held.by.end(),
                           [widget](const QPointer<QWidget>& modal) { return modal && isWithin(modal, widget); });
    };
    for (QWidget* widget : widgets) {
        if (leadsToAModal(widget)) {
            // On the way to a modal window: enabled, its other widgets wait.
            if (std::erase(held.disabled, widget) > 0) widget->setEnabled(true);
            waitAround(held, *widget);
        } else if (widget->isEnabled()) {
            // One disabled already is someone else's to give back.
            held.disabled.emplace_back(widget);
            widget->setEnabled(false);
        }
    }
}

void UnblockedModality::release(const QWidget* modal) {
    std::vector<Held> done;
    for (auto it = m_held.begin(); it != m_held.end();) {
        std::erase_if(it->by, [modal](const QPointer<QWidget>& by) { return by.isNull() || by.data() == modal; });
        if (!it->by.empty()) {
            ++it;
            continue;
        }
        done.push_back(std::move(*it));
        it = m_held.erase(it);
    }
    // After the bookkeeping: enabling a widget sends events that come here.
    // A window still waiting for another question takes back what led to this one.
    for (Held& held : m_held)
        if (held.window) waitAround(held, *held.window);
    for (const Held& held : done) {
        for (const QPointer<QWidget>& widget : held.disabled)
            if (widget) widget->setEnabled(true);
        if (held.window && held.window->isVisible() && held.focus && held.focus->isEnabled() &&
            !held.window->focusWidget())
            held.focus->setFocus(Qt::OtherFocusReason);
    }
}

bool UnblockedModality::isHeld(const QWidget* window) const {
    return std::any_of(m_held.begin(), m_held.end(), [window](const Held& h) { return h.window == window; });
}

void UnblockedModality::answerOpenWindowsKeeping() {
    std::vector<QPointer<QWidget>> open;
    for (const Modal& modal : m_modals)
        if (modal.window && modal.window->isVisible()) open.push_back(modal.window);
    for (auto it = open.rbegin(); it != open.rend(); ++it) {
        QWidget* window = it->data();
        if (!window || !window->isVisible()) continue;
        auto* box = qobject_cast<QMessageBox*>(window);
        if (QAbstractButton* escape = box ? box->escapeButton() : nullptr) escape->click();
        // No escape button, or one that could not be pressed: closed as its close box closes it.
        if (*it && (*it)->isVisible()) (*it)->close();
    }
}
