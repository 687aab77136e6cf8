#pragma once
#include "capture/HighlightNotes.h"
#include "capture/TQPhotosManager.h"
#include "platform/media/MovieMerger.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class FilesBeingWritten;
class Settings;

// Highlights: short clips cut out of a recording and saved into the
// highlights album. "Save After" notes each highlight (addHighlight) and cuts
// them all from the finished recording (saveHighlights); "Save During" cuts
// one at once from the file being recorded (saveHighlight).
//
// Clips are cut by stream copy (ClipCutter) into a private temporary folder,
// then renamed into the Documents folder under a new UUID name and moved into
// the album by TQPhotosManager. A clip that fails to reach the album stays in
// Documents, where the library lists it among the recovered videos. From its
// cutting until the album has taken it, a clip is among the FilesBeingWritten.
//
// Threads: addHighlight on the GUI thread; the rest from any thread. Settings
// are read on the GUI thread; cutting runs on this object's worker pool; every
// message goes through TQAlert, which shows it on the GUI thread.
class SaveUtils {
public:
    using CompletionHandler = TQPhotosManager::CompletionHandler;

    struct Highlight {
        double start = 0;     // seconds from the beginning of the recording
        double duration = 0;  // seconds
        bool operator==(const Highlight&) const = default;
    };

    // Null or empty members: Settings::getInstance(), AppPaths::documentsDir(),
    // TQPhotosManager's own defaults and FilesBeingWritten::shared().
    struct Services {
        Settings* settings = nullptr;
        QString documentsDirectory;
        TQPhotosManager::Services photos;
        FilesBeingWritten* filesBeingWritten = nullptr;
    };

    SaveUtils();
    explicit SaveUtils(Services services);
    SaveUtils(const SaveUtils&) = delete;
    SaveUtils& operator=(const SaveUtils&) = delete;
    // Waits for the cuts under way.
    ~SaveUtils();

    static SaveUtils& getInstance();

    // The file of the recording in progress; set by the video capture.
    QUrl videoUrl() const;
    void setVideoUrl(const QUrl& url);
    Settings& settings() const { return *m_settings; }
    std::vector<Highlight> allHighlights() const;
    QString documentsDirectory() const { return m_documentsDirectory; }

    // Where a highlight of the recording in progress lies: the movie file
    // that holds it and the stretch in that file's own time. Set by the
    // recording; none while nothing is recorded.
    using HighlightLocator = std::function<std::optional<HighlightNotes::Note>(double start, double duration)>;
    void setHighlightLocator(HighlightLocator locator);

    // Notes a highlight of the recording in progress ("Save After"). With a
    // locator, the note is kept on disk too until its clip is made.
    void addHighlight(double start, double duration);
    // Where a highlight of the recording in progress lies in its files; none
    // while nothing is recorded.
    std::optional<HighlightNotes::Note> locateHighlight(double start, double duration) const;
    // A "Save During" clip of a recording that stopped before its cut, noted for
    // that recording's save as a "Save After" highlight, where `located` (found
    // while it was recorded) kept on disk until its clip is made.
    void addHighlightOfStoppedRecording(double start, double duration,
                                        const std::optional<HighlightNotes::Note>& located);
    bool highlightsAvailable() const;
    // Replaces the noted highlights, without a toast: a recording saved as a
    // merged movie moves them onto the merged movie's time line (the same
    // highlights, in order, keep their notes on disk). A list of another
    // length lets go of the notes, which stay on disk for the next start.
    void setAllHighlights(std::vector<Highlight> highlights);
    void reset();
    // Cuts every noted highlight from the finished recording `url` and moves
    // the clips into the highlights album, in the order they were noted.
    // The call takes the noted list over (later notes belong to the next
    // recording); `handler` runs once, on the library's queue, with the
    // transfer's outcome. A highlight that cannot be cut is left out; when
    // none can be, the handler hears NO with the reason. Several batches may
    // run at once, each with its own list and handler.
    //
    // Every clip goes into `album`, the highlights album named when the save
    // was asked for; none: the one the settings name now (on the GUI thread;
    // called from another, on its next turn). A rename while clips are cut
    // or moved changes nothing of them.
    void saveHighlights(const QUrl& url, CompletionHandler handler, std::optional<QString> album = std::nullopt);
    // Cuts one highlight from the recording in progress now ("Save During").
    void saveHighlight(double start, double duration);
    // The same from `source`, a file of the recording in progress that holds the range.
    void saveHighlight(const QString& source, double start, double duration);
    // The same from the pieces of the recording's files that hold it (a
    // highlight reaching back over pauses), joined in order into one clip.
    // `sourceBitRate`: of the recording's pictures (0: not known). `cutEnded`
    // runs on a worker once the pieces are no longer read (cut or not).
    void saveHighlight(std::vector<MovieMerger::Range> pieces, int sourceBitRate, std::function<void()> cutEnded = {},
                       std::optional<QString> album = std::nullopt);

    // New Documents file names; a file already there is deleted.
    QUrl urlFromUUID() const;
    QUrl urlFromUUIDwithExtension(const QString& extension) const;
    QUrl urlFromDate(const QString& extension) const;
    // Replaces the noted highlights with those stored under "kHighlightsArrayKey".
    void restoreHighlights();
    // At start: cuts the highlights that a recording killed before its save
    // kept on disk, from the movies they name, into the highlights album.
    // Those whose movies cannot be read are dropped, and a toast says so; one
    // whose clip was made before the program ended is not made again.
    void cutNotedHighlights();

    static constexpr const char* kHighlightsArrayKey = "kHighlightsArrayKey";
    // The seconds a noted ("Save After") clip leaves out at its start.
    static constexpr double kNotedLeadIn = 0.25;

    // Blocks until no cut is running or queued; false on timeout.
    bool waitForDone(int msecs = -1);

private:
    void noteHighlight(double start, double duration, const std::optional<HighlightNotes::Note>& located);
    struct Engine;

    Settings* m_settings;
    const QString m_documentsDirectory;
    const TQPhotosManager::Services m_photos;
    FilesBeingWritten& m_files;

    // One clip of a batch: the pieces of movies it is joined from, and the
    // note on disk that it makes good (none: not noted on disk).
    struct Cut {
        std::vector<MovieMerger::Range> pieces;
        QString note;
    };
    void saveBatch(std::vector<Cut> cuts, CompletionHandler handler, std::optional<QString> album);
    // The highlights album as the settings name it now, when this is the GUI
    // thread, where they are read; none elsewhere.
    std::optional<QString> albumNamedNow() const;

    mutable std::mutex m_mutex;  // guards the lists, the locator and the recording's address
    std::vector<Highlight> m_allHighlights;
    std::vector<QString> m_notes;  // each noted highlight's file on disk (empty: none), as m_allHighlights
    HighlightLocator m_locator;
    QUrl m_videoUrl;

    // The worker pool; queued GUI-thread steps hold it weakly, so a step
    // that runs after this object is gone finds it missing.
    std::shared_ptr<Engine> m_engine;
};
