/*
 * Holds weak pointers to whichever status widgets are registered and keeps the battery widgets in
 * step with a BatterySource whose level and state signals call batteryLevelChanged and
 * batteryStateChanged. Every battery setter, and registerStatusWidgets, refreshes at once, so a
 * new widget never waits for the next battery signal. Button taps are not handled here but posted
 * to the NotificationCenter with the tapped object as payload. The percentage helpers are static
 * and pure, so the label text and the gauge share one rounding rule.
 */
#include "main_screen/UIEngine.h"

#include "app/BatteryView.h"
#include "main_screen/BlinkingImage.h"
#include "main_screen/MainScreenNotifications.h"
#include "main_screen/RecordingTimeLabel.h"
#include "main_screen/UPowerBatterySource.h"
#include "platform/NotificationCenter.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>

UIEngine::UIEngine(NotificationCenter& center, BatterySource* battery, QObject* parent)
    : QObject(parent), m_center(center), m_battery(battery) {
    // With no battery nothing is connected, and batteryStatus() yields a default status, so the
    // battery widgets are hidden.
    if (battery) {
        connect(battery, &BatterySource::batteryLevelDidChange, this, &UIEngine::batteryLevelChanged);
        connect(battery, &BatterySource::batteryStateDidChange, this, &UIEngine::batteryStateChanged);
    }
}

// Built once, on the first call; every later call returns the same engine.
UIEngine& UIEngine::getInstance() {
    // The battery reader belongs to the application, so it closes its bus
    // connection while Qt still runs.
    static UIEngine engine(NotificationCenter::defaultCenter(),
                           new UPowerBatterySource(QCoreApplication::instance()));
    return engine;
}

void UIEngine::setBatteryPctLabel(QLabel* label) {
    m_batteryPctLabel = label;
    // Only the level path is run, because the label does not depend on the charge state.
    batteryLevelChanged();
}

void UIEngine::setBatteryView(BatteryView* view) {
    m_batteryView = view;
    batteryLevelChanged();
}

void UIEngine::setBatteryChargeView(QWidget* view) {
    m_batteryChargeView = view;
    // Both paths run because the charge view is hidden by the level path and shown only by the
    // state path.
    updateBatteryLevelAndState();
}

void UIEngine::registerStatusWidgets(const StatusWidgets& widgets) {
    m_recordingTimerLabel = widgets.recordingTimerLabel;
    m_recordingLight = widgets.recordingLight;
    m_audioButton = widgets.audioButton;
    // All four places are overwritten, so a null entry clears a button registered earlier.
    for (size_t i = 0; i < widgets.zoomButtons.size(); ++i) m_zoomButtons[i] = widgets.zoomButtons[i];
    m_liveStreamStatsLabel = widgets.liveStreamStatsLabel;
    m_batteryPctLabel = widgets.batteryPctLabel;
    m_batteryView = widgets.batteryView;
    m_batteryChargeView = widgets.batteryChargeView;
    // One refresh once every battery widget is in place, rather than one per setter.
    updateBatteryLevelAndState();
}

void UIEngine::startTimerLabel() {
    // Either widget may be missing; the other still starts.
    if (m_recordingTimerLabel) m_recordingTimerLabel->start();
    if (m_recordingLight) m_recordingLight->start();
}

void UIEngine::pauseTimerLabel() {
    if (m_recordingTimerLabel) m_recordingTimerLabel->pause();
    if (m_recordingLight) m_recordingLight->pause();
}

void UIEngine::stopTimerLabel() {
    if (m_recordingTimerLabel) m_recordingTimerLabel->stop();
    if (m_recordingLight) m_recordingLight->stop();
}

void UIEngine::toggleAudio(QObject* button) {
    // The button travels as the notification's value, so receivers can tell which screen's button
    // was tapped.
    m_center.post(QString::fromLatin1(kEngineToggleAudio), QVariant::fromValue(button));
}

void UIEngine::toggleZoom(QObject* button) {
    m_center.post(QString::fromLatin1(kEngineToggleCameraZoom), QVariant::fromValue(button));
}

void UIEngine::settingsAction(QObject* sender) {
    m_center.post(QString::fromLatin1(kEngineSettingsActionNotification), QVariant::fromValue(sender));
}

BatteryStatus UIEngine::batteryStatus() const {
    return m_battery ? m_battery->status() : BatteryStatus{};
}

std::optional<int64_t> UIEngine::batteryPercent(std::optional<double> level) {
    // Out of range (the platform's -1 for "unknown", say) is as unknown as none.
    if (!level || !std::isfinite(*level) || *level < 0.0 || *level > 1.0) return std::nullopt;
    // Truncated, but not below what the level means: 0.58 × 100 is
    // 57.99999999999999 in binary floating point and must read 58.
    return static_cast<int64_t>(std::trunc(*level * 100.0 + 1e-9));
}

QString UIEngine::batteryPercentText(std::optional<double> level) {
    const std::optional<int64_t> percent = batteryPercent(level);
    // For example 0.999 gives 99 and reads "99%", because the value is truncated, not rounded.
    return percent ? QStringLiteral("%1%").arg(*percent) : QStringLiteral("--%");
}

void UIEngine::updateBatteryLevelAndState() {
    batteryLevelChanged();
    batteryStateChanged();
}

void UIEngine::batteryLevelChanged() {
    const BatteryStatus status = batteryStatus();
    if (m_batteryPctLabel) {
        m_batteryPctLabel->setVisible(status.present);
        // The text is only set while a battery is present; while absent, the label is hidden and
        // keeps its old text.
        if (status.present) m_batteryPctLabel->setText(batteryPercentText(status.level));
    }
    if (m_batteryView) {
        m_batteryView->setVisible(status.present);
        if (status.present) {
            // An unknown level leaves the gauge empty rather than showing a made-up value.
            const std::optional<int64_t> percent = batteryPercent(status.level);
            m_batteryView->setEnabled(percent.has_value());
            if (percent) m_batteryView->setCurrentValue(*percent);
        }
    }
    // This path can only hide the charge view; showing it depends on the state, which
    // batteryStateChanged checks.
    if (m_batteryChargeView && !status.present) m_batteryChargeView->setVisible(false);
}

void UIEngine::batteryStateChanged() {
    if (!m_batteryChargeView) return;
    const BatteryStatus status = batteryStatus();
    m_batteryChargeView->setVisible(status.present &&
                                    (status.state == BatteryState::Charging || status.state == BatteryState::Full));
}
