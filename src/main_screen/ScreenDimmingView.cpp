#include "main_screen/ScreenDimmingView.h"

#include "main_screen/MainViewController.h"
#include "main_screen/ScreenDimmer.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QWindow>

ScreenDimmingView::ScreenDimmingView(MainViewController& controller, QWidget* cameraScreen)
    : QWidget(cameraScreen), m_controller(controller) {
    setObjectName(QStringLiteral("screenDimmingView"));
    setAttribute(Qt::WA_NoSystemBackground);
    hide();
    cameraScreen->installEventFilter(this);  // follows its size
    // Input reaches the window's focused or hovered child first; the layer
    // must see it before any of them (and before their shortcuts).
    qApp->installEventFilter(this);
    connect(&controller, &MainViewController::controlsChanged, this, &ScreenDimmingView::apply);
    apply();
}

ScreenDimmingView::~ScreenDimmingView() { qApp->removeEventFilter(this); }

void ScreenDimmingView::apply() {
    const double brightness = m_controller.screenDimmer().brightness();
    if (brightness == m_shownBrightness && isVisible() == (brightness < 1)) {
        if (isVisible()) raise();  // over whatever the screen raised meanwhile (a prompt)
        return;
    }
    m_shownBrightness = brightness;
    if (brightness >= 1) {
        hide();
        return;
    }
    setGeometry(parentWidget()->rect());
    show();
    raise();
    update();
}

void ScreenDimmingView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, qBound(0, qRound((1 - m_shownBrightness) * 255), 255)));
}

bool ScreenDimmingView::belongsToWindow(QObject* object) const {
    const QWidget* top = window();
    if (auto* widget = qobject_cast<QWidget*>(object)) return widget->window() == top;
    if (auto* w = qobject_cast<QWindow*>(object)) return top->windowHandle() == w;
    return false;
}

bool ScreenDimmingView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        return false;
    }
    const QEvent::Type type = event->type();
    const bool key = type == QEvent::ShortcutOverride || type == QEvent::KeyPress || type == QEvent::KeyRelease;
    // Keys pressed while the key that restored the picture is held (Ctrl of
    // Ctrl+, for one) are part of that key: they do nothing either.
    if (key && m_restoringKey != 0 && belongsToWindow(watched)) {
        const auto* keyEvent = static_cast<QKeyEvent*>(event);
        if (type == QEvent::KeyRelease && keyEvent->key() == m_restoringKey && !keyEvent->isAutoRepeat())
            m_restoringKey = 0;
        event->accept();  // a ShortcutOverride taken here is no shortcut
        return true;
    }
    switch (type) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
        if (!isVisible() || !belongsToWindow(watched)) return false;
        event->accept();
        if (type == QEvent::ShortcutOverride) return true;  // the key press itself comes next
        if (type == QEvent::KeyPress) m_restoringKey = qMax(1, static_cast<QKeyEvent*>(event)->key());
        else m_swallowRelease = type != QEvent::Wheel;
        m_controller.turnOffScreenDimming();
        return true;
    case QEvent::MouseMove:
    case QEvent::TouchUpdate:
        // The rest of the restoring click or touch is no drag or swipe.
        return m_swallowRelease && belongsToWindow(watched);
    case QEvent::MouseButtonRelease:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        if (!m_swallowRelease || !belongsToWindow(watched)) return false;
        m_swallowRelease = false;
        return true;
    default: return false;
    }
}
