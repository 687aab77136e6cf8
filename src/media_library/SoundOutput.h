#pragma once
#include "platform/Clock.h"

#include <QByteArray>
#include <memory>

class QAudioSink;
class QIODevice;

// Where a playing movie's sound goes: 16-bit stereo at 48 kHz, written as
// room comes free. GUI thread.
class SoundOutput {
public:
    static constexpr int kBytesPerSecond = 48000 * 2 * 2;

    virtual ~SoundOutput() = default;
    // False when there is no device to play on.
    virtual bool start() = 0;
    virtual void stop() = 0;
    // How many bytes it takes now.
    virtual qint64 bytesFree() const = 0;
    virtual void write(const QByteArray& bytes) = 0;

    // The desktop's default output; a silent one that keeps time when there is none.
    static std::unique_ptr<SoundOutput> standard(const Clock& clock);
};

// Plays on the default audio device through Qt Multimedia.
class DeviceSoundOutput final : public SoundOutput {
public:
    DeviceSoundOutput();
    ~DeviceSoundOutput() override;
    bool start() override;
    void stop() override;
    qint64 bytesFree() const override;
    void write(const QByteArray& bytes) override;

private:
    std::unique_ptr<QAudioSink> m_sink;
    QIODevice* m_device = nullptr;  // owned by the sink
};

// Takes sound at the rate a device would, by the clock, and drops it; counts
// what it was given.
class NullSoundOutput final : public SoundOutput {
public:
    explicit NullSoundOutput(const Clock& clock) : m_clock(clock) {}
    bool start() override;
    void stop() override { m_running = false; }
    qint64 bytesFree() const override;
    void write(const QByteArray& bytes) override { m_written += bytes.size(); }
    qint64 bytesWritten() const { return m_written; }

private:
    const Clock& m_clock;
    bool m_running = false;
    double m_startedAt = 0;
    qint64 m_writtenAtStart = 0;
    qint64 m_written = 0;
};
