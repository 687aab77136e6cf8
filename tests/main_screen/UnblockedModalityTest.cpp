// A question over the camera window without Qt's modality: the camera window
// itself is never blocked (its close box and Ctrl+Q reach it), while the
// camera screen inside it waits for the answer and afterwards has the
// keyboard again. The screen is the real one over fakes; the question is the
// program's own alert window.
#include "main_screen/CameraKeysFixture.h"

#include "platform/QtAlertPresenter.h"
#include "platform/UnblockedModality.h"

#include <QMessageBox>

namespace {
struct HeldCameraWindow : CameraWindowFixture {
    UnblockedModality modality{*window};
    int answers = 0;

    QMessageBox* ask() {
        AlertRequest request;
        request.title = QStringLiteral("Stop Recording?");
        request.buttons.push_back({QStringLiteral("YES"), AlertButtonStyle::Default, [this] { answers += 10; }});
        request.buttons.push_back({QStringLiteral("No"), AlertButtonStyle::Cancel, [this] { ++answers; }});
        QtAlertPresenter::shared().presentAlert(std::move(request));
        QMessageBox* box = nullptr;
        const bool shown = QTest::qWaitFor(
            [&] {
                box = QtAlertPresenter::shared().lastAlert();
                return box && box->isVisible();
            },
            kWaitMs);
        return shown ? box : nullptr;
    }
    // R typed in the camera window, which is made the active one.
    void typeR() {
        ASSERT_TRUE(activate(window.get()));
        QWidget* focused = QApplication::focusWidget();
        QTest::keyClick(focused ? focused : window.get(), Qt::Key_R);
        scheduler.advance(0.5);  // a recording's delayed start
    }
};
}  // namespace

TEST_F(HeldCameraWindow, TheScreenWaitsForTheAnswerAndThenHasTheKeyboardAgain) {
    ASSERT_TRUE(activate(window.get()));  // the user works in the camera screen
    ASSERT_EQ(window->focusWidget(), view);
    QPointer<QMessageBox> box = ask();
    ASSERT_TRUE(box);
    EXPECT_EQ(QGuiApplication::modalWindow(), nullptr) << "the camera window is blocked";
    EXPECT_TRUE(window->isEnabled());
    EXPECT_FALSE(view->isEnabled());

    const int before = reach();
    typeR();
    EXPECT_EQ(reach(), before) << "the camera screen took a key while the question was open";

    ASSERT_TRUE(activate(box));
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_EQ(answers, 1) << "Escape answers No";
    EXPECT_TRUE(view->isEnabled());
    EXPECT_EQ(window->focusWidget(), view);
    typeR();
    EXPECT_GT(reach(), before) << "the camera screen did not get its keyboard back";
}

TEST_F(HeldCameraWindow, AQuitAnswersTheQuestionWithItsKeepingChoice) {
    QPointer<QMessageBox> box = ask();
    ASSERT_TRUE(box);
    modality.answerOpenWindowsKeeping();
    EXPECT_EQ(answers, 1) << "answered No, the Cancel button";
    EXPECT_TRUE(!box || !box->isVisible());
    EXPECT_TRUE(view->isEnabled());
}
