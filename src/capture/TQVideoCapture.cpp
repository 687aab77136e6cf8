#include "capture/TQVideoCapture.h"

#include "app/Settings.h"
#include "capture/CameraPreviewView.h"
#include "capture/CaptureLog.h"
#include "capture/CaptureMovieWriter.h"
#include "capture/CaptureVideoCamera.h"
#include "capture/TQLiveVideoConfiguration.h"
#include "capture/TQVideoCaptureDelegate.h"
#include "platform/Log.h"
#include "platform/MainQueue.h"
#include "platform/camera/CameraSelection.h"
#include "platform/frames/CropFilter.h"
#include "platform/frames/PassThroughFilter.h"
#include "scoreboard/SBStorage.h"
#include "scoreboard/ScoreboardBase.h"
#include "scoreboard/ScoreboardFactory.h"

#include <QCoreApplication>
#include <QLabel>
#include <chrono>
#include <cmath>
#include <future>

namespace {

// The composite is never larger than this on its long side (4K records on a 1080p canvas).
constexpr double kMaxCanvasLongSide = 1920;
// How long the picture of the old camera covers a camera switch.
constexpr double kCameraSwitchCover = 0.3;

}  // namespace

TQVideoCaptureServices TQVideoCaptureServices::standard() {
    return TQVideoCaptureServices{
        Settings::getInstance(),
        ScoreboardServices::standard(),
        [] {
            Result<CameraSelection> selection = CameraSelection::fromCommandLine(QCoreApplication::arguments());
            if (!selection)
                Log::warning(kCaptureLog, selection.errorText() + QStringLiteral("; the first camera is used"));
            return CameraDevices::discover(std::move(selection).valueOr(CameraSelection()));
        },
    };
}

TQVideoCapture::TQVideoCapture(TQLiveVideoConfiguration& configuration, TQVideoCaptureServices services)
    : m_configuration(configuration),
      m_services(std::move(services)),
      m_settings(m_services.settings),
      m_controls(m_sessionQueue, m_settings, m_services.board.scheduler, m_services.board.center),
      m_recording(*this, m_settings) {
    initialize();
}

TQVideoCapture::~TQVideoCapture() {
    m_alive.revoke();
    setDelegate(nullptr);
    m_controls.setCamera(nullptr);
    if (m_videoCamera) {
        m_videoCamera->setDelegate(nullptr);
        m_videoCamera->stopCameraCapture();
        m_videoCamera->waitForCameraQueue();
        m_videoCamera->setAudioEncodingTarget(nullptr);
    }
    // Nothing of the chain runs once the queue is empty.
    m_processingQueue.sync([] {});
    if (m_output) m_output->setFrameProcessingCompletion({});
    if (m_cameraPreviewView) {
        m_cameraPreviewView->setParent(nullptr);
        delete m_cameraPreviewView.data();
    }
}

void TQVideoCapture::setDelegate(TQVideoCaptureDelegate* delegate) {
    std::lock_guard lock(m_delegateMutex);
    m_delegate = delegate;
}

TQVideoCaptureDelegate* TQVideoCapture::delegate() const {
    std::lock_guard lock(m_delegateMutex);
    return m_delegate;
}

// --- Set-up --------------------------------------------------------------------------------

void TQVideoCapture::initialize() {
    videoCamera();
    // The chain is set up for the video's own shape, not the window's.
    m_currentOrientation = videoOrientation();
    setVideoCameraStablization();
    setZoomScale(m_settings.deviceSupportsUltraWideCamera() ? 2.0 : 1.0);
    reloadMirror();
    initializeScoreboard();
}

CaptureVideoCamera& TQVideoCapture::videoCamera() {
    if (m_videoCamera) return *m_videoCamera;
    // The scan and the first opening run on the camera queue; the window goes on meanwhile.
    CaptureVideoCamera::Discovery discover = m_services.cameras;
    if (!discover) discover = [] { return CameraDevices::discover(); };
    m_videoCamera = std::make_shared<CaptureVideoCamera>(
        m_processingQueue, std::move(discover), m_configuration.avSessionPreset(), 1,
        [this, alive = m_alive.token()] {
            if (!alive.expired()) firstCameraReady();
        });
    m_videoCamera->setOutputImageOrientation(m_configuration.outputImageOrientation());
    m_videoCamera->setHorizontallyMirrorFrontFacingCamera(true);
    m_videoCamera->setHorizontallyMirrorRearFacingCamera(false);
    m_videoCamera->setDelegate(this);
    m_videoCamera->setFrameRate(videoFrameRate(), m_configuration.writerVideoSize());
    m_videoCamera->addAudioInputsAndOutputs();
    m_controls.setCamera(m_videoCamera->sharedInputCamera());

    // The camera stage: digital zoom and the canvas's shape, before the board is laid over.
    m_cameraStage = std::make_shared<CropFilter>();
    m_cameraStage->setCentreCrop(true);
    updateCameraStage();
    m_controls.digitalZoom().attach(m_cameraStage);
    m_videoCamera->addTarget(m_cameraStage);
    return *m_videoCamera;
}

QSize TQVideoCapture::canvasSize() const {
    QSizeF size = m_configuration.writerVideoSize();
    const double longSide = std::max(size.width(), size.height());
    if (longSide > kMaxCanvasLongSide) size *= kMaxCanvasLongSide / longSide;
    // Even sides for the pictures' half-size colour planes.
    const int width = std::max(2, int(std::lround(size.width() / 2)) * 2);
    const int height = std::max(2, int(std::lround(size.height() / 2)) * 2);
    return {width, height};
}

void TQVideoCapture::updateCameraStage() {
    if (m_cameraStage) m_cameraStage->setOutputSize(canvasSize());
}

CameraPreviewView* TQVideoCapture::cameraPreviewView() {
    if (!m_cameraPreviewView) {
        m_cameraPreviewView = new CameraPreviewView();
        updatePreviewCaption();
    }
    return m_cameraPreviewView.data();
}

void TQVideoCapture::updatePreviewCaption() {
    if (!m_cameraPreviewView) return;
    // Said plainly, so that nobody takes the test picture for a broken camera,
    // with the reason when the chosen camera could not be used.
    QString caption;
    if (!m_cameraError.isEmpty())
        caption = m_cameraError;
    else if (videoCamera().isTestPattern())
        caption = videoCamera().devicesWarning().isEmpty() ? videoCamera().cameraLabel() : videoCamera().devicesWarning();
    m_cameraPreviewView->setCaption(caption);
}

void TQVideoCapture::initializeScoreboard() {
    // The new chain and its board are built beside the one in use, which goes
    // on carrying pictures meanwhile; only the switch between them touches the
    // live chain, and it happens between two pictures.
    auto filter = std::make_shared<PassThroughFilter>();
    auto output = std::make_shared<CropFilter>(QRectF(0, 0, 1, 1));
    // The writer of a running recording goes on in the new chain.
    if (m_output)
        for (const FrameTargetLink& link : m_output->targets())
            if (std::dynamic_pointer_cast<CaptureMovieWriter>(link.target)) output->addTarget(link.target, link.index);
    if (const auto writer = m_recording.movieWriter()) output->addTarget(writer);
    // The chain outlives no capture: the destructor empties the processing queue first.
    output->setFrameProcessingCompletion([this](const VideoFramePtr& frame) { processVideo(frame); });
    filter->addTarget(output);
    filter->addTarget(cameraPreviewView()->target());
    std::unique_ptr<ScoreboardBase> board = createScoreboard(filter);

    const std::shared_ptr<PassThroughFilter> oldFilter = std::exchange(m_filter, filter);
    const std::shared_ptr<CropFilter> oldOutput = std::exchange(m_output, output);
    std::unique_ptr<ScoreboardBase> oldBoard = std::exchange(m_scoreboard, std::move(board));
    switchChain(oldFilter, oldOutput, std::move(oldBoard));
}

void TQVideoCapture::switchChain(std::shared_ptr<PassThroughFilter> oldFilter, std::shared_ptr<CropFilter> oldOutput,
                                 std::unique_ptr<ScoreboardBase> oldBoard) {
    // On the processing queue: a picture under way finishes through the old
    // chain, the next one goes through the new one, none through neither.
    auto rewire = [stage = m_cameraStage, filter = m_filter, oldFilter = std::move(oldFilter),
                   oldOutput = std::move(oldOutput)] {
        if (oldFilter) {
            stage->removeTarget(oldFilter);
            oldFilter->removeAllTargets();
        }
        stage->addTarget(filter);
        if (oldOutput) {
            oldOutput->removeAllTargets();
            oldOutput->setFrameProcessingCompletion({});
        }
    };
    const auto bound = std::chrono::milliseconds(std::llround(kBoardSwapWait * 1000));
    // In time: no picture is in the old chain any more, and the old board goes here.
    if (m_processingQueue.syncFor(bound, std::move(rewire))) return;

    // A picture hangs in the chain (a writer or a stream that does not
    // answer). The switch is queued behind it and still loses nothing; the
    // old board stays in the old chain until then and goes on the GUI thread
    // afterwards.
    Log::warning(kCaptureLog,
                 QStringLiteral("the picture chain did not answer within %1 s as the board changed; the board "
                                "changes behind it, when the picture under way is through")
                     .arg(kBoardSwapWait));
    if (!oldBoard) return;
    const ScoreboardBase* retired = oldBoard.get();
    m_retiredScoreboards.push_back(std::move(oldBoard));
    m_processingQueue.async([this, alive = m_alive.token(), retired] {
        MainQueue::async([this, alive, retired] {
            if (alive.expired()) return;
            std::erase_if(m_retiredScoreboards, [&](const auto& board) { return board.get() == retired; });
        });
    });
}

std::unique_ptr<ScoreboardBase> TQVideoCapture::createScoreboard(const std::shared_ptr<FrameOutput>& filter) {
    const SBStyle style = m_services.board.storage.style();
    if (!ScoreboardFactory::hasBoard(style)) return nullptr;
    return ScoreboardFactory::createBoard(style, filter, boardServices());
}

ScoreboardServices TQVideoCapture::boardServices() {
    ScoreboardServices services = m_services.board;
    // The board is laid out on the video's canvas whatever the window's shape
    // (a tall window would otherwise squeeze a portrait board onto wide video),
    // and found on screen in the preview, which shows that canvas whole.
    services.interfaceOrientation = [this] { return videoOrientation(); };
    services.screenSize = [this] { return previewSize(); };
    services.screenOrientation = [this] {
        const QSizeF size = previewSize();
        return size.width() >= size.height() ? int64_t(3) : int64_t(1);
    };
    return services;
}

int64_t TQVideoCapture::videoOrientation() const {
    const int64_t o = m_configuration.outputImageOrientation();
    const QSize canvas = canvasSize();
    if (canvas.width() > canvas.height()) return o == 4 ? 4 : 3;
    return o == 2 ? 2 : 1;
}

QSizeF TQVideoCapture::previewSize() const {
    // Not in a window: not on screen.
    if (!m_cameraPreviewView || !m_cameraPreviewView->parentWidget()) return {};
    return QSizeF(m_cameraPreviewView->size());
}

void TQVideoCapture::scoreboardStyleChanged() {
    initializeScoreboard();
    if (m_scoreboard) m_scoreboard->setScoreboardHidden(false);
    sendScoreboardChangedNotification();
}

void TQVideoCapture::sendScoreboardChangedNotification() {
    if (!m_scoreboard) return;
    m_services.board.center.post(QString::fromLatin1(kScoreboardDidChangeNotification),
                                 QVariant::fromValue(this),
                                 {{QString::fromLatin1(kScoreboardKey), QVariant::fromValue(m_scoreboard.get())}});
}

void TQVideoCapture::setScoreboardHidden(bool hidden) {
    m_settings.setScoreboardIsVisible(!hidden);
    if (m_scoreboard) m_scoreboard->setScoreboardHidden(hidden);
}

// --- Frames --------------------------------------------------------------------------------

void TQVideoCapture::processVideo(const VideoFramePtr& frame) {
    // A stream keeps its pictures from its start to its stop, retries included,
    // when live streaming is switched off meanwhile: it goes on as it started.
    if (!frame || !(m_liveStreamRuns.load() || m_settings.liveStreamEnabled())) return;
    std::lock_guard lock(m_delegateMutex);
    if (m_delegate) m_delegate->captureOutput(*this, frame);
}

void TQVideoCapture::willOutputSampleBuffer(const VideoFramePtr& sampleBuffer) {
    std::lock_guard lock(m_delegateMutex);
    if (m_delegate) m_delegate->willOutputSampleBuffer(sampleBuffer);
}

void TQVideoCapture::willOutputAudioSampleBuffer(const AudioBufferPtr& sampleBuffer) {
    std::lock_guard lock(m_delegateMutex);
    if (m_delegate) m_delegate->willOutputAudioSampleBuffer(sampleBuffer);
}

// --- Camera failures -----------------------------------------------------------------------

void TQVideoCapture::cameraFailed(int64_t position, const QString& message) {
    Log::warning(kCaptureLog, QStringLiteral("camera failed: ") + message);
    MainQueue::async([this, alive = m_alive.token(), position, message] {
        if (!alive.expired()) cameraDidFail(position, message);
    });
}

void TQVideoCapture::cameraDidFail(int64_t position, const QString& message) {
    // A failed switch leaves the old camera running: only the preview's own camera darkens it.
    if (position == captureDevicePosition()) m_cameraError = message;
    m_failedPosition = position;
    updatePreviewCaption();
    std::lock_guard lock(m_delegateMutex);
    if (m_delegate) m_delegate->tqVideoCaptureCameraFailed(message, true);
}

void TQVideoCapture::useTestPattern() {
    if (videoCamera().isSwitching()) return;
    const int64_t position = m_failedPosition ? m_failedPosition : captureDevicePosition();
    beginCameraSwitch();
    videoCamera().switchToTestPattern(position, [this, alive = m_alive.token()](bool switched) {
        if (!alive.expired()) cameraSwitchDone(switched);
    });
}

QImage TQVideoCapture::currentImage() {
    if (!m_output) return {};
    // Through the board even when it is hidden: the render that hides it may still be pending.
    if (m_scoreboard && m_scoreboard->isAttached()) return m_scoreboard->grabCameraSnapshotImage();
    std::future<VideoFramePtr> next = m_output->nextFrame();
    if (next.wait_for(std::chrono::seconds(1)) != std::future_status::ready) return {};
    const VideoFramePtr frame = next.get();
    return frame ? frame->toImage() : QImage();
}

QImage TQVideoCapture::cameraImage() {
    if (!m_cameraStage) return {};
    std::future<VideoFramePtr> next = m_cameraStage->nextFrame();
    if (next.wait_for(std::chrono::seconds(1)) != std::future_status::ready) return {};
    const VideoFramePtr frame = next.get();
    return frame ? frame->toImage() : QImage();
}

// --- Running and the preview ---------------------------------------------------------------

void TQVideoCapture::setRunning(bool running) {
    if (running == m_running) return;
    m_running = running;
    if (running) {
        tellDevicesWarning();
        videoCamera().startCameraCapture();
    } else {
        videoCamera().stopCameraCapture();
    }
}

void TQVideoCapture::tellDevicesWarning() {
    // Known once the scan is done; told at the first start after that.
    if (m_devicesWarningTold || !m_running || videoCamera().isOpening() || videoCamera().devicesWarning().isEmpty())
        return;
    m_devicesWarningTold = true;
    MainQueue::async([this, alive = m_alive.token()] {
        if (alive.expired()) return;
        std::lock_guard lock(m_delegateMutex);
        if (m_delegate) m_delegate->tqVideoCaptureCameraFailed(videoCamera().devicesWarning(), false);
    });
}

void TQVideoCapture::setPreView(QWidget* host) { cameraPreviewView()->putInto(host); }

QWidget* TQVideoCapture::preView() const {
    return m_cameraPreviewView ? m_cameraPreviewView->parentWidget() : nullptr;
}

// --- Orientation and the application's state -----------------------------------------------

void TQVideoCapture::orientationChanged(int64_t interfaceOrientation) {
    if (m_recording.isRecordingOrPaused() || liveStreamingIsActive()) return;
    const int64_t o = interfaceOrientation;
    if (o == m_currentOrientation) return;
    m_currentOrientation = o;

    const QSizeF size = m_configuration.videoSize();
    const QSizeF portrait = m_configuration.landscape() ? size.transposed() : size;
    m_configuration.setOutputImageOrientation(o);
    if (o == 1 || o == 2) {
        videoCamera().setOutputImageOrientation(o);
        m_configuration.setVideoSize(portrait);
    } else if (o == 3 || o == 4) {
        videoCamera().setOutputImageOrientation(o);
        m_configuration.setVideoSize(portrait.transposed());
    }
    updateCameraStage();
    if (m_scoreboard) m_scoreboard->changeOrienation(o);
    resetMovieWriter();
}

void TQVideoCapture::didEnterBackground() {
    videoCamera().pauseCameraCapture();
    // The picture under way ends first, unless the chain hangs (a writer or a
    // stream that does not answer): then the pause takes effect behind it.
    const auto bound = std::chrono::milliseconds(std::llround(kProcessingWait * 1000));
    if (!m_processingQueue.syncFor(bound, [] {}))
        Log::warning(kCaptureLog,
                     QStringLiteral("the picture chain did not answer within %1 s as the application went to "
                                    "the background; the camera is paused behind it")
                         .arg(kProcessingWait));
}

void TQVideoCapture::didBecomeActive() { videoCamera().resumeCameraCapture(); }

// --- Camera controls -----------------------------------------------------------------------

int64_t TQVideoCapture::captureDevicePosition() const {
    return m_videoCamera ? m_videoCamera->cameraPosition() : 1;
}

void TQVideoCapture::setCaptureDevicePosition(int64_t position) {
    if (position == captureDevicePosition()) return;
    if (!videoCamera().isFrontFacingCameraPresent() || videoCamera().isSwitching()) return;
    beginCameraSwitch();
    videoCamera().rotateCamera([this, alive = m_alive.token()](bool switched) {
        if (!alive.expired()) cameraSwitchDone(switched);
    });
}

void TQVideoCapture::beginCameraSwitch() {
    {
        std::lock_guard lock(m_delegateMutex);
        if (m_delegate) m_delegate->tqVideoCaptureCameraWillChange();
    }
    // The switch is cut out of a plain recording.
    if (!m_switchPausedWriter && m_recording.movieWriterStatus() == TQMovieWriterStatus::Recording &&
        !m_settings.alternativeRecordingIsOn()) {
        m_switchPausedWriter = m_recording.movieWriter();
        if (m_switchPausedWriter) m_switchPausedWriter->setPaused(true);
    }

    // The last picture covers the host while the camera changes.
    QWidget* host = preView();
    if (host && !m_switchCover) {
        m_switchCover = new QLabel(host);
        m_switchCover->setPixmap(host->grab());
        m_switchCover->setGeometry(host->rect());
        m_switchCover->show();
        m_switchCover->raise();
    }

    setTorch(0);
    m_controls.setCamera(nullptr);
    m_switchCoverTimeUp = false;
    // The cover stays at least this long, and until the new camera is in use.
    m_switchTimer = ScheduledTimer(m_services.board.scheduler, m_services.board.scheduler.after(kCameraSwitchCover, [this] {
        m_switchTimer.release();
        m_switchCoverTimeUp = true;
        if (!videoCamera().isSwitching()) finishCameraSwitch();
    }));
}

void TQVideoCapture::cameraSwitchDone(bool switched) {
    m_controls.setCamera(videoCamera().sharedInputCamera());
    videoCamera().setFrameRate(videoFrameRate(), m_configuration.writerVideoSize());
    if (switched) {
        m_cameraError.clear();
        m_failedPosition = 0;
    }
    reloadMirror();
    updatePreviewCaption();
    {
        std::lock_guard lock(m_delegateMutex);
        if (m_delegate) m_delegate->tqVideoCaptureCameraDidChange();
    }
    if (m_switchCoverTimeUp) finishCameraSwitch();
}

void TQVideoCapture::firstCameraReady() {
    m_controls.setCamera(videoCamera().sharedInputCamera());
    videoCamera().setFrameRate(videoFrameRate(), m_configuration.writerVideoSize());
    setZoomScale(zoomScale());  // the zoom asked for before the camera was open
    reloadMirror();
    updatePreviewCaption();
    tellDevicesWarning();
    std::lock_guard lock(m_delegateMutex);
    if (m_delegate) m_delegate->tqVideoCaptureCameraDidChange();
}

void TQVideoCapture::finishCameraSwitch() {
    m_switchTimer.release();
    m_switchCoverTimeUp = false;
    if (m_switchCover) m_switchCover->deleteLater();
    m_switchCover.clear();
    if (captureDevicePosition() == 1) setVideoCameraStablization();
    // Only a recording that is still running goes on: a pause or stop asked
    // for during the switch is the user's and stays.
    if (m_switchPausedWriter && m_recording.movieWriterStatus() == TQMovieWriterStatus::Recording &&
        m_recording.movieWriterIsSet() && m_recording.movieWriter() == m_switchPausedWriter)
        m_switchPausedWriter->setPaused(false);
    m_switchPausedWriter.reset();
}

void TQVideoCapture::toggleCamera() {
    autofocus();
    setCaptureDevicePosition(captureDevicePosition() == 2 ? 1 : 2);
    reloadMirror();
}

bool TQVideoCapture::zoomIsEnabledOnDevice() const { return m_controls.zoomIsEnabledOnDevice(); }
void TQVideoCapture::setZoomScale(double zoomScale) { m_controls.setZoomScale(zoomScale); }
double TQVideoCapture::zoomScale() const { return m_controls.zoomScale(); }
void TQVideoCapture::rampToVideoZoomFactor(double factor) { m_controls.rampToVideoZoomFactor(factor); }

void TQVideoCapture::setMirror(bool mirror) {
    m_controls.setMirror(mirror);
    reloadMirror();
}

bool TQVideoCapture::mirror() const { return m_controls.mirror(); }

void TQVideoCapture::reloadMirror() {
    m_controls.reloadMirror();
    videoCamera().setHorizontallyMirrorFrontFacingCamera(m_controls.mirrorsPicture());
}

void TQVideoCapture::toggleFocusLockAtPoint(QPointF point) { m_controls.toggleFocusLockAtPoint(point); }
void TQVideoCapture::focusAtPoint(QPointF point) { m_controls.focusAtPoint(point); }
void TQVideoCapture::autofocus() { m_controls.autofocus(); }
void TQVideoCapture::setTorch(int64_t torch) { m_controls.setTorch(torch); }
int64_t TQVideoCapture::torch() const { return m_controls.torch(); }
void TQVideoCapture::setVideoCameraStablization() { m_controls.setVideoCameraStablization(); }

int64_t TQVideoCapture::videoFrameRate() const {
    const auto type = m_settings.videoResolutionType();
    const bool sixty = type == VideoResolutionType::HD1080At60 || type == VideoResolutionType::HD720At60;
    return m_settings.customizeVideoOutputSettings() && sixty ? 60 : 30;
}

// --- Recording -----------------------------------------------------------------------------

std::shared_ptr<CaptureMovieWriter> TQVideoCapture::movieWriter() { return m_recording.movieWriter(); }
bool TQVideoCapture::movieWriterIsSet() const { return m_recording.movieWriterIsSet(); }
void TQVideoCapture::resetMovieWriter() { m_recording.resetMovieWriter(); }
void TQVideoCapture::setMovieWriterStatus(TQMovieWriterStatus status) {
    if (status == TQMovieWriterStatus::Recording && m_recording.movieWriterStatus() != status && m_scoreboard &&
        m_scoreboard->isAttached()) {
        // The movie goes on with the board as it is now (a resume has just ended what its
        // pause showed): the render still waiting its turn is laid over the pictures from
        // here on, and a picture blended with the older board reaches the writer first.
        m_scoreboard->displayPendingRender(true);
        if (!m_processingQueue.syncFor(std::chrono::milliseconds(std::llround(kBoardSwapWait * 1000)), [] {}))
            Log::warning(kCaptureLog, QStringLiteral("the picture chain did not answer within %1 s as the recording "
                                                     "went on; a picture under way may show the board before")
                                          .arg(kBoardSwapWait));
    }
    m_recording.setMovieWriterStatus(status);
}
TQMovieWriterStatus TQVideoCapture::movieWriterStatus() const { return m_recording.movieWriterStatus(); }
bool TQVideoCapture::readyToResumeRecording() const { return m_recording.readyToResumeRecording(); }
double TQVideoCapture::movieDuration() const { return m_recording.movieDuration(); }

void TQVideoCapture::saveHighlight(double start, double duration) { m_recording.saveHighlight(start, duration); }
bool TQVideoCapture::captureAndSaveUsingVideoClips() const { return m_recording.captureAndSaveUsingVideoClips(); }
double TQVideoCapture::spaceNeededForRecording(uint64_t minutes) const {
    return m_recording.spaceNeededForRecording(minutes);
}

void TQVideoCapture::attachMovieWriterToOutput(const std::shared_ptr<CaptureMovieWriter>& writer) {
    if (writer && m_output) m_output->addTarget(writer);
}

void TQVideoCapture::detachMovieWriterFromOutput(const std::shared_ptr<CaptureMovieWriter>& writer) {
    if (writer && m_output) m_output->removeTarget(writer);
}

void TQVideoCapture::removeAllOutputTargets() {
    if (m_output) m_output->removeAllTargets();
}

void TQVideoCapture::setAudioEncodingTarget(const std::shared_ptr<CaptureMovieWriter>& writer) {
    videoCamera().setAudioEncodingTarget(writer);
}

void TQVideoCapture::reapplyCaptureSettings() {
    if (videoCamera().captureSessionPreset() != m_configuration.avSessionPreset())
        videoCamera().setCaptureSessionPreset(m_configuration.avSessionPreset());
    videoCamera().setFrameRate(videoFrameRate(), m_configuration.writerVideoSize());
    updateCameraStage();
    setZoomScale(zoomScale());
}

QSizeF TQVideoCapture::writerVideoSize() const { return m_configuration.writerVideoSize(); }

QVariantMap TQVideoCapture::movieWriterCustomSettings() const { return m_configuration.movieWriterCustomSettings(); }

void TQVideoCapture::movieRecordingFailedWithError(const QString& error) {
    std::lock_guard lock(m_delegateMutex);
    if (m_delegate) m_delegate->movieRecordingFailedWithError(error);
}

void TQVideoCapture::recordingCutShort(const RecordingCutShort& report) {
    std::lock_guard lock(m_delegateMutex);
    if (m_delegate) m_delegate->tqVideoCaptureRecordingCutShort(report);
}

void TQVideoCapture::movieWasSaved(bool saved) {
    std::lock_guard lock(m_delegateMutex);
    if (m_delegate) m_delegate->tqVideoCaptureMovieWasSaved(saved);
}

void TQVideoCapture::saveProgress(int progress) {
    std::lock_guard lock(m_delegateMutex);
    if (m_delegate) m_delegate->tqVideoCaptureSaveProgress(progress);
}
