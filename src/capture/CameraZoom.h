#pragma once
#include "capture/DigitalZoom.h"
#include "platform/Scheduler.h"
#include "platform/camera/CameraControls.h"

// Zoom of the camera in use: its own zoom control where it has one with a
// range, else the digital crop. Used on the scheduler's thread (the main
// thread). Ramps move the factor geometrically at a rate given in powers of
// two per second, one step per scheduler tick, computed from the clock so a
// late tick does not slow the ramp down.
class CameraZoom {
public:
    static constexpr double kRampStepInterval = 1.0 / 30.0;
    // A zoom control whose range starts at 0 gives no scale for its units;
    // its range is then taken to span 1x to this.
    static constexpr double kNominalDeviceZoom = 4.0;

    CameraZoom(Scheduler& scheduler, DigitalZoom& digital);
    CameraZoom(const CameraZoom&) = delete;
    CameraZoom& operator=(const CameraZoom&) = delete;

    // The controls of the camera in use; null when there is no camera. Ends a
    // ramp. A digital zoom starts again unzoomed, as a fresh camera does.
    void setControls(CameraControls* controls);
    bool hasCamera() const { return m_controls != nullptr; }
    bool usesDeviceZoom() const;
    // 0 without a camera.
    double maxFactor() const;
    // The factor in effect now (it moves during a ramp).
    double factor() const { return m_factor; }

    // Clamped to 1...maxFactor(); ends a ramp. False without a camera or when
    // the camera refused the value.
    bool setFactor(double factor);
    // False without a camera. A rate that is not a positive number jumps at once.
    bool rampTo(double factor, double powersOfTwoPerSecond);
    bool isRamping() const { return m_rampTimer.isActive(); }
    void cancelRamp() { m_rampTimer.reset(); }

    // Device control units and zoom factors. A range counts when it has more
    // than one value; its minimum is 1x. With a minimum above 0 the units are
    // proportional to the focal length (value / minimum is the factor).
    static bool rangeZooms(const CameraControlRange& range);
    static double maxFactorForRange(const CameraControlRange& range);
    static int valueForFactor(const CameraControlRange& range, double factor);
    static double factorForValue(const CameraControlRange& range, int value);

private:
    bool apply(double factor);
    void step();

    Scheduler& m_scheduler;
    DigitalZoom& m_digital;
    CameraControls* m_controls = nullptr;
    double m_factor = 1.0;

    ScheduledTimer m_rampTimer;
    double m_rampFrom = 1.0;
    double m_rampTarget = 1.0;
    double m_rampRate = 0.0;
    double m_rampStart = 0.0;
};
