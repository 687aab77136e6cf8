#pragma once
#include "platform/Scheduler.h"

#include <QString>
#include <functional>

// The recording light without its widget: hidden until started, then a slow
// blink (fully lit, fading out over 1.25 s, again and again), a steady
// orange while paused, hidden again when stopped. Blinks red, or blue for a
// live stream. The fade is computed from the scheduler's clock; while
// blinking the scheduler ticks the owner's redraw.
class BlinkingLight {
public:
    enum class Mode { Hidden, Blinking, Steady };

    static constexpr double kBlinkDuration = 1.25;      // seconds from lit to dark
    static constexpr double kFrameInterval = 1.0 / 30;  // redraws while blinking

    explicit BlinkingLight(Scheduler& scheduler);
    BlinkingLight(const BlinkingLight&) = delete;
    BlinkingLight& operator=(const BlinkingLight&) = delete;

    // Called whenever the look may have changed (image, alpha).
    void setChangeHandler(std::function<void()> handler) { m_changed = std::move(handler); }

    void start();  // blink, from fully lit (also when already blinking)
    void pause();  // steady orange
    void stop();   // hidden

    bool isLiveStream() const { return m_isLiveStream; }
    void setIsLiveStream(bool on);

    // "RecordLightRed", or "RecordLightBlue" for a live stream: the blinking image.
    const QString& stoppedImage() const { return m_stoppedImage; }
    // "RecordLightOrange": the paused image.
    const QString& recordingImage() const { return m_recordingImage; }
    // The image shown now.
    const QString& image() const { return m_image; }
    Mode mode() const { return m_mode; }
    // 0 (invisible) .. 1 (fully lit), now.
    double alpha() const;

private:
    void notify();

    Scheduler& m_scheduler;
    std::function<void()> m_changed;
    ScheduledTimer m_ticker;
    Mode m_mode = Mode::Hidden;
    bool m_isLiveStream = false;
    QString m_stoppedImage;
    QString m_recordingImage;
    QString m_image;
    double m_blinkStart = 0;
};
