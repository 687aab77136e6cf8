#include "platform/RememberedWindowSize.h"

#include "platform/UserDefaults.h"
#include "platform/WindowPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <utility>
#include <charconv>

namespace {
constexpr int kSmallest = 120;
constexpr int kLargest = 16384;

bool readSide(const QString& text, int& side) {
    const QByteArray bytes = text.trimmed().toLatin1();
    const auto [end, error] = std::from_chars(bytes.data(), bytes.data() + bytes.size(), side);
    return error == std::errc() && end == bytes.data() + bytes.size() && side >= kSmallest && side <= kLargest;
}
}  // namespace

QSize RememberedWindowSize::parse(const QString& stored) {
    const QStringList sides = stored.split(QLatin1Char('x'));
    int width = 0;
    int height = 0;
    if (sides.size() != 2 || !readSide(sides[0], width) || !readSide(sides[1], height)) return {};
    return {width, height};
}

QSize RememberedWindowSize::fitted(QSize wanted, QSize least, const QRect& screen) {
    QSize size = wanted.expandedTo(least);
    if (!screen.isEmpty()) size = size.boundedTo(screen.size());
    return size;
}

void RememberedWindowSize::attach(QWidget& window, const QString& key, QSize fallback, UserDefaults& defaults) {
    const QSize stored = parse(defaults.stringForKey(key));
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    const QRect room = screen ? screen->availableGeometry() : QRect();
    // A remembered size is the user's: not grown to the content, only kept on the screen.
    window.resize(stored.isValid() ? fitted(stored, {}, room) : fitted(fallback, window.sizeHint(), room));
    window.installEventFilter(new RememberedWindowSize(window, key, defaults));
}

RememberedWindowSize::RememberedWindowSize(QWidget& window, QString key, UserDefaults& defaults)
    : QObject(&window), m_window(window), m_key(std::move(key)), m_defaults(defaults) {}

bool RememberedWindowSize::eventFilter(QObject* watched, QEvent* event) {
    QWindow* handle = m_window.windowHandle();
    if (handle && watched == handle) {
        // Shown again, just before the window system maps it: by its frame, where it was.
        // Qt would map it at a position it kept for the inside (or centre a dialog anew),
        // which a window manager that placed the window by its frame takes for the frame's.
        if (event->type() == QEvent::Show && m_reopenAt) handle->setFramePosition(*std::exchange(m_reopenAt, std::nullopt));
        return false;
    }
    if (watched != &m_window) return false;
    if (event->type() == QEvent::Hide && !event->spontaneous() && handle && m_window.isWindow() &&
        !m_window.isMinimized() && !m_window.isMaximized() && !m_window.isFullScreen()) {
        m_reopenAt = handle->frameGeometry().topLeft();
        handle->removeEventFilter(this);
        handle->installEventFilter(this);
    }
    if (event->type() == QEvent::Hide || event->type() == QEvent::Close) save();
    // Its frame included, once the window manager has framed it.
    else if (event->type() == QEvent::Show && !event->spontaneous()) WindowPlacement::keepInside(m_window);
    return false;
}

void RememberedWindowSize::save() {
    if (!m_window.isWindow() || m_window.isMinimized() || m_window.isMaximized() || m_window.isFullScreen()) return;
    const QSize size = m_window.size();
    const QString text = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
    if (m_defaults.stringForKey(m_key) != text) m_defaults.setObject(m_key, text);
}
