#pragma once
#include "media_library/SoundOutput.h"
#include "platform/Result.h"
#include "platform/Scheduler.h"
#include "platform/SerialQueue.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <atomic>
#include <memory>

class MediaDecoder;

// Plays a movie in the viewer through our own FFmpeg decoding: the position
// follows the scheduler's clock while playing, a decoding thread hands over
// the picture due at each position, and the sound from that position goes to
// the sound output as it takes it.
//
// Lives on the GUI thread; decoding runs on its own queue ("movie-decoder").
class MoviePlayer : public QObject {
    Q_OBJECT
public:
    static constexpr double kTick = 1.0 / 30;

    // `sound` none: SoundOutput::standard().
    explicit MoviePlayer(Scheduler& scheduler, std::unique_ptr<SoundOutput> sound = {}, QObject* parent = nullptr);
    ~MoviePlayer() override;

    // Opens the movie and shows its first picture; a failure, saying why,
    // when it has none that can be decoded.
    Result<> open(const QString& path);
    void play();
    void pause();
    bool isPlaying() const { return m_timer.isActive(); }
    // Moves to `seconds` (within the movie) and shows the picture there.
    void seek(double seconds);

    double position() const { return m_position; }
    double duration() const { return m_duration; }
    const QImage& frame() const { return m_frame; }
    // The time of the picture shown, in seconds; negative before the first.
    double frameTime() const { return m_frameTime; }
    bool hasSound() const { return m_soundDecoding != nullptr; }

signals:
    void positionChanged(double seconds);
    void frameChanged();
    void finished();

private:
    struct Decoding;
    struct SoundDecoding;
    void tick();
    void requestFrame(double target, bool seeking);
    void feedSound();
    void requestSound();
    void seekSound(double seconds);

    Scheduler& m_scheduler;
    ScheduledTimer m_timer;
    double m_position = 0;
    double m_duration = 0;
    double m_startedAt = 0;        // clock time when play began
    double m_startPosition = 0;    // position when play began
    QImage m_frame;
    double m_frameTime = -1;
    std::shared_ptr<Decoding> m_decoding;  // shared with the decoding queue's tasks
    std::shared_ptr<SoundDecoding> m_soundDecoding;
    std::unique_ptr<SoundOutput> m_sound;
    QByteArray m_pcm;           // decoded sound not yet taken by the output
    bool m_soundRequested = false;
    int m_soundGeneration = 0;  // sound decoded before a seek is dropped
    SerialQueue m_queue;
};
