/*
 * Turns highlight marks into movie clips and moves them into a photo album. Highlights taken
 * during a recording are kept under a mutex, each with an optional note file on disk, until
 * saveHighlights takes them all and hands them to saveBatch as one batch; cutNotedHighlights
 * builds batches from notes that a killed run left behind. A batch is set up on the main queue,
 * and each clip is cut on a small thread pool. The last cut to finish posts transferBatch back to
 * the main queue, and finishBatch removes the notes and calls the handler. saveHighlight cuts a
 * single clip at once and sends it to the album alone. Each clip path stays registered in
 * FilesBeingWritten until the album has answered.
 */
#include "capture/SaveUtils.h"

#include "app/Settings.h"
#include "app/TQAlert.h"
#include "capture/HighlightClipMaker.h"
#include "platform/AppPaths.h"
#include "platform/FilesBeingWritten.h"
#include "platform/Log.h"
#include "platform/MainQueue.h"
#include "platform/UserDefaults.h"
#include "platform/media/MovieMerger.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QThreadPool>
#include <QUuid>
#include <algorithm>
#include <cmath>
#include <map>

namespace {
constexpr const char* kHighlightsLog = "highlights";

QString trSaveUtils(const char* text) { return QCoreApplication::translate("SaveUtils", text); }

QString saveFailedText(const Result<>& saved) {
    // The %@ placeholder is replaced by hand rather than with arg(); on success it becomes empty.
    QString text = trSaveUtils("Save failed: %@");
    return text.replace(QStringLiteral("%@"), saved ? QString() : saved.errorText());
}

// A path in `folder` named `base`.`extension`, with any file already there deleted.
QString freshPath(const QString& folder, const QString& base, const QString& extension) {
    const QString path = QDir(folder).filePath(QStringLiteral("%1.%2").arg(base, extension));
    // An existing file of that name is deleted, not named around, so the caller always gets
    // exactly this path; a directory with that name is left in place.
    if (QFileInfo(path).isFile()) QFile::remove(path);
    return path;
}

QString uuidText() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(); }

void transferToAlbum(const QStringList& clips, const QString& album, const TQPhotosManager::Services& photos,
                     TQPhotosManager::CompletionHandler handler) {
    // The begin and end HUDs are turned off because callers show their own activity and toasts.
    TQPhotosManager manager(nullptr, album, clips, photos);
    manager.setShouldMoveFile(true);
    manager.setDisplayBeginHud(false);
    manager.setDisplayEndHud(false);
    manager.saveVideos(std::move(handler));
}

constexpr double kNotedLeadIn = SaveUtils::kNotedLeadIn;

// One call of saveHighlights: its own list, its own handler.
struct Batch {
    std::vector<std::vector<MovieMerger::Range>> pieces;  // of each clip
    std::vector<QString> notes;  // each clip's note on disk (empty: none)
    SaveUtils::CompletionHandler handler;
    QString album;
    TQPhotosManager::Services photos;

    std::mutex mutex;  // the cuts finish on different workers
    size_t remaining = 0;
    std::vector<QString> clips;  // by the order taken; empty where the cut failed or was made before
    // The clips, from their cutting until the album has taken them.
    std::vector<FilesBeingWritten::Token> writing;
    // Only the first failed cut's error is kept; the other failures show only as empty slots in
    // clips.
    std::optional<ResultError> firstError;
};

void removeNotes(const std::vector<QString>& notes) {
    for (const QString& note : notes)
        if (!note.isEmpty()) QFile::remove(note);
}

// Clearing writing releases every clip's token, so the clips stop counting as being written. The
// handler is moved out and nulled before the call, so it runs at most once even if finishBatch
// were reached again.
void finishBatch(const std::shared_ptr<Batch>& batch, const Result<>& saved) {
    // Each highlight has had its one try: made, or said to have failed.
    removeNotes(batch->notes);
    batch->writing.clear();
    TQAlert::closeActivity();
    // Failures also get a 15-second toast here, so a caller's handler need not report them.
    if (!saved) TQAlert::makeOkToast(saveFailedText(saved), QString(), 15.0);
    SaveUtils::CompletionHandler handler = std::move(batch->handler);
    batch->handler = nullptr;
    if (handler) handler(saved);
}

// On the GUI thread once every cut of the batch has ended.
void transferBatch(const std::shared_ptr<Batch>& batch) {
    QStringList clips;
    for (const QString& clip : batch->clips)
        if (!clip.isEmpty()) clips << clip;
    // Example: three highlights whose cuts all failed with WriteFailed leave no clips and a set
    // firstError, so the batch ends with a WriteFailed media error; any other cut error code maps
    // to SourceUnreadable.
    if (clips.isEmpty() && batch->firstError) {
        // Nothing reached the album: that is a failure, not an empty success.
        const MediaErrorCode code = ClipCutter::codeOf(*batch->firstError) == ClipCutter::ErrorCode::WriteFailed
                                        ? MediaErrorCode::WriteFailed
                                        : MediaErrorCode::SourceUnreadable;
        finishBatch(batch, mediaError(code, trSaveUtils("The highlights could not be cut from the recording. %1")
                                                .arg(batch->firstError->text)));
        return;
    }
    // No clips and no error means the batch was empty or every clip had been made before
    // (clipTarget returned empty), and it ends as a success.
    if (clips.isEmpty()) {
        finishBatch(batch, Result<>::success());
        return;
    }
    // With some clips made, a failure is only logged and the rest still go to the album; 5
    // highlights with 3 clips logs "2 of 5".
    if (batch->firstError)
        Log::warning(kHighlightsLog, QStringLiteral("%1 of %2 highlights could not be cut: %3")
                                         .arg(batch->pieces.size() - clips.size())
                                         .arg(batch->pieces.size())
                                         .arg(batch->firstError->text));
    // The completion holds the batch, and with it the clips' tokens, until the album reports back.
    transferToAlbum(clips, batch->album, batch->photos,
                    [batch](const Result<>& saved) { finishBatch(batch, saved); });
}

bool readableMovie(const QString& path) { return MovieMerger::videoDuration(path).has_value(); }

// Where the clip of a batch is made. A noted highlight's clip has the name
// its note gives it, so a start after a kill recognises a clip already made;
// empty when it is there already.
QString clipTarget(const QString& documents, const QString& note) {
    const QString named = note.isEmpty() ? QString() : HighlightNotes::clipName(note);
    // With no note, or a note that names no clip, the clip gets a fresh UUID name.
    if (named.isEmpty()) return freshPath(documents, uuidText(), QStringLiteral("mp4"));
    const QString target = QDir(documents).filePath(named);
    if (!QFileInfo::exists(target)) return target;
    // A readable movie already under the noted name is the clip a killed run made; the empty
    // result tells the worker to skip this cut.
    if (readableMovie(target)) return {};
    // Not a clip of ours: left alone, and the clip made beside it.
    return freshPath(documents, uuidText(), QStringLiteral("mp4"));
}

// The pieces less the lead-in at their start.
std::vector<MovieMerger::Range> withoutLeadIn(std::vector<MovieMerger::Range> pieces, double leadIn) {
    // Example with a 0.25 s lead-in and pieces of 0.1 s and 2 s: the first is dropped, leaving
    // 0.15 s, and the second starts 0.15 s later and lasts 1.85 s. A piece exactly as long as the
    // remaining lead-in is dropped whole.
    while (!pieces.empty() && leadIn > 0) {
        MovieMerger::Range& first = pieces.front();
        if (first.duration > leadIn) {
            first.start += leadIn;
            first.duration -= leadIn;
            break;
        }
        leadIn -= first.duration;
        pieces.erase(pieces.begin());
    }
    return pieces;
}

// The message of an immediate highlight that could not be cut: the texts
// name the step that failed, as the user's support pages know them.
void reportCutFailure(const ResultError& error, bool withAudio) {
    Log::warning(kHighlightsLog, QStringLiteral("Highlight not cut: %1").arg(error.text));
    // Without audio every failure shows the same toast. With audio, an EmptyRange error gets its
    // own text for 5 s, and every other error a 2-second toast.
    if (!withAudio) {
        TQAlert::makeToast(trSaveUtils("Highlight Error (Video Export)"), QString(), 5.0);
        return;
    }
    if (ClipCutter::codeOf(error) == ClipCutter::ErrorCode::EmptyRange)
        TQAlert::makeToast(trSaveUtils("Highlight Error (AV Asset issue)"), QString(), 5.0);
    else
        TQAlert::makeToast(trSaveUtils("Highlight Error (AV Export issue)"), QString(), 2.0);
}
}  // namespace

struct SaveUtils::Engine {
    // The pool lives in a shared Engine, so queued tasks can hold a weak_ptr and find out, when
    // they run, whether this SaveUtils is gone.
    QThreadPool pool;
};

SaveUtils::SaveUtils() : SaveUtils(Services{}) {}

// Each empty or null service falls back to the application default: the Settings singleton, the
// app's Documents folder, and the shared FilesBeingWritten.
SaveUtils::SaveUtils(Services services)
    : m_settings(services.settings ? services.settings : &Settings::getInstance()),
      m_documentsDirectory(services.documentsDirectory.isEmpty() ? AppPaths::documentsDir()
                                                                 : services.documentsDirectory),
      m_photos(services.photos),
      m_files(services.filesBeingWritten ? *services.filesBeingWritten : FilesBeingWritten::shared()),
      m_engine(std::make_shared<Engine>()) {
    // Cuts mostly wait on the disk; a few at once are enough.
    m_engine->pool.setMaxThreadCount(std::clamp(QThread::idealThreadCount(), 1, 4));
}

SaveUtils::~SaveUtils() {
    // Blocks until every cut already in the pool has finished, before the members those cuts reach
    // go away.
    m_engine->pool.waitForDone();
}

SaveUtils& SaveUtils::getInstance() {
    // A function-local static, built on first use with default services; C++11 makes its
    // initialisation thread-safe.
    static SaveUtils instance;
    return instance;
}

QUrl SaveUtils::videoUrl() const {
    std::lock_guard lock(m_mutex);
    return m_videoUrl;
}

void SaveUtils::setVideoUrl(const QUrl& url) {
    std::lock_guard lock(m_mutex);
    m_videoUrl = url;
}

std::vector<SaveUtils::Highlight> SaveUtils::allHighlights() const {
    std::lock_guard lock(m_mutex);
    return m_allHighlights;
}

void SaveUtils::setHighlightLocator(HighlightLocator locator) {
    std::lock_guard lock(m_mutex);
    m_locator = std::move(locator);
}

void SaveUtils::addHighlight(double start, double duration) {
    TQAlert::makeToast(trSaveUtils("Highlight Captured!\n(Will be saved on stop recording)"), QString(), 2.0);
    noteHighlight(start, duration, locateHighlight(start, duration));
}

std::optional<HighlightNotes::Note> SaveUtils::locateHighlight(double start, double duration) const {
    // The locator is copied under the lock and called outside it, so a slow locator does not block
    // the other members.
    HighlightLocator locator;
    {
        std::lock_guard lock(m_mutex);
        locator = m_locator;
    }
    return locator ? locator(start, duration) : std::nullopt;
}

void SaveUtils::addHighlightOfStoppedRecording(double start, double duration,
                                               const std::optional<HighlightNotes::Note>& located) {
    // The recording is saving now: the clip comes with it.
    TQAlert::makeToast(trSaveUtils("Highlight Captured!\n(Will be saved with the recording)"), QString(), 2.0);
    noteHighlight(start, duration, located);
}

void SaveUtils::noteHighlight(double start, double duration, const std::optional<HighlightNotes::Note>& located) {
    // The note file is written before the lock is taken. An empty string stands for no note and
    // keeps m_notes aligned by index with m_allHighlights.
    const QString note = located ? HighlightNotes::write(m_documentsDirectory, *located) : QString();
    std::lock_guard lock(m_mutex);
    m_allHighlights.push_back({start, duration});
    m_notes.push_back(note);
}

bool SaveUtils::highlightsAvailable() const {
    std::lock_guard lock(m_mutex);
    return !m_allHighlights.empty();
}

void SaveUtils::setAllHighlights(std::vector<Highlight> highlights) {
    std::lock_guard lock(m_mutex);
    // Notes stay paired by index only while the count is unchanged; any other count resets every
    // pairing to no note.
    if (highlights.size() != m_allHighlights.size()) m_notes.assign(highlights.size(), QString());
    m_allHighlights = std::move(highlights);
}

void SaveUtils::reset() {
    // The notes are swapped out under the lock and their files deleted outside it.
    std::vector<QString> notes;
    {
        std::lock_guard lock(m_mutex);
        m_allHighlights.clear();
        notes.swap(m_notes);
    }
    removeNotes(notes);
}

std::optional<QString> SaveUtils::albumNamedNow() const {
    // Settings are read only on the main thread; elsewhere the album stays unset and the
    // main-queue task reads it later.
    if (!MainQueue::isMainThread()) return std::nullopt;
    return m_settings->highlightsAlbumName();
}

void SaveUtils::saveHighlights(const QUrl& url, CompletionHandler handler, std::optional<QString> album) {
    // Resolving the album here, when on the main thread, fixes its name at the moment the save is
    // asked for.
    if (!album) album = albumNamedNow();
    std::vector<Highlight> highlights;
    std::vector<QString> notes;
    {
        // The noted highlights belong to this recording; notes taken from
        // now on belong to the next one.
        std::lock_guard lock(m_mutex);
        highlights.swap(m_allHighlights);
        notes.swap(m_notes);
    }
    std::vector<Cut> cuts;
    const QString source = url.toLocalFile();
    for (size_t i = 0; i < highlights.size(); ++i) {
        // From a quarter second after the noted start to its end.
        const Highlight& h = highlights[i];
        // With a quarter-second lead-in, a highlight noted at 10 s lasting 5 s becomes the range
        // from 10.25 s to 15 s. A highlight without a matching note entry gets no note.
        cuts.push_back({{{source, h.start + kNotedLeadIn, h.duration - kNotedLeadIn}},
                        i < notes.size() ? notes[i] : QString()});
    }
    saveBatch(std::move(cuts), std::move(handler), std::move(album));
}

void SaveUtils::saveBatch(std::vector<Cut> cuts, CompletionHandler handler, std::optional<QString> album) {
    auto batch = std::make_shared<Batch>();
    for (Cut& cut : cuts) {
        batch->pieces.push_back(std::move(cut.pieces));
        batch->notes.push_back(std::move(cut.note));
    }
    batch->handler = std::move(handler);
    batch->photos = m_photos;
    // This activity is closed only in finishBatch, on every path a batch can end by.
    TQAlert::makeActivity(trSaveUtils("Creating Highlights..."));

    // Setup runs on the main queue, where settings are read. The engine is captured weakly, so a
    // destroyed SaveUtils ends the batch with an error instead of queuing cuts.
    MainQueue::async([weak = std::weak_ptr<Engine>(m_engine), settings = m_settings, documents = m_documentsDirectory,
                      files = &m_files, batch, album = std::move(album)] {
        batch->album = album ? *album : settings->highlightsAlbumName();
        const bool withAudio = settings->highlightsAudioIsOn();
        const std::shared_ptr<Engine> engine = weak.lock();
        if (!engine) {
            finishBatch(batch, mediaError(MediaErrorCode::WriteFailed, trSaveUtils("Highlights are no longer saved.")));
            return;
        }
        // An empty batch still goes through transferBatch, which ends it as a success.
        if (batch->pieces.empty()) {
            transferBatch(batch);
            return;
        }
        // remaining, clips and writing are sized before any worker starts, so each worker touches
        // only its own index i.
        batch->remaining = batch->pieces.size();
        batch->clips.resize(batch->pieces.size());
        batch->writing.resize(batch->pieces.size());
        for (size_t i = 0; i < batch->pieces.size(); ++i) {
            engine->pool.start([batch, i, withAudio, documents, files] {
                const QString& note = batch->notes[i];
                const QString target = clipTarget(documents, note);
                std::optional<ClipCutter::Result> result;
                FilesBeingWritten::Token writing;
                // An empty target means a killed run already made the clip: nothing is cut, and
                // result stays empty, so the slot counts neither as a clip nor as an error.
                if (target.isEmpty()) {
                    Log::info(kHighlightsLog, QStringLiteral("the clip of %1 was made before; not made again").arg(note));
                } else {
                    writing = FilesBeingWritten::Token(*files, target);
                    result = HighlightClipMaker::make(batch->pieces[i], target, ClipCutter::Options{withAudio, false},
                                                      0);
                }
                // The clip is whole (or will never be): its note has done its work.
                if (!note.isEmpty()) QFile::remove(note);
                bool last = false;
                {
                    std::lock_guard lock(batch->mutex);
                    if (result && result->ok()) {
                        batch->clips[i] = target;
                        // A made clip's token moves into the batch and stays registered until the
                        // album answers; a failed cut's token is dropped when the task ends.
                        batch->writing[i] = std::move(writing);
                    } else if (result && !batch->firstError) batch->firstError = result->error();
                    // Exactly one worker sees the count reach zero, and only that one posts the
                    // transfer to the main queue.
                    last = --batch->remaining == 0;
                }
                if (last) MainQueue::async([batch] { transferBatch(batch); });
            });
        }
    });
}

void SaveUtils::saveHighlight(double start, double duration) {
    saveHighlight(videoUrl().toLocalFile(), start, duration);
}

void SaveUtils::saveHighlight(const QString& source, double start, double duration) {
    // A single piece, with 0 passed as the source bit rate.
    saveHighlight({MovieMerger::Range{source, start, duration}}, 0);
}

void SaveUtils::saveHighlight(std::vector<MovieMerger::Range> pieces, int sourceBitRate, std::function<void()> cutEnded,
                              std::optional<QString> album) {
    if (!album) album = albumNamedNow();
    MainQueue::async([weak = std::weak_ptr<Engine>(m_engine), settings = m_settings, documents = m_documentsDirectory,
                      photos = m_photos, files = &m_files, pieces = std::move(pieces), sourceBitRate,
                      cutEnded = std::move(cutEnded), named = std::move(album)] {
        const QString album = named ? *named : settings->highlightsAlbumName();
        const bool withAudio = settings->highlightsAudioIsOn();
        const std::shared_ptr<Engine> engine = weak.lock();
        // With SaveUtils gone, only cutEnded runs; no error is shown.
        if (!engine) {
            if (cutEnded) cutEnded();
            return;
        }
        engine->pool.start([=] {
            // A fresh UUID name, since an immediate highlight has no note.
            const QString target = freshPath(documents, uuidText(), QStringLiteral("mp4"));
            // Until the album has taken it.
            auto writing = std::make_shared<FilesBeingWritten::Token>(*files, target);
            // With sound, a file still being written may hold sound only up to
            // an earlier point than the picture: the clip ends with the sound.
            const ClipCutter::Result result = HighlightClipMaker::make(
                pieces, target, ClipCutter::Options{withAudio, withAudio}, sourceBitRate);
            // cutEnded runs as soon as the cut ends, whether it succeeded or not, before any album
            // work.
            if (cutEnded) cutEnded();
            if (!result.ok()) {
                reportCutFailure(result.error(), withAudio);
                return;
            }
            // The completion holds the token through the shared_ptr and releases it once the album
            // has answered, whichever way.
            transferToAlbum({target}, album, photos, [writing](const Result<>& saved) {
                writing->release();
                if (saved)
                    TQAlert::makeToast(trSaveUtils("Highlight Saved!"), QString(), 1.0);
                else TQAlert::makeToast(saveFailedText(saved), QString(), 5.0);
            });
        });
    });
}

QUrl SaveUtils::urlFromUUID() const {
    return urlFromUUIDwithExtension(QStringLiteral("mp4"));
}

QUrl SaveUtils::urlFromUUIDwithExtension(const QString& extension) const {
    return QUrl::fromLocalFile(freshPath(m_documentsDirectory, uuidText(), extension));
}

QUrl SaveUtils::urlFromDate(const QString& extension) const {
    // The name follows yyyy.MM.dd_HH.mm.ss in local time, with a resolution of one second.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy.MM.dd_HH.mm.ss"));
    return QUrl::fromLocalFile(freshPath(m_documentsDirectory, stamp, extension));
}

void SaveUtils::restoreHighlights() {
    std::vector<Highlight> restored;
    // Stored data: only entries that are two finite numbers are taken.
    for (const QVariant& entry : m_settings->defaults().arrayForKey(kHighlightsArrayKey)) {
        // Each entry must be a list of exactly two elements.
        if (entry.typeId() != QMetaType::QVariantList) continue;
        const QVariantList pair = entry.toList();
        if (pair.size() != 2) continue;
        bool startOk = false, durationOk = false;
        const double start = pair[0].toDouble(&startOk);
        const double duration = pair[1].toDouble(&durationOk);
        const auto isNumber = [](const QVariant& v) {
            const int type = v.typeId();
            return type == QMetaType::Double || type == QMetaType::Int || type == QMetaType::LongLong ||
                   type == QMetaType::UInt || type == QMetaType::ULongLong || type == QMetaType::Float;
        };
        // NaN and infinite values are dropped, as they cannot make a cut range.
        if (!isNumber(pair[0]) || !isNumber(pair[1]) || !startOk || !durationOk || !std::isfinite(start) ||
            !std::isfinite(duration))
            continue;
        restored.push_back({start, duration});
    }
    std::lock_guard lock(m_mutex);
    // Restored highlights have no notes on disk.
    m_notes.assign(restored.size(), QString());
    m_allHighlights = std::move(restored);
}

void SaveUtils::cutNotedHighlights() {
    std::vector<Cut> cuts;
    // The highlights that cannot be made, by the recording that held them, in the order noted.
    std::vector<std::pair<QString, int>> lost;
    // Each movie is tested for readability once, however many notes name it.
    std::map<QString, bool> readable;
    const QDir documents(m_documentsDirectory);
    for (const HighlightNotes::Stored& stored : HighlightNotes::list(m_documentsDirectory)) {
        // A file listed as a note that does not parse is deleted, so it is not tried again at
        // every start.
        if (!stored.note) {
            Log::warning(kHighlightsLog, QStringLiteral("%1 is no highlight note; removed").arg(stored.path));
            QFile::remove(stored.path);
            continue;
        }
        std::vector<MovieMerger::Range> pieces;
        bool busy = false;
        for (const HighlightNotes::Piece& piece : stored.note->pieces) {
            const QString movie = documents.filePath(piece.movie);
            // Still being recorded: its own save cuts it.
            busy = busy || m_files.contains(movie);
            auto known = readable.find(movie);
            if (known == readable.end()) known = readable.emplace(movie, readableMovie(movie)).first;
            // A piece whose movie is gone is left out; the others are the highlight.
            if (known->second) pieces.push_back({movie, piece.start, piece.duration});
        }
        // A note with any piece still being recorded stays on disk for that recording's own save.
        if (busy) continue;
        // The note holds the whole moment in the movies' own time: cut as after a save.
        pieces = withoutLeadIn(std::move(pieces), kNotedLeadIn);
        if (!pieces.empty()) {
            cuts.push_back({std::move(pieces), stored.path});
            continue;
        }
        // The last piece's movie names the recording in the user's message.
        const QString name = stored.note->pieces.back().movie;
        Log::warning(kHighlightsLog, QStringLiteral("%1 cannot be read; the highlight noted in %2 is dropped")
                                         .arg(name, stored.path));
        QFile::remove(stored.path);
        // lost keeps the order in which each recording was first seen and counts its dropped
        // notes; two dropped notes on one movie give a single message with the count 2.
        auto it = std::find_if(lost.begin(), lost.end(), [&](const auto& l) { return l.first == name; });
        if (it == lost.end()) lost.emplace_back(name, 1);
        else ++it->second;
    }
    if (!cuts.empty()) {
        Log::info(kHighlightsLog, QStringLiteral("cutting %1 highlights noted before the program ended")
                                      .arg(QString::number(cuts.size())));
        // The handler does nothing because finishBatch already shows a toast on failure.
        saveBatch(
            std::move(cuts), [](const Result<>&) {}, albumNamedNow());
    }
    for (const auto& [name, count] : lost) {
        const QString message =
            count == 1
                ? trSaveUtils("The highlight noted during the recording %1 could not be made: the recording cannot "
                              "be read.")
                      .arg(name)
                : trSaveUtils("The %1 highlights noted during the recording %2 could not be made: the recording "
                              "cannot be read.")
                      .arg(QString::number(count), name);
        TQAlert::makeOkToast(message, trSaveUtils("Highlights Not Saved"), 15.0);
    }
}

bool SaveUtils::waitForDone(int msecs) {
    // Returns false when the cuts have not all finished within msecs; a negative value waits
    // without a limit.
    return m_engine->pool.waitForDone(msecs);
}
