#pragma once
#include "capture/RecordingCutShort.h"
#include "live/ConnectionStatistics.h"
#include "live/TQLiveStreamState.h"

#include <QString>
#include <cstdint>

class TQLiveSession;

// The main camera screen's view of the live session. States and statistics
// arrive on the GUI thread; the forwarded capture events on the thread the
// capture sent them from.
class TQLiveSessionDelegate {
public:
    virtual ~TQLiveSessionDelegate() = default;
    virtual void liveSessionLiveStateDidChange(TQLiveSession& session, TQLiveStreamState state) = 0;
    virtual void liveSessionConnectionStatistics(TQLiveSession& session, const ConnectionStatistics& statistics) = 0;
    // Declared for the screen; the session never sends it.
    virtual void liveSessionErrorCode(TQLiveSession& session, uint64_t errorCode) {
        (void)session;
        (void)errorCode;
    }

    // Passed on unchanged from the video capture.
    virtual void movieRecordingFailedWithError(const QString& error) { (void)error; }
    virtual void tqVideoCaptureRecordingCutShort(const RecordingCutShort& report) { (void)report; }
    virtual void tqVideoCaptureMovieWasSaved(bool saved) { (void)saved; }
    virtual void tqVideoCaptureSaveProgress(int progress) { (void)progress; }
    virtual void tqVideoCaptureCameraFailed(const QString& message, bool testPatternOffered) {
        (void)message;
        (void)testPatternOffered;
    }
    virtual void tqVideoCaptureInitializationComplete() {}
};
