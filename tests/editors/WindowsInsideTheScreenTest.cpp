// Every window of the program opens inside the screen's work area, the
// window manager's frame (its title bar) included: the camera window at the
// size it opens at, the board editor, its windows and the windows that wait
// for an answer. Checked as the X server has them (CTest: at 1280x720 and
// 1024x600, without a window manager and under openbox, which frames a
// window only once the program has shown it).
#include "WaitingWindowsFixture.h"

#include "platform/UserDefaults.h"

#include <QProcess>
#include <QRegularExpression>
#include <string>

namespace {

QString outputOf(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    // Bounded against a hanging X server only.
    if (!process.waitForFinished(10000) || process.exitCode() != 0) return {};
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// The numbers of an X property ("_NET_WORKAREA(CARDINAL) = 0, 0, 1280, 720"); empty when it is not set.
std::vector<int> propertyNumbers(const QStringList& where, const QString& name) {
    const QString text = outputOf(QStringLiteral("xprop"), where + QStringList{name});
    const int equals = text.indexOf(QLatin1Char('='));
    std::vector<int> numbers;
    if (equals < 0) return numbers;
    for (const QString& part : text.mid(equals + 1).split(QLatin1Char(','))) numbers.push_back(part.trimmed().toInt());
    return numbers;
}

// The screen less what the window manager keeps for itself, as the X server says.
QRect workArea() {
    const std::vector<int> area = propertyNumbers({QStringLiteral("-root")}, QStringLiteral("_NET_WORKAREA"));
    if (area.size() >= 4) return QRect(area[0], area[1], area[2], area[3]);
    const QString root = outputOf(QStringLiteral("xwininfo"), {QStringLiteral("-root")});
    static const QRegularExpression size(QStringLiteral("-geometry (\\d+)x(\\d+)"));
    const QRegularExpressionMatch m = size.match(root);
    return m.hasMatch() ? QRect(0, 0, m.captured(1).toInt(), m.captured(2).toInt()) : QRect();
}

// The window with the frame the window manager put round it, as the X server has them.
QRect frameOnScreen(WId window) {
    const QString id = QString::number(window);
    const QString info = outputOf(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
    const auto number = [&info](const char* label) {
        const QRegularExpression line(QStringLiteral("%1:\\s*(-?\\d+)").arg(QLatin1String(label)));
        return line.match(info).captured(1).toInt();
    };
    QRect frame(number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"), number("Height"));
    // Left, right, top, bottom.
    const std::vector<int> extents = propertyNumbers({QStringLiteral("-id"), id}, QStringLiteral("_NET_FRAME_EXTENTS"));
    if (extents.size() == 4) frame.adjust(-extents[0], -extents[2], extents[1], extents[3]);
    return frame;
}

struct WindowsOnTheScreen : WaitingWindows {
    std::unique_ptr<MainWindow> cameraWindow;  // one that opens as at the program's start
};

// One of the program's windows and how the program opens it; the window once shown.
struct OpenedWindow {
    const char* name;
    std::function<QWidget*(WindowsOnTheScreen&)> open;
};
void PrintTo(const OpenedWindow& w, std::ostream* out) { *out << w.name; }

QWidget* subEditor(WaitingWindows& f, const char* row) {
    if (!f.openEditor()) return nullptr;
    f.clickInEditor(QString::fromLatin1(row));
    return f.host->subEditor();
}

std::vector<OpenedWindow> openedWindows() {
    std::vector<OpenedWindow> windows = {
        {"CameraWindow",
         [](WindowsOnTheScreen& f) -> QWidget* {
             // At the size it opens at the first time, as the program shows it.
             UserDefaults::standardUserDefaults().removeObject(QStringLiteral("WindowSize-Camera"));
             f.cameraWindow = std::make_unique<MainWindow>();
             f.cameraWindow->show();
             return f.cameraWindow.get();
         }},
        {"BoardEditor", [](WindowsOnTheScreen& f) -> QWidget* { return f.openEditor(); }},
        {"StyleList", [](WindowsOnTheScreen& f) { return subEditor(f, "style"); }},
        {"Position", [](WindowsOnTheScreen& f) { return subEditor(f, "subEditor2"); }},
        {"TeamNames", [](WindowsOnTheScreen& f) { return subEditor(f, "subEditor3"); }},
        {"Branding", [](WindowsOnTheScreen& f) { return subEditor(f, "subEditor4"); }},
    };
    for (const WaitingWindow& kind : waitingWindows())
        windows.push_back({kind.name, [&kind](WindowsOnTheScreen& f) { return f.openWaitingWindow(kind); }});
    return windows;
}

class WindowsInsideTheScreen : public WindowsOnTheScreen, public ::testing::WithParamInterface<OpenedWindow> {};

}  // namespace

TEST_P(WindowsInsideTheScreen, OpenWithTheirFrameInsideTheWorkArea) {
    if (!RealInput::available()) GTEST_SKIP() << "needs an X server; CTest runs this under Xvfb";
    QPointer<QWidget> shown = GetParam().open(*this);
    ASSERT_TRUE(shown && shown->isVisible()) << "it did not open";
    ASSERT_TRUE(QTest::qWaitForWindowExposed(shown.data(), kWaitMs));
    const QRect area = workArea();
    ASSERT_FALSE(area.isEmpty());
    // A window manager frames the window in its own time.
    if (underAWindowManager()) {
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return propertyNumbers({QStringLiteral("-id"), QString::number(shown->winId())},
                                         QStringLiteral("_NET_FRAME_EXTENTS")).size() == 4; },
            kWaitMs))
            << "the window manager did not frame it";
    }
    QRect frame;
    EXPECT_TRUE(QTest::qWaitFor([&] { return area.contains(frame = frameOnScreen(shown->winId())); }, kWaitMs))
        << GetParam().name << " at " << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height()
        << " with its frame, outside " << area.width() << "x" << area.height();
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowsInsideTheScreen, ::testing::ValuesIn(openedWindows()),
                         [](const ::testing::TestParamInfo<OpenedWindow>& info) { return std::string(info.param.name); });
