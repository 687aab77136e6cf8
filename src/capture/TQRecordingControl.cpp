#include "capture/TQRecordingControl.h"

#include "capture/CaptureMovieWriter.h"
#include "capture/TQRecordingHost.h"

// Placeholder until recording control is built: never makes a writer.
TQRecordingControl::TQRecordingControl(TQRecordingHost& host, Settings& settings) : m_host(host), m_settings(settings) {}
TQRecordingControl::~TQRecordingControl() = default;
std::shared_ptr<CaptureMovieWriter> TQRecordingControl::movieWriter() { return m_writer; }
bool TQRecordingControl::movieWriterIsSet() const { return m_writer != nullptr; }
void TQRecordingControl::resetMovieWriter() { m_host.removeAllOutputTargets(); }
void TQRecordingControl::setMovieWriterStatus(TQMovieWriterStatus) {}
TQMovieWriterStatus TQRecordingControl::movieWriterStatus() const { return m_status; }
bool TQRecordingControl::isRecordingOrPaused() const { return false; }
bool TQRecordingControl::readyToResumeRecording() const { return true; }
double TQRecordingControl::movieDuration() const { return 0.0; }
bool TQRecordingControl::captureAndSaveUsingVideoClips() const { return false; }
double TQRecordingControl::spaceNeededForRecording(uint64_t) const { return 0.0; }
