#pragma once
#include "live/StreamConditionerBase.h"

// "Hybrid": drops straight to the share of the stream the link delivers, then climbs
// in small steps while the backlog stays under a tenth of a second.
class StreamConditionerMode3 : public StreamConditionerBase {
public:
    static constexpr double kNormalizationDelay = 5.0;
    static constexpr double kMinRecoverLatency = 0.1;
    static constexpr double kRecoveryAttemptInterval = 60.0;
    static constexpr double kRecoveryStepInterval = 15.0;
    // Changes this small are not worth a new encoder rate; a climb is always made.
    static constexpr double kMinimumChange = 100000;
    // The climb step: a tenth of the start, within these two.
    static constexpr double kSmallestClimb = 50000;
    static constexpr double kLargestClimb = 500000;

    using StreamConditionerBase::StreamConditionerBase;
    void startWithBitrate(int32_t bitsPerSecond, const std::vector<int32_t>& connections) override;

    double initBitrate() const { return m_initBitrate; }
    double minBitrate() const { return m_minBitrate; }
    bool recoveryAllowed() const;

protected:
    double firstCheckDelay() const override { return 1.0; }
    double checkInterval() const override { return 0.5; }
    void check() override;

private:
    double m_initBitrate = 0;
    double m_minBitrate = 0;
};
