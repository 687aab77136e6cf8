/*
 * These tests check UIEngine against manual time and a fake battery. They cover widget
 * registrations that empty out when their widgets are destroyed, a timer label and a recording
 * light that start, pause, resume and stop together, and button taps posted as notifications. They
 * also check that the battery widgets follow each status the fake source announces, and that raw
 * levels become percent text. Time moves only when a test calls scheduler.advance, so every
 * expected timer text follows from the advances shown.
 */
#include "app/BatteryView.h"
#include "main_screen/BlinkingImage.h"
#include "main_screen/MainScreenNotifications.h"
#include "main_screen/RecordingTimeLabel.h"
#include "main_screen/UIEngine.h"
#include "platform/Clock.h"
#include "platform/NotificationCenter.h"
#include "platform/Scheduler.h"
#include "FakeBatterySource.h"

#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {

// The members are built in the order they are declared: the clock before the scheduler that reads
// it, and the center and battery before the engine that is given them. The engine is also
// destroyed before them.
class UIEngineTest : public ::testing::Test {
protected:
    ManualClock clock;
    ManualScheduler scheduler{clock};
    NotificationCenter center;
    FakeBatterySource battery;
    UIEngine engine{center, &battery};
};

TEST_F(UIEngineTest, RegistrationsGoEmptyWhenTheirWidgetsAreDestroyed) {
    const struct {
        const char* name;
        std::function<QWidget*()> make;  // registers a new widget and returns it
        std::function<QObject*()> get;
    } places[] = {
        {"recordingTimerLabel", [&] { auto* w = new RecordingTimeLabel(scheduler); engine.setRecordingTimerLabel(w); return w; },
         [&] { return engine.recordingTimerLabel(); }},
        {"recordingLight", [&] { auto* w = new BlinkingImage(scheduler); engine.setRecordingLight(w); return w; },
         [&] { return engine.recordingLight(); }},
        {"zoomButton1", [&] { auto* w = new QPushButton; engine.setZoomButton1(w); return w; }, [&] { return engine.zoomButton1(); }},
        {"zoomButton2", [&] { auto* w = new QPushButton; engine.setZoomButton2(w); return w; }, [&] { return engine.zoomButton2(); }},
        {"zoomButton3", [&] { auto* w = new QPushButton; engine.setZoomButton3(w); return w; }, [&] { return engine.zoomButton3(); }},
        {"zoomButton4", [&] { auto* w = new QPushButton; engine.setZoomButton4(w); return w; }, [&] { return engine.zoomButton4(); }},
        {"audioButton", [&] { auto* w = new QPushButton; engine.setAudioButton(w); return w; }, [&] { return engine.audioButton(); }},
        {"liveStreamStatsLabel", [&] { auto* w = new QLabel; engine.setLiveStreamStatsLabel(w); return w; },
         [&] { return engine.liveStreamStatsLabel(); }},
        {"batteryPctLabel", [&] { auto* w = new QLabel; engine.setBatteryPctLabel(w); return w; },
         [&] { return engine.batteryPctLabel(); }},
        {"batteryView", [&] { auto* w = new BatteryView; engine.setBatteryView(w); return w; }, [&] { return engine.batteryView(); }},
        {"batteryChargeView", [&] { auto* w = new QLabel; engine.setBatteryChargeView(w); return w; },
         [&] { return engine.batteryChargeView(); }},
    };
    for (const auto& place : places) {
        SCOPED_TRACE(place.name);
        // The test owns each widget, not the engine, so resetting the pointer is how a test
        // destroys a registered widget.
        std::unique_ptr<QWidget> first(place.make());
        EXPECT_EQ(place.get(), first.get());
        std::unique_ptr<QWidget> second(place.make());  // the latest registration wins
        EXPECT_EQ(place.get(), second.get());
        // The first widget is still alive at this point. Even so, destroying the latest widget
        // leaves the registration empty rather than falling back to the earlier one.
        second.reset();
        EXPECT_EQ(place.get(), nullptr);
    }
    // Everything empty: the operations do nothing.
    engine.startTimerLabel();
    engine.pauseTimerLabel();
    engine.stopTimerLabel();
    battery.set({true, 0.5, BatteryState::Charging});
    engine.updateBatteryLevelAndState();
}

// Here is the timeline the test expects. After 2.05 s the label shows "00:00:02" in whole seconds.
// During a 5 s pause it stays at 2 and the light is a steady orange. Resuming for 1 s gives 3,
// because paused time is not counted. Stopping resets everything.
TEST_F(UIEngineTest, TimerAndLightStartPauseResumeAndStopTogether) {
    RecordingTimeLabel label(scheduler);
    BlinkingImage light(scheduler);
    engine.setRecordingTimerLabel(&label);
    engine.setRecordingLight(&light);
    EXPECT_EQ(label.text(), "00:00:00");
    // Before the timer starts, the light is fully transparent.
    EXPECT_DOUBLE_EQ(light.light().alpha(), 0.0);

    engine.startTimerLabel();
    scheduler.advance(2.05);
    EXPECT_EQ(label.text(), "00:00:02");
    EXPECT_EQ(light.light().mode(), BlinkingLight::Mode::Blinking);
    EXPECT_EQ(light.light().image(), "RecordLightRed");

    engine.pauseTimerLabel();
    scheduler.advance(5);
    EXPECT_EQ(label.text(), "00:00:02");
    EXPECT_EQ(light.light().image(), "RecordLightOrange");
    EXPECT_DOUBLE_EQ(light.light().alpha(), 1.0);

    light.setIsLiveStream(true);  // resumed while live: blue
    engine.startTimerLabel();
    scheduler.advance(1.0);
    EXPECT_EQ(label.text(), "00:00:03");
    EXPECT_EQ(light.light().image(), "RecordLightBlue");

    engine.stopTimerLabel();
    EXPECT_EQ(label.text(), "00:00:00");
    EXPECT_DOUBLE_EQ(light.light().alpha(), 0.0);
    // No pending tasks remain, which shows that stopping cancels both the timer's ticks and the
    // light's blinking rather than only freezing them.
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

TEST_F(UIEngineTest, ButtonTapsArePostedWithTheButton) {
    QPushButton zoom, audio, settings;
    const struct {
        const char* name;
        std::function<void()> tap;
        QObject* button;
    } taps[] = {
        {kEngineToggleAudio, [&] { engine.toggleAudio(&audio); }, &audio},
        {kEngineToggleCameraZoom, [&] { engine.toggleZoom(&zoom); }, &zoom},
        {kEngineSettingsActionNotification, [&] { engine.settingsAction(&settings); }, &settings},
    };
    for (const auto& t : taps) {
        std::vector<Notification> seen;
        // The observer exists only around a single tap, so each pass sees just the notifications
        // that this tap posts.
        const auto token = center.addObserver({}, [&](const Notification& n) { seen.push_back(n); });
        t.tap();
        center.removeObserver(token);
        ASSERT_EQ(seen.size(), 1u) << t.name;
        EXPECT_EQ(seen[0].name, t.name);
        EXPECT_EQ(seen[0].object.value<QObject*>(), t.button);
        EXPECT_TRUE(seen[0].userInfo.isEmpty());
    }
}

struct BatteryWidgets {
    // The window is declared first, so it is destroyed last. Each child is destroyed earlier and
    // removes itself from the window, so the window never deletes it a second time. Because the
    // window is shown, isVisible reflects only the child's own hidden flag.
    QWidget window;  // so visibility means what it says; goes last
    QLabel percent;
    BatteryView gauge;
    QLabel charging;
    BatteryWidgets() {
        percent.setParent(&window);
        gauge.setParent(&window);
        charging.setParent(&window);
        window.show();
    }
};

// Levels are truncated rather than rounded: 0.576 shows 57% and 0.999 shows 99%. The charging
// image shows for Charging and Full only. An unknown level shows "--%" with the gauge disabled,
// and a missing battery hides all three widgets.
TEST_F(UIEngineTest, BatteryWidgetsShowTheLevelTruncatedAndTheChargingImage) {
    BatteryWidgets w;
    engine.setBatteryPctLabel(&w.percent);
    engine.setBatteryView(&w.gauge);
    engine.setBatteryChargeView(&w.charging);
    const struct {
        BatteryStatus status;
        bool shown;
        QString text;
        int64_t gauge;  // -1: gauge shows no level
        bool charging;
    } cases[] = {
        {{true, 0.576, BatteryState::Unplugged}, true, "57%", 57, false},
        {{true, 0.5, BatteryState::Charging}, true, "50%", 50, true},
        {{true, 1.0, BatteryState::Full}, true, "100%", 100, true},
        {{true, 0.999, BatteryState::Unknown}, true, "99%", 99, false},
        {{true, std::nullopt, BatteryState::Charging}, true, "--%", -1, true},
        {{false, 0.8, BatteryState::Charging}, false, {}, -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(qPrintable(c.text));
        battery.set(c.status);  // announced: the engine follows without being asked
        EXPECT_EQ(w.percent.isVisible(), c.shown);
        EXPECT_EQ(w.gauge.isVisible(), c.shown);
        EXPECT_EQ(w.charging.isVisible(), c.charging);
        // Hidden widgets keep whatever text they had, so a hidden case checks only visibility.
        if (!c.shown) continue;
        EXPECT_EQ(w.percent.text(), c.text);
        if (c.gauge >= 0) {
            EXPECT_EQ(w.gauge.currentValue(), c.gauge);
            EXPECT_TRUE(w.gauge.enabled());
        } else {
            EXPECT_FALSE(w.gauge.enabled());
            EXPECT_FALSE(w.percent.text().contains(QRegularExpression("\\d"))) << "an unknown level is no number";
        }
    }
}

TEST_F(UIEngineTest, WithoutABatteryTheWidgetsAreHiddenWhenRegistered) {
    // This engine has no battery source at all, so hiding the widgets must happen when they are
    // registered, since no status announcement will ever arrive.
    UIEngine noBattery(center, nullptr);
    BatteryWidgets w;
    noBattery.setBatteryPctLabel(&w.percent);
    noBattery.setBatteryView(&w.gauge);
    noBattery.setBatteryChargeView(&w.charging);
    EXPECT_FALSE(w.percent.isVisible());
    EXPECT_FALSE(w.gauge.isVisible());
    EXPECT_FALSE(w.charging.isVisible());
}

// Levels within 0 to 1 become whole percents by truncation, but the cases also expect 0.58 to give
// 58%, so plain truncation of the product is not what the engine may do. Values below 0, above 1,
// NaN or absent become "--%".
TEST(UIEngineBatteryText, LevelsBecomeWholePercentsOrNoNumber) {
    EXPECT_EQ(UIEngine::batteryPercentText(0.576), "57%");
    EXPECT_EQ(UIEngine::batteryPercentText(0.0), "0%");
    EXPECT_EQ(UIEngine::batteryPercentText(0.58), "58%");  // 57.99999999999999 after × 100
    EXPECT_EQ(UIEngine::batteryPercentText(0.29), "29%");
    EXPECT_EQ(UIEngine::batteryPercentText(0.5799), "57%");
    EXPECT_EQ(UIEngine::batteryPercentText(1.0), "100%");
    EXPECT_EQ(UIEngine::batteryPercentText(-1.0), "--%");
    EXPECT_EQ(UIEngine::batteryPercentText(1.5), "--%");
    EXPECT_EQ(UIEngine::batteryPercentText(std::nullopt), "--%");
    EXPECT_EQ(UIEngine::batteryPercentText(std::nan("")), "--%");
}

}  // namespace
