#pragma once
// Files with a movie's name that hold no readable movie, for the readers of
// the library and Documents folders. The playlist leads to a real movie: read
// as a playlist, it would show that movie.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <functional>
#include <random>
#include <vector>

namespace bad_movies {

inline bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline QByteArray readBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An HLS playlist that leads to `movie`, which FFmpeg's playlist reader would open.
inline QByteArray playlistOf(const QString& movie) {
    return "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1.0,\n" + QFile::encodeName(movie) + "\n#EXT-X-ENDLIST\n";
}

struct BadFile {
    const char* name;
    std::function<QByteArray(const QString& realMovie)> bytes;
};

inline const std::vector<BadFile>& all() {
    static const std::vector<BadFile> files = {
        {"zero bytes", [](const QString&) { return QByteArray(); }},
        {"a movie cut short", [](const QString& movie) { return readBytes(movie).left(200); }},
        {"text", [](const QString&) { return QByteArray("Notes from the match\nHome 2 Away 1\n"); }},
        {"random bytes",
         [](const QString&) {
             std::mt19937 random(11);
             QByteArray bytes(64 * 1024, Qt::Uninitialized);
             for (char& c : bytes) c = char(random() & 0xff);
             return bytes;
         }},
        {"a playlist leading to a real movie", [](const QString& movie) { return playlistOf(movie); }},
    };
    return files;
}

}  // namespace bad_movies
