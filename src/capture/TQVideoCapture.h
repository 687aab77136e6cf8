#pragma once
#include "capture/CaptureVideoCameraDelegate.h"
#include "capture/TQCameraControls.h"
#include "capture/TQMovieWriterStatus.h"
#include "capture/TQRecordingControl.h"
#include "capture/TQRecordingHost.h"
#include "platform/LifetimeGuard.h"
#include "platform/Scheduler.h"
#include "platform/SerialQueue.h"
#include "platform/camera/CameraDevices.h"
#include "scoreboard/ScoreboardServices.h"

#include <QImage>
#include <QLabel>
#include <QPointF>
#include <QPointer>
#include <QSize>
#include <QWidget>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class CaptureMovieWriter;
class CaptureVideoCamera;
class CameraPreviewView;
class CropFilter;
class FrameOutput;
class PassThroughFilter;

class ScoreboardBase;
class Settings;
class TQLiveVideoConfiguration;
class TQVideoCaptureDelegate;

// What the video capture works with, handed in so tests can use fresh stores,
// a private notification centre, a manual scheduler and their own cameras.
struct TQVideoCaptureServices {
    Settings& settings;
    ScoreboardServices board;  // the board store, centre and scheduler the boards use
    // The cameras to choose from (discovered once, on the camera queue, when the capture is made).
    std::function<CameraDevices()> cameras;

    // The application's: Settings, the standard board services, and the
    // cameras of `--camera` / VARDLO_CAMERA (the first camera, else the test pattern).
    static TQVideoCaptureServices standard();
};

// The video side of capture: the camera, the frame chain that carries its
// picture with the board over it to the screen, the movie writer and the live
// stream, the board of the stored style, the camera controls and the
// recording (TQRecordingControl) of the current file.
//
// The chain: camera → camera stage (digital zoom, and a centre crop to the
// recording canvas's shape, scaled to the canvas) → pass-through filter →
// the board's blend (when the style has a board) → crop output (the finished
// composite: movie writer, live stream) and preview.
//
// Threads: control calls from the main thread. Pictures are processed on the
// processing queue; one that arrives while the previous one is still in the
// chain is dropped. A new board's chain is built beside the live one and
// switched in on the processing queue, between two pictures, so a style change
// loses none. The delegate's captureOutput runs on the processing
// queue, willOutputAudioSampleBuffer on the camera's audio thread.
class TQVideoCapture final : private CaptureVideoCameraDelegate, public TQRecordingHost {
public:
    static constexpr const char* kScoreboardDidChangeNotification = "kScoreboardDidChangeNotification";
    static constexpr const char* kScoreboardKey = "Scoreboard";
    // Seconds the main thread waits for the picture under way as the application goes to the background.
    static constexpr double kProcessingWait = 3.0;
    // Seconds the main thread waits for the picture under way as a new board
    // goes into the chain; past it the board changes behind that picture.
    static constexpr double kBoardSwapWait = 0.5;

    // The configuration is not owned: the live session owns it and outlives the capture.
    explicit TQVideoCapture(TQLiveVideoConfiguration& configuration,
                            TQVideoCaptureServices services = TQVideoCaptureServices::standard());
    // Stops the camera and removes the preview from its host.
    ~TQVideoCapture() override;
    TQVideoCapture(const TQVideoCapture&) = delete;
    TQVideoCapture& operator=(const TQVideoCapture&) = delete;

    // Not owned; the owner clears it before it goes. No call is in progress once this returns.
    void setDelegate(TQVideoCaptureDelegate* delegate);
    TQVideoCaptureDelegate* delegate() const;

    // True starts the camera, false stops it; the same value again does
    // nothing. The camera opens on a background queue; a camera that cannot
    // be opened is shown in the preview and told to the delegate.
    void setRunning(bool running);
    bool running() const { return m_running; }

    // The preview goes into the host behind its other children, filling it.
    void setPreView(QWidget* host);
    QWidget* preView() const override;
    // The preview widget itself (made on first use).
    CameraPreviewView* cameraPreviewView();

    // Camera controls.
    int64_t captureDevicePosition() const;
    void setCaptureDevicePosition(int64_t position);
    void toggleCamera();
    // Puts the test pattern in place of the camera that failed last (else the
    // one in use) and switches to it.
    void useTestPattern();
    // Why the camera in use shows no picture; empty when it works.
    QString cameraError() const { return m_cameraError; }
    bool zoomIsEnabledOnDevice() const;
    void setZoomScale(double zoomScale);
    double zoomScale() const;
    void rampToVideoZoomFactor(double factor);
    void setMirror(bool mirror);
    bool mirror() const;
    void reloadMirror();
    void setBrightLevel(double brightLevel) { m_brightLevel = brightLevel; }
    double brightLevel() const { return m_brightLevel; }
    void toggleFocusLockAtPoint(QPointF point);
    void focusAtPoint(QPointF point);
    void autofocus();
    void setTorch(int64_t torch);
    int64_t torch() const;
    void setVideoCameraStablization();
    TQCameraControls& cameraControls() { return m_controls; }

    // Set by the live session: true only while the stream is on the air.
    void setLiveStreamingIsActive(bool active) { m_liveStreamingIsActive.store(active); }
    bool liveStreamingIsActive() const { return m_liveStreamingIsActive.load(); }
    // Set by the live session from a stream's start to its stop, a retry's
    // wait included: the stream gets the composite whatever "Live Streaming"
    // is switched to meanwhile.
    void setLiveStreamRuns(bool runs) { m_liveStreamRuns.store(runs); }

    // The board of the stored style, or null for a style without one.
    ScoreboardBase* scoreboard() const { return m_scoreboard.get(); }
    // Rebuilds chain and board for the stored style (a running recording goes
    // on into the same file, and no picture is lost) and posts
    // kScoreboardDidChangeNotification. Waits at most kBoardSwapWait for the
    // picture under way.
    void scoreboardStyleChanged();
    void setScoreboardHidden(bool hidden);

    // A still of the composite; a null image when no picture comes within a second.
    QImage currentImage();
    // A still of the camera's own picture (zoomed and cut to the canvas, without the
    // board or branding); a null image when none comes within a second.
    QImage cameraImage();

    TQLiveVideoConfiguration& configuration() { return m_configuration; }
    // 60 for the 60 fps recording resolutions with custom video settings, else 30.
    int64_t videoFrameRate() const;
    // The size of the composite: the recording size, at most 1920 on its long side.
    QSize canvasSize() const;
    // The interface orientation the video is made for, read from its shape
    // (1, 2 portrait; 3, 4 landscape): the board is laid out for it.
    int64_t videoOrientation() const;

    // Window and application events (the main screen forwards them). An
    // orientation change while recording, paused or streaming is dropped.
    // didEnterBackground waits for the picture under way at most kProcessingWait.
    void orientationChanged(int64_t interfaceOrientation);
    int64_t currentOrientation() const { return m_currentOrientation; }
    void didEnterBackground();
    void didBecomeActive();

    // Recording, done by TQRecordingControl.
    std::shared_ptr<CaptureMovieWriter> movieWriter();
    bool movieWriterIsSet() const;
    void resetMovieWriter();
    // The recording in progress records its sound muted or not from now on.
    void setMuteRecordedAudio(bool mute) { m_recording.setMuteRecordedAudio(mute); }
    void setMovieWriterStatus(TQMovieWriterStatus status);
    TQMovieWriterStatus movieWriterStatus() const;
    bool readyToResumeRecording() const;
    double movieDuration() const;
    // A highlight of the recording in progress cut at once (recorded seconds).
    void saveHighlight(double start, double duration);
    bool captureAndSaveUsingVideoClips() const;
    double spaceNeededForRecording(uint64_t minutes) const;
    TQRecordingControl& recordingControl() { return m_recording; }

    // For tests and benches: the camera source in use (wait for queued
    // pictures with its waitForProcessing()) and the composite's output.
    CaptureVideoCamera& videoCamera();
    const std::shared_ptr<CropFilter>& output() const { return m_output; }

    // TQRecordingHost.
    void attachMovieWriterToOutput(const std::shared_ptr<CaptureMovieWriter>& writer) override;
    void detachMovieWriterFromOutput(const std::shared_ptr<CaptureMovieWriter>& writer) override;
    void removeAllOutputTargets() override;
    void setAudioEncodingTarget(const std::shared_ptr<CaptureMovieWriter>& writer) override;
    void reapplyCaptureSettings() override;
    QSizeF writerVideoSize() const override;
    QVariantMap movieWriterCustomSettings() const override;
    void movieRecordingFailedWithError(const QString& error) override;
    void recordingCutShort(const RecordingCutShort& report) override;
    void movieWasSaved(bool saved) override;
    void saveProgress(int progress) override;

private:
    void initialize();
    void initializeScoreboard();
    // The board of the stored style attached to `filter`, or null for a style without one.
    std::unique_ptr<ScoreboardBase> createScoreboard(const std::shared_ptr<FrameOutput>& filter);
    // Puts m_filter in place of oldFilter after the camera stage, between two pictures.
    void switchChain(std::shared_ptr<PassThroughFilter> oldFilter, std::shared_ptr<CropFilter> oldOutput,
                     std::unique_ptr<ScoreboardBase> oldBoard);
    // The board's services: the video's orientation, and the preview as its screen.
    ScoreboardServices boardServices();
    QSizeF previewSize() const;
    void sendScoreboardChangedNotification();
    void processVideo(const VideoFramePtr& frame);
    void updateCameraStage();
    void updatePreviewCaption();
    void finishCameraSwitch();
    void firstCameraReady();
    // Once: the chosen camera could not be used at all and the test pattern stands in.
    void tellDevicesWarning();
    void beginCameraSwitch();
    void cameraSwitchDone(bool switched);
    void cameraDidFail(int64_t position, const QString& message);
    // CaptureVideoCameraDelegate.
    void willOutputSampleBuffer(const VideoFramePtr& sampleBuffer) override;
    void willOutputAudioSampleBuffer(const AudioBufferPtr& sampleBuffer) override;
    void cameraFailed(int64_t position, const QString& message) override;

    TQLiveVideoConfiguration& m_configuration;
    TQVideoCaptureServices m_services;
    Settings& m_settings;

    mutable std::recursive_mutex m_delegateMutex;
    TQVideoCaptureDelegate* m_delegate = nullptr;

    // Queues first: what runs on them is destroyed before them.
    SerialQueue m_processingQueue{QStringLiteral("processing")};
    SerialQueue m_sessionQueue{QStringLiteral("session queue")};

    std::shared_ptr<CaptureVideoCamera> m_videoCamera;
    std::shared_ptr<CropFilter> m_cameraStage;
    std::shared_ptr<PassThroughFilter> m_filter;
    std::shared_ptr<CropFilter> m_output;
    QPointer<CameraPreviewView> m_cameraPreviewView;
    std::unique_ptr<ScoreboardBase> m_scoreboard;
    // Old boards still in a chain that a hanging picture holds up; they go once it is switched.
    std::vector<std::unique_ptr<ScoreboardBase>> m_retiredScoreboards;

    TQCameraControls m_controls;
    TQRecordingControl m_recording;

    // A camera switch in progress: the old picture over the host, a paused recording.
    QPointer<QLabel> m_switchCover;
    std::shared_ptr<CaptureMovieWriter> m_switchPausedWriter;
    ScheduledTimer m_switchTimer;
    bool m_switchCoverTimeUp = false;  // the cover has had its time; it goes once the switch is done too

    QString m_cameraError;
    int64_t m_failedPosition = 0;
    bool m_devicesWarningTold = false;
    LifetimeGuard m_alive;  // revoked first in the destructor

    bool m_running = false;
    std::atomic<bool> m_liveStreamingIsActive{false};
    std::atomic<bool> m_liveStreamRuns{false};
    int64_t m_currentOrientation = 3;
    double m_brightLevel = 0;
};
