#pragma once
#include "platform/camera/CameraSource.h"
#include "platform/camera/TestTone.h"

// Plays the test tone (or silence) in real time: buffers of 1024 samples, each delivered
// once the clock has passed its end, stamped with its first sample's time
// (sample n lies at startUs + n / rate). After a long stall it skips ahead
// rather than bursting, so sound time always equals clock time.
class TestToneWorker final : public CaptureWorker {
public:
    static constexpr int kBufferFrames = 1024;
    explicit TestToneWorker(TestTone tone = TestTone(), bool silent = false);
    void run(std::stop_token stop, int64_t startUs, bool joining, CaptureSink& sink) override;

private:
    TestTone m_tone;
    bool m_silent;
};
