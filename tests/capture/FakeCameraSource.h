#pragma once
// A camera the test controls: its opening can be held until the test lets it
// go, it can refuse to open, and it can fail while delivering pictures.
#include "platform/camera/CameraDevice.h"
#include "platform/camera/CameraSource.h"
#include "platform/camera/CaptureTime.h"
#include "platform/camera/V4l2CameraControls.h"
#include "support/HangingLatch.h"

#include <condition_variable>
#include <memory>
#include <mutex>

namespace capture_test {

// What the test says to the camera and learns from it; shared between the
// test and the sources its device opens.
struct FakeCameraScript {
    QString openError;          // non-empty: opening fails with this text
    bool deliverPictures = true;

    void holdOpening() {
        std::lock_guard lock(mutex);
        held = true;
    }
    void releaseOpening() {
        std::lock_guard lock(mutex);
        held = false;
        changed.notify_all();
    }
    // The running camera reports this error and stops delivering pictures.
    void failWhileRunning(const QString& message) {
        std::lock_guard lock(mutex);
        failure = message;
        changed.notify_all();
    }
    bool openingStarted() {
        std::lock_guard lock(mutex);
        return opening > 0;
    }
    int openedCount() {
        std::lock_guard lock(mutex);
        return opened;
    }

    std::mutex mutex;
    std::condition_variable changed;
    bool held = false;
    int opening = 0;
    int opened = 0;
    QString failure;
    // Set before use: the camera's format query hangs here until the test releases it.
    std::shared_ptr<HangingLatch> formatsHang;
};

class FakeCameraSource final : public CameraSource {
public:
    FakeCameraSource(std::shared_ptr<FakeCameraScript> script, QString label, int position)
        : m_script(std::move(script)), m_label(std::move(label)), m_position(position), m_controls(QString()) {}
    ~FakeCameraSource() override { stop(); }

    QString label() const override { return m_label; }
    int position() const override { return m_position; }
    std::vector<CameraFormat> formats() const override {
        if (m_script->formatsHang) m_script->formatsHang->wait();
        return {CameraFormat{"yuv420p", 64, 36, {30}}};
    }
    CaptureFormat activeFormat() const override { return {64, 36, 30}; }
    CameraControls& controls() override { return m_controls; }

protected:
    void applyCaptureFormat(const CaptureFormat&) override {}
    Result<std::unique_ptr<CaptureWorker>> makeVideoWorker() override {
        std::unique_lock lock(m_script->mutex);
        ++m_script->opening;
        m_script->changed.notify_all();
        // Bounded, so that a camera opened on the waiting thread itself ends the test instead of hanging it.
        m_script->changed.wait_for(lock, std::chrono::seconds(30), [&] { return !m_script->held; });
        if (!m_script->openError.isEmpty())
            return Result<std::unique_ptr<CaptureWorker>>::failure(
                QStringLiteral("The camera %1 cannot be opened: %2").arg(m_label, m_script->openError));
        ++m_script->opened;
        return std::unique_ptr<CaptureWorker>(std::make_unique<Worker>(m_script));
    }
    std::unique_ptr<CaptureWorker> makeAudioWorker(const QString&) override { return nullptr; }

private:
    class Worker final : public CaptureWorker {
    public:
        explicit Worker(std::shared_ptr<FakeCameraScript> script) : m_script(std::move(script)) {}
        void run(std::stop_token stop, int64_t, bool, ::CaptureSink& sink) override {
            while (!stop.stop_requested()) {
                {
                    std::lock_guard lock(m_script->mutex);
                    if (!m_script->failure.isEmpty()) {
                        sink.reportError(stop, m_script->failure);
                        return;
                    }
                }
                if (m_script->deliverPictures) {
                    auto frame = std::make_shared<VideoFrame>(64, 36);
                    frame->fill(120, 128, 128);
                    frame->setPtsUs(CaptureTime::nowUs());
                    sink.deliverFrame(stop, std::move(frame));
                }
                if (!CaptureTime::sleepFor(stop, 20000)) return;
            }
        }

    private:
        std::shared_ptr<FakeCameraScript> m_script;
    };

    std::shared_ptr<FakeCameraScript> m_script;
    QString m_label;
    int m_position;
    V4l2CameraControls m_controls;
};

inline CameraDevice fakeCamera(const std::shared_ptr<FakeCameraScript>& script, const QString& label, int position) {
    return CameraDevice::custom(label, position, [script, label, position] {
        return std::make_unique<FakeCameraSource>(script, label, position);
    });
}

}  // namespace capture_test
