#pragma once
// Shared by the camera tests: the ffmpeg command-line tool as an independent
// encoder/decoder, raw I420 files, and a collector for a source's output.
#include "platform/camera/CameraSource.h"
#include "platform/camera/CaptureTime.h"
#include "support/HelperProcess.h"

#include <QFile>
#include <QProcess>
#include <QStringList>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace camera_test {

// Runs ffmpeg with the given arguments; the text of its errors when it fails.
inline QString runFfmpeg(const QStringList& arguments) {
    QProcess process;
    helper_process::endsWithThisProcess(process);
    process.setProgram(QStringLiteral("ffmpeg"));
    process.setArguments(QStringList{"-hide_banner", "-loglevel", "error", "-nostdin", "-y"} + arguments);
    process.start();
    if (!process.waitForFinished(120000)) return QStringLiteral("ffmpeg did not finish: ") + process.errorString();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QStringLiteral("ffmpeg failed: ") + QString::fromUtf8(process.readAllStandardError());
    return {};
}

inline bool writeRaw(const QString& path, const std::vector<VideoFrame>& frames) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    for (const VideoFrame& frame : frames)
        if (file.write(reinterpret_cast<const char*>(frame.data(0)), qint64(frame.byteSize())) != qint64(frame.byteSize()))
            return false;
    return true;
}

inline std::vector<VideoFrame> readRaw(const QString& path, int width, int height) {
    std::vector<VideoFrame> frames;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return frames;
    for (;;) {
        VideoFrame frame(width, height);
        if (file.read(reinterpret_cast<char*>(frame.data(0)), qint64(frame.byteSize())) != qint64(frame.byteSize()))
            break;
        frames.push_back(std::move(frame));
    }
    return frames;
}

// Everything a source delivered, with the clock time each item arrived.
struct Collector {
    struct Frame {
        VideoFramePtr frame;
        int64_t arrivedUs;
    };
    struct Sound {
        AudioBufferPtr buffer;
        int64_t arrivedUs;
    };
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Frame> frames;
    std::vector<Sound> sounds;

    void attach(CameraSource& source) {
        source.setFrameCallback([this](const VideoFramePtr& frame) {
            std::lock_guard lock(mutex);
            frames.push_back({frame, CaptureTime::nowUs()});
            changed.notify_all();
        });
        source.setAudioCallback([this](const AudioBufferPtr& buffer) {
            std::lock_guard lock(mutex);
            sounds.push_back({buffer, CaptureTime::nowUs()});
            changed.notify_all();
        });
    }
    // Waits (at most a minute) until the condition holds over the collection.
    template <typename Condition>
    bool waitFor(Condition condition) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(60), [&] { return condition(*this); });
    }
};

}  // namespace camera_test
