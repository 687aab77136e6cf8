/*
 * Keeps the camera's zoom factor in step with four preset buttons, a slider value and pinch
 * gestures, and reports it to the remote and the screen. Preset buttons and remote requests ramp
 * the live session straight to m_currentScale. Pinch changes and slider moves go through
 * scheduleZoomAction. When idle it applies m_sliderValue at once; while recording or streaming it
 * applies it at most once per kZoomInterval. Every path ends in updateZoomUx, which rebuilds the
 * button titles from the session's actual zoom and signals the screen.
 */
#include "main_screen/CameraZoomControls.h"

#include "app/Settings.h"
#include "main_screen/MainScreenRemote.h"
#include "main_screen/MainScreenSession.h"
#include "main_screen/RemoteCodes.h"

#include <algorithm>
#include <cmath>

namespace {
// Rounds to one decimal so values compare as they are displayed: 2.46 becomes 2.5 and 2.04 becomes
// 2.0.
double roundToTenth(double value) {
    return std::round(value * 10.0) / 10.0;
}
}  // namespace

CameraZoomControls::CameraZoomControls(Settings& settings, Scheduler& scheduler, MainScreenRemote& remote, Screen& screen)
    : m_settings(settings), m_scheduler(scheduler), m_remote(remote), m_screen(screen) {}

// Read from the settings on every call, so edited presets take effect at the next button press or
// refresh.
std::array<double, CameraZoomControls::kButtons> CameraZoomControls::presets() const {
    return {m_settings.zoomFactor1(), m_settings.zoomFactor2(), m_settings.zoomFactor3(), m_settings.zoomFactor4()};
}

// Resets only the stored values and the indicator flag; the camera is not told, so its zoom
// changes only at the next action.
void CameraZoomControls::setFocusAndZoomPrefs() {
    m_cameraZoomViewHidden = !m_settings.showZoomIndicator();
    m_sliderValue = kSliderMinimum;
    m_currentScale = 1.0;
    m_screen.changed();
}

void CameraZoomControls::reloadZoomIndicatorSetting() {
    m_cameraZoomViewHidden = !m_settings.showZoomIndicator();
}

void CameraZoomControls::setSliderValue(double value) {
    // Non-finite input is dropped, so the slider keeps its last value instead of becoming NaN.
    if (!std::isfinite(value)) return;
    m_sliderValue = std::clamp(value, kSliderMinimum, kSliderMaximum);
}

void CameraZoomControls::sendZoom(double shown) {
    m_remote.sendStatusText(int64_t(RemoteStatusCode::Zoom), QString::number(shown, 'f', 1));
}

// Out-of-range buttons fall back to the first preset, as button 0 does. The chosen preset is sent
// to the remote, not the zoom the session reaches.
void CameraZoomControls::toggleCameraZoom(int button) {
    const std::array<double, kButtons> p = presets();
    const double preset = button >= 1 && button < kButtons ? p[size_t(button)] : p[0];
    m_currentScale = preset;
    m_screen.liveSession().rampToVideoZoomFactor(m_currentScale);
    updateZoomUx();
    sendZoom(preset);
}

// Unlike a button press this sends no status, so a zoom that came from the remote is not echoed
// back to it.
void CameraZoomControls::rampToZoomFromRemote(double factor) {
    if (!std::isfinite(factor)) return;
    m_currentScale = factor;
    m_screen.liveSession().rampToVideoZoomFactor(m_currentScale);
    updateZoomUx();
}

// Seeds the slider with the current scale through pinchChanged, so the first real change starts
// from it.
double CameraZoomControls::pinchBegan() {
    if (!m_screen.liveSession().zoomIsEnabledOnDevice()) return m_currentScale;
    pinchChanged(m_currentScale);
    return m_currentScale;
}

void CameraZoomControls::pinchChanged(double scale) {
    if (!m_screen.liveSession().zoomIsEnabledOnDevice() || !std::isfinite(scale)) return;
    // The camera follows one event behind, within the slider's range.
    setSliderValue(m_currentScale);
    m_currentScale = scale;
    scheduleZoomAction();
}

void CameraZoomControls::pinchEnded(double scale) {
    if (!m_screen.liveSession().zoomIsEnabledOnDevice() || !std::isfinite(scale)) return;
    // The final scale is clamped to 1..kPinchMaximum for the stored value and the remote;
    // setSliderValue then clamps the slider's copy again to at most 6.
    m_currentScale = std::clamp(scale, 1.0, kPinchMaximum);
    sendZoom(m_currentScale);
    // The end catches the camera up with the pinch's last step (a wheel
    // notch is a whole pinch: begin, one change, end).
    setSliderValue(m_currentScale);
    scheduleZoomAction();
}

void CameraZoomControls::scheduleZoomAction() {
    if (!m_screen.isRecordingOrStreaming()) {
        zoomAction();
        return;
    }
    // A pending timer reads the latest m_sliderValue when it fires, so further requests in the
    // interval are dropped rather than queued.
    if (m_zoomTimer.isActive()) return;
    m_zoomTimer = ScheduledTimer(m_scheduler, m_scheduler.after(kZoomInterval, [this] { zoomAction(); }));
}

void CameraZoomControls::updateZoomSliderValue(double value) {
    setSliderValue(value);
    if (!m_screen.isRecordingOrStreaming()) {
        zoomAction();
        return;
    }
    if (m_zoomTimer.isActive()) return;
    // The scale picks up the slider only when no action is pending; during a pending interval
    // m_currentScale keeps its older value.
    m_currentScale = m_sliderValue;
    scheduleZoomAction();
}

void CameraZoomControls::zoomAction() {
    // Releasing first marks no action as pending, so the next request while recording can schedule
    // a new one.
    m_zoomTimer.release();
    m_screen.liveSession().setZoomScale(m_sliderValue);
    updateZoomUx();
}

int CameraZoomControls::zoomButtonToUpdate(double shown, const std::array<double, kButtons>& presets) {
    // Example with presets 1, 2, 3, 5: shown 2.04 rounds to 2.0 and matches button 2; shown 2.46
    // rounds to 2.5, matches none and is below 3, so button 2; shown 7 returns 4.
    const double v = roundToTenth(shown);
    for (int i = 0; i < kButtons; ++i)
        if (v == roundToTenth(presets[size_t(i)])) return i + 1;
    if (v < presets[1]) return 1;
    if (v < presets[2]) return 2;
    if (v < presets[3]) return 3;
    return 4;
}

QString CameraZoomControls::zoomButtonTitle(double value, bool selected) {
    const double v = roundToTenth(value);
    const QString text = QString::number(v, 'f', 1);
    // Whole values drop the decimal: 2.0 gives "2 x" when selected and "2" otherwise; 1.5 gives
    // "1.5x" or "1.5".
    if (text.endsWith(QLatin1String(".0")))
        return selected ? QStringLiteral("%1 x").arg(int64_t(v)) : QString::number(int64_t(v));
    return selected ? text + QLatin1Char('x') : text;
}

void CameraZoomControls::updateZoomUx() {
    // Titles come from the session's actual zoom, which can differ from m_currentScale while a
    // scheduled action waits.
    const double shown = m_screen.liveSession().zoomScale();
    const std::array<double, kButtons> p = presets();
    const int selected = zoomButtonToUpdate(shown, p);
    for (int i = 0; i < kButtons; ++i) {
        const bool isSelected = i + 1 == selected;
        // Only the selected button shows the live value; the other three show their presets.
        m_buttons[size_t(i)] = {zoomButtonTitle(isSelected ? shown : p[size_t(i)], isSelected), isSelected};
    }
    m_screen.changed();
}
