#include "capture/CaptureMovieWriter.h"
#include "capture/RecordingErrorText.h"
#include "platform/camera/CameraSource.h"
#include "platform/camera/TestPattern.h"
#include "platform/camera/TestTone.h"
#include "support/MovieChecks.h"
#include "support/FileSizeLimit.h"
#include "support/HangingLatch.h"
#include "support/HelperProcess.h"
#include "support/LogLines.h"
#include "support/MovieReader.h"
#include "support/SmallTmpfs.h"
#include "support/TestPatternFeed.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <future>
#include <mutex>
#include <optional>
#include <thread>

namespace {

using namespace std::chrono_literals;

class Listener final : public CaptureMovieWriterDelegate {
public:
    void movieRecordingFailedWithError(const QString& error) override {
        std::lock_guard lock(mutex);
        errors << error;
    }
    void movieRecordingCompleted() override { ++completed; }
    QStringList failures() {
        std::lock_guard lock(mutex);
        return errors;
    }
    std::mutex mutex;
    QStringList errors;
    std::atomic<int> completed{0};
};

// Finishes the recording and waits until the file is complete.
bool finishAndWait(CaptureMovieWriter& writer) {
    std::promise<void> done;
    writer.finishRecordingWithCompletionHandler([&] { done.set_value(); });
    return done.get_future().wait_for(60s) == std::future_status::ready;
}

// The built-in camera's pictures and sound with made-up time stamps, handed
// over in the order a camera delivers them (a sound buffer once it is
// complete) and as fast as the writer takes them.
class FastCamera {
public:
    static constexpr int kBufferFrames = 1024;
    FastCamera(int width, int height, int fps, int channels = 2)
        : m_fps(fps), m_channels(channels), m_pattern(fps), m_tone(48000, channels),
          m_pool(FramePool::create(width, height)) {}

    // Plays the source time line on to `seconds`; every sound buffer handed
    // over is also given to `onSound`.
    void playTo(double seconds, CaptureMovieWriter& writer,
                const std::function<void(const AudioBufferPtr&)>& onSound = {}) {
        const int64_t untilUs = int64_t(seconds * 1e6);
        for (;;) {
            const int64_t frameUs = m_frame * 1000000 / m_fps;
            const int64_t soundEndUs = (m_sample + kBufferFrames) * 1000000 / 48000;
            if (frameUs >= untilUs && soundEndUs > untilUs) return;
            if (frameUs <= soundEndUs && frameUs < untilUs) {
                MutableVideoFramePtr frame = m_pool->acquire();
                m_pattern.render(m_frame, *frame);
                frame->setPtsUs(kBaseUs + frameUs);
                writer.newFrame(frame, 0);
                ++m_frame;
            } else {
                auto buffer = std::make_shared<AudioBuffer>();
                buffer->sampleRate = 48000;
                buffer->channels = m_channels;
                buffer->ptsUs = kBaseUs + m_sample * 1000000 / 48000;
                buffer->samples.resize(size_t(kBufferFrames) * size_t(m_channels));
                m_tone.render(m_sample, buffer->samples.data(), kBufferFrames);
                if (onSound) onSound(buffer);
                writer.processAudioBuffer(buffer);
                m_sample += kBufferFrames;
            }
        }
    }

private:
    static constexpr int64_t kBaseUs = 5000000000;  // the source clock need not start at 0
    int m_fps;
    int m_channels;
    TestPattern m_pattern;
    TestTone m_tone;
    std::shared_ptr<FramePool> m_pool;
    int64_t m_frame = 0;
    int64_t m_sample = 0;
};

class CaptureMovieWriterTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    std::unique_ptr<CaptureMovieWriter> makeWriter(const QString& file, QSizeF size = {640, 360}) {
        auto writer = std::make_unique<CaptureMovieWriter>(path(file), size);
        writer->setHasAudioTrack(true);
        writer->setDelegate(&m_listener);
        return writer;
    }
    // Feeds a 320×240 camera half a second at a time until a write fails (or a
    // minute has passed); returns the seconds fed.
    double playUntilAWriteFails(CaptureMovieWriter& writer) {
        FastCamera camera(320, 240, 30);
        double played = 0;
        while (m_listener.failures().isEmpty() && played < 60) {
            played += 0.5;
            camera.playTo(played, writer);
            writer.waitUntilQueueIsEmpty();
        }
        return played;
    }
    QTemporaryDir m_dir;
    Listener m_listener;
};

}  // namespace

// 2 s recording, 2 s pause, 2 s recording from the built-in camera, its
// pictures and sound handed over from its own threads: about 4 s and 120
// pictures, one jump in the frame index and none in the time stamps, and
// flash and click still together after the cut. The test steps the camera's
// time line and lets the writer take each picture before the next, as a
// camera slower than the encoder would.
TEST_F(CaptureMovieWriterTest, PauseIsCutOutOfTheFile) {
    auto writer = makeWriter("pause.mp4");
    TestPatternFeed feed;
    const std::unique_ptr<CameraSource> camera = feed.device(1).open();
    ASSERT_TRUE(camera->setCaptureFormat(CaptureFormat{640, 360, 30}));
    camera->setAudioEnabled(true);
    camera->setFrameCallback([&](const VideoFramePtr& frame) { writer->newFrame(frame, 0); });
    camera->setAudioCallback([&](const AudioBufferPtr& buffer) { writer->processAudioBuffer(buffer); });
    const Result<> started = camera->start();
    ASSERT_TRUE(started) << started.errorText().toStdString();
    const auto written = [&] { writer->waitUntilQueueIsEmpty(); };
    // Half a second in, so that neither the resume nor the stop falls on a
    // click: the first sound buffer after a resume may be dropped while the
    // pictures catch up.
    ASSERT_TRUE(feed.playTo(0.5, written));
    writer->startRecording();
    ASSERT_TRUE(feed.playTo(2.5, written));
    writer->setPaused(true);
    const double durationAtPause = writer->duration();
    ASSERT_TRUE(feed.playTo(4.5, written));
    EXPECT_EQ(writer->duration(), durationAtPause);  // grows only while recording
    writer->setPaused(false);
    ASSERT_TRUE(feed.playTo(6.5, written));
    ASSERT_TRUE(finishAndWait(*writer));
    camera->stop();
    EXPECT_TRUE(m_listener.failures().isEmpty()) << m_listener.failures().join("; ").toStdString();
    EXPECT_NEAR(writer->duration(), 4.0, 0.3);

    const MovieReader::Movie movie = MovieReader::read(path("pause.mp4"));
    ASSERT_TRUE(movie.error.isEmpty()) << movie.error.toStdString();
    ASSERT_GE(movie.pictures.size(), 100u);
    EXPECT_LE(movie.pictures.size(), 126u);
    EXPECT_NEAR(movie.pictures.back().time - movie.pictures.front().time, 4.0, 0.3);

    EXPECT_EQ(movie_checks::countCleanCuts(movie), 1);

    ASSERT_TRUE(movie.hasAudio);
    EXPECT_NEAR(movie.audioSeconds(), 4.0, 0.35);
    EXPECT_GT(movie.peak(movie.audioStart, movie.audioStart + movie.audioSeconds()), 0.2);
    EXPECT_GE(movie_checks::countFlashesOnClicks(movie), 3);
}

// The camera's stereo sound folded into the file's one channel is the
// average of the two: the file is the same as from that sound in mono, and
// the tone keeps its level. (A sum would take the test tone's 90 % clicks to
// 127 %; what the AAC coder itself adds on top is the same in both files.)
TEST_F(CaptureMovieWriterTest, StereoFoldedToMonoAddsNoGain) {
    double decodedPeak[2] = {};
    for (int channels : {1, 2}) {
        SCOPED_TRACE(channels);
        const QString file = QString("tone%1.mp4").arg(channels);
        auto writer = makeWriter(file);
        writer->setEncodingLiveVideo(false);
        writer->startRecording();
        FastCamera camera(640, 360, 30, channels);
        camera.playTo(3.0, *writer);
        ASSERT_TRUE(finishAndWait(*writer));

        const MovieReader::Movie movie = MovieReader::read(path(file));
        ASSERT_TRUE(movie.error.isEmpty()) << movie.error.toStdString();
        ASSERT_TRUE(movie.hasAudio);
        ASSERT_GE(movie.clickTimes().size(), 2u);
        // Between clicks: the 1 kHz tone at its own quarter of full scale.
        EXPECT_NEAR(movie.peak(movie.audioStart + 0.3, movie.audioStart + 0.9), TestTone::kLevel, 0.03);
        decodedPeak[channels - 1] = movie.decodedPeak;
    }
    EXPECT_GT(decodedPeak[0], 0.8) << "the clicks are loud";
    EXPECT_LE(decodedPeak[1], decodedPeak[0] + 1e-6);
}

// Muting zeroes the sound in the file from the next buffer on; the buffers
// the camera shares with the live stream are left as they were.
TEST_F(CaptureMovieWriterTest, MuteSilencesTheFileButNotTheCallersBuffers) {
    auto writer = makeWriter("mute.mp4");
    writer->setEncodingLiveVideo(false);
    writer->startRecording();
    FastCamera camera(640, 360, 30);
    std::vector<std::pair<AudioBufferPtr, std::vector<int16_t>>> handed;
    const auto keep = [&](const AudioBufferPtr& b) { handed.emplace_back(b, b->samples); };
    camera.playTo(1.0, *writer, keep);
    writer->setMuteRecordedAudio(true);
    camera.playTo(2.0, *writer, keep);
    ASSERT_TRUE(finishAndWait(*writer));
    for (const auto& [buffer, original] : handed) ASSERT_EQ(buffer->samples, original);

    const MovieReader::Movie movie = MovieReader::read(path("mute.mp4"));
    ASSERT_TRUE(movie.error.isEmpty()) << movie.error.toStdString();
    ASSERT_TRUE(movie.hasAudio);
    EXPECT_GT(movie.peak(0.1, 0.9), 0.2);
    EXPECT_LT(movie.peak(1.1, 1.95), 0.01);
    EXPECT_NEAR(movie.pictures.size(), 60u, 1.0);
}

// Finishing while paused keeps the file up to the pause; the recorded time is
// zero before the first picture.
TEST_F(CaptureMovieWriterTest, FinishWhilePausedKeepsTheFileUpToThePause) {
    auto writer = makeWriter("paused.mp4");
    writer->setEncodingLiveVideo(false);
    EXPECT_EQ(writer->duration(), 0.0);
    writer->startRecording();
    EXPECT_TRUE(writer->isRecording());
    EXPECT_EQ(writer->duration(), 0.0);
    FastCamera camera(640, 360, 30);
    camera.playTo(1.0, *writer);
    writer->setPaused(true);
    EXPECT_TRUE(writer->isPaused());
    camera.playTo(2.0, *writer);
    ASSERT_TRUE(finishAndWait(*writer));
    EXPECT_FALSE(writer->isRecording());
    EXPECT_NEAR(writer->duration(), 29.0 / 30, 0.001);
    const MovieReader::Movie movie = MovieReader::read(path("paused.mp4"));
    EXPECT_EQ(movie.pictures.size(), 30u);
    EXPECT_NEAR(movie.audioSeconds(), 1.0, 0.05);
    writer->endProcessing();
    EXPECT_EQ(m_listener.completed.load(), 1);
}

// Stopped before the first picture: nothing to write, nothing failed.
TEST_F(CaptureMovieWriterTest, StopBeforeAnyPictureIsNoFailure) {
    auto writer = makeWriter("empty.mp4");
    writer->startRecording();
    ASSERT_TRUE(finishAndWait(*writer));
    EXPECT_TRUE(m_listener.failures().isEmpty()) << m_listener.failures().join("; ").toStdString();
    EXPECT_EQ(writer->duration(), 0.0);
    auto unused = makeWriter("never-started.mp4");
    ASSERT_TRUE(finishAndWait(*unused));
    EXPECT_FALSE(QFile::exists(path("never-started.mp4")));
}

// A file that cannot be made is reported to the delegate: at once when the
// folder is unusable (the recording does not start), from the writer's queue
// when writing fails (the recording stops). The finish handler runs either way.
TEST_F(CaptureMovieWriterTest, UnwritableFileIsReported) {
    QFile blocker(path("not-a-folder"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    struct Case {
        QString file;
        bool reportedAtStart;
        bool diskFull = false;
        rlim_t fileSizeLimit = RLIM_INFINITY;  // below it, writes fail as on a full disk
    };
    std::vector<Case> cases = {{path("not-a-folder/movie.mp4"), true},
                               {path("missing/movie.mp4"), true},
                               {path("full-disk.mp4"), false, true, 4096}};
    if (QFile::exists("/dev/full")) cases.push_back({"/dev/full", false, true});  // every write fails: disk full
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        std::optional<FileSizeLimit> limit;
        if (c.fileSizeLimit != RLIM_INFINITY) limit.emplace(c.fileSizeLimit);
        Listener listener;
        CaptureMovieWriter writer(c.file, QSizeF(320, 240));
        writer.setHasAudioTrack(true);
        writer.setDelegate(&listener);
        EXPECT_EQ(writer.creationError().isEmpty(), !c.reportedAtStart);
        writer.startRecording();
        if (c.reportedAtStart) {
            EXPECT_EQ(listener.failures().size(), 1);
            EXPECT_FALSE(writer.isRecording());
        } else {
            FastCamera camera(320, 240, 30);
            writer.setEncodingLiveVideo(false);
            camera.playTo(2.5, writer);  // past the first fragment
            writer.waitUntilQueueIsEmpty();
            EXPECT_EQ(listener.failures().size(), 1);
            EXPECT_FALSE(writer.isRecording());
        }
        // The cause reaches the user: a full disk is told as such.
        ASSERT_FALSE(listener.failures().isEmpty());
        EXPECT_EQ(RecordingErrorText::saysDiskIsFull(listener.failures()[0]), c.diskFull)
            << listener.failures()[0].toStdString();
        EXPECT_TRUE(finishAndWait(writer));
        limit.reset();
        EXPECT_FALSE(QFile::exists(c.file) && c.reportedAtStart);
        writer.setDelegate(nullptr);
    }
}

// The disk fills in the middle of a recording (the file may not grow past
// the limit: writes fail with EFBIG as they fail with ENOSPC on a full
// disk): the file keeps the fragments written out whole before it, their
// broken successor is cut off, and the writer counts what the file holds.
TEST_F(CaptureMovieWriterTest, AFullDiskKeepsWhatWasWrittenBeforeIt) {
    struct Case {
        const char* name;
        rlim_t limit;
        bool keepsPictures;
    };
    const Case cases[] = {
        {"full before the first second was written", 4096, false},
        {"full after a second or so", 70'000, true},
        {"full after a few seconds", 250'000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = QStringLiteral("full-%1.mp4").arg(c.limit);
        auto writer = makeWriter(file, {320, 240});
        writer->setEncodingLiveVideo(false);
        std::optional<FileSizeLimit> limit(std::in_place, c.limit);
        ASSERT_TRUE(limit->active());
        writer->startRecording();
        const double played = playUntilAWriteFails(*writer);
        ASSERT_EQ(m_listener.failures().size(), 1) << "no failure after " << played << " s";
        EXPECT_TRUE(RecordingErrorText::saysDiskIsFull(m_listener.failures()[0]))
            << m_listener.failures()[0].toStdString();
        ASSERT_TRUE(finishAndWait(*writer));
        limit.reset();  // before anything else is written, the movie read back included

        const int64_t counted = writer->videoFramesWritten();
        EXPECT_LE(QFileInfo(path(file)).size(), qint64(c.limit));
        if (!c.keepsPictures) {
            EXPECT_EQ(counted, 0);
            EXPECT_TRUE(MovieReader::read(path(file), true).pictures.empty());
        } else {
            EXPECT_GT(counted, 0);
            const MovieReader::Movie movie = MovieReader::read(path(file));
            ASSERT_TRUE(movie.error.isEmpty()) << movie.error.toStdString();
            EXPECT_EQ(int64_t(movie.pictures.size()), counted);
            // The first pictures of the recording, in order, none broken.
            for (size_t i = 0; i < movie.pictures.size(); ++i) ASSERT_EQ(movie.pictures[i].index.value_or(-1), int64_t(i));
            EXPECT_NEAR(writer->fileDuration(), double(counted) / 30, 0.002);
            EXPECT_LT(writer->fileDuration(), played);
            EXPECT_TRUE(movie.hasAudio);
        }
        m_listener.errors.clear();
        writer->setDelegate(nullptr);
    }
}

// The same on a disk that really fills (a small tmpfs; writes fail with ENOSPC).
TEST_F(CaptureMovieWriterTest, AReallyFullDiskKeepsWhatWasWrittenBeforeIt) {
    SmallTmpfs disk(path("small-disk"), 200'000);
    if (!disk.mounted()) GTEST_SKIP() << "mounting a tmpfs needs root";
    const QString file = "small-disk/movie.mp4";
    auto writer = makeWriter(file, {320, 240});
    writer->setEncodingLiveVideo(false);
    writer->startRecording();
    const double played = playUntilAWriteFails(*writer);
    ASSERT_EQ(m_listener.failures().size(), 1) << "no failure after " << played << " s";
    EXPECT_TRUE(m_listener.failures()[0].contains(QString::fromLocal8Bit(std::strerror(ENOSPC)))) << m_listener.failures()[0].toStdString();
    ASSERT_TRUE(finishAndWait(*writer));
    const int64_t counted = writer->videoFramesWritten();
    EXPECT_GT(counted, 30);
    const MovieReader::Movie movie = MovieReader::read(path(file), true);
    ASSERT_TRUE(movie.error.isEmpty()) << movie.error.toStdString();
    EXPECT_EQ(int64_t(movie.pictures.size()), counted);
    for (size_t i = 0; i < movie.pictures.size(); ++i) ASSERT_EQ(movie.pictures[i].index.value_or(-1), int64_t(i));
    writer->setDelegate(nullptr);
}

// A recording whose process is killed mid-way leaves a file that plays up to
// its last complete second.
TEST_F(CaptureMovieWriterTest, KilledRecordingStaysPlayable) {
    const QString tool = QCoreApplication::applicationDirPath() + "/record_test_pattern";
    ASSERT_TRUE(QFile::exists(tool)) << "build the tools first";
    QProcess recorder;
    helper_process::endsWithThisProcess(recorder);
    recorder.start(tool, {path("killed.mp4"), "640", "360", "30"});
    ASSERT_TRUE(recorder.waitForStarted());
    QByteArray said;
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!said.contains("recording") && std::chrono::steady_clock::now() < deadline) {
        recorder.waitForReadyRead(1000);
        said += recorder.readAllStandardOutput();
    }
    ASSERT_TRUE(said.contains("recording")) << recorder.readAllStandardError().toStdString();
    // Killed once the file holds four seconds of pictures and sound, however
    // long a busy machine takes to write them.
    const auto written = [&] {
        const MovieReader::Movie sofar = MovieReader::read(path("killed.mp4"));
        return sofar.error.isEmpty() && !sofar.pictures.empty() && sofar.pictures.back().time >= 4.0 &&
               sofar.audioSeconds() >= 4.0;
    };
    const auto writeDeadline = std::chrono::steady_clock::now() + 120s;
    while (!written() && std::chrono::steady_clock::now() < writeDeadline) std::this_thread::sleep_for(250ms);
    ::kill(pid_t(recorder.processId()), SIGKILL);
    recorder.waitForFinished(10000);
    EXPECT_EQ(recorder.exitStatus(), QProcess::CrashExit);

    EXPECT_GE(MovieReader::probeDuration(path("killed.mp4")), 4.0);
    const MovieReader::Movie movie = MovieReader::read(path("killed.mp4"));
    ASSERT_TRUE(movie.error.isEmpty()) << movie.error.toStdString();
    ASSERT_FALSE(movie.pictures.empty());
    // The pictures the encoder still held (its look-ahead) are lost with the
    // last, unfinished fragment; the sound runs a little further.
    EXPECT_GE(movie.pictures.back().time, 3.5);
    EXPECT_GT(movie.audioSeconds(), 3.9);
}

// The video configuration's custom settings choose codec, size, bit rate,
// rate and profile; key frames never lie more than 30 frames apart; only
// numbers count as numbers.
TEST(CaptureMovieWriterSettings, OutputSettingsAreRead) {
    QTemporaryDir dir;
    const QVariantMap custom{
        {"codec", "hvc1"},
        {"width", 1280},
        {"height", 720},
        {"EncodingLiveVideo", false},
        {"compressionProperties",
         QVariantMap{{"averageBitRate", qlonglong(8000000)},
                     {"maxKeyFrameInterval", 60},
                     {"expectedSourceFrameRate", 60},
                     {"profileLevel", "H264_Main_AutoLevel"}}},
    };
    CaptureMovieWriter writer(dir.filePath("a.mov"), QSizeF(1920, 1080), "mov", custom);
    const Mp4WriterSettings& s = writer.writerSettings();
    EXPECT_EQ(s.format, "mov");
    EXPECT_EQ(s.video.codec, Mp4VideoCodec::Hevc);
    EXPECT_EQ(s.video.width, 1280);
    EXPECT_EQ(s.video.height, 720);
    EXPECT_EQ(s.video.bitRate, 8000000);
    EXPECT_EQ(s.video.maxKeyFrameInterval, 30);
    EXPECT_EQ(s.video.frameRate, 60.0);
    EXPECT_EQ(s.video.profile, "main");
    EXPECT_FALSE(writer.encodingLiveVideo());

    CaptureMovieWriter texts(dir.filePath("b.mp4"), QSizeF(640, 360), "mp4",
                             QVariantMap{{"width", "999"}, {"EncodingLiveVideo", "NO"}});
    EXPECT_EQ(texts.writerSettings().video.width, 640);
    EXPECT_TRUE(texts.encodingLiveVideo());
    EXPECT_EQ(texts.writerSettings().video.codec, Mp4VideoCodec::H264);

    CaptureMovieWriter unknownType(dir.filePath("c.avi"), QSizeF(640, 360), "avi", {});
    EXPECT_FALSE(unknownType.creationError().isEmpty());
}

// A writer whose work hangs (a stalled disk, here a completion that does not
// return) does not hold the thread that lets it go: the release gives up after
// the bound and says so in the log, and the file is still finished, on a
// thread of its own that the writer's owner waits for, once the work answers.
TEST_F(CaptureMovieWriterTest, LastReleaseGivesUpOnAHungQueueAndTheFileIsFinishedLater) {
    auto hang = std::make_shared<HangingLatch>();
    auto releases = std::make_shared<MovieWriterReleases>();
    std::shared_ptr<CaptureMovieWriter> writer = CaptureMovieWriter::make(releases, path("hung.mp4"), QSizeF(320, 240));
    writer->setEncodingLiveVideo(false);  // every picture is written
    FastCamera camera(320, 240, 30);
    writer->startRecording();
    camera.playTo(1.0, *writer);
    writer->waitUntilQueueIsEmpty();
    writer->whenFileHolds(0, [hang](bool) { hang->wait(); });
    ASSERT_TRUE(hang->waitEntered());
    LogLines warnings("the movie writer did not answer within");

    writer.reset();
    EXPECT_FALSE(hang->forced()) << "the release waited for the hung writer";
    EXPECT_EQ(warnings.count(), 1);

    hang->release();
    // The owner of the writers let go waits for them: the file is whole then.
    releases->waitForAll();
    const MovieReader::Movie movie = MovieReader::read(path("hung.mp4"));
    EXPECT_TRUE(movie.error.isEmpty()) << movie.error.toStdString();
    EXPECT_EQ(movie.pictures.size(), 30u);
}
