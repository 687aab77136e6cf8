/*
 * Keeps the recording light's mode and image name, and works out its alpha from the scheduler's
 * clock. start, pause and stop each cancel the ticker, set the mode and call the change handler
 * once. Only start sets up a ticker, which calls the handler every frame interval so the owner
 * redraws the fade.
 */
#include "main_screen/BlinkingLight.h"

#include <QEasingCurve>
#include <cmath>

BlinkingLight::BlinkingLight(Scheduler& scheduler)
    : m_scheduler(scheduler),
      m_stoppedImage(QStringLiteral("RecordLightRed")),
      m_recordingImage(QStringLiteral("RecordLightOrange")),
      m_image(m_stoppedImage) {}

void BlinkingLight::setIsLiveStream(bool on) {
    m_isLiveStream = on;
    // Takes effect at the next start, like a running blink keeps its colour.
    m_stoppedImage = on ? QStringLiteral("RecordLightBlue") : QStringLiteral("RecordLightRed");
}

void BlinkingLight::start() {
    // The old ticker is dropped first, so starting again never leaves two tickers running and the
    // blink starts fully lit.
    m_ticker.reset();
    // This picks up a colour that setIsLiveStream chose since the last start.
    m_image = m_stoppedImage;
    m_mode = Mode::Blinking;
    m_blinkStart = m_scheduler.clock().now();
    m_ticker = ScheduledTimer(m_scheduler, m_scheduler.every(kFrameInterval, [this] { notify(); }));
    notify();
}

void BlinkingLight::pause() {
    m_ticker.reset();
    m_image = m_recordingImage;
    m_mode = Mode::Steady;
    notify();
}

void BlinkingLight::stop() {
    m_ticker.reset();
    // The image is left as it is; only the alpha of 0 hides it.
    m_mode = Mode::Hidden;
    notify();
}

double BlinkingLight::alpha() const {
    switch (m_mode) {
    case Mode::Hidden: return 0.0;
    case Mode::Steady: return 1.0;
    case Mode::Blinking: break;
    }
    // For example, 1.5 s after start, fmod gives 0.25, so phase is 0.2. The InOutSine curve gives
    // about 0.095 there, so alpha is about 0.90.
    const double elapsed = std::max(0.0, m_scheduler.clock().now() - m_blinkStart);
    const double phase = std::fmod(elapsed, kBlinkDuration) / kBlinkDuration;
    // Eased at both ends, like a default view animation; each cycle starts lit again.
    static const QEasingCurve curve(QEasingCurve::InOutSine);
    return 1.0 - curve.valueForProgress(phase);
}

void BlinkingLight::notify() {
    if (m_changed) m_changed();
}
