// A window that waits for an answer, over the real camera window and the real
// board editor: behind it the camera screen takes no keys, clicks or taps
// (only the quit passes); it takes the keyboard as it opens and gives it back
// to the window that had it as it closes. Each window is opened the way the
// program opens it. The keyboard cases need a real X11 display (see
// CMakeLists.txt: without a window manager and under openbox).
#include "WaitingWindowsFixture.h"

#include <QPointer>

namespace {
class HeldBehindAWaitingWindow : public WaitingWindows, public ::testing::WithParamInterface<WaitingWindow> {
protected:
    QWidget* openWaitingWindow() { return WaitingWindows::openWaitingWindow(GetParam()); }
};
}  // namespace

TEST_P(HeldBehindAWaitingWindow, TheCameraScreenTakesNoInputButTheQuit) {
    QPointer<QWidget> waiting = openWaitingWindow();
    ASSERT_TRUE(waiting) << "the window did not open";
    // The user turns to the camera window: what it waits for comes forward with the keyboard.
    window->windowHandle()->requestActivate();
    EXPECT_TRUE(getsTheKeyboard(waiting)) << GetParam().name << " did not come forward";
    // The keys the camera window gets all the same (typed before the keyboard moved on) act on nothing.
    const QPoint picture = view->mapTo(window.get(), QPoint(view->width() / 3, view->height() / 3));
    int before = reach();
    for (const CameraKey& key : cameraKeys()) {
        if (key.key == Qt::Key_Space || key.key == Qt::Key_S) continue;  // on a recording, below
        QTest::keyClick(window->windowHandle(), key.key, key.modifiers);
        scheduler.advance(0.5);
        EXPECT_EQ(reach(), before) << key.name << " acted behind " << GetParam().name;
    }
    QTest::mouseClick(window->windowHandle(), Qt::RightButton, {}, picture);  // a long press: the focus lock
    EXPECT_EQ(reach(), before) << "a right-click on the picture acted behind " << GetParam().name;
    startRecordingNow();
    ASSERT_TRUE(controller->videoRecordingIsActive());
    before = reach();
    QTest::keyClick(window->windowHandle(), Qt::Key_Space);
    QTest::keyClick(window->windowHandle(), Qt::Key_S);
    scheduler.advance(0.5);
    EXPECT_EQ(reach(), before) << "Space or S acted on the recording behind " << GetParam().name;
    EXPECT_TRUE(controller->videoRecordingIsActive());

    typeIntoFocusWindow(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(quitRequests, 1) << "Ctrl+Q did not pass";
    EXPECT_TRUE(waiting && waiting->isVisible());

    waiting->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !waiting || !waiting->isVisible(); }, kWaitMs));
    if (library) library->close();
    if (EditScoreboardWidget* editor = host->editor()) editor->close();
    ASSERT_TRUE(activate(window.get()));
    before = reach();
    typeIntoFocusWindow(Qt::Key_Space);
    scheduler.advance(0.5);
    EXPECT_GT(reach(), before) << "the camera screen did not take its keys again";
}

TEST_P(HeldBehindAWaitingWindow, TakesTheKeyboardAndGivesItBackToItsOpener) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs a real X11 display";
    QPointer<QWidget> waiting = openWaitingWindow();
    ASSERT_TRUE(waiting) << "the window did not open";
    QWidget* opener = GetParam().fromTheEditor ? static_cast<QWidget*>(host->editor()) : window.get();
    if (library) opener = library.get();
    if (GetParam().escapeCloses) typeIntoFocusWindow(Qt::Key_Escape);
    else waiting->windowHandle()->close();  // as its close box
    ASSERT_TRUE(QTest::qWaitFor([&] { return !waiting || !waiting->isVisible(); }, kWaitMs)) << "it did not close";
    EXPECT_TRUE(getsTheKeyboard(opener)) << GetParam().name << " did not give the keyboard back";
    if (GetParam().fromTheEditor) {
        // The editor has it again: Return is its Done.
        typeIntoFocusWindow(Qt::Key_Return);
        EXPECT_TRUE(client.calls.contains(QStringLiteral("done"))) << client.calls.join(", ").toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, HeldBehindAWaitingWindow, ::testing::ValuesIn(waitingWindows()),
                         [](const ::testing::TestParamInfo<WaitingWindow>& info) { return std::string(info.param.name); });

namespace {
// A board editor's sub-window, opened from its row of the editor.
struct SubEditorKind {
    const char* name;
    const char* row;  // the editor's button that opens it
};
void PrintTo(const SubEditorKind& kind, std::ostream* out) { *out << kind.name; }

class SubEditorClosing : public WaitingWindows, public ::testing::WithParamInterface<SubEditorKind> {};
}  // namespace

// The keyboard comes back to the board editor, not the camera window, when a
// sub-window of it closes: Return is then the editor's Done, and R does not
// start a recording behind it.
TEST_P(SubEditorClosing, GivesTheKeyboardBackToTheBoardEditor) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs a real X11 display";
    EditScoreboardWidget* editor = openEditor();
    ASSERT_TRUE(editor);
    ASSERT_TRUE(getsTheKeyboard(editor));
    clickInEditor(QString::fromLatin1(GetParam().row));
    QPointer<QWidget> sub = host->subEditor();
    ASSERT_TRUE(sub && sub->isVisible());
    ASSERT_TRUE(getsTheKeyboard(sub));
    sub->windowHandle()->close();  // its close box
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sub || !sub->isVisible(); }, kWaitMs));
    EXPECT_TRUE(getsTheKeyboard(editor)) << GetParam().name << " gave the keyboard to another window";
    const int before = reach();
    typeIntoFocusWindow(Qt::Key_R);
    scheduler.advance(0.5);
    EXPECT_EQ(reach(), before) << "R acted on the camera screen with the editor open";
    typeIntoFocusWindow(Qt::Key_Return);
    EXPECT_TRUE(client.calls.contains(QStringLiteral("done"))) << client.calls.join(", ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Windows, SubEditorClosing,
                         ::testing::Values(SubEditorKind{"StyleList", "style"},
                                           SubEditorKind{"TeamNames", "subEditor3"}),
                         [](const ::testing::TestParamInfo<SubEditorKind>& info) { return std::string(info.param.name); });
