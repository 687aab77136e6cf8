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
// Ranges that each begin on a key frame (a clip file, a span from the start
// of a recording) are joined by stream copy: packets are carried over as they
// are, so the join costs only the reading and writing. A range that begins
// between key frames cannot be copied without showing the pictures before
// its start, so when any range does, the whole movie is decoded and encoded
// again with the first source's codec, size, rate and bit rate. Either way
// the result shows exactly the frames of the ranges.
//
// Times are seconds from a source's first video frame; a range holds the
// frames that start from `start` up to before `start + duration` (a frame
// within a millisecond of either end counts as on it). Sound comes from the
// same stretches; a source without sound leaves its stretch silent.
//
// The export runs on a thread of its own (exportAsynchronously); progress and
// status may be read from any thread. On failure or cancellation nothing is
// left at the output path.
class MovieMerger {
public:
    struct Range {
        QString path;
        double start = 0;
        double duration = 0;
    };
    struct Options {
        bool includeAudio = true;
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
    // Whether the ranges had to be encoded again.
    bool transcoded() const { return m_transcoded.load(); }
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
    std::atomic<double> m_duration{0};
    mutable std::mutex m_mutex;
    QString m_error;
    std::thread m_thread;
};
