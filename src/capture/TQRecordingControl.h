#pragma once
#include "capture/TQMovieWriterStatus.h"

#include <cstdint>
#include <memory>

class CaptureMovieWriter;
class Settings;
class TQRecordingHost;

// The recording side of the video capture: one writer per file, the start,
// pause, resume and stop of a recording in its pause mode (plain, pause-free,
// clips), the merge of spans or clips into one movie and the save to the album.
// Control calls come from the main thread.
class TQRecordingControl {
public:
    TQRecordingControl(TQRecordingHost& host, Settings& settings);
    ~TQRecordingControl();
    TQRecordingControl(const TQRecordingControl&) = delete;
    TQRecordingControl& operator=(const TQRecordingControl&) = delete;

    // The writer of the current file, made when missing; null while streaming
    // without saving to disk.
    std::shared_ptr<CaptureMovieWriter> movieWriter();
    bool movieWriterIsSet() const;
    void resetMovieWriter();

    void setMovieWriterStatus(TQMovieWriterStatus status);
    TQMovieWriterStatus movieWriterStatus() const;
    // True while a writer records or is paused (orientation changes wait).
    bool isRecordingOrPaused() const;

    bool readyToResumeRecording() const;
    // Seconds recorded in the current recording.
    double movieDuration() const;
    bool captureAndSaveUsingVideoClips() const;
    // Gigabytes a recording of this many minutes needs.
    double spaceNeededForRecording(uint64_t minutes) const;

private:
    TQRecordingHost& m_host;
    Settings& m_settings;
    std::shared_ptr<CaptureMovieWriter> m_writer;
    TQMovieWriterStatus m_status = TQMovieWriterStatus::None;
};
