/*
 * Runs the tone on the capture clock. Each pass sleeps until the end time of the next 1024-sample
 * buffer, then renders it, or leaves it zero when silent, and hands it to the sink. Positions are
 * sample counts from startUs, so each timestamp follows from the count alone.
 */
#include "platform/camera/TestToneWorker.h"

#include "platform/camera/CaptureTime.h"

#include <memory>

TestToneWorker::TestToneWorker(TestTone tone, bool silent) : m_tone(tone), m_silent(silent) {}

void TestToneWorker::run(std::stop_token stop, int64_t startUs, bool joining, CaptureSink& sink) {
    const int rate = m_tone.sampleRate();
    const auto timeOf = [&](int64_t sample) { return startUs + sample * 1000000 / rate; };
    int64_t next = 0;
    // Audio started after the video (enabled later) joins the same time line.
    const int64_t already = (CaptureTime::nowUs() - startUs) * rate / 1000000;
    // Rounds down to a whole buffer; for example, 1.5 s at 48000 Hz is 72000 samples, which gives
    // 71680.
    if (joining && already > 0) next = already / kBufferFrames * kBufferFrames;
    while (!stop.stop_requested()) {
        const int64_t endUs = timeOf(next + kBufferFrames);
        if (!CaptureTime::sleepUntil(stop, endUs)) return;
        const int64_t lateUs = CaptureTime::nowUs() - endUs;
        if (lateUs > 200000) {
            // Restarts one buffer behind the clock, so that buffer's end has already passed and it
            // is delivered on the next pass without waiting.
            next = (CaptureTime::nowUs() - startUs) * rate / 1000000 / kBufferFrames * kBufferFrames - kBufferFrames;
            continue;
        }
        auto buffer = std::make_shared<AudioBuffer>();
        buffer->sampleRate = rate;
        buffer->channels = m_tone.channels();
        buffer->ptsUs = timeOf(next);
        // resize fills with zeros, so a silent worker delivers silence.
        buffer->samples.resize(size_t(kBufferFrames) * m_tone.channels());
        if (!m_silent) m_tone.render(next, buffer->samples.data(), kBufferFrames);
        sink.deliverAudio(stop, std::move(buffer));
        next += kBufferFrames;
    }
}
