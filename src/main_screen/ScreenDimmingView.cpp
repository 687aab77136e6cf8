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
    if (brightness == m_shownBrightness && isVisible() == (brightness < 1)) return;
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
    switch (event->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
        if (!isVisible() || !belongsToWindow(watched)) return false;
        // A key taken here is no shortcut: the key press itself then comes here too.
        event->accept();
        if (event->type() != QEvent::ShortcutOverride) {
            m_swallowRelease = true;
            m_controller.turnOffScreenDimming();
        }
        return true;
    case QEvent::KeyRelease:
    case QEvent::MouseButtonRelease:
    case QEvent::TouchEnd:
        if (!m_swallowRelease || !belongsToWindow(watched)) return false;
        m_swallowRelease = false;
        return true;
    default: return false;
    }
}
