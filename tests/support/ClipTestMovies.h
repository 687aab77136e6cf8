#pragma once
#include <QByteArray>
#include <QString>
#include <vector>

// Movies shaped like the application's recordings for the clip tests, made
// with the ffmpeg command-line tool once per test program, and a way to tell
// which source picture a clip's picture is.
namespace ClipTestMovies {

constexpr int kWidth = 320;
constexpr int kHeight = 180;

// 60 s, fragmented MP4, H.264 at 30 fps with a key frame every 30 frames and
// no B-frames, and AAC sound. Every picture differs from every other.
QString recording();
// The same picture without a sound track, 20 s.
QString silentRecording();
// 40 s of picture whose sound stops at 35 s, as in a file whose sound is
// written behind its picture.
QString recordingWithShortSound();
// A plain picture of one colour (an ffmpeg colour name) with a sine tone of
// toneHz, `seconds` long, shaped like recording() otherwise.
QString colourMovie(const QString& colour, int toneHz, double seconds);
// A copy of the first `fraction` of recording()'s bytes: a file still being
// written, cut off inside a fragment.
QString unfinishedRecording(double fraction);

struct Picture {
    double time = 0;      // seconds, as the movie presents it (edit lists applied)
    double duration = 0;  // seconds
    QByteArray digest;    // of its luma plane
};
// Every picture of the movie's video stream in presentation order; empty
// when the movie cannot be decoded.
std::vector<Picture> decodePictures(const QString& path);
// The source pictures of `recording()`, decoded once.
const std::vector<Picture>& recordingPictures();
// The index in `source` of the picture with this digest, -1 if none.
int find(const std::vector<Picture>& source, const QByteArray& digest);

// Stream kinds of the movie as ffprobe tells them ("video", "audio").
std::vector<QString> streamTypes(const QString& path);
// The duration of the movie's stream of that kind as ffprobe tells it; -1 when unknown.
double streamDuration(const QString& path, const QString& type);
// The video's and the sound's durations from one run of ffprobe; -1 when unknown.
struct Durations {
    double video = -1;
    double audio = -1;
};
Durations streamDurations(const QString& path);

}  // namespace ClipTestMovies
