/*
 * Backs the built-in camera with a pattern video worker and a tone audio worker.
 * applyCaptureFormat and activeFormat share the format under the mutex. makeVideoWorker copies the
 * current format into a new PatternWorker, so a later format change reaches only workers made
 * after it. PatternWorker paces rendering by the capture clock, taking frames from a pool sized at
 * construction.
 */
#include "platform/camera/TestPatternSource.h"

#include "platform/camera/CaptureTime.h"
#include "platform/camera/TestPattern.h"
#include "platform/camera/TestToneWorker.h"

#include <QObject>
#include <algorithm>

namespace {
class PatternWorker final : public CaptureWorker {
public:
    PatternWorker(const CaptureFormat& format, bool front)
        : m_pattern(format.frameRate, front), m_pool(FramePool::create(format.width, format.height)) {}

    void run(std::stop_token stop, int64_t startUs, bool, CaptureSink& sink) override {
        const int64_t rate = m_pattern.frameRate();
        // Maps a frame index to its scheduled time; for example, at rate 30, index 3 lies at
        // startUs + 100000.
        const auto timeOf = [&](int64_t index) { return startUs + index * 1000000 / rate; };
        int64_t index = 0;
        while (!stop.stop_requested()) {
            if (!CaptureTime::sleepUntil(stop, timeOf(index))) return;
            const int64_t now = CaptureTime::nowUs();
            // The frame is late when even the next frame's time has passed. For example, at rate
            // 30, waking 250000 us after start at index 2 gives index 7, with timeOf(7) = 233333,
            // and 5 frames counted as dropped.
            if (now >= timeOf(index + 1)) {
                const int64_t late = index;
                index = (now - startUs) * rate / 1000000;  // late: show the frame of now
                // Keeps the chosen frame's time at or before now.
                if (timeOf(index) > now) --index;
                sink.countDroppedFrames(index - late);
            }
            MutableVideoFramePtr frame = m_pool->acquire();
            m_pattern.render(index, *frame);
            frame->setPtsUs(timeOf(index));
            sink.deliverFrame(stop, std::move(frame));
            ++index;
        }
    }

private:
    TestPattern m_pattern;
    std::shared_ptr<FramePool> m_pool;
};

// Each size in formats() lists all of these rates.
const std::vector<int> kFrameRates = {60, 50, 30, 25, 24, 15};
}  // namespace

TestPatternSource::TestPatternSource(int position) : m_position(position) {}

TestPatternSource::~TestPatternSource() { stop(); }

QString TestPatternSource::labelFor(int position) {
    // Position 2 is the front camera, the same test that makeVideoWorker uses for the reversed
    // bars.
    return position == 2 ? QObject::tr("Test pattern (front)") : QObject::tr("Test pattern");
}

std::vector<CameraFormat> TestPatternSource::formats() const {
    static const int kSizes[][2] = {{640, 480}, {960, 540}, {1280, 720}, {1920, 1080}, {3840, 2160}};
    std::vector<CameraFormat> list;
    for (const auto& size : kSizes) {
        CameraFormat format{QStringLiteral("yuv420p"), size[0], size[1], {}};
        for (int rate : kFrameRates) format.frameRates.push_back(rate);
        list.push_back(format);
    }
    return list;
}

CaptureFormat TestPatternSource::activeFormat() const {
    std::lock_guard lock(m_mutex);
    return m_format;
}

void TestPatternSource::applyCaptureFormat(const CaptureFormat& format) {
    std::lock_guard lock(m_mutex);
    // Sizes are made even because frames are 4:2:0.
    m_format.width = std::clamp(format.width & ~1, 16, 7680);
    m_format.height = std::clamp(format.height & ~1, 16, 4320);
    m_format.frameRate = std::clamp(format.frameRate, 1, 240);
}

Result<std::unique_ptr<CaptureWorker>> TestPatternSource::makeVideoWorker() {
    return std::unique_ptr<CaptureWorker>(std::make_unique<PatternWorker>(activeFormat(), m_position == 2));
}

std::unique_ptr<CaptureWorker> TestPatternSource::makeAudioWorker(const QString&) {
    return std::make_unique<TestToneWorker>();
}
