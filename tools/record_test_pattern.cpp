// Records the built-in test pattern and tone into a movie file until it is
// stopped or killed; tests kill it to check that the file stays playable.
//
//   record_test_pattern FILE [WIDTH HEIGHT FPS [SECONDS]]
//
// Prints "recording" once the first picture is in the file's time line.
#include "capture/CaptureMovieWriter.h"
#include "platform/camera/TestPatternSource.h"

#include <QCoreApplication>
#include <QStringList>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

namespace {

class Reporter final : public CaptureMovieWriterDelegate {
public:
    void movieRecordingFailedWithError(const QString& error) override {
        std::fprintf(stderr, "recording failed: %s\n", qPrintable(error));
        std::fflush(stderr);
        std::_Exit(1);
    }
};

int number(const QStringList& args, int at, int fallback) {
    bool ok = false;
    const int value = at < args.size() ? args[at].toInt(&ok) : 0;
    return ok && value > 0 ? value : fallback;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: record_test_pattern FILE [WIDTH HEIGHT FPS [SECONDS]]\n");
        return 2;
    }
    const int width = number(args, 2, 640);
    const int height = number(args, 3, 360);
    const int fps = number(args, 4, 30);
    const int seconds = number(args, 5, 0);  // 0: until killed

    Reporter reporter;
    auto writer = std::make_shared<CaptureMovieWriter>(args[1], QSizeF(width, height));
    writer->setDelegate(&reporter);
    writer->setHasAudioTrack(true);

    TestPatternSource camera;
    static_cast<void>(camera.setCaptureFormat(CaptureFormat{width, height, fps}));  // stopped: only stored
    camera.setAudioEnabled(true);
    camera.setFrameCallback([writer](const VideoFramePtr& frame) { writer->newFrame(frame, 0); });
    camera.setAudioCallback([writer](const AudioBufferPtr& buffer) { writer->processAudioBuffer(buffer); });
    writer->startRecording();
    if (const Result<> started = camera.start(); !started) {
        std::fprintf(stderr, "camera: %s\n", qPrintable(started.errorText()));
        return 1;
    }
    while (writer->duration() <= 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::printf("recording\n");
    std::fflush(stdout);

    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (seconds == 0 || std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    camera.stop();
    writer->finishRecording();
    writer->waitUntilQueueIsEmpty();
    writer->setDelegate(nullptr);
    return 0;
}
