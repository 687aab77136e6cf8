#pragma once
#include "platform/camera/CameraSource.h"

// The built-in camera: the test pattern at any size and rate (1280 x 720 at
// 30 fps unless asked otherwise) with the test tone as its sound. Frame i is
// stamped startUs + i / rate and shows index i; the tone's sample n lies at
// startUs + n / sampleRate, so flash and click coincide. A late frame is
// skipped, never delivered in a burst.
class TestPatternSource final : public CameraSource {
public:
    explicit TestPatternSource(int position = 1);
    ~TestPatternSource() override;

    QString label() const override { return labelFor(m_position); }
    static QString labelFor(int position);
    int position() const override { return m_position; }
    std::vector<CameraFormat> formats() const override;
    CaptureFormat activeFormat() const override;
    CameraControls& controls() override { return m_controls; }

protected:
    void applyCaptureFormat(const CaptureFormat& format) override;
    Result<std::unique_ptr<CaptureWorker>> makeVideoWorker() override;
    std::unique_ptr<CaptureWorker> makeAudioWorker(const QString& preferredInput) override;

private:
    const int m_position;
    mutable std::mutex m_mutex;
    CaptureFormat m_format;
    UnsupportedCameraControls m_controls;
};
