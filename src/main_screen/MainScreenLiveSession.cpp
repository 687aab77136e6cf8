/*
 * Wraps a TQLiveSession for the camera screen: `make` builds the session from an account's audio
 * and video quality and the settings, and the constructor makes this object the session's
 * delegate. Most methods pass straight through to the session or its video capture source. The
 * reports of the session and its capture are queued on the main queue and handed to the screen
 * there, and each is dropped when the captured screen pointer tests as null. The destructor clears
 * the saves-to-disk callback before it destroys the session, so the capture no longer calls into
 * the screen while it shuts down.
 */
#include "main_screen/MainScreenLiveSession.h"

#include "app/LiveStreamAccount.h"
#include "app/Settings.h"
#include "app/TQDevice.h"
#include "capture/TQAudioCapture.h"
#include "capture/CaptureVideoCamera.h"
#include "capture/TQVideoCapture.h"
#include "main_screen/MainViewController.h"
#include "platform/MainQueue.h"
#include "scoreboard/ScoreboardBase.h"

// Takes ownership of the session; `screen` is kept as a pointer that the callbacks and queued
// reports test before each use.
MainScreenLiveSession::MainScreenLiveSession(std::unique_ptr<TQLiveSession> session, MainViewController& screen)
    : m_screen(&screen), m_session(std::move(session)) {
    // The session's reports arrive through the liveSession and tqVideoCapture methods below, so
    // this object must outlive them; the destructor ends the session first for that reason.
    m_session->setDelegate(this);
    // A writer made while a stream runs (for a recording started during it)
    // follows the layout the stream started with, as the screen's controls do.
    m_session->videoCaptureSource().recordingControl().setSavesToDisk(
        [screen = m_screen] { return !screen || screen->savingVideoToDisk(); });
}

// The saves-to-disk callback is emptied first, so the capture cannot reach the screen through it
// while the session is torn down.
MainScreenLiveSession::~MainScreenLiveSession() {
    // The screen may be going already: the capture asks it nothing more.
    m_session->videoCaptureSource().recordingControl().setSavesToDisk({});
    // The session goes first and waits for its captures' threads; a report
    // they send meanwhile still finds the screen pointer, and the queued
    // work checks it on the GUI thread.
    m_session.reset();
}

// Fills only the callbacks the caller left empty; both defaults capture `settings` by reference,
// so that Settings object must outlive the session.
std::unique_ptr<MainScreenLiveSession> MainScreenLiveSession::make(const LiveStreamAccount& account, Settings& settings,
                                                                   MainViewController& screen, QWidget* preView,
                                                                   TQLiveSessionServices services) {
    // A desktop window is landscape.
    TQLiveVideoConfiguration video =
        TQLiveVideoConfiguration::defaultConfigurationForQuality(account.videoQuality, TQDevice::kOrientationLandscapeRight);
    // With autorotation off, the stream keeps the landscape orientation chosen above whatever the
    // device reports.
    video.setAutorotate(false);
    TQLiveAudioConfiguration audio = TQLiveAudioConfiguration::defaultConfigurationForQuality(account.audioQuality);
    // Muting is read through this callback, so a change in the settings takes effect without
    // rebuilding the session.
    if (!services.audioIsMuted) services.audioIsMuted = [&settings] { return settings.audioIsMuted(); };
    if (!services.selectedAccountAuthType)
        services.selectedAccountAuthType = [&settings] { return settings.liveStreamAccount().authType; };
    auto session = std::make_unique<TQLiveSession>(audio, video, std::move(services));
    session->setShowDebugInfo(true);
    session->setPreView(preView);
    session->setCaptureDevicePosition(1);  // the back camera
    // The settings value is cast to the session's integer mode; `setAdaptiveBitrateMode` below can
    // change it later.
    session->setAdaptiveBitrateMode(static_cast<int64_t>(settings.liveStreamAdaptiveBitrate()));
    return std::make_unique<MainScreenLiveSession>(std::move(session), screen);
}

// The writer status is kept by the video capture source, so the stream and any recording started
// during it share one writer state.
TQMovieWriterStatus MainScreenLiveSession::movieWriterStatus() const {
    return m_session->videoCaptureSource().movieWriterStatus();
}

void MainScreenLiveSession::setMovieWriterStatus(TQMovieWriterStatus status) {
    m_session->videoCaptureSource().setMovieWriterStatus(status);
}

bool MainScreenLiveSession::readyToResumeRecording() const {
    return m_session->videoCaptureSource().readyToResumeRecording();
}

double MainScreenLiveSession::movieDuration() const {
    return m_session->videoCaptureSource().movieDuration();
}

double MainScreenLiveSession::spaceNeededForRecording(uint64_t minutes) const {
    return m_session->videoCaptureSource().spaceNeededForRecording(minutes);
}

bool MainScreenLiveSession::movieWriterIsSet() const {
    return m_session->videoCaptureSource().movieWriterIsSet();
}

void MainScreenLiveSession::resetMovieWriter() {
    m_session->videoCaptureSource().resetMovieWriter();
}

bool MainScreenLiveSession::isSaving() const {
    return m_session->videoCaptureSource().recordingControl().isSaving();
}

TQLiveStreamState MainScreenLiveSession::liveState() const {
    return m_session->liveStreamState();
}

void MainScreenLiveSession::startLive(const TQLiveStreamInfo& info) {
    m_session->startLive(info);
}

void MainScreenLiveSession::stopLive() {
    m_session->stopLive();
}

// A failure counts as explained whenever the session holds a non-empty failure kind.
bool MainScreenLiveSession::liveFailureExplained() const {
    return !m_session->explainedFailureKind().isEmpty();
}

void MainScreenLiveSession::setVideoRunning(bool running) {
    m_session->videoCaptureSource().setRunning(running);
}

void MainScreenLiveSession::setAudioRunning(bool running) {
    m_session->audioCaptureSource().setRunning(running);
}

void MainScreenLiveSession::setMuted(bool muted) {
    m_session->setMuted(muted);
}

void MainScreenLiveSession::setScoreboardHidden(bool hidden) {
    m_session->videoCaptureSource().setScoreboardHidden(hidden);
}

// The session starts on the back camera (position 1 in `make`), so a front-facing camera is the
// other one that `toggleCamera` switches to.
bool MainScreenLiveSession::hasOtherCamera() const {
    return m_session->videoCaptureSource().videoCamera().isFrontFacingCameraPresent();
}

void MainScreenLiveSession::toggleCamera() {
    m_session->videoCaptureSource().toggleCamera();
}

// Without a scoreboard on the capture, this call and the two that follow do nothing.
void MainScreenLiveSession::setBrandingOneHidden(bool hidden) {
    if (ScoreboardBase* board = m_session->videoCaptureSource().scoreboard()) board->setBrandingOneHidden(hidden);
}

void MainScreenLiveSession::setBrandingTwoHidden(bool hidden) {
    if (ScoreboardBase* board = m_session->videoCaptureSource().scoreboard()) board->setBrandingTwoHidden(hidden);
}

void MainScreenLiveSession::setBrandingShownForAWhile(int slot, BrandingWhile cause, std::optional<bool> shown) {
    if (ScoreboardBase* board = m_session->videoCaptureSource().scoreboard())
        board->setBrandingShownForAWhile(slot, cause, shown);
}

void MainScreenLiveSession::useTestPattern() {
    m_session->videoCaptureSource().useTestPattern();
}

// May be null when the video capture has no scoreboard; the branding setters above test for that.
ScoreboardBase* MainScreenLiveSession::scoreboard() const {
    return m_session->videoCaptureSource().scoreboard();
}

void MainScreenLiveSession::scoreboardStyleChanged() {
    m_session->videoCaptureSource().scoreboardStyleChanged();
}

// ---- Reports: states and statistics come on the GUI thread, the capture's
// events from its own threads.

void MainScreenLiveSession::liveSessionLiveStateDidChange(TQLiveSession&, TQLiveStreamState state) {
    // Although states come on the GUI thread, the screen handles each one on a later turn of the
    // main queue, not inside the session's own call.
    MainQueue::async([screen = m_screen, state] {
        if (screen) screen->liveStateDidChange(state);
    });
}

void MainScreenLiveSession::liveSessionConnectionStatistics(TQLiveSession&, const ConnectionStatistics& statistics) {
    // The statistics are copied into the queued work, so the session's copy may change or go
    // before the screen reads them.
    MainQueue::async([screen = m_screen, statistics] {
        if (screen) screen->connectionStatistics(statistics);
    });
}

// The capture's events come from its own threads; queuing them keeps every call into the screen on
// the main queue.
void MainScreenLiveSession::movieRecordingFailedWithError(const QString& error) {
    MainQueue::async([screen = m_screen, error] {
        if (screen) screen->movieRecordingFailedWithError(error);
    });
}

void MainScreenLiveSession::tqVideoCaptureRecordingCutShort(const RecordingCutShort& report) {
    // The report is copied whole into the lambda, as the values in the other queued reports are.
    MainQueue::async([screen = m_screen, report] {
        if (screen) screen->tqVideoCaptureRecordingCutShort(report);
    });
}

void MainScreenLiveSession::tqVideoCaptureMovieWasSaved(bool saved) {
    MainQueue::async([screen = m_screen, saved] {
        if (screen) screen->tqVideoCaptureMovieWasSaved(saved);
    });
}

void MainScreenLiveSession::tqVideoCaptureSaveProgress(int progress) {
    MainQueue::async([screen = m_screen, progress] {
        if (screen) screen->tqVideoCaptureSaveProgress(progress);
    });
}

// Reaches the screen as `cameraDidFail`, with the flag that says whether a test pattern is offered
// (see `useTestPattern`).
void MainScreenLiveSession::tqVideoCaptureCameraFailed(const QString& message, bool testPatternOffered) {
    MainQueue::async([screen = m_screen, message, testPatternOffered] {
        if (screen) screen->cameraDidFail(message, testPatternOffered);
    });
}

// `start` and `duration` are passed to the video capture unchanged.
void MainScreenLiveSession::saveHighlight(double start, double duration) {
    m_session->videoCaptureSource().saveHighlight(start, duration);
}

// Asks the video capture whether it captures and saves by video clips.
bool MainScreenLiveSession::captureAndSaveUsingVideoClips() const {
    return m_session->videoCaptureSource().captureAndSaveUsingVideoClips();
}

// `currentImage` and `cameraImage` are two separate queries on the video capture source.
QImage MainScreenLiveSession::currentImage() {
    return m_session->videoCaptureSource().currentImage();
}

QImage MainScreenLiveSession::cameraImage() {
    return m_session->videoCaptureSource().cameraImage();
}

// The zoom methods below act on the video capture source's camera; a caller may check this first.
bool MainScreenLiveSession::zoomIsEnabledOnDevice() const {
    return m_session->videoCaptureSource().zoomIsEnabledOnDevice();
}

double MainScreenLiveSession::zoomScale() const {
    return m_session->videoCaptureSource().zoomScale();
}

void MainScreenLiveSession::setZoomScale(double scale) {
    m_session->videoCaptureSource().setZoomScale(scale);
}

void MainScreenLiveSession::rampToVideoZoomFactor(double factor) {
    m_session->videoCaptureSource().rampToVideoZoomFactor(factor);
}

// Given twice for the same point, the call toggles the focus lock again.
void MainScreenLiveSession::toggleFocusLockAtPoint(QPointF point) {
    m_session->videoCaptureSource().toggleFocusLockAtPoint(point);
}

void MainScreenLiveSession::setAdaptiveBitrateMode(int64_t mode) {
    // Read when the next stream starts.
    m_session->setAdaptiveBitrateMode(mode);
}

void MainScreenLiveSession::setVideoCameraStablization() {
    m_session->videoCaptureSource().setVideoCameraStablization();
}

void MainScreenLiveSession::setVideoQuality(int64_t quality) {
    // Shared with the video capture; the stream's encoder takes its figures when it starts.
    m_session->videoConfiguration().setVideoQuality(quality);
}

// Sets the quality on the session's audio configuration; `make` built that configuration from the
// account's audio quality.
void MainScreenLiveSession::setAudioQuality(int64_t quality) {
    m_session->audioConfiguration().setAudioQuality(quality);
}
