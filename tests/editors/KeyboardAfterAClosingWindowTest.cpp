// A window that closes gives the keyboard to the window the user is on, or
// else to its opener, also when the user clicked another window of the
// program meanwhile and came back to close it: on a bare X server the click
// on its button sends the keyboard to the closing window after the program
// last heard where it is, and it would be left on no window. Real windows,
// real clicks and keys on an X server (CTest: without a window manager and
// under openbox).
#include "WaitingWindowsFixture.h"

#include <QPointer>
#include <string>

namespace {

enum class Elsewhere { CameraWindow, BoardEditor };
enum class Owner { CameraWindow, BoardEditor };

struct ClosingCase {
    const char* name;
    const char* subEditorRow;  // the board editor's row that opens the closing window; none: the editor itself
    Elsewhere clickedMeanwhile;
    const char* button;  // clicked to close it; none: the program closes the board editor
    Owner keyboardAfter;
};
void PrintTo(const ClosingCase& c, std::ostream* out) { *out << c.name; }

const ClosingCase kClosingCases[] = {
    {"BoardEditorDone", nullptr, Elsewhere::CameraWindow, "done", Owner::CameraWindow},
    {"BoardEditorCancel", nullptr, Elsewhere::CameraWindow, "cancel", Owner::CameraWindow},
    {"PositionBack", "subEditor2", Elsewhere::CameraWindow, "back", Owner::BoardEditor},
    {"PositionBackAfterTheEditor", "subEditor2", Elsewhere::BoardEditor, "back", Owner::BoardEditor},
    {"TeamNamesBack", "subEditor3", Elsewhere::CameraWindow, "back", Owner::BoardEditor},
    // A sub-window's Done that is the board editor's too: both close.
    {"PositionDone", "subEditor2", Elsewhere::CameraWindow, "done", Owner::CameraWindow},
    {"BrandingDone", "subEditor4", Elsewhere::CameraWindow, "done", Owner::CameraWindow},
    // Not closed by the user: the keyboard stays where the user is.
    {"BoardEditorClosedByTheProgram", "subEditor2", Elsewhere::CameraWindow, nullptr, Owner::CameraWindow},
};

class KeyboardAfterAClosingWindow : public WaitingWindows, public ::testing::WithParamInterface<ClosingCase> {
protected:
    // A click in the middle of `target`, which no window over its own covers there.
    static bool clickOn(const QWidget& target) {
        return clickAt(target.mapToGlobal(target.rect().center()), *target.window());
    }
    static bool clickAt(QPoint global, const QWidget& window) {
        for (const QWidget* w : QApplication::topLevelWidgets())
            if (w != &window && w->isVisible() && isOver(*w, window) && w->frameGeometry().contains(global))
                return false;
        return RealInput::click(global);
    }
    // `upper` is a window opened over `window` (it stays above it).
    static bool isOver(const QWidget& upper, const QWidget& window) {
        for (const QWidget* w = upper.parentWidget(); w; w = w->parentWidget())
            if (w == &window) return true;
        return false;
    }
    // A click on a spot of `widget`'s window that does nothing there: the
    // camera's picture, the board editor's row of buttons left of its Cancel.
    bool clickOnAQuietSpotOf(QWidget& widget) {
        if (&widget == view) {
            // Left of the side bar's buttons, where the board editor and its windows leave some of it.
            const QRect picture(view->mapToGlobal(QPoint(0, 0)), QSize(view->sideBar()->x(), view->height()));
            const std::optional<QPoint> at = pointOnlyOn(*window, picture, 32);
            return at && RealInput::click(*at);
        }
        const auto* cancel = widget.findChild<QPushButton*>(QStringLiteral("cancel"));
        return cancel && clickAt(cancel->mapToGlobal(QPoint(-cancel->width(), cancel->height() / 2)), *widget.window());
    }
    // The keys act on the window that has the keyboard.
    void expectKeysActOn(Owner owner) {
        if (owner == Owner::CameraWindow) {
            EXPECT_TRUE(keyReachesTheCameraScreen(QStringLiteral("r"))) << "R did not reach the camera screen";
        } else {
            ASSERT_TRUE(RealInput::key(QStringLiteral("Return")));
            EXPECT_TRUE(QTest::qWaitFor([&] { return client.calls.contains(QStringLiteral("done")); }, kWaitMs))
                << "Return was not the board editor's Done";
        }
    }
};

}  // namespace

TEST_P(KeyboardAfterAClosingWindow, GoesToTheWindowTheUserIsOnOrTheOpener) {
    if (!RealInput::available()) GTEST_SKIP() << "needs an X server; CTest runs this under Xvfb";
    const ClosingCase& c = GetParam();
    ASSERT_TRUE(activate(window.get()));
    QPointer<EditScoreboardWidget> editor = openEditor();
    ASSERT_TRUE(editor);
    ASSERT_TRUE(QTest::qWaitFor([&] { return hasTheKeyboard(editor); }, kWaitMs)) << keyboardIsOn();
    QPointer<QWidget> closing = editor.data();
    if (c.subEditorRow) {
        clickInEditor(QString::fromLatin1(c.subEditorRow));
        closing = host->subEditor();
        ASSERT_TRUE(closing && closing->isVisible());
        ASSERT_TRUE(QTest::qWaitFor([&] { return hasTheKeyboard(closing); }, kWaitMs)) << keyboardIsOn();
    }

    // The user clicks another window of the program, which takes the keyboard.
    QWidget* meanwhile = c.clickedMeanwhile == Elsewhere::CameraWindow ? static_cast<QWidget*>(view) : editor.data();
    ASSERT_TRUE(clickOnAQuietSpotOf(*meanwhile)) << "no place of it to click";
    ASSERT_TRUE(QTest::qWaitFor([&] { return hasTheKeyboard(meanwhile->window()); }, kWaitMs)) << keyboardIsOn();

    if (c.button) {
        const auto* button = closing->findChild<QPushButton*>(QString::fromLatin1(c.button));
        ASSERT_TRUE(button);
        ASSERT_TRUE(clickOn(*button)) << "no place of its button to click";
    } else {
        host->closeEditor();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !closing || !closing->isVisible(); }, kWaitMs)) << "it did not close";
    QWidget* owner = c.keyboardAfter == Owner::CameraWindow ? static_cast<QWidget*>(window.get()) : editor.data();
    ASSERT_TRUE(owner);
    EXPECT_TRUE(QTest::qWaitFor([&] { return hasTheKeyboard(owner); }, kWaitMs)) << keyboardIsOn();
    expectKeysActOn(c.keyboardAfter);
}

INSTANTIATE_TEST_SUITE_P(Windows, KeyboardAfterAClosingWindow, ::testing::ValuesIn(kClosingCases),
                         [](const ::testing::TestParamInfo<ClosingCase>& info) { return std::string(info.param.name); });
