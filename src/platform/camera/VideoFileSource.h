#pragma once
#include "platform/camera/CameraSource.h"

// A movie file as a camera: its pictures at their own size and pace and its
// sound (silence when it has none), played in a loop. Every loop lasts the
// video stream's duration; the sound is cut or padded to it, so picture and
// sound stay together over any number of loops. Time stamps continue across
// loops.
class VideoFileSource final : public CameraSource {
public:
    explicit VideoFileSource(const QString& path, int position = 1);
    ~VideoFileSource() override;

    // A failure when the file has no readable video, saying why.
    const Result<>& probe() const { return m_probe; }
    bool isValid() const { return m_probe.ok(); }
    QString path() const { return m_path; }

    QString label() const override;
    int position() const override { return m_position; }
    std::vector<CameraFormat> formats() const override;
    CaptureFormat activeFormat() const override;
    CameraControls& controls() override { return m_controls; }
    // Length of one loop in microseconds (0 when the file does not say).
    int64_t loopDurationUs() const { return m_loopUs; }
    bool hasAudio() const { return m_hasAudio; }

protected:
    void applyCaptureFormat(const CaptureFormat&) override {}  // a file plays as it is
    Result<std::unique_ptr<CaptureWorker>> makeVideoWorker() override;
    std::unique_ptr<CaptureWorker> makeAudioWorker(const QString& preferredInput) override;

private:
    const QString m_path;
    const int m_position;
    Result<> m_probe;
    CameraFormat m_format;
    double m_frameRate = 0;
    int64_t m_loopUs = 0;
    bool m_hasAudio = false;
    UnsupportedCameraControls m_controls;
};
