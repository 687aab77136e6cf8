#pragma once
// Pieces shared by the tests that record through the whole chain and decode the movie back.
#include "VideoCaptureTestSupport.h"

#include "capture/CaptureMovieWriter.h"
#include "platform/CameraTestSupport.h"
#include "support/TestPatternFeed.h"

#include <QCoreApplication>
#include <QImage>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <vector>

namespace recording_chain {

class WriterListener final : public CaptureMovieWriterDelegate {
public:
    void movieRecordingFailedWithError(const QString& error) override {
        std::lock_guard lock(mutex);
        errors << error;
    }
    QStringList failures() {
        std::lock_guard lock(mutex);
        return errors;
    }
    std::mutex mutex;
    QStringList errors;
};

inline bool finish(CaptureMovieWriter& writer) {
    std::promise<void> done;
    writer.finishRecordingWithCompletionHandler([&] { done.set_value(); });
    return done.get_future().wait_for(std::chrono::seconds(60)) == std::future_status::ready;
}

// Pictures `numbers` (ascending) of a movie, decoded by the ffmpeg tool in one
// pass; empty unless every one was read.
inline std::vector<VideoFrame> decodePictures(const QString& movie, const QString& raw, const std::vector<int>& numbers,
                                              QSize size) {
    QStringList picks;
    for (int number : numbers) picks << QStringLiteral("eq(n\\,%1)").arg(number);
    const QString error = camera_test::runFfmpeg(
        {"-i", movie, "-vf", QStringLiteral("select=%1").arg(picks.join('+')), "-vsync", "0", "-frames:v",
         QString::number(numbers.size()), "-f", "rawvideo", "-pix_fmt", "yuv420p", raw});
    if (!error.isEmpty()) return {};
    auto frames = camera_test::readRaw(raw, size.width(), size.height());
    if (frames.size() != numbers.size()) return {};
    return frames;
}

// Picture `number` of a movie, decoded by the ffmpeg tool.
inline std::optional<VideoFrame> decodePicture(const QString& movie, const QString& raw, int number, QSize size) {
    auto frames = decodePictures(movie, raw, {number}, size);
    if (frames.empty()) return std::nullopt;
    return std::move(frames.front());
}

// Mean absolute difference per colour channel over the pixels `take` chooses.
inline double meanDifference(const QImage& a, const QImage& b, const std::function<bool(int, int)>& take) {
    double sum = 0;
    int64_t count = 0;
    for (int y = 0; y < a.height(); y += 2)
        for (int x = 0; x < a.width(); x += 2) {
            if (!take(x, y)) continue;
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
            count += 3;
        }
    return count ? sum / double(count) : 0;
}

// Lets each picture through the chain before the feed hands over the next
// (the camera stage drops a picture that comes while the last is still being
// processed), and the writer take it (a live writer drops what it cannot
// take at once), so the machine's speed decides nothing.
struct Chain {
    TestPatternFeed& feed;
    TQVideoCapture& capture;
    std::shared_ptr<CaptureMovieWriter> writer;

    bool playTo(double seconds) {
        return feed.playTo(seconds, [&] {
            capture.videoCamera().waitForProcessing();
            writer->waitUntilQueueIsEmpty();
            QCoreApplication::processEvents();
        });
    }
    // The next pictures have gone through the chain and the board has drawn itself at their size.
    bool settleBoard(capture_test::CaptureWorld& world) {
        if (!playTo(feed.time() + 0.1)) return false;
        if (capture.scoreboard()) world.settle(*capture.scoreboard());
        return true;
    }
};

}  // namespace recording_chain
