/*
 * Counts the pictures or sound one stage drops and writes a warning at most once per kLogInterval.
 * drop() adds to both the running total and the untold count. It logs at once on the first drop,
 * then on any drop that comes a full interval after the last line. The destructor writes out
 * whatever is still untold.
 */
#include "platform/FrameDropCounter.h"

#include "platform/Log.h"

#include <array>

namespace {

constexpr const char* kFrameDropLog = "vardlo.frames";

constexpr std::array<const char*, kFrameDropStageCount> kStageNames{
    "camera", "processing", "recording encoder", "stream encoder", "network send queue",
};

}  // namespace

const char* frameDropStageName(FrameDropStage stage) {
    const int i = static_cast<int>(stage);
    // Out-of-range values, such as a cast integer, give "unknown" instead of reading past the
    // table.
    return i >= 0 && i < kFrameDropStageCount ? kStageNames[size_t(i)] : "unknown";
}

FrameDropCounter::FrameDropCounter(FrameDropStage stage, const Clock& clock, DropUnit unit)
    : m_stage(stage), m_clock(clock), m_unit(unit) {}

FrameDropCounter::~FrameDropCounter() {
    std::lock_guard lock(m_mutex);
    if (m_untold > 0) logLocked(m_clock.now());
}

void FrameDropCounter::drop(int64_t count) {
    // Zero or negative counts change nothing and never log.
    if (count <= 0) return;
    std::lock_guard lock(m_mutex);
    m_total += count;
    m_untold += count;
    const double now = m_clock.now();
    // Example: a drop at 0.0 s logs 1 at once, and drops at 0.4 s and 0.9 s wait. A drop at 1.0 s
    // then logs 3 since the last report. Drops after the last line wait for a later drop or for
    // the destructor.
    if (!m_lastLineAt || now - *m_lastLineAt >= kLogInterval) logLocked(now);
}

int64_t FrameDropCounter::total() const {
    std::lock_guard lock(m_mutex);
    return m_total;
}

void FrameDropCounter::logLocked(double now) {
    const QString line = m_unit == DropUnit::Pictures
                             ? QStringLiteral("%1 dropped %2 picture(s) since its last report (%3 in all)")
                             : QStringLiteral("%1 dropped %2 ms of sound since its last report (%3 ms in all)");
    Log::warning(kFrameDropLog, line.arg(QString::fromLatin1(frameDropStageName(m_stage)))
                           .arg(m_untold)
                           .arg(m_total));
    // Only the untold count resets; the total keeps growing.
    m_untold = 0;
    m_lastLineAt = now;
}
