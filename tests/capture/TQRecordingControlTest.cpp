#include "capture/RecordingLeftovers.h"
#include "capture/TQRecordingControl.h"

#include "FakeRecordingHost.h"
#include "app/RecoveredVideos.h"
#include "app/Settings.h"
#include "app/TQAlert.h"
#include "capture/HighlightClipMaker.h"
#include "capture/HighlightNotes.h"
#include "capture/RecordingLeftovers.h"
#include "capture/SaveUtils.h"
#include "platform/Clock.h"
#include "platform/MediaStore.h"
#include "platform/Scheduler.h"
#include "platform/SecretStore.h"
#include "platform/UserDefaults.h"
#include "platform/media/MovieMerger.h"
#include "support/EventLoopWait.h"
#include "support/FileSizeLimit.h"
#include "support/HangingLatch.h"
#include "support/HelperProcess.h"
#include "support/LogLines.h"
#include "support/MovieReader.h"
#include "support/RecordingAlertPresenter.h"
#include "support/SmallTmpfs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <thread>
#include <optional>

namespace {
using WriterStatus = TQMovieWriterStatus;
constexpr double kFrameSeconds = 1.0 / FakeRecordingHost::kRate;

// One step of a recording: a status request, then frames of the camera.
struct Step {
    WriterStatus status;
    int frames = 0;
    bool settle = true;  // let queued work (a clip being closed) finish before the frames
};

struct TQRecordingControlTest : ::testing::Test {
    QTemporaryDir dir;
    QString documents = QDir(dir.path()).filePath("Documents");
    MemorySecretStore secrets;
    UserDefaults defaults{QDir(dir.path()).filePath("defaults.json")};
    Settings settings{defaults, secrets, Settings::Probes{[] { return false; }, [] { return false; }}};
    std::unique_ptr<MediaStore> library = std::make_unique<MediaStore>(QDir(dir.path()).filePath("Library"));
    RecordingAlertPresenter alerts;
    ManualClock clock;
    ManualScheduler scheduler{clock};
    QWidget view;
    FakeRecordingHost host{&view};
    std::unique_ptr<SaveUtils> saver;
    std::unique_ptr<TQRecordingControl> control;
    // Frame indices fed while the recording was recording, one run per span.
    std::vector<std::pair<int64_t, int64_t>> recorded;
    // The writers that recorded (one per clip in the clips mode), and the first frame each was fed.
    std::vector<std::pair<std::shared_ptr<CaptureMovieWriter>, int64_t>> writers;

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        TQAlert::setPresenter(&alerts);
        view.resize(640, 360);
        make();
    }
    void TearDown() override {
        control.reset();
        saver.reset();
        QCoreApplication::processEvents();
        TQAlert::setPresenter(nullptr);
    }
    void make() {
        control.reset();
        saver = std::make_unique<SaveUtils>(
            SaveUtils::Services{&settings, documents, TQPhotosManager::Services{library.get(), nullptr}});
        control = std::make_unique<TQRecordingControl>(
            host, settings,
            TQRecordingControl::Services{&scheduler, saver.get(), library.get(), documents, [] { return 2; }});
        control->resetMovieWriter();
    }
    // One row of a table: a library of its own, the camera's frames counted
    // from 0 again, a fresh control in `mode`.
    void startRow(TQRecordingControl::PauseMode mode, const QString& libraryName) {
        library = std::make_unique<MediaStore>(QDir(dir.path()).filePath(libraryName));
        host.savedResults.clear();
        host.nextIndex = 0;
        setMode(mode);
        make();
    }
    void setMode(TQRecordingControl::PauseMode mode, AltRecordingModeOption option = AltRecordingModeOption::None) {
        settings.setAlternativeRecordingIsOn(mode != TQRecordingControl::PauseMode::Plain);
        settings.setAltRecordingModeOption(mode == TQRecordingControl::PauseMode::Clips ? AltRecordingModeOption::SpaceSaver
                                                                                        : option);
    }

    // Runs the GUI thread's queue until `done` holds; a guard against hanging, not a speed check.
    bool waitUntil(const std::function<bool()>& done) {
        if (!event_loop::runUntil(done)) return false;
        QCoreApplication::processEvents();
        return true;
    }
    // Lets a clip being closed finish (a new writer waits for the next clip).
    void settle() {
        ASSERT_TRUE(waitUntil([&] {
            const auto writer = control->movieWriter();
            return writer && !host.targets.empty() && host.targets.back() == writer &&
                   (control->movieWriterStatus() != WriterStatus::Recording || writer->isRecording());
        }));
    }

    void play(const std::vector<Step>& steps) {
        for (const Step& step : steps) {
            control->setMovieWriterStatus(step.status);
            if (step.frames == 0) continue;
            if (step.settle) settle();
            noteWriter();
            const int64_t first = host.nextIndex;
            host.feed(step.frames);
            if (step.status == WriterStatus::Recording) recorded.emplace_back(first, host.nextIndex);
        }
    }
    void noteWriter() {
        const auto writer = control->movieWriter();
        if (writer && writer->isRecording() && (writers.empty() || writers.back().first != writer))
            writers.emplace_back(writer, host.nextIndex);
    }
    bool waitForSave() { return waitUntil([&] { return !host.savedResults.empty() && !control->isSaving(); }); }

    std::vector<MediaAsset> album(const QString& title) const {
        const auto albums = library->fetchAlbumsWithTitle(title);
        return albums.empty() ? std::vector<MediaAsset>{} : library->fetchAssetsInAlbum(albums.front().identifier);
    }
    QString pathOf(const MediaAsset& asset) const { return library->filePath(asset); }
    QStringList documentMovies() const {
        return QDir(documents).entryList({"*.mp4", "*.mov"}, QDir::Files);
    }

    static std::vector<int64_t> indices(const QString& path) {
        std::vector<int64_t> out;
        for (const auto& p : MovieReader::read(path, true).pictures) out.push_back(p.index.value_or(-1));
        return out;
    }
    // The indices of runs [first, end), each less `dropTail` frames at its end.
    static std::vector<int64_t> expected(const std::vector<std::pair<int64_t, int64_t>>& runs, int dropTail = 0) {
        std::vector<int64_t> out;
        for (auto [first, end] : runs)
            for (int64_t i = first; i < end - dropTail; ++i) out.push_back(i);
        return out;
    }
};

// --- The three modes

TEST_F(TQRecordingControlTest, PlainModeCutsThePauseOutOfTheOneFile) {
    setMode(TQRecordingControl::PauseMode::Plain);
    bool readyWhenSaved = false;
    host.onSaved = [&](bool) { readyWhenSaved = control->readyToResumeRecording(); };
    play({{WriterStatus::Recording, 30}, {WriterStatus::Paused, 20}, {WriterStatus::Recording, 30}});
    EXPECT_NEAR(control->movieDuration(), 59 * kFrameSeconds, kFrameSeconds + 1e-6);
    play({{WriterStatus::Stopped}});
    ASSERT_TRUE(waitForSave());

    EXPECT_EQ(host.savedResults, std::vector<bool>{true});
    // The delegate may start the next recording as soon as it hears.
    EXPECT_TRUE(readyWhenSaved);
    host.onSaved = nullptr;
    const auto saved = album("Kaldrun");
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(indices(pathOf(saved[0])), expected(recorded));
    EXPECT_NEAR(*MovieMerger::videoDuration(pathOf(saved[0])), 60 * kFrameSeconds, kFrameSeconds);
    EXPECT_TRUE(documentMovies().isEmpty()) << documentMovies().join(",").toStdString();
    EXPECT_EQ(control->progressHud().state().label, "Video saved to Photos library");
    EXPECT_EQ(control->progressHud().state().details, "Tap 'Library' button to view, play or delete videos.\n");
    EXPECT_EQ(control->progressHud().state().mode, ProgressHud::Mode::CustomView);
    EXPECT_EQ(control->progressHud().state().imageName, "Checkmark");
    scheduler.advance(2.0);
    EXPECT_FALSE(control->progressHud().state().visible);
    // A fresh writer waits for the next recording.
    EXPECT_TRUE(control->movieWriterIsSet());
    EXPECT_FALSE(control->movieWriter()->isRecording());
}

struct PauseFreeCase {
    const char* name;
    AltRecordingModeOption option;
    std::vector<Step> steps;
    bool keepsUncut;  // the uncut recording reaches the album too
    const char* label;
};

TEST_F(TQRecordingControlTest, PauseFreeModeMergesTheRecordedSpans) {
    const std::vector<PauseFreeCase> cases = {
        {"two spans",
         AltRecordingModeOption::None,
         {{WriterStatus::Recording, 30},
          {WriterStatus::Paused, 20},
          {WriterStatus::Recording, 25},
          {WriterStatus::Stopped}},
         false,
         "Video saved to Photos library"},
        {"three spans, uncut kept",
         AltRecordingModeOption::PauseFree,
         {{WriterStatus::Recording, 20},
          {WriterStatus::Paused, 13},
          {WriterStatus::Recording, 17},
          {WriterStatus::Paused, 9},
          {WriterStatus::Recording, 31},
          {WriterStatus::Stopped}},
         true,
         "Videos saved to Photos library"},
        // The paused footage after the last span is not part of the movie.
        {"stopped while paused",
         AltRecordingModeOption::None,
         {{WriterStatus::Recording, 40}, {WriterStatus::Paused, 25}, {WriterStatus::Stopped}},
         false,
         "Video saved to Photos library"},
        {"stopped while paused, uncut kept",
         AltRecordingModeOption::PauseFree,
         {{WriterStatus::Recording, 40}, {WriterStatus::Paused, 25}, {WriterStatus::Stopped}},
         true,
         "Videos saved to Photos library"},
        // One span that is the whole file is the movie itself, saved once.
        {"no pause",
         AltRecordingModeOption::PauseFree,
         {{WriterStatus::Recording, 45}, {WriterStatus::Stopped}},
         false,
         "Video saved to Photos library"},
    };
    for (const PauseFreeCase& c : cases) {
        SCOPED_TRACE(c.name);
        library = std::make_unique<MediaStore>(QDir(dir.path()).filePath(QStringLiteral("Library-%1").arg(c.name)));
        host.savedResults.clear();
        host.nextIndex = 0;
        recorded.clear();
        setMode(TQRecordingControl::PauseMode::PauseFree, c.option);
        make();
        const int64_t fed0 = host.nextIndex;
        play(c.steps);
        ASSERT_TRUE(waitForSave());

        EXPECT_EQ(host.savedResults, std::vector<bool>{true});
        auto saved = album("Kaldrun");
        ASSERT_EQ(saved.size(), c.keepsUncut ? 2u : 1u);
        // The merged movie goes first, the uncut recording after it.
        const std::vector<int64_t> merged = indices(pathOf(saved[0]));
        EXPECT_EQ(merged, expected(recorded));
        double spans = 0;
        for (auto [first, end] : recorded) spans += double(end - first) * kFrameSeconds;
        EXPECT_NEAR(*MovieMerger::videoDuration(pathOf(saved[0])), spans, kFrameSeconds);
        if (c.keepsUncut) {
            EXPECT_EQ(indices(pathOf(saved[1])), expected({{fed0, host.nextIndex}}));
        }
        EXPECT_TRUE(documentMovies().isEmpty()) << documentMovies().join(",").toStdString();
        EXPECT_EQ(control->progressHud().state().label, c.label);
    }
}

TEST_F(TQRecordingControlTest, ClipsModeJoinsTheClipsAndDeletesThem) {
    setMode(TQRecordingControl::PauseMode::Clips);
    EXPECT_TRUE(control->captureAndSaveUsingVideoClips());
    play({{WriterStatus::Recording, 30},
          {WriterStatus::Paused, 20},
          {WriterStatus::Recording, 36},
          {WriterStatus::Paused, 10},
          {WriterStatus::Recording, 24},
          {WriterStatus::Stopped}});
    // Until the save is over, a new recording waits: its clips would be taken for the old one's.
    EXPECT_FALSE(control->readyToResumeRecording());
    control->setMovieWriterStatus(WriterStatus::Recording);
    EXPECT_EQ(control->movieWriterStatus(), WriterStatus::Stopped);
    ASSERT_TRUE(waitForSave());
    EXPECT_TRUE(control->readyToResumeRecording());

    EXPECT_EQ(host.savedResults, std::vector<bool>{true});
    const auto saved = album("Kaldrun");
    ASSERT_EQ(saved.size(), 1u);
    // Each clip is joined without its last tenth of a second (three frames).
    EXPECT_EQ(indices(pathOf(saved[0])), expected(recorded, 3));
    EXPECT_NEAR(*MovieMerger::videoDuration(pathOf(saved[0])), (30 + 36 + 24 - 9) * kFrameSeconds, kFrameSeconds);
    EXPECT_TRUE(documentMovies().isEmpty()) << documentMovies().join(",").toStdString();
    EXPECT_EQ(control->progressHud().state().label, "Video saved to Photos library");
}

TEST_F(TQRecordingControlTest, ClipsModeStoppedWhilePausedWithOneClipSavesThatClip) {
    setMode(TQRecordingControl::PauseMode::Clips);
    play({{WriterStatus::Recording, 30}, {WriterStatus::Paused, 10}, {WriterStatus::Stopped}});
    ASSERT_TRUE(waitForSave());
    const auto saved = album("Kaldrun");
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(indices(pathOf(saved[0])), expected(recorded));
    EXPECT_TRUE(documentMovies().isEmpty());
}

TEST_F(TQRecordingControlTest, ClipsModeStartBeforeThePreviousClipIsClosedWaitsForIt) {
    setMode(TQRecordingControl::PauseMode::Clips);
    play({{WriterStatus::Recording, 30}});
    control->setMovieWriterStatus(WriterStatus::Paused);
    control->setMovieWriterStatus(WriterStatus::Recording);
    // Accepted, but the new clip starts only once the last one is closed.
    EXPECT_EQ(control->movieWriterStatus(), WriterStatus::Recording);
    EXPECT_FALSE(control->readyToResumeRecording());
    EXPECT_NEAR(control->movieDuration(), 29 * kFrameSeconds, 1e-6);
    settle();
    EXPECT_TRUE(control->movieWriter()->isRecording());
    play({{WriterStatus::Recording, 30}});  // the status is unchanged: the frames go on
    // Stopped while paused, before the last clip is closed: the save waits for it.
    control->setMovieWriterStatus(WriterStatus::Paused);
    control->setMovieWriterStatus(WriterStatus::Stopped);
    ASSERT_TRUE(waitForSave());
    const auto saved = album("Kaldrun");
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(indices(pathOf(saved[0])), expected(recorded, 3));
    EXPECT_TRUE(documentMovies().isEmpty());
}

// A recording that saves its stream keeps doing so to its stop, whatever
// live setting is written meanwhile: a clip after the pause is recorded too.
TEST_F(TQRecordingControlTest, ClipsModeKeepsRecordingAStreamWhoseSaveToDiskIsSwitchedOffMeanwhile) {
    settings.setLiveStreamEnabled(true);
    settings.setLiveStreamSaveToDisk(true);
    setMode(TQRecordingControl::PauseMode::Clips);
    make();
    play({{WriterStatus::Recording, 30}, {WriterStatus::Paused, 10}});
    settings.setLiveStreamSaveToDisk(false);  // stored with the Settings window open
    play({{WriterStatus::Recording, 36}, {WriterStatus::Stopped}});
    ASSERT_TRUE(waitForSave());
    const auto saved = album("Kaldrun");
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(indices(pathOf(saved[0])), expected(recorded, 3));
    // Once it has ended, the next one follows the setting: streaming only, no writer.
    EXPECT_FALSE(control->movieWriterIsSet());
}

// --- Requests that change nothing

TEST_F(TQRecordingControlTest, StreamingWithoutSavingMakesNoWriterAndIgnoresRequests) {
    settings.setLiveStreamEnabled(true);
    settings.setLiveStreamSaveToDisk(false);
    make();
    EXPECT_FALSE(control->movieWriterIsSet());
    EXPECT_EQ(control->movieWriter(), nullptr);
    EXPECT_TRUE(control->readyToResumeRecording());
    control->setMovieWriterStatus(WriterStatus::Recording);
    EXPECT_EQ(control->movieWriterStatus(), WriterStatus::None);
    EXPECT_TRUE(documentMovies().isEmpty());
}

// A pause asked of a writer that never started (a button still marked as
// recording after its recording ended another way) pauses nothing, and the
// start that follows is a real recording: never a running timer over a
// writer that writes nothing.
TEST_F(TQRecordingControlTest, APauseOfNoRecordingIsRefusedAndTheNextStartRecords) {
    const struct {
        const char* name;
        TQRecordingControl::PauseMode mode;
        bool afterASavedRecording;
    } cases[] = {
        {"plain, first recording", TQRecordingControl::PauseMode::Plain, false},
        {"plain, after a saved recording", TQRecordingControl::PauseMode::Plain, true},
        {"pause-free, after a saved recording", TQRecordingControl::PauseMode::PauseFree, true},
        {"clips, after a saved recording", TQRecordingControl::PauseMode::Clips, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        library = std::make_unique<MediaStore>(QDir(dir.path()).filePath(QString("Library-%1").arg(c.name)));
        make();
        host.savedResults.clear();
        recorded.clear();
        setMode(c.mode);
        if (c.afterASavedRecording) {
            play({{WriterStatus::Recording, 20}, {WriterStatus::Stopped}});
            ASSERT_TRUE(waitForSave());
            ASSERT_EQ(host.savedResults, std::vector<bool>{true});
            host.savedResults.clear();
            recorded.clear();
        }
        const WriterStatus before = control->movieWriterStatus();
        control->setMovieWriterStatus(WriterStatus::Paused);
        EXPECT_EQ(control->movieWriterStatus(), before) << "nothing records, so nothing pauses";

        play({{WriterStatus::Recording, 30}});
        EXPECT_TRUE(control->movieWriter()->isRecording());
        EXPECT_NEAR(control->movieDuration(), 29 * kFrameSeconds, kFrameSeconds + 1e-6);
        play({{WriterStatus::Stopped}});
        ASSERT_TRUE(waitForSave());
        EXPECT_EQ(host.savedResults, std::vector<bool>{true});
        const auto saved = album("Kaldrun");
        ASSERT_EQ(saved.size(), c.afterASavedRecording ? 2u : 1u);
        bool found = false;
        for (const MediaAsset& asset : saved) found = found || indices(pathOf(asset)) == expected(recorded);
        EXPECT_TRUE(found) << "the 30 frames after the refused pause are in a saved movie";
    }
}

// --- Failures

TEST_F(TQRecordingControlTest, AnAlbumThatCannotBeWrittenKeepsTheFileAndSaysSo) {
    library = std::make_unique<MediaStore>("/proc/vardlo-no-library");
    make();
    setMode(TQRecordingControl::PauseMode::Plain);
    play({{WriterStatus::Recording, 20}, {WriterStatus::Stopped}});
    ASSERT_TRUE(waitForSave());
    EXPECT_EQ(host.savedResults, std::vector<bool>{false});
    ASSERT_EQ(documentMovies().size(), 1);
    EXPECT_EQ(indices(QDir(documents).filePath(documentMovies().front())), expected(recorded));
    const ProgressHud::State& hud = control->progressHud().state();
    EXPECT_EQ(hud.mode, ProgressHud::Mode::Text);
    EXPECT_EQ(hud.label, "Saving Error in Photos Library");
    EXPECT_TRUE(hud.details.startsWith("Videos could not be saved to the Photos library but should be accessible from "
                                       "the 'Recovered Videos' area.\n\nMore detail: \n"));
    EXPECT_GT(hud.details.size(), 120);
    EXPECT_EQ(hud.buttonTitle, "Ok");
    scheduler.advance(5);
    EXPECT_TRUE(control->progressHud().state().visible);  // stays until tapped
    control->progressHud().pressButton();
    scheduler.advance(2);
    EXPECT_FALSE(control->progressHud().state().visible);
}

// The disk fills in the middle of a recording (its file may not grow past a
// limit: writes fail with EFBIG as they fail with ENOSPC on a full disk).
// What was written before is kept, in every mode: in the album when there is
// room for the save, else in Documents, where "Recovered Videos" lists it.
// The save shows no result of its own; the host hears once, before the
// save's end, what was kept and where, for the screen's one alert.
TEST_F(TQRecordingControlTest, AFullDiskKeepsWhatWasWrittenAndSaysWhereOnce) {
    using Mode = TQRecordingControl::PauseMode;
    using Kept = RecordingCutShort::Kept;
    struct Case {
        const char* name;
        Mode mode;
        std::vector<Step> before;  // with room to spare; the last step starts the span the disk fills in
        rlim_t room;               // bytes the file being written may still grow by
        bool roomForTheSave;       // false: the disk stays full while the recording is saved
        Kept kept;
    };
    const std::vector<Case> cases = {
        {"plain, room for the save", Mode::Plain, {{WriterStatus::Recording, 45}}, 60'000, true, Kept::Album},
        {"plain, the disk stays full",
         Mode::Plain,
         {{WriterStatus::Recording, 30}, {WriterStatus::Paused, 10}, {WriterStatus::Recording}},
         60'000,
         false,
         Kept::RecoveredVideos},
        {"plain, full before the first second", Mode::Plain, {{WriterStatus::Recording}}, 2'000, true, Kept::Nothing},
        {"pause-free, room for the merge",
         Mode::PauseFree,
         {{WriterStatus::Recording, 30}, {WriterStatus::Paused, 15}, {WriterStatus::Recording}},
         60'000,
         true,
         Kept::Album},
        {"pause-free, no room for the merge",
         Mode::PauseFree,
         {{WriterStatus::Recording, 30}, {WriterStatus::Paused, 15}, {WriterStatus::Recording}},
         60'000,
         false,
         Kept::RecoveredVideos},
        {"clips, room for the merge",
         Mode::Clips,
         {{WriterStatus::Recording, 40}, {WriterStatus::Paused, 10}, {WriterStatus::Recording}},
         60'000,
         true,
         Kept::Album},
        {"clips, no room for the merge",
         Mode::Clips,
         {{WriterStatus::Recording, 40}, {WriterStatus::Paused, 10}, {WriterStatus::Recording}},
         60'000,
         false,
         Kept::RecoveredVideos},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        library = std::make_unique<MediaStore>(QDir(dir.path()).filePath(QStringLiteral("Library-%1").arg(c.name)));
        ASSERT_TRUE(QDir(documents).removeRecursively());
        host.savedResults.clear();
        host.cutShortReports.clear();
        host.cutShortBeforeSave.clear();
        host.clearFailures();
        recorded.clear();
        writers.clear();
        setMode(c.mode);
        make();
        std::vector<ProgressHud::State> shown;
        control->progressHud().setObserver([&](const ProgressHud::State& state) { shown.push_back(state); });
        const auto unobserve = qScopeGuard([&] { control->progressHud().setObserver(nullptr); });

        play(c.before);
        settle();
        noteWriter();
        const int64_t fed0 = writers.empty() ? host.nextIndex : writers.front().second;
        const int64_t first = host.nextIndex;
        {
            std::optional<FileSizeLimit> full(std::in_place, QFileInfo(control->saveVideoUrl()).size() + c.room);
            ASSERT_TRUE(full->active());
            while (host.failureList().isEmpty() && host.nextIndex - first < 900) host.feed(1);
            recorded.emplace_back(first, host.nextIndex);
            ASSERT_EQ(host.failureList().size(), 1) << "the disk never filled";
            if (!c.roomForTheSave) full.emplace(1);  // nothing may be written, not even the album's index
            else full.reset();
            control->setMovieWriterStatus(WriterStatus::Stopped);
            ASSERT_TRUE(waitForSave());
        }

        // Told once, before the save's end, with the writer's error.
        EXPECT_EQ(host.savedResults, std::vector<bool>{c.kept == Kept::Album});
        ASSERT_EQ(host.cutShortReports.size(), 1u);
        EXPECT_EQ(host.cutShortBeforeSave, std::vector<size_t>{0});
        const RecordingCutShort& report = host.cutShortReports.front();
        EXPECT_EQ(report.error, host.failureList().front());
        EXPECT_EQ(report.kept, c.kept);
        EXPECT_EQ(report.album, "Kaldrun");
        EXPECT_EQ(report.albumError.isEmpty(), c.kept != Kept::RecoveredVideos) << report.albumError.toStdString();
        // The save showed its progress and nothing else: no result, no error of its own.
        for (const ProgressHud::State& state : shown)
            EXPECT_TRUE(!state.visible || state.mode == ProgressHud::Mode::Indeterminate ||
                        state.mode == ProgressHud::Mode::AnnularDeterminate)
                << "the save showed \"" << state.label.toStdString() << "\"";
        EXPECT_FALSE(control->progressHud().state().visible);
        EXPECT_EQ(alerts.alertCount(), 0);
        EXPECT_TRUE(alerts.toasts().empty());

        // Each writer's file held the first pictures it was fed, as many as it counted.
        std::vector<std::vector<int64_t>> files;
        for (const auto& [writer, from] : writers) {
            const int64_t counted = writer->videoFramesWritten();
            std::vector<int64_t> file;
            if (c.mode == Mode::Plain) file = expected(recorded);
            else if (c.mode == Mode::PauseFree) file = expected({{fed0, host.nextIndex}});
            else file = expected({{from, from + counted}});
            ASSERT_LE(counted, int64_t(file.size()));
            file.resize(size_t(counted));
            files.push_back(file);
        }
        ASSERT_FALSE(files.empty());
        if (c.kept == Kept::Nothing) {
            EXPECT_TRUE(files.back().empty());
        } else {
            EXPECT_GT(files.back().size(), 1u) << "the disk filled too early to tell";
        }

        std::vector<std::vector<int64_t>> found;  // the movies where the report says
        if (c.kept == Kept::Album) {
            for (const MediaAsset& asset : album("Kaldrun")) found.push_back(indices(pathOf(asset)));
            EXPECT_EQ(found.size(), 1u);
        } else {
            EXPECT_TRUE(album("Kaldrun").empty());
            for (const QString& name : documentMovies()) found.push_back(indices(QDir(documents).filePath(name)));
            std::sort(found.begin(), found.end());
        }
        std::vector<std::vector<int64_t>> wanted;
        if (c.kept == Kept::RecoveredVideos) {
            wanted = files;  // the recording's own files, as written
        } else if (c.kept == Kept::Album) {
            std::vector<int64_t> movie;
            for (const auto& file : files) {
                for (size_t i = 0; i < file.size(); ++i) {
                    // Pause-free: the pauses are left out; clips: each is joined without its last tenth of a second.
                    if (c.mode == Mode::Clips && i + 3 >= file.size()) continue;
                    const bool inSpan = std::any_of(recorded.begin(), recorded.end(), [&](const auto& run) {
                        return file[i] >= run.first && file[i] < run.second;
                    });
                    if (inSpan) movie.push_back(file[i]);
                }
            }
            wanted = {movie};
        }
        std::sort(wanted.begin(), wanted.end());
        EXPECT_EQ(found, wanted);
        size_t pictures = 0;
        for (const auto& movie : found) pictures += movie.size();
        EXPECT_NEAR(report.seconds, double(pictures) * kFrameSeconds, 2 * kFrameSeconds + 1e-6);
        if (c.kept == Kept::Album) {
            EXPECT_TRUE(documentMovies().isEmpty()) << documentMovies().join(",").toStdString();
        }
    }
}

// A clip closed at a pause is still the recording's: "Recovered Videos" does
// not offer it until the save is over. A save that fails leaves it there.
TEST_F(TQRecordingControlTest, TheRecordingsFilesAreNoRecoveredVideosUntilTheSaveIsOver) {
    library = std::make_unique<MediaStore>("/proc/vardlo-no-library");
    make();
    setMode(TQRecordingControl::PauseMode::Clips);
    play({{WriterStatus::Recording, 30}, {WriterStatus::Paused}});
    ASSERT_TRUE(waitUntil([&] { return control->readyToResumeRecording(); }));
    ASSERT_EQ(documentMovies().size(), 1);
    EXPECT_TRUE(RecoveredVideos::list(RecoveredVideos::Order::Ascending, documents).isEmpty());

    play({{WriterStatus::Stopped}});
    ASSERT_TRUE(waitForSave());
    EXPECT_EQ(host.savedResults, std::vector<bool>{false});
    ASSERT_EQ(documentMovies().size(), 1);
    EXPECT_EQ(RecoveredVideos::list(RecoveredVideos::Order::Ascending, documents),
              QStringList{QDir(documents).filePath(documentMovies().front())});
}

TEST_F(TQRecordingControlTest, AMergeThatFailsSavesNothingAndLeavesNoMovieBehind) {
    setMode(TQRecordingControl::PauseMode::PauseFree);
    play({{WriterStatus::Recording, 30}, {WriterStatus::Paused, 20}, {WriterStatus::Recording, 20}});
    // The recording is gone from Documents before the merge reads it.
    ASSERT_TRUE(QFile::remove(control->saveVideoUrl()));
    play({{WriterStatus::Stopped}});
    ASSERT_TRUE(waitForSave());
    EXPECT_EQ(host.savedResults, std::vector<bool>{false});
    EXPECT_TRUE(album("Kaldrun").empty());
    EXPECT_TRUE(documentMovies().isEmpty()) << documentMovies().join(",").toStdString();
    // Said at once, and without sending the user to look for a recording that is not there.
    EXPECT_EQ(control->progressHud().state().label, "Video Not Saved");
    EXPECT_TRUE(control->progressHud().state().details.startsWith(
        "The recording could not be made into one video.\n\nMore detail: \n"))
        << control->progressHud().state().details.toStdString();
    control->progressHud().pressButton();
    scheduler.advance(2.0);
    EXPECT_FALSE(control->progressHud().state().visible);
    // The next recording gets a writer of its own.
    ASSERT_TRUE(control->movieWriterIsSet());
    EXPECT_FALSE(control->movieWriter()->isRecording());
    EXPECT_TRUE(control->readyToResumeRecording());
}

// Highlights noted for after the stop belong to their recording: a save that
// ends without cutting them (the merge failed, no picture was recorded) does
// not hand them to the next recording, which would cut a clip at the old time.
TEST_F(TQRecordingControlTest, HighlightsOfASaveThatCutNoneAreNotCutFromTheNextRecording) {
    struct Case {
        const char* name;
        TQRecordingControl::PauseMode mode;
        int framesBeforeTheHighlight;
        bool removeTheRecording;  // before the merge reads it
    };
    const Case cases[] = {
        {"the merge failed", TQRecordingControl::PauseMode::PauseFree, 30, true},
        {"no picture was recorded", TQRecordingControl::PauseMode::Plain, 0, false},
    };
    settings.setHighlightsMode(HighlightsMode::SaveAfter);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startRow(c.mode, QStringLiteral("Library-%1").arg(c.name));
        play({{WriterStatus::Recording, c.framesBeforeTheHighlight}});
        saver->addHighlight(0.0, 0.5);
        if (c.removeTheRecording) {
            play({{WriterStatus::Paused, 10}, {WriterStatus::Recording, 10}});
            ASSERT_TRUE(QFile::remove(control->saveVideoUrl()));
        }
        play({{WriterStatus::Stopped}});
        ASSERT_TRUE(waitForSave());
        ASSERT_EQ(host.savedResults, std::vector<bool>{false});
        EXPECT_FALSE(saver->highlightsAvailable());
        if (control->progressHud().state().visible) control->progressHud().pressButton();
        scheduler.advance(2.0);

        host.savedResults.clear();
        play({{WriterStatus::Recording, 40}, {WriterStatus::Stopped}});
        ASSERT_TRUE(waitForSave());
        EXPECT_EQ(host.savedResults, std::vector<bool>{true});
        EXPECT_EQ(album("Kaldrun").size(), 1u);
        EXPECT_TRUE(album("Kaldrun Highlights").empty()) << "the next recording cut an old highlight";
    }
}

// --- Disk and settings

TEST_F(TQRecordingControlTest, SpaceNeededFollowsTheBitRate) {
    struct Case {
        bool custom, hevcDevice, alternative;
        VideoFormatType format;
        float bitRate;
        double gigabytes;
    };
    const std::vector<Case> cases = {
        {false, true, false, VideoFormatType::HighEfficiency, 8, 5.05 * 60 * 0.0075},
        {false, true, true, VideoFormatType::HighEfficiency, 8, 3.40875},
        {false, false, false, VideoFormatType::HighEfficiency, 8, 10.1 * 60 * 0.0075},
        {true, true, false, VideoFormatType::HighEfficiency, 12, 6 * 60 * 0.0075},
        {true, false, false, VideoFormatType::MostCompatible, 12, 12 * 60 * 0.0075},
    };
    for (const Case& c : cases) {
        settings.setCustomizeVideoOutputSettings(c.custom);
        settings.setDeviceSupportsHEVC(c.hevcDevice);
        settings.setAlternativeRecordingIsOn(c.alternative);
        settings.setVideoFormatType(c.format);
        settings.setVideoBitRate(c.bitRate);
        EXPECT_NEAR(control->spaceNeededForRecording(60), c.gigabytes, 1e-9);
    }
}

TEST_F(TQRecordingControlTest, CustomSettingsAreSwitchedOffWhereTheyGainNothing) {
    struct Case {
        bool hevcDevice;
        VideoFormatType format;
        float bitRate;
        bool custom;
    };
    const std::vector<Case> cases = {
        {false, VideoFormatType::MostCompatible, 16, false},
        {true, VideoFormatType::HighEfficiency, 9, false},
        {true, VideoFormatType::HighEfficiency, 7, true},
        {false, VideoFormatType::MostCompatible, 12, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bitRate);
        make();
        settings.setVideoResolutionType(VideoResolutionType::HD1080);
        settings.setCustomizeVideoOutputSettings(true);
        settings.setDeviceSupportsHEVC(c.hevcDevice);
        settings.setVideoFormatType(c.format);
        settings.setVideoBitRate(c.bitRate);
        // A writer made as the settings are written leaves the user's choice alone.
        control->resetMovieWriter();
        EXPECT_TRUE(settings.customizeVideoOutputSettings());
        EXPECT_TRUE(defaults.boolForKey("SettingsVideoCustomizeKey"));
        // The start of a recording decides, and records with a writer made for what it decided.
        control->setMovieWriterStatus(WriterStatus::Recording);
        EXPECT_EQ(settings.customizeVideoOutputSettings(), c.custom);
        EXPECT_EQ(defaults.boolForKey("SettingsVideoCustomizeKey"), c.custom);  // stored at once
        ASSERT_FALSE(host.targets.empty());
        EXPECT_EQ(host.targets.back(), control->movieWriter());
        EXPECT_TRUE(control->movieWriter()->isRecording());
    }
}

}  // namespace

namespace {
// --- What the save shows

TEST_F(TQRecordingControlTest, OnlyAMergedMovieLongerThanThirtySecondsShowsItsProgress) {
    struct Case {
        int secondSpan;  // frames
        bool creating;
    };
    for (const Case c : {Case{450, false}, Case{453, true}}) {
        SCOPED_TRACE(c.secondSpan);
        std::vector<QString> labels;
        control->progressHud().setObserver([&](const ProgressHud::State& s) {
            if (labels.empty() || labels.back() != s.label) labels.push_back(s.label);
        });
        host.savedResults.clear();
        host.progressReports.clear();
        setMode(TQRecordingControl::PauseMode::PauseFree);
        // 450 + 450 frames: exactly 30 s.
        play({{WriterStatus::Recording, 450},
              {WriterStatus::Paused, 10},
              {WriterStatus::Recording, c.secondSpan},
              {WriterStatus::Stopped}});
        ASSERT_TRUE(waitForSave());
        EXPECT_EQ(host.savedResults, std::vector<bool>{true});
        const bool showedCreating = std::find(labels.begin(), labels.end(), "Creating Video...") != labels.end();
        const bool showedSaving = std::find(labels.begin(), labels.end(), "Saving...") != labels.end();
        EXPECT_EQ(showedCreating, c.creating);
        EXPECT_EQ(showedSaving, !c.creating);
        // The export's end is the poll's last word: 101 once, before the album's answer.
        EXPECT_EQ(host.progressReports, c.creating ? std::vector<int>{101} : std::vector<int>{});
        EXPECT_EQ(labels.back(), "Video saved to Photos library");
        control->progressHud().setObserver(nullptr);
        scheduler.advance(2.0);
    }
}

// --- Highlights

// The clip shows exactly the pictures of its range: from the one on screen a
// quarter second after the noted start to the last one before its end, even
// though the recording's fragments do not state how long each picture lasts.
TEST_F(TQRecordingControlTest, ANotedHighlightShowsExactlyThePicturesOfItsRange) {
    setMode(TQRecordingControl::PauseMode::Plain);
    settings.setHighlightsMode(HighlightsMode::SaveAfter);
    // Frames 0-29, a pause over 30-49, then 50 on: noted at frame 60 (the
    // pause is cut out of the file to within a frame).
    play({{WriterStatus::Recording, 30}, {WriterStatus::Paused, 20}, {WriterStatus::Recording, 11}});
    const double noted = control->movieDuration();
    ASSERT_NEAR(noted, 40 * kFrameSeconds, kFrameSeconds + 1e-6);
    saver->addHighlight(noted, 0.75);
    play({{WriterStatus::Recording, 40}, {WriterStatus::Stopped}});
    ASSERT_TRUE(waitForSave());
    const auto clips = album("Kaldrun Highlights");
    ASSERT_EQ(clips.size(), 1u);
    // From 7.5 frames after frame 60 to 22.5 frames after it: frames 67 to 82.
    const std::vector<int64_t> shown = indices(pathOf(clips[0]));
    EXPECT_EQ(shown, expected({{67, 83}}));
    EXPECT_NEAR(MovieReader::read(pathOf(clips[0]), true).pictures.size() * kFrameSeconds, 0.75 - 0.25,
                kFrameSeconds + 1e-6);
}

// A highlight cut during the recording comes from the file being written,
// found there across the pause, once that file holds it (the file lags
// behind the camera by the encoder's pictures and the unwritten fragment).
TEST_F(TQRecordingControlTest, AHighlightCutDuringTheRecordingShowsItsPicturesInEveryMode) {
    struct Case {
        const char* name;
        TQRecordingControl::PauseMode mode;
    };
    const Case cases[] = {
        {"plain: the pause is cut out of the file", TQRecordingControl::PauseMode::Plain},
        {"pause-free: the file holds the pause", TQRecordingControl::PauseMode::PauseFree},
        {"clips: the file is the clip since the resume", TQRecordingControl::PauseMode::Clips},
    };
    settings.setHighlightsMode(HighlightsMode::SaveDuring);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startRow(c.mode, QStringLiteral("Library-%1").arg(int(c.mode)));
        // Frames 0-29, a pause over 30-49, then 50-80: the last half second
        // before frame 80 is frames 65 to 79 (asked a quarter frame inside, as
        // the pause's cut puts the pictures off the frame grid by a hair).
        play({{WriterStatus::Recording, 30}, {WriterStatus::Paused, 20}, {WriterStatus::Recording, 31}});
        const double now = control->movieDuration();
        control->saveHighlight(now - 0.5 + kFrameSeconds / 4, 0.5 - kFrameSeconds / 2);
        play({{WriterStatus::Recording, 60}});
        ASSERT_TRUE(waitUntil([&] { return album("Kaldrun Highlights").size() == 1; }));
        EXPECT_EQ(indices(pathOf(album("Kaldrun Highlights")[0])), expected({{65, 80}}));
        play({{WriterStatus::Stopped}});
        ASSERT_TRUE(waitForSave());
    }
}

// A highlight cut during the recording that reaches back over a pause holds
// its whole length in every mode: the pieces on either side of the pause,
// whichever files hold them, without the paused pictures.
TEST_F(TQRecordingControlTest, AHighlightCutDuringTheRecordingReachesBackOverThePauseInEveryMode) {
    struct Case {
        const char* name;
        TQRecordingControl::PauseMode mode;
    };
    const Case cases[] = {
        {"plain: the pause is cut out of the file", TQRecordingControl::PauseMode::Plain},
        {"pause-free: the file holds the pause", TQRecordingControl::PauseMode::PauseFree},
        {"clips: the earlier clip is a file of its own", TQRecordingControl::PauseMode::Clips},
    };
    settings.setHighlightsMode(HighlightsMode::SaveDuring);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startRow(c.mode, QStringLiteral("Library-back-%1").arg(int(c.mode)));
        // Frames 0-29, a pause over 30-49, then 50-80: the last 1.5 s are
        // about frames 15 to 29 and 50 to 79, 45 pictures.
        play({{WriterStatus::Recording, 30}, {WriterStatus::Paused, 20}, {WriterStatus::Recording, 31}});
        control->saveHighlight(control->movieDuration() - 1.5, 1.5);
        play({{WriterStatus::Recording, 60}});
        ASSERT_TRUE(waitUntil([&] { return album("Kaldrun Highlights").size() == 1; }));
        const std::vector<int64_t> shown = indices(pathOf(album("Kaldrun Highlights")[0]));
        ASSERT_FALSE(shown.empty());
        EXPECT_NEAR(double(shown.size()), 45.0, 3.0);
        EXPECT_NEAR(double(shown.front()), 15.0, 3.0);
        EXPECT_NEAR(double(shown.back()), 79.0, 2.0);
        for (size_t i = 1; i < shown.size(); ++i) {
            EXPECT_GT(shown[i], shown[i - 1]);
            EXPECT_TRUE(shown[i] < 30 || shown[i] >= 50) << "paused picture " << shown[i];
        }
        play({{WriterStatus::Stopped}});
        ASSERT_TRUE(waitForSave());
    }
}

// --- Highlights noted during a recording that is merged

TEST_F(TQRecordingControlTest, HighlightsOfAMergedRecordingAreCutFromTheMergedMovie) {
    struct Case {
        const char* name;
        TQRecordingControl::PauseMode mode;
        double start;  // recorded seconds, the pause left out, as the screen notes it
        int64_t first, last;  // source frames the clip may show
    };
    // 30 frames, a pause of 20, then 40 more: noted in the second span,
    // 0.5 s long; the clip runs from a quarter second after its start.
    const std::vector<Case> cases = {
        // The first span records 29 frames' time, the second starts a frame
        // later with frame 50: frame 60 is recorded second 40 / 30, and a
        // quarter second later comes frame 67.
        {"pause-free", TQRecordingControl::PauseMode::PauseFree, 40 * kFrameSeconds, 67, 75},
        // The first clip records 29 frames' time, the second starts there
        // with frame 50: 0.5 s into it is frame 65, a quarter later 72.
        {"clips", TQRecordingControl::PauseMode::Clips, 29 * kFrameSeconds + 0.5, 72, 80},
    };
    settings.setHighlightsMode(HighlightsMode::SaveAfter);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startRow(c.mode, QStringLiteral("Library-%1").arg(c.name));
        play({{WriterStatus::Recording, 30}, {WriterStatus::Paused, 20}, {WriterStatus::Recording, 40}});
        saver->addHighlight(c.start, 0.5);
        play({{WriterStatus::Stopped}});
        ASSERT_TRUE(waitForSave());
        EXPECT_EQ(host.savedResults, std::vector<bool>{true});
        EXPECT_FALSE(saver->highlightsAvailable());
        const auto clips = album("Kaldrun Highlights");
        ASSERT_EQ(clips.size(), 1u);
        const std::vector<int64_t> shown = indices(pathOf(clips[0]));
        ASSERT_GE(shown.size(), 6u);
        EXPECT_GE(shown.front(), c.first);
        EXPECT_LE(shown.front(), c.first + 2);
        EXPECT_LE(shown.back(), c.last);
        for (size_t i = 1; i < shown.size(); ++i) EXPECT_EQ(shown[i], shown[i - 1] + 1);
        EXPECT_EQ(album("Kaldrun").size(), 1u);
        EXPECT_TRUE(documentMovies().isEmpty()) << documentMovies().join(",").toStdString();
    }
}
// A highlight reaching back over pauses holds the length asked, whatever the
// mode and whenever it is cut: the pictures on either side of each pause it
// spans, in order, and none of the paused ones. One table per save timing.
void highlightsOverPausesHoldTheirLength(TQRecordingControlTest& t, HighlightsMode timing) {
    using Mode = TQRecordingControl::PauseMode;
    struct Shape {
        const char* name;
        std::vector<Step> before;  // up to the highlight
        double seconds;            // back from the recorded duration then
        std::vector<Step> after;   // from the highlight to the stop
    };
    const Shape shapes[] = {
        // Frames 0-29, paused over 30-49, 50-80: 1.5 s back reaches frame 15.
        {"over one pause",
         {{WriterStatus::Recording, 30}, {WriterStatus::Paused, 20}, {WriterStatus::Recording, 31}},
         1.5,
         {{WriterStatus::Recording, 60}, {WriterStatus::Stopped}}},
        {"over two pauses",
         {{WriterStatus::Recording, 30},
          {WriterStatus::Paused, 20},
          {WriterStatus::Recording, 20},
          {WriterStatus::Paused, 10},
          {WriterStatus::Recording, 31}},
         2.0,
         {{WriterStatus::Recording, 60}, {WriterStatus::Stopped}}},
        {"asked while paused, stopped while paused",
         {{WriterStatus::Recording, 30},
          {WriterStatus::Paused, 20},
          {WriterStatus::Recording, 31},
          {WriterStatus::Paused, 15}},
         1.5,
         {{WriterStatus::Paused, 30}, {WriterStatus::Stopped}}},
    };
    struct Way {
        const char* name;
        Mode mode;
        AltRecordingModeOption option;
    };
    const Way ways[] = {
        {"plain", Mode::Plain, AltRecordingModeOption::None},
        {"pause-free", Mode::PauseFree, AltRecordingModeOption::None},
        {"pause-free keeping the uncut recording", Mode::PauseFree, AltRecordingModeOption::PauseFree},
        {"clips", Mode::Clips, AltRecordingModeOption::SpaceSaver},
    };
    int row = 0;
    for (const Way& way : ways) {
        for (const Shape& shape : shapes) {
            SCOPED_TRACE(std::string(way.name) + ", " + shape.name);
            t.library =
                std::make_unique<MediaStore>(QDir(t.dir.path()).filePath(QStringLiteral("Library-over-%1").arg(row++)));
            t.host.savedResults.clear();
            t.host.nextIndex = 0;
            t.recorded.clear();
            t.setMode(way.mode, way.option);
            t.settings.setHighlightsMode(timing);
            t.make();
            t.play(shape.before);
            const double end = t.control->movieDuration();
            // The pictures recorded in the last `seconds`, pauses left out.
            std::vector<int64_t> wanted = t.expected(t.recorded);
            const size_t count = size_t(std::lround(shape.seconds / kFrameSeconds));
            wanted.erase(wanted.begin(), wanted.end() - std::min(count, wanted.size()));
            if (timing == HighlightsMode::SaveAfter) {
                t.saver->addHighlight(end - shape.seconds, shape.seconds);
                // A "Save After" clip starts a quarter second after the noted start.
                wanted.erase(wanted.begin(), wanted.begin() + 8);
            } else {
                t.control->saveHighlight(end - shape.seconds, shape.seconds);
            }
            t.play(shape.after);
            ASSERT_TRUE(t.waitForSave());
            ASSERT_TRUE(t.waitUntil([&] { return t.album("Kaldrun Highlights").size() == 1; }));
            EXPECT_EQ(t.host.savedResults, std::vector<bool>{true});
            const std::vector<int64_t> shown = t.indices(t.pathOf(t.album("Kaldrun Highlights")[0]));
            ASSERT_FALSE(shown.empty());
            // Clips lose a tenth of a second at the end of each clip when
            // joined, so the recorded seconds reach further back there.
            const int pauses = int(std::count_if(shape.before.begin(), shape.before.end(),
                                                 [](const Step& s) { return s.status == WriterStatus::Paused; }));
            const double slack = 3 + (way.mode == Mode::Clips ? 3 * pauses : 0);
            EXPECT_NEAR(double(shown.size()), double(wanted.size()), slack);
            EXPECT_NEAR(double(shown.front()), double(wanted.front()), slack);
            EXPECT_NEAR(double(shown.back()), double(wanted.back()), 3);
            for (size_t i = 1; i < shown.size(); ++i) {
                EXPECT_GT(shown[i], shown[i - 1]);
                EXPECT_TRUE(std::binary_search(wanted.begin(), wanted.end(), shown[i]) || shown[i] < wanted.front() ||
                            shown[i] > wanted.back())
                    << "paused picture " << shown[i];
            }
        }
    }
}

TEST_F(TQRecordingControlTest, AHighlightSavedAfterTheStopReachingBackOverPausesHoldsItsLengthInEveryMode) {
    highlightsOverPausesHoldTheirLength(*this, HighlightsMode::SaveAfter);
}

TEST_F(TQRecordingControlTest, AHighlightSavedDuringTheRecordingReachingBackOverPausesHoldsItsLengthInEveryMode) {
    highlightsOverPausesHoldTheirLength(*this, HighlightsMode::SaveDuring);
}
}  // namespace

namespace {
// --- The writer

TEST_F(TQRecordingControlTest, CustomSettingsMakeAQuickTimeWriterAndItsRecordingsMergeExactly) {
    settings.setVideoResolutionType(VideoResolutionType::HD720);
    settings.setCustomizeVideoOutputSettings(true);
    host.customSettings = {
        {"codec", "avc1"},
        {"width", FakeRecordingHost::kWidth},
        {"height", FakeRecordingHost::kHeight},
        {"compressionProperties", QVariantMap{{"averageBitRate", 2000000},
                                              {"maxKeyFrameInterval", 30},
                                              {"expectedSourceFrameRate", 30},
                                              {"profileLevel", "H264_High_AutoLevel"}}},
    };
    setMode(TQRecordingControl::PauseMode::PauseFree);
    make();
    ASSERT_TRUE(control->movieWriterIsSet());
    EXPECT_EQ(control->movieWriter()->fileType(), CaptureMovieWriter::kFileTypeQuickTimeMovie);
    EXPECT_EQ(control->movieWriter()->writerSettings().video.bitRate, 2000000);
    play({{WriterStatus::Recording, 25},
          {WriterStatus::Paused, 14},
          {WriterStatus::Recording, 33},
          {WriterStatus::Stopped}});
    ASSERT_TRUE(waitForSave());
    const auto saved = album("Kaldrun");
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(indices(pathOf(saved[0])), expected(recorded));
}

TEST_F(TQRecordingControlTest, AWriterFailureReachesTheDelegateAndLeavesTheStatus) {
    // Documents is a file: the writer cannot make its own.
    control.reset();
    ASSERT_TRUE(QDir(documents).removeRecursively());
    QFile blocker(documents);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    make();
    control->setMovieWriterStatus(WriterStatus::Recording);
    EXPECT_EQ(control->movieWriterStatus(), WriterStatus::Recording);
    ASSERT_EQ(host.failureList().size(), 1);
    EXPECT_FALSE(host.failureList().front().isEmpty());
}
}  // namespace

namespace {
// --- A save that fails, and what a killed one leaves behind

// Fills the disk the folder is on, up to its last byte.
void fillDisk(const QString& folder) {
    QFile filler(QDir(folder).filePath("filler"));
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
    const QByteArray chunk(64 * 1024, 'f');
    while (filler.write(chunk) == chunk.size() && filler.flush()) {}
    QByteArray byte(1, 'f');
    while (filler.write(byte) == 1 && filler.flush()) {}
}

// The disk fills between the end of the recording and its merge: the save
// says at once that the video was not made, why, and that the recording is
// among the recovered videos, and it keeps saying so until the user has read it.
TEST_F(TQRecordingControlTest, AMergeThatFindsTheDiskFullSaysSoAtOnceAndWhereTheRecordingIs) {
    struct Case {
        const char* name;
        bool realDisk;  // a small tmpfs (needs root); else a file size limit
        int error;
    };
    const std::vector<Case> cases = {
        {"the merged movie may not grow", false, EFBIG},
        {"a really full disk", true, ENOSPC},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        documents = QDir(dir.path()).filePath(QStringLiteral("Documents-%1").arg(c.error));
        std::optional<SmallTmpfs> disk;
        if (c.realDisk) {
            disk.emplace(documents, 8'000'000);
            if (!disk->mounted()) {
                std::printf("skipped \"%s\": mounting a tmpfs needs root\n", c.name);
                continue;
            }
        }
        host.savedResults.clear();
        setMode(TQRecordingControl::PauseMode::PauseFree);
        make();
        const int64_t first = host.nextIndex;
        play({{WriterStatus::Recording, 30}, {WriterStatus::Paused, 20}, {WriterStatus::Recording, 20}});
        const std::shared_ptr<CaptureMovieWriter> writer = control->movieWriter();
        const QString recording = control->saveVideoUrl();
        control->setMovieWriterStatus(WriterStatus::Stopped);
        // The recording is finished; its merge waits for the GUI thread.
        writer->waitUntilQueueIsEmpty();
        std::optional<FileSizeLimit> limit;
        if (c.realDisk) fillDisk(documents);
        else limit.emplace(1024);
        ASSERT_TRUE(waitForSave());
        limit.reset();
        QFile::remove(QDir(documents).filePath("filler"));

        EXPECT_EQ(host.savedResults, std::vector<bool>{false});
        EXPECT_TRUE(album("Kaldrun").empty());
        const ProgressHud::State& hud = control->progressHud().state();
        EXPECT_TRUE(hud.visible);
        EXPECT_EQ(hud.mode, ProgressHud::Mode::Text);
        EXPECT_EQ(hud.label, "Video Not Saved");
        EXPECT_TRUE(hud.details.startsWith("The recording could not be made into one video, but it is kept in the "
                                           "'Recovered Videos' area.\n\nMore detail: \n"))
            << hud.details.toStdString();
        EXPECT_TRUE(hud.details.contains(QString::fromLocal8Bit(std::strerror(c.error)))) << hud.details.toStdString();
        // It names the folder the user can open, not the merge's hidden file.
        EXPECT_FALSE(hud.details.contains(RecordingLeftovers::kMergingPrefix)) << hud.details.toStdString();
        EXPECT_TRUE(hud.details.contains(QDir::toNativeSeparators(documents))) << hud.details.toStdString();
        EXPECT_EQ(hud.buttonTitle, "Ok");
        scheduler.advance(60.0);
        EXPECT_TRUE(control->progressHud().state().visible) << "the message stays until it is read";
        control->progressHud().pressButton();
        scheduler.advance(2.0);
        EXPECT_FALSE(control->progressHud().state().visible);
        // The recording, whole, and nothing else.
        EXPECT_EQ(RecoveredVideos::list(RecoveredVideos::Order::Ascending, documents), QStringList{recording});
        EXPECT_EQ(QDir(documents).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(recording).fileName()});
        EXPECT_EQ(indices(recording), expected({{first, first + 70}}));
        control.reset();
    }
}

// A merge writes under a hidden name until it is finished: killed half-way,
// it leaves nothing the library would list as a video.
TEST_F(TQRecordingControlTest, AMergeWritesUnderAHiddenNameUntilItIsFinished) {
    setMode(TQRecordingControl::PauseMode::PauseFree);
    make();
    play({{WriterStatus::Recording, 30}, {WriterStatus::Paused, 20}, {WriterStatus::Recording, 20}});
    const QString recording = QFileInfo(control->saveVideoUrl()).fileName();
    QStringList seenWhileMerging;
    control->progressHud().setObserver([&](const ProgressHud::State& state) {
        if (!seenWhileMerging.isEmpty() || !state.visible || state.mode != ProgressHud::Mode::Indeterminate) return;
        // The merge has begun on its own thread; the GUI thread, held here,
        // cannot give its movie a name yet. A bound against hanging only.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (seenWhileMerging.isEmpty() && std::chrono::steady_clock::now() < deadline) {
            for (const QString& name : QDir(documents).entryList(QDir::Files | QDir::Hidden))
                if (name != recording) seenWhileMerging << name;
            if (seenWhileMerging.isEmpty()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    const auto unobserve = qScopeGuard([&] { control->progressHud().setObserver(nullptr); });
    play({{WriterStatus::Stopped}});
    ASSERT_TRUE(waitForSave());
    ASSERT_EQ(seenWhileMerging.size(), 1) << seenWhileMerging.join(",").toStdString();
    EXPECT_TRUE(seenWhileMerging.front().startsWith('.')) << seenWhileMerging.front().toStdString();
    EXPECT_EQ(host.savedResults, std::vector<bool>{true});
    ASSERT_EQ(album("Kaldrun").size(), 1u);
    EXPECT_EQ(indices(pathOf(album("Kaldrun")[0])).size(), 50u);
    EXPECT_TRUE(QDir(documents).entryList(QDir::Files | QDir::Hidden).isEmpty())
        << QDir(documents).entryList(QDir::Files | QDir::Hidden).join(",").toStdString();
}

// The child of the kill test below: records in the mode it is given, with a
// "Save After" highlight noted, says so once its files hold the whole
// highlight, and waits to be killed.
const char* const kNotingChildEnv = "VARDLO_HIGHLIGHT_NOTING_CHILD";
const char* const kNotingModeEnv = "VARDLO_HIGHLIGHT_NOTING_MODE";  // "<mode> <option> <start> <duration>"

TEST_F(TQRecordingControlTest, NotingChildRecordsUntilKilled) {
    const QString folder = qEnvironmentVariable(kNotingChildEnv);
    if (folder.isEmpty()) GTEST_SKIP() << "started by the kill test only";
    const QStringList plan = qEnvironmentVariable(kNotingModeEnv, "0 0 2.5 1.0").split(' ');
    ASSERT_EQ(plan.size(), 4);
    documents = folder;
    setMode(TQRecordingControl::PauseMode(plan[0].toInt()), AltRecordingModeOption(plan[1].toInt()));
    settings.setHighlightsMode(HighlightsMode::SaveAfter);
    make();
    play({{WriterStatus::Recording, 60}, {WriterStatus::Paused, 15}, {WriterStatus::Recording, 30}});
    saver->addHighlight(plan[2].toDouble(), plan[3].toDouble());
    const std::vector<HighlightNotes::Stored> notes = HighlightNotes::list(documents);
    ASSERT_EQ(notes.size(), 1u);
    ASSERT_TRUE(notes.front().note);
    // The last piece is in the file being written.
    const HighlightNotes::Piece last = notes.front().note->pieces.back();
    const std::shared_ptr<CaptureMovieWriter> writer = control->movieWriter();
    ASSERT_EQ(QFileInfo(writer->moviePath()).fileName(), last.movie);
    auto held = std::make_shared<std::atomic<bool>>(false);
    writer->whenFileHolds(last.start + last.duration + 0.1, [held](bool holds) { *held = holds; });
    const auto readable = [&] {
        const std::optional<double> length = MovieMerger::videoDuration(writer->moviePath());
        return length && *length >= last.start + last.duration;
    };
    while (!(*held && readable()) && host.nextIndex < 3000) host.feed(1);
    std::printf(*held && readable() ? "noted\n" : "never held\n");
    std::fflush(stdout);
    for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
}

// Killed while recording: at the next start each highlight noted for "Save
// After" is cut from the recovered recording, which is kept; one reaching
// back over the pause holds its whole length, from every file that holds a
// piece of it (either side of the pause in the uncut recording, or two clips).
TEST_F(TQRecordingControlTest, AHighlightNotedBeforeTheProgramIsKilledIsCutAtTheNextStart) {
    using Mode = TQRecordingControl::PauseMode;
    struct Case {
        const char* name;
        Mode mode;
        AltRecordingModeOption option;
        double start, duration;  // recorded seconds
        int64_t first, last;     // the camera's frames the clip shows (the pause over 60 to 74)
        int recordings;          // left in Documents
    };
    // Frames 0-59 (59 frames' time recorded), paused over 60-74, then 75 on.
    const Case cases[] = {
        // Recorded seconds 2.5 to 3.5: frames 90 to 120, from a quarter second after the start.
        {"plain, after the pause", Mode::Plain, AltRecordingModeOption::None, 2.5, 1.0, 97, 120, 1},
        // Recorded seconds 1.5 to 2.7: frames 45 to 59 and 75 to 96, from a quarter second after the start.
        {"plain, over the pause", Mode::Plain, AltRecordingModeOption::None, 1.5, 1.2, 52, 97, 1},
        {"pause-free, over the pause", Mode::PauseFree, AltRecordingModeOption::None, 1.5, 1.2, 52, 97, 1},
        {"pause-free keeping the uncut recording, over the pause", Mode::PauseFree, AltRecordingModeOption::PauseFree,
         1.5, 1.2, 52, 97, 1},
        {"clips, over the pause", Mode::Clips, AltRecordingModeOption::SpaceSaver, 1.5, 1.2, 52, 97, 2},
    };
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        documents = QDir(dir.path()).filePath(QStringLiteral("Documents-killed-%1").arg(row));
        library = std::make_unique<MediaStore>(QDir(dir.path()).filePath(QStringLiteral("Library-killed-%1").arg(row++)));
        ASSERT_TRUE(QDir().mkpath(documents));
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kNotingChildEnv, documents);
        env.insert(kNotingModeEnv, QStringLiteral("%1 %2 %3 %4")
                                       .arg(QString::number(int(c.mode)), QString::number(int(c.option)),
                                            QString::number(c.start), QString::number(c.duration)));
        env.insert("TMPDIR", dir.path());  // what the killed child leaves goes with this test
        child.setProcessEnvironment(env);
        helper_process::endsWithThisProcess(child);
        child.start(QCoreApplication::applicationFilePath(),
                    {"--gtest_filter=TQRecordingControlTest.NotingChildRecordsUntilKilled"});
        ASSERT_TRUE(child.waitForStarted(30000));
        QByteArray said;
        while (!said.contains("noted\n") && !said.contains("never held\n") && child.state() == QProcess::Running) {
            child.waitForReadyRead(1000);
            said += child.readAllStandardOutput();
        }
        ::kill(pid_t(child.processId()), SIGKILL);
        ASSERT_TRUE(child.waitForFinished(30000));
        ASSERT_TRUE(said.contains("noted\n")) << said.toStdString() << child.readAllStandardError().toStdString();
        const QStringList left = RecoveredVideos::list(RecoveredVideos::Order::Ascending, documents);
        ASSERT_EQ(left.size(), c.recordings) << left.join(",").toStdString();

        // The next start.
        make();
        RecordingLeftovers::clean(documents);
        saver->cutNotedHighlights();
        ASSERT_TRUE(waitUntil([&] {
            return album("Kaldrun Highlights").size() == 1 &&
                   QDir(documents).entryList({".noted-highlight-*"}, QDir::Files | QDir::Hidden).isEmpty();
        }));
        const std::vector<int64_t> shown = indices(pathOf(album("Kaldrun Highlights")[0]));
        ASSERT_FALSE(shown.empty());
        EXPECT_NEAR(double(shown.front()), double(c.first), 2.0);
        // The uncut file of the plain mode places the resume within a few pictures.
        EXPECT_NEAR(double(shown.back()), double(c.last), 3.0);
        // Every picture between, but none of the pause.
        const int64_t paused = c.first < 60 ? 15 : 0;
        EXPECT_NEAR(double(shown.size()), double(c.last - c.first + 1 - paused), 3.0);
        for (size_t i = 1; i < shown.size(); ++i) {
            EXPECT_GT(shown[i], shown[i - 1]);
            EXPECT_TRUE(shown[i] < 60 || shown[i] >= 75) << "paused picture " << shown[i];
        }
        // The recording stays where the library lists it.
        EXPECT_EQ(RecoveredVideos::list(RecoveredVideos::Order::Ascending, documents), left);
    }
}

// What a kill in the middle of a "Save After" batch leaves, at each point
// of a clip's making: at the next start each highlight is made once, never
// again beside a clip made before the kill, and what the kill left of a clip
// still noted goes (its note makes it again, whole).
TEST_F(TQRecordingControlTest, AHighlightKilledInTheMiddleOfItsBatchIsMadeOnceAtTheNextStart) {
    enum class Left { NoteOnly, PartOfTheClip, WholeClip };
    struct Case {
        const char* name;
        Left left;
        bool madeAtTheStart;  // the clip reaches the album now
    };
    const Case cases[] = {
        {"killed before the clip was cut", Left::NoteOnly, true},
        {"killed while the clip was being cut", Left::PartOfTheClip, true},
        {"killed once the clip had its name, before its note went", Left::WholeClip, false},
    };
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A recording kept in Documents (its album could not be written).
        documents = QDir(dir.path()).filePath(QStringLiteral("Documents-batch-%1").arg(row));
        library = std::make_unique<MediaStore>("/proc/vardlo-no-library");
        host.savedResults.clear();
        host.nextIndex = 0;
        setMode(TQRecordingControl::PauseMode::Plain);
        settings.setHighlightsMode(HighlightsMode::Off);
        make();
        play({{WriterStatus::Recording, 90}, {WriterStatus::Stopped}});
        ASSERT_TRUE(waitForSave());
        ASSERT_EQ(documentMovies().size(), 1);
        const QString recording = QDir(documents).filePath(documentMovies().front());

        // Recorded seconds 1 to 2.5: frames 30 to 75, from a quarter second after the start.
        const QString note = HighlightNotes::write(documents, {{{QFileInfo(recording).fileName(), 1.0, 1.5}}});
        ASSERT_FALSE(note.isEmpty());
        // The clip is made under its note's name.
        const QString base = QFileInfo(note).fileName().mid(QString(HighlightNotes::kPrefix).size()).chopped(5);
        const QString whole = QDir(documents).filePath(base + ".mp4");
        const ClipCutter::Options options{settings.highlightsAudioIsOn(), false};
        if (c.left == Left::PartOfTheClip) {
            const QString work =
                QDir(documents).filePath(QLatin1String(HighlightClipMaker::kWorkFolderPrefix) + base + "-Ab12Cd");
            ASSERT_TRUE(QDir().mkpath(work));
            ASSERT_TRUE(ClipCutter::cut(recording, QDir(work).filePath("clip.mp4"), 1.25, 0.5, options).ok());
        }
        if (c.left == Left::WholeClip) {
            ASSERT_TRUE(HighlightClipMaker::make(recording, whole, 1.25, 1.25, options).ok());
        }
        const qint64 wholeSize = QFileInfo(whole).size();

        // The next start.
        library = std::make_unique<MediaStore>(QDir(dir.path()).filePath(QStringLiteral("Library-batch-%1").arg(row++)));
        make();
        RecordingLeftovers::clean(documents);
        saver->cutNotedHighlights();
        ASSERT_TRUE(waitUntil([&] {
            return QDir(documents).entryList({".noted-highlight-*"}, QDir::Files | QDir::Hidden).isEmpty() &&
                   album("Kaldrun Highlights").size() == (c.madeAtTheStart ? 1u : 0u);
        }));
        ASSERT_TRUE(saver->waitForDone(60000));
        QCoreApplication::processEvents();
        EXPECT_EQ(album("Kaldrun Highlights").size(), c.madeAtTheStart ? 1u : 0u) << "the highlight made twice";
        if (c.madeAtTheStart) {
            const std::vector<int64_t> shown = indices(pathOf(album("Kaldrun Highlights")[0]));
            ASSERT_FALSE(shown.empty());
            EXPECT_NEAR(double(shown.front()), 37.0, 2.0);
            EXPECT_NEAR(double(shown.size()), 37.0, 3.0);
        }
        // Documents keeps the recording, and the clip made before the kill once.
        QStringList kept{QFileInfo(recording).fileName()};
        if (c.left == Left::WholeClip) kept << QFileInfo(whole).fileName();
        kept.sort();
        QStringList movies = documentMovies();
        movies.sort();
        EXPECT_EQ(movies, kept) << movies.join(",").toStdString();
        if (c.left == Left::WholeClip) {
            EXPECT_EQ(QFileInfo(whole).size(), wholeSize);
        }
        EXPECT_TRUE(QDir(documents).entryList({".highlight-*"}, QDir::Dirs | QDir::Hidden).isEmpty());
    }
}

// A noted highlight whose recording cannot be read is not made, and the
// start says so; the recording itself is never removed.
TEST_F(TQRecordingControlTest, AHighlightNotedInARecordingThatCannotBeReadIsSaidToBeLost) {
    ASSERT_TRUE(QDir().mkpath(documents));
    const QString broken = QDir(documents).filePath("A1B2C3D4-0000-4000-8000-000000000001.mp4");
    {
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(48, '\0'));
    }
    ASSERT_FALSE(HighlightNotes::write(documents, {{{QFileInfo(broken).fileName(), 2.0, 1.0}}}).isEmpty());
    ASSERT_FALSE(HighlightNotes::write(documents, {{{QFileInfo(broken).fileName(), 9.0, 3.0}}}).isEmpty());
    saver->cutNotedHighlights();
    ASSERT_TRUE(waitUntil([&] { return !alerts.toasts().empty(); }));
    EXPECT_EQ(alerts.toasts().back().title, "Highlights Not Saved");
    EXPECT_TRUE(alerts.toasts().back().message.contains(
        "The 2 highlights noted during the recording A1B2C3D4-0000-4000-8000-000000000001.mp4 could not be made"))
        << alerts.toasts().back().message.toStdString();
    EXPECT_TRUE(QDir(documents).entryList({".noted-highlight-*"}, QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_TRUE(QFileInfo::exists(broken));
    EXPECT_TRUE(album("Kaldrun Highlights").empty());
}
}  // namespace

// --- The album of a save

// A save goes into the albums the settings named as the recording stopped,
// and a highlight asked for during the recording into the one named as it
// was asked: settings loaded again meanwhile (the settings window's end)
// before the first file is in, between the files of one save or after the
// last never split a save nor move any of it. The pacing is by the
// library's own changes: the first file in holds the library until the
// settings are loaded again.
TEST_F(TQRecordingControlTest, ASaveKeepsTheAlbumsItStartedFor) {
    using Mode = TQRecordingControl::PauseMode;
    enum class RenameAt {
        TheStop,           // right as the recording stops, before any file is in
        TheFirstFileIn,    // between the first file of the save and the next
        TheSaveEnd,        // after the last
        TheHighlightAsked  // right after a highlight is asked for during the recording
    };
    struct Case {
        const char* name;
        Mode mode;
        AltRecordingModeOption option;
        HighlightsMode highlights;
        RenameAt at;
        size_t movies;            // recording files in the library album
        size_t clips;             // highlight clips in the highlights album
        const char* moviesAlbum;  // where the recording goes
    };
    const std::vector<Case> cases = {
        {"plain, renamed at the stop", Mode::Plain, AltRecordingModeOption::None, HighlightsMode::Off,
         RenameAt::TheStop, 1, 0, "AlbumC"},
        {"clips, renamed at the stop", Mode::Clips, AltRecordingModeOption::SpaceSaver, HighlightsMode::Off,
         RenameAt::TheStop, 1, 0, "AlbumC"},
        {"pause-free kept uncut, renamed at the stop", Mode::PauseFree, AltRecordingModeOption::PauseFree,
         HighlightsMode::Off, RenameAt::TheStop, 2, 0, "AlbumC"},
        {"pause-free kept uncut, renamed between the merged movie and the uncut one", Mode::PauseFree,
         AltRecordingModeOption::PauseFree, HighlightsMode::Off, RenameAt::TheFirstFileIn, 2, 0, "AlbumC"},
        {"pause-free kept uncut, renamed after the save", Mode::PauseFree, AltRecordingModeOption::PauseFree,
         HighlightsMode::Off, RenameAt::TheSaveEnd, 2, 0, "AlbumC"},
        {"plain with a noted highlight, renamed at the stop", Mode::Plain, AltRecordingModeOption::None,
         HighlightsMode::SaveAfter, RenameAt::TheStop, 1, 1, "AlbumC"},
        {"plain with a noted highlight, renamed between its clip and the movie", Mode::Plain,
         AltRecordingModeOption::None, HighlightsMode::SaveAfter, RenameAt::TheFirstFileIn, 1, 1, "AlbumC"},
        {"pause-free with a noted highlight, renamed at the stop", Mode::PauseFree, AltRecordingModeOption::None,
         HighlightsMode::SaveAfter, RenameAt::TheStop, 1, 1, "AlbumC"},
        {"pause-free with a noted highlight, renamed between its clip and the merged movie", Mode::PauseFree,
         AltRecordingModeOption::None, HighlightsMode::SaveAfter, RenameAt::TheFirstFileIn, 1, 1, "AlbumC"},
        // The recording stops after the rename: it is a save of its own.
        {"plain, a highlight asked for during the recording, renamed before its clip is cut", Mode::Plain,
         AltRecordingModeOption::None, HighlightsMode::SaveDuring, RenameAt::TheHighlightAsked, 1, 1, "AlbumD"},
        {"clips, a highlight asked for during the recording, renamed before its clip is cut", Mode::Clips,
         AltRecordingModeOption::SpaceSaver, HighlightsMode::SaveDuring, RenameAt::TheHighlightAsked, 1, 1, "AlbumD"},
    };
    const auto rename = [&] {
        settings.setLibraryAlbumName("AlbumD");
        settings.setHighlightsAlbumName("HighlightsD");
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startRow(c.mode, QStringLiteral("Library-album-%1").arg(c.name));
        setMode(c.mode, c.option);
        make();
        settings.setLibraryAlbumName("AlbumC");
        settings.setHighlightsAlbumName("HighlightsC");
        settings.setHighlightsMode(c.highlights);

        // The first change that brings a file in waits there until released.
        std::atomic<bool> firstFileIn = false;
        auto hold = std::make_shared<HangingLatch>();
        const MediaStore::ObserverToken observer =
            library->addChangeObserver([&, hold](const MediaStoreChange& change) {
                if (c.at != RenameAt::TheFirstFileIn || change.insertedAssets.isEmpty() || firstFileIn.exchange(true))
                    return;
                hold->wait();
            });
        const auto release = qScopeGuard([&] {
            hold->release();
            library->removeChangeObserver(observer);
        });

        play({{WriterStatus::Recording, 30}, {WriterStatus::Paused, 20}, {WriterStatus::Recording, 31}});
        if (c.highlights == HighlightsMode::SaveAfter) saver->addHighlight(control->movieDuration() - 0.75, 0.75);
        if (c.highlights == HighlightsMode::SaveDuring) {
            control->saveHighlight(control->movieDuration() - 0.75, 0.75);
            if (c.at == RenameAt::TheHighlightAsked) rename();
            play({{WriterStatus::Recording, 60}});
            ASSERT_TRUE(waitUntil([&] { return !album("HighlightsC").empty() || !album("HighlightsD").empty(); }));
        }
        play({{WriterStatus::Stopped}});
        if (c.at == RenameAt::TheStop) rename();
        if (c.at == RenameAt::TheFirstFileIn) {
            ASSERT_TRUE(waitUntil([&] { return firstFileIn.load(); }));
            rename();
            hold->release();
        }
        ASSERT_TRUE(waitForSave());
        if (c.at == RenameAt::TheSaveEnd) rename();
        EXPECT_FALSE(hold->forced());

        EXPECT_EQ(host.savedResults, std::vector<bool>{true});
        EXPECT_EQ(album(c.moviesAlbum).size(), c.movies) << "the recording's files in " << c.moviesAlbum;
        EXPECT_EQ(album("AlbumC").size() + album("AlbumD").size(), c.movies) << "a file went elsewhere";
        EXPECT_EQ(album("HighlightsC").size(), c.clips) << "the highlight clips";
        EXPECT_TRUE(album("HighlightsD").empty()) << "a clip went to the album named after it was asked for";
        EXPECT_TRUE(documentMovies().isEmpty()) << documentMovies().join(",").toStdString();
    }
}

namespace {
// --- What a start records when the settings changed after the writer was made

// A stream without saving to disk leaves no writer; saving switched on while
// the stream runs (the settings close without rebuilding anything then)
// leaves none either. Every start after it records, in every mode: a start
// never shows a recording that writes nothing.
TEST_F(TQRecordingControlTest, AStartWithNoWriterMadeForItRecordsInEveryMode) {
    const struct {
        const char* name;
        TQRecordingControl::PauseMode mode;
    } cases[] = {
        {"plain", TQRecordingControl::PauseMode::Plain},
        {"pause-free", TQRecordingControl::PauseMode::PauseFree},
        {"clips", TQRecordingControl::PauseMode::Clips},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        settings.setLiveStreamEnabled(true);
        settings.setLiveStreamSaveToDisk(false);
        startRow(c.mode, QString("Library-%1").arg(c.name));
        ASSERT_FALSE(control->movieWriterIsSet());
        settings.setLiveStreamSaveToDisk(true);
        host.clearFailures();
        std::vector<std::vector<int64_t>> expectedMovies;
        for (int recording = 0; recording < 2; ++recording) {
            recorded.clear();
            host.savedResults.clear();
            play({{WriterStatus::Recording, 20}, {WriterStatus::Paused, 5}, {WriterStatus::Recording, 15}});
            ASSERT_EQ(control->movieWriterStatus(), WriterStatus::Recording) << "recording " << recording;
            play({{WriterStatus::Stopped}});
            ASSERT_TRUE(waitForSave());
            ASSERT_EQ(host.savedResults, std::vector<bool>{true});
            // The clips mode joins its clips without each one's last frames.
            expectedMovies.push_back(c.mode == TQRecordingControl::PauseMode::Clips ? std::vector<int64_t>{}
                                                                                     : expected(recorded));
        }
        const auto saved = album("Kaldrun");
        ASSERT_EQ(saved.size(), 2u);
        for (size_t i = 0; i < saved.size(); ++i) {
            const MovieReader::Movie movie = MovieReader::read(pathOf(saved[i]), true);
            ASSERT_TRUE(movie.error.isEmpty()) << movie.error.toStdString();
            // 35 frames recorded; joined clips lose a tenth of a second each.
            EXPECT_GE(movie.pictures.size(), 29u) << "movie " << i;
        }
        for (const auto& wanted : expectedMovies) {
            if (wanted.empty()) continue;
            bool found = false;
            for (const MediaAsset& asset : saved) found = found || indices(pathOf(asset)) == wanted;
            EXPECT_TRUE(found) << "every recorded frame is in a saved movie";
        }
        EXPECT_TRUE(host.failureList().isEmpty()) << host.failureList().join("; ").toStdString();
    }
}

// The recorded sound is muted exactly when "Mute Audio" is stored so as the
// recording starts, whatever it said when the writer was made (at the end of
// the recording before), in both directions and in every mode.
TEST_F(TQRecordingControlTest, TheRecordedSoundFollowsTheMuteStoredAtTheStart) {
    const struct {
        const char* name;
        bool mutedAsTheWriterWasMade;
        bool mutedAtTheStart;
        TQRecordingControl::PauseMode mode;
    } cases[] = {
        {"switched on, plain", false, true, TQRecordingControl::PauseMode::Plain},
        {"switched off, plain", true, false, TQRecordingControl::PauseMode::Plain},
        {"switched on, pause-free", false, true, TQRecordingControl::PauseMode::PauseFree},
        {"switched off, clips", true, false, TQRecordingControl::PauseMode::Clips},
        {"left on", true, true, TQRecordingControl::PauseMode::Plain},
        {"left off", false, false, TQRecordingControl::PauseMode::Plain},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        settings.setAudioIsMuted(c.mutedAsTheWriterWasMade);
        startRow(c.mode, QString("Library-%1").arg(c.name));
        settings.setAudioIsMuted(c.mutedAtTheStart);
        play({{WriterStatus::Recording, 30}, {WriterStatus::Stopped}});
        ASSERT_TRUE(waitForSave());
        const auto saved = album("Kaldrun");
        ASSERT_EQ(saved.size(), 1u);
        const MovieReader::Movie movie = MovieReader::read(pathOf(saved[0]));
        ASSERT_TRUE(movie.error.isEmpty()) << movie.error.toStdString();
        ASSERT_TRUE(movie.hasAudio);
        ASSERT_GT(movie.audioSeconds(), 0.5);
        const double peak = movie.peak(movie.audioStart, movie.audioStart + movie.audioSeconds());
        if (c.mutedAtTheStart) EXPECT_LT(peak, 0.01) << "muted";
        else EXPECT_GT(peak, 0.2) << "the tone is heard";
    }
}

// The audio button during a recording mutes what is recorded from then on, and unmutes it.
TEST_F(TQRecordingControlTest, TheAudioButtonMutesTheRecordingInProgress) {
    settings.setAudioIsMuted(false);
    make();
    play({{WriterStatus::Recording, 30}});
    control->setMuteRecordedAudio(true);
    host.feed(30);
    control->setMuteRecordedAudio(false);
    host.feed(30);
    play({{WriterStatus::Stopped}});
    ASSERT_TRUE(waitForSave());
    const auto saved = album("Kaldrun");
    ASSERT_EQ(saved.size(), 1u);
    const MovieReader::Movie movie = MovieReader::read(pathOf(saved[0]));
    ASSERT_TRUE(movie.error.isEmpty()) << movie.error.toStdString();
    const double a = movie.audioStart;
    EXPECT_GT(movie.peak(a + 0.1, a + 0.9), 0.2) << "before the mute";
    EXPECT_LT(movie.peak(a + 1.1, a + 1.9), 0.01) << "muted";
    EXPECT_GT(movie.peak(a + 2.1, a + 2.9), 0.2) << "after the mute";
}

// A writer let go while its file hangs (a stalled disk) is finished on a
// thread of its own; the control, as it goes (the program's quit), waits for
// it, so its file is whole once the control is gone and no writer outlives it.
TEST_F(TQRecordingControlTest, TheControlWaitsForAWriterItLetGoBeforeItGoes) {
    auto hang = std::make_shared<HangingLatch>();
    play({{WriterStatus::Recording, 30}});
    std::shared_ptr<CaptureMovieWriter> writer = control->movieWriter();
    const QString path = writer->moviePath();
    writer->whenFileHolds(0, [hang](bool) { hang->wait(); });
    ASSERT_TRUE(hang->waitEntered());
    LogLines warnings("the movie writer did not answer within");
    control->resetMovieWriter();
    host.targets.clear();
    writers.clear();
    writer.reset();  // the last hold: let go after the bound
    ASSERT_EQ(warnings.count(), 1);
    EXPECT_FALSE(hang->forced()) << "the release waited for the hung writer";

    hang->release();
    control.reset();
    const MovieReader::Movie movie = MovieReader::read(path, true);
    EXPECT_TRUE(movie.error.isEmpty()) << movie.error.toStdString();
    EXPECT_EQ(movie.pictures.size(), 30u);
}
}  // namespace
