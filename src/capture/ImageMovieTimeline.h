#pragma once
#include <cstdint>
#include <optional>

// The time line of the image movie writer, without any I/O. It knows two
// ways of pausing:
// - pauseRecording/resumeRecording stop taking pictures and sound and measure
//   the pause on a clock; the measured time is taken off every later item.
// - setPaused only marks a break; the first item after it measures the cut
//   from its own time and the last item of its stream, and the cut is taken
//   off every later item of both streams.
// Either way the file has no hole where the pause was: the first picture
// after it follows the last one by one picture interval, the first sound
// buffer starts where the last one ended. The file starts at the first
// picture (or sound buffer, when sound comes first). Times are microseconds.
// Not thread-safe: the owner locks.
class ImageMovieTimeline {
public:
    explicit ImageMovieTimeline(int64_t frameIntervalUs = 33333) : m_frameIntervalUs(frameIntervalUs) {}

    void setHasAudio(bool hasAudio) { m_hasAudio = hasAudio; }
    bool hasAudio() const { return m_hasAudio; }

    void start() { m_recording = true; }
    void stop() { m_recording = false; m_stopped = true; }
    bool isRecording() const { return m_recording; }

    // nowUs: the clock's time of the call.
    void pauseRecording(int64_t nowUs);
    void resumeRecording(int64_t nowUs);
    // False when the value is the current one.
    bool setPaused(bool paused);
    bool isPaused() const { return m_paused; }

    // The time in the file of an item, or nothing when it is not taken.
    std::optional<int64_t> video(int64_t sourceUs);
    std::optional<int64_t> audio(int64_t sourceUs, int64_t durationUs);

    // Time in the file of the last picture taken; 0 before the first.
    int64_t durationUs() const;
    // Time taken off by each way of pausing so far.
    int64_t accumulativeIntervalUs() const { return m_accumulativeUs; }
    int64_t offsetUs() const { return m_offsetUs; }

private:
    // The source time less what pauseRecording/resumeRecording measured.
    int64_t afterAccumulated(int64_t sourceUs) const { return sourceUs - m_accumulativeUs; }
    void rebase(int64_t timeUs, const std::optional<int64_t>& previousEndUs);

    int64_t m_frameIntervalUs;
    bool m_hasAudio = false;
    bool m_recording = false;
    bool m_stopped = false;
    bool m_paused = false;
    bool m_discont = false;
    std::optional<int64_t> m_lastPauseUs;
    int64_t m_accumulativeUs = 0;
    int64_t m_offsetUs = 0;
    std::optional<int64_t> m_startUs;
    // Times after both reductions, before the start is subtracted.
    std::optional<int64_t> m_previousFrameUs;
    std::optional<int64_t> m_previousAudioEndUs;
};
