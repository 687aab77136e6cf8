// The remote button and the dimmed window on screen (offscreen platform): how
// they look, and the dimmed window giving way to the first input.
#include "RemoteToggleFixture.h"
#include "main_screen/CameraScreenView.h"
#include "main_screen/MainWindow.h"
#include "main_screen/ScreenButton.h"
#include "main_screen/ScreenDimmingView.h"
#include "remote/ConnectToRemoteView.h"
#include "remote/ConnectToRemoteWindowPresenter.h"
#include "support/WindowActivation.h"

#include <QListWidget>
#include <QPushButton>

#include <QApplication>
#include <QTest>
#include <QWheelEvent>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Fixture that puts the camera screen in a real 1280×720 main window, with a dimming layer over
// it, on a manual clock. The constructor replaces the base fixture's controller with one whose
// settings callback only counts, so a test can show that no input opened settings. It hides the
// splash and activates the window, and records in `active` whether activation worked, because key
// clicks need an active window. Tests then grab the rendered window and read pixels through
// `pixelAt`, or dim it with `dim()` and check what the first input does.
struct DimmingWindowFixture : RemoteToggleFixture {
    static constexpr int kWaitMs = 10000;  // generous: a slow machine only takes longer
    int settingsShown = 0;
    bool active = false;  // the window became the active one (keys reach it)
    std::unique_ptr<MainWindow> window;
    CameraScreenView* view = nullptr;  // owned by the window

    DimmingWindowFixture() {
        MainViewController::Services s = services();
        s.showSettings = [this] { ++settingsShown; };
        // The controller is rebuilt here so the counting `showSettings` is in its services;
        // everything after this line works on this controller.
        controller = std::make_unique<MainViewController>(settings, sb, secrets, ui, scheduler, s);
        controller->viewDidLoad();
        // Runs whatever `viewDidLoad` queued for time zero on the manual clock, before the views
        // are built.
        scheduler.advance(0);
        toggle().setDeviceListPresenter(&deviceList);
        port.toggle = &toggle();
        window = std::make_unique<MainWindow>();
        window->resize(1280, 720);
        view = new CameraScreenView(*controller, ui, scheduler);
        // Created under the view, so `dimmingView()` can find it later by its object name.
        new ScreenDimmingView(*controller, view);
        window->setRootViewController(view);
        window->show();
        view->splash()->hide();  // its fade runs on real time
        // The controller is told directly, since the splash's own fade is never waited for.
        controller->splashRemoved();
        active = static_cast<bool>(WindowActivation::activate(window.get(), kWaitMs));
    }
    // The window and the views it owns go first, before the base fixture's controller and
    // scheduler that they refer to.
    ~DimmingWindowFixture() override { window.reset(); }

    // Kept for a look when VARDLO_RENDER_DIR is set.
    QImage grab(const QString& name) {
        const QImage image = window->grab().toImage();
        const QString dir = qEnvironmentVariable("VARDLO_RENDER_DIR");
        // The picture is written to disk only when the variable names a folder; otherwise it is
        // just returned.
        if (!dir.isEmpty()) image.save(QDir(dir).filePath(name + ".png"));
        return image;
    }

    // Returns null when no child has that object name, and `dim()` dereferences the result.
    QWidget* dimmingView() const { return view->findChild<QWidget*>(QStringLiteral("screenDimmingView")); }

    void dim() {
        enableDimming(true);
        controller->scheduleScreenDimming();
        // Advancing the manual clock by exactly the dimmer's delay is what fires the scheduled
        // dimming; nothing waits on real time.
        scheduler.advance(ScreenDimmer::kDimDelaySeconds);
        ASSERT_TRUE(dimmingView()->isVisible());
    }

    QColor pixelAt(const QImage& image, QWidget* widget, QPoint inWidget) const {
        const QPoint at = widget->mapTo(window.get(), inWidget);
        // The grab is in device pixels, so the mapped point is scaled: at a ratio of 2, point (10,
        // 5) is read at (20, 10).
        return image.pixelColor(at * image.devicePixelRatio());
    }
};

TEST_F(DimmingWindowFixture, TheRemoteButtonShowsTheLinkSwitchedOn) {
    ScreenButton* button = view->remoteButton();
    ASSERT_TRUE(button->isVisible());
    // For a 60-pixel-wide button this is x = 30 − 18 = 12 at half height: inside the disc, left of
    // the centre.
    const QPoint beside(button->width() / 2 - button->width() * 3 / 10, button->height() / 2);  // in the disc, off the rune
    const QColor off = pixelAt(grab(QStringLiteral("remote-button-off")), button, beside);
    EXPECT_FALSE(button->isSelected());
    // Blue is the sign of the selected state, so the same point is read before and after linking.
    EXPECT_LT(off.blue(), 150) << "no blue disc while off";

    linkRemote();
    EXPECT_TRUE(button->isSelected());
    EXPECT_EQ(button->currentImage(), QStringLiteral("Topbar-RemoteOn"));
    const QColor on = pixelAt(grab(QStringLiteral("remote-button-on")), button, beside);
    EXPECT_GT(on.blue(), 180);
    EXPECT_LT(on.red(), 90);

    loseRemote();
    EXPECT_FALSE(button->isSelected());
}

TEST_F(DimmingWindowFixture, ADimmedWindowIsBlackOverEveryControl) {
    linkRemote();
    dim();
    const QImage image = grab(QStringLiteral("dimmed-window"));
    // Each widget's centre is read from one grab, so all four must be covered by the dimming layer
    // at once.
    for (QWidget* w : std::initializer_list<QWidget*>{view, view->topBar(), view->startResumeButton(),
                                                     view->remoteButton()}) {
        const QColor c = pixelAt(image, w, w->rect().center());
        EXPECT_EQ(c, QColor(Qt::black)) << w->objectName().toStdString();
    }
    controller->turnOffScreenDimming();
    EXPECT_FALSE(dimmingView()->isVisible());
    const QImage back = grab(QStringLiteral("restored-window"));
    // The same grab-and-read is repeated after undimming to show the layer really went away, not
    // just turned invisible while still drawn.
    const QColor dot = pixelAt(back, view->startResumeButton(), view->startResumeButton()->rect().center());
    EXPECT_GT(dot.red(), 180) << "the record button's red dot shows again";
}

// Any key, click or wheel on the dimmed window only brings the picture back;
// the next input acts as usual.
TEST_F(DimmingWindowFixture, TheFirstInputOnTheDimmedWindowOnlyRestoresIt) {
    // Each case is run on a freshly dimmed window and must only undim it.
    struct Case {
        const char* name;
        std::function<void(DimmingWindowFixture&)> input;
    };
    const Case cases[] = {
        {"the record key", [](DimmingWindowFixture& f) { QTest::keyClick(f.view, Qt::Key_R); }},
        {"a click on the record button",
         [](DimmingWindowFixture& f) { QTest::mouseClick(f.view->startResumeButton(), Qt::LeftButton); }},
        {"the settings key", [](DimmingWindowFixture& f) { QTest::keyClick(f.view, Qt::Key_Comma, Qt::ControlModifier); }},
        {"a click on the picture",
         [](DimmingWindowFixture& f) { QTest::mouseClick(f.view, Qt::LeftButton, {}, QPoint(400, 300)); }},
        {"a drag to the right on the picture (a swipe that hides the controls)",
         [](DimmingWindowFixture& f) {
             // A press, two moves and a release, 200 pixels to the right in all; run again after
             // the loop, it must hide the controls.
             QTest::mousePress(f.view, Qt::LeftButton, {}, QPoint(300, 300));
             QTest::mouseMove(f.view, QPoint(360, 300));
             QTest::mouseMove(f.view, QPoint(500, 300));
             QTest::mouseRelease(f.view, Qt::LeftButton, {}, QPoint(500, 300));
         }},
        {"the wheel", [](DimmingWindowFixture& f) {
             // Sent straight to the view with the Control modifier and a vertical delta of 120;
             // the zoom is compared before and after.
             QWheelEvent wheel(QPointF(400, 300), f.view->mapToGlobal(QPointF(400, 300)), QPoint(), QPoint(0, 120),
                               Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
             QApplication::sendEvent(f.view, &wheel);
         }},
    };
    // Without an active window the key cases would not reach the view, so the test stops here.
    ASSERT_TRUE(active);
    defaults.setBool("HideControlsWhenConnectedToRemoteKey", true);
    settings.setPreferences();
    linkRemote();
    EXPECT_TRUE(controller->topbarControlsHidden()) << "a linked remote hides the controls";
    // Controls hidden by linking are shown again, so a swipe that acted would hide them and fail
    // the check below.
    controller->setControlViewsHidden(false);  // shown again, so a swipe would show
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dim();
        // Read before each input, so any zoom change from the wheel case is caught.
        const double zoom = session->zoom;
        c.input(*this);
        // One second on the test clock, so a recording start that was delayed would already show
        // below.
        scheduler.advance(1);  // past the record button's start delay
        EXPECT_EQ(controller->screenDimmer().brightness(), 1.0);
        EXPECT_FALSE(controller->screenDimmingIsOn());
        EXPECT_FALSE(dimmingView()->isVisible());
        EXPECT_FALSE(controller->videoRecordingIsActive()) << "the input did nothing else";
        EXPECT_EQ(settingsShown, 0);
        EXPECT_EQ(session->zoom, zoom);
        EXPECT_FALSE(controller->topbarControlsHidden());
    }
    // Then the record key records, and the same drag hides the controls.
    QTest::keyClick(view, Qt::Key_R);
    scheduler.advance(0.5);
    EXPECT_TRUE(controller->videoRecordingIsActive());
    // The fifth case is the rightward drag.
    cases[4].input(*this);
    EXPECT_TRUE(controller->topbarControlsHidden());
}

// The button opens the link's device list over the camera window; the
// remote in range is listed.
TEST_F(DimmingWindowFixture, TheButtonOpensTheDeviceListOverTheWindow) {
    // Replaces the fixture's device list, so the click presents the real list view over the camera
    // view.
    ConnectToRemoteWindowPresenter presenter(view);
    toggle().setDeviceListPresenter(&presenter);
    QTest::mouseClick(view->remoteButton(), Qt::LeftButton);
    // The click on the button is what creates the radio that the base fixture exposes.
    ASSERT_NE(radio, nullptr);
    radio->reportState();
    // Six advertisements from the same remote, at a signal of −58.
    for (int i = 0; i < 6; ++i) radio->advertise(kRemote, -58, QStringLiteral("Vardlo Remote"));
    ConnectToRemoteView* list = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<ConnectToRemoteView*>(w); found && found->isVisible()) list = found;
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->parentWidget(), view);
    ASSERT_EQ(list->tableView()->count(), 2);  // the remote, then the busy row while scanning
    EXPECT_TRUE(list->tableView()->item(0)->text().contains(QStringLiteral("Vardlo Remote")))
        << list->tableView()->item(0)->text().toStdString();
    EXPECT_TRUE(view->remoteButton()->isSelected());
    QTest::qWait(600);  // its rise-in animation, for the picture only
    const QString dir = qEnvironmentVariable("VARDLO_RENDER_DIR");
    if (!dir.isEmpty()) list->grab().toImage().save(QDir(dir).filePath("remote-device-list.png"));
    QTest::mouseClick(list->cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(view->remoteButton()->isSelected());
    EXPECT_EQ(central(), nullptr);
    // Runs anything the cancel queued on the test clock before the fixture is torn down.
    scheduler.advance(0);
}

// The layer is a widget over the window: the pictures the capture records and
// streams never pass through it.
TEST_F(DimmingWindowFixture, DimmingLeavesTheRecordingRunning) {
    linkRemote();
    startRecordingNow();
    ASSERT_TRUE(controller->videoRecordingIsActive());
    // Snapshots of the session's writer states and calls; dimming and undimming must add nothing
    // to either.
    const std::vector<TQMovieWriterStatus> writer = session->statusLog;
    const QStringList calls = session->calls;
    dim();
    controller->turnOffScreenDimming();
    EXPECT_TRUE(controller->videoRecordingIsActive());
    EXPECT_EQ(session->statusLog, writer);
    EXPECT_EQ(session->calls, calls);
}

}  // namespace
