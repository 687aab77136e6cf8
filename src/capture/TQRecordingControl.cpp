#include "capture/TQRecordingControl.h"

#include "app/Settings.h"
#include "capture/CaptureMovieWriter.h"
#include "capture/RecordingLeftovers.h"
#include "capture/SaveUtils.h"
#include "capture/TQRecordingHost.h"
#include "platform/AppPaths.h"
#include "platform/Log.h"
#include "platform/MainQueue.h"
#include "platform/MediaStore.h"
#include "platform/media/MovieMerger.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRandomGenerator>
#include <QThreadPool>
#include <QUrl>
#include <QUuid>
#include <algorithm>
#include <limits>

namespace {
constexpr const char* kRecordingLog = "vardlo.recording";
// A merged movie longer than this shows its progress.
constexpr double kProgressDisplaySeconds = 30.0;
// Each clip is joined without its last tenth of a second.
constexpr double kClipTailSeconds = 0.1;

QString trRecordingControl(const char* text) { return QCoreApplication::translate("TQRecordingControl", text); }

QString savedDetails() { return trRecordingControl("Tap 'Library' button to view, play or delete videos.\n"); }

// Runs `task` on the main queue while the control still exists; the control
// goes on the main thread too, so it cannot go while the task runs.
void onMain(const LifetimeGuard::Token& alive, std::function<void()> task) {
    MainQueue::async([alive, task = std::move(task)] {
        if (!alive.expired()) task();
    });
}

// A clip asked shortly before the stop may reach past the end of what was
// recorded (its start was rounded up): placed in the movie of `end` seconds,
// it keeps the length asked, moved back to end with the movie.
SaveUtils::Highlight endWithin(const SaveUtils::Highlight& asked, const SaveUtils::Highlight& placed, double end) {
    constexpr double kTolerance = 1e-6;
    const double placedEnd = placed.start + placed.duration;
    if (end <= 0 || placedEnd < end - kTolerance) return placed;
    if (placedEnd <= end + kTolerance && placed.duration >= asked.duration - kTolerance) return placed;
    return {std::max(0.0, end - asked.duration), asked.duration};
}

// The same for the pieces of a clip cut once the recording's last file ended
// short of it: the last piece ends with the file, the first reaches back by as much.
void endWithin(std::vector<MovieMerger::Range>& pieces, double end) {
    MovieMerger::Range& last = pieces.back();
    const double over = last.start + last.duration - end;
    if (end <= 0 || over <= 0) return;
    last.duration = std::max(0.0, end - last.start);
    MovieMerger::Range& first = pieces.front();
    const double back = std::min(over, first.start);
    first.start -= back;
    first.duration += back;
}

}  // namespace

// The writer's failures go to the capture's delegate unchanged.
class TQRecordingControl::WriterEvents final : public CaptureMovieWriterDelegate {
public:
    explicit WriterEvents(TQRecordingHost& host) : m_host(host) {}
    void movieRecordingFailedWithError(const QString& error) override { m_host.movieRecordingFailedWithError(error); }

private:
    TQRecordingHost& m_host;
};

TQRecordingControl::TQRecordingControl(TQRecordingHost& host, Settings& settings)
    : TQRecordingControl(host, settings, Services{}) {}

TQRecordingControl::TQRecordingControl(TQRecordingHost& host, Settings& settings, Services services)
    : m_host(host),
      m_settings(settings),
      m_scheduler(services.scheduler ? *services.scheduler : Scheduler::main()),
      m_saveUtils(services.saveUtils ? *services.saveUtils : SaveUtils::getInstance()),
      m_library(services.library),
      m_documentsDirectory(services.documentsDirectory.isEmpty() ? AppPaths::documentsDir()
                                                                 : services.documentsDirectory),
      m_randomDraw(services.randomDraw ? std::move(services.randomDraw)
                                       : [] { return int(QRandomGenerator::global()->bounded(4)); }),
      m_files(services.filesBeingWritten ? *services.filesBeingWritten : FilesBeingWritten::shared()),
      m_writerEvents(std::make_unique<WriterEvents>(host)),
      m_hud(m_scheduler),
      m_poll(
          m_scheduler, m_hud,
          [this] {
              return m_merger ? ExportProgressPoll::Reading{m_merger->status(), m_merger->progress()}
                              : ExportProgressPoll::Reading{};
          },
          [this](int progress) { m_host.saveProgress(progress); }, [this] { return m_randomDraw(); }) {
    // Highlights noted for "Save After" are kept on disk beside the file that holds them.
    m_saveUtils.setHighlightLocator([this](double start, double duration) { return noteHighlight(start, duration); });
}

TQRecordingControl::~TQRecordingControl() {
    m_saveUtils.setHighlightLocator(nullptr);
    m_alive.revoke();
    m_poll.stop();
    m_merger.reset();
    // The host is being torn down around us: the writer goes without telling it.
    if (m_writer) m_writer->setDelegate(nullptr);
    m_writer.reset();
    // Every writer let go with its file still hanging ends before the capture
    // does: the program never quits with a movie half written.
    m_releases->waitForAll();
}

// --- Writer

TQRecordingControl::PauseMode TQRecordingControl::pauseMode() const {
    if (!m_settings.alternativeRecordingIsOn()) return PauseMode::Plain;
    return m_settings.altRecordingModeOption() == AltRecordingModeOption::SpaceSaver ? PauseMode::Clips
                                                                                     : PauseMode::PauseFree;
}

bool TQRecordingControl::captureAndSaveUsingVideoClips() const { return pauseMode() == PauseMode::Clips; }

bool TQRecordingControl::savesToDisk() const {
    if (m_savesToDisk) return m_savesToDisk();
    return !m_settings.liveStreamEnabled() || m_settings.liveStreamSaveToDisk();
}

std::shared_ptr<CaptureMovieWriter> TQRecordingControl::movieWriter() {
    if (m_writer) return m_writer;
    // A recording under way started saving its stream and does so to its stop
    // (the clip after a pause), whatever was stored meanwhile.
    if (!savesToDisk() && !isRecordingOrPaused()) {
        m_readyToResumeRecording = true;
        return nullptr;
    }
    m_saveVideoUrl.clear();
    const QSizeF size = m_host.writerVideoSize();
    const QString path = saveVideoUrl();
    if (m_settings.customizeVideoOutputSettings())
        m_writer = CaptureMovieWriter::make(m_releases, path, size,
                                            QString::fromLatin1(CaptureMovieWriter::kFileTypeQuickTimeMovie),
                                            m_host.movieWriterCustomSettings());
    else
        m_writer = CaptureMovieWriter::make(m_releases, path, size);
    m_writer->setEncodingLiveVideo(true);
    m_writer->setShouldPassthroughAudio(false);
    m_writer->setMuteRecordedAudio(m_settings.audioIsMuted());
    m_writer->setPaused(false);
    // Taking the camera's sound gives the file its sound track.
    m_writer->setHasAudioTrack(true);
    m_host.setAudioEncodingTarget(m_writer);
    m_writer->setDelegate(m_writerEvents.get());
    m_readyToResumeRecording = true;
    return m_writer;
}

bool TQRecordingControl::movieWriterIsSet() const { return m_writer != nullptr; }

void TQRecordingControl::setMuteRecordedAudio(bool mute) {
    if (m_writer) m_writer->setMuteRecordedAudio(mute);
}

void TQRecordingControl::dropWriter() {
    if (!m_writer) return;
    m_writer->setDelegate(nullptr);
    m_host.setAudioEncodingTarget(nullptr);
    m_writer.reset();
}

void TQRecordingControl::resetMovieWriter() {
    m_host.removeAllOutputTargets();
    dropWriter();
    if (const auto writer = movieWriter()) m_host.attachMovieWriterToOutput(writer);
    m_host.reapplyCaptureSettings();
}

bool TQRecordingControl::verifyCustomVideoSettingsAreNeeded(Settings& settings) {
    if (settings.videoResolutionType() != VideoResolutionType::HD1080 || !settings.customizeVideoOutputSettings())
        return false;
    const float rate = settings.videoBitRate();
    bool custom = true;
    if (!settings.deviceSupportsHEVC() && rate >= 15 && rate <= 17) custom = false;
    else if (settings.deviceSupportsHEVC() && settings.videoFormatType() == VideoFormatType::HighEfficiency && rate <= 10)
        custom = rate < 8;
    settings.setCustomizeVideoOutputSettings(custom);
    return !custom;
}

void TQRecordingControl::verifyCustomVideoSettingsAtTheStart() {
    if (!verifyCustomVideoSettingsAreNeeded(m_settings) || !m_writer) return;
    // The writer made for the custom output is made again for the standard
    // one before its first picture.
    m_host.detachMovieWriterFromOutput(m_writer);
    dropWriter();
    if (const auto writer = movieWriter()) m_host.attachMovieWriterToOutput(writer);
}

QString TQRecordingControl::saveVideoUrl() {
    if (m_saveVideoUrl.isEmpty()) {
        m_saveVideoUrl = urlFromUUID();
        m_saveUtils.setVideoUrl(QUrl::fromLocalFile(m_saveVideoUrl));
    }
    return m_saveVideoUrl;
}

QString TQRecordingControl::urlFromUUIDwithExtension(const QString& extension) const {
    QDir().mkpath(m_documentsDirectory);
    const QString name = QStringLiteral("%1.%2").arg(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(), extension);
    const QString path = QDir(m_documentsDirectory).filePath(name);
    if (QFileInfo(path).isFile()) QFile::remove(path);
    return path;
}

double TQRecordingControl::frameInterval() const {
    const double rate = m_writer ? m_writer->writerSettings().video.frameRate : 30.0;
    return 1.0 / std::clamp(rate, 1.0, 240.0);
}

// --- Highlights cut while recording

// The pieces of the recording's files that hold a highlight, in recorded
// order: a highlight reaching back over a pause is joined from the pieces on
// either side of it.
std::vector<MovieMerger::Range> TQRecordingControl::highlightPieces(double start, double duration) const {
    HighlightTimeline timeline;
    QStringList files{m_saveVideoUrl};
    constexpr double kOpen = std::numeric_limits<double>::infinity();
    switch (m_mode) {
    case PauseMode::Plain: break;  // the pauses are cut out of the file itself
    case PauseMode::PauseFree:
        // The uncut recording: each span where it was recorded.
        for (const Span& span : m_spans)
            timeline.append({std::max(0.0, span.length), span.start, std::max(0.0, span.length), 0});
        if (!m_isPaused) timeline.append({kOpen, m_startTime, kOpen, 0});
        break;
    case PauseMode::Clips: {
        // One file per clip; the last one may still be being finished.
        files.clear();
        for (size_t i = 0; i < m_clipRecorded.size() && qsizetype(i) < m_clipPaths.size(); ++i) {
            timeline.append({m_clipRecorded[i], 0.0, m_clipRecorded[i], int(files.size())});
            files << m_clipPaths[qsizetype(i)];
        }
        if (!m_isPaused) {
            timeline.append({kOpen, 0.0, kOpen, int(files.size())});
            files << m_saveVideoUrl;
        }
        break;
    }
    }
    std::vector<MovieMerger::Range> pieces;
    for (const HighlightTimeline::Piece& piece : timeline.pieces(start, duration))
        if (piece.file >= 0 && piece.file < files.size()) pieces.push_back({files[piece.file], piece.start, piece.duration});
    // Joined pieces hold the pictures that start within them, as the merged
    // movie's spans do: a piece keeps the last picture of its stretch, and
    // one where the uncut recording resumes leaves out the paused picture.
    const double half = frameInterval() / 2;
    for (size_t i = 0; pieces.size() > 1 && i < pieces.size(); ++i) {
        if (i + 1 < pieces.size()) pieces[i].duration += half;
        if (i > 0 && m_mode == PauseMode::PauseFree) {
            pieces[i].start += half;
            pieces[i].duration -= half;
        }
    }
    return pieces;
}

// The whole highlight, across every piece it spans, so that the next start
// cuts it as the save would have.
std::optional<HighlightNotes::Note> TQRecordingControl::noteHighlight(double start, double duration) const {
    if (!isRecordingOrPaused() || !m_writer || m_saving) return std::nullopt;
    HighlightNotes::Note note;
    for (const MovieMerger::Range& piece : highlightPieces(start, duration))
        if (!piece.path.isEmpty() && piece.duration > 0)
            note.pieces.push_back({QFileInfo(piece.path).fileName(), piece.start, piece.duration});
    if (note.pieces.empty()) return std::nullopt;
    return note;
}

void TQRecordingControl::saveHighlight(double start, double duration) {
    if (!isRecordingOrPaused() || !m_writer) {
        m_saveUtils.saveHighlight(start, duration);
        return;
    }
    const std::vector<MovieMerger::Range> pieces = highlightPieces(start, duration);
    if (pieces.empty()) return;
    ++m_highlightCuts;
    // The clip goes to the album named as it is asked for, though its cut
    // may wait for the recording to reach its end.
    auto cut = [alive = alive(), this, pieces, bitRate = m_recordedBitRate,
                album = m_settings.highlightsAlbumName()](bool held) {
        onMain(alive, [this, alive, pieces, bitRate, held, album] {
            // A failed recording has been reported already.
            if (!held) {
                highlightCutEnded();
                return;
            }
            // The recording may have stopped before its file held the clip's end.
            std::vector<MovieMerger::Range> within = pieces;
            if (m_writer && m_writer->moviePath() == within.back().path) endWithin(within, m_writer->fileDuration());
            m_saveUtils.saveHighlight(
                within, bitRate, [alive, this] { onMain(alive, [this] { highlightCutEnded(); }); }, album);
        });
    };
    // Only the file being written may not hold its piece yet (a paused
    // recording in clips writes none: its last clip is closed or closing).
    const MovieMerger::Range& last = pieces.back();
    const bool growing = m_writer->isRecording() && !(m_mode == PauseMode::Clips && m_isPaused);
    if (growing && last.path == m_writer->moviePath())
        m_writer->whenFileHolds(last.start + last.duration, std::move(cut));
    else cut(true);
}

// --- Status

TQMovieWriterStatus TQRecordingControl::movieWriterStatus() const { return m_status; }

bool TQRecordingControl::isRecordingOrPaused() const {
    return m_status == TQMovieWriterStatus::Recording || m_status == TQMovieWriterStatus::Paused;
}

// The save of the last recording still needs its files and its writer's
// state: a new recording waits for it.
bool TQRecordingControl::readyToResumeRecording() const { return m_readyToResumeRecording && !m_saving; }

double TQRecordingControl::movieDuration() const {
    // A clip waiting to start adds nothing yet.
    if (m_isPaused || m_startPending || !m_writer) return m_movieDuration;
    return m_movieDuration + (m_writer->duration() - m_startTime);
}

void TQRecordingControl::setMovieWriterStatus(TQMovieWriterStatus status) {
    // A new recording is where a custom output equal to the standard one is
    // switched off: never while the user is still choosing its values.
    if (status == TQMovieWriterStatus::Recording && !m_clipFinishing && !m_saving && !isRecordingOrPaused())
        verifyCustomVideoSettingsAtTheStart();
    // A start with no writer set (none was asked for when the last one was
    // made: a stream without saving to disk) gets one made if a recording is
    // saved now, so a start never leaves a recording that writes nothing.
    if (status == TQMovieWriterStatus::Recording && !m_writer && !m_clipFinishing && !m_saving &&
        !isRecordingOrPaused())
        if (const auto writer = movieWriter()) m_host.attachMovieWriterToOutput(writer);
    // A clip being finished still counts as the recording's writer.
    if ((!m_writer && !m_clipFinishing) || status == m_status) return;
    if (m_saving) {
        Log::info(kRecordingLog,
                  QStringLiteral("the last recording is still being saved; status %1 ignored").arg(int(status)));
        return;
    }
    const TQMovieWriterStatus previous = m_status;
    if (status == TQMovieWriterStatus::Paused && previous != TQMovieWriterStatus::Recording) {
        // Nothing records: a "pause" here would make the next start a resume
        // of a writer that never started, which writes nothing.
        Log::info(kRecordingLog, QStringLiteral("no recording to pause (status %1)").arg(int(previous)));
        return;
    }
    m_status = status;
    switch (status) {
    case TQMovieWriterStatus::Recording: {
        // The sound is recorded as the stored mute says at each start and
        // resume, whatever it said when the writer was made.
        if (m_writer) m_writer->setMuteRecordedAudio(m_settings.audioIsMuted());
        if (previous != TQMovieWriterStatus::Paused) {
            // A new recording keeps its mode to its save.
            m_mode = pauseMode();
            m_keepUncut = m_mode == PauseMode::PauseFree &&
                          m_settings.altRecordingModeOption() == AltRecordingModeOption::PauseFree;
            m_spans.clear();
            m_clipPaths.clear();
            m_clipRecorded.clear();
            m_movieDuration = 0;
        }
        m_isPaused = false;
        if (m_mode == PauseMode::Clips) {
            m_startTime = 0;
            // The previous clip is still being closed: the new one starts once it is.
            if (!m_readyToResumeRecording || m_clipFinishing || !m_writer) {
                m_startPending = true;
                return;
            }
            startClip();
            return;
        }
        m_startTime = m_writer->duration();
        keepUntilSaved(m_writer->moviePath());
        m_spanAfterPicture = previous == TQMovieWriterStatus::Paused;
        m_recordedBitRate = m_writer->writerSettings().video.bitRate;
        if (m_mode == PauseMode::PauseFree) {
            if (!m_writer->isRecording()) m_writer->startRecording();
        } else if (m_writer->isPaused()) {
            m_writer->setPaused(false);
        } else {
            m_writer->startRecording();
        }
        return;
    }
    case TQMovieWriterStatus::Paused: {
        m_isPaused = true;
        if (m_mode == PauseMode::Clips) {
            if (m_startPending) {
                // The clip never started: nothing to finish.
                m_startPending = false;
                return;
            }
            m_movieDuration += m_writer->duration();
            m_clipRecorded.push_back(m_writer->duration());
            finishClip();
            return;
        }
        m_pauseTime = m_writer->duration();
        const double length = m_pauseTime - m_startTime;
        m_movieDuration += length;
        m_spans.push_back({m_startTime, length, m_spanAfterPicture});
        if (m_mode == PauseMode::Plain) m_writer->setPaused(true);
        return;
    }
    case TQMovieWriterStatus::Stopped: {
        m_movieDuration = 0;
        m_saving = true;
        // Every file of this save goes to the album named as it starts,
        // whatever the settings name before its last file is in.
        m_saveAlbum = m_settings.libraryAlbumName();
        m_saveHighlightsAlbum = m_settings.highlightsAlbumName();
        if (m_mode == PauseMode::PauseFree && !m_isPaused)
            m_spans.push_back({m_startTime, m_writer->duration() - m_startTime, m_spanAfterPicture});
        if (m_mode == PauseMode::Clips && (m_isPaused || m_startPending)) {
            m_startPending = false;
            m_isPaused = true;
            // The last clip's file must be closed before it is joined.
            if (m_clipFinishing) m_stopPending = true;
            else stopWhilePausedInClips();
            return;
        }
        if (m_mode == PauseMode::Clips) m_clipRecorded.push_back(m_writer->duration());
        finishWriterThenSave();
        return;
    }
    case TQMovieWriterStatus::None:
        return;
    }
}

void TQRecordingControl::startClip() {
    m_recordedBitRate = m_writer->writerSettings().video.bitRate;
    m_startPending = false;
    m_readyToResumeRecording = false;
    m_writer->startRecording();
    keepUntilSaved(saveVideoUrl());
    m_clipPaths.append(saveVideoUrl());
}

void TQRecordingControl::finishClip() {
    m_clipFinishing = true;
    const CaptureMovieWriter* finishing = m_writer.get();
    // On the writer's queue, so the writer is still there to ask.
    m_writer->finishRecordingWithCompletionHandler([alive = alive(), this, finishing] {
        onMain(alive, [this, finishing, failure = finishing->failure()] {
            noteFailure(failure);
            clipFinished(finishing);
        });
    });
}

void TQRecordingControl::clipFinished(const CaptureMovieWriter* finished) {
    m_clipFinishing = false;
    if (m_writer.get() == finished) {
        if (m_settings.liveStreamEnabled() && m_settings.liveStreamSaveToDisk())
            m_host.detachMovieWriterFromOutput(m_writer);
        dropWriter();
    }
    m_readyToResumeRecording = true;
    resetMovieWriter();
    if (m_stopPending) {
        m_stopPending = false;
        stopWhilePausedInClips();
        return;
    }
    if (m_startPending && m_status == TQMovieWriterStatus::Recording && m_writer) startClip();
}

void TQRecordingControl::finishWriterThenSave() {
    m_writer->finishRecordingWithCompletionHandler([alive = alive(), this] { onMain(alive, [this] { saveVideo(); }); });
}

void TQRecordingControl::stopWhilePausedInClips() {
    if (m_clipPaths.size() == 1) m_saveVideoUrl = m_clipPaths.front();
    saveVideo();
}

// --- Saving

TQPhotosManager::Services TQRecordingControl::photoServices() {
    TQPhotosManager::Services services;
    services.library = m_library;
    services.hud = &m_hud;
    return services;
}

void TQRecordingControl::highlightCutEnded() {
    if (m_highlightCuts > 0) --m_highlightCuts;
    if (m_highlightCuts == 0 && m_saveWaitsForCuts) {
        m_saveWaitsForCuts = false;
        saveVideo();
    }
}

void TQRecordingControl::saveVideo() {
    // A highlight asked just before the stop is cut from the files first.
    if (m_highlightCuts > 0) {
        m_saveWaitsForCuts = true;
        return;
    }
    if (m_writer) noteFailure(m_writer->failure());
    if (nothingWasRecorded()) {
        nothingRecorded();
        return;
    }
    if (m_mode == PauseMode::Plain && m_writer) m_keptSeconds = m_sourceSeconds = m_writer->fileDuration();
    if (m_mode != PauseMode::Plain) {
        createVideoByMergingClips();
        return;
    }
    // Noted highlights are cut whatever the mode now: a "Save During" clip
    // whose recording ended before its cut is noted for this save.
    if (m_saveUtils.highlightsAvailable()) {
        std::vector<SaveUtils::Highlight> within;
        for (const SaveUtils::Highlight& h : m_saveUtils.allHighlights())
            within.push_back(endWithin(h, h, m_keptSeconds));
        m_saveUtils.setAllHighlights(std::move(within));
        m_saveUtils.saveHighlights(
            QUrl::fromLocalFile(m_saveVideoUrl),
            [alive = alive(), this](const Result<>&) { onMain(alive, [this] { showSavingThenSave(); }); },
            m_saveHighlightsAlbum);
        return;
    }
    showSavingThenSave();
}

void TQRecordingControl::showSavingThenSave() {
    m_hud.show(m_host.preView(), ProgressHud::Mode::Indeterminate, trRecordingControl("Saving..."));
    saveVideoToLibrary();
}

void TQRecordingControl::saveVideoToLibrary() {
    // The uncut recording is saved as well when it differs from the merged movie.
    const bool keepFull = m_keepUncut && m_merged;
    m_hud.setCustomView(QStringLiteral("Checkmark"));
    if (m_mode == PauseMode::Plain || keepFull) {
        TQPhotosManager transfer(transferView(), m_saveAlbum, {m_saveVideoUrl}, photoServices());
        transfer.setShouldMoveFile(true);
        transfer.setDisplayBeginHud(false);
        transfer.setDisplayEndHud(false);
        transfer.saveVideos([alive = alive(), this, keepFull](const Result<>& saved) {
            const bool success = saved.ok();
            const QString description = saved ? QString() : saved.errorText();
            onMain(alive, [this, keepFull, success, description] {
                resetMovieWriter();
                if (cutShort()) {
                    reportCutShort(success ? RecordingCutShort::Kept::Album : RecordingCutShort::Kept::RecoveredVideos,
                                   success ? m_keptSeconds : m_sourceSeconds, description);
                    saveEnded(success);
                    m_host.movieWasSaved(success);
                    return;
                }
                saveEnded(success);
                if (success) {
                    m_hud.setMode(ProgressHud::Mode::CustomView);
                    m_hud.setLabel(keepFull ? trRecordingControl("Videos saved to Photos library")
                                            : trRecordingControl("Video saved to Photos library"));
                    m_hud.setDetails(savedDetails());
                    closeHUD();
                } else {
                    // The file stays in Documents, where the library lists it among the recovered videos.
                    m_hud.setMode(ProgressHud::Mode::Text);
                    m_hud.setLabel(trRecordingControl("Saving Error in Photos Library"));
                    m_hud.setDetails(
                        trRecordingControl("Videos could not be saved to the Photos library but should be accessible "
                                           "from the 'Recovered Videos' area.\n\nMore detail: \n%@")
                            .replace(QStringLiteral("%@"), description));
                    m_hud.setButton(trRecordingControl("Ok"), [this] { m_hud.hide(); });
                }
                m_host.movieWasSaved(success);
            });
        });
        return;
    }
    if (cutShort()) {
        reportCutShort(RecordingCutShort::Kept::Album, m_keptSeconds, {});
    } else {
        m_hud.setMode(ProgressHud::Mode::CustomView);
        m_hud.setLabel(trRecordingControl("Video saved to Photos library"));
        m_hud.setDetails(savedDetails());
    }
    // The merged movie, which holds them, is in the album.
    if (QFileInfo::exists(m_saveVideoUrl)) QFile::remove(m_saveVideoUrl);
    if (m_mode == PauseMode::Clips)
        for (const QString& clip : m_clipPaths)
            if (QFileInfo::exists(clip)) QFile::remove(clip);
    saveEnded(true);
    resetMovieWriter();
    closeHUD();
    m_host.movieWasSaved(true);
}

// The writer counts the pictures its file holds (after a failure, those
// written before it); the file itself has the last word, so a file with
// pictures is never taken for an empty one.
bool TQRecordingControl::nothingWasRecorded() const {
    if (m_mode == PauseMode::Clips || !m_writer || m_writer->videoFramesWritten() > 0) return false;
    return !QFileInfo::exists(m_saveVideoUrl) || !MovieMerger::videoDuration(m_saveVideoUrl);
}

// A movie without a single picture (the camera gave none, or the disk was
// full before the first second was written) is no video: it is not saved,
// and the user is told why.
void TQRecordingControl::nothingRecorded() {
    Log::warning(kRecordingLog, QStringLiteral("no pictures were recorded; %1 not saved").arg(m_saveVideoUrl));
    if (QFileInfo::exists(m_saveVideoUrl)) QFile::remove(m_saveVideoUrl);
    if (cutShort()) {
        reportCutShort(RecordingCutShort::Kept::Nothing, 0, {});
    } else {
        m_hud.show(m_host.preView(), ProgressHud::Mode::Text, trRecordingControl("Video Not Saved"));
        m_hud.setDetails(trRecordingControl("No pictures were recorded, so there is no video to save."));
        m_hud.setButton(trRecordingControl("Ok"), [this] { m_hud.hide(); });
    }
    m_saveUtils.reset();  // no movie to cut the noted highlights from
    saveEnded(false);
    resetMovieWriter();
    m_host.movieWasSaved(false);
}

void TQRecordingControl::noteFailure(const QString& failure) {
    if (m_failure.isEmpty()) m_failure = failure;
}

void TQRecordingControl::reportCutShort(RecordingCutShort::Kept kept, double seconds, const QString& albumError) {
    m_hud.hide();
    RecordingCutShort report;
    report.error = m_failure;
    report.kept = kept;
    report.seconds = seconds;
    report.album = m_saveAlbum;
    report.albumError = albumError;
    Log::warning(kRecordingLog,
                 QStringLiteral("recording cut short by \"%1\": %2 s kept (%3)")
                     .arg(m_failure, QString::number(seconds, 'g', QLocale::FloatingPointShortest),
                          kept == RecordingCutShort::Kept::Album             ? QStringLiteral("album")
                          : kept == RecordingCutShort::Kept::RecoveredVideos ? QStringLiteral("Documents")
                                                                             : QStringLiteral("nothing")));
    m_host.recordingCutShort(report);
}

QWidget* TQRecordingControl::transferView() const { return cutShort() ? nullptr : m_host.preView(); }

// Before the delegate hears of it, so it may start the next recording at once.
void TQRecordingControl::saveEnded(bool) {
    m_spans.clear();
    m_clipPaths.clear();
    m_clipRecorded.clear();
    m_merged = false;
    m_mergedPath.clear();
    m_failure.clear();
    m_keptSeconds = m_sourceSeconds = -1;
    m_saving = false;
    m_recordingFiles.clear();
}

void TQRecordingControl::keepUntilSaved(const QString& path) {
    m_recordingFiles.try_emplace(path, m_files, path);
}

void TQRecordingControl::closeHUD() { m_hud.hideAfter(2.0); }

// --- Merging

void TQRecordingControl::createVideoByMergingClips() {
    // The clip files' lengths are read from the files, off the main thread.
    const PauseMode mode = m_mode;
    const QString source = m_saveVideoUrl;
    const QStringList clips = m_clipPaths;
    const std::vector<Span> spans = m_spans;
    const std::vector<double> clipRecorded = m_clipRecorded;
    const double half = frameInterval() / 2;
    const bool cut = cutShort();
    auto task = [alive = alive(), this, mode, source, clips, spans, clipRecorded, half, cut] {
        Prepared prepared;
        if (mode == PauseMode::Clips) {
            for (qsizetype i = 0; i < clips.size(); ++i) {
                const QString& clip = clips[i];
                const std::optional<double> length = MovieMerger::videoDuration(clip);
                const double recorded = size_t(i) < clipRecorded.size() ? clipRecorded[size_t(i)] : length.value_or(0);
                if (!length) {
                    // A clip that cannot be read is left out of the movie.
                    Log::warning(kRecordingLog, QStringLiteral("clip %1 cannot be read; left out").arg(clip));
                    prepared.stretches.push_back({recorded, prepared.total, 0.0});
                    continue;
                }
                const double kept = std::max(0.0, *length - kClipTailSeconds);
                prepared.sourceSeconds += *length;
                prepared.ranges.push_back({clip, 0.0, kept});
                prepared.lengths.push_back(kept);
                prepared.stretches.push_back({recorded, prepared.total, kept});
                prepared.total += kept;
            }
            prepared.wholeFile = clips.size() == 1;
        } else {
            const double fileLength = MovieMerger::videoDuration(source).value_or(0);
            prepared.sourceSeconds = fileLength;
            for (Span span : spans) {
                if (cut) {
                    // A write error ended the file before the recording: a
                    // span holds no picture past the file's last one.
                    const double last = fileLength - 2 * half;
                    if (span.afterPicture && span.start + half > last) continue;
                    span.length = std::min(span.length, last - span.start);
                }
                // A span holds the pictures after its start up to its end: those
                // written while it was recording.
                const double start = span.afterPicture ? span.start + half : 0.0;
                const double end = std::max(start, span.start + span.length + half);
                prepared.ranges.push_back({source, start, end - start});
                // A span from the first picture holds that picture too.
                const double kept = std::max(0.0, span.length) + (span.afterPicture ? 0.0 : 2 * half);
                prepared.lengths.push_back(kept);
                // A span's recorded time starts at the picture before its
                // first one (the last one before the pause).
                const double at = span.afterPicture ? std::max(0.0, prepared.total - 2 * half) : prepared.total;
                prepared.stretches.push_back({std::max(0.0, span.length), at, kept});
                prepared.total += kept;
            }
            // One span that is the whole file needs no merge; one that ends
            // before a pause that was never resumed does.
            prepared.wholeFile = prepared.ranges.size() == 1 && !spans.front().afterPicture &&
                                 prepared.lengths.front() >= fileLength - half;
        }
        if (prepared.ranges.empty()) prepared.error = trRecordingControl("Nothing was recorded.");
        onMain(alive, [this, prepared] { mergePrepared(prepared); });
    };
    QThreadPool::globalInstance()->start(std::move(task));
}

void TQRecordingControl::mergePrepared(const Prepared& prepared) {
    if (!prepared.error.isEmpty()) {
        Log::warning(kRecordingLog, prepared.error);
        if (cutShort()) reportCutShort(RecordingCutShort::Kept::Nothing, 0, {});
        saveEnded(false);
        resetMovieWriter();
        closeHUD();
        m_host.movieWasSaved(false);
        return;
    }
    m_keptSeconds = prepared.total;
    m_sourceSeconds = prepared.sourceSeconds;
    m_merged = !prepared.wholeFile;
    const QString single = m_mode == PauseMode::Clips ? prepared.ranges.front().path : m_saveVideoUrl;
    if (m_merged) {
        // Under a hidden name until it is finished: a merge that never ends
        // (the program killed) leaves no half movie among the recovered videos.
        m_mergedPath = urlFromUUID();
        const QString merged = RecordingLeftovers::mergingPath(m_mergedPath);
        keepUntilSaved(merged);
        keepUntilSaved(m_mergedPath);
        m_merger = std::make_unique<MovieMerger>(prepared.ranges, merged,
                                                 MovieMerger::Options{!m_settings.audioIsMuted(), m_recordedBitRate});
        m_merger->exportAsynchronously([alive = alive(), this, prepared] {
            onMain(alive, [this, prepared] { exportEnded(prepared); });
        });
    }
    if (prepared.total > kProgressDisplaySeconds + 1e-6) {
        m_hud.show(m_host.preView(), ProgressHud::Mode::Indeterminate, trRecordingControl("Creating Video..."));
        if (m_merged) m_poll.start();
    } else {
        m_hud.show(m_host.preView(), ProgressHud::Mode::Indeterminate, trRecordingControl("Saving..."));
    }
    if (!m_merged) cutHighlightsThenSave(single, prepared);
}

void TQRecordingControl::exportEnded(const Prepared& prepared) {
    // One last look, so the poll's last word comes before the album's.
    if (m_poll.running()) m_poll.updateExportDisplay();
    m_poll.stop();
    const bool completed = m_merger->status() == MovieMerger::Status::Completed;
    if (completed && movedIntoPlace(m_merger->outputPath(), m_mergedPath)) {
        Log::info(kRecordingLog, m_merger->transcoded()
                                     ? QStringLiteral("merged %1 s, encoded again").arg(m_merger->duration())
                                     : QStringLiteral("merged %1 s, %2 pictures bridged")
                                           .arg(m_merger->duration())
                                           .arg(m_merger->reencodedPictures()));
        cutHighlightsThenSave(m_mergedPath, prepared);
        return;
    }
    // Nothing is saved or deleted: the recording stays in Documents.
    const QString logged = completed ? QStringLiteral("the merged video cannot be moved to %1").arg(documentsDirectory())
                                     : m_merger->errorString();
    Log::warning(kRecordingLog, QStringLiteral("merge failed: %1").arg(logged));
    // The user is told of the folder, not of the merge's hidden file.
    const QString error =
        completed ? trRecordingControl("The merged video cannot be moved to %1.").arg(documentsDirectory())
                  : RecordingLeftovers::shownText(logged, {m_merger->outputPath()}, documentsDirectory());
    if (cutShort()) reportCutShort(RecordingCutShort::Kept::RecoveredVideos, m_sourceSeconds, error);
    else showMergeFailure(error);
    // The highlights noted for after the stop were this recording's: their notes
    // stay beside it for the next start to cut; the next recording starts with none.
    m_saveUtils.setAllHighlights({});
    saveEnded(false);
    resetMovieWriter();
    m_host.movieWasSaved(false);
}

// The finished merge gets its visible name.
bool TQRecordingControl::movedIntoPlace(const QString& merging, const QString& visible) {
    if (QFile::rename(merging, visible)) return true;
    Log::warning(kRecordingLog, QStringLiteral("the merged movie %1 cannot be renamed to %2").arg(merging, visible));
    QFile::remove(merging);
    return false;
}

// Said at once and kept until the user has read it, as an album failure is:
// the recording is not in the album, and the user learns where it is.
void TQRecordingControl::showMergeFailure(const QString& error) {
    const QStringList own = m_mode == PauseMode::Clips ? m_clipPaths : QStringList{m_saveVideoUrl};
    const bool kept = std::any_of(own.begin(), own.end(), [](const QString& path) { return QFileInfo::exists(path); });
    m_hud.show(m_host.preView(), ProgressHud::Mode::Text, trRecordingControl("Video Not Saved"));
    m_hud.setDetails(kept ? trRecordingControl("The recording could not be made into one video, but it is kept in the "
                                               "'Recovered Videos' area.\n\nMore detail: \n%1")
                                .arg(error)
                          : trRecordingControl("The recording could not be made into one video.\n\nMore detail: \n%1")
                                .arg(error));
    m_hud.setButton(trRecordingControl("Ok"), [this] { m_hud.hide(); });
}

void TQRecordingControl::cutHighlightsThenSave(const QString& movie, const Prepared& prepared) {
    if (!m_saveUtils.highlightsAvailable()) {
        saveVideosWithAssets({movie}, true);
        return;
    }
    // Highlights were noted in recorded seconds, pauses left out; the merged
    // movie holds each span or clip at its own place.
    const HighlightTimeline timeline(prepared.stretches);
    std::vector<SaveUtils::Highlight> moved;
    for (const SaveUtils::Highlight& h : m_saveUtils.allHighlights()) {
        const HighlightTimeline::Clip clip = timeline.clip(h.start, h.duration);
        moved.push_back(endWithin(h, {clip.start, clip.duration}, prepared.total));
    }
    m_saveUtils.setAllHighlights(std::move(moved));
    m_saveUtils.saveHighlights(
        QUrl::fromLocalFile(movie),
        [alive = alive(), this, movie](const Result<>&) {
            onMain(alive, [this, movie] { saveVideosWithAssets({movie}, true); });
        },
        m_saveHighlightsAlbum);
}

void TQRecordingControl::saveVideosWithAssets(const QStringList& assets, bool savePauseFreeVersion) {
    TQPhotosManager transfer(transferView(), m_saveAlbum, assets, photoServices());
    transfer.setShouldMoveFile(true);
    transfer.setDisplayBeginHud(false);
    transfer.setDisplayEndHud(false);
    transfer.saveVideos([alive = alive(), this, savePauseFreeVersion](const Result<>& saved) {
        onMain(alive, [this, success = saved.ok(), savePauseFreeVersion,
                       description = saved ? QString() : saved.errorText()] {
            if (success && savePauseFreeVersion) {
                saveVideoToLibrary();
                return;
            }
            // The transfer has shown its error; the files stay in Documents.
            resetMovieWriter();
            if (cutShort()) reportCutShort(RecordingCutShort::Kept::RecoveredVideos, m_sourceSeconds, description);
            saveEnded(false);
            m_host.movieWasSaved(false);
        });
    });
}

// --- Disk

double TQRecordingControl::spaceNeededForRecording(uint64_t minutes) const {
    double rate = 0;
    if (m_settings.customizeVideoOutputSettings()) {
        rate = m_settings.videoBitRate();
        if (m_settings.videoFormatType() == VideoFormatType::HighEfficiency) rate /= 2;
    } else {
        rate = m_settings.deviceSupportsHEVC() ? 5.05 : 10.1;
    }
    double gigabytes = rate * double(minutes) * 0.0075;
    if (m_settings.alternativeRecordingIsOn()) gigabytes *= 1.5;
    return gigabytes;
}
