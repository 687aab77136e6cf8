#pragma once
#include "live/TQLiveSession.h"
#include "live/TQLiveSessionDelegate.h"
#include "main_screen/MainScreenSession.h"

#include <QPointer>
#include <memory>

class LiveStreamAccount;
class MainViewController;
class QWidget;
class Settings;

// The live session as the camera screen uses it: the captures, the board, the
// recording and the stream of one TQLiveSession, whose reports it hands to
// the screen on the GUI thread.
class MainScreenLiveSession final : public MainScreenSession, private TQLiveSessionDelegate {
public:
    MainScreenLiveSession(std::unique_ptr<TQLiveSession> session, MainViewController& screen);
    ~MainScreenLiveSession() override;
    MainScreenLiveSession(const MainScreenLiveSession&) = delete;
    MainScreenLiveSession& operator=(const MainScreenLiveSession&) = delete;

    // The screen's session for an account: its video and audio quality, the
    // back camera, the preview in `preView` behind the screen's controls, the
    // stored adaptive bit rate and mute.
    static std::unique_ptr<MainScreenLiveSession> make(const LiveStreamAccount& account, Settings& settings,
                                                       MainViewController& screen, QWidget* preView,
                                                       TQLiveSessionServices services = {});

    TQLiveSession& session() { return *m_session; }

    TQMovieWriterStatus movieWriterStatus() const override;
    void setMovieWriterStatus(TQMovieWriterStatus status) override;
    bool readyToResumeRecording() const override;
    double movieDuration() const override;
    double spaceNeededForRecording(uint64_t minutes) const override;
    bool movieWriterIsSet() const override;
    void resetMovieWriter() override;
    bool isSaving() const override;
    TQLiveStreamState liveState() const override;
    void startLive(const TQLiveStreamInfo& info) override;
    void stopLive() override;
    bool liveFailureExplained() const override;
    void setVideoRunning(bool running) override;
    void setAudioRunning(bool running) override;
    void setMuted(bool muted) override;
    void setScoreboardHidden(bool hidden) override;
    bool hasOtherCamera() const override;
    void toggleCamera() override;
    void setBrandingOneHidden(bool hidden) override;
    void setBrandingTwoHidden(bool hidden) override;
    void setBrandingShownForAWhile(int slot, BrandingWhile cause, std::optional<bool> shown) override;
    void useTestPattern() override;
    ScoreboardBase* scoreboard() const override;
    void scoreboardStyleChanged() override;
    bool captureAndSaveUsingVideoClips() const override;
    void saveHighlight(double start, double duration) override;
    QImage currentImage() override;
    QImage cameraImage() override;
    bool zoomIsEnabledOnDevice() const override;
    double zoomScale() const override;
    void setZoomScale(double scale) override;
    void rampToVideoZoomFactor(double factor) override;
    void toggleFocusLockAtPoint(QPointF point) override;
    void setAdaptiveBitrateMode(int64_t mode) override;
    void setVideoCameraStablization() override;
    void setVideoQuality(int64_t quality) override;
    void setAudioQuality(int64_t quality) override;

private:
    void liveSessionLiveStateDidChange(TQLiveSession& session, TQLiveStreamState state) override;
    void liveSessionConnectionStatistics(TQLiveSession& session, const ConnectionStatistics& statistics) override;
    void movieRecordingFailedWithError(const QString& error) override;
    void tqVideoCaptureRecordingCutShort(const RecordingCutShort& report) override;
    void tqVideoCaptureMovieWasSaved(bool saved) override;
    void tqVideoCaptureSaveProgress(int progress) override;
    void tqVideoCaptureCameraFailed(const QString& message, bool testPatternOffered) override;

    // Declared before the session, so it outlives the session's threads: a
    // capture's report may still arrive while the session is being released.
    QPointer<MainViewController> m_screen;
    std::unique_ptr<TQLiveSession> m_session;
};
