#pragma once
// The help pages over the camera screen in the real application window, for
// the tests of every way the help comes: keys are typed into the window the X
// server gives the keyboard to, and the help's pages slide and fade as they do
// for the user (each wait is for a state, bounded only against a hang).
#include "main_screen/CameraKeysFixture.h"

#include "app/HelpView.h"
#include "app/HelpViewController.h"

#include <QGuiApplication>
#include <QPointer>
#include <QWindow>

struct HelpOverTheCamera : CameraWindowScreen {
    QPointer<HelpView> help;

    // Typed where the keyboard sends it: into the window the X server gave it to.
    static void type(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWindow* focused = QGuiApplication::focusWindow();
        ASSERT_NE(focused, nullptr);
        QTest::keyClick(focused, key, modifiers);
    }

    bool helpHasTheKeyboard() const {
        const QWidget* focused = QApplication::focusWidget();
        return help && focused && (focused == help || help->isAncestorOf(focused));
    }
    bool helpShows(int page) const {
        return QTest::qWaitFor([this, page] { return help && help->controller().currentPage() == page; }, kWaitMs);
    }
    bool helpGone() const {
        return QTest::qWaitFor([this] { return help.isNull(); }, kWaitMs);
    }

    // With the help shown: `key` does nothing under it, the help's own keys
    // turn a page and dismiss it, and then `key` acts on the camera screen.
    void expectCameraKeyOnlyOnceTheHelpIsGone(const CameraKey& key) {
        EXPECT_TRUE(helpHasTheKeyboard()) << "the help shows without the keyboard";
        const int before = reach();
        type(key.key, key.modifiers);
        scheduler.advance(0.5);  // a recording's delayed start
        EXPECT_EQ(reach(), before) << key.name << " acted on the camera screen under the help";
        EXPECT_TRUE(helpHasTheKeyboard());

        const int page = help->controller().currentPage();
        type(Qt::Key_Right);
        EXPECT_TRUE(helpShows(page + 1)) << "Right did not turn the page";
        type(Qt::Key_Escape);
        ASSERT_TRUE(helpGone()) << "Escape did not dismiss the help";

        EXPECT_EQ(QApplication::focusWidget(), view) << "the keyboard did not come back to the camera screen";
        const int after = reach();
        type(key.key, key.modifiers);
        scheduler.advance(0.5);
        EXPECT_GT(reach(), after) << key.name << " did nothing once the help was gone";
    }
};
