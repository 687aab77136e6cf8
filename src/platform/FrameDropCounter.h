#pragma once
#include "platform/Clock.h"

#include <cstdint>
#include <mutex>
#include <optional>

// The places along the frame path where a picture can be given up.
enum class FrameDropStage : int {
    Camera = 0,        // the camera skipped or lost a picture before handing it over
    Processing,        // a picture came while the chain was still busy with the last one
    RecordingEncoder,  // a movie writer could not take a picture in time
    StreamEncoder,     // the live stream's encoder was behind
    NetworkSend,       // the stream's send queue was full
};
inline constexpr int kFrameDropStageCount = 5;

// The stage's name in log lines ("camera", "recording encoder", ...).
const char* frameDropStageName(FrameDropStage stage);

// What a counter counts: pictures, or milliseconds of sound (a dropped sound
// buffer becomes silence, so its length is what the listener misses).
enum class DropUnit : int { Pictures, SoundMs };

// Counts the pictures (or the sound) one stage gives up, and says so in the log (category
// "vardlo.frames") with the stage and the count since its last line, at most
// once a second, so a drop is never silent and a stage that drops every
// picture does not flood the log. Drops not yet told are told when the
// counter goes. Thread-safe; the clock must outlive the counter.
class FrameDropCounter {
public:
    static constexpr double kLogInterval = 1.0;

    explicit FrameDropCounter(FrameDropStage stage, const Clock& clock = SteadyClock::shared(),
                              DropUnit unit = DropUnit::Pictures);
    FrameDropCounter(FrameDropStage stage, DropUnit unit) : FrameDropCounter(stage, SteadyClock::shared(), unit) {}
    ~FrameDropCounter();
    FrameDropCounter(const FrameDropCounter&) = delete;
    FrameDropCounter& operator=(const FrameDropCounter&) = delete;

    // `count` pictures (or milliseconds of sound) given up now.
    void drop(int64_t count = 1);
    // All given up since the counter was made.
    int64_t total() const;
    FrameDropStage stage() const { return m_stage; }

private:
    void logLocked(double now);

    const FrameDropStage m_stage;
    const Clock& m_clock;
    const DropUnit m_unit;
    mutable std::mutex m_mutex;
    int64_t m_total = 0;
    int64_t m_untold = 0;
    std::optional<double> m_lastLineAt;
};
