#pragma once
#include "live/StreamConditionerBase.h"

// "Logarithmic": steps down by a factor of 1.414 while the backlog grows past a second,
// and back up by the same factor at most once a minute while it stays small.
class StreamConditionerMode1 : public StreamConditionerBase {
public:
    static constexpr double kNormalizationDelay = 5.0;
    static constexpr double kMaxLatency = 1.0;
    static constexpr double kRecoveryAttemptInterval = 60.0;
    // A backlog this long (seconds) is cut even while it is not growing.
    static constexpr double kStuckLatency = 10.0;

    using StreamConditionerBase::StreamConditionerBase;
    void startWithBitrate(int32_t bitsPerSecond, const std::vector<int32_t>& connections) override;

    double initBitrate() const { return m_initBitrate; }
    double minBitrate() const { return m_minBitrate; }

protected:
    double firstCheckDelay() const override { return 1.0; }
    double checkInterval() const override { return 1.0; }
    void check() override;

private:
    double m_initBitrate = 0;
    double m_minBitrate = 0;
};
