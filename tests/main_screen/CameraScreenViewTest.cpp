/*
 * Drives the real CameraScreenView over a MainViewController built from the shared ScreenFixture
 * fakes, checking what the screen shows rather than layout numbers. ViewFixture::show builds a
 * fresh controller and then the view, loads it, runs the fake scheduler at zero delay, and takes
 * the splash away, so each test starts from a launched screen. Tests that loop over cases reset
 * the view and then the controller before the next show(). Checks read visibility relative to the
 * view, the order of the view's children, and pixels sampled from grabbed images scaled by their
 * device pixel ratio.
 */
#include "MainScreenFakes.h"

#include "app/LiveStreamAccount.h"
#include "app/SettingsSnapshot.h"
#include "main_screen/CameraScreenView.h"
#include "main_screen/MainWindow.h"
#include "main_screen/ScreenButton.h"
#include "support/ShownText.h"

#include <QImage>
#include <QPushButton>
#include <QTest>

namespace {
// Adds the view, owned here through a unique_ptr, to the fixture's controller and fakes.
struct ViewFixture : ScreenFixture {
    std::unique_ptr<CameraScreenView> view;

    // The order matters: the view takes a reference to the new controller, viewDidLoad runs once
    // the view exists, and advance(0) runs whatever is due at once, which the splash test shows is
    // what completes the launch.
    CameraScreenView& show() {
        controller = std::make_unique<MainViewController>(settings, sb, secrets, ui, scheduler, services());
        view = std::make_unique<CameraScreenView>(*controller, ui, scheduler);
        view->resize(1280, 720);
        controller->viewDidLoad();
        scheduler.advance(0);
        // The fake scheduler cannot advance the splash's real-time fade, so the splash is hidden
        // directly and the controller is then told it is gone.
        view->splash()->hide();  // its fade runs on real time
        controller->splashRemoved();
        return *view;
    }

    // Kept for a look when VARDLO_RENDER_DIR is set.
    QImage grab(const QString& name) {
        // QWidget::grab renders the view into a pixmap, which works even when the view is not
        // shown.
        const QImage image = view->grab().toImage();
        const QString dir = qEnvironmentVariable("VARDLO_RENDER_DIR");
        // Saves the image only when the variable names a directory, using the given name plus
        // ".png".
        if (!dir.isEmpty()) image.save(QDir(dir).filePath(name + ".png"));
        return image;
    }

    // Turns live streaming on and stores one account of type Other under the given name. The tests
    // call this before show(), so the new controller starts with this state.
    void selectLiveAccount(const QString& name = "Club TV") {
        setLive(true, true, false);
        LiveStreamAccount account(name);
        account.type = static_cast<int64_t>(LiveStreamServiceType::Other);
        account.setStreamLink("rtmp://127.0.0.1/live/");
        account.key = "club";
        account.addToLiveStreamAccounts(defaults, secrets);
        defaults.setInteger("SettingsLiveStreamSavingStateKey", 1);
    }

    // The side bar's shown buttons and zoom presets, in the screen's coordinates.
    std::vector<std::pair<QString, QRect>> sidebarButtons() const {
        std::vector<std::pair<QString, QRect>> shown;
        const auto add = [&](QWidget* w, const QString& name) {
            if (w->isVisibleTo(view.get())) shown.emplace_back(name, QRect(w->mapTo(view.get(), QPoint(0, 0)), w->size()));
        };
        for (ScreenButton* button : view->findChildren<ScreenButton*>())
            if (!view->topBar()->isAncestorOf(button)) add(button, button->currentImage());
        for (int i = 0; i < CameraZoomControls::kButtons; ++i) add(view->zoomButton(i), view->zoomButton(i)->objectName());
        return shown;
    }
};
}  // namespace

TEST_F(ViewFixture, TheTopBarSitsOppositeTheBoardAndTheSideBarHoldsTheControls) {
    // Location 1 falls in the 0 to 2 range that moves the bar to the foot; location 4 leaves it at
    // the top.
    for (const int location : {4, 1}) {
        sb.setScoreboardLocation(static_cast<ScoreboardLocation>(location));
        CameraScreenView& screen = show();
        const QImage image = grab(QStringLiteral("camera-screen-location-%1").arg(location));
        const bool atBottom = location <= 2;
        // 360 is half of the 720 px height that show() sets, so a bar whose top lies below it is
        // in the lower half.
        EXPECT_EQ(screen.topBar()->geometry().top() > 360, atBottom) << location;
        EXPECT_TRUE(screen.startResumeButton()->isVisibleTo(&screen));
        EXPECT_FALSE(screen.stopButton()->isEnabled());
        EXPECT_FALSE(screen.liveStreamIconButton()->isVisibleTo(&screen)) << "live streaming is off";
        // The record button's red dot is drawn at its centre.
        const QPoint centre = screen.startResumeButton()->mapTo(&screen, screen.startResumeButton()->rect().center());
        // The grabbed image is in device pixels, so the logical point is scaled by
        // devicePixelRatio before sampling.
        const QColor dot = image.pixelColor(centre * image.devicePixelRatio());
        EXPECT_GT(dot.red(), 180);
        EXPECT_LT(dot.green(), 90);
    }
}

// Builds a live, streaming session with statistics, starts recording, then toggles to pause, so
// the veil appears while the live button is also shown.
TEST_F(ViewFixture, APausedRecordingVeilsThePictureButNotTheControls) {
    selectLiveAccount();
    CameraScreenView& screen = show();
    liveState(TQLiveStreamState::Streaming);
    controller->connectionStatistics(statistics(2500000, 3 * 1048576, 0.2));
    startRecordingNow();
    controller->toggleStartRecordingFromUI();  // pause
    ASSERT_TRUE(controller->pausedGraphicShown());
    const QImage image = grab("camera-screen-paused-live");
    EXPECT_TRUE(screen.pausedOverlay()->isVisibleTo(&screen));
    EXPECT_TRUE(screen.liveStreamIconButton()->isVisibleTo(&screen));
    EXPECT_TRUE(screen.liveStreamIconButton()->isSelected());
    // The veil lightens the dark picture; the controls stay above it.
    const QColor veiled = image.pixelColor(QPoint(400, 400) * image.devicePixelRatio());
    EXPECT_GT(veiled.lightness(), 100);
    // A widget's children() order is also its stacking order, with later siblings painted over
    // earlier ones. A veil that comes before the top bar therefore lies beneath it.
    const int children = static_cast<int>(screen.children().size());
    const int veilIndex = static_cast<int>(screen.children().indexOf(screen.pausedOverlay()));
    const int barIndex = static_cast<int>(screen.children().indexOf(screen.topBar()));
    EXPECT_LT(veilIndex, barIndex);
    EXPECT_LT(barIndex, children);
}

// Adding a second widget hides the first. removeCurrentControls hides the container, but
// controlsVC still returns the last widget added.
TEST_F(ViewFixture, TheControlsContainerHoldsOneScreenAtATime) {
    CameraScreenView& screen = show();
    // These widgets have no parent until they are added; addControlsToContainerView reparents them
    // into the container, so the view's widget tree owns them.
    auto* clock = new QWidget;
    auto* rack = new QWidget;
    screen.addControlsToContainerView(clock);
    EXPECT_TRUE(screen.controlsContainerView()->isVisibleTo(&screen));
    EXPECT_EQ(clock->parentWidget(), screen.controlsContainerView());
    screen.addControlsToContainerView(rack);
    EXPECT_FALSE(clock->isVisibleTo(&screen));
    EXPECT_TRUE(rack->isVisibleTo(&screen));
    EXPECT_EQ(screen.controlsVC(), rack);
    screen.removeCurrentControls();
    EXPECT_FALSE(screen.controlsContainerView()->isVisibleTo(&screen));
    EXPECT_EQ(screen.controlsVC(), rack) << "kept until replaced";
}

// Once partner controls are shown, un-hiding the control views does not bring back the top bar or
// the record button, and the controller reports the live button as hidden until the partner
// controls go away.
TEST_F(ViewFixture, ControlViewsStayHiddenWhileThePartnerControlsReplaceThem) {
    setLive(true, true, false);
    CameraScreenView& screen = show();
    controller->setControlViewsHidden(true);
    EXPECT_FALSE(screen.topBar()->isVisibleTo(&screen));
    EXPECT_FALSE(screen.startResumeButton()->isVisibleTo(&screen));
    controller->setControlViewsHidden(false);
    EXPECT_TRUE(screen.topBar()->isVisibleTo(&screen));
    EXPECT_TRUE(screen.liveStreamIconButton()->isVisibleTo(&screen));

    controller->showBasketballControls(true);
    controller->setControlViewsHidden(false);
    EXPECT_FALSE(screen.topBar()->isVisibleTo(&screen));
    EXPECT_FALSE(screen.startResumeButton()->isVisibleTo(&screen));
    EXPECT_TRUE(controller->liveStreamIconButton().hidden);
    controller->showBasketballControls(false);
    EXPECT_TRUE(screen.startResumeButton()->isVisibleTo(&screen));
    EXPECT_FALSE(controller->liveStreamIconButton().hidden);
}

// The basketball set-up link may hide the settings button for good; the
// partner's controls hide the whole top bar while they show.
TEST_F(ViewFixture, TheSettingsButtonFollowsTheStoredChoice) {
    // The settings button's hidden state must survive the top bar being hidden and shown again by
    // the partner controls.
    CameraScreenView& screen = show();
    EXPECT_TRUE(screen.settingsButton()->isVisibleTo(&screen));
    controller->setSettingsButtonHidden(true);
    EXPECT_FALSE(screen.settingsButton()->isVisibleTo(&screen));
    EXPECT_TRUE(screen.topBar()->isVisibleTo(&screen));
    controller->showBasketballControls(true);
    EXPECT_FALSE(screen.topBar()->isVisibleTo(&screen));
    controller->showBasketballControls(false);
    EXPECT_TRUE(screen.topBar()->isVisibleTo(&screen));
    EXPECT_FALSE(screen.settingsButton()->isVisibleTo(&screen));
    controller->setSettingsButtonHidden(false);
    EXPECT_TRUE(screen.settingsButton()->isVisibleTo(&screen));
}

TEST_F(ViewFixture, ThePartnerControlsCoverTheScreenAndTheBoardPanelsDoNot) {
    CameraScreenView& screen = show();
    screen.show();  // a hidden widget hears of its resize only when shown
    auto* panel = new QWidget;
    // A board panel with a minimum size is laid out as a panel and so never fills the whole view.
    panel->setMinimumSize(200, 120);
    screen.addControlsToContainerView(panel);
    EXPECT_NE(screen.controlsContainerView()->geometry(), screen.rect()) << "a board panel stays a panel";

    // In partner mode the container covers the view and the added widget fills the container, and
    // both still hold after a resize.
    controller->showBasketballControls(true);
    auto* controls = new QWidget;
    screen.addControlsToContainerView(controls);
    EXPECT_EQ(screen.controlsContainerView()->geometry(), screen.rect());
    EXPECT_EQ(controls->geometry(), screen.controlsContainerView()->rect());
    screen.resize(1024, 768);
    EXPECT_EQ(screen.controlsContainerView()->geometry(), screen.rect());
}

TEST_F(ViewFixture, TheSplashCoversTheScreenUntilTheLaunchCompletes) {
    // Unlike show(), this leaves the splash up and skips advance(0), so the launch is still
    // pending.
    controller = std::make_unique<MainViewController>(settings, sb, secrets, ui, scheduler, services());
    view = std::make_unique<CameraScreenView>(*controller, ui, scheduler);
    view->resize(1280, 720);
    controller->viewDidLoad();
    EXPECT_TRUE(view->splash()->isVisibleTo(view.get()));
    const QImage image = grab("camera-screen-splash");
    // Nothing of the side bar shows through: its record button would be red.
    const QPoint record = view->startResumeButton()->mapTo(view.get(), view->startResumeButton()->rect().center());
    // A red value under 60 at the record button's centre means the splash hides the button's red
    // dot.
    EXPECT_LT(image.pixelColor(record * image.devicePixelRatio()).red(), 60);
    scheduler.advance(0);
    EXPECT_TRUE(controller->launchIsComplete());
}

TEST_F(ViewFixture, TheSideBarsButtonsNeverOverlapAtAnyWindowSize) {
    // A default QSize is empty, with height -1, so the smallest cases resize to minimumSize() and
    // skip the per-preset check below.
    struct Case {
        const char* name;
        QSize size;  // empty: the smallest the window allows
        bool live;
        bool mute;  // the sound button shown
        int location;
    };
    const Case cases[] = {
        {"smallest-live", {}, true, false, 4},
        {"smallest-live-mute", {}, true, true, 4},
        {"smallest-live-bar-below", {}, true, false, 1},
        {"smallest", {}, false, false, 4},
        {"720p-live", {1280, 720}, true, false, 4},
        {"720p-live-mute", {1280, 720}, true, true, 4},
        {"720p-live-bar-below", {1280, 720}, true, false, 1},
        {"720p", {1280, 720}, false, false, 4},
        {"1080p-live-mute", {1920, 1080}, true, true, 4},
        {"1080p-live", {1920, 1080}, true, false, 4},
        {"1080p", {1920, 1080}, false, false, 4},
    };
    // The account and zoom indicator are set once, before the loop; each case then changes the
    // location, live state and sound button before show() builds a fresh screen.
    selectLiveAccount();
    defaults.setBool("SettingsShowZoomIndicatorKey", true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sb.setScoreboardLocation(static_cast<ScoreboardLocation>(c.location));
        setLive(c.live, true, false);
        defaults.setBool("SettingsShowAudioControlKey", c.mute);
        CameraScreenView& screen = show();
        screen.resize(c.size.isEmpty() ? screen.minimumSize() : c.size);
        grab(QStringLiteral("camera-screen-sidebar-%1").arg(c.name));
        EXPECT_EQ(screen.liveStreamIconButton()->isVisibleTo(&screen), c.live);
        EXPECT_TRUE(screen.cameraZoomView()->isVisibleTo(&screen));
        // Only windows at least 720 px tall must show every zoom preset; smaller ones may drop
        // some.
        if (c.size.height() >= 720) {
            for (int i = 0; i < CameraZoomControls::kButtons; ++i)
                EXPECT_TRUE(screen.zoomButton(i)->isVisibleTo(&screen)) << "room for every preset: " << i;
        }
        const auto shown = sidebarButtons();
        // The bools add 0 or 1 each, so a live case with the sound button needs at least 5
        // buttons.
        EXPECT_GE(shown.size(), size_t(3 + c.live + c.mute)) << "record, stop and photo always";
        for (size_t i = 0; i < shown.size(); ++i) {
            EXPECT_TRUE(screen.rect().contains(shown[i].second)) << shown[i].first.toStdString() << " is cut";
            for (size_t j = i + 1; j < shown.size(); ++j)
                EXPECT_FALSE(shown[i].second.intersects(shown[j].second))
                    << shown[i].first.toStdString() << " overlaps " << shown[j].first.toStdString();
        }
        // The view is reset before the controller because the view holds a reference to the
        // controller.
        view.reset();
        controller.reset();
    }
}

// An account's name from someone's link is shown in the live status as written.
// "Show Status Bar" off: the desktop's bars give way and the camera window
// fills its screen; switched on again in the settings, the window comes back.
TEST_F(ViewFixture, WithoutTheStatusBarTheCameraWindowFillsItsScreen) {
    // Set before show(), so the controller starts with the status bar off.
    defaults.setBool("SettingsShowStatusBarKey", false);
    CameraScreenView& screen = show();
    MainWindow window;
    window.show();
    // release() hands the view to the window, so the fixture no longer deletes it while `screen`
    // still refers to it.
    window.setRootViewController(view.release());  // the window owns its screen, as in the program
    // qWaitFor spins the event loop until the view is shown or the wait times out.
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen.isVisible(); }));
    EXPECT_TRUE(window.isFullScreen());

    // The snapshot of the settings taken before the change is what applyClosedSettings compares
    // against to see that the status bar setting changed.
    const SettingsSnapshot before = SettingsSnapshot::of(settings);
    defaults.setBool("SettingsShowStatusBarKey", true);
    settings.setPreferences();
    controller->applyClosedSettings(before, false);
    EXPECT_FALSE(window.isFullScreen());
}

TEST_F(ViewFixture, TheLiveAccountsNameShowsMarkupAsWritten) {
    const QString markup = shown_text::hostileMarkup();
    selectLiveAccount(markup);
    CameraScreenView& screen = show();
    liveState(TQLiveStreamState::Streaming);
    // The controller must hold the account name exactly as stored before the screen's text is
    // checked.
    ASSERT_EQ(controller->liveStreamLabelText(), markup);
    grab("camera-screen-markup-account-name");
    // On failure, lists the texts found in the window, joined by " | ".
    EXPECT_TRUE(shown_text::showsAsWritten(screen, markup)) << shown_text::inWindow(screen).join(" | ").toStdString();
}

// The live status beside the picture: a long account name is shortened so that the
// status never runs under the side bar and its statistics always show whole.
TEST_F(ViewFixture, ALongAccountNameGivesWaySoTheStatisticsStayOnTheScreen) {
    // Each window, script and length runs with its own fresh screen, giving 27 runs.
    const QSize windows[] = {{1024, 600}, {1280, 720}, {1920, 1080}};
    const struct {
        const char* script;
        const char* words;
    } scripts[] = {
        {"latin", "Club Alpha "},
        {"cjk", "\u6771\u4eac\u30b9\u30dd\u30fc\u30c4\u30af\u30e9\u30d6"},
        {"arabic", "\u0646\u0627\u062f\u064a \u0627\u0644\u0641\u062c\u0631 "},
    };
    for (const QSize& window : windows) {
        for (const auto& script : scripts) {
            // Lengths of 1, 90 and 1024 characters test a name from very short to far too long for
            // the status.
            for (const int length : {1, 90, 1024}) {
                QString name;
                while (name.size() < length) name += QString::fromUtf8(script.words);
                name = name.left(length).trimmed();
                SCOPED_TRACE(QStringLiteral("%1x%2 %3 %4").arg(QString::number(window.width()), QString::number(window.height()),
                                 QLatin1String(script.script), QString::number(length)).toStdString());
                selectLiveAccount(name);
                CameraScreenView& screen = show();
                screen.resize(window);
                screen.show();  // the status lays out its name and statistics as shown
                liveState(TQLiveStreamState::Streaming);
                controller->connectionStatistics(statistics(2500000, 3 * 1048576, 0.2));
                // Lets queued layout and label updates run before the geometry is read.
                QCoreApplication::processEvents();
                const QString stats = controller->liveStreamStatsText();
                ASSERT_FALSE(stats.isEmpty());
                QLabel* statsLabel = nullptr;
                // Finds the statistics label by its exact text; if several match, the last one
                // found is used.
                for (QLabel* label : screen.findChildren<QLabel*>())
                    if (label->text() == stats) statsLabel = label;
                ASSERT_TRUE(statsLabel);
                // The status is taken to be the label's parent widget, and its rect is mapped into
                // the screen's coordinates.
                const QWidget* status = statsLabel->parentWidget();
                const QRect statusRect(status->mapTo(&screen, QPoint(0, 0)), status->size());
                const QRect sideBar(screen.sideBar()->mapTo(&screen, QPoint(0, 0)), screen.sideBar()->size());
                EXPECT_TRUE(screen.rect().contains(statusRect)) << statusRect.width() << " px wide";
                EXPECT_FALSE(statusRect.intersects(sideBar)) << "the live status runs under the side bar";
                // A label at least as wide as its sizeHint shows its text without being cut.
                EXPECT_GE(statsLabel->width(), statsLabel->sizeHint().width()) << "the statistics are cut";
                EXPECT_TRUE(status->rect().contains(statsLabel->geometry())) << "the statistics are off the status";
                // Saves a picture only for the 90-character Latin name, one per window width.
                if (length == 90 && script.script == std::string("latin")) grab(QStringLiteral("camera-screen-long-account-%1").arg(window.width()));
                view.reset();
                controller.reset();
            }
        }
    }
}
