#include "main_screen/MainWindow.h"

#include "platform/RememberedWindowSize.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QCloseEvent>
#include <QShortcut>

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle("Vardlo");
    setStyleSheet("QMainWindow { background: #0b0e14; }");
    RememberedWindowSize::attach(*this, QStringLiteral("WindowSize-Camera"), QSize(1280, 720),
                                 UserDefaults::standardUserDefaults());
    // Quit works from any of the program's windows, as desktop programs do, and
    // whatever the camera screen is doing (a window over it may hold its input);
    // the quit path saves a running recording first.
    auto* quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
    quit->setContext(Qt::ApplicationShortcut);
    connect(quit, &QShortcut::activated, this, &QWidget::close);
}

void MainWindow::setRootViewController(QWidget* screen) {
    // The previous root is released, as when a window's root is replaced.
    QWidget* old = takeCentralWidget();
    setCentralWidget(screen);
    // The root screen has the keyboard: its keys act only while it has the focus.
    // Shown now, not later by the layout: a hidden one's focus is not the window's.
    if (screen) {
        screen->show();
        screen->setFocus(Qt::OtherFocusReason);
    }
    if (old) old->deleteLater();
}

QWidget* MainWindow::rootViewController() const {
    return centralWidget();
}

void MainWindow::setStatusBarHidden(bool hidden) {
    // Only a change of the preference: the window manager's own full screen is left alone.
    if (hidden == m_statusBarHidden) return;
    m_statusBarHidden = hidden;
    const Qt::WindowStates state = windowState();
    setWindowState(hidden ? state | Qt::WindowFullScreen : state & ~Qt::WindowFullScreen);
}

bool MainWindow::event(QEvent* event) {
    const bool handled = QMainWindow::event(event);
    // Active with no widget of its own focused (the root was replaced while
    // another window was active, or Qt found none): the root screen takes the
    // keyboard, so its keys act without a click first.
    if (event->type() == QEvent::WindowActivate) {
        QWidget* root = centralWidget();
        const QWidget* focused = QApplication::focusWidget();
        if (root && root->isVisible() && root->isEnabled() && (!focused || focused->window() != this))
            root->setFocus(Qt::ActiveWindowFocusReason);
    }
    return handled;
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // The keyboard comes to the program's main window as it opens, also where
    // no window manager gives it.
    if (!event->spontaneous()) activateWindow();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (m_closeAllowed || !m_closeHandler) {
        event->accept();
        return;
    }
    event->ignore();
    m_closeHandler();
    // A quit with nothing to wait for ended within the handler, whose own
    // close of this window came while this one was under way: this is it.
    if (m_closeAllowed) event->accept();
}
