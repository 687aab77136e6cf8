/*
 * Keeps each highlight as a small JSON file named with a fresh upper-case UUID after a dot prefix,
 * and reads such files back. write serialises through bytesOf and AtomicFile. list finds the files
 * matching the prefix, oldest first by modification time, and parses each with parse. parse
 * accepts a pieces array or the older single-object form, and it checks every piece through
 * pieceOf. clipName and notePath map between a note's file name and the clip named after the same
 * stem.
 */
#include "capture/HighlightNotes.h"

#include "app/RecoveredVideos.h"
#include "platform/AtomicFile.h"
#include "platform/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>
#include <cmath>

namespace {
constexpr const char* kNotesLog = "highlights";
// Larger files are listed but not parsed.
constexpr qint64 kLargestNote = 64 * 1024;

// One piece must be an object with a string movie and numeric start and duration. Any other shape
// gives nothing, and parse then refuses the whole note.
std::optional<HighlightNotes::Piece> pieceOf(const QJsonValue& value) {
    if (!value.isObject()) return std::nullopt;
    const QJsonObject object = value.toObject();
    const QJsonValue movie = object.value(QStringLiteral("movie"));
    const QJsonValue start = object.value(QStringLiteral("start"));
    const QJsonValue duration = object.value(QStringLiteral("duration"));
    if (!movie.isString() || !start.isDouble() || !duration.isDouble()) return std::nullopt;
    HighlightNotes::Piece piece{movie.toString(), start.toDouble(), duration.toDouble()};
    // A name in the notes' own folder, never a path elsewhere.
    const bool plainName = !piece.movie.contains(QLatin1Char('/')) && !piece.movie.contains(QLatin1Char('\\')) &&
                           !piece.movie.startsWith(QLatin1Char('.')) && RecoveredVideos::isMovieFileName(piece.movie);
    // A name with a slash or backslash, a leading dot or a name that is not a movie file name is
    // refused, as is a non-finite time or a duration of zero or less.
    if (!plainName || !std::isfinite(piece.start) || !std::isfinite(piece.duration) || piece.duration <= 0)
        return std::nullopt;
    return piece;
}

QString noteName(const QString& base) {
    return QLatin1String(HighlightNotes::kPrefix) + base + QStringLiteral(".json");
}
}  // namespace

QString HighlightNotes::write(const QString& folder, const Note& note) {
    // The note's name comes from the UUID, not from the clip, and clipName later turns that same
    // stem into the clip's name.
    const QString path = QDir(folder).filePath(noteName(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()));
    if (const Result<> written = AtomicFile::write(path, bytesOf(note)); !written) {
        // The log names the last piece's movie, or nothing for a note with no pieces. The caller
        // only sees an empty path.
        Log::warning(kNotesLog, QStringLiteral("the highlight of %1 cannot be kept on disk: %2")
                                    .arg(note.pieces.empty() ? QString() : note.pieces.back().movie,
                                         written.errorText()));
        return {};
    }
    return path;
}

std::vector<HighlightNotes::Stored> HighlightNotes::list(const QString& folder) {
    std::vector<Stored> notes;
    // Hidden is needed because the prefix begins with a dot. Symbolic links are skipped. Time
    // sorts newest first, and Reversed turns that into oldest first.
    const QFileInfoList files = QDir(folder).entryInfoList({noteName(QStringLiteral("*"))},
                                                           QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Time |
                                                               QDir::Reversed);
    for (const QFileInfo& file : files) {
        Stored stored{file.absoluteFilePath(), std::nullopt};
        QFile in(stored.path);
        // An oversized or unopenable file still gets an entry, with no note, so it stays visible
        // in the list.
        if (file.size() <= kLargestNote && in.open(QIODevice::ReadOnly)) stored.note = parse(in.read(kLargestNote));
        notes.push_back(std::move(stored));
    }
    return notes;
}

QString HighlightNotes::clipName(const QString& notePath) {
    const QString name = QFileInfo(notePath).fileName();
    const QString prefix = QLatin1String(kPrefix);
    const QString suffix = QStringLiteral(".json");
    // The length check refuses a name that is only prefix and suffix, whose stem would be empty.
    if (!name.startsWith(prefix) || !name.endsWith(suffix) || name.size() <= prefix.size() + suffix.size()) return {};
    // ".noted-highlight-ABC.json" gives "ABC.mp4".
    return name.mid(prefix.size(), name.size() - prefix.size() - suffix.size()) + QStringLiteral(".mp4");
}

QString HighlightNotes::notePath(const QString& folder, const QString& clipBaseName) {
    // The inverse of clipName: the base "ABC" gives ".noted-highlight-ABC.json" in folder.
    return QDir(folder).filePath(noteName(clipBaseName));
}

std::optional<HighlightNotes::Note> HighlightNotes::parse(const QByteArray& bytes) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue pieces = object.value(QStringLiteral("pieces"));
    Note note;
    // A missing pieces key means the single-piece form, read from the top-level object itself.
    if (pieces.isUndefined()) {
        // One piece, as earlier versions wrote every note.
        const std::optional<Piece> piece = pieceOf(object);
        if (!piece) return std::nullopt;
        note.pieces.push_back(*piece);
        return note;
    }
    if (!pieces.isArray()) return std::nullopt;
    const QJsonArray list = pieces.toArray();
    // An empty array or one longer than kMostPieces is refused whole, and so is any array holding
    // one bad piece.
    if (list.isEmpty() || list.size() > kMostPieces) return std::nullopt;
    for (const QJsonValue& value : list) {
        const std::optional<Piece> piece = pieceOf(value);
        if (!piece) return std::nullopt;
        note.pieces.push_back(*piece);
    }
    return note;
}

QByteArray HighlightNotes::bytesOf(const Note& note) {
    QJsonArray pieces;
    for (const Piece& piece : note.pieces)
        pieces.append(QJsonObject{{QStringLiteral("movie"), piece.movie},
                                  {QStringLiteral("start"), piece.start},
                                  {QStringLiteral("duration"), piece.duration}});
    // Always writes the pieces form in compact JSON, even for one piece, so parse reads it through
    // the array path.
    return QJsonDocument(QJsonObject{{QStringLiteral("pieces"), pieces}}).toJson(QJsonDocument::Compact);
}
