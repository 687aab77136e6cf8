/*
 * Runs a camera as up to two worker threads, video and audio, built by the subclass for each run.
 * Start, stop and the settings are serialized by m_control. Workers report back through the
 * private CaptureSink overrides, each under its own callback mutex, and anything they send after
 * their stop token is set is dropped. A separate m_stopMutex holds copies of the stop sources and
 * thread ids. That lets stop() called from a callback request both stops without m_control,
 * leaving the join to the next start, stop or the destructor.
 */
#include "platform/camera/CameraSource.h"

#include "platform/camera/CaptureTime.h"

#include <pthread.h>

CameraSource::~CameraSource() {
    // Workers own copies of what they use, so the subclass's members may
    // already be gone here.
    std::lock_guard lock(m_control);
    // Joins both workers before this base's members are destroyed, since the lambdas still
    // reference this object through the sink.
    stopLocked();
}

Result<> CameraSource::setCaptureFormat(const CaptureFormat& format) {
    std::lock_guard lock(m_control);
    // Stopped: the format is only stored. Running: stop, apply, then start, so applyCaptureFormat
    // never runs alongside a worker. If the restart fails, the source stays stopped.
    if (!m_running) {
        applyCaptureFormat(format);
        return {};
    }
    stopLocked();
    applyCaptureFormat(format);
    return startLocked();
}

void CameraSource::setFrameCallback(FrameCallback callback) {
    // Taking the mutex waits for a callback already in progress, which is what keeps the old
    // callback from running later. The mutex is recursive, so a callback may replace itself on its
    // own thread.
    std::lock_guard lock(m_frameMutex);
    m_frameCallback = std::move(callback);
}

void CameraSource::setAudioCallback(AudioCallback callback) {
    std::lock_guard lock(m_audioMutex);
    m_audioCallback = std::move(callback);
}

void CameraSource::setErrorCallback(ErrorCallback callback) {
    std::lock_guard lock(m_errorMutex);
    m_errorCallback = std::move(callback);
}

void CameraSource::setAudioEnabled(bool enabled) {
    std::lock_guard lock(m_control);
    if (enabled == m_audioEnabled) return;
    m_audioEnabled = enabled;
    if (!m_running) return;
    // Sound switched on while pictures run starts with joining set, so it continues the time line
    // from now. Switching it off requests the audio stop and joins the thread.
    if (enabled) {
        startAudioLocked(true);
    } else {
        joinThread(m_audio);
    }
}

bool CameraSource::audioEnabled() const {
    std::lock_guard lock(m_control);
    return m_audioEnabled;
}

void CameraSource::setAudioInput(const QString& inputId) {
    std::lock_guard lock(m_control);
    if (inputId == m_audioInput) return;
    m_audioInput = inputId;
    // A new microphone takes effect at once only while sound runs, by restarting the audio worker
    // in joining mode.
    if (m_running && m_audioEnabled) {
        joinThread(m_audio);
        startAudioLocked(true);
    }
}

QString CameraSource::audioInput() const {
    std::lock_guard lock(m_control);
    return m_audioInput;
}

Result<> CameraSource::start() {
    std::lock_guard lock(m_control);
    if (m_running) return {};
    return startLocked();
}

void CameraSource::stop() {
    if (onCaptureThread()) {
        // Joining here would wait for ourselves: ask both workers to end; the
        // next start, stop or the destructor joins them.
        requestStops();
        m_running = false;
        return;
    }
    std::lock_guard lock(m_control);
    stopLocked();
}

bool CameraSource::isRunning() const { return m_running; }

Result<> CameraSource::startLocked() {
    stopLocked();  // joins threads left by a stop from a callback
    Result<std::unique_ptr<CaptureWorker>> video = makeVideoWorker();
    // On failure no thread is running and m_running is still false from stopLocked.
    if (!video) return video.error();
    // Set before either launch, because launch copies m_startUs into the thread, giving video and
    // audio one shared origin.
    m_startUs = CaptureTime::nowUs();
    m_video = launch(std::move(video).value(), "vardlo-camera", true);
    if (m_audioEnabled) startAudioLocked(false);
    m_running = true;
    return {};
}

void CameraSource::startAudioLocked(bool joining) {
    m_audio = launch(makeAudioWorker(m_audioInput), "vardlo-audio", false, joining);
}

void CameraSource::stopLocked() {
    m_running = false;
    requestStops();
    joinThread(m_video);
    joinThread(m_audio);
}

// The id is read before join because a joined jthread reports an empty id. The recorded id is then
// cleared so onCaptureThread no longer matches a finished thread.
void CameraSource::joinThread(std::jthread& thread) {
    if (!thread.joinable()) return;
    const auto id = thread.get_id();
    thread.request_stop();
    thread.join();
    std::lock_guard lock(m_stopMutex);
    if (m_videoId == id) m_videoId = {};
    if (m_audioId == id) m_audioId = {};
}

std::jthread CameraSource::launch(std::unique_ptr<CaptureWorker> worker, const char* name, bool video, bool joining) {
    // A null worker yields an empty thread and leaves the recorded stop source and id untouched.
    if (!worker) return {};
    // The thread waits for the lock until its id and stop source are recorded,
    // so a stop() from its very first callback is recognised as its own.
    std::unique_lock lock(m_stopMutex);
    std::jthread thread([this, worker = std::move(worker), name, joining, startUs = m_startUs](std::stop_token stop) {
        { std::lock_guard recorded(m_stopMutex); }
        // Linux limits thread names to 15 characters, which both names passed here fit.
        pthread_setname_np(pthread_self(), name);
        worker->run(stop, startUs, joining, *this);
    });
    (video ? m_videoStop : m_audioStop) = thread.get_stop_source();
    (video ? m_videoId : m_audioId) = thread.get_id();
    return thread;
}

// Compares the caller with the recorded ids; cleared ids are default ids, which no running thread
// has.
bool CameraSource::onCaptureThread() const {
    const auto self = std::this_thread::get_id();
    std::lock_guard lock(m_stopMutex);
    return self == m_videoId || self == m_audioId;
}

// Sources still in the nostopstate, for a worker never launched, ignore request_stop.
void CameraSource::requestStops() {
    std::lock_guard lock(m_stopMutex);
    m_videoStop.request_stop();
    m_audioStop.request_stop();
}

void CameraSource::deliverFrame(const std::stop_token& stop, VideoFramePtr frame) {
    std::lock_guard lock(m_frameMutex);
    // Checking the token under the same mutex as the setter means a stop requested before this
    // point drops the frame, and stop() then joins the thread.
    if (stop.stop_requested() || !m_frameCallback) return;
    m_frameCallback(frame);
}

void CameraSource::deliverAudio(const std::stop_token& stop, AudioBufferPtr buffer) {
    std::lock_guard lock(m_audioMutex);
    if (stop.stop_requested() || !m_audioCallback) return;
    m_audioCallback(buffer);
}

void CameraSource::reportError(const std::stop_token& stop, const QString& message) {
    std::lock_guard lock(m_errorMutex);
    if (stop.stop_requested() || !m_errorCallback) return;
    m_errorCallback(message);
}
