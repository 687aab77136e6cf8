/*
 * Runs a step once on a shown window's first expose, or drops it if the window hides first. The
 * waiter is a child of the window, named after the step, and that name is how run and drop find
 * it. It filters every event in the application until finish, which removes the filter, takes the
 * step, detaches from the window and deletes itself later, and only then runs the step.
 */
#include "platform/OnceOnScreen.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

void OnceOnScreen::run(QWidget& window, QLatin1StringView name, std::function<void()> then) {
    if (!window.isVisible()) return;
    // A waiter of that name already exists, so it stays the only one and the new step is
    // discarded.
    if (window.findChild<OnceOnScreen*>(QString(name), Qt::FindDirectChildrenOnly)) return;
    new OnceOnScreen(window, name, std::move(then));
}

void OnceOnScreen::drop(QWidget& window, QLatin1StringView name) {
    if (auto* waiting = window.findChild<OnceOnScreen*>(QString(name), Qt::FindDirectChildrenOnly)) waiting->finish(false);
}

OnceOnScreen::OnceOnScreen(QWidget& window, QLatin1StringView name, std::function<void()> then)
    : QObject(&window), m_window(window), m_then(std::move(then)) {
    setObjectName(QString(name));
    QCoreApplication::instance()->installEventFilter(this);
}

OnceOnScreen::~OnceOnScreen() {
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

bool OnceOnScreen::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // Expose arrives on the window's native handle, not on the widget, and it also comes when the
    // window stops being exposed, hence the isExposed check.
    if (type == QEvent::Expose && watched == m_window.windowHandle() && m_window.windowHandle()->isExposed())
        finish(true);
    else if (type == QEvent::Hide && watched == &m_window)
        finish(false);
    return false;
}

void OnceOnScreen::finish(bool appeared) {
    QCoreApplication::instance()->removeEventFilter(this);
    std::function<void()> then = std::move(m_then);
    // Detached before the step runs, so a run for the same name from inside the step finds no
    // waiter and can add a new one.
    setParent(nullptr);
    deleteLater();
    if (appeared && then) then();
}
