/*
 * Asks the session bus's org.freedesktop.ScreenSaver service to stop idling, and keeps the
 * returned cookie until it sends UnInhibit. The destructor lifts any inhibition still held.
 */
#include "platform/IdleInhibitor.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>

namespace {
QDBusInterface screenSaver() {
    return QDBusInterface("org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver",
                          QDBusConnection::sessionBus());
}
}  // namespace

ScreenSaverIdleInhibitor::~ScreenSaverIdleInhibitor() {
    setIdleTimerDisabled(false);
}

void ScreenSaverIdleInhibitor::setIdleTimerDisabled(bool disabled) {
    // The wanted state is stored even when the bus or service is missing, so idleTimerDisabled()
    // reports the request, not whether it took effect.
    m_disabled = disabled;
    if (!QDBusConnection::sessionBus().isConnected()) return;  // no session bus: nothing to inhibit
    // A second disable while a cookie is held makes no new Inhibit call.
    if (disabled && !m_haveCookie) {
        auto iface = screenSaver();
        if (!iface.isValid()) return;
        QDBusReply<uint32_t> reply = iface.call("Inhibit", QStringLiteral("Vardlo"), QStringLiteral("Filming a game"));
        if (reply.isValid()) {
            m_cookie = reply.value();
            m_haveCookie = true;
        }
    } else if (!disabled && m_haveCookie) {
        auto iface = screenSaver();
        if (iface.isValid()) iface.call("UnInhibit", m_cookie);
        // The cookie is dropped even when the service could not be reached, so a later disable
        // asks anew.
        m_haveCookie = false;
    }
}
