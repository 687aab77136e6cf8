#pragma once
// Where a shown window lies with the frame the window manager put round it,
// and the screen's work area, as the X server has them (xwininfo, xprop): for
// the tests that every window opens inside the screen. X11 only.
#include "support/HelperProcess.h"

#include <QPointer>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>
#include <functional>
#include <vector>

// The test runs under a window manager (tests/support/with-openbox).
inline bool underAWindowManager() { return !qEnvironmentVariableIsEmpty("VARDLO_TEST_WINDOW_MANAGER"); }

namespace WindowFrameOnScreen {

constexpr int kWaitMs = 30000;  // only an upper bound: a slow or crowded machine takes longer, never fails

inline QString outputOf(const QString& program, const QStringList& arguments) {
    QProcess process;
    helper_process::endsWithThisProcess(process);
    process.start(program, arguments);
    // Bounded against a hanging X server only.
    if (!process.waitForFinished(10000) || process.exitCode() != 0) return {};
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// The numbers of an X property ("_NET_WORKAREA(CARDINAL) = 0, 0, 1280, 720"); empty when it is not set.
inline std::vector<int> propertyNumbers(const QStringList& where, const QString& name) {
    const QString text = outputOf(QStringLiteral("xprop"), where + QStringList{name});
    const int equals = text.indexOf(QLatin1Char('='));
    std::vector<int> numbers;
    if (equals < 0) return numbers;
    for (const QString& part : text.mid(equals + 1).split(QLatin1Char(','))) numbers.push_back(part.trimmed().toInt());
    return numbers;
}

// The frame's left, right, top and bottom; empty while no window manager framed it.
inline std::vector<int> frameExtents(WId window) {
    return propertyNumbers({QStringLiteral("-id"), QString::number(window)}, QStringLiteral("_NET_FRAME_EXTENTS"));
}

// The screen less what the window manager keeps for itself.
inline QRect workArea() {
    const std::vector<int> area = propertyNumbers({QStringLiteral("-root")}, QStringLiteral("_NET_WORKAREA"));
    if (area.size() >= 4) return QRect(area[0], area[1], area[2], area[3]);
    const QString root = outputOf(QStringLiteral("xwininfo"), {QStringLiteral("-root")});
    static const QRegularExpression size(QStringLiteral("-geometry (\\d+)x(\\d+)"));
    const QRegularExpressionMatch m = size.match(root);
    return m.hasMatch() ? QRect(0, 0, m.captured(1).toInt(), m.captured(2).toInt()) : QRect();
}

// The window with its frame.
inline QRect frame(WId window) {
    const QString info = outputOf(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window)});
    const auto number = [&info](const char* label) {
        const QRegularExpression line(QStringLiteral("%1:\\s*(-?\\d+)").arg(QLatin1String(label)));
        return line.match(info).captured(1).toInt();
    };
    QRect rect(number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"), number("Height"));
    const std::vector<int> extents = frameExtents(window);
    if (extents.size() == 4) rect.adjust(-extents[0], -extents[2], extents[1], extents[3]);
    return rect;
}

// The shown top-level `window` lies inside the work area with its frame: once on
// the screen and, under a window manager (`framed`), framed. Bounded waits.
inline ::testing::AssertionResult isInsideTheWorkArea(const QWidget& window, bool framed, int waitMs) {
    if (!QTest::qWaitForWindowExposed(window.windowHandle(), waitMs))
        return ::testing::AssertionFailure() << "it did not appear";
    const WId id = window.winId();
    if (framed && !QTest::qWaitFor([id] { return frameExtents(id).size() == 4; }, waitMs))
        return ::testing::AssertionFailure() << "the window manager did not frame it";
    const QRect area = workArea();
    if (area.isEmpty()) return ::testing::AssertionFailure() << "no work area";
    QRect now;
    if (QTest::qWaitFor([&] { return area.contains(now = frame(id)); }, waitMs)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "with its frame at " << now.x() << "," << now.y() << " " << now.width() << "x"
                                         << now.height() << ", outside the work area " << area.x() << "," << area.y()
                                         << " " << area.width() << "x" << area.height();
}

// A window the program opens (`open`, which gives it shown) and the user closes
// (`close`) `times` times over: each opening lies inside the work area with its
// frame, where the first one lay, and the program knows where that is (a real
// click lands where it thinks). Bounded waits.
inline ::testing::AssertionResult opensAtTheSamePlaceEachTime(const std::function<QWidget*()>& open,
                                                              const std::function<bool(QWidget&)>& close, bool framed,
                                                              int waitMs, int times = 3) {
    QRect first;
    for (int opening = 1; opening <= times; ++opening) {
        QPointer<QWidget> shown = open();
        if (!shown || !shown->isVisible()) return ::testing::AssertionFailure() << "opening " << opening << " did not open";
        if (::testing::AssertionResult inside = isInsideTheWorkArea(*shown, framed, waitMs); !inside)
            return inside << ", opening " << opening;
        const WId id = shown->winId();
        QRect now;
        if (!QTest::qWaitFor([&] { return shown && shown->windowHandle()->frameGeometry() == (now = frame(id)); }, waitMs))
            return ::testing::AssertionFailure() << "opening " << opening << ": the program does not know where its window is";
        if (opening == 1) first = now;
        else if (now != first)
            return ::testing::AssertionFailure() << "opening " << opening << " with its frame at " << now.x() << "," << now.y()
                                                 << " " << now.width() << "x" << now.height() << ", the first at " << first.x()
                                                 << "," << first.y() << " " << first.width() << "x" << first.height();
        if (!close(*shown) || !QTest::qWaitFor([&] { return !shown || !shown->isVisible(); }, waitMs))
            return ::testing::AssertionFailure() << "opening " << opening << " did not close";
    }
    return ::testing::AssertionSuccess();
}

}  // namespace WindowFrameOnScreen
