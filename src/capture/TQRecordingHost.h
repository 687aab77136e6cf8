#pragma once
#include "capture/RecordingCutShort.h"

#include <QSizeF>
#include <QString>
#include <QVariantMap>

#include <memory>

class CaptureMovieWriter;
class QWidget;

// What recording control needs of the video capture that owns it: the frame
// chain the writer hangs on, the camera whose sound it records, the quality
// settings, and the way back to the capture's delegate.
class TQRecordingHost {
public:
    virtual ~TQRecordingHost() = default;
    // The writer becomes a target of the finished composite (crop output).
    virtual void attachMovieWriterToOutput(const std::shared_ptr<CaptureMovieWriter>& writer) = 0;
    // Takes one writer off the composite.
    virtual void detachMovieWriterFromOutput(const std::shared_ptr<CaptureMovieWriter>& writer) = 0;
    // Takes every target off the composite (resetting the writer).
    virtual void removeAllOutputTargets() = 0;
    // The camera's sound goes to this writer (null: to none).
    virtual void setAudioEncodingTarget(const std::shared_ptr<CaptureMovieWriter>& writer) = 0;
    // After a new writer: the camera's preset, its frame rate for the writer's
    // size, and the current zoom are applied again.
    virtual void reapplyCaptureSettings() = 0;
    // The recording size and the custom writer settings of the video configuration.
    virtual QSizeF writerVideoSize() const = 0;
    virtual QVariantMap movieWriterCustomSettings() const = 0;
    // The view the saving progress is shown over (may be null: no progress shown).
    virtual QWidget* preView() const = 0;
    // Passed on to the capture's delegate.
    virtual void movieRecordingFailedWithError(const QString& error) = 0;
    // A write error cut the recording short: what was kept, told just before movieWasSaved.
    virtual void recordingCutShort(const RecordingCutShort& report) = 0;
    virtual void movieWasSaved(bool saved) = 0;
    virtual void saveProgress(int progress) = 0;
};
