#pragma once
#include "capture/RecordingCutShort.h"
#include "platform/frames/AudioBuffer.h"
#include "platform/frames/VideoFrame.h"

#include <QString>

class TQVideoCapture;

// What the video capture tells its owner (the live session). Every call is
// optional: the defaults do nothing.
class TQVideoCaptureDelegate {
public:
    virtual ~TQVideoCaptureDelegate() = default;
    // Declared for the delegate; the capture itself never sends it.
    virtual void tqVideoCaptureInitializationComplete() {}
    // One finished composite picture, on the processing thread, while
    // streaming is switched on in the settings. Not copied: use it before returning
    // or keep the shared pointer.
    virtual void captureOutput(TQVideoCapture& capture, const VideoFramePtr& pixelBuffer) {
        (void)capture;
        (void)pixelBuffer;
    }
    // The movie writer failed; the recording status is not changed by the capture.
    virtual void movieRecordingFailedWithError(const QString& error) { (void)error; }
    // A write error cut the recording short: what its save kept, and where.
    // On the main thread, just before tqVideoCaptureMovieWasSaved.
    virtual void tqVideoCaptureRecordingCutShort(const RecordingCutShort& report) { (void)report; }
    // A recording's save ended: true saved to the album, false not saved.
    virtual void tqVideoCaptureMovieWasSaved(bool saved) { (void)saved; }
    // Merge progress: 0..100 percent, 101 merged and now saving, -1 no progress for a while.
    virtual void tqVideoCaptureSaveProgress(int progress) { (void)progress; }
    // The camera cannot be opened, stopped delivering pictures, or the chosen
    // one could not be used; the message names it and says why. On the main
    // thread. testPatternOffered: useTestPattern() would put the test pattern
    // in its place (false when the test pattern already shows).
    virtual void tqVideoCaptureCameraFailed(const QString& message, bool testPatternOffered) {
        (void)message;
        (void)testPatternOffered;
    }
    // The camera is about to be replaced (a switch, or the test pattern standing
    // in for a failed one): let go of it. On the main thread.
    virtual void tqVideoCaptureCameraWillChange() {}
    // The replacement has ended: the new camera runs, or the old one still does.
    // On the main thread.
    virtual void tqVideoCaptureCameraDidChange() {}
    // A camera picture, on the processing thread, just before the chain takes it.
    virtual void willOutputSampleBuffer(const VideoFramePtr& sampleBuffer) { (void)sampleBuffer; }
    // A camera sound buffer, on the audio thread, before the movie writer gets it.
    virtual void willOutputAudioSampleBuffer(const AudioBufferPtr& sampleBuffer) { (void)sampleBuffer; }
};
