#pragma once
#include <QApplication>
#include <QPointingDevice>
#include <QTest>
#include <QWidget>
#include <QWindow>

// Clicks and finger taps on a shown top-level widget as the window system
// delivers them: through Qt's platform input, with the click times the test
// gives, so Qt makes double-clicks (and mouse events of fingers that no
// widget takes) exactly as it does for a user. No real time passes.
class WindowSystemTaps {
public:
    explicit WindowSystemTaps(QWidget& topLevel)
        : m_widget(topLevel),
          // Later than any click an earlier test made, so none of them pairs with these.
          m_timestamp(QTest::lastMouseTimestamp + 10 * QApplication::doubleClickInterval()) {}

    // A press and release of the left button at `at` (the widget's
    // coordinates), stamped `gapMs` after the previous click.
    void click(QPoint at, int gapMs) {
        QWindow* window = m_widget.windowHandle();
        const QPointF local = window->mapFromGlobal(m_widget.mapToGlobal(QPointF(at)));
        const QPointF global = m_widget.mapToGlobal(QPointF(at));
        m_timestamp += gapMs;
        qt_handleMouseEvent(window, local, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress, {},
                            m_timestamp);
        qt_handleMouseEvent(window, local, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease, {},
                            m_timestamp + 1);
        QTest::lastMouseTimestamp = m_timestamp + 1;
        QCoreApplication::processEvents();
    }
    void click(const QWidget& target, int gapMs) { click(target.mapTo(&m_widget, target.rect().center()), gapMs); }

    // One finger down and up at `at` (the widget's coordinates).
    void tap(QPoint at) {
        QTest::touchEvent(&m_widget, touchScreen()).press(0, at, &m_widget);
        QTest::touchEvent(&m_widget, touchScreen()).release(0, at, &m_widget);
    }
    void tap(const QWidget& target) { tap(target.mapTo(&m_widget, target.rect().center())); }

private:
    static QPointingDevice* touchScreen() {
        static QPointingDevice* device = QTest::createTouchDevice();  // Qt keeps it
        return device;
    }

    QWidget& m_widget;
    int m_timestamp;
};
