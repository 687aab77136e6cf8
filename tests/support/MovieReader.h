#pragma once
// Reads a recorded movie back with libavformat/libavcodec, and with the
// ffprobe tool for packet facts, for tests of the movie writers.
#include <QImage>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace MovieReader {

struct Picture {
    double time = 0;                 // seconds, as the file presents it
    std::optional<int64_t> index;    // test-pattern frame index, when readable
    bool flash = false;              // a test-pattern flash frame
};

struct Movie {
    QString error;                   // empty when the file was read
    std::vector<Picture> pictures;
    bool hasAudio = false;
    int sampleRate = 0;
    double audioStart = 0;           // seconds
    std::vector<int16_t> audio;      // first channel, from audioStart on
    double decodedPeak = 0;          // largest absolute sample of any channel as decoded (full scale 1, unclipped)
    double audioSeconds() const { return sampleRate > 0 ? double(audio.size()) / sampleRate : 0; }
    // Times (seconds) where a test-tone click starts.
    std::vector<double> clickTimes() const;
    // Largest absolute sample from `from` to `to` seconds, 0..1.
    double peak(double from, double to) const;
};

// Decoding threads for the tests' own decoders: one. The tests run several at
// a time on few processors, where a decoder's own threads take more processor
// time for the same pictures (about a quarter more for a 1080p movie on two cores).
constexpr int kDecoderThreads = 1;

// The whole movie, or, when `onlyVideo`, only its pictures.
Movie read(const QString& path, bool onlyVideo = false);

struct Packet {
    double pts = 0;
    double dts = 0;
    bool key = false;
};
// The video packets in file order (ffprobe).
std::vector<Packet> videoPackets(const QString& path);
// A stream's entry of ffprobe -show_streams ("codec_name", "codec_tag_string", "has_b_frames"...).
QString streamField(const QString& path, const char* streamSelector, const char* field);
// ffprobe's duration of the file in seconds; 0 when it cannot read it.
double probeDuration(const QString& path);
// Picture `number` (0 = first) decoded by the ffmpeg tool; null when it cannot be read.
QImage decodePicture(const QString& path, int number);

}  // namespace MovieReader
