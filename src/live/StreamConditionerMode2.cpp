/*
 * Moves the rate over a ladder of fractions of the clamped configured rate, starting at
 * kStartStep. A check with a small backlog that is not rising climbs one rung when
 * recoveryAllowed() permits. A rising or stuck backlog drops one rung, at most once per
 * kNormalizationDelay. recoveryAllowed() spaces climbs out by how many recent drops there were,
 * treating drops that come close together as one.
 */
#include "live/StreamConditionerMode2.h"

#include "live/ConditionerLatency.h"
#include "live/LiveStreamEngine.h"

#include <cmath>
#include <optional>

double StreamConditionerMode2::rung(int step) const {
    // Fraction times full speed, rounded, then held within the bounds.
    return clamped(std::round(m_fullSpeed * kBandwidthSteps[size_t(step)]));
}

void StreamConditionerMode2::startWithBitrate(int32_t bitsPerSecond, const std::vector<int32_t>& connections) {
    m_fullSpeed = clamped(bitsPerSecond);
    m_step = kStartStep;
    const double start = rung(m_step);
    baseStart(start, connections);
    // baseStart only records the rate, so the engine is given the starting rung here.
    if (m_engine) m_engine->updateBitrate(int32_t(start));
}

bool StreamConditionerMode2::recoveryAllowed() const {
    if (m_bitrateHistory.size() < 2) return true;
    const double t0 = now();
    size_t counted = 0;
    std::optional<double> lastCountedDrop;
    // Walks the history from newest to oldest. Every path returns at i == 1, so the unsigned index
    // never goes below zero.
    for (size_t i = m_bitrateHistory.size() - 1; i >= 1; --i) {
        const BitrateHistory& entry = m_bitrateHistory[i];
        const bool drop = entry.bitrate < m_bitrateHistory[i - 1].bitrate;
        if (drop) {
            // A drop less than kDropMergeInterval before an already counted drop counts as part of
            // it.
            if (lastCountedDrop && *lastCountedDrop - entry.ts < kDropMergeInterval) {
                if (i == 1) return true;
                continue;  // merged with the later drop
            }
            // The nth counted drop, newest first, blocks recovery until
            // kRecoveryAttemptIntervals[n] seconds have passed since it.
            if (t0 - entry.ts <= kRecoveryAttemptIntervals[counted]) return false;
            ++counted;
            lastCountedDrop = entry.ts;
        }
        if (counted >= kRecoveryAttemptIntervals.size()) return true;
        if (t0 - entry.ts >= kRecoveryAttemptIntervals.back()) return true;
        if (i == 1) return true;
    }
    return true;
}

void StreamConditionerMode2::check() {
    if (m_bitrateHistory.empty()) return;
    const BitrateHistory last = m_bitrateHistory.back();
    // The delivered mean is bytes per 2-second tick.
    const ConditionerLatency latency = ConditionerLatency::measure(m_stats, 2.0);
    if (latency.value <= kMaxLatency) {
        if (last.bitrate < m_fullSpeed && !latency.rising && recoveryAllowed() &&
            m_step + 1 < int(kBandwidthSteps.size())) {
            ++m_step;
            changeBitrate(rung(m_step));
        }
        return;
    }
    // A backlog above kMaxLatency that is falling and below kStuckLatency is left alone.
    if (latency.rising || latency.value >= kStuckLatency) {
        if (m_step > 0 && now() - last.ts >= kNormalizationDelay) {
            --m_step;
            changeBitrate(rung(m_step));
        }
    }
    // Otherwise the backlog is draining on its own.
}
