#pragma once
#include "platform/camera/CameraSource.h"

// Sound from a microphone through libavdevice: the preferred input when given,
// else the sound server's default, else ALSA's default; the test tone when no
// input opens or the input fails. Buffers are stamped with the time their
// first sample was heard (arrival time less their length, kept continuous).
class MicrophoneWorker final : public CaptureWorker {
public:
    explicit MicrophoneWorker(const QString& preferredInput);
    void run(std::stop_token stop, int64_t startUs, bool joining, CaptureSink& sink) override;

private:
    QString m_preferred;
};
