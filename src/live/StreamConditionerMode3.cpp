#include "live/StreamConditionerMode3.h"

#include <algorithm>
#include <cmath>
#include <limits>

void StreamConditionerMode3::startWithBitrate(int32_t bitsPerSecond, const std::vector<int32_t>& connections) {
    m_initBitrate = clamped(bitsPerSecond);
    m_minBitrate = std::max(m_initBitrate * 0.25, m_bounds.minimum);
    baseStart(m_initBitrate, connections);
}

bool StreamConditionerMode3::recoveryAllowed() const {
    if (m_bitrateHistory.size() < 2) return false;
    const BitrateHistory& newest = m_bitrateHistory.back();
    const BitrateHistory& before = m_bitrateHistory[m_bitrateHistory.size() - 2];
    const double since = now() - newest.ts;
    if (newest.bitrate < before.bitrate) return since > kRecoveryAttemptInterval;
    if (newest.bitrate > before.bitrate) return since > kRecoveryStepInterval;
    return false;
}

void StreamConditionerMode3::check() {
    if (m_connectionIds.empty()) return;
    // A connection with nothing delivered and nothing in flight tells nothing about
    // its link: it leaves the rate where it is, and cannot make room for a climb.
    double target = m_currentBitrate;
    double latency = 0;
    bool judged = false;
    for (auto& [id, s] : m_stats) {
        // Means are bytes per 0.5-second tick.
        const double sentRate = s.avgSent.mean() * 2;
        const double deliveredRate = s.avgDelivered.mean() * 2;
        const int64_t inFlight = s.bytesInFlight();
        double proposal = m_currentBitrate;
        if (deliveredRate <= 0 && inFlight <= 0) continue;
        judged = true;
        const double l =
            deliveredRate > 0 ? double(inFlight) / deliveredRate : std::numeric_limits<double>::infinity();
        latency = std::max(latency, l);
        // The link is slower than the stream: the delivered bits against the bit rate.
        if (deliveredRate < sentRate && deliveredRate * 8 < 0.98 * m_currentBitrate && l > kMinRecoverLatency)
            proposal = std::floor(deliveredRate / sentRate * m_currentBitrate / 100000.0) * 100000.0;
        else if (l > 0.5)
            proposal = m_currentBitrate * 0.8;
        if (proposal < target) target = std::max(proposal, m_minBitrate);
    }
    if (m_bitrateHistory.empty()) return;
    if (now() - m_bitrateHistory.back().ts < kNormalizationDelay) return;

    if (judged && target >= m_currentBitrate && latency < kMinRecoverLatency && m_currentBitrate < m_initBitrate &&
        recoveryAllowed()) {
        const double climb = std::clamp(m_initBitrate * 0.1, kSmallestClimb, kLargestClimb);
        changeBitrate(std::min(m_currentBitrate + climb, m_initBitrate));
        return;
    }
    if (std::abs(target - m_currentBitrate) > kMinimumChange) changeBitrate(target);
}
