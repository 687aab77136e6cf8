/*
 * Picks the default audio device when it takes 48 kHz 16-bit stereo, else a silent output that
 * paces writes by the clock. Either one is fed by asking bytesFree and writing that much.
 */
#include "media_library/SoundOutput.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>

namespace {
// Sound ahead of the clock that a silent output takes: what a device buffers.
constexpr double kLead = 0.25;

QAudioFormat format() {
    QAudioFormat f;
    f.setSampleRate(48000);
    f.setChannelCount(2);
    f.setSampleFormat(QAudioFormat::Int16);
    return f;
}
}  // namespace

std::unique_ptr<SoundOutput> SoundOutput::standard(const Clock& clock) {
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (!device.isNull() && device.isFormatSupported(format())) return std::make_unique<DeviceSoundOutput>();
    return std::make_unique<NullSoundOutput>(clock);
}

DeviceSoundOutput::DeviceSoundOutput() : m_sink(std::make_unique<QAudioSink>(QMediaDevices::defaultAudioOutput(), format())) {}

DeviceSoundOutput::~DeviceSoundOutput() { stop(); }

bool DeviceSoundOutput::start() {
    m_device = m_sink->start();
    return m_device != nullptr;
}

void DeviceSoundOutput::stop() {
    // The sink is stopped only after a successful start; stop also runs from the destructor.
    if (m_device) m_sink->stop();
    m_device = nullptr;
}

qint64 DeviceSoundOutput::bytesFree() const { return m_device ? m_sink->bytesFree() : 0; }

void DeviceSoundOutput::write(const QByteArray& bytes) {
    if (m_device) m_device->write(bytes);
}

bool NullSoundOutput::start() {
    m_running = true;
    m_startedAt = m_clock.now();
    m_writtenAtStart = m_written;
    return true;
}

qint64 NullSoundOutput::bytesFree() const {
    if (!m_running) return 0;
    // Bytes due are the elapsed seconds plus the quarter-second lead, at 192,000 bytes a second.
    // After 1 s, 240,000 bytes are due; with 200,000 written since start, 40,000 are free, rounded
    // down to whole 4-byte frames.
    const auto due = static_cast<qint64>((m_clock.now() - m_startedAt + kLead) * kBytesPerSecond);
    return std::max<qint64>(0, (due - (m_written - m_writtenAtStart)) & ~qint64(3));
}
