#pragma once
// A video capture over fresh stores, a private notification centre, a manual
// scheduler and the built-in test pattern as back and front camera.
#include "capture/CaptureVideoCamera.h"
#include "capture/TQLiveVideoConfiguration.h"
#include "capture/TQVideoCapture.h"
#include "capture/TQVideoCaptureDelegate.h"
#include "scoreboard/ScoreboardTestSupport.h"
#include "support/EventLoopWait.h"

#include <QCoreApplication>
#include <QLabel>
#include <QWidget>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace capture_test {

inline TQLiveVideoConfiguration::Environment configurationEnvironment(const Settings& settings) {
    TQLiveVideoConfiguration::Environment environment;
    environment.settings = &settings;
    environment.presetIsSupported = [](const QString&) { return true; };
    environment.hevcIsSupported = [] { return false; };
    return environment;
}

// The labels among `host`'s children that show a picture: the covers laid over a preview.
inline std::vector<QLabel*> coverLabels(QWidget& host) {
    std::vector<QLabel*> out;
    for (QObject* child : host.children())
        if (auto* label = qobject_cast<QLabel*>(child); label && !label->pixmap().isNull()) out.push_back(label);
    return out;
}

// Deletes the objects whose deleteLater() has been called.
inline void deleteLaterNow() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

inline CameraDevices testPatternCameras() {
    return CameraDevices({CameraDevice::testPattern(1), CameraDevice::testPattern(2)});
}

struct CaptureWorld : BoardWorld {
    TQLiveVideoConfiguration configuration{
        TQLiveVideoConfiguration::defaultConfigurationForQuality(9, 3, configurationEnvironment(settings))};

    CaptureWorld() {
        orientation = 3;
        screen = QSizeF(1280, 720);
        // Small pictures keep the tests quick: a 720p canvas from a 640 x 360 camera.
        settings.setVideoResolutionType(VideoResolutionType::HD720);
        configuration.setSessionPreset(2);
    }

    TQVideoCaptureServices captureServices(std::function<CameraDevices()> cameras = testPatternCameras) {
        return TQVideoCaptureServices{settings, services(), std::move(cameras)};
    }
};

// The device scan and the first opening run on the camera queue: runs the
// window's events until the first camera is in use (false after a long while).
inline bool waitForFirstCamera(TQVideoCapture& capture) {
    return event_loop::runUntil([&] { return !capture.videoCamera().isOpening(); });
}

// Keeps what the capture hands its delegate.
class CaptureDelegate : public TQVideoCaptureDelegate {
public:
    void captureOutput(TQVideoCapture&, const VideoFramePtr& pixelBuffer) override {
        std::lock_guard lock(m_mutex);
        m_frames.push_back(pixelBuffer);
        m_changed.notify_all();
    }
    void willOutputSampleBuffer(const VideoFramePtr&) override { ++m_cameraFrames; }
    void willOutputAudioSampleBuffer(const AudioBufferPtr&) override { ++m_soundBuffers; }

    std::vector<VideoFramePtr> frames() const {
        std::lock_guard lock(m_mutex);
        return m_frames;
    }
    // Waits (at most a generous while, for slow machines) until `count` composites came.
    bool waitForFrames(size_t count) {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(20), [&] { return m_frames.size() >= count; });
    }
    int64_t cameraFrames() const { return m_cameraFrames.load(); }
    int64_t soundBuffers() const { return m_soundBuffers.load(); }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<VideoFramePtr> m_frames;
    std::atomic<int64_t> m_cameraFrames{0};
    std::atomic<int64_t> m_soundBuffers{0};
};

}  // namespace capture_test
