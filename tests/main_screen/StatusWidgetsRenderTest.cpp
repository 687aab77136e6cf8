// Renders the registry's status widgets offscreen. With
// VARDLO_SCREENSHOT_DIR set, the picture is kept there to be looked at.
#include "app/BatteryView.h"
#include "main_screen/BlinkingImage.h"
#include "main_screen/RecordingTimeLabel.h"
#include "main_screen/UIEngine.h"
#include "platform/Clock.h"
#include "platform/NotificationCenter.h"
#include "platform/Scheduler.h"
#include "FakeBatterySource.h"

#include <QCoreApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Each of the four bars is given its own battery status and light step, and the engine is pointed
// at each bar in turn, so a bar keeps whatever its widgets showed when the engine moved on to the
// next bar.
TEST(StatusWidgetsRenderTest, LightTimerAndBatteryInABar) {
    ManualClock clock;
    ManualScheduler scheduler(clock);
    NotificationCenter center;
    FakeBatterySource battery;
    UIEngine engine(center, &battery);

    QWidget panel;
    panel.setStyleSheet("background: rgb(14,16,24); color: white;");
    auto* rows = new QVBoxLayout(&panel);
    // The pointers in a Row do not own their widgets. Each widget is parented to its bar, and each
    // bar is parented to the panel, so Qt deletes all of them along with the panel.
    struct Row {
        BlinkingImage* light;
        RecordingTimeLabel* time;
        QLabel* percent;
        BatteryView* gauge;
        QLabel* charge;
    };
    std::vector<Row> bars;
    for (int i = 0; i < 4; ++i) {
        auto* bar = new QWidget(&panel);
        auto* h = new QHBoxLayout(bar);
        Row r{new BlinkingImage(scheduler, bar), new RecordingTimeLabel(scheduler, bar), new QLabel(bar),
              new BatteryView(bar), new QLabel(QStringLiteral("\u26A1"), bar)};
        r.light->setFixedSize(18, 18);
        r.gauge->setFixedSize(40, 20);
        h->addWidget(r.light);
        h->addWidget(r.time);
        h->addStretch(1);
        h->addWidget(r.charge);
        h->addWidget(r.percent);
        h->addWidget(r.gauge);
        rows->addWidget(bar);
        bars.push_back(r);
    }
    // The panel is sized before it is shown, so the grabbed picture always has the same 360 by 200
    // size.
    panel.resize(360, 200);
    panel.show();

    const struct {
        BatteryStatus battery;
        int lightStep;  // 0 blinking lit, 1 paused, 2 blinking live, 3 stopped
    } looks[] = {{{true, 0.576, BatteryState::Unplugged}, 0},
                 {{true, 0.18, BatteryState::Charging}, 1},
                 {{true, std::nullopt, BatteryState::Charging}, 2},
                 {{true, 0.05, BatteryState::Unplugged}, 3}};
    for (size_t i = 0; i < bars.size(); ++i) {
        engine.setRecordingTimerLabel(bars[i].time);
        engine.setRecordingLight(bars[i].light);
        engine.setBatteryPctLabel(bars[i].percent);
        engine.setBatteryView(bars[i].gauge);
        engine.setBatteryChargeView(bars[i].charge);
        bars[i].gauge->setAnimate(false);
        battery.set(looks[i].battery);
        // The live-stream flag is set before the timer starts, so this bar's light starts in the
        // live colour rather than switching to it later.
        if (looks[i].lightStep == 2) bars[i].light->setIsLiveStream(true);
        engine.startTimerLabel();
        // Each bar runs longer than the one before it: 61 s for the first, 122 s for the second,
        // 183 s for the third and 244 s for the fourth. This keeps the bars' times apart in the
        // picture.
        scheduler.advance(61.0 * (i + 1));
        // Pausing and stopping come only after the advance. The paused bar therefore keeps a
        // non-zero time, while the stopped bar is reset to "00:00:00", which the last check relies
        // on.
        if (looks[i].lightStep == 1) engine.pauseTimerLabel();
        if (looks[i].lightStep == 3) engine.stopTimerLabel();
        scheduler.advance(1.25 * 8);
    }
    // Pending events are processed before the grab, so the layouts take in the labels' new text
    // widths.
    QCoreApplication::processEvents();  // the labels' new widths
    const QImage image = panel.grab().toImage();
    const QString dir = qEnvironmentVariable("VARDLO_SCREENSHOT_DIR");
    if (!dir.isEmpty()) image.save(QDir(dir).filePath("status-widgets.png"));
    // The third bar's level is unknown, so its label must show no number.
    EXPECT_EQ(bars[2].percent->text(), "--%");
    EXPECT_EQ(bars[3].time->text(), "00:00:00");  // stopped
}

}  // namespace
