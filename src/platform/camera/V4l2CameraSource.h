#pragma once
#include "platform/camera/CameraSource.h"
#include "platform/camera/V4l2CameraControls.h"

// A V4L2 camera read through libavdevice (MJPEG or uncompressed), decoded and
// converted to I420; sound from the microphone (MicrophoneWorker). Frames are
// stamped with their arrival time.
class V4l2CameraSource final : public CameraSource {
public:
    V4l2CameraSource(const QString& devicePath, const QString& label, int position);
    ~V4l2CameraSource() override;

    QString devicePath() const { return m_path; }
    QString label() const override { return m_label; }
    int position() const override { return m_position; }
    std::vector<CameraFormat> formats() const override { return m_formats; }
    CaptureFormat activeFormat() const override;
    CameraControls& controls() override { return m_controls; }

protected:
    void applyCaptureFormat(const CaptureFormat& format) override;
    Result<std::unique_ptr<CaptureWorker>> makeVideoWorker() override;
    std::unique_ptr<CaptureWorker> makeAudioWorker(const QString& preferredInput) override;

private:
    const QString m_path;
    const QString m_label;
    const int m_position;
    const std::vector<CameraFormat> m_formats;
    mutable std::mutex m_mutex;
    CaptureFormat m_request;
    std::optional<CameraFormatChoice> m_choice;
    V4l2CameraControls m_controls;
};
