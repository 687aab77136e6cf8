#pragma once
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// Joins time ranges of movies, in order, into one new MP4.
//
// Ranges of one shared encoding are joined by stream copy: packets are
// carried over as they are. A range that starts between key frames has its
// pictures up to the next key frame decoded and encoded again (a bridge), by
// an encoder whose parameter sets are byte for byte the source's, so the
// copied pictures after it decode under the same track header. Where no such
// encoder can be made (another encoder wrote the source, HEVC) or the sources
// differ in encoding, the whole movie is decoded and encoded again with the
// first source's codec, size, rate and bit rate. Either way the result shows
// exactly the frames of the ranges.
//
// Times are seconds from a source's first video frame; a range holds the
// frames that start from `start` up to before `start + duration` (a frame
// within a millisecond of either end counts as on it). Sound comes from the
// same stretches; a source without sound leaves its stretch silent.
//
// The export runs on a thread of its own (exportAsynchronously); progress and
// status may be read from any thread. While it runs the output is among the
// FilesBeingWritten. On failure or cancellation nothing is left at the output path.
class MovieMerger {
public:
    struct Range {
        QString path;
        double start = 0;
        double duration = 0;
    };
    struct Options {
        bool includeAudio = true;
        // The bit rate the sources were encoded at, when known (bits per
        // second); it may decide the encoder's level, so a bridge needs it.
        int sourceBitRate = 0;
    };
    enum class Status { Waiting, Exporting, Completed, Failed, Cancelled };

    MovieMerger(std::vector<Range> ranges, QString outputPath, Options options);
    // Cancels a running export and waits for its thread.
    ~MovieMerger();
    MovieMerger(const MovieMerger&) = delete;
    MovieMerger& operator=(const MovieMerger&) = delete;

    // Starts the export; `completion` runs once on the export's thread when it ends. Once only.
    void exportAsynchronously(std::function<void()> completion);
    void cancelExport();

    Status status() const { return m_status.load(); }
    // 0 to 1.
    float progress() const { return m_progress.load(); }
    QString errorString() const;
    QString outputPath() const { return m_output; }
    // Whether the whole movie had to be encoded again.
    bool transcoded() const { return m_transcoded.load(); }
    // Pictures encoded again to bridge ranges that start between key frames
    // (the rest copied); -1 when the whole movie was encoded again.
    int64_t reencodedPictures() const { return m_reencoded.load(); }
    // Seconds of the merged movie (once completed).
    double duration() const { return m_duration.load(); }

    // The same, blocking on the calling thread.
    Status run();

    // Seconds from the first video frame to the end of the last one; nothing
    // when the movie cannot be read.
    static std::optional<double> videoDuration(const QString& path);

private:
    void fail(const QString& error);

    const std::vector<Range> m_ranges;
    const QString m_output;
    const Options m_options;
    std::atomic<Status> m_status{Status::Waiting};
    std::atomic<float> m_progress{0};
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_transcoded{false};
    std::atomic<int64_t> m_reencoded{0};
    std::atomic<double> m_duration{0};
    mutable std::mutex m_mutex;
    QString m_error;
    std::thread m_thread;
};
