/*
 * Tests a movie source that decodes a file into pictures and sends them to its targets, and a
 * writer that composes such a source into a file. The source is built three ways: from a loaded
 * asset, from a path whose asset loads on the manager's queue, and from a player item paced by a
 * clock. Each test first writes a small MP4 whose pictures carry their own index, so the Pictures
 * target can check order, timestamps and how close each picture stays to what was written. Manual
 * clocks and sleepers keep pacing exact: tests read back the waits the source asked for instead of
 * really sleeping. Movies without a picture check that a repeating source stops after one pass,
 * and that a writer fails once, both with an error naming the file.
 */
#include "capture/KWImageMovie.h"
#include "capture/KWImageMovieManager.h"
#include "capture/KWImageMovieWriter.h"
#include "platform/Sleeper.h"
#include "platform/media/MovieAsset.h"
#include "platform/media/MoviePlayerItem.h"
#include "platform/media/Mp4Writer.h"
#include "support/PicturelessMovies.h"
#include "support/TestMedia.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <future>
#include <mutex>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

constexpr int kSourceWidth = 320;
constexpr int kSourceHeight = 180;
constexpr int kFrames = 12;
// Picture i is stamped i * 40000 µs, so the twelve pictures run from 0 to 440000 µs and the movie
// lasts about 480000 µs.
constexpr int64_t kMovieFrameUs = 40000;  // 25 fps

// kFrames indexed pictures at 25 fps, written with FFmpeg's libraries.
QString indexedMovie(const QTemporaryDir& dir) {
    // The file lives inside the temporary directory, so it is removed along with it.
    const QString path = QDir(dir.path()).filePath("indexed.mp4");
    Mp4WriterSettings settings;
    settings.video.width = kSourceWidth;
    settings.video.height = kSourceHeight;
    settings.video.frameRate = 25;
    settings.video.preset = "ultrafast";
    Result<std::unique_ptr<Mp4Writer>> writer = Mp4Writer::create(path, settings);
    // An empty path means the movie could not be made; every caller asserts on isEmpty before
    // going on.
    if (!writer) return {};
    // The index drawn into each picture is what TestMedia::readIndex recovers after decoding; the
    // same time is given to the picture and to the writer.
    for (int i = 0; i < kFrames; ++i)
        if (!writer.value()->writeVideo(TestMedia::indexedFrame(kSourceWidth, kSourceHeight, i, i * kMovieFrameUs),
                                        i * kMovieFrameUs))
            return {};
    // A failed finish also yields an empty path, so no test runs on a half-written file.
    return writer.value()->finish() ? path : QString();
}

// What a source sends: the pictures' times and indices, and how far each
// picture was from the one that was written. `onFrame` runs per picture.
class Pictures final : public FrameTarget {
public:
    // The lock keeps the test thread's reads of the vectors apart from this call, which may come
    // on the source's own thread.
    void newFrame(const VideoFramePtr& frame, int) override {
        std::lock_guard lock(mutex);
        times.push_back(frame->ptsUs());
        const int index = TestMedia::readIndex(frame->data(0), frame->width(), frame->height());
        indices.push_back(index);
        // Only a picture whose index could be read is compared; an unreadable one still leaves its
        // negative index in indices.
        if (index >= 0) {
            // The picture is rebuilt from its index alone, and only its first plane, width *
            // height bytes, is compared byte by byte.
            const MutableVideoFramePtr written = TestMedia::indexedFrame(kSourceWidth, kSourceHeight, index, 0);
            double difference = 0;
            for (int i = 0; i < kSourceWidth * kSourceHeight; ++i)
                difference += std::abs(int(frame->data(0)[i]) - int(written->data(0)[i]));
            // The mean absolute byte difference is kept: a total of 115200 over the 57600 bytes
            // gives 2.0, and the worst picture wins.
            worstLumaDifference = std::max(worstLumaDifference, difference / (kSourceWidth * kSourceHeight));
        }
        // onFrame runs with the mutex still held, so it may read times but must not lock the mutex
        // again.
        if (onFrame) onFrame();
    }
    std::mutex mutex;
    std::vector<int64_t> times;
    std::vector<int> indices;
    double worstLumaDifference = 0;
    std::function<void()> onFrame;
};

class Completions final : public KWImageMovieDelegate {
public:
    void didCompletePlayingMovie() override {
        // Only the first completion fulfils the promise, since a second set_value would throw;
        // count still records every call so tests can demand exactly one.
        if (++count == 1) done.set_value();
    }
    std::atomic<int> count{0};
    std::promise<void> done;
};

std::vector<int> upTo(int count) {
    // Returns 0, 1, ... count - 1, the index sequence a complete, ordered pass produces.
    std::vector<int> all(size_t(count), 0);
    for (int i = 0; i < count; ++i) all[size_t(i)] = i;
    return all;
}

// Every picture of the movie once, in order, at its own time, looking like the one written.
void expectEveryPictureInOrder(Pictures& pictures) {
    std::lock_guard lock(pictures.mutex);
    EXPECT_EQ(pictures.indices, upTo(kFrames));
    // ASSERT rather than EXPECT, so the loop below never indexes past the vector.
    ASSERT_EQ(pictures.times.size(), size_t(kFrames));
    for (int i = 0; i < kFrames; ++i) EXPECT_EQ(pictures.times[size_t(i)], i * kMovieFrameUs) << "picture " << i;
    // A mean byte difference under 4 tolerates encoding loss but fails on a wrong or garbled
    // picture.
    EXPECT_LT(pictures.worstLumaDifference, 4.0);
}

// ---- the asset and the URL source

TEST(KWImageMovieAssetTest, AnAssetSourceIsReadableAtOnceAndSendsEveryPictureThenTellsTheEndOnce) {
    QTemporaryDir dir;
    const QString path = indexedMovie(dir);
    ASSERT_FALSE(path.isEmpty());
    Result<MovieAssetPtr> asset = MovieAsset::load(path);
    ASSERT_TRUE(asset) << asset.errorText().toStdString();
    const std::vector<MovieAsset::Track> video = asset.value()->tracksWithMediaType(MovieAsset::TrackType::Video);
    ASSERT_EQ(video.size(), 1u);
    EXPECT_EQ(video.front().width, kSourceWidth);
    EXPECT_EQ(video.front().height, kSourceHeight);
    EXPECT_TRUE(asset.value()->tracksWithMediaType(MovieAsset::TrackType::Audio).empty());
    // The reported duration may differ from 12 × 40000 µs by up to one picture interval.
    EXPECT_NEAR(double(asset.value()->durationUs()), double(kFrames * kMovieFrameUs), double(kMovieFrameUs));

    KWImageMovieManager manager;
    auto source = std::make_shared<KWImageMovie>(asset.value(), manager);
    EXPECT_EQ(source->url(), path);
    auto pictures = std::make_shared<Pictures>();
    source->addTarget(pictures);
    Completions completions;
    source->setDelegate(&completions);
    source->startProcessing();
    // No queue or group: the reader is there when startProcessing returns.
    EXPECT_TRUE(manager.readingAllReadyDispatchGroup().isEmpty());
    int sent = 0;
    while (sent <= kFrames && source->renderNextFrame()) ++sent;
    EXPECT_EQ(sent, kFrames);
    EXPECT_TRUE(source->error().isEmpty()) << source->error().toStdString();
    // The end is told during the pull loop, before endProcessing is called.
    EXPECT_EQ(completions.count.load(), 1);
    EXPECT_FALSE(source->renderNextFrame());
    source->endProcessing();
    EXPECT_EQ(completions.count.load(), 1) << "the end is told once";
    // Progress is within 0.1 of complete after the last picture.
    EXPECT_NEAR(source->progress(), 1.0, 0.1);
    expectEveryPictureInOrder(*pictures);
}

TEST(KWImageMovieAssetTest, AUrlSourceLoadsItsAssetOnTheManagersQueue) {
    QTemporaryDir dir;
    const QString path = indexedMovie(dir);
    ASSERT_FALSE(path.isEmpty());
    KWImageMovieManager manager;
    // Built from a path, the source has no asset until the manager's queue has loaded it.
    auto source = std::make_shared<KWImageMovie>(path, manager);
    EXPECT_EQ(source->asset(), nullptr);
    auto pictures = std::make_shared<Pictures>();
    source->addTarget(pictures);
    source->startProcessing();
    // Waits up to 30 s for the queued load; until then rendering has nothing to read.
    ASSERT_TRUE(manager.readingAllReadyDispatchGroup().waitFor(30s));
    ASSERT_NE(source->asset(), nullptr);
    EXPECT_EQ(source->asset()->path(), path);
    EXPECT_EQ(source->asset()->tracksWithMediaType(MovieAsset::TrackType::Video).size(), 1u);
    int sent = 0;
    while (sent <= kFrames && source->renderNextFrame()) ++sent;
    EXPECT_EQ(sent, kFrames);
    expectEveryPictureInOrder(*pictures);
}

// ---- the player item source

TEST(KWImageMoviePlayerItemTest, PicturesComeAtThePlaybackClockAndTheEndIsToldOnce) {
    QTemporaryDir dir;
    const QString path = indexedMovie(dir);
    ASSERT_FALSE(path.isEmpty());
    Result<MovieAssetPtr> asset = MovieAsset::load(path);
    ASSERT_TRUE(asset) << asset.errorText().toStdString();
    // The manual clock counts seconds, as the advances below show, and only moves when told to.
    ManualClock clock(50.0);
    ManualSleeper sleeper(clock);  // the display refreshes on the manual clock
    auto item = std::make_shared<MoviePlayerItem>(asset.value(), clock);
    KWImageMovieManager manager;
    auto source = std::make_shared<KWImageMovie>(item, manager, sleeper);
    EXPECT_EQ(source->playerItem(), item);
    EXPECT_EQ(source->url(), path);
    // A player-item source is pushed by its display refresh, not pulled, so a pull returns false.
    EXPECT_FALSE(source->renderNextFrame()) << "a player item is not pulled";
    auto pictures = std::make_shared<Pictures>();
    // Each picture arrives when the item's clock has reached it, and not a refresh later.
    std::vector<int64_t> lateBy;
    // Measured inside newFrame, this is how far the item's clock is past the picture's time when
    // it is delivered; times.back() is read under the lock newFrame holds.
    pictures->onFrame = [&] { lateBy.push_back(item->currentTimeUs() - pictures->times.back()); };
    source->addTarget(pictures);
    Completions completions;
    source->setDelegate(&completions);
    item->play();
    source->startProcessing();
    // Waits up to a minute for the first completion, which the refresh loop sends after the last
    // picture.
    ASSERT_EQ(completions.done.get_future().wait_for(60s), std::future_status::ready);
    source->endProcessing();
    EXPECT_EQ(completions.count.load(), 1);
    EXPECT_TRUE(source->error().isEmpty()) << source->error().toStdString();
    expectEveryPictureInOrder(*pictures);
    ASSERT_EQ(lateBy.size(), size_t(kFrames));
    for (size_t i = 0; i < lateBy.size(); ++i) {
        EXPECT_GE(lateBy[i], 0) << "picture " << i << " came before its time";
        // 17000 µs is just over one 60 Hz refresh of about 16667 µs, so a picture delivered one
        // refresh late fails.
        EXPECT_LT(lateBy[i], 17000) << "picture " << i << " came a refresh late";
    }
    // The display refreshes at 60 Hz, waiting on the sleeper only.
    const std::vector<double> waits = sleeper.waits();
    ASSERT_FALSE(waits.empty());
    // Each wait is exactly 1/60 s, so the refresh loop paces itself only through the sleeper.
    for (double wait : waits) EXPECT_NEAR(wait, 1.0 / 60.0, 1e-9);
}

TEST(KWImageMoviePlayerItemTest, APausedItemSendsNothingNew) {
    QTemporaryDir dir;
    const QString path = indexedMovie(dir);
    ASSERT_FALSE(path.isEmpty());
    Result<MovieAssetPtr> asset = MovieAsset::load(path);
    ASSERT_TRUE(asset);
    ManualClock clock(50.0);
    MoviePlayerItem item(asset.value(), clock);
    EXPECT_EQ(item.currentTimeUs(), 0);
    item.play();
    // 0.1 s puts the item at 100000 µs; pictures at 0, 40000 and 80000 are due, and only the last
    // of them is returned.
    clock.advance(0.1);
    MutableVideoFramePtr frame = item.copyPixelBufferForItemTime(item.currentTimeUs());
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->ptsUs(), 2 * kMovieFrameUs) << "the last picture due, the earlier ones skipped";
    EXPECT_EQ(TestMedia::readIndex(frame->data(0), kSourceWidth, kSourceHeight), 2);
    item.pause();
    clock.advance(1.0);
    // While paused, clock time passes but the item's time stays at 100000 µs.
    EXPECT_EQ(item.currentTimeUs(), 100000);
    // The picture at 80000 µs was already handed out and the next, at 120000 µs, is not yet due.
    EXPECT_FALSE(item.copyPixelBufferForItemTime(item.currentTimeUs())) << "nothing new is due";
    item.play();
    // After 0.05 s more the item is at 150000 µs: picture 3 at 120000 is due, picture 4 at 160000
    // is not.
    clock.advance(0.05);
    frame = item.copyPixelBufferForItemTime(item.currentTimeUs());
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->ptsUs(), 3 * kMovieFrameUs);
    // Only four of the twelve pictures have been reached, so the item has not ended.
    EXPECT_FALSE(item.hasEnded());
}

// ---- playAtActualSpeed and runBenchmark

struct PaceCase {
    const char* name;
    bool playAtActualSpeed;
    // The onFrame hook advances the manual clock by this much per picture.
    double processingSeconds;    // the chain's time per picture, on the manual clock
    double expectedWaitSeconds;  // per picture after the first; 0: no wait asked for
};

class KWImageMoviePaceTest : public ::testing::TestWithParam<PaceCase> {};

TEST_P(KWImageMoviePaceTest, WaitsTheMoviesOwnFrameIntervalsOnlyWhenAskedTo) {
    const PaceCase& c = GetParam();
    QTemporaryDir dir;
    const QString path = indexedMovie(dir);
    ASSERT_FALSE(path.isEmpty());
    Result<MovieAssetPtr> asset = MovieAsset::load(path);
    ASSERT_TRUE(asset);
    ManualClock clock(10.0);
    ManualSleeper sleeper(clock);
    KWImageMovieManager manager;
    auto source = std::make_shared<KWImageMovie>(asset.value(), manager, sleeper);
    source->setPlayAtActualSpeed(c.playAtActualSpeed);
    EXPECT_EQ(source->playAtActualSpeed(), c.playAtActualSpeed);
    auto pictures = std::make_shared<Pictures>();
    std::vector<double> sentAt;
    // Each delivery records the clock, then spends the chain's processing time on it before the
    // source moves on.
    pictures->onFrame = [&] {
        sentAt.push_back(clock.now());
        clock.advance(c.processingSeconds);
    };
    source->addTarget(pictures);
    source->startProcessing();
    int sent = 0;
    while (sent <= kFrames && source->renderNextFrame()) ++sent;
    ASSERT_EQ(sent, kFrames);
    const std::vector<double> waits = sleeper.waits();
    // Without actual-speed playback the source must never call the sleeper, even though processing
    // moves the clock.
    if (c.expectedWaitSeconds == 0) {
        EXPECT_TRUE(waits.empty()) << waits.size() << " waits";
        return;
    }
    // One wait between each pair of consecutive pictures, so 11 for 12 pictures.
    ASSERT_EQ(waits.size(), size_t(kFrames - 1));
    for (double wait : waits) EXPECT_NEAR(wait, c.expectedWaitSeconds, 1e-6);
    // On the clock, the pictures went out one movie interval apart.
    for (size_t i = 1; i < sentAt.size(); ++i) EXPECT_NEAR(sentAt[i] - sentAt[i - 1], kMovieFrameUs / 1e6, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(
    Pacing, KWImageMoviePaceTest,
    ::testing::Values(PaceCase{"asFastAsRead", false, 0.010, 0},
                      PaceCase{"atTheMoviesOwnPace", true, 0, 0.040},
                      PaceCase{"processingTimeCountsTowardTheInterval", true, 0.010, 0.030}),
    [](const ::testing::TestParamInfo<PaceCase>& info) { return std::string(info.param.name); });

// The log lines of one category while it lives.
class CaptureLogLines {
public:
    CaptureLogLines() {
        std::lock_guard lock(s_mutex);
        // The lines are static because a Qt message handler is a plain function with no object to
        // reach.
        s_lines.clear();
        // The previous handler is kept so the destructor can put it back.
        m_previous = qInstallMessageHandler(&CaptureLogLines::capture);
    }
    ~CaptureLogLines() { qInstallMessageHandler(m_previous); }
    QStringList lines() const {
        std::lock_guard lock(s_mutex);
        return s_lines;
    }

private:
    static void capture(QtMsgType, const QMessageLogContext& context, const QString& message) {
        std::lock_guard lock(s_mutex);
        // Only messages of the capture category are kept; others are dropped while the capture
        // lives.
        if (QLatin1String(context.category) == QLatin1String("vardlo.capture")) s_lines << message;
    }
    QtMessageHandler m_previous = nullptr;
    static inline std::mutex s_mutex;
    static inline QStringList s_lines;
};

TEST(KWImageMovieBenchmarkTest, LogsEachPicturesProcessingTimeAndTheAverageWithTheCount) {
    QTemporaryDir dir;
    const QString path = indexedMovie(dir);
    ASSERT_FALSE(path.isEmpty());
    Result<MovieAssetPtr> asset = MovieAsset::load(path);
    ASSERT_TRUE(asset);
    for (const bool benchmark : {false, true}) {
        SCOPED_TRACE(benchmark ? "benchmark" : "no benchmark");
        ManualClock clock(10.0);
        ManualSleeper sleeper(clock);
        KWImageMovieManager manager;
        auto source = std::make_shared<KWImageMovie>(asset.value(), manager, sleeper);
        source->setRunBenchmark(benchmark);
        EXPECT_EQ(source->runBenchmark(), benchmark);
        auto pictures = std::make_shared<Pictures>();
        int picture = 0;
        // The chain takes 2, 4, 6 ... ms: on average (kFrames + 1) ms.
        pictures->onFrame = [&] { clock.advance(0.002 * ++picture); };
        source->addTarget(pictures);
        CaptureLogLines log;
        source->startProcessing();
        // Bounded by the picture count, since the hook already counts deliveries.
        while (picture <= kFrames && source->renderNextFrame()) {}
        ASSERT_EQ(picture, kFrames);
        const QStringList lines = log.lines();
        if (!benchmark) {
            EXPECT_TRUE(lines.isEmpty()) << lines.join('\n').toStdString();
            continue;
        }
        // One line per picture plus one closing line with the average.
        ASSERT_EQ(lines.size(), kFrames + 1) << lines.join('\n').toStdString();
        for (int i = 0; i < kFrames; ++i)
            EXPECT_EQ(lines[i], QString("movie indexed.mp4: frame %1 took %2 ms").arg(i + 1).arg(2.0 * (i + 1), 0, 'f', 3));
        EXPECT_EQ(lines.back(), QString("movie indexed.mp4: average frame time %1 ms over %2 frames")
                                    .arg(double(kFrames + 1), 0, 'f', 3)
                                    .arg(kFrames));
    }
}

// ---- the writer

class WriterOutcome final : public KWImageMovieWriterDelegate {
public:
    void movieRecordingCompleted() override { ++completed; }
    // Errors may be reported from the writer's thread, so the list is guarded by the mutex.
    void movieRecordingFailedWithError(const QString& error) override {
        std::lock_guard lock(mutex);
        errors << error;
    }
    std::atomic<int> completed{0};
    std::mutex mutex;
    QStringList errors;
};

TEST(KWImageMovieWriterSyncTest, ASynchronizedWriterStopsEncodingLive) {
    QTemporaryDir dir;
    KWImageMovieManager manager;
    // The path need not exist: this test only checks the writer's live-encoding flag.
    auto source = std::make_shared<KWImageMovie>(QDir(dir.path()).filePath("a.mp4"), manager);
    KWImageMovieWriter live(QDir(dir.path()).filePath("live.mov"), QSizeF(kSourceWidth, kSourceHeight), {source},
                            manager);
    EXPECT_TRUE(live.encodingLiveVideo());
    // Tying the source to the writer turns live encoding off.
    source->enableSynchronizedEncodingUsingMovieWriter(live);
    EXPECT_FALSE(live.encodingLiveVideo());
    // The settings entry turns live encoding off at construction, without any source tied to the
    // writer.
    const KWImageMovieWriter fromSettings(QDir(dir.path()).filePath("set.mov"), QSizeF(kSourceWidth, kSourceHeight),
                                          "mov", {{"EncodingLiveVideo", false}}, {source}, manager);
    EXPECT_FALSE(fromSettings.encodingLiveVideo());
}

TEST(KWImageMovieWriterSyncTest, AnAssetSourceComposesIntoAFileAndTheWriterSaysItIsDone) {
    QTemporaryDir dir;
    const QString path = indexedMovie(dir);
    ASSERT_FALSE(path.isEmpty());
    Result<MovieAssetPtr> asset = MovieAsset::load(path);
    ASSERT_TRUE(asset);
    const QString out = QDir(dir.path()).filePath("composed.mov");
    KWImageMovieManager manager;
    auto source = std::make_shared<KWImageMovie>(asset.value(), manager);
    auto writer = std::make_shared<KWImageMovieWriter>(out, QSizeF(kSourceWidth, kSourceHeight),
                                                       std::vector<KWImageMoviePtr>{source}, manager);
    // The writer receives pictures as a target and, with synchronized encoding, sets the pace of
    // reading.
    source->addTarget(writer);
    source->enableSynchronizedEncodingUsingMovieWriter(*writer);
    WriterOutcome outcome;
    writer->setDelegate(&outcome);
    std::promise<void> done;
    writer->setCompletionBlock([&] { done.set_value(); });
    source->startProcessing();
    // The source is started before recording, matching the order the writer tests use.
    writer->startRecording();
    ASSERT_EQ(done.get_future().wait_for(60s), std::future_status::ready);
    EXPECT_EQ(outcome.completed.load(), 1);
    {
        std::lock_guard lock(outcome.mutex);
        EXPECT_TRUE(outcome.errors.isEmpty()) << outcome.errors.join('\n').toStdString();
    }
    // Decoding the output must give back every index in order, so no picture was dropped or
    // repeated.
    EXPECT_EQ(TestMedia::decodeIndices(out, kSourceWidth, kSourceHeight), upTo(kFrames));
}

// ---- movies without a picture

// Counts reads of a file, so a test can bound a loop over it that would never end.
class FileReads {
public:
    // A nonblocking inotify descriptor reports each access to the watched file.
    explicit FileReads(const QString& path) : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (m_fd >= 0) m_watch = inotify_add_watch(m_fd, QFile::encodeName(path).constData(), IN_ACCESS);
    }
    ~FileReads() {
        if (m_fd >= 0) close(m_fd);
    }
    bool isValid() const { return m_fd >= 0 && m_watch >= 0; }
    // Reads seen so far, after waiting a little for more.
    int count() {
        // Waits up to 20 ms for new events before counting.
        pollfd fd{m_fd, POLLIN, 0};
        if (poll(&fd, 1, 20) > 0) {
            alignas(inotify_event) char buffer[4096];
            // Drains every pending event; read stops the loop once it returns 0 or fails with
            // nothing left to read.
            for (ssize_t n; (n = read(m_fd, buffer, sizeof buffer)) > 0;)
                for (char* p = buffer; p < buffer + n; p += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(p)->len)
                    ++m_count;
        }
        return m_count;
    }

private:
    int m_fd;
    int m_watch = -1;
    int m_count = 0;
};

class KWImageMoviePicturelessTest : public ::testing::TestWithParam<pictureless_movies::Case> {};

// Going round a movie without a picture would find none for ever: the source
// stops after one pass and says why.
TEST_P(KWImageMoviePicturelessTest, ARepeatingSourceStopsAfterOnePassWithoutAPictureAndSaysWhy) {
    QTemporaryDir dir;
    // The case builds its movie inside the temporary directory and returns its path, empty on
    // failure.
    const QString path = GetParam().make(dir.path());
    ASSERT_FALSE(path.isEmpty());
    KWImageMovieManager manager;
    auto source = std::make_shared<KWImageMovie>(path, manager);
    auto pictures = std::make_shared<Pictures>();
    source->addTarget(pictures);
    Completions completions;
    source->setDelegate(&completions);
    source->setShouldRepeat(true);
    source->startProcessing();
    ASSERT_TRUE(manager.readingAllReadyDispatchGroup().waitFor(30s));

    // Watching starts after loading, so only the reads made while rendering are counted.
    FileReads reads(path);
    ASSERT_TRUE(reads.isValid());
    // Rendering runs on another thread so that a render that never returns cannot hang the test.
    auto rendered = std::async(std::launch::async, [&] { return source->renderNextFrame(); });
    // One pass reads the file a few dozen times; hundreds mean it goes round and round.
    constexpr int kManyReads = 400;
    // Spins until the render returns or the file has been read 400 times.
    while (rendered.wait_for(0s) != std::future_status::ready && reads.count() < kManyReads) {}
    if (rendered.wait_for(0s) != std::future_status::ready) {
        ADD_FAILURE() << "still reading the movie after " << reads.count() << " reads";
        // Turning repeat off lets the stuck render finish at the movie's end, so get below
        // returns.
        source->setShouldRepeat(false);  // lets the loop end at the movie's end
    }
    EXPECT_FALSE(rendered.get());
    // times is read without the lock here; the render thread has finished by this point.
    EXPECT_TRUE(pictures->times.empty());
    const QString error = source->error();
    // The error names the file and says the problem is a missing picture.
    EXPECT_TRUE(error.contains(QFileInfo(path).fileName())) << error.toStdString();
    EXPECT_TRUE(error.contains("picture")) << error.toStdString();
    EXPECT_FALSE(source->renderNextFrame());
}

INSTANTIATE_TEST_SUITE_P(Movies, KWImageMoviePicturelessTest, ::testing::ValuesIn(pictureless_movies::all()),
                         [](const ::testing::TestParamInfo<pictureless_movies::Case>& info) {
                             std::string name = info.param.name;
                             // gtest rejects spaces in parameter names, so they become
                             // underscores.
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

TEST(KWImageMovieWriterTest, AMovieWithoutAPictureFailsTheCompositionInsteadOfMakingAnEmptyFile) {
    QTemporaryDir dir;
    const QString path = pictureless_movies::undecodablePictures(dir.path());
    ASSERT_FALSE(path.isEmpty());
    KWImageMovieManager manager;
    auto source = std::make_shared<KWImageMovie>(path, manager);
    auto writer =
        std::make_shared<KWImageMovieWriter>(QDir(dir.path()).filePath("out.mov"), QSizeF(kSourceWidth, kSourceHeight),
                                             std::vector<KWImageMoviePtr>{source}, manager);
    source->addTarget(writer);
    source->enableSynchronizedEncodingUsingMovieWriter(*writer);
    WriterOutcome outcome;
    writer->setDelegate(&outcome);
    std::promise<void> done;
    int completions = 0;
    writer->setCompletionBlock([&] {
        // Only the first call fulfils the promise; completions still counts every call so the test
        // can demand exactly one.
        if (++completions == 1) done.set_value();
    });
    source->startProcessing();
    writer->startRecording();
    ASSERT_EQ(done.get_future().wait_for(60s), std::future_status::ready);
    EXPECT_EQ(completions, 1);
    // The writer reports failure, not completion, for a movie with no picture.
    EXPECT_EQ(outcome.completed.load(), 0);
    std::lock_guard lock(outcome.mutex);
    ASSERT_EQ(outcome.errors.size(), 1) << outcome.errors.join('\n').toStdString();
    // The error names the movie file that undecodablePictures made.
    EXPECT_TRUE(outcome.errors.front().contains("no pictures.mkv")) << outcome.errors.front().toStdString();
    EXPECT_TRUE(outcome.errors.front().contains("picture")) << outcome.errors.front().toStdString();
}

}  // namespace
