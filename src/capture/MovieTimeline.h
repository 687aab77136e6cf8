#pragma once
#include <cstdint>
#include <optional>

// The time line of one movie file recorded with pauses, without any I/O.
// Pictures and sound come stamped on one source clock (microseconds); the
// file starts at the first picture taken, and each pause is cut out by one
// offset shared by both streams, so sound and picture stay in step.
//
// After a resume the first sound buffer measures the cut (its time less the
// end of the sound already recorded) and pictures wait until it has, and
// until they have caught up with the last picture written. Without sound, or
// when no sound comes for kSoundWaitUs of pictures, the pictures measure the
// cut themselves. Not thread-safe: the owner locks.
class MovieTimeline {
public:
    static constexpr int64_t kSoundWaitUs = 1000000;

    struct Video {
        bool write = false;
        int64_t fileUs = 0;     // time in the file
        bool keyFrame = false;  // first picture after a cut
        bool dropped = false;   // to be written, but the encoder could not take it
    };
    struct Audio {
        bool write = false;
        int64_t fileUs = 0;     // time in the file of the buffer's first sample kept
        int64_t skipUs = 0;     // leading time of the buffer that is not kept
        bool dropped = false;   // to be written, but the encoder could not take it
    };

    explicit MovieTimeline(int64_t frameIntervalUs = 33333) : m_frameIntervalUs(frameIntervalUs) {}

    // The nominal time between pictures, for cuts measured from pictures.
    void setFrameIntervalUs(int64_t us) { m_frameIntervalUs = us > 0 ? us : m_frameIntervalUs; }
    void setHasAudio(bool hasAudio) { m_hasAudio = hasAudio; }
    bool hasAudio() const { return m_hasAudio; }

    // Recording on; the file's time line starts at the next picture taken.
    void start();
    // Recording off (finish or failure): nothing more is taken.
    void stop();
    bool isRecording() const { return m_recording; }

    // False when the value is the current one.
    bool setPaused(bool paused);
    bool isPaused() const { return m_paused; }

    // inputReady: whether the encoder can take the item now; one it cannot is dropped.
    Video video(int64_t sourceUs, bool inputReady);
    Audio audio(int64_t sourceUs, int64_t durationUs, bool inputReady);

    bool started() const { return m_startUs.has_value(); }
    // Time in the file of the last picture written; 0 before the first.
    int64_t durationUs() const;
    // Total time cut out so far.
    int64_t offsetUs() const { return m_offsetUs; }

private:
    void rebaseFromVideo(int64_t sourceUs);
    void cut(int64_t gapUs);

    int64_t m_frameIntervalUs;
    bool m_hasAudio = false;
    bool m_recording = false;
    bool m_paused = false;
    bool m_allowWriteAudio = false;
    // A pause began and no picture has come since.
    bool m_videoFramesAreNotPaused = false;
    // Sound must measure the cut of the last pause.
    bool m_discont = false;
    // Pictures wait for that measure and for catching up.
    bool m_discontForVideo = false;
    bool m_keyFrameNext = false;

    // Source clock.
    std::optional<int64_t> m_startUs;
    int64_t m_currentFrameUs = 0;
    std::optional<int64_t> m_heldSinceUs;
    // File clock before the start is subtracted (source less offset).
    std::optional<int64_t> m_previousFrameUs;
    std::optional<int64_t> m_previousAudioEndUs;
    int64_t m_offsetUs = 0;
};
