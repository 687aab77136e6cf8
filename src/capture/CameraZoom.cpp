/*
 * Zooms through the camera's absolute zoom control when its range has more than one value, and
 * otherwise through the digital crop. It also converts between control units and zoom factors.
 * setFactor and each ramp step end in apply, which clamps the factor and records it only once it
 * took effect. A ramp is a scheduler timer that calls step until the target is reached or a value
 * is refused.
 */
#include "capture/CameraZoom.h"

#include "app/CameraDiscovery.h"

#include <algorithm>
#include <cmath>

CameraZoom::CameraZoom(Scheduler& scheduler, DigitalZoom& digital) : m_scheduler(scheduler), m_digital(digital) {}

bool CameraZoom::rangeZooms(const CameraControlRange& range) { return range.maximum > range.minimum; }

double CameraZoom::maxFactorForRange(const CameraControlRange& range) {
    if (!rangeZooms(range)) return 1.0;
    // Units proportional to the focal length: a range of 100...400 gives 4x.
    if (range.minimum > 0) return double(range.maximum) / range.minimum;
    return kNominalDeviceZoom;
}

int CameraZoom::valueForFactor(const CameraControlRange& range, double factor) {
    if (!rangeZooms(range)) return range.minimum;
    const double maxFactor = maxFactorForRange(range);
    factor = std::clamp(factor, 1.0, maxFactor);
    const double span = range.maximum - range.minimum;
    // Linear in the units: for a range of 100...400 (max 4x), factor 2.5 gives 100 + 1.5/3 × 300 =
    // 250 before rounding to a step.
    const double exact = range.minimum + (factor - 1.0) / (maxFactor - 1.0) * span;
    const int step = std::max(1, range.step);
    // Rounded to the nearest step counted from the minimum; a step of 0 or less counts as 1, and
    // the final clamp pulls back a rounding that lands past the maximum.
    const long steps = std::lround((exact - range.minimum) / step);
    return std::clamp(range.minimum + int(steps) * step, range.minimum, range.maximum);
}

double CameraZoom::factorForValue(const CameraControlRange& range, int value) {
    if (!rangeZooms(range)) return 1.0;
    const double maxFactor = maxFactorForRange(range);
    const double share = double(std::clamp(value, range.minimum, range.maximum) - range.minimum) /
                         (range.maximum - range.minimum);
    return 1.0 + share * (maxFactor - 1.0);
}

bool CameraZoom::usesDeviceZoom() const {
    if (!m_controls) return false;
    const auto range = m_controls->range(CameraControl::ZoomAbsolute);
    return range && rangeZooms(*range);
}

double CameraZoom::maxFactor() const {
    if (!m_controls) return 0.0;
    const auto range = m_controls->range(CameraControl::ZoomAbsolute);
    if (range && rangeZooms(*range)) return maxFactorForRange(*range);
    return CameraDiscovery::kDigitalZoomLimit;
}

void CameraZoom::setControls(CameraControls* controls) {
    cancelRamp();
    m_controls = controls;
    // The digital crop is reset even when the new camera zooms by itself, so no crop is left over
    // from the previous camera.
    m_digital.setFactor(1.0);
    m_factor = 1.0;
    if (!controls) return;
    const auto range = controls->range(CameraControl::ZoomAbsolute);
    if (range && rangeZooms(*range)) {
        const auto value = controls->value(CameraControl::ZoomAbsolute);
        // A device zoom starts from the camera's current value, or from its minimum when that
        // value cannot be read.
        m_factor = factorForValue(*range, value.value_or(range->minimum));
    }
}

bool CameraZoom::apply(double factor) {
    if (!m_controls) return false;
    factor = std::clamp(factor, 1.0, maxFactor());
    const auto range = m_controls->range(CameraControl::ZoomAbsolute);
    if (range && rangeZooms(*range)) {
        if (!m_controls->setValue(CameraControl::ZoomAbsolute, valueForFactor(*range, factor))) return false;
    } else {
        m_digital.setFactor(factor);
    }
    // Only a value that was taken updates m_factor; a refused device value leaves the previous
    // factor in place.
    m_factor = factor;
    return true;
}

bool CameraZoom::setFactor(double factor) {
    cancelRamp();
    return apply(factor);
}

bool CameraZoom::rampTo(double factor, double powersOfTwoPerSecond) {
    if (!m_controls) return false;
    cancelRamp();
    factor = std::clamp(factor, 1.0, maxFactor());
    // The negated test also sends a NaN rate to the immediate jump.
    if (!(powersOfTwoPerSecond > 0.0) || !std::isfinite(powersOfTwoPerSecond) || factor == m_factor)
        return apply(factor);
    m_rampFrom = m_factor;
    m_rampTarget = factor;
    m_rampRate = powersOfTwoPerSecond;
    m_rampStart = m_scheduler.clock().now();
    m_rampTimer = ScheduledTimer(m_scheduler, m_scheduler.every(kRampStepInterval, [this] { step(); }));
    return true;
}

void CameraZoom::step() {
    const double elapsed = m_scheduler.clock().now() - m_rampStart;
    const double direction = m_rampTarget > m_rampFrom ? 1.0 : -1.0;
    // Geometric from the start, by elapsed time: from 1x at 1 power of two per second, the factor
    // after 0.5 s is about 1.414.
    double next = m_rampFrom * std::exp2(direction * m_rampRate * elapsed);
    const bool arrived = direction > 0 ? next >= m_rampTarget : next <= m_rampTarget;
    if (arrived) next = m_rampTarget;
    // A refused step ends the ramp where the camera stands.
    if (!apply(next) || arrived) cancelRamp();
}
