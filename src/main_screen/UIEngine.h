#pragma once
#include "app/BatteryView.h"
#include "main_screen/BatterySource.h"
#include "main_screen/BlinkingImage.h"
#include "main_screen/RecordingTimeLabel.h"

#include <QAbstractButton>
#include <QLabel>
#include <QObject>
#include <QPointer>
#include <array>

class NotificationCenter;

// The status widgets of whichever camera screen is showing (recording time,
// recording light, zoom and mute buttons, live statistics, battery), so that
// recording, live and remote code can drive them without knowing the
// screen. Registrations are weak: a widget that is destroyed simply leaves
// its place empty, and operations on an empty place do nothing. Also turns
// the screens' button taps into notifications (MainScreenNotifications.h)
// and keeps the battery widgets current. GUI thread only.
class UIEngine : public QObject {
    Q_OBJECT
public:
    // `battery` may be null (no battery); it must outlive the engine or be a
    // QObject that goes away on its own.
    UIEngine(NotificationCenter& center, BatterySource* battery, QObject* parent = nullptr);

    // The one engine: the default notification centre and UPower's battery.
    static UIEngine& getInstance();

    // The battery the widgets show; null when there is none to read.
    BatterySource* batterySource() const { return m_battery; }

    RecordingTimeLabel* recordingTimerLabel() const { return m_recordingTimerLabel; }
    void setRecordingTimerLabel(RecordingTimeLabel* label) { m_recordingTimerLabel = label; }
    BlinkingImage* recordingLight() const { return m_recordingLight; }
    void setRecordingLight(BlinkingImage* light) { m_recordingLight = light; }
    QAbstractButton* zoomButton1() const { return m_zoomButtons[0]; }
    void setZoomButton1(QAbstractButton* button) { m_zoomButtons[0] = button; }
    QAbstractButton* zoomButton2() const { return m_zoomButtons[1]; }
    void setZoomButton2(QAbstractButton* button) { m_zoomButtons[1] = button; }
    QAbstractButton* zoomButton3() const { return m_zoomButtons[2]; }
    void setZoomButton3(QAbstractButton* button) { m_zoomButtons[2] = button; }
    QAbstractButton* zoomButton4() const { return m_zoomButtons[3]; }
    void setZoomButton4(QAbstractButton* button) { m_zoomButtons[3] = button; }
    // Zoom button 1 to 4 by its place, 0 to 3; null outside.
    QAbstractButton* zoomButton(int index) const { return index >= 0 && index < 4 ? m_zoomButtons[index] : nullptr; }
    QAbstractButton* audioButton() const { return m_audioButton; }
    void setAudioButton(QAbstractButton* button) { m_audioButton = button; }
    QLabel* liveStreamStatsLabel() const { return m_liveStreamStatsLabel; }
    void setLiveStreamStatsLabel(QLabel* label) { m_liveStreamStatsLabel = label; }
    // The battery widgets show the battery's status as soon as they are registered.
    QLabel* batteryPctLabel() const { return m_batteryPctLabel; }
    void setBatteryPctLabel(QLabel* label);
    BatteryView* batteryView() const { return m_batteryView; }
    void setBatteryView(BatteryView* view);
    QWidget* batteryChargeView() const { return m_batteryChargeView; }
    void setBatteryChargeView(QWidget* view);

    // One screen's whole set, in place of whatever was registered before
    // (a widget left null leaves its place empty).
    struct StatusWidgets {
        RecordingTimeLabel* recordingTimerLabel = nullptr;
        BlinkingImage* recordingLight = nullptr;
        QAbstractButton* audioButton = nullptr;
        std::array<QAbstractButton*, 4> zoomButtons{};
        QLabel* liveStreamStatsLabel = nullptr;
        QLabel* batteryPctLabel = nullptr;
        BatteryView* batteryView = nullptr;
        QWidget* batteryChargeView = nullptr;
    };
    void registerStatusWidgets(const StatusWidgets& widgets);

    // Timer label and light together: counting and blinking, held and
    // steady orange, stopped and hidden.
    void startTimerLabel();
    void pauseTimerLabel();
    void stopTimerLabel();

    // The screens' buttons: each posts its notification with the button.
    void toggleAudio(QObject* button);
    void toggleZoom(QObject* button);
    void settingsAction(QObject* sender);

    void updateBatteryLevelAndState();
    // The percentage (whole percent, truncated) in the label and the gauge;
    // an unknown level shows "--%" and an empty gauge. With no battery the
    // three battery widgets are hidden.
    void batteryLevelChanged();
    // The charging image shows while charging or full.
    void batteryStateChanged();

    // Whole percent (truncated) of a level from 0 to 1; none when unknown or
    // out of range. The label text: "57%", or "--%" when unknown.
    static std::optional<int64_t> batteryPercent(std::optional<double> level);
    static QString batteryPercentText(std::optional<double> level);

private:
    BatteryStatus batteryStatus() const;

    NotificationCenter& m_center;
    QPointer<BatterySource> m_battery;
    QPointer<RecordingTimeLabel> m_recordingTimerLabel;
    QPointer<BlinkingImage> m_recordingLight;
    QPointer<QAbstractButton> m_zoomButtons[4];
    QPointer<QAbstractButton> m_audioButton;
    QPointer<QLabel> m_liveStreamStatsLabel;
    QPointer<QLabel> m_batteryPctLabel;
    QPointer<BatteryView> m_batteryView;
    QPointer<QWidget> m_batteryChargeView;
};
