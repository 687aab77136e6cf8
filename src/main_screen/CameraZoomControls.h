#pragma once
#include "platform/Scheduler.h"

#include <QString>
#include <array>

class MainScreenRemote;
class MainScreenSession;
class Settings;

// The camera screen's zoom: four preset buttons, a hidden slider that holds
// the zoom factor, and the pinch (Ctrl+wheel, a touchpad or touch pinch).
// Desktop cameras have no ultra-wide lens, so the shown value is the camera's
// zoom factor. While recording or streaming the camera follows a pinch or the
// slider at most once per kZoomInterval, so a fast pinch does not jolt the movie.
// No widgets; lives on the GUI thread.
class CameraZoomControls {
public:
    class Screen {
    public:
        virtual ~Screen() = default;
        virtual MainScreenSession& liveSession() = 0;
        virtual bool isRecordingOrStreaming() const = 0;
        virtual void changed() = 0;
    };

    struct ZoomButton {
        QString title;
        bool selected = false;
    };

    static constexpr int kButtons = 4;
    static constexpr double kSliderMinimum = 1.0;
    static constexpr double kSliderMaximum = 6.0;
    static constexpr double kPinchMaximum = 10.0;
    static constexpr double kZoomInterval = 0.1;

    CameraZoomControls(Settings& settings, Scheduler& scheduler, MainScreenRemote& remote, Screen& screen);

    // The launch set-up: slider at 1, the buttons shown as the settings say.
    void setFocusAndZoomPrefs();
    // A preset button (0 to 3): the camera ramps to its stored value.
    void toggleCameraZoom(int button);
    // A pinch: it begins at the present zoom, follows the scale and ends.
    // pinchBegan returns the scale the pinch starts from.
    double pinchBegan();
    void pinchChanged(double scale);
    void pinchEnded(double scale);
    // The slider moved to `value` (clamped to its range).
    void updateZoomSliderValue(double value);
    // The remote's zoom, already checked: the camera ramps to the factor; no
    // zoom status goes back.
    void rampToZoomFromRemote(double factor);
    // Applies the slider's value to the camera and refreshes the buttons.
    void zoomAction();
    void updateZoomUx();

    // The button (1 to 4) that shows a zoom value: the preset it equals, else
    // the one below the next preset up.
    static int zoomButtonToUpdate(double shown, const std::array<double, kButtons>& presets);
    // A button's title for a value: "2 x", "1.5x" when selected, "2", "1.5" otherwise.
    static QString zoomButtonTitle(double value, bool selected);

    const std::array<ZoomButton, kButtons>& zoomButtons() const { return m_buttons; }
    bool cameraZoomViewHidden() const { return m_cameraZoomViewHidden; }
    // The zoom indicator follows its setting (read again when the settings close).
    void reloadZoomIndicatorSetting();
    double sliderValue() const { return m_sliderValue; }
    double currentScale() const { return m_currentScale; }
    bool zoomTimerPending() const { return m_zoomTimer.isActive(); }

private:
    std::array<double, kButtons> presets() const;
    void setSliderValue(double value);
    void scheduleZoomAction();
    void sendZoom(double shown);

    Settings& m_settings;
    Scheduler& m_scheduler;
    MainScreenRemote& m_remote;
    Screen& m_screen;

    double m_currentScale = 1.0;
    double m_sliderValue = 1.0;
    bool m_cameraZoomViewHidden = true;
    std::array<ZoomButton, kButtons> m_buttons;
    ScheduledTimer m_zoomTimer;
};
