// The highlight length prompt lies over the camera screen with buttons and
// keys of its own: while it waits, the camera screen's keys do nothing under
// it; once it is answered, they act again. Keys are typed into the window the
// X server gives the keyboard to. Under X11 with and without a window manager
// (see CMakeLists.txt); elsewhere skipped.
#include "main_screen/CameraKeysFixture.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QWindow>

namespace {
struct CameraKeysUnderTheHighlightPrompt : CameraWindowFixture {
    static void type(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWindow* focused = QGuiApplication::focusWindow();
        ASSERT_NE(focused, nullptr);
        QTest::keyClick(focused, key, modifiers);
    }
};

// The prompt comes over a running recording: the camera keys that act on one.
// (R does nothing while a recording runs, H asks for a length again.)
const std::vector<CameraKey>& keysDuringARecording() {
    static const std::vector<CameraKey> keys = [] {
        std::vector<CameraKey> acting;
        for (const CameraKey& key : cameraKeys())
            if (key.key != Qt::Key_R && key.key != Qt::Key_H) acting.push_back(key);
        return acting;
    }();
    return keys;
}
}  // namespace

TEST_P(CameraKeysUnderTheHighlightPrompt, DoNothingUntilItIsAnswered) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs a real X11 display";
    const CameraKey& key = GetParam();
    settings.setHighlightsMode(HighlightsMode::SaveAfter);
    settings.setHighlightsPromptForDurationIsOn(true);
    startRecordingNow();
    ASSERT_TRUE(controller->videoRecordingIsActive());
    session->duration = 20;
    ASSERT_TRUE(activate(window.get()));
    type(Qt::Key_H);
    QWidget* prompt = view->clipDurationPrompt();
    ASSERT_TRUE(QTest::qWaitFor([prompt] { return prompt->isVisible(); }, kWaitMs)) << "H did not open the prompt";
    const QWidget* focused = QApplication::focusWidget();
    ASSERT_TRUE(focused && prompt->isAncestorOf(focused)) << "the prompt shows without the keyboard";

    const int before = reach();
    type(key.key, key.modifiers);
    scheduler.advance(0.5);
    if (key.key == Qt::Key_Space) {
        // It presses the length that has the keyboard, as on any button, and pauses nothing.
        EXPECT_TRUE(controller->videoRecordingIsActive() && !controller->videoRecordingIsPaused())
            << key.name << " acted on the camera screen under the prompt";
    } else {
        EXPECT_EQ(reach(), before) << key.name << " acted on the camera screen under the prompt";
        EXPECT_TRUE(prompt->isVisible());
        type(Qt::Key_Escape);
    }
    ASSERT_TRUE(QTest::qWaitFor([prompt] { return !prompt->isVisible(); }, kWaitMs)) << "the prompt was not answered";
    ASSERT_EQ(QApplication::focusWidget(), view) << "the keyboard did not come back to the camera screen";
    const int after = reach();
    type(key.key, key.modifiers);
    scheduler.advance(0.5);
    EXPECT_GT(reach(), after) << key.name << " did nothing once the prompt was answered";
}

INSTANTIATE_TEST_SUITE_P(Keys, CameraKeysUnderTheHighlightPrompt, ::testing::ValuesIn(keysDuringARecording()),
                         cameraKeyName);
