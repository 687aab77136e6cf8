#include "capture/HighlightNotes.h"

#include "app/RecoveredVideos.h"
#include "platform/AtomicFile.h"
#include "platform/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>
#include <cmath>

namespace {
constexpr const char* kNotesLog = "highlights";
constexpr qint64 kLargestNote = 4096;
}  // namespace

QString HighlightNotes::write(const QString& folder, const Note& note) {
    const QString path = QDir(folder).filePath(QLatin1String(kPrefix) +
                                               QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() +
                                               QStringLiteral(".json"));
    if (const Result<> written = AtomicFile::write(path, bytesOf(note)); !written) {
        Log::warning(kNotesLog, QStringLiteral("the highlight of %1 cannot be kept on disk: %2")
                                    .arg(note.movie, written.errorText()));
        return {};
    }
    return path;
}

std::vector<HighlightNotes::Stored> HighlightNotes::list(const QString& folder) {
    std::vector<Stored> notes;
    const QFileInfoList files = QDir(folder).entryInfoList({QLatin1String(kPrefix) + QStringLiteral("*.json")},
                                                           QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Time |
                                                               QDir::Reversed);
    for (const QFileInfo& file : files) {
        Stored stored{file.absoluteFilePath(), std::nullopt};
        QFile in(stored.path);
        if (file.size() <= kLargestNote && in.open(QIODevice::ReadOnly)) stored.note = parse(in.read(kLargestNote));
        notes.push_back(std::move(stored));
    }
    return notes;
}

std::optional<HighlightNotes::Note> HighlightNotes::parse(const QByteArray& bytes) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue movie = object.value(QStringLiteral("movie"));
    const QJsonValue start = object.value(QStringLiteral("start"));
    const QJsonValue duration = object.value(QStringLiteral("duration"));
    if (!movie.isString() || !start.isDouble() || !duration.isDouble()) return std::nullopt;
    Note note{movie.toString(), start.toDouble(), duration.toDouble()};
    // A name in the notes' own folder, never a path elsewhere.
    const bool plainName = !note.movie.contains(QLatin1Char('/')) && !note.movie.contains(QLatin1Char('\\')) &&
                           !note.movie.startsWith(QLatin1Char('.')) && RecoveredVideos::isMovieFileName(note.movie);
    if (!plainName || !std::isfinite(note.start) || !std::isfinite(note.duration) || note.duration <= 0)
        return std::nullopt;
    return note;
}

QByteArray HighlightNotes::bytesOf(const Note& note) {
    const QJsonObject object{{QStringLiteral("movie"), note.movie},
                             {QStringLiteral("start"), note.start},
                             {QStringLiteral("duration"), note.duration}};
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}
