// The highlight-length question asked from the camera window while the
// settings are open at their place over it: the user sees it (a real click on
// its first length answers it) and it has the keyboard (Return and Escape
// answer it), with and without a window manager. Real keys and clicks through
// the X server (see CMakeLists.txt); elsewhere skipped.
#include "main_screen/CameraKeysFixture.h"

#include "platform/UnblockedModality.h"
#include "settings_screen/SettingsDialog.h"
#include "settings_screen/SettingsHost.h"
#include "support/RealInput.h"
#include "support/WindowFrameOnScreen.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QWindow>
#include <functional>

namespace {
// A way the user answers the question.
struct HighlightAnswer {
    const char* name;
    std::function<bool(QPushButton& firstLength)> answer;  // false: it could not be done
};
void PrintTo(const HighlightAnswer& a, std::ostream* out) { *out << a.name; }

const HighlightAnswer kHighlightAnswers[] = {
    // A click goes to the window the user sees at that point.
    {"ClickOnALength",
     [](QPushButton& first) { return RealInput::click(first.mapToGlobal(first.rect().center())); }},
    {"Return", [](QPushButton&) { return RealInput::key(QStringLiteral("Return")); }},
    {"Escape", [](QPushButton&) { return RealInput::key(QStringLiteral("Escape")); }},
};

struct HighlightQuestionOverTheSettings : CameraWindowScreen, ::testing::WithParamInterface<HighlightAnswer> {
    UnblockedModality modality{*window};  // the program's, over its camera window
    std::unique_ptr<SettingsHost> host;

    // The settings as the camera screen's settings button opens them.
    SettingsDialog* openSettings() {
        host = std::make_unique<SettingsHost>(*controller, settings, secrets, sb, CameraSettingsDelegate::Screen{});
        host->show(view);
        return host->dialog();
    }
    ~HighlightQuestionOverTheSettings() override { host.reset(); }

    // The first length button of the question on show, wherever it is drawn.
    static QPushButton* shownFirstLength() {
        for (QWidget* w : QApplication::allWidgets())
            if (auto* b = qobject_cast<QPushButton*>(w); b && b->objectName() == "clipDurationBtn1" && b->isVisible())
                return b;
        return nullptr;
    }
};
}  // namespace

TEST_P(HighlightQuestionOverTheSettings, IsSeenAndHasTheKeyboard) {
    if (!RealInput::available()) GTEST_SKIP() << "needs an X server; CTest runs this under Xvfb";
    settings.setHighlightsMode(HighlightsMode::SaveAfter);
    settings.setHighlightsPromptForDurationIsOn(true);
    startRecordingNow();
    ASSERT_TRUE(controller->videoRecordingIsActive());
    session->duration = 20;
    ASSERT_TRUE(activate(window.get()));
    SettingsDialog* dialog = openSettings();
    ASSERT_TRUE(dialog && QTest::qWaitForWindowExposed(dialog, kWaitMs));
    // The user clicks the camera window beside the settings, which stay open over it
    // (a window manager keeps them there); a bare X server needs the program's activation too.
    const QRect settingsFrame = dialog->frameGeometry();
    QPoint beside = view->mapToGlobal(QPoint(view->width() / 16, view->height() / 2));
    if (settingsFrame.contains(beside)) beside = view->mapToGlobal(QPoint(view->width() - view->width() / 16, view->height() / 2));
    ASSERT_FALSE(settingsFrame.contains(beside)) << "the settings cover the camera window";
    const int before = reach();
    ASSERT_TRUE(RealInput::click(beside));
    if (!underAWindowManager()) {
        ASSERT_TRUE(activate(window.get()));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == window->windowHandle(); }, kWaitMs))
        << "the click did not give the camera window the keyboard";
    ASSERT_EQ(reach(), before) << "the click beside the settings acted on the camera screen";
    ASSERT_TRUE(RealInput::key(QStringLiteral("h")));
    QPushButton* first = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (first = shownFirstLength()) != nullptr; }, kWaitMs))
        << "H did not open the question";
    ASSERT_TRUE(QTest::qWaitForWindowExposed(first->window(), kWaitMs));
    ASSERT_TRUE(controller->clipDurationPromptShown());

    ASSERT_TRUE(GetParam().answer(*first));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !controller->clipDurationPromptShown(); }, kWaitMs))
        << GetParam().name << " did not reach the question";
    EXPECT_TRUE(dialog->isVisible()) << "the settings closed";
    // Answered, the keyboard is the camera window's again, where the user left it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == window->windowHandle(); }, kWaitMs))
        << "the keyboard did not come back to the camera window: "
        << (QGuiApplication::focusWindow() ? QGuiApplication::focusWindow()->objectName().toStdString() + "/" +
                                                 QGuiApplication::focusWindow()->title().toStdString()
                                           : std::string("none"))
        << " X " << RealInput::focusedWindow() << " camera " << window->winId() << " settings " << dialog->winId();
    if (controller->clipDurationPromptShown()) controller->cancelHighlightPrompt();
}

INSTANTIATE_TEST_SUITE_P(Windows, HighlightQuestionOverTheSettings, ::testing::ValuesIn(kHighlightAnswers),
                         [](const ::testing::TestParamInfo<HighlightAnswer>& info) { return std::string(info.param.name); });
