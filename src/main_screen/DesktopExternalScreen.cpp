/*
 * Connects the desktop's screens and the camera window to an ExternalScreen, which makes one board
 * window per screen through the factory given here. The constructor first records the camera
 * window's screen, then registers every existing screen and listens for screens being added,
 * removed or resized. The camera window's show event and, after that, its native window's
 * screenChanged signal keep the camera screen current.
 */
#include "main_screen/DesktopExternalScreen.h"

#include "main_screen/ExternalScreenView.h"

#include <QShowEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

DesktopExternalScreen::DesktopExternalScreen(QWidget* cameraWindow, NotificationCenter& center, Scheduler& scheduler,
                                             SoundPlayer& sounds)
    : m_cameraWindow(cameraWindow),
      m_screens([&center, &scheduler, &sounds](QObject* screen, const QRect& geometry) -> std::unique_ptr<ExternalScreen::Window> {
          // Each board's controller is laid out in a rectangle of the screen's size at origin 0,0;
          // the window's position comes from the geometry passed to the view.
          auto controller = std::make_unique<ExternalScreenViewController>(QRectF(QPointF(0, 0), geometry.size()), center,
                                                                           scheduler, sounds);
          return std::make_unique<ExternalScreenView>(qobject_cast<QScreen*>(screen), geometry, std::move(controller));
      }) {
    // The camera's screen first, so no board opens there even for a moment.
    if (m_cameraWindow) {
        m_screens.setCameraScreen(m_cameraWindow->screen());
        m_cameraWindow->installEventFilter(this);
        if (m_cameraWindow->isVisible()) {
            // A window already shown before the filter was installed never delivers a Show event,
            // so one is fed in by hand to hook up its native window.
            QShowEvent shown;
            eventFilter(m_cameraWindow, &shown);
        }
    }
    for (QScreen* screen : QGuiApplication::screens()) watch(screen);
    connect(qApp, &QGuiApplication::screenAdded, this, &DesktopExternalScreen::watch);
    connect(qApp, &QGuiApplication::screenRemoved, this, [this](QScreen* screen) {
        m_screens.screenRemoved(screen);
        followCameraWindow();  // the camera window may have been moved off the screen that went
    });
}

DesktopExternalScreen::~DesktopExternalScreen() {
    // The camera window is held by a QPointer, so it may already be gone here.
    if (m_cameraWindow) m_cameraWindow->removeEventFilter(this);
}

void DesktopExternalScreen::watch(QScreen* screen) {
    // The resize connection is made once per screen; using this as the context ends it when this
    // object is destroyed.
    connect(screen, &QScreen::geometryChanged, this,
            [this, screen](const QRect& geometry) { m_screens.screenGeometryChanged(screen, geometry); });
    m_screens.screenAdded(screen, screen->geometry());
}

void DesktopExternalScreen::followCameraWindow() {
    if (m_cameraWindow) m_screens.setCameraScreen(m_cameraWindow->screen());
}

bool DesktopExternalScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_cameraWindow && event->type() == QEvent::Show) {
        followCameraWindow();
        // Its native window exists once shown; from then on it tells when it moves.
        QWindow* window = m_cameraWindow->windowHandle();
        // The native handle can be replaced, so each new handle is connected once and the same one
        // is never connected twice.
        if (window && window != m_cameraNativeWindow) {
            m_cameraNativeWindow = window;
            connect(window, &QWindow::screenChanged, this, [this] { followCameraWindow(); });
        }
    }
    // Passes the event on, so the camera window still receives its own show.
    return QObject::eventFilter(watched, event);
}
