#pragma once
#include <QWidget>
#include <array>

class BasketballViewController;
class BatteryView;
class BlinkingImage;
class QLabel;
class QPushButton;
class RecordingTimeLabel;
class UIEngine;

// The top of the basketball controls' column: the recording light and time,
// the stream's statistics, the battery, the four zoom presets and the mute
// button. The recording and live code drive them through UIEngine once they
// are registered there; their taps go to the controller. Children carry
// object names ("recordingTime", "zoom1", "audio", ...) for tests. GUI thread.
class BasketballStatusWidget final : public QWidget {
    Q_OBJECT
public:
    BasketballStatusWidget(BasketballViewController& controller, QWidget* parent = nullptr);

    // Puts these widgets in the registry in place of the camera screen's.
    void registerWith(UIEngine& ui);

    RecordingTimeLabel* recordingTime() const { return m_time; }
    BlinkingImage* recordingLight() const { return m_light; }
    QLabel* statsLabel() const { return m_stats; }
    QPushButton* zoomButton(int index) const { return m_zoom.at(size_t(index)); }
    QPushButton* audioButton() const { return m_audio; }

private:
    BasketballViewController& m_controller;
    BlinkingImage* m_light = nullptr;
    RecordingTimeLabel* m_time = nullptr;
    QLabel* m_stats = nullptr;
    QLabel* m_batteryPct = nullptr;
    BatteryView* m_battery = nullptr;
    QLabel* m_charging = nullptr;
    std::array<QPushButton*, 4> m_zoom{};
    QPushButton* m_audio = nullptr;
};
