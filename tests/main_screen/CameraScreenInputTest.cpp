// The camera screen's widget turns mouse, wheel, keys and touch into its gestures.
#include "MainScreenFakes.h"
#include "NullFrameTarget.h"

#include "app/ImageStore.h"
#include "main_screen/CameraScreenView.h"
#include "main_screen/ScreenButton.h"
#include "platform/frames/PassThroughFilter.h"
#include "scoreboard/Flipboard.h"
#include "scoreboard/ScoreboardServices.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QPointingDevice>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QWheelEvent>

namespace {
// Upper bound for each qWaitFor below, which waits on the long-press timer or for the wheel to
// rest; a slow machine uses more of it, and only running out fails the test.
constexpr int kInputWaitMs = 10000;  // generous: a slow machine only takes longer

using null_frame_target::NullTarget;

// The screen's widget at 800 x 600 over a flip board laid out for that size.
struct InputFixture : ScreenFixture {
    // Handed to launch, it counts how often the controller opens the board editor, so tests can
    // check that a gesture did or did not open it.
    EditorOpenings editor;
    // The board draws into this pass-through filter, whose two outputs are null targets, so no
    // picture goes anywhere.
    std::shared_ptr<PassThroughFilter> filter;
    std::unique_ptr<ScoreboardBase> board;
    std::unique_ptr<CameraScreenView> view;
    QRectF area;

    // The order matters: the board must be visible before launch, the board must exist and be
    // handed to the session before the view is built, and the board area is read only after the
    // view has its 800 x 600 size, matching the size the board's services report.
    InputFixture() {
        settings.setScoreboardIsVisible(true);
        launch(&editor);
        filter = std::make_shared<PassThroughFilter>();
        filter->addTarget(std::make_shared<NullTarget>(), 0);
        filter->addTarget(std::make_shared<NullTarget>(), 0);
        board = ScoreboardBase::createWithFilter<Flipboard>(
            filter, ScoreboardServices{sb, settings, center, scheduler, ImageStore(QDir(dir.path()).filePath("Documents")),
                                       [] { return 3; }, [] { return QSizeF(800, 600); }, {}});
        session->board = board.get();
        view = std::make_unique<CameraScreenView>(*controller, ui, scheduler);
        view->resize(800, 600);
        view->show();
        QApplication::setActiveWindow(view.get());
        area = controller->boardArea();
    }
    // The view goes first, and the session's pointer to the board is cleared before the
    // controller, so nothing refers to the board when the members destroy it after this body.
    ~InputFixture() override {
        view.reset();
        session->board = nullptr;
        controller.reset();
    }
    // Away score first, then home: a home point from 0:0 reads "0:1".
    QString score() const { return QStringLiteral("%1:%2").arg(board->awayScore()).arg(board->homeScore()); }
    // A midpoint move between press and release makes the drag arrive as motion: from (700,300) to
    // (700,260) the view sees (700,280) and then (700,260).
    void drag(QPoint from, QPoint to) {
        QTest::mousePress(view.get(), Qt::LeftButton, {}, from);
        QTest::mouseMove(view.get(), (from + to) / 2);
        QTest::mouseMove(view.get(), to);
        QTest::mouseRelease(view.get(), Qt::LeftButton, {}, to);
    }
};

// Near the board's right edge a click scores for home; a point at the board's left, 10 px below
// its bottom, still scores for away.
TEST_F(InputFixture, AClickOnTheBoardScoresAtOnce) {
    ASSERT_FALSE(area.isEmpty());
    const QPoint right(int(area.right()) - 5, int(area.center().y()));
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, right);
    EXPECT_EQ(score(), "0:1");
    const QPoint left(int(area.left()) + 5, int(area.bottom()) + 10);
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, left);
    EXPECT_EQ(score(), "1:1");
}

// The second click arrives as a double-click event; the view must count it as a second tap, giving
// "0:2", and not treat it as a request for the editor.
TEST_F(InputFixture, ADoubleClickOnTheBoardScoresTwiceAndOpensNoEditor) {
    const QPoint inside(int(area.right()) - 5, int(area.center().y()));
    // As Qt delivers it: press, release, the double-click in place of the second press, release.
    QTest::mousePress(view.get(), Qt::LeftButton, {}, inside);
    QTest::mouseRelease(view.get(), Qt::LeftButton, {}, inside);
    QTest::mouseDClick(view.get(), Qt::LeftButton, {}, inside);
    QTest::mouseRelease(view.get(), Qt::LeftButton, {}, inside);
    EXPECT_EQ(score(), "0:2");
    EXPECT_EQ(editor.opened, 0);
}

// Vertical drags score by side and direction: up on the right adds a home point (2:2 to 2:3), down
// on the left takes an away point (2:3 to 1:3), and a 30 px drag changes nothing.
TEST_F(InputFixture, DragsOfFortyPixelsAreSwipesAndShorterOnesAreNot) {
    board->setHomeScore(2, 2);
    drag({700, 300}, {700, 260});
    EXPECT_EQ(score(), "2:3") << "up on the right: home";
    drag({100, 300}, {100, 340});
    EXPECT_EQ(score(), "1:3") << "down on the left: away";
    drag({100, 300}, {100, 270});
    EXPECT_EQ(score(), "1:3") << "30 px is no swipe";

    // With this setting on, a horizontal drag hides the top bar when it goes right and shows it
    // again when it goes left.
    settings.setHideControlsWhenConnectedToRemote(true);
    drag({300, 300}, {360, 305});
    EXPECT_TRUE(controller->topbarControlsHidden());
    drag({360, 300}, {300, 305});
    EXPECT_FALSE(controller->topbarControlsHidden());
}

// The hold is recognised by a timer, so the test waits for the editor instead of checking at once;
// releasing afterwards must not also count as a tap.
TEST_F(InputFixture, PressAndHoldOrRightClickIsALongPress) {
    // Held on the board: the editor.
    QTest::mousePress(view.get(), Qt::LeftButton, {}, area.center().toPoint());
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor.opened == 1; }, kInputWaitMs));
    QTest::mouseRelease(view.get(), Qt::LeftButton, {}, area.center().toPoint());
    EXPECT_EQ(score(), "0:0") << "a hold is no tap";

    // Right-click beside the board: the focus lock there.
    const QPoint beside(150, 250);
    // The point must fall outside the board's tap area, otherwise the right-click would count as a
    // long press on the board.
    ASSERT_FALSE(controller->boardTapArea().contains(beside));
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, beside, view->mapToGlobal(beside));
    QCoreApplication::sendEvent(view.get(), &rightClick);
    EXPECT_EQ(session->calls.last(), "focus lock 150,250");

    // On the photo button: its long-press option; the release is no click.
    settings.setPhotoButtonLongPress(GestureOption::GestureOptionBrandingAdOne);
    settings.setPhotoButtonSingleTap(GestureOption::GestureOptionBrandingAdTwo);
    session->calls.clear();
    ScreenButton* photo = view->photoButton();
    const QPoint middle = photo->rect().center();
    QTest::mousePress(photo, Qt::LeftButton, {}, middle);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !session->calls.isEmpty(); }, kInputWaitMs));
    QTest::mouseRelease(photo, Qt::LeftButton, {}, middle);
    EXPECT_EQ(session->calls, QStringList{"branding1 hidden 0"});
    QContextMenuEvent onPhoto(QContextMenuEvent::Mouse, middle, photo->mapToGlobal(middle));
    QCoreApplication::sendEvent(photo, &onPhoto);
    // (The fake session leaves the image's shown flag as it was, so it asks to show it again.)
    EXPECT_EQ(session->calls, (QStringList{"branding1 hidden 0", "branding1 hidden 0"}));
    // A plain click is the single-tap option.
    QTest::mouseClick(photo, Qt::LeftButton, {}, middle);
    EXPECT_EQ(session->calls.last(), "branding2 hidden 0");
}

// A plain wheel notch must not touch the zoom; only notches with Ctrl held do.
TEST_F(InputFixture, CtrlWheelZoomsThePictureAndAPlainWheelDoesNot) {
    const QPointF at(400, 300);
    QWheelEvent plain(at, view->mapToGlobal(at), {}, {0, 120}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view.get(), &plain);
    EXPECT_TRUE(session->zoomSets.empty());
    for (int i = 0; i < 3; ++i) {
        QWheelEvent notch(at, view->mapToGlobal(at), {}, {0, 120}, Qt::NoButton, Qt::ControlModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(view.get(), &notch);
    }
    // Three notches of 1.1 each, once the wheel rests.
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::abs(session->zoom - 1.331) < 0.001; }, kInputWaitMs));
    // The remote receives the new zoom rounded to one decimal: 1.331 becomes 1.3.
    EXPECT_TRUE(remote.statuses.contains("37:1.3"));
}

// Keys 2 and 3 act as the two- and three-finger taps, so they run the branding options set just
// above, in that order.
TEST_F(InputFixture, KeysRunTheirActionsAndEveryButtonNamesItsAction) {
    settings.setScreenTwoFingerTap(GestureOption::GestureOptionBrandingAdTwo);
    settings.setScreenThreeFingerTap(GestureOption::GestureOptionBrandingAdOne);
    session->calls.clear();
    QTest::keyClick(view.get(), Qt::Key_2);
    QTest::keyClick(view.get(), Qt::Key_3);
    EXPECT_EQ(session->calls, (QStringList{"branding2 hidden 0", "branding1 hidden 0"}));

    QTest::keyClick(view.get(), Qt::Key_R);
    // R's start of a recording is delayed, so the scheduler is advanced before the status is
    // checked.
    scheduler.advance(0.5);
    EXPECT_EQ(session->statusLog.back(), TQMovieWriterStatus::Recording);
    QTest::keyClick(view.get(), Qt::Key_Space);
    EXPECT_EQ(session->statusLog.back(), TQMovieWriterStatus::Paused);

    for (QAbstractButton* button : view->findChildren<QAbstractButton*>()) {
        if (button->parentWidget() == view->clipDurationPrompt()) continue;  // their titles say it
        EXPECT_FALSE(button->toolTip().isEmpty()) << button->objectName().toStdString();
    }
    EXPECT_TRUE(view->startResumeButton()->toolTip().contains("(R, Space)"));
    EXPECT_TRUE(view->stopButton()->toolTip().contains("(S)"));
    EXPECT_TRUE(view->photoButton()->toolTip().contains("Take a photo (P)"));
    EXPECT_TRUE(view->liveStreamIconButton()->toolTip().contains("(L)"));
}

// Setting the session's status directly stands for a running recording, without which H would open
// no prompt.
TEST_F(InputFixture, TheLengthPromptShowsItsLengthsAndItsChoiceMakesTheClip) {
    settings.setHighlightsMode(HighlightsMode::SaveAfter);
    settings.setHighlightsPromptForDurationIsOn(true);
    settings.setHighlightsClipDuration(0);
    settings.setHighlightsClipDuration2(10);
    session->status = TQMovieWriterStatus::Recording;
    EXPECT_FALSE(view->clipDurationPrompt()->isVisible());
    QTest::keyClick(view.get(), Qt::Key_H);
    ASSERT_TRUE(view->clipDurationPrompt()->isVisible());
    // A length of 0 is shown as "Last Pause", and any other length as its number.
    EXPECT_EQ(view->clipDurationButton(0)->text(), "Last Pause");
    EXPECT_EQ(view->clipDurationButton(1)->text(), "10");
    QTest::mouseClick(view->clipDurationButton(1), Qt::LeftButton);
    EXPECT_FALSE(view->clipDurationPrompt()->isVisible());
}
// Touch on the screen, finger by finger: one commit of the sequence is one
// touch event as a touchscreen sends it.
struct TouchStep {
    // One kind for the whole step: every finger that moves in it is pressed, moved or released
    // together.
    enum Kind { Press, Move, Release } kind;
    // Index i is the touch point id, kept the same from step to step.
    std::vector<QPoint> fingers;  // finger i's position, or (-1,-1) where it stays still
};

struct TouchCase {
    const char* name;
    std::vector<TouchStep> steps;
    // When it is not 1.0, the test zooms the camera to this value before the first step.
    double zoomBefore;  // the camera's zoom when the fingers land
    QStringList calls;  // what the session was asked to do
    QString score;
    double zoomAfter;
};

void PrintTo(const TouchCase& c, std::ostream* out) { *out << c.name; }

QPointingDevice* touchScreen() {
    // Created once and reused for every touch sequence.
    static QPointingDevice* device = QTest::createTouchDevice();  // Qt keeps it
    return device;
}

// Fingers side by side, `spread` px apart, centred on `centre`.
std::vector<QPoint> apart(QPoint centre, int spread, int count = 2) {
    std::vector<QPoint> fingers;
    // Offsets run from -spread/2 in steps of spread/(count-1): with spread 60 and two fingers, x
    // offsets are -30 and +30; with 80 and three, -40, 0 and +40. The max avoids a division by
    // zero when count is 1.
    for (int i = 0; i < count; ++i) fingers.push_back(centre + QPoint(-spread / 2 + i * spread / std::max(count - 1, 1), 0));
    return fingers;
}

std::vector<QPoint> shifted(std::vector<QPoint> fingers, QPoint by) {
    for (QPoint& f : fingers) f += by;
    return fingers;
}

// The board's middle in an 800 x 600 screen (where a one-finger tap would score).
const QPoint kOnBoard(400, 465);
// A finger at this position stays where it is and is sent as stationary.
const QPoint kStill(-1, -1);

using S = TouchStep;
const TouchCase kTouchCases[] = {
    {"TwoFingerTapIsTheKeyTwo", {{S::Press, apart(kOnBoard, 60)}, {S::Release, apart(kOnBoard, 60)}},
     1.0, {"branding2 hidden 0"}, "0:0", 1.0},
    {"ThreeFingerTapIsTheKeyThree", {{S::Press, apart(kOnBoard, 80, 3)}, {S::Release, apart(kOnBoard, 80, 3)}},
     1.0, {"branding1 hidden 0"}, "0:0", 1.0},
    {"FingersLandingAndLiftingOneByOneAreOneTap",
     {{S::Press, {kOnBoard}},
      {S::Press, {kStill, kOnBoard + QPoint(50, 0)}},
      {S::Release, {kOnBoard, kStill}},
      {S::Release, {kStill, kOnBoard + QPoint(50, 0)}}},
     1.0, {"branding2 hidden 0"}, "0:0", 1.0},
    {"FingersMovingApartZoomIn",
     {{S::Press, apart({400, 300}, 100)},
      {S::Move, apart({400, 300}, 150)},
      {S::Move, apart({400, 300}, 200)},
      {S::Release, apart({400, 300}, 200)}},
     1.0, {}, "0:0", 2.0},
    {"FingersMovingTogetherZoomOut",
     {{S::Press, apart({400, 300}, 300)},
      {S::Move, apart({400, 300}, 200)},
      {S::Move, apart({400, 300}, 150)},
      {S::Release, apart({400, 300}, 150)}},
     4.0, {}, "0:0", 2.0},
    {"ATwoFingerDragIsNoTapAndNoSwipe",
     {{S::Press, apart({600, 300}, 60)},
      {S::Move, shifted(apart({600, 300}, 60), {0, -50})},
      {S::Move, shifted(apart({600, 300}, 60), {0, -100})},
      {S::Release, shifted(apart({600, 300}, 60), {0, -100})}},
     1.0, {}, "0:0", 1.0},
    {"AOneFingerTapOnTheBoardScoresOnce", {{S::Press, {kOnBoard + QPoint(100, 0)}}, {S::Release, {kOnBoard + QPoint(100, 0)}}},
     1.0, {}, "0:1", 1.0},
    {"AOneFingerSwipeUpScoresOnce",
     {{S::Press, {{600, 300}}}, {S::Move, {{600, 270}}}, {S::Move, {{600, 240}}}, {S::Release, {{600, 240}}}},
     1.0, {}, "0:1", 1.0},
};

struct TouchFixture : InputFixture, ::testing::WithParamInterface<TouchCase> {
    // Each step becomes one committed touch event. m_down holds the ids that are pressed and not
    // yet released, kept across steps, so every finger still down appears in the event, as
    // stationary when it does not move.
    void touch(const TouchStep& step) {
        QTest::QTouchEventWidgetSequence sequence = QTest::touchEvent(view.get(), touchScreen());
        for (size_t i = 0; i < step.fingers.size(); ++i) {
            const int id = int(i);
            const QPoint at = step.fingers[i];
            if (at == kStill) {
                if (m_down.contains(id)) sequence.stationary(id);
                continue;
            }
            switch (step.kind) {
            case TouchStep::Press: sequence.press(id, at, view.get()); m_down.insert(id); break;
            case TouchStep::Move: sequence.move(id, at, view.get()); break;
            case TouchStep::Release: sequence.release(id, at, view.get()); m_down.remove(id); break;
            }
        }
        // Fingers still down but beyond this step's list are added as stationary.
        for (int id : std::as_const(m_down))
            if (size_t(id) >= step.fingers.size()) sequence.stationary(id);
        sequence.commit();
    }
    QSet<int> m_down;
};

TEST_P(TouchFixture, TouchGesturesActAsTheirKeysAndCtrlWheelDo) {
    const TouchCase& c = GetParam();
    settings.setScreenTwoFingerTap(GestureOption::GestureOptionBrandingAdTwo);
    settings.setScreenThreeFingerTap(GestureOption::GestureOptionBrandingAdOne);
    settings.setZoomFactor4(c.zoomBefore);
    // The zoom stored through setZoomFactor4 is selected with toggleCameraZoom(3), so the session
    // starts at the case's zoom.
    if (c.zoomBefore != 1.0) controller->toggleCameraZoom(3);
    ASSERT_DOUBLE_EQ(session->zoom, c.zoomBefore);
    // The cases use fixed coordinates, so the test stops if the board is laid out elsewhere.
    ASSERT_TRUE(area.contains(kOnBoard)) << "the board is where the cases expect it";
    session->calls.clear();
    for (const TouchStep& step : c.steps) touch(step);
    EXPECT_EQ(session->calls, c.calls);
    EXPECT_EQ(score(), c.score);
    EXPECT_NEAR(session->zoom, c.zoomAfter, 1e-9);
    // The session and the controller's zoom controls must agree on the final scale.
    EXPECT_NEAR(controller->zoomControls().currentScale(), c.zoomAfter, 1e-9);
}

// Touch reaches a button through its real screen position, so the splash, which would cover it, is
// hidden first and the button's centre is mapped into the view's coordinates.
TEST_F(TouchFixture, AFingerOnAButtonClicksItAndADoubleTapOnTheBoardScoresTwice) {
    settings.setPhotoButtonSingleTap(GestureOption::GestureOptionBrandingAdTwo);
    session->calls.clear();
    view->splash()->hide();  // as after start-up: the splash covers the buttons
    const QPoint onPhoto = view->photoButton()->mapTo(view.get(), view->photoButton()->rect().center());
    touch({S::Press, {onPhoto}});
    touch({S::Release, {onPhoto}});
    EXPECT_EQ(session->calls, QStringList{"branding2 hidden 0"});

    // Two separate one-finger taps on the board's right half must score twice and open no editor.
    touch({S::Press, {kOnBoard + QPoint(100, 0)}});
    touch({S::Release, {kOnBoard + QPoint(100, 0)}});
    touch({S::Press, {kOnBoard + QPoint(100, 0)}});
    touch({S::Release, {kOnBoard + QPoint(100, 0)}});
    EXPECT_EQ(editor.opened, 0);
    EXPECT_EQ(score(), "0:2");
}

// Each instance is named after its case, so a failure names the gesture.
INSTANTIATE_TEST_SUITE_P(Touch, TouchFixture, ::testing::ValuesIn(kTouchCases),
                         [](const ::testing::TestParamInfo<TouchCase>& info) { return std::string(info.param.name); });
}  // namespace
