#pragma once
#include <QByteArray>

class TQAudioCapture;

class TQAudioCaptureDelegate {
public:
    virtual ~TQAudioCaptureDelegate() = default;
    // One buffer of sound: 16-bit signed samples interleaved by channel.
    // Called on the thread that captured it.
    virtual void captureOutput(TQAudioCapture& capture, const QByteArray& audioData) {
        (void)capture;
        (void)audioData;
    }
};
