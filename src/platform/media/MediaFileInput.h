#pragma once
#include <QByteArray>
#include <QString>

struct AVDictionary;
struct AVFormatContext;

// How FFmpeg opens a movie or sound file of the media library or the
// Documents folder: only through the demuxers of the containers the library
// takes in (MP4 and QuickTime, Matroska, AVI, MPEG-TS, FLV and the sound
// formats), and only from the file itself. A text file named ".mp4" is then
// refused instead of being read as a playlist (HLS, concat, ...), which would
// lead FFmpeg on to other files or to the network. Photos are read by Qt, not
// here. Any thread.
namespace MediaFileInput {

// The demuxers allowed, as FFmpeg's "format_whitelist".
const char* allowedFormats();
// "file:" and the absolute path, so a name that looks like another protocol stays a file.
QByteArray url(const QString& path);
// Adds the allow-lists to avformat_open_input's options.
void addOptions(AVDictionary** options);
// avformat_open_input of the file with those options; FFmpeg's error code
// (negative) when it cannot be opened, *context then null.
int open(AVFormatContext** context, const QString& path);

}  // namespace MediaFileInput
