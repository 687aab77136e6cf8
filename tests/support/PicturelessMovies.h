#pragma once
// Movie files that open but hold no picture a reader can show, written with
// FFmpeg's libraries: a source that loops over them would find nothing on
// every pass. Both are Matroska files larger than a read buffer, so every
// pass over them reads the file again.
#include <QString>
#include <ostream>
#include <vector>

namespace pictureless_movies {

// Two seconds of silence (PCM) and no picture track.
QString soundOnly(const QString& folder);
// A 320×240 MJPEG track at 25 fps whose 8 packets of 64 KiB hold no JPEG data.
QString undecodablePictures(const QString& folder);

struct Case {
    const char* name;
    QString (*make)(const QString& folder);
};
// Test names print the case's name.
inline void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
inline const std::vector<Case>& all() {
    static const std::vector<Case> cases = {
        {"sound only", &soundOnly},
        {"pictures that cannot be decoded", &undecodablePictures},
    };
    return cases;
}

}  // namespace pictureless_movies
