#pragma once
#include "capture/CaptureMovieWriterDelegate.h"
#include "capture/ExportProgressPoll.h"
#include "capture/HighlightNotes.h"
#include "capture/HighlightTimeline.h"
#include "capture/MovieWriterReleases.h"
#include "capture/ProgressHud.h"
#include "capture/RecordingCutShort.h"
#include "capture/TQMovieWriterStatus.h"
#include "capture/TQPhotosManager.h"
#include "platform/FilesBeingWritten.h"
#include "platform/LifetimeGuard.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class CaptureMovieWriter;
class MovieMerger;
class SaveUtils;
class Scheduler;
class Settings;
class TQRecordingHost;

// The recording side of the video capture: one writer per file, the start,
// pause, resume and stop of a recording in its pause mode (plain, pause-free,
// clips), the merge of spans or clips into one movie and the save to the album.
// Control calls come from the main thread.
class TQRecordingControl {
public:
    // Null or empty members: Scheduler::main(), SaveUtils::getInstance(),
    // AppPaths::documentsDir(), the shared media library, a uniform random
    // draw, FilesBeingWritten::shared().
    struct Services {
        Scheduler* scheduler = nullptr;
        SaveUtils* saveUtils = nullptr;
        MediaStore* library = nullptr;
        QString documentsDirectory;
        std::function<int()> randomDraw;  // 0 to 3
        FilesBeingWritten* filesBeingWritten = nullptr;
    };

    // How a recording's pauses are handled.
    enum class PauseMode { Plain, PauseFree, Clips };

    TQRecordingControl(TQRecordingHost& host, Settings& settings);
    TQRecordingControl(TQRecordingHost& host, Settings& settings, Services services);
    ~TQRecordingControl();
    TQRecordingControl(const TQRecordingControl&) = delete;
    TQRecordingControl& operator=(const TQRecordingControl&) = delete;

    // The writer of the current file, made when missing; null while streaming
    // without saving to disk.
    std::shared_ptr<CaptureMovieWriter> movieWriter();
    // Whether a recording made now is saved to disk, asked as a writer is
    // made; empty: as the stored live settings say. The camera screen answers
    // with the layout of what runs, so a recording started during a stream
    // records as the stream's controls show it.
    void setSavesToDisk(std::function<bool()> saves) { m_savesToDisk = std::move(saves); }
    bool movieWriterIsSet() const;
    void resetMovieWriter();
    // The sound of the recording in progress muted or not from now on (the
    // audio button); a start takes the stored mute again.
    void setMuteRecordedAudio(bool mute);

    void setMovieWriterStatus(TQMovieWriterStatus status);
    TQMovieWriterStatus movieWriterStatus() const;
    // True while a writer records or is paused (orientation changes wait).
    bool isRecordingOrPaused() const;

    bool readyToResumeRecording() const;
    // Seconds recorded in the current recording.
    double movieDuration() const;
    bool captureAndSaveUsingVideoClips() const;
    // Gigabytes a recording of this many minutes needs.
    double spaceNeededForRecording(uint64_t minutes) const;

    // Cuts a highlight of the recording in progress into the highlights album
    // ("Save During"): start and duration in recorded seconds, pauses left
    // out. The clip is cut from the file being written once that file holds it.
    void saveHighlight(double start, double duration);

    // The mode the settings ask for now (a recording keeps the one it started in).
    PauseMode pauseMode() const;
    // The file of the current recording (or clip).
    QString saveVideoUrl();
    // A new Documents path named by a new UUID; a file already there is deleted.
    QString urlFromUUIDwithExtension(const QString& extension) const;
    QString urlFromUUID() const { return urlFromUUIDwithExtension(QStringLiteral("mp4")); }
    // The HUD the save shows over the host's view.
    ProgressHud& progressHud() { return m_hud; }
    // Whether a save is under way (from the stop until the album has answered).
    bool isSaving() const { return m_saving; }
    // Switches the custom output off (stored) where it equals the standard
    // one; true when it did. Run as a recording starts and as Settings
    // closes, never as a setting is written.
    static bool verifyCustomVideoSettingsAreNeeded(Settings& settings);

private:
    struct Span {
        double start = 0;
        double length = 0;
        bool afterPicture = false;  // the writer had pictures when the span began
    };
    class WriterEvents;
    // What the merge needs, worked out off the main thread.
    struct Prepared {
        std::vector<MovieMerger::Range> ranges;
        std::vector<double> lengths;  // of each entry in the merged movie
        double total = 0;             // seconds of the merged movie
        // The recording's time line (pauses left out) as the merged movie holds it.
        std::vector<HighlightTimeline::Stretch> stretches;
        bool wholeFile = false;       // one entry that is its whole file: nothing to merge
        double sourceSeconds = 0;     // of the recording's own files (the uncut recording, or the clips)
        QString error;
    };

    std::vector<MovieMerger::Range> highlightPieces(double start, double duration) const;
    std::optional<HighlightNotes::Note> noteHighlight(double start, double duration) const;
    void verifyCustomVideoSettingsAtTheStart();
    bool savesToDisk() const;
    void dropWriter();
    void startClip();
    void finishClip();
    void clipFinished(const CaptureMovieWriter* finished);
    void finishWriterThenSave();
    void stopWhilePausedInClips();
    void saveVideo();
    // A "Save During" cut of this recording's files has ended.
    void highlightCutEnded();
    bool nothingWasRecorded() const;
    void nothingRecorded();
    // A write error cut the recording short: the save shows no result of its
    // own, the screen tells what was kept in one alert.
    void noteFailure(const QString& failure);
    bool cutShort() const { return !m_failure.isEmpty(); }
    void reportCutShort(RecordingCutShort::Kept kept, double seconds, const QString& albumError);
    // The view album transfers tell their failures on: none when the recording was cut short.
    QWidget* transferView() const;
    void showSavingThenSave();
    void saveVideoToLibrary();
    void createVideoByMergingClips();
    void mergePrepared(const Prepared& prepared);
    void cutHighlightsThenSave(const QString& movie, const Prepared& prepared);
    void exportEnded(const Prepared& prepared);
    void showMergeFailure(const QString& error);
    static bool movedIntoPlace(const QString& merging, const QString& visible);
    void saveMergedMovie(const QString& path);
    void saveVideosWithAssets(const QStringList& assets, bool savePauseFreeVersion);
    void saveEnded(bool saved);
    void closeHUD();
    // The recording's files (its movie, clips, merged movie) stay among the
    // files being written from their start until the save is over.
    void keepUntilSaved(const QString& path);
    QString documentsDirectory() const { return m_documentsDirectory; }
    TQPhotosManager::Services photoServices();
    LifetimeGuard::Token alive() const { return m_alive.token(); }
    double frameInterval() const;

    TQRecordingHost& m_host;
    Settings& m_settings;
    Scheduler& m_scheduler;
    SaveUtils& m_saveUtils;
    MediaStore* m_library;
    const QString m_documentsDirectory;
    std::function<int()> m_randomDraw;
    std::function<bool()> m_savesToDisk;
    FilesBeingWritten& m_files;
    std::map<QString, FilesBeingWritten::Token> m_recordingFiles;
    std::unique_ptr<WriterEvents> m_writerEvents;

    // The writers let go with their files still hanging: waited for as the control goes.
    const std::shared_ptr<MovieWriterReleases> m_releases = std::make_shared<MovieWriterReleases>();
    std::shared_ptr<CaptureMovieWriter> m_writer;
    TQMovieWriterStatus m_status = TQMovieWriterStatus::None;
    PauseMode m_mode = PauseMode::Plain;
    bool m_keepUncut = false;  // pause-free: the uncut recording is saved too
    int m_recordedBitRate = 0; // of the writer's pictures (0: its default)
    bool m_readyToResumeRecording = true;
    bool m_isPaused = true;
    double m_startTime = 0;
    double m_pauseTime = 0;
    double m_movieDuration = 0;
    bool m_spanAfterPicture = false;
    // One recording's spans (plain, pause-free) or clip files (clips).
    std::vector<Span> m_spans;
    QStringList m_clipPaths;
    // Recorded seconds of each clip, in the order of m_clipPaths.
    std::vector<double> m_clipRecorded;
    QString m_saveVideoUrl;
    // Clips: a clip is being finished; a start or stop waits for it.
    bool m_clipFinishing = false;
    bool m_startPending = false;
    bool m_stopPending = false;
    bool m_saving = false;
    // The albums of the save under way (the recording, its highlights), read as the recording stopped.
    QString m_saveAlbum;
    QString m_saveHighlightsAlbum;
    // "Save During" cuts still to read the recording's files: the save,
    // which moves or removes them, waits for these.
    int m_highlightCuts = 0;
    bool m_saveWaitsForCuts = false;
    bool m_merged = false;
    QString m_mergedPath;
    // The first writer failure of the recording; empty while none.
    QString m_failure;
    // Seconds the saved movie holds, and seconds the recording's own files hold.
    double m_keptSeconds = -1;
    double m_sourceSeconds = -1;

    ProgressHud m_hud;
    std::unique_ptr<MovieMerger> m_merger;
    ExportProgressPoll m_poll;
    LifetimeGuard m_alive;
};
