#pragma once
#include "live/StreamConditionerBase.h"

#include <array>

// "Ladder": a fixed ladder of fractions of the full bit rate. A stream starts on the
// third rung and climbs while the backlog stays small; each drop makes the next climb
// wait longer (15 s, 60 s, 180 s), drops close together counting once.
class StreamConditionerMode2 : public StreamConditionerBase {
public:
    static constexpr double kNormalizationDelay = 2.0;
    static constexpr double kMaxLatency = 0.5;
    static constexpr double kStuckLatency = 5.0;
    static constexpr std::array<double, 3> kRecoveryAttemptIntervals{15.0, 60.0, 180.0};
    static constexpr double kDropMergeInterval = 28.0;
    static constexpr std::array<double, 7> kBandwidthSteps{0.2, 0.25, 1.0 / 3.0, 0.45, 0.6, 0.78, 1.0};
    static constexpr int kStartStep = 2;

    using StreamConditionerBase::StreamConditionerBase;
    void startWithBitrate(int32_t bitsPerSecond, const std::vector<int32_t>& connections) override;

    int step() const { return m_step; }
    double fullSpeed() const { return m_fullSpeed; }
    // Whether the history lets the ladder climb now.
    bool recoveryAllowed() const;

protected:
    double firstCheckDelay() const override { return 2.0; }
    double checkInterval() const override { return 2.0; }
    void check() override;

private:
    double rung(int step) const;

    double m_fullSpeed = 0;
    int m_step = kStartStep;
};
