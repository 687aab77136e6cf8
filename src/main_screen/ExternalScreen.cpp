/*
 * Keeps a list of known screens, each with its last geometry and an optional board window. Windows
 * are made or destroyed so that every known screen except the camera's has one. Callers report
 * screens being added, removed or resized and which screen the camera is on. setupExternalScreen
 * is the only place windows are made, always through the factory.
 */
#include "main_screen/ExternalScreen.h"

#include <algorithm>

ExternalScreen::ExternalScreen(WindowFactory makeWindow) : m_makeWindow(std::move(makeWindow)) {}

ExternalScreen::~ExternalScreen() = default;

ExternalScreen::Known* ExternalScreen::find(QObject* screen) {
    const auto it = std::find_if(m_screens.begin(), m_screens.end(), [screen](const Known& k) { return k.screen == screen; });
    return it == m_screens.end() ? nullptr : &*it;
}

const ExternalScreen::Known* ExternalScreen::find(QObject* screen) const {
    // Shares the non-const search; the result is only read through a const pointer.
    return const_cast<ExternalScreen*>(this)->find(screen);
}

void ExternalScreen::screenAdded(QObject* screen, const QRect& geometry) {
    if (!screen) return;
    if (find(screen)) {  // the same screen again: no second window
        screenGeometryChanged(screen, geometry);
        return;
    }
    m_screens.push_back(Known{screen, geometry, nullptr});
    setupExternalScreen(m_screens.back());
}

void ExternalScreen::setupExternalScreen(Known& known) {
    // No window is made when one already exists, on the camera's screen, or when the factory is
    // empty.
    if (known.window || known.screen == m_cameraScreen || !m_makeWindow) return;
    known.window = m_makeWindow(known.screen, known.geometry);
}

void ExternalScreen::screenRemoved(QObject* screen) {
    // Collected first, so a window closing cannot disturb the scan.
    std::vector<Known> gone;
    for (auto it = m_screens.begin(); it != m_screens.end();) {
        // Entries whose screen object was destroyed (a null QPointer) are dropped too; their
        // windows are destroyed when gone goes out of scope at return, after the list is
        // consistent again.
        if (it->screen == screen || !it->screen) {
            gone.push_back(std::move(*it));
            it = m_screens.erase(it);
        } else {
            ++it;
        }
    }
}

void ExternalScreen::screenGeometryChanged(QObject* screen, const QRect& geometry) {
    Known* known = find(screen);
    // Unknown screens and unchanged geometry do nothing, so a window is not resized needlessly.
    if (!known || known->geometry == geometry) return;
    known->geometry = geometry;
    if (known->window) known->window->setScreenGeometry(geometry);
}

void ExternalScreen::setCameraScreen(QObject* screen) {
    if (m_cameraScreen == screen) return;
    m_cameraScreen = screen;
    // The new camera screen loses its window first; the second pass then gives one to every other
    // screen that lacks it, including the one the camera left. A null screen excludes no screen.
    for (Known& known : m_screens)
        if (known.screen == m_cameraScreen) known.window.reset();
    for (Known& known : m_screens) setupExternalScreen(known);
}

bool ExternalScreen::screenIsConnected(QObject* screen) const {
    const Known* known = find(screen);
    // Connected means a board window exists, so the camera's screen counts as not connected.
    return known && known->window;
}

size_t ExternalScreen::windowCount() const {
    return static_cast<size_t>(std::count_if(m_screens.begin(), m_screens.end(), [](const Known& k) { return bool(k.window); }));
}

ExternalScreen::Window* ExternalScreen::windowOn(QObject* screen) const {
    const Known* known = find(screen);
    return known ? known->window.get() : nullptr;
}
