#pragma once
// The camera screen's keys, and the camera screen in the application's window
// as the program shows it, for the tests of every window that opens over it:
// a key reaches the camera screen only while that screen is shown and active.
#include "main_screen/MainScreenFakes.h"

#include "main_screen/CameraScreenView.h"
#include "main_screen/MainWindow.h"
#include "support/WindowActivation.h"

#include <QApplication>
#include <QTest>
#include <functional>
#include <ostream>
#include <vector>

// One of the camera screen's keys and the state in which it visibly acts.
struct CameraKey {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool whileRecording;  // it acts on a running recording
};

inline void PrintTo(const CameraKey& key, std::ostream* out) { *out << key.name; }

inline const std::vector<CameraKey>& cameraKeys() {
    static const std::vector<CameraKey> keys = {
        {"RStartsARecording", Qt::Key_R, Qt::NoModifier, false},
        {"SpacePausesTheRecording", Qt::Key_Space, Qt::NoModifier, true},
        {"SStopsTheRecording", Qt::Key_S, Qt::NoModifier, true},
        {"PTakesAPhoto", Qt::Key_P, Qt::NoModifier, false},
        {"HCapturesAHighlight", Qt::Key_H, Qt::NoModifier, false},
        {"LStartsTheStream", Qt::Key_L, Qt::NoModifier, false},
        {"TwoIsTheTwoFingerTap", Qt::Key_2, Qt::NoModifier, false},
        {"ThreeIsTheThreeFingerTap", Qt::Key_3, Qt::NoModifier, false},
        {"CtrlCommaOpensTheSettings", Qt::Key_Comma, Qt::ControlModifier, false},
    };
    return keys;
}

inline std::string cameraKeyName(const ::testing::TestParamInfo<CameraKey>& info) { return info.param.name; }

// The real camera screen in the real application window over fake services.
// Every camera key has an effect here that the fakes see: live streaming has
// its own button, the two- and three-finger taps show branding.
struct CameraWindowScreen : ScreenFixture {
    static constexpr int kWaitMs = 30000;  // generous: a slow or crowded machine only takes longer
    int settingsShown = 0;
    int quitRequests = 0;
    std::unique_ptr<MainWindow> window;
    CameraScreenView* view = nullptr;  // owned by the window

    CameraWindowScreen() {
        giveEveryKeyAnEffect();
        MainViewController::Services s = services();
        // As the program wires it: the help over the camera screen of the moment.
        s.displayHelpScreen = [this] {
            if (view) view->displayHelpScreen();
        };
        showCameraScreen(std::move(s));
    }
    ~CameraWindowScreen() override { window.reset(); }

protected:
    // For a fixture with parts of its own that the camera screen's services
    // need: its constructor makes them, then calls showCameraScreen.
    struct ShownLater {};
    explicit CameraWindowScreen(ShownLater) {}

    void giveEveryKeyAnEffect() {
        setLive(true, true, true);
        settings.setScreenTwoFingerTap(GestureOption::GestureOptionBrandingAdTwo);
        settings.setScreenThreeFingerTap(GestureOption::GestureOptionBrandingAdOne);
    }

    // The controller over `s`, and its camera screen in the window as at
    // start-up. `beforeShown` is given the screen before the window shows it.
    void showCameraScreen(MainViewController::Services s,
                          const std::function<void(CameraScreenView&)>& beforeShown = {}) {
        s.showSettings = [this] { ++settingsShown; };
        controller = std::make_unique<MainViewController>(settings, sb, secrets, ui, scheduler, s);
        controller->viewDidLoad();
        scheduler.advance(0);
        window = std::make_unique<MainWindow>();
        window->setCloseHandler([this] { ++quitRequests; });
        // As at start-up: the window is up with its first screen, then the camera screen replaces it.
        window->setRootViewController(new QWidget);
        window->show();
        view = new CameraScreenView(*controller, ui, scheduler);
        if (beforeShown) beforeShown(*view);
        window->setRootViewController(view);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

public:

    // Makes `widget`'s window the active one, as a click on it would.
    static ::testing::AssertionResult activate(QWidget* widget, int waitMs = WindowActivation::kWaitMs) {
        return WindowActivation::activate(widget, waitMs);
    }

    // Everything the camera screen's controller does that a user or a peer would notice.
    int reach() const {
        return static_cast<int>(session->statusLog.size() + session->calls.size() + session->starts.size() +
                                alerts.calls().size() + sounds.played.size()) +
               session->stops + settingsShown;
    }

    // Types `key` where the keyboard sends it: to the focused widget of the
    // active window. `alsoToWindow` sends it to the window itself first.
    static void typeInActiveWindow(const CameraKey& key, bool alsoToWindow) {
        QWidget* active = QApplication::activeWindow();
        ASSERT_NE(active, nullptr);
        if (alsoToWindow) QTest::keyClick(active, key.key, key.modifiers);
        QWidget* focused = QApplication::focusWidget();
        QTest::keyClick(focused ? focused : active, key.key, key.modifiers);
    }
};

// The camera window with one of the camera screen's keys as the parameter.
struct CameraWindowFixture : CameraWindowScreen, ::testing::WithParamInterface<CameraKey> {
    // The state in which `key` visibly acts.
    void prepare(const CameraKey& key) {
        if (!key.whileRecording) return;
        startRecordingNow();
        ASSERT_TRUE(controller->videoRecordingIsActive());
    }

    // Types the key in `other`'s window, which must be the active one and stay
    // so: the key must not reach the camera screen. `alsoToWindow`: see
    // typeInActiveWindow (a layer inside the camera screen's window gets only
    // what the keyboard sends).
    void expectKeyStaysIn(QWidget* other, const char* what, bool alsoToWindow = true) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(activate(other));
        const CameraKey& key = GetParam();
        const int before = reach();
        typeInActiveWindow(key, alsoToWindow);
        scheduler.advance(0.5);  // a recording's delayed start
        EXPECT_EQ(reach(), before) << key.name << " acted on the camera screen";
        EXPECT_EQ(QApplication::activeWindow(), other->window());
    }
};
