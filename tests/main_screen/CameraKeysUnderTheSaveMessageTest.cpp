// The save's message in the progress HUD ("Video Not Saved" with its Ok) lies
// over the camera screen and has its own keys: until it is answered, the
// camera screen's keys do nothing under it; once it is, they act again. Keys
// are typed into the window the X server gives the keyboard to. Under X11
// with and without a window manager (see CMakeLists.txt); elsewhere skipped.
#include "main_screen/CameraKeysFixture.h"

#include "capture/ProgressHud.h"
#include "capture/ProgressHudWidget.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QWindow>

namespace {
using CameraKeysUnderTheSaveMessage = CameraWindowFixture;

void type(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWindow* focused = QGuiApplication::focusWindow();
    ASSERT_NE(focused, nullptr);
    QTest::keyClick(focused, key, modifiers);
}
}  // namespace

TEST_P(CameraKeysUnderTheSaveMessage, DoNothingUntilItIsAnswered) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs a real X11 display";
    const CameraKey& key = GetParam();
    prepare(key);
    ASSERT_TRUE(activate(window.get()));
    ProgressHud hud(scheduler);
    int answered = 0;
    hud.show(view->pictureHost(), ProgressHud::Mode::Text, QStringLiteral("Video Not Saved"));
    hud.setButton(QStringLiteral("Ok"), [&] {
        ++answered;
        hud.hide();
    });
    ASSERT_NE(hud.widget(), nullptr);
    QPushButton* ok = hud.widget()->button();
    ASSERT_TRUE(QTest::qWaitFor([ok] { return ok->isVisible(); }, kWaitMs));
    ASSERT_EQ(QApplication::focusWidget(), ok);

    const int before = reach();
    type(key.key, key.modifiers);
    scheduler.advance(0.5);  // a recording's delayed start
    EXPECT_EQ(reach(), before) << key.name << " acted on the camera screen under the message";
    // Space presses the focused Ok, as on any button; the other keys leave the message waiting.
    if (key.key != Qt::Key_Space) {
        EXPECT_EQ(answered, 0);
        type(Qt::Key_Return);
    }
    ASSERT_EQ(answered, 1) << "the message was not answered";
    ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::focusWidget() == view; }, kWaitMs))
        << "the keyboard did not come back to the camera screen";
    const int after = reach();
    type(key.key, key.modifiers);
    scheduler.advance(0.5);
    EXPECT_GT(reach(), after) << key.name << " did nothing once the message was answered";
}

INSTANTIATE_TEST_SUITE_P(Keys, CameraKeysUnderTheSaveMessage, ::testing::ValuesIn(cameraKeys()), cameraKeyName);
