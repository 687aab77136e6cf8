#include "platform/MediaStoreProbe.h"
#include "platform/camera/MediaDecoder.h"
#include "platform/frames/VideoFrame.h"
#include "platform/media/MediaFileInput.h"
#include "platform/media/MovieFiles.h"
#include "platform/media/Mp4Writer.h"
#include "support/BadMovieFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>


namespace {

// One second of pictures at 160 × 90.
bool writeMovie(const QString& path, const QString& format = "mp4") {
    Mp4WriterSettings settings;
    settings.format = format;
    settings.video.width = 160;
    settings.video.height = 90;
    auto writer = Mp4Writer::create(path, settings).valueOr(nullptr);
    if (!writer) return false;
    for (int i = 0; i < 30; ++i) {
        auto frame = std::make_shared<VideoFrame>(160, 90);
        frame->setPtsUs(i * 33333);
        if (!writer->writeVideo(frame, i * 33333)) return false;
    }
    return writer->finish();
}

using bad_movies::BadFile;
using bad_movies::playlistOf;
using bad_movies::writeBytes;

}  // namespace

// A ".mp4" that is not a movie gives no duration, does not open for cutting
// or merging, and does not open for decoding. The playlist row is the one
// FFmpeg would otherwise read, following it to the real movie.
TEST(MediaFileInput, ALibraryFileThatIsNoMovieIsNotRead) {
    QTemporaryDir dir;
    const QString real = QDir(dir.path()).filePath("real.mp4");
    ASSERT_TRUE(writeMovie(real));
    for (const BadFile& bad : bad_movies::all()) {
        SCOPED_TRACE(bad.name);
        const QString path = QDir(dir.path()).filePath("bad.mp4");
        ASSERT_TRUE(writeBytes(path, bad.bytes(real)));
        EXPECT_FALSE(MediaStoreProbe::probe(path, MediaType::Video).duration.has_value());
        SourceMovie movie;
        EXPECT_FALSE(openSourceMovie(path, true, movie));
        MediaDecoder decoder;
        const Result<> opened = decoder.openFile(path, AVMEDIA_TYPE_VIDEO);
        ASSERT_FALSE(opened);
        EXPECT_FALSE(opened.errorText().isEmpty());
    }
}

// The playlist reader is never reached: the file fails to open as such,
// though FFmpeg left to itself opens it and reads the movie it names.
TEST(MediaFileInput, APlaylistNamedMp4FailsToOpen) {
    QTemporaryDir dir;
    const QString real = QDir(dir.path()).filePath("real.mp4");
    ASSERT_TRUE(writeMovie(real));
    const QString playlist = QDir(dir.path()).filePath("playlist.mp4");
    ASSERT_TRUE(writeBytes(playlist, playlistOf(real)));

    AVFormatContext* unguarded = nullptr;
    ASSERT_GE(avformat_open_input(&unguarded, MediaFileInput::url(playlist).constData(), nullptr, nullptr), 0)
        << "FFmpeg reads the text as a playlist";
    EXPECT_STREQ(unguarded->iformat->name, "hls");
    avformat_close_input(&unguarded);

    AVFormatContext* guarded = nullptr;
    EXPECT_EQ(MediaFileInput::open(&guarded, playlist), AVERROR(EINVAL));
    EXPECT_EQ(guarded, nullptr);
}

// The movies the library holds still open: MP4 and QuickTime, with their
// length, through every reader.
TEST(MediaFileInput, RealMoviesStillOpen) {
    QTemporaryDir dir;
    for (const char* format : {"mp4", "mov"}) {
        SCOPED_TRACE(format);
        const QString path = QDir(dir.path()).filePath(QString("real:%1.%1").arg(format));
        ASSERT_TRUE(writeMovie(path, format));
        const std::optional<double> duration = MediaStoreProbe::probe(path, MediaType::Video).duration;
        ASSERT_TRUE(duration.has_value());
        EXPECT_NEAR(*duration, 1.0, 0.1);
        SourceMovie movie;
        EXPECT_TRUE(openSourceMovie(path, true, movie));
        MediaDecoder decoder;
        const Result<> opened = decoder.openFile(path, AVMEDIA_TYPE_VIDEO);
        EXPECT_TRUE(opened) << (opened ? std::string() : opened.errorText().toStdString());
    }
}
