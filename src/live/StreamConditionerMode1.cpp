/*
 * Steps the rate on top of the base loop. Start clamps the rate and sets a floor at a quarter of
 * it, or at the preset minimum if that is higher. Each one-second check measures the backlog and
 * cuts by 1000/1414 or raises by 1415/1000, never above the starting rate.
 */
#include "live/StreamConditionerMode1.h"

#include "live/ConditionerLatency.h"

#include <QDebug>
#include <algorithm>

void StreamConditionerMode1::startWithBitrate(int32_t bitsPerSecond, const std::vector<int32_t>& connections) {
    m_initBitrate = clamped(bitsPerSecond);
    // A start of 4,000,000 with a 500,000 minimum gives a floor of 1,000,000.
    m_minBitrate = std::max(m_initBitrate * 0.25, m_bounds.minimum);
    baseStart(m_initBitrate, connections);
}

void StreamConditionerMode1::check() {
    if (m_bitrateHistory.empty()) return;
    const BitrateHistory last = m_bitrateHistory.back();
    const BitrateHistory first = m_bitrateHistory.front();
    // The delivered mean is bytes per 1-second tick: the latency is seconds of backlog.
    const ConditionerLatency latency = ConditionerLatency::measure(m_stats, 1.0);
    const double since = now() - last.ts;

    double next = 0;
    if (latency.value > kMaxLatency) {
        if ((!latency.rising && latency.value < kStuckLatency) || last.bitrate <= m_minBitrate ||
            since < kNormalizationDelay)
            return;
        // A rate of 4,000,000 becomes about 2,828,854.
        next = std::max(last.bitrate * 1000.0 / 1414.0, m_minBitrate);
    } else {
        // When the last rate equals the first, nothing has been cut, so there is nothing to
        // recover.
        if (last.bitrate == first.bitrate || since < kRecoveryAttemptInterval || latency.rising) return;
        next = std::min(last.bitrate * 1415.0 / 1000.0, m_initBitrate);
    }
    changeBitrate(next);
    qInfo().noquote() << QStringLiteral("Adaptive bit rate (logarithmic): latency %1 s, %2 -> %3 bit/s")
                             .arg(latency.value, 0, 'f', 2)
                             .arg(qint64(last.bitrate))
                             .arg(qint64(next));
}
